#pragma once

#include "protocol/com_unit.h"
#include "protocol/reply_rule.h"
#include "protocol/transport.h"

class QSocketNotifier;

namespace quibrel {

class StopRequest;

inline constexpr int kPatientReadMs = 4000;

// Frames over the port that a ComUnit has open, for a serial visit on the thread that runs the
// event loop. The visit opens and closes the port (under SerialPortLock()); this only writes and
// reads, and every wait runs the event loop and ends with ExchangeStopped once stop is set.
//   Write: drops what has arrived, then the whole frame (RTS raised around it).
//   ReadReply: the single read: the reply rule with the port's read interval as the quiet gap and
//     the reply time limit, 2000 bytes at most.
//   ReadPatientReply: single reads repeated while each brings nothing and no more than
//     patient_ms have passed since the first began; ends with the first non-empty read.
class SerialTransport : public Transport, private ReplyLine {
 public:
  SerialTransport(ComUnit& com, int reply_timeout_ms, const StopRequest* stop = nullptr,
                  int patient_ms = kPatientReadMs);
  ~SerialTransport() override;

  bool IsSerial() const override { return true; }
  void Write(const QByteArray& frame) override;
  QByteArray ReadReply() override;
  QByteArray ReadPatientReply() override;

 private:
  QByteArray TakeArrived(int max) override;
  bool HasArrived() override;
  bool Closed() override;
  QByteArray OnClosed(const QByteArray& so_far) override;

  ComUnit& com_;
  ReplyTiming timing_;
  const StopRequest* stop_;
  int patient_ms_;
  QSocketNotifier* notifier_ = nullptr;  // wakes the waits when bytes arrive
};

}  // namespace quibrel
