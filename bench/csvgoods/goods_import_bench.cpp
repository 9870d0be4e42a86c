// A price list at shop size: 100,000 rows imported in update mode into a base that holds
// 100,000 goods, every row changing its item; beside it the sqlite3 shell importing the same file
// into a bare table, as a floor for what reading the file and the database cost.
//   csvgoods_bench [--benchmark_...]
#include <benchmark/benchmark.h>

#include <QFile>
#include <QLocale>

#include "csvgoods/csv_reader.h"
#include "csvgoods/goods_import.h"
#include "db/goods_base.h"
#include "db/money_format.h"
#include "support/bench_folder.h"
#include "support/bench_main.h"
#include "support/sqlite3_shell.h"
#include "workspace/workspace.h"

namespace quibrel {
namespace {

constexpr int kGoods = 100000;

// The price list of every PLU 1 to kGoods, with prices shifted by step so that each file
// changes every item the other one stored.
QByteArray PriceList(int step) {
  QByteArray csv("\xEF\xBB\xBFPLU;ZirkName1;ZirkName2;Type;Price;ZirkDuringDate\r\n");
  csv.reserve(kGoods * 48);
  for (int plu = 1; plu <= kGoods; ++plu) {
    csv += QByteArray::number(plu) + ";Goods item " + QByteArray::number(plu) + ";\"Farm; " +
           QByteArray::number(plu % 97) + "\";" + (plu % 3 == 0 ? "count" : "weight") + ';' +
           QByteArray::number((plu % 9000) + step / 100.0, 'f', 2) + ';' +
           QByteArray::number(plu % 30) + "\r\n";
  }
  return csv;
}

struct Base : bench::BenchWorkspace {
  Base() { workspace->flRefresh = true; }
};

// Reading alone: decoding, finding the delimiter and splitting the fields.
void BM_ReadCsv100k(benchmark::State& state) {
  const QByteArray bytes = PriceList(0);
  for (auto _ : state) benchmark::DoNotOptimize(ReadCsv(bytes, CsvOptions{}));
}
BENCHMARK(BM_ReadCsv100k)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ImportUpdate100k(benchmark::State& state) {
  Base base;
  GoodsBase& goods = base.workspace->base();
  const QString files[] = {base.Export("a.csv"), base.Export("b.csv")};
  base.WriteExport("a.csv", PriceList(0));
  base.WriteExport("b.csv", PriceList(1));
  const GoodsVocabulary words;
  GoodsImportRequest request;
  request.columns = {GoodsRole::kPlu,  GoodsRole::kName1, GoodsRole::kName2,
                     GoodsRole::kType, GoodsRole::kPrice, GoodsRole::kShelfLife};
  request.header = true;
  request.weight_word = "weight";
  request.count_word = "count";
  // The base already holds the 100,000 goods.
  auto run = [&](const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const CsvTable table = ReadCsv(file.readAll(), CsvOptions{});
    return ImportGoods(goods, table, words, request);
  };
  run(files[0]);
  int n = 0;
  GoodsImportReport report;
  for (auto _ : state) report = run(files[++n % 2]);
  state.counters["updated"] = report.updated;
  state.counters["refused"] = static_cast<double>(report.refused.size());
  state.counters["goods"] = goods.Goods().RecordCount();
}
BENCHMARK(BM_ImportUpdate100k)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same file imported by the sqlite3 shell into a bare table of a fresh database file; the
// time includes starting the shell.
void BM_Sqlite3ShellImport100k(benchmark::State& state) {
  Base base;
  const QString csv_path = base.Export("a.csv");
  base.WriteExport("a.csv", PriceList(0));
  const QString db_path = base.Export("bare.db");
  for (auto _ : state) {
    QFile::remove(db_path);
    bench::TimeSqlite3Shell(state,
                            {db_path, ".mode csv", ".separator ;", ".import " + csv_path + " Goods"});
  }
  state.counters["rows"] = bench::Sqlite3RowCount(db_path, "Goods");
}
BENCHMARK(BM_Sqlite3ShellImport100k)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace
}  // namespace quibrel

int main(int argc, char** argv) {
  return quibrel::bench::RunBenchmarks(argc, argv, quibrel::bench::BenchApplication::kCore, [] {
    QLocale::setDefault(QLocale("ru_RU"));
    quibrel::FillFormatSettings();
  });
}
