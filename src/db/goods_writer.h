#pragma once

#include <QSqlDatabase>

#include "db/goods_rules.h"

struct sqlite3;
struct sqlite3_stmt;

namespace quibrel {

// Bulk changes of the goods table inside a caller's transaction, with statements prepared once:
// at 100,000 items a statement per row would cost more than the row. Values are bound through
// SQLite's own calls, stored exactly as Qt's driver would store them (a null text is NULL): its
// per-value binding cost more than the writes themselves. Every value is bound.
// Throws QuibrelError when the database refuses a statement.
class GoodsWriter {
 public:
  explicit GoodsWriter(QSqlDatabase& connection);
  ~GoodsWriter();
  GoodsWriter(const GoodsWriter&) = delete;
  GoodsWriter& operator=(const GoodsWriter&) = delete;

  void DeleteAll();
  void Insert(const GoodsItem& item);
  // Writes every field of the stored item item.id.
  void Update(const GoodsItem& item);

 private:
  sqlite3_stmt* Prepare(const char* statement);
  void Run(sqlite3_stmt* statement, const GoodsItem& item, bool with_id);
  void Bind(sqlite3_stmt* statement, int position, const QVariant& value);
  void Step(sqlite3_stmt* statement);
  [[noreturn]] void Fail() const;
  [[noreturn]] void Fail(const QString& reason) const;

  sqlite3* handle_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  sqlite3_stmt* update_ = nullptr;
  sqlite3_stmt* clear_ = nullptr;
};

}  // namespace quibrel
