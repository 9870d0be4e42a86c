#include "protocol/serial_transport.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QSocketNotifier>

#include "protocol/event_wait.h"
#include "protocol/exchange_stop.h"

namespace quibrel {

SerialTransport::SerialTransport(ComUnit& com, int reply_timeout_ms, const StopRequest* stop,
                                 int patient_ms)
    : com_(com), stop_(stop), patient_ms_(patient_ms) {
  timing_.timeout_ms = reply_timeout_ms;
  timing_.quiet_gap_ms = com.Timeouts().ReadIntervalTimeout;
  timing_.max_bytes = kCommReadBlock;
  if (com_.IsOpen()) {
    notifier_ = new QSocketNotifier(com_.Handle(), QSocketNotifier::Read);
    // Only while a read waits: a byte left unread must not keep waking every other wait.
    notifier_->setEnabled(false);
  }
}

SerialTransport::~SerialTransport() { delete notifier_; }

void SerialTransport::Write(const QByteArray& frame) {
  // A reply that came after its read ended must not pass for the answer to this frame.
  com_.DropInput();
  const StopRequest* stop = stop_;
  com_.SendCommBuff(reinterpret_cast<const std::uint8_t*>(frame.constData()),
                    static_cast<int>(frame.size()),
                    [stop](const std::function<bool()>& done, int timeout_ms) {
                      return WaitUntil(done, QDeadlineTimer(timeout_ms), stop, 5);
                    });
}

QByteArray SerialTransport::ReadReply() {
  if (notifier_ != nullptr) notifier_->setEnabled(true);
  struct Quiet {
    QSocketNotifier* notifier;
    ~Quiet() {
      if (notifier != nullptr) notifier->setEnabled(false);
    }
  } quiet{notifier_};
  return ReadReplyByRule(*this, timing_, stop_);
}

QByteArray SerialTransport::ReadPatientReply() {
  QElapsedTimer since;
  since.start();
  QByteArray reply;
  do {
    reply = ReadReply();
  } while (reply.isEmpty() && since.elapsed() <= patient_ms_);
  return reply;
}

QByteArray SerialTransport::TakeArrived(int max) {
  QByteArray bytes(max, '\0');
  bytes.truncate(com_.ReadArrived(reinterpret_cast<std::uint8_t*>(bytes.data()), max));
  return bytes;
}

bool SerialTransport::HasArrived() { return com_.HasArrived(); }

bool SerialTransport::Closed() { return com_.HungUp(); }

QByteArray SerialTransport::OnClosed(const QByteArray& so_far) {
  // Nothing more comes on a line whose other side has gone; with nothing at all the read lasts
  // its limit as on a quiet line, so that repeated reads do not spin.
  if (so_far.isEmpty()) WaitPause(timing_.timeout_ms, stop_);
  return so_far;
}

}  // namespace quibrel
