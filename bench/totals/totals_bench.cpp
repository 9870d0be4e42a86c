// The totals view and export on a year of data: 5,000,000 rows from 10 scales and 5,000 goods.
// The base is made once (a few minutes) and kept in QUIBREL_TOTALS_BENCH_DIR, default
// /tmp/quibrel-totals-bench, for later runs. Each figure is the wall time until the grid has
// painted its first screen (the page is rendered offscreen), as the operator would wait for it.
//   totals_bench [--benchmark_...]
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QProcess>
#include <QEventLoop>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <benchmark/benchmark.h>

#include <algorithm>

#include "db/compaction.h"
#include "support/bench_folder.h"
#include "support/bench_main.h"
#include "support/process_memory.h"
#include "totals/totals_model.h"
#include "ui/moment_edit.h"
#include "ui/totals_page.h"
#include "workspace/workspace.h"

namespace quibrel {
namespace {

constexpr qint64 kRows = 5000000;

QString BenchRoot() {
  const QString dir = qEnvironmentVariable("QUIBREL_TOTALS_BENCH_DIR");
  return dir.isEmpty() ? QStringLiteral("/tmp/quibrel-totals-bench") : dir;
}

// A program folder whose default base holds the year of totals; made when missing.
void MakeFolder() {
  const QString root = BenchRoot();
  const QString base = root + "/Data/Base.db";
  if (QFile::exists(base)) return;
  bench::MakeProgramFolder(root);
  QFile::copy(QStringLiteral(QUIBREL_BUILT_PROGRAM_DIR) + "/System/Default.db", base + ".part");
  QFile(base + ".part").setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "make");
    db.setDatabaseName(base + ".part");
    db.open();
    QSqlQuery query(db);
    QStringList indexes;
    query.exec("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND tbl_name = 'Totals'");
    while (query.next()) indexes << query.value(1).toString();
    query.exec("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'Totals'");
    QStringList names;
    while (query.next()) names << query.value(0).toString();
    for (const QString& name : names) query.exec("DROP INDEX " + name);
    query.exec("PRAGMA journal_mode = OFF");
    query.exec("PRAGMA synchronous = OFF");
    // Row i: scale i % 10, goods item 1 + (i / 10) % 5000, one year of last sales in ID order.
    const bool made = query.exec(QStringLiteral(
        "INSERT INTO Totals (Scales, IP, PLU, Name, Type, DayWeight, DayNum, MonthWeight, "
        "MonthNum, Last, Read) "
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1), "
        "r(i, plu) AS (SELECT i, 1 + (i / 10) % 5000 FROM n) "
        "SELECT 'Scale ' || (i % 10), '10.0.0.' || (i % 10), plu, "
        "CASE plu % 8 WHEN 0 THEN 'МОЛОКО ' WHEN 1 THEN 'Хлеб ' WHEN 2 THEN 'Milk ' "
        "WHEN 3 THEN 'Āboli ' WHEN 4 THEN 'Şəkər ' WHEN 5 THEN 'Cheese ' WHEN 6 THEN 'Сыр ' "
        "ELSE 'Bread ' END || plu, "
        "CASE WHEN plu % 3 = 0 THEN 'count' ELSE 'weight' END, (i % 1000) / 10.0, i % 50, "
        "(i % 30000) / 10.0, i % 900, "
        "strftime('%Y-%m-%d %H:00:00', '2024-01-01', '+' || (i * 365 / %1) || ' days', "
        "'+' || (i % 24) || ' hours'), "
        "strftime('%Y-%m-%d 08:00:00', '2024-01-02', '+' || (i * 365 / %1) || ' days') "
        "FROM r").arg(kRows));
    if (!made) qFatal("totals not made");
    for (const QString& index : indexes) query.exec(index);
    query.finish();
    db.close();
  }
  QSqlDatabase::removeDatabase("make");
  QFile::rename(base + ".part", base);
}

// The window's totals page over the bench base, shown offscreen.
struct PageState {
  PageState() : workspace(ProgramFolder(BenchRoot())) {
    workspace.OpenSettingsAndBase();
    page.SetMessageBox([](const QString&, const QString& text) { qWarning("%s", qPrintable(text)); });
    page.resize(894, 540);
  }
  // Paints the page, which reads the rows of the first screen.
  void Paint() { page.grab(); }
  void WaitForCount() {
    while (!page.Model()->CountKnown()) {
      QEventLoop loop;
      QObject::connect(page.Model(), &TotalsModel::ListChanged, &loop, &QEventLoop::quit);
      loop.exec();
    }
  }
  Workspace workspace;
  TotalsPage page;
};

PageState& Page() {
  static PageState* state = [] {
    MakeFolder();
    return new PageState;
  }();
  return *state;
}

void BM_OpenPage(benchmark::State& state) {
  PageState& page = Page();
  for (auto _ : state) {
    page.page.Attach(page.workspace);
    page.page.FillSearchChooser();
    page.Paint();
  }
  page.WaitForCount();
  state.counters["rows"] = page.page.Model()->rowCount();
}

// One filter change each: the end of a month's period typed after its start, then a PLU typed
// into that period.
void BM_FilterPeriod(benchmark::State& state) {
  PageState& page = Page();
  TotalsPage& p = page.page;
  for (auto _ : state) {
    state.PauseTiming();
    p.ClearFilter();
    p.Date1()->setText("01/06/2024");
    page.Paint();
    state.ResumeTiming();
    p.Date2()->setText("30/06/2024");
    page.Paint();
  }
  state.counters["shown_first"] = p.Model()->rowCount();
}

void BM_FilterPeriodAndPlu(benchmark::State& state) {
  PageState& page = Page();
  TotalsPage& p = page.page;
  for (auto _ : state) {
    state.PauseTiming();
    p.ClearFilter();
    p.SearchCombo()->setCurrentIndex(1);
    p.Date1()->setText("01/06/2024");
    p.Date2()->setText("30/06/2024");
    p.Time2()->setText("23:59:59");
    page.Paint();
    state.ResumeTiming();
    p.SearchEdit()->setText("1234");
    page.Paint();
  }
  state.counters["shown"] = p.Model()->rowCount();
}

void BM_FilterCyrillicName(benchmark::State& state) {
  PageState& page = Page();
  TotalsPage& p = page.page;
  for (auto _ : state) {
    state.PauseTiming();
    p.ClearFilter();
    p.SearchCombo()->setCurrentIndex(2);
    page.Paint();
    state.ResumeTiming();
    p.SearchEdit()->setText("мол");
    page.Paint();
  }
  p.ClearFilter();
}

// Two clicks on a column's title: the sort, timed until its first screen is painted, and the
// way back to table order.
void TimeSortClicks(benchmark::State& state, PageState& page) {
  const int column = static_cast<int>(state.range(0));
  for (auto _ : state) {
    page.page.TotalsGridTitleClick(column);
    page.Paint();
    state.PauseTiming();
    page.page.TotalsGridTitleClick(column);
    state.ResumeTiming();
  }
}

void BM_SortColumn(benchmark::State& state) {
  PageState& page = Page();
  page.page.ClearFilter();
  TimeSortClicks(state, page);
}

// A sort inside a period: the order's index and the period's index are different ones.
void BM_SortColumnWithinPeriod(benchmark::State& state) {
  PageState& page = Page();
  TotalsPage& p = page.page;
  p.ClearFilter();
  p.Date1()->setText("01/06/2024");
  p.Date2()->setText("30/06/2024");
  p.Time2()->setText("23:59:59");
  page.Paint();
  TimeSortClicks(state, page);
  p.ClearFilter();
}

void BM_JumpToLastRow(benchmark::State& state) {
  PageState& page = Page();
  TotalsPage& p = page.page;
  p.ClearFilter();
  QElapsedTimer count;
  count.start();
  page.WaitForCount();
  state.counters["count_ms"] = count.elapsed();
  for (auto _ : state) {
    state.PauseTiming();
    p.Grid()->scrollToTop();
    page.Paint();
    state.ResumeTiming();
    p.Grid()->scrollToBottom();
    page.Paint();
  }
  state.counters["rss_mb"] = bench::ResidentKilobytes() / 1024.0;
}

// The CLI as a separate process; its peak memory is read while it runs.
void RunProcess(benchmark::State& state, const QString& program, const QStringList& arguments) {
  long peak = -1;
  for (auto _ : state) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QUIBREL_HOME", BenchRoot());
    process.setProcessEnvironment(environment);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, arguments);
    const qint64 pid = process.processId();
    while (!process.waitForFinished(10)) peak = std::max(peak, bench::HighWaterKilobytes(pid));
    if (process.exitCode() != 0) state.SkipWithError("the program failed");
  }
  state.counters["peak_mb"] = peak / 1024.0;
}

void BM_CliListPlu(benchmark::State& state) {
  Page();
  RunProcess(state, QStringLiteral(QUIBREL_BUILT_PROGRAM_DIR) + "/quibrel-cli",
             {"totals", "list", "--search", "1234", "--in", "plu"});
}

void BM_Sqlite3ShellPlu(benchmark::State& state) {
  Page();
  RunProcess(state, "/usr/bin/sqlite3",
             {BenchRoot() + "/Data/Base.db",
              "SELECT Scales, PLU, Name, Type, DayWeight, DayNum, MonthWeight, MonthNum, Last, "
              "Read FROM Totals WHERE PLU = 1234 ORDER BY ID"});
}

void BM_CliExportMillion(benchmark::State& state) {
  Page();
  // About 73 days of the year: a million rows.
  RunProcess(state, QStringLiteral(QUIBREL_BUILT_PROGRAM_DIR) + "/quibrel-cli",
             {"totals", "export", BenchRoot() + "/Export/Million.xlsx", "--from",
              "2024-01-01 00:00:00", "--to", "2024-03-13 23:59:59"});
}

void BM_CompactUntouchedBase(benchmark::State& state) {
  const QString base = BenchRoot() + "/Data/Base.db";
  MakeFolder();
  for (auto _ : state) CompactDatabase(base);
  state.counters["file_mb"] = QFile(base).size() / 1048576.0;
}

// The compaction runs first, before the page opens the base.
BENCHMARK(BM_CompactUntouchedBase)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenPage)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterPeriod)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterPeriodAndPlu)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterCyrillicName)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortColumn)->DenseRange(0, 9)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortColumnWithinPeriod)->DenseRange(0, 9)->Iterations(2)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JumpToLastRow)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CliListPlu)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sqlite3ShellPlu)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CliExportMillion)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quibrel

int main(int argc, char** argv) {
  return quibrel::bench::RunBenchmarks(argc, argv, quibrel::bench::BenchApplication::kOffscreen);
}
