/*
 * Turns a TotalsFilter into an SQL condition over Totals, alongside the shared column list and the
 * rule for ending a period. WhereOf joins one term per active part with AND. It collects the bound
 * values in the same order as the ? marks, and TotalsReader binds them before its own values.
 */
#include "totals/totals_filter.h"

#include <QLocale>

#include "db/totals_table.h"

namespace quibrel {

const QStringList& TotalsColumns() {
  static const QStringList columns{"Scales", "PLU",         "Name",     "Type", "DayWeight",
                                   "DayNum", "MonthWeight", "MonthNum", "Last", "Read"};
  return columns;
}

bool IsTextSearchField(const QString& field) {
  return field == QLatin1String("Name") || field == QLatin1String("Scales") ||
         field == QLatin1String("IP");
}

std::optional<QDateTime> EndOfPeriod(const std::optional<QDateTime>& from,
                                     const std::optional<QDateTime>& to) {
  if (!from) return to;
  // Example: from 10:00 with to 09:00 gives 10:00, so the period shrinks to that one moment
  // instead of matching nothing.
  if (!to || *to < *from) return from;
  return to;
}

SqlCondition WhereOf(const TotalsFilter& filter) {
  QStringList terms;
  SqlCondition condition;
  if (filter.HasSearch()) {
    // Field names come from our own column list, never from the operator.
    const QString field = filter.search_field;
    // An unknown field yields the constant false term "0", so the list comes out empty rather than
    // unfiltered.
    if (!TotalsColumns().contains(field) && field != QLatin1String("IP")) {
      terms << QStringLiteral("0");
    } else if (IsTextSearchField(field)) {
      terms << QStringLiteral("quibrel_starts_with(%1, ?, ?)").arg(field);
      // The upper-cased text and its length are bound as the two arguments of quibrel_starts_with,
      // in that order.
      condition.values << QLocale().toUpper(filter.search_text)
                       << static_cast<int>(filter.search_text.size());
    } else {
      bool number = false;
      const qint64 value = filter.search_text.toLongLong(&number);
      if (number) {
        terms << QStringLiteral("%1 = ?").arg(field);
        condition.values << value;
      } else {
        // Text such as "12a" fails toLongLong, so the search matches no row instead of matching a
        // partial number.
        terms << QStringLiteral("0");  // no row holds a number that cannot be typed
      }
    }
  }
  if (filter.from) {
    terms << QStringLiteral("Last >= ?");
    condition.values << TotalsTable::DateText(*filter.from);
  }
  if (filter.to) {
    terms << QStringLiteral("Last <= ?");
    condition.values << TotalsTable::DateText(*filter.to);
  }
  // With no active part the condition is "1", so every statement can still append "WHERE " plus
  // this text.
  condition.text = terms.isEmpty() ? QStringLiteral("1") : terms.join(QStringLiteral(" AND "));
  return condition;
}

}  // namespace quibrel
