/*
 * Writes each message window's lines to the chosen stream and clears the list. It turns pauses
 * into checks for a requested stop.
 */
#include "cli/cli_status_sink.h"

#include <QCoreApplication>

#include "protocol/exchange_stop.h"

namespace quibrel {

void CliStatusSink::ShowMessageWindow(int, int, const QColor&, const QColor&, Qt::Alignment, bool,
                                      QStringList& sList) {
  for (const QString& line : sList) {
    const QByteArray bytes = line.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), out_);
    std::fputc('\n', out_);
  }
  std::fflush(out_);
  // Emptying the caller's list means the same lines are not printed again if that list is shown a
  // second time.
  sList.clear();
}

// There is no wait; ThrowIfStopped throws once a stop has been requested.
void CliStatusSink::Pause(int) { ThrowIfStopped(stop()); }

void CliStatusSink::ProcessEvents() {
  // Queued signals (the discovery thread's, socket notifications) still need their turn.
  if (QCoreApplication::instance() != nullptr) QCoreApplication::processEvents();
}

}  // namespace quibrel
