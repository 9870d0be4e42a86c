/*
 * Turns stored moments into the operator's dd/mm/yyyy hh:nn:ss text, using the locale's own date
 * and time marks. A MomentText reads the two marks once from the locale's short formats. Its call
 * operator rearranges the characters of stored yyyy-MM-dd HH:mm:ss text directly. Any other text
 * is parsed by TotalsTable and goes back through LocaleMomentText.
 */
#include "totals/totals_dates.h"

#include "db/totals_table.h"

namespace quibrel {

namespace {

// The first mark between the fields of a locale's short format, or the fallback.
QChar SeparatorOf(const QString& format, QChar fallback) {
  for (const QChar c : format) {
    // Quotes are skipped along with letters and spaces, so for dd.MM.yyyy the first '.' is
    // returned; a format of letters and spaces alone gives the fallback.
    if (!c.isLetter() && !c.isSpace() && c != u'\'') return c;
  }
  return fallback;
}

QChar DateMark(const QLocale& locale) {
  return SeparatorOf(locale.dateFormat(QLocale::ShortFormat), u'/');
}
QChar TimeMark(const QLocale& locale) {
  return SeparatorOf(locale.timeFormat(QLocale::ShortFormat), u':');
}

// Digits of the stored form "yyyy-MM-dd HH:mm:ss" at these positions; marks elsewhere.
bool IsStoredForm(QStringView text) {
  if (text.size() != 19) return false;
  for (int i = 0; i < 19; ++i) {
    const bool mark = i == 4 || i == 7 || i == 10 || i == 13 || i == 16;
    if (!mark && !text[i].isDigit()) return false;
  }
  return true;
}

}  // namespace

QString LocaleMomentText(const QDateTime& moment, const QLocale& locale) {
  if (!moment.isValid()) return QString();
  return MomentText(locale)(TotalsTable::DateText(moment));
}

MomentText::MomentText(const QLocale& locale)
    : locale_(locale), date_mark_(DateMark(locale)), time_mark_(TimeMark(locale)) {}

QString MomentText::operator()(const QVariant& stored) const {
  if (stored.isNull()) return QString();
  const QString text = stored.toString();
  if (!IsStoredForm(text)) {
    const QDateTime moment = TotalsTable::DateFromText(text);
    return moment.isValid() ? LocaleMomentText(moment, locale_) : QString();
  }
  const QChar* t = text.constData();
  // Example: "2011-03-15 17:00:00" with marks '.' and ':' becomes "15.03.2011 17:00:00". The day
  // comes from positions 8–9, the month from 5–6, the year from 0–3, then the time digits in
  // place.
  const QChar result[] = {t[8],  t[9],  date_mark_, t[5],  t[6],  date_mark_, t[0],
                          t[1],  t[2],  t[3],       u' ',  t[11], t[12],      time_mark_,
                          t[14], t[15], time_mark_, t[17], t[18]};
  return QString(result, 19);
}

}  // namespace quibrel
