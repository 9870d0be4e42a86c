/*
 * Keeps the sales totals in the database rather than in memory. Open prepares a connection by
 * adding indexes and the search function, then holds it, and every count, append, delete and read
 * is a fresh query on that connection. Dates go in and out as fixed-format text through DateText
 * and DateFromText, so text order is time order. Close drops the connection, after which Count is
 * 0 and IsEmpty is true. Open, Close and DeleteAll emit RowsChanged; the appends leave that to the
 * caller's Changed.
 */
#include "db/totals_table.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

#include "core/quibrel_error.h"
#include "db/text_folding.h"
#include "db/row_set.h"

namespace quibrel {

namespace {
// Zero-padded with the largest unit first, so comparing two texts as strings compares the times.
constexpr char kDateFormat[] = "yyyy-MM-dd HH:mm:ss";

// One index per column the view filters or sorts on; ID order needs none. The names are ours,
// so an index already present under the same name is left as it is.
constexpr const char* kIndexedColumns[] = {"Scales",      "PLU",      "Name", "Type",
                                           "DayWeight",   "DayNum",   "MonthWeight",
                                           "MonthNum",    "Last",     "Read"};

// Runs one CREATE INDEX per listed column; the first one that fails throws, and the indexes
// already made stay in place.
void AddMissingIndexes(const QSqlDatabase& connection) {
  QSqlQuery query(connection);
  for (const char* column : kIndexedColumns) {
    // Column names are our own constants, never text from outside.
    const QString statement =
        QStringLiteral("CREATE INDEX IF NOT EXISTS Totals%1 ON Totals (%1)").arg(column);
    if (!query.exec(statement)) {
      throw QuibrelError(QStringLiteral("The totals could not be indexed: %1")
                             .arg(query.lastError().text()));
    }
  }
}
}  // namespace

// Built once on the first call; the order matches the column list of the INSERT statements below.
const QStringList& TotalsTable::Fields() {
  static const QStringList fields{"Scales",      "IP",       "PLU",  "Name",
                                  "Type",        "DayWeight", "DayNum", "MonthWeight",
                                  "MonthNum",    "Last",     "Read"};
  return fields;
}

QString TotalsTable::DateText(const QDateTime& when) {
  return when.isValid() ? when.toString(kDateFormat) : QString();
}

QDateTime TotalsTable::DateFromText(const QString& text) {
  return QDateTime::fromString(text, kDateFormat);
}

// The indexes and the function are set up before the connection is kept, so a throw leaves
// connection_ as it was.
void TotalsTable::Open(const QSqlDatabase& connection) {
  AddMissingIndexes(connection);
  RegisterTextFolding(connection);
  connection_ = connection;
  emit RowsChanged();
}

void TotalsTable::Close() {
  connection_ = QSqlDatabase();
  emit RowsChanged();
}

qint64 TotalsTable::Count() const {
  if (!connection_.isOpen()) return 0;
  QSqlQuery query(connection_);
  if (!query.exec(QStringLiteral("SELECT count(*) FROM Totals")) || !query.next()) {
    throw QuibrelError(
        QStringLiteral("The totals could not be counted: %1").arg(query.lastError().text()));
  }
  return query.value(0).toLongLong();
}

bool TotalsTable::IsEmpty() const {
  if (!connection_.isOpen()) return true;
  QSqlQuery query(connection_);
  // With LIMIT 1, the answer needs at most one row, however large the table is.
  if (!query.exec(QStringLiteral("SELECT 1 FROM Totals LIMIT 1"))) {
    throw QuibrelError(
        QStringLiteral("The totals could not be read: %1").arg(query.lastError().text()));
  }
  return !query.next();
}

// Prepares again on every call, so AppendAll is the cheaper path for many rows; the eleven binds
// follow the column order of the statement.
void TotalsTable::Append(const TotalsRecord& record) {
  QSqlQuery query(connection_);
  query.prepare(QStringLiteral(
      "INSERT INTO Totals (Scales, IP, PLU, Name, Type, DayWeight, DayNum, MonthWeight, "
      "MonthNum, Last, Read) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
  query.addBindValue(record.scales);
  query.addBindValue(record.ip);
  query.addBindValue(record.plu);
  query.addBindValue(record.name);
  query.addBindValue(record.type);
  query.addBindValue(record.day_weight);
  query.addBindValue(record.day_num);
  query.addBindValue(record.month_weight);
  query.addBindValue(record.month_num);
  query.addBindValue(DateText(record.last));
  query.addBindValue(DateText(record.read));
  if (!query.exec()) {
    throw QuibrelError(
        QStringLiteral("The totals could not be stored: %1").arg(query.lastError().text()));
  }
}

void TotalsTable::AppendAll(const QVector<TotalsRecord>& records) {
  QSqlQuery query(connection_);
  if (!query.prepare(QStringLiteral(
          "INSERT INTO Totals (Scales, IP, PLU, Name, Type, DayWeight, DayNum, MonthWeight, "
          "MonthNum, Last, Read) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"))) {
    throw QuibrelError(
        QStringLiteral("The totals could not be stored: %1").arg(query.lastError().text()));
  }
  // Formatting a date costs more than storing the row; the reading time is the same for a whole
  // file and sales share their hours, so each text is made once.
  // Keyed by the wall-clock digits, which are what the text shows.
  QHash<qint64, QString> date_texts;
  // The key is the Julian day times 86400000 plus the milliseconds since midnight. A day holds
  // 86400000 ms, so distinct wall-clock times never share a key; 10:00:00 adds 36000000 to its
  // day's part.
  const auto date_text = [&date_texts](const QDateTime& when) {
    if (!when.isValid()) return QString();
    const qint64 key = when.date().toJulianDay() * 86400000 + when.time().msecsSinceStartOfDay();
    auto found = date_texts.constFind(key);
    if (found == date_texts.constEnd()) found = date_texts.insert(key, DateText(when));
    return *found;
  };
  // Binding by position replaces the previous record's values, so the statement is reused without
  // preparing it again. A failure throws after the earlier rows are already in, and undoing them
  // is left to the caller's transaction.
  for (const TotalsRecord& record : records) {
    query.bindValue(0, record.scales);
    query.bindValue(1, record.ip);
    query.bindValue(2, record.plu);
    query.bindValue(3, record.name);
    query.bindValue(4, record.type);
    query.bindValue(5, record.day_weight);
    query.bindValue(6, record.day_num);
    query.bindValue(7, record.month_weight);
    query.bindValue(8, record.month_num);
    query.bindValue(9, date_text(record.last));
    query.bindValue(10, date_text(record.read));
    if (!query.exec()) {
      throw QuibrelError(
          QStringLiteral("The totals could not be stored: %1").arg(query.lastError().text()));
    }
  }
}

void TotalsTable::DeleteAll() {
  QSqlQuery query(connection_);
  if (!query.exec(QStringLiteral("DELETE FROM Totals"))) {
    throw QuibrelError(
        QStringLiteral("The totals could not be deleted: %1").arg(query.lastError().text()));
  }
  emit RowsChanged();
}

QVector<TotalsRecord> TotalsTable::ReadAll() const {
  QVector<TotalsRecord> records;
  QSqlQuery query(connection_);
  // Forward-only lets the driver step through the rows without keeping them for moving back.
  query.setForwardOnly(true);
  if (!query.exec(QStringLiteral(
          "SELECT Scales, IP, PLU, Name, Type, DayWeight, DayNum, MonthWeight, MonthNum, Last, "
          "Read FROM Totals ORDER BY ID"))) {
    throw QuibrelError(
        QStringLiteral("The totals could not be read: %1").arg(query.lastError().text()));
  }
  while (query.next()) {
    TotalsRecord r;
    r.scales = query.value(0).toString();
    r.ip = query.value(1).toString();
    r.plu = query.value(2).toLongLong();
    r.name = query.value(3).toString();
    r.type = query.value(4).toString();
    r.day_weight = query.value(5).toDouble();
    r.day_num = query.value(6).toLongLong();
    r.month_weight = query.value(7).toDouble();
    r.month_num = query.value(8).toLongLong();
    r.last = DateFromText(query.value(9).toString());
    r.read = DateFromText(query.value(10).toString());
    records.push_back(r);
  }
  // A read cut short by a damaged page ends next() like a normal end, so this check turns it into
  // an error instead of a short list.
  CheckReadToTheEnd(query, connection_, QStringLiteral("Totals"));
  return records;
}

}  // namespace quibrel
