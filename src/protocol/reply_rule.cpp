#include "protocol/reply_rule.h"

#include <QDeadlineTimer>
#include <algorithm>

#include "protocol/event_wait.h"
#include "protocol/frame.h"

namespace quibrel {

QByteArray ReadReplyByRule(ReplyLine& line, const ReplyTiming& timing, const StopRequest* stop) {
  QByteArray reply;
  const QDeadlineTimer limit(timing.timeout_ms);
  const auto arrived = [&line] { return line.HasArrived() || line.Closed(); };
  for (;;) {
    reply += line.TakeArrived(timing.max_bytes - static_cast<int>(reply.size()));
    const int wanted = ReplyFrameLength(reply);
    if (wanted >= 0 && reply.size() >= wanted) return reply;
    if (reply.size() >= timing.max_bytes) return reply;
    // Bytes that came with the closing were taken above; nothing more can come now.
    if (line.Closed() && !line.HasArrived()) return line.OnClosed(reply);

    QDeadlineTimer until = limit;
    if (!reply.isEmpty()) {
      // The bytes were taken as they came, so the quiet gap counts from now.
      const int gap = wanted >= 0 ? std::max(timing.quiet_gap_ms, timing.missing_bytes_gap_ms)
                                  : timing.quiet_gap_ms;
      const QDeadlineTimer quiet(gap);
      if (quiet.deadlineNSecs() < until.deadlineNSecs()) until = quiet;
    }
    if (!WaitUntil(arrived, until, stop)) return reply;
  }
}

}  // namespace quibrel
