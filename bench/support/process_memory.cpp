/*
 * Reads memory figures from Linux /proc status files. Both public calls pass a path and a field
 * tag to one parser, which returns the first number on that field's line, in the kilobytes the
 * kernel reports.
 */
#include "support/process_memory.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace quibrel::bench {

namespace {

long StatusKilobytes(const QString& status_path, const QByteArray& field) {
  QFile status(status_path);
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    // For example, "VmRSS:     1234 kB" loses the tag, is trimmed and split on spaces, and its
    // first piece "1234" gives 1234.
    if (line.startsWith(field)) return line.mid(field.size()).trimmed().split(' ').first().toLong();
  }
  // No line with the field was found.
  return -1;
}

}  // namespace

long ResidentKilobytes() { return StatusKilobytes("/proc/self/status", "VmRSS:"); }

long HighWaterKilobytes(long long pid) {
  return StatusKilobytes(QStringLiteral("/proc/%1/status").arg(pid), "VmHWM:");
}

}  // namespace quibrel::bench
