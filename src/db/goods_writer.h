#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>

#include "db/goods_rules.h"

namespace quibrel {

// Bulk changes of the goods table inside a caller's transaction, with statements prepared once:
// at 100,000 items a statement per row would cost more than the row. Every value is bound.
// Throws QuibrelError when the database refuses a statement.
class GoodsWriter {
 public:
  explicit GoodsWriter(QSqlDatabase& connection);

  void DeleteAll();
  void Insert(const GoodsItem& item);
  // Writes every field of the stored item item.id.
  void Update(const GoodsItem& item);

 private:
  QSqlQuery insert_;
  QSqlQuery update_;
  QSqlQuery clear_;
};

}  // namespace quibrel
