#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QVariant>

namespace quibrel {

// A moment as the operator reads it: dd/mm/yyyy hh:nn:ss, the / and : marks replaced by the
// locale's own date and time separators (15.03.2011 17:00:00 under ru_RU).
QString LocaleMomentText(const QDateTime& moment, const QLocale& locale);

// The same for dates as the totals table stores them (yyyy-MM-dd HH:mm:ss), made by moving the
// digits: an export writes two of them per row, millions of times, and a date-time object
// would consult the time zone for each. Empty for null; other text goes the slow way.
class MomentText {
 public:
  explicit MomentText(const QLocale& locale = QLocale());
  QString operator()(const QVariant& stored) const;

 private:
  QLocale locale_;
  QChar date_mark_;
  QChar time_mark_;
};

}  // namespace quibrel
