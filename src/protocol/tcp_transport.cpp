#include "protocol/tcp_transport.h"

#include <QDeadlineTimer>
#include <QTcpSocket>

#include "core/quibrel_error.h"
#include "core/zirk_log.h"
#include "i18n/ini_file.h"
#include "i18n/lang_text.h"
#include "protocol/event_wait.h"
#include "protocol/frame.h"

namespace quibrel {

namespace {

[[noreturn]] void ThrowConnectionClosed() {
  throw QuibrelError(
      LangText("Link", "ConnectionClosed", "The scale closed the connection during the exchange"));
}

constexpr int kDisconnectWaitMs = 1000;

}  // namespace

int ReadReplyTimeout(const IniFile& terminal_ini, const ZirkLog* log) {
  const QString text = terminal_ini.ReadString("Link", "ReplyTimeout", QString());
  if (text.isEmpty()) return kDefaultReplyTimeoutMs;
  bool ok = false;
  const int value = text.toInt(&ok);
  if (ok && value >= kMinReplyTimeoutMs && value <= kMaxReplyTimeoutMs) return value;
  if (log != nullptr) {
    log->WriteToLog(QStringLiteral("[Link] ReplyTimeout=%1 is not between %2 and %3 ms; %4 ms used")
                        .arg(text)
                        .arg(kMinReplyTimeoutMs)
                        .arg(kMaxReplyTimeoutMs)
                        .arg(kDefaultReplyTimeoutMs));
  }
  return kDefaultReplyTimeoutMs;
}

TcpTransport::TcpTransport(int reply_timeout_ms, const StopRequest* stop)
    : socket_(std::make_unique<QTcpSocket>()), stop_(stop) {
  timing_.timeout_ms = reply_timeout_ms;
  timing_.quiet_gap_ms = kTcpQuietGapMs;
  timing_.missing_bytes_gap_ms = kTcpQuietGapMs;
}

TcpTransport::~TcpTransport() = default;

bool TcpTransport::Connect(const QString& host, quint16 port, int timeout_ms) {
  socket_->abort();
  socket_->connectToHost(host, port);
  bool connected = false;
  try {
    connected = WaitUntil(
        [this] {
          const auto state = socket_->state();
          return state == QAbstractSocket::ConnectedState ||
                 state == QAbstractSocket::UnconnectedState;
        },
        QDeadlineTimer(timeout_ms), stop_);
  } catch (...) {
    socket_->abort();
    throw;
  }
  if (!connected || !IsConnected()) {
    socket_->abort();
    return false;
  }
  // Frames go out whole and the scale answers each one before the next: no reason to batch.
  socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
  return true;
}

bool TcpTransport::IsConnected() const {
  return socket_->state() == QAbstractSocket::ConnectedState;
}

void TcpTransport::Disconnect() {
  if (socket_->state() == QAbstractSocket::UnconnectedState) return;
  socket_->disconnectFromHost();
  if (socket_->state() != QAbstractSocket::UnconnectedState) {
    try {
      WaitUntil([this] { return socket_->state() == QAbstractSocket::UnconnectedState; },
                QDeadlineTimer(kDisconnectWaitMs), nullptr);
    } catch (...) {
      // Clean-up goes on whatever a slot run meanwhile did.
    }
  }
  socket_->abort();
}

void TcpTransport::Write(const QByteArray& frame) {
  if (!IsConnected()) ThrowConnectionClosed();
  // Drop a late reply to an earlier request: it must not pass for the answer to this one.
  socket_->waitForReadyRead(0);
  socket_->readAll();
  if (socket_->write(frame) != frame.size()) ThrowConnectionClosed();
  socket_->flush();
  const bool sent = WaitUntil(
      [this] { return socket_->bytesToWrite() == 0 || !IsConnected(); },
      QDeadlineTimer(timing_.timeout_ms), stop_);
  // A scale that does not take the frame shows as no reply in the read that follows.
  if (sent && !IsConnected()) ThrowConnectionClosed();
}

QByteArray TcpTransport::ReadReply() { return ReadReplyByRule(*this, timing_, stop_); }

QByteArray TcpTransport::TakeArrived(int max) { return socket_->read(max); }

bool TcpTransport::HasArrived() { return socket_->bytesAvailable() > 0; }

bool TcpTransport::Closed() { return !IsConnected(); }

QByteArray TcpTransport::OnClosed(const QByteArray&) {
  // Closed before the reply was whole: what it sent is not a reply to go on with.
  ThrowConnectionClosed();
}

}  // namespace quibrel
