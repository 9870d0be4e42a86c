#include "protocol/event_wait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>

#include "protocol/exchange_stop.h"

namespace quibrel {

bool WaitUntil(const std::function<bool()>& done, QDeadlineTimer deadline,
               const StopRequest* stop, int slice_ms) {
  slice_ms = std::clamp(slice_ms, 1, kWaitSliceMs);
  // One timer wakes the loop for the slice or the deadline, whichever is nearer; socket and
  // serial notifications wake it earlier.
  QTimer wake;
  wake.setSingleShot(true);
  wake.setTimerType(Qt::PreciseTimer);
  for (;;) {
    ThrowIfStopped(stop);
    if (done()) return true;
    if (deadline.hasExpired()) return false;
    const qint64 left = deadline.remainingTime();
    wake.start(static_cast<int>(left < 0 ? slice_ms : std::min<qint64>(left, slice_ms)));
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
}

void WaitPause(int milliseconds, const StopRequest* stop) {
  WaitUntil([] { return false; }, QDeadlineTimer(std::max(milliseconds, 0)), stop);
  ThrowIfStopped(stop);
}

}  // namespace quibrel
