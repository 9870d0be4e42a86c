#include "db/goods_writer.h"

#include <QSqlError>

#include "core/quibrel_error.h"

namespace quibrel {

namespace {

[[noreturn]] void ThrowDatabaseError(const QSqlQuery& query) {
  throw QuibrelError(QStringLiteral("The goods could not be stored: %1")
                         .arg(query.lastError().text()));
}

void Prepare(QSqlQuery& query, const char* statement) {
  if (!query.prepare(QString::fromLatin1(statement))) ThrowDatabaseError(query);
}

void Run(QSqlQuery& query, const GoodsItem& item, bool with_id) {
  query.bindValue(0, item.plu);
  query.bindValue(1, item.name1);
  query.bindValue(2, item.name2);
  query.bindValue(3, item.type);
  query.bindValue(4, item.price);
  query.bindValue(5, item.shelf_life);
  if (with_id) query.bindValue(6, item.id);
  if (!query.exec()) ThrowDatabaseError(query);
}

}  // namespace

GoodsWriter::GoodsWriter(QSqlDatabase& connection)
    : insert_(connection), update_(connection), clear_(connection) {
  Prepare(insert_,
          "INSERT INTO Products (PLU, ZirkName1, ZirkName2, Type, Price, ZirkDuringDate) "
          "VALUES (?, ?, ?, ?, ?, ?)");
  Prepare(update_,
          "UPDATE Products SET PLU = ?, ZirkName1 = ?, ZirkName2 = ?, Type = ?, Price = ?, "
          "ZirkDuringDate = ? WHERE ID = ?");
}

void GoodsWriter::DeleteAll() {
  if (!clear_.exec(QStringLiteral("DELETE FROM Products"))) ThrowDatabaseError(clear_);
}

void GoodsWriter::Insert(const GoodsItem& item) { Run(insert_, item, false); }

void GoodsWriter::Update(const GoodsItem& item) { Run(update_, item, true); }

}  // namespace quibrel
