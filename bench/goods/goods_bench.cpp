// The goods page on a base of 100,000 items: New, Copy, a search keystroke, a title-click sort
// storing one item (duplicate count included) and the export to a document, each as the
// operator triggers it.
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <benchmark/benchmark.h>

#include "db/goods_base.h"
#include "db/money_format.h"
#include "support/bench_folder.h"
#include "support/bench_main.h"
#include "ui/goods_page.h"
#include "workspace/workspace.h"

namespace quibrel {
namespace {

// The number of goods rows written into the base before the page opens.
constexpr int kGoods = 100000;

// Builds the filled base and the shown goods page once; every benchmark shares this instance
// through Base().
class LargeBase {
 public:
  LargeBase() {
    bench::FillGoods(folder_.workspace->base(), kGoods, [](int plu) {
      const char* words[] = {"Apples", "Pears", "Bread", "Milk", "Cheese", "Plums", "Rice"};
      const int i = plu - 1;
      return bench::BenchGoodsRow{
          QString("%1 %2").arg(words[i % 7]).arg(i), QString("line %1").arg(i % 97),
          i % 3 ? "weight" : "count",
          QString("%1,%2 ").arg(i % 9000).arg(i % 100, 2, 10, QChar('0')), i % 60};
    });
    folder_.workspace->flRefresh = true;
    page_.Attach(*folder_.workspace);
    page_.FillSearchChooser();
    // Errors are swallowed and every question is answered yes, so no dialog stops a timed run.
    page_.SetErrorBox([](const QString&, const QString&) {});
    page_.SetQuestionBox([](const QString&, const QString&) { return true; });
    // The document is written in full; only the word processor is left out.
    page_.SetDocumentOpener([](const QString&) { return true; });
    // A fixed size, then shown with events processed, so the first layout and paint happen here
    // and not in the first timed iteration.
    page_.resize(894, 540);
    page_.show();
    QApplication::processEvents();
  }

  GoodsPage& page() { return page_; }
  RowSet& goods() { return folder_.workspace->base().Goods(); }

 private:
  bench::BenchWorkspace folder_;
  GoodsPage page_;
};

LargeBase& Base() { return bench::SharedSetUp<LargeBase>(); }

// Deletes the last goods row outside the timing, so each New or Copy starts from the same row
// count as long as the added item is the last row.
void DropLast(benchmark::State& state) {
  state.PauseTiming();
  Base().goods().Last();
  Base().goods().Delete();
  state.ResumeTiming();
}

void BM_New(benchmark::State& state) {
  for (auto _ : state) {
    Base().page().AddProductButtonClick();
    QApplication::processEvents();
    DropLast(state);
  }
}
BENCHMARK(BM_New)->Unit(benchmark::kMillisecond);

void BM_CopyWhileSearching(benchmark::State& state) {
  // Index 1 of the search chooser with the text "Apples 1", so the copy runs while the list is
  // filtered.
  Base().page().SearchCombo()->setCurrentIndex(1);
  Base().page().SearchEdit()->setText("Apples 1");
  for (auto _ : state) {
    Base().page().CopyProductButtonClick();
    QApplication::processEvents();
    DropLast(state);
  }
  // Clearing the search lets later benchmarks see the whole list.
  Base().page().SearchEdit()->clear();
}
BENCHMARK(BM_CopyWhileSearching)->Unit(benchmark::kMillisecond);

void BM_SearchKeystroke(benchmark::State& state) {
  Base().page().SearchCombo()->setCurrentIndex(1);
  // The text alternates between "ap" and "app", so every iteration changes the search text.
  bool longer = false;
  for (auto _ : state) {
    Base().page().SearchEdit()->setText(longer ? "app" : "ap");
    QApplication::processEvents();
    longer = !longer;
  }
  Base().page().SearchEdit()->clear();
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond);

void BM_TitleClickSort(benchmark::State& state) {
  // The column comes from the registered arguments 0, 1 and 4.
  const int column = static_cast<int>(state.range(0));
  for (auto _ : state) {
    Base().page().ProductsGridTitleClick(column);  // ascending
    QApplication::processEvents();
    state.PauseTiming();
    // The sort is cleared outside the timing, so each click sorts the unsorted list ascending
    // again.
    Base().goods().ClearSort();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TitleClickSort)->Arg(0)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

void BM_StoreOneItem(benchmark::State& state) {
  RowSet& goods = Base().goods();
  // Stays on the first row; the price alternates between 12.5 and 13.5, so every Post stores a
  // changed value.
  goods.First();
  bool odd = false;
  for (auto _ : state) {
    goods.SetFieldValue("Price", odd ? "12.5" : "13.5");
    goods.Post();
    odd = !odd;
  }
}
BENCHMARK(BM_StoreOneItem)->Unit(benchmark::kMillisecond);

void BM_ExportToDocument(benchmark::State& state) {
  qint64 bytes = 0;
  for (auto _ : state) {
    // The size of the written document is recorded and the file removed outside the timing; the
    // counter keeps the last iteration's size.
    const QString file = Base().page().ProductsToWordButtonClick();
    state.PauseTiming();
    bytes = QFileInfo(file).size();
    QFile::remove(file);
    state.ResumeTiming();
  }
  state.counters["document_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ExportToDocument)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
}  // namespace quibrel

int main(int argc, char** argv) {
  // Builds LargeBase through this runner on an offscreen application after the setup lambda.
  return quibrel::bench::RunBenchmarksWith<quibrel::LargeBase>(
      argc, argv, quibrel::bench::BenchApplication::kOffscreen, [] {
        // Prices in the Russian money format, set before the base opens.
        QLocale::setDefault(QLocale("ru_RU"));
        quibrel::FillFormatSettings();
      });
}
