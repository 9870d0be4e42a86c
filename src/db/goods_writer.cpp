/*
 * Writes goods rows to the Products table through SQLite statements prepared once, in the
 * constructor, on the connection's native handle. Insert and Update both go through Run: Run binds
 * the six goods fields at positions 1 to 6, plus the row id at 7 for an update, then steps the
 * statement. Step resets the statement and clears its bindings whether it succeeded or failed, so
 * each prepared statement can be reused for the next item. The destructor finalizes all three
 * statements. Any refusal from SQLite throws QuibrelError carrying SQLite's message.
 */
#include "db/goods_writer.h"

#include <sqlite3.h>

#include "core/quibrel_error.h"
#include "db/text_folding.h"

namespace quibrel {

namespace {

// Qt's driver stores a null text, and any other null value, as NULL.
bool IsNullValue(const QVariant& value) {
  // A variant that holds a null QString is also treated as null, so it is bound as NULL rather
  // than as empty text.
  if (!value.isValid() || value.isNull()) return true;
  return value.typeId() == QMetaType::QString && static_cast<const QString*>(value.constData())->isNull();
}

}  // namespace

GoodsWriter::GoodsWriter(QSqlDatabase& connection) : handle_(SqliteHandle(connection)) {
  // Without a native handle no statement can be prepared, so construction stops here with the
  // not-open message.
  if (handle_ == nullptr) {
    throw QuibrelError(QStringLiteral("The goods could not be stored: the goods base is not open"));
  }
  insert_ = Prepare(
      "INSERT INTO Products (PLU, ZirkName1, ZirkName2, Type, Price, ZirkDuringDate) "
      "VALUES (?, ?, ?, ?, ?, ?)");
  update_ = Prepare(
      "UPDATE Products SET PLU = ?, ZirkName1 = ?, ZirkName2 = ?, Type = ?, Price = ?, "
      "ZirkDuringDate = ? WHERE ID = ?");
  // Removes every goods row; it is undone only if the caller's transaction rolls back.
  clear_ = Prepare("DELETE FROM Products");
}

GoodsWriter::~GoodsWriter() {
  for (sqlite3_stmt* statement : {insert_, update_, clear_}) sqlite3_finalize(statement);
}

sqlite3_stmt* GoodsWriter::Prepare(const char* statement) {
  sqlite3_stmt* prepared = nullptr;
  if (sqlite3_prepare_v2(handle_, statement, -1, &prepared, nullptr) != SQLITE_OK) {
    // The half-prepared statement is finalized before the throw so it is not left open.
    sqlite3_finalize(prepared);
    Fail();
  }
  return prepared;
}

void GoodsWriter::DeleteAll() { Step(clear_); }

void GoodsWriter::Insert(const GoodsItem& item) { Run(insert_, item, false); }

void GoodsWriter::Update(const GoodsItem& item) { Run(update_, item, true); }

// The column order in both statements puts PLU through ZirkDuringDate at positions 1 to 6, and the
// WHERE ID at 7 in the update.
void GoodsWriter::Run(sqlite3_stmt* statement, const GoodsItem& item, bool with_id) {
  Bind(statement, 1, item.plu);
  Bind(statement, 2, item.name1);
  Bind(statement, 3, item.name2);
  Bind(statement, 4, item.type);
  Bind(statement, 5, item.price);
  Bind(statement, 6, item.shelf_life);
  if (with_id) Bind(statement, 7, item.id);
  Step(statement);
}

void GoodsWriter::Bind(sqlite3_stmt* statement, int position, const QVariant& value) {
  int result = SQLITE_OK;
  if (IsNullValue(value)) {
    result = sqlite3_bind_null(statement, position);
  } else {
    switch (value.typeId()) {
      case QMetaType::Int:
      // Bool and all integer types are stored as 64-bit integers, so true is stored as 1.
      case QMetaType::Bool:
      case QMetaType::UInt:
      case QMetaType::LongLong:
      case QMetaType::ULongLong:
        result = sqlite3_bind_int64(statement, position, value.toLongLong());
        break;
      case QMetaType::Double:
        result = sqlite3_bind_double(statement, position, value.toDouble());
        break;
      default: {
        const QString text = value.toString();
        // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because the temporary
        // QString dies at the end of this block. The length is in bytes: "Äpfel" is 5 UTF-16
        // units, so 10 bytes.
        result = sqlite3_bind_text16(statement, position, text.utf16(),
                                     static_cast<int>(text.size() * sizeof(char16_t)),
                                     SQLITE_TRANSIENT);
      }
    }
  }
  if (result != SQLITE_OK) Fail();
}

void GoodsWriter::Step(sqlite3_stmt* statement) {
  const int result = sqlite3_step(statement);
  // Any result other than SQLITE_DONE counts as failure. The message is read before the reset so
  // that the step's own error is the one reported.
  if (result != SQLITE_DONE) {
    const QString reason = QString::fromUtf8(sqlite3_errmsg(handle_));
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    Fail(reason);
  }
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
}

void GoodsWriter::Fail() const { Fail(QString::fromUtf8(sqlite3_errmsg(handle_))); }

void GoodsWriter::Fail(const QString& reason) const {
  throw QuibrelError(QStringLiteral("The goods could not be stored: %1").arg(reason));
}

}  // namespace quibrel
