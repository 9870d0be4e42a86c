#pragma once

#include <QSqlDatabase>
#include <QVariant>
#include <QVector>
#include <array>
#include <functional>
#include <optional>

#include "totals/totals_filter.h"

class QSqlQuery;

namespace quibrel {

// One totals row as stored: its ID and the values of the grid's columns in their initial order
// (dates as the stored ISO text).
struct TotalsRow {
  qint64 id = 0;
  std::array<QVariant, 10> values;
};

// Reads the totals list a filter describes, in its order, straight from the database: never
// more than the rows asked for are in memory. Positions are reached by key (the sort value and
// the ID of a neighbouring row), so paging costs the same at the end of millions of rows as at
// the start; only a jump into the middle walks an index. Every method throws QuibrelError.
class TotalsReader {
 public:
  TotalsReader(const QSqlDatabase& connection, TotalsFilter filter);

  const TotalsFilter& filter() const { return filter_; }

  qint64 Count() const;
  bool IsEmpty() const;

  // Up to limit rows that follow key in list order; from the first row when there is no key.
  QVector<TotalsRow> After(const TotalsRow* key, int limit) const;
  // Up to limit rows that come before key, in list order; the last rows when there is no key.
  QVector<TotalsRow> Before(const TotalsRow* key, int limit) const;
  // Up to limit rows starting at position offset, counted from the first row, or from the last
  // row backwards when from_end (the rows still come in list order).
  QVector<TotalsRow> AtOffset(qint64 offset, int limit, bool from_end) const;

  // Visits every row in list order, reading one at a time; the visitor returns false to stop.
  void ForEach(const std::function<bool(const TotalsRow&)>& visit) const;

  // Deletes every row of the list; the caller holds the transaction. Returns how many went.
  qint64 DeleteAll() const;
  // Deletes rows by ID; the caller holds the transaction.
  void DeleteIds(const QVector<qint64>& ids) const;

  // The position of a field among TotalsRow::values, -1 for none.
  static int ValueIndex(const QString& field);

 private:
  struct Segment {
    QString condition;  // beside the filter; empty for none
    QVariantList values;
  };
  QVector<TotalsRow> Fetch(const QVector<Segment>& segments, bool backward, int limit) const;
  QString OrderBy(bool backward) const;
  void Run(QSqlQuery& query, const QString& statement, const QVariantList& values) const;
  static TotalsRow RowOf(const QSqlQuery& query);

  QSqlDatabase connection_;
  TotalsFilter filter_;
  SqlCondition where_;
};

}  // namespace quibrel
