#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "exchange/visit.h"

namespace quibrel {

class StatusSink;
class Workspace;

// Where the downloads put what arrives, and the scale names for their lines. The imports read
// their file from the export folder and change the base all or nothing.
struct DownloadTarget {
  QHash<QString, QString> scale_names;
  std::function<void()> import_goods;   // replaces the whole goods list
  std::function<void()> import_ticket;  // the four ticket lines
  std::function<void(const QString& identifier)> import_keypad;
  std::function<void(const QString& identifier)> import_totals;
};

// The workspace's base as the downloads' target; messages of the imports go to status.
DownloadTarget DownloadTargetFor(Workspace& workspace, StatusSink& status);

// What a download brought, beyond the lines it showed.
struct DownloadReport {
  // Files a scale holds (it did not say absent) that did not arrive whole, so were not imported.
  int files_not_whole = 0;
};

// The pauses of the download's messages.
inline constexpr int kAbsentPauseMs = 2000;
inline constexpr int kCompletedPauseMs = 1000;

// Visits every ticked entry of Scales (serial for an identifier beginning with C, TCP otherwise)
// and brings the goods, ticket and keypad files, in that order, into the export folder; each file
// that arrived whole with at least one byte is imported. A file the scale holds only in part (it
// stopped answering, or said absent, after some blocks) is neither put in place nor imported: the
// line FileIncomplete names it, and the next file is still asked for. A scale without a goods file
// shows "Base file is absent" for 2 s; the goods stay as they were. The completion line follows
// a keypad file that arrived and was imported. Errors (the connection closed, a malformed reply)
// and a stop end the download; imports already made stay.
std::vector<VisitOutcome> ReceiveFiles(ExchangeContext& context, const DownloadTarget& target,
                                       const QStringList& Scales, const std::vector<bool>& ticked,
                                       DownloadReport* report = nullptr);

// The same for Totals.dat of every ticked scale, imported with that scale's identifier; a scale
// without totals shows "Totals is absent" for 2 s.
std::vector<VisitOutcome> ReceiveTotals(ExchangeContext& context, const DownloadTarget& target,
                                        const QStringList& Scales, const std::vector<bool>& ticked,
                                        DownloadReport* report = nullptr);

// The lines of a download visit, read from the language file when shown.
QString ReceiveDataLine(const QString& name, const QString& identifier);
QString ReceiveCompletedLine(const QString& name, const QString& identifier);
QString FileIncompleteLine(const QString& file_name);

}  // namespace quibrel
