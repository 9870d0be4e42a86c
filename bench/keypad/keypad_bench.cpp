// The keys page on a base of 100,000 goods: choosing a layout (33 keys with goods, each looked up
// by PLU), a key click, auto-fill and a drop, each as the operator triggers it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "db/goods_base.h"
#include "keypad/keypad_layouts.h"
#include "ui/guarded_call.h"
#include "ui/keypad_page.h"
#include "workspace/workspace.h"

namespace quibrel {
namespace {

constexpr int kGoods = 100000;

class LargeBase {
 public:
  LargeBase() {
    QDir(dir_.path()).mkpath("System");
    QDir(dir_.path()).mkpath("Data");
    QFile::copy(QStringLiteral(QUIBREL_BUILT_PROGRAM_DIR) + "/System/Default.db",
                dir_.path() + "/System/Default.db");
    workspace_ = std::make_unique<Workspace>(ProgramFolder(dir_.path()));
    workspace_->OpenSettingsAndBase();
    GoodsBase& base = workspace_->base();
    {
      GoodsBase::Transaction transaction(base, {&base.Goods()});
      QSqlQuery query(base.connection());
      query.prepare(
          "INSERT INTO Products (PLU, ZirkName1, ZirkName2, Type, Price, ZirkDuringDate) "
          "VALUES (?, ?, '', 'weight', '1.00', 0)");
      for (int i = 0; i < kGoods; ++i) {
        query.addBindValue(i + 1);
        query.addBindValue(QString("Item %1").arg(i + 1));
        query.exec();
      }
      transaction.Commit();
    }
    base.Goods().Requery();
    // Keys near the end of the list, where a walk through the goods would take longest.
    KeypadLayouts layouts(base);
    for (int key = 1; key <= kKeysPerLayout; ++key) {
      layouts.SetKey(1, key, kGoods - key);
      layouts.SetKey(2, key, kGoods - 100 - key);
    }
    workspace_->flRefresh = true;
    page_.Attach(*workspace_);
    SetGuardedErrorBox([](QWidget*, const QString& text) { qFatal("%s", qPrintable(text)); });
    page_.resize(894, 540);
    page_.show();
    page_.FillKeypad(1);
    QApplication::processEvents();
  }

  KeypadPage& page() { return page_; }
  GoodsBase& base() { return workspace_->base(); }

 private:
  QTemporaryDir dir_;
  std::unique_ptr<Workspace> workspace_;
  KeypadPage page_;
};

// Made before any figure is taken and released before the application object goes.
std::unique_ptr<LargeBase>& TheBase() {
  static std::unique_ptr<LargeBase> base;
  return base;
}
LargeBase& Base() { return *TheBase(); }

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
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  quibrel::TheBase() = std::make_unique<quibrel::LargeBase>();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  quibrel::TheBase().reset();
  return 0;
}
