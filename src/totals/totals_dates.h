#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QVariant>

namespace quibrel {

// A moment as the operator reads it: dd/mm/yyyy hh:nn:ss, the / and : marks replaced by the
// locale's own date and time separators (15.03.2011 17:00:00 under ru_RU).
QString LocaleMomentText(const QDateTime& moment, const QLocale& locale);
// The same for a date as the totals table stores it; empty for null or unreadable text.
QString LocaleMomentText(const QVariant& stored, const QLocale& locale);

}  // namespace quibrel
