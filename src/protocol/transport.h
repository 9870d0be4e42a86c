#pragma once

#include <QByteArray>

namespace quibrel {

// One way of carrying frames to a scale and replies back: TCP or a serial line. The protocol
// (frames, the reply rule, block senders and receivers) is written once against this; the back
// ends only write, drop stale bytes, and hand over what has arrived. One request is always followed by one reply read before the next request.
class Transport {
 public:
  virtual ~Transport() = default;

  virtual bool IsSerial() const = 0;

  // Writes the whole frame. Bytes that arrived since the last read (a reply that came after its
  // time limit) are dropped first, so they are never taken for the reply to this frame.
  virtual void Write(const QByteArray& frame) = 0;

  // The reply read that follows every request, by the one reply rule of reply_rule.h with the
  // line's quiet gap (empty when nothing came). Serial reads take 2000 bytes at most.
  virtual QByteArray ReadReply() = 0;

  // The download's read. Serial: single reads repeated while they bring nothing, until about
  // 4000 ms have passed since the first began. TCP: the same as ReadReply.
  virtual QByteArray ReadPatientReply() { return ReadReply(); }
};

}  // namespace quibrel
