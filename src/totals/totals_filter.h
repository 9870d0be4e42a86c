#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

namespace quibrel {

// The totals grid's columns, in their initial order; ID and IP are not shown.
const QStringList& TotalsColumns();
// The columns searched by a letter-case-blind prefix; every other column is matched as the typed
// number.
bool IsTextSearchField(const QString& field);

// What the totals list shows: a period of the last sale, a search in one column and one sort key.
struct TotalsFilter {
  std::optional<QDateTime> from;  // Last on or after
  std::optional<QDateTime> to;    // Last on or before
  QString search_field;           // empty: no search
  QString search_text;
  QString sort_field;  // empty: the table's own order

  bool HasSearch() const { return !search_field.isEmpty() && !search_text.isEmpty(); }
};

// A start without an end, or an end before the start, means the period of that one moment: the
// end takes the start's value. Returns the end to use.
std::optional<QDateTime> EndOfPeriod(const std::optional<QDateTime>& from,
                                     const std::optional<QDateTime>& to);

// The filter as an SQL condition over Totals with its values to bind in order; "1" when nothing
// is filtered. Text typed by the operator only ever travels as a bound value.
struct SqlCondition {
  QString text;
  QVariantList values;
};
SqlCondition WhereOf(const TotalsFilter& filter);

}  // namespace quibrel
