/*
 * Builds and runs the SELECT and DELETE statements for one filtered totals list over a
 * QSqlDatabase. Every statement starts from the filter's WHERE text. Run binds the filter's values
 * before the statement's own, matching the order of the ? marks. After and Before page by key,
 * splitting the list into segments that Fetch runs in turn until the limit is met. AtOffset serves
 * jumps, and ForEach streams exports. The constructor reduces the sort field to a known column,
 * since it is pasted into SQL text.
 */
#include "totals/totals_reader.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

#include "core/quibrel_error.h"
#include "db/row_set.h"

namespace quibrel {

namespace {

const QString kColumns = QStringLiteral(
    "ID, Scales, PLU, Name, Type, DayWeight, DayNum, MonthWeight, MonthNum, Last, Read");

}  // namespace

TotalsReader::TotalsReader(const QSqlDatabase& connection, TotalsFilter filter)
    : connection_(connection), filter_(std::move(filter)), where_(WhereOf(filter_)) {
  // Sort fields come from our own column list; anything else keeps the table's order.
  if (ValueIndex(filter_.sort_field) < 0) filter_.sort_field.clear();
}

int TotalsReader::ValueIndex(const QString& field) {
  // Gives -1 for any name not in TotalsColumns, including ID and IP.
  return static_cast<int>(TotalsColumns().indexOf(field));
}

void TotalsReader::Run(QSqlQuery& query, const QString& statement,
                       const QVariantList& values) const {
  // Forward only, since each query here is walked once from its first row to its last.
  query.setForwardOnly(true);
  if (!query.prepare(statement)) {
    throw QuibrelError(
        QStringLiteral("The totals could not be read: %1").arg(query.lastError().text()));
  }
  for (const QVariant& value : where_.values) query.addBindValue(value);
  for (const QVariant& value : values) query.addBindValue(value);
  if (!query.exec()) {
    throw QuibrelError(
        QStringLiteral("The totals could not be read: %1").arg(query.lastError().text()));
  }
}

TotalsRow TotalsReader::RowOf(const QSqlQuery& query) {
  TotalsRow row;
  row.id = query.value(0).toLongLong();
  // Column 0 of kColumns is ID, so values[i] takes column i + 1 and the ten values line up with
  // TotalsColumns order.
  for (int i = 0; i < static_cast<int>(row.values.size()); ++i) row.values[i] = query.value(i + 1);
  return row;
}

qint64 TotalsReader::Count() const {
  QSqlQuery query(connection_);
  Run(query, "SELECT count(*) FROM Totals WHERE " + where_.text, {});
  // A query that returns no row is taken as a count of 0.
  return query.next() ? query.value(0).toLongLong() : 0;
}

bool TotalsReader::IsEmpty() const {
  QSqlQuery query(connection_);
  Run(query, "SELECT 1 FROM Totals WHERE " + where_.text + " LIMIT 1", {});
  return !query.next();
}

QString TotalsReader::OrderBy(bool backward) const {
  const QString direction = backward ? QStringLiteral(" DESC") : QString();
  if (filter_.sort_field.isEmpty()) return "ID" + direction;
  // ID breaks ties in both directions. This makes the order total, so a row's sort value and ID
  // form a unique key for paging.
  return filter_.sort_field + direction + ", ID" + direction;
}

// Rows are ordered by (sort value, ID), with null sort values first as SQLite orders them. Each
// segment is a range one index can walk; a second segment continues past the nulls.
QVector<TotalsRow> TotalsReader::Fetch(const QVector<Segment>& segments, bool backward,
                                       int limit) const {
  QVector<TotalsRow> rows;
  for (const Segment& segment : segments) {
    if (rows.size() >= limit) break;
    QString statement = "SELECT " + kColumns + " FROM Totals WHERE " + where_.text;
    if (!segment.condition.isEmpty()) statement += " AND " + segment.condition;
    statement += " ORDER BY " + OrderBy(backward) + " LIMIT ?";
    QSqlQuery query(connection_);
    QVariantList values = segment.values;
    // Each segment's LIMIT is only what is still missing. For example, asking 257 and finding 40
    // in the first segment leaves 217 for the second.
    values << (limit - rows.size());
    Run(query, statement, values);
    while (query.next()) rows << RowOf(query);
    CheckReadToTheEnd(query, connection_, QStringLiteral("Totals"));
  }
  // Backward segments read the nearest rows first; reversing restores list order.
  if (backward) std::reverse(rows.begin(), rows.end());
  return rows;
}

QVector<TotalsRow> TotalsReader::After(const TotalsRow* key, int limit) const {
  const QString& field = filter_.sort_field;
  if (key == nullptr) return Fetch({Segment{}}, false, limit);
  if (field.isEmpty()) return Fetch({{QStringLiteral("ID > ?"), {key->id}}}, false, limit);
  const QVariant& value = key->values[ValueIndex(field)];
  if (value.isNull()) {
    // Null sort values come first, so after a null key come the remaining nulls by ID, then every
    // non-null value.
    return Fetch({{field + " IS NULL AND ID > ?", {key->id}}, {field + " IS NOT NULL", {}}},
                 false, limit);
  }
  // Two ranges rather than one row-value comparison: SQLite walks an index on the field for the
  // equal values by ID only when the field is compared for equality.
  return Fetch({{field + " = ? AND ID > ?", {value, key->id}}, {field + " > ?", {value}}}, false,
               limit);
}

QVector<TotalsRow> TotalsReader::Before(const TotalsRow* key, int limit) const {
  const QString& field = filter_.sort_field;
  if (key == nullptr) return Fetch({Segment{}}, true, limit);
  if (field.isEmpty()) return Fetch({{QStringLiteral("ID < ?"), {key->id}}}, true, limit);
  const QVariant& value = key->values[ValueIndex(field)];
  // Only nulls with smaller IDs can come before a null key, since nulls sort first.
  if (value.isNull()) return Fetch({{field + " IS NULL AND ID < ?", {key->id}}}, true, limit);
  // Going backward: equal values with smaller IDs, then smaller values, then the nulls that
  // precede every value.
  return Fetch({{field + " = ? AND ID < ?", {value, key->id}},
                {field + " < ?", {value}},
                {field + " IS NULL", {}}},
               true, limit);
}

QVector<TotalsRow> TotalsReader::AtOffset(qint64 offset, int limit, bool from_end) const {
  QSqlQuery query(connection_);
  Run(query,
      "SELECT " + kColumns + " FROM Totals WHERE " + where_.text + " ORDER BY " +
          OrderBy(from_end) + " LIMIT ? OFFSET ?",
      {limit, offset});
  QVector<TotalsRow> rows;
  while (query.next()) rows << RowOf(query);
  CheckReadToTheEnd(query, connection_, QStringLiteral("Totals"));
  if (from_end) std::reverse(rows.begin(), rows.end());
  return rows;
}

void TotalsReader::ForEach(const std::function<bool(const TotalsRow&)>& visit) const {
  QSqlQuery query(connection_);
  Run(query, "SELECT " + kColumns + " FROM Totals WHERE " + where_.text + " ORDER BY " +
                 OrderBy(false), {});
  while (query.next()) {
    // A visitor returning false ends the walk before the end-of-list check.
    if (!visit(RowOf(query))) return;
  }
  // A damaged page must not pass for the end of the list: an export would be short.
  CheckReadToTheEnd(query, connection_, QStringLiteral("Totals"));
}

qint64 TotalsReader::DeleteAll() const {
  QSqlQuery query(connection_);
  if (!query.prepare("DELETE FROM Totals WHERE " + where_.text)) {
    throw QuibrelError(
        QStringLiteral("The totals could not be deleted: %1").arg(query.lastError().text()));
  }
  for (const QVariant& value : where_.values) query.addBindValue(value);
  if (!query.exec()) {
    throw QuibrelError(
        QStringLiteral("The totals could not be deleted: %1").arg(query.lastError().text()));
  }
  return query.numRowsAffected();
}

void TotalsReader::DeleteIds(const QVector<qint64>& ids) const {
  QSqlQuery query(connection_);
  if (!query.prepare(QStringLiteral("DELETE FROM Totals WHERE ID = ?"))) {
    throw QuibrelError(
        QStringLiteral("The totals could not be deleted: %1").arg(query.lastError().text()));
  }
  for (qint64 id : ids) {
    // One prepared statement is bound again for each ID. The first failure throws, and the deletes
    // already made are left to the caller's transaction.
    query.bindValue(0, id);
    if (!query.exec()) {
      throw QuibrelError(
          QStringLiteral("The totals could not be deleted: %1").arg(query.lastError().text()));
    }
  }
}

}  // namespace quibrel
