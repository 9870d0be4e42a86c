#pragma once

#include <QString>
#include <memory>

#include "protocol/reply_rule.h"
#include "protocol/transport.h"

class QTcpSocket;

namespace quibrel {

class IniFile;
class StopRequest;
class ZirkLog;

inline constexpr quint16 kScalePort = 5001;
inline constexpr int kConnectTimeoutMs = 3000;
inline constexpr int kDefaultReplyTimeoutMs = 5000;
inline constexpr int kMinReplyTimeoutMs = 500;
inline constexpr int kMaxReplyTimeoutMs = 60000;
// A TCP reply that has not said its length ends after this much quiet.
inline constexpr int kTcpQuietGapMs = 200;

// terminal.ini [Link] ReplyTimeout in milliseconds: 5000 when absent. A value outside 500 to
// 60000 (or not a number) is replaced by 5000 and, when a log is given, the log says so.
int ReadReplyTimeout(const IniFile& terminal_ini, const ZirkLog* log = nullptr);

// The TCP client of one exchange command, on the thread that runs the event loop. Every wait
// (connect, sending, each reply) runs that loop, so the window keeps repainting, and ends with
// ExchangeStopped once the stop request given is set.
//
//   TcpTransport tcp(ReadReplyTimeout(ini), &stop);
//   if (!tcp.Connect(ip)) { ...connection failure message...; tcp.Disconnect(); }
//   link.SetTransport(&tcp); ... link.Send(kCmdHello, 0); link.ReadReply(); ...
//   tcp.Disconnect();
//
// Replies follow the reply rule (reply_rule.h) with the TCP quiet gap. When the scale closes the
// connection before a reply is whole, ReadReply throws QuibrelError: the exchange ends. Write
// throws QuibrelError too when the connection is gone.
class TcpTransport : public Transport, private ReplyLine {
 public:
  explicit TcpTransport(int reply_timeout_ms = kDefaultReplyTimeoutMs,
                        const StopRequest* stop = nullptr);
  ~TcpTransport() override;

  void SetReplyTimeout(int milliseconds) { timing_.timeout_ms = milliseconds; }
  int reply_timeout() const { return timing_.timeout_ms; }
  void SetStop(const StopRequest* stop) { stop_ = stop; }
  // Tests shorten the gaps.
  void SetQuietGaps(int quiet_gap_ms, int missing_bytes_gap_ms) {
    timing_.quiet_gap_ms = quiet_gap_ms;
    timing_.missing_bytes_gap_ms = missing_bytes_gap_ms;
  }

  // Connects within timeout_ms; true when connected. A failed attempt leaves the socket closed.
  bool Connect(const QString& host, quint16 port = kScalePort,
               int timeout_ms = kConnectTimeoutMs);
  bool IsConnected() const;
  // Closes the connection (waiting briefly for it to close); harmless when not connected. Never
  // throws, so it serves the clean-up of a stopped exchange.
  void Disconnect();

  bool IsSerial() const override { return false; }
  void Write(const QByteArray& frame) override;
  QByteArray ReadReply() override;

 private:
  QByteArray TakeArrived(int max) override;
  bool HasArrived() override;
  bool Closed() override;
  QByteArray OnClosed(const QByteArray& so_far) override;

  std::unique_ptr<QTcpSocket> socket_;
  ReplyTiming timing_;
  const StopRequest* stop_;
};

}  // namespace quibrel
