// The keys page on a base of 100,000 goods: choosing a layout (33 keys with goods, each looked up
// by PLU), a key click, auto-fill and a drop, each as the operator triggers it.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "db/goods_base.h"
#include "keypad/keypad_layouts.h"
#include "support/bench_folder.h"
#include "support/bench_main.h"
#include "ui/guarded_call.h"
#include "ui/keypad_page.h"
#include "workspace/workspace.h"

namespace quibrel {
namespace {

constexpr int kGoods = 100000;

class LargeBase {
 public:
  LargeBase() {
    GoodsBase& base = folder_.workspace->base();
    bench::FillGoods(base, kGoods, [](int plu) {
      return bench::BenchGoodsRow{QString("Item %1").arg(plu), "", "weight", "1.00", 0};
    });
    // Keys near the end of the list, where a walk through the goods would take longest.
    KeypadLayouts layouts(base);
    for (int key = 1; key <= kKeysPerLayout; ++key) {
      layouts.SetKey(1, key, kGoods - key);
      layouts.SetKey(2, key, kGoods - 100 - key);
    }
    folder_.workspace->flRefresh = true;
    page_.Attach(*folder_.workspace);
    SetGuardedErrorBox([](QWidget*, const QString& text) { qFatal("%s", qPrintable(text)); });
    page_.resize(894, 540);
    page_.show();
    page_.FillKeypad(1);
    QApplication::processEvents();
  }

  KeypadPage& page() { return page_; }
  GoodsBase& base() { return folder_.workspace->base(); }

 private:
  bench::BenchWorkspace folder_;
  KeypadPage page_;
};

LargeBase& Base() { return bench::SharedSetUp<LargeBase>(); }

// Choosing the other layout in the list: its 33 keys are read by ID and each goods item is found
// by its PLU.
void BM_ShowLayout(benchmark::State& state) {
  RowSet& keypads = Base().base().KeyPads();
  int row = 0;
  for (auto _ : state) {
    row = 1 - row;
    keypads.MoveTo(row);
    QApplication::processEvents();
  }
}
BENCHMARK(BM_ShowLayout)->Unit(benchmark::kMillisecond);

void BM_KeyClick(benchmark::State& state) {
  for (auto _ : state) Base().page().Key1Click(33);
}
BENCHMARK(BM_KeyClick)->Unit(benchmark::kMillisecond);

void BM_DropOnKey(benchmark::State& state) {
  Base().base().Goods().MoveTo(kGoods / 2);
  for (auto _ : state) {
    Base().page().Key1DragDrop(17);
    QApplication::processEvents();
  }
}
BENCHMARK(BM_DropOnKey)->Unit(benchmark::kMillisecond);

void BM_AutoFill(benchmark::State& state) {
  for (auto _ : state) {
    Base().page().AutoFillKeypadButtonClick();
    QApplication::processEvents();
  }
}
BENCHMARK(BM_AutoFill)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quibrel

int main(int argc, char** argv) {
  return quibrel::bench::RunBenchmarksWith<quibrel::LargeBase>(
      argc, argv, quibrel::bench::BenchApplication::kOffscreen);
}
