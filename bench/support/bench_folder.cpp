/*
 * Sets up program folders and workspaces for benchmarks and fills a goods base quickly.
 * MakeProgramFolder lays out a folder from the built template base, and BenchWorkspace opens a
 * workspace on a temporary folder. FillGoods writes rows straight into the Products table with one
 * prepared statement inside a single transaction.
 */
#include "support/bench_folder.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

#include "db/goods_base.h"

namespace quibrel::bench {

void MakeProgramFolder(const QString& root) {
  for (const char* sub : {"System", "Data", "Export", "Languages"}) QDir(root).mkpath(sub);
  QFile::copy(testing::BuiltProgramFolder() + "/System/Default.db", root + "/System/Default.db");
}

BenchWorkspace::BenchWorkspace() {
  workspace = std::make_unique<Workspace>(folder.folder());
  workspace->OpenSettingsAndBase();
}

void FillGoods(GoodsBase& base, int count, const std::function<BenchGoodsRow(int plu)>& row) {
  {
    // The braces end the transaction's scope before Requery, so the goods list rereads rows that
    // are already committed.
    GoodsBase::Transaction transaction(base, {&base.Goods()});
    QSqlQuery query(base.connection());
    query.prepare(
        "INSERT INTO Products (PLU, ZirkName1, ZirkName2, Type, Price, ZirkDuringDate) "
        "VALUES (?, ?, ?, ?, ?, ?)");
    for (int plu = 1; plu <= count; ++plu) {
      const BenchGoodsRow item = row(plu);
      // The positional binds follow the column order of the INSERT; the PLU is the loop counter,
      // not a field of the row.
      query.addBindValue(plu);
      query.addBindValue(item.name1);
      query.addBindValue(item.name2);
      query.addBindValue(item.type);
      query.addBindValue(item.price);
      query.addBindValue(item.shelf_life);
      query.exec();
    }
    transaction.Commit();
  }
  base.Goods().Requery();
}

}  // namespace quibrel::bench
