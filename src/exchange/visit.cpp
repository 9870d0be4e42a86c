#include "exchange/visit.h"

#include <QDeadlineTimer>
#include <mutex>

#include "core/status_sink.h"
#include "i18n/lang_text.h"
#include "protocol/com_unit.h"
#include "protocol/event_wait.h"
#include "protocol/scale_link.h"
#include "protocol/serial_port_lock.h"
#include "protocol/serial_transport.h"

namespace quibrel {

namespace {

// The link writes to a transport only for the length of one visit; the TCP client and the
// serial transport end before the link does.
class TransportInUse {
 public:
  TransportInUse(ScaleLink& link, Transport& transport) : link_(link) {
    link_.SetTransport(&transport);
  }
  ~TransportInUse() { link_.SetTransport(nullptr); }
  TransportInUse(const TransportInUse&) = delete;
  TransportInUse& operator=(const TransportInUse&) = delete;

 private:
  ScaleLink& link_;
};

// The serial port for one visit: taken from the discovery probe only when it has let go, so the
// visit never shares the line with a Discover question, and closed again however the visit ends.
// The window keeps answering while it waits (a probe can take 5 s), and Stop ends the wait.
class PortHold {
 public:
  PortHold(ComUnit& com, const StopRequest* stop)
      : com_(com), lock_(SerialPortLock(), std::defer_lock) {
    WaitUntil([this] { return lock_.try_lock(); }, QDeadlineTimer(QDeadlineTimer::Forever), stop);
  }
  ~PortHold() { Close(); }
  PortHold(const PortHold&) = delete;
  PortHold& operator=(const PortHold&) = delete;

  // A port whose settings failed is closed too: nothing else is to hold the device meanwhile.
  void Close() {
    if (!lock_.owns_lock()) return;
    com_.CloseComm();
    lock_.unlock();
  }

 private:
  ComUnit& com_;
  std::unique_lock<std::mutex> lock_;
};

// Closes the TCP connection when the visit ends early (an error or a stop).
class ConnectionHold {
 public:
  explicit ConnectionHold(TcpTransport& tcp) : tcp_(tcp) {}
  ~ConnectionHold() { tcp_.Disconnect(); }
  ConnectionHold(const ConnectionHold&) = delete;
  ConnectionHold& operator=(const ConnectionHold&) = delete;

 private:
  TcpTransport& tcp_;
};

void ShowFailure(ExchangeContext& context, const QString& identifier) {
  context.Show(ConnectionFailedLine(context.ScaleName(identifier), identifier), kFailureColour);
  context.status.Pause(kMessagePauseMs);
}

bool Greet(ExchangeContext& context, const QString& identifier, const VisitPlan& plan,
           bool serial) {
  if (serial) {
    context.link.SendToCom(kCmdHello, 0);
  } else {
    context.link.Send(kCmdHello, 0);
  }
  context.link.ReadReply();
  context.Show(plan.connected_line(context.ScaleName(identifier), identifier), kProgressColour);
  context.status.Pause(kMessagePauseMs);
  return plan.body(serial);
}

}  // namespace

void ExchangeContext::Show(const QString& line, const QColor& colour) {
  MessageList.append(line);
  status.ShowMessageWindow(100, 50, colour, Qt::black, Qt::AlignHCenter, false, MessageList);
  status.ProcessEvents();
}

QString ConnectingLine() { return LangText("Text", "Connecting", "Connecting..."); }

QString ConnectionFailedLine(const QString& name, const QString& identifier) {
  return LangText("Text", "ConnectionFailed", "Connection failed to scales") + " " + name + "(" +
         identifier + ")";
}

int ComPortOf(const QString& identifier) {
  if (identifier.size() < 4 || !identifier.startsWith('C')) return 0;
  const int port = identifier.at(3).digitValue();
  return port >= 1 && port <= 9 ? port : 0;
}

VisitOutcome RunVisit(ExchangeContext& context, const QString& identifier, const VisitPlan& plan) {
  StatusSink& status = context.status;
  context.Show(ConnectingLine(), kProgressColour);
  status.Pause(kMessagePauseMs);

  const bool serial = identifier.startsWith('C');
  bool completed = false;
  if (serial) {
    PortHold port(context.com, context.stop);
    const int number = ComPortOf(identifier);
    bool opened = false;
    if (number != 0) {
      context.com.ComPort = static_cast<std::uint16_t>(number);
      opened = context.com.OpenComm(kCommQueueSize, kCommQueueSize, kCommBaud);
    }
    if (!opened) {
      port.Close();
      ShowFailure(context, identifier);
      return VisitOutcome::kConnectionFailed;
    }
    SerialTransport line(context.com, context.reply_timeout_ms, context.stop,
                         context.patient_read_ms);
    TransportInUse in_use(context.link, line);
    completed = Greet(context, identifier, plan, true);
  } else {
    TcpTransport& tcp = context.TCP;
    if (!tcp.Connect(identifier, context.tcp_port, kConnectTimeoutMs)) {
      ShowFailure(context, identifier);
      tcp.Disconnect();
      return VisitOutcome::kConnectionFailed;
    }
    ConnectionHold connection(tcp);
    TransportInUse in_use(context.link, tcp);
    completed = Greet(context, identifier, plan, false);
  }
  status.Pause(plan.after_close_pause_ms);
  if (completed) {
    context.Show(plan.completed_line(context.ScaleName(identifier), identifier), kSuccessColour);
  } else {
    status.ProcessEvents();
  }
  status.Pause(completed ? plan.end_pause_completed_ms : plan.end_pause_not_completed_ms);
  return completed ? VisitOutcome::kCompleted : VisitOutcome::kStopped;
}

std::vector<VisitOutcome> VisitScales(ExchangeContext& context, const QStringList& Scales,
                                      const std::vector<bool>& ticked, const VisitPlan& plan) {
  std::vector<VisitOutcome> outcomes(static_cast<size_t>(Scales.size()), VisitOutcome::kNotVisited);
  for (int i = 0; i < Scales.size(); ++i) {
    if (static_cast<size_t>(i) >= ticked.size() || !ticked[static_cast<size_t>(i)]) continue;
    outcomes[static_cast<size_t>(i)] = RunVisit(context, Scales[i], plan);
  }
  return outcomes;
}

}  // namespace quibrel
