#pragma once

#include <QByteArray>

namespace quibrel {

class StopRequest;

// What the reply rule needs of a line: the bytes that have arrived, without waiting, and
// whether more can come. The wait itself runs the event loop, which the line's own notifications
// (socket or serial notifier) wake when bytes arrive.
class ReplyLine {
 public:
  virtual ~ReplyLine() = default;
  // Takes up to max bytes that have arrived; empty when none.
  virtual QByteArray TakeArrived(int max) = 0;
  // True when bytes are waiting to be taken.
  virtual bool HasArrived() = 0;
  // True when the other side has gone: nothing more can arrive.
  virtual bool Closed() = 0;
  // What a read does when the line closed before the reply was whole: throw (TCP: the exchange
  // ends), or return what came (serial).
  virtual QByteArray OnClosed(const QByteArray& so_far) = 0;
};

// Time limits of one reply read.
struct ReplyTiming {
  // Before the first byte the read waits this long in all.
  int timeout_ms = 5000;
  // A reply that has not said its length (fewer than 5 bytes) ends once the line has been quiet
  // this long after its last byte.
  int quiet_gap_ms = 100;
  // A reply whose header announced more bytes than have come ends after this much quiet: long
  // enough to wait for a reply that arrives in pieces, short enough that a scale whose length field
  // is wrong costs a fraction of a second per request.
  int missing_bytes_gap_ms = 200;
  // The most bytes one read takes.
  int max_bytes = 1 << 20;
};

// The one rule for reading a reply, on both lines. A reply is complete when the length its
// header announces (payload length at offsets 3 and 4, plus 7) has arrived. Failing that, the
// read ends at the quiet gap after the last byte, or at the time limit; before the first byte it
// waits up to the time limit and then returns empty (no reply). Throws ExchangeStopped when a
// stop is requested during the read.
QByteArray ReadReplyByRule(ReplyLine& line, const ReplyTiming& timing, const StopRequest* stop);

}  // namespace quibrel
