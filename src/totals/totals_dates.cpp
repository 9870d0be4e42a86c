#include "totals/totals_dates.h"

#include "db/totals_table.h"

namespace quibrel {

namespace {

// The first mark between the fields of a locale's short format, or the fallback.
QChar SeparatorOf(const QString& format, QChar fallback) {
  for (const QChar c : format) {
    if (!c.isLetter() && !c.isSpace() && c != u'\'') return c;
  }
  return fallback;
}

}  // namespace

QString LocaleMomentText(const QDateTime& moment, const QLocale& locale) {
  if (!moment.isValid()) return QString();
  const QChar date_mark = SeparatorOf(locale.dateFormat(QLocale::ShortFormat), u'/');
  const QChar time_mark = SeparatorOf(locale.timeFormat(QLocale::ShortFormat), u':');
  const QDate date = moment.date();
  const QTime time = moment.time();
  const auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QChar(u'0')); };
  return two(date.day()) + date_mark + two(date.month()) + date_mark +
         QStringLiteral("%1").arg(date.year(), 4, 10, QChar(u'0')) + u' ' + two(time.hour()) +
         time_mark + two(time.minute()) + time_mark + two(time.second());
}

QString LocaleMomentText(const QVariant& stored, const QLocale& locale) {
  if (stored.isNull()) return QString();
  return LocaleMomentText(TotalsTable::DateFromText(stored.toString()), locale);
}

}  // namespace quibrel
