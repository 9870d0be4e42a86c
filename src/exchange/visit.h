#pragma once

#include <QColor>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

#include "core/program_folder.h"
#include "protocol/serial_transport.h"
#include "protocol/tcp_transport.h"

namespace quibrel {

class ComUnit;
class ScaleLink;
class StatusSink;
class StopRequest;

// What every exchange with the scales works with. The command creates the TCP client for its own
// length and hands it in; the link and the port module live for the run. What the visits need of
// the base comes in as plain values, read before the first visit.
struct ExchangeContext {
  ScaleLink& link;
  StatusSink& status;
  TcpTransport& TCP;
  ComUnit& com;
  QStringList& MessageList;
  // The program folder whose Export folder the files are made in, sent from and received into.
  ProgramFolder folder;
  // The names the scales table gives the scale identifiers.
  QHash<QString, QString> scale_names;
  // The operator's Stop (or a signal); every wait of the exchange ends with ExchangeStopped once
  // it is set.
  const StopRequest* stop = nullptr;
  int reply_timeout_ms = kDefaultReplyTimeoutMs;
  // Every scale listens on 5001; tests and benchmarks aim at an emulator's port instead.
  quint16 tcp_port = kScalePort;
  // How long a serial download keeps asking a silent line for a block (tests shorten it).
  int patient_read_ms = kPatientReadMs;

  QString ScaleName(const QString& identifier) const { return scale_names.value(identifier); }
  // One centred line in black on the colour, then pending events.
  void Show(const QString& line, const QColor& colour);
};

// What became of one entry of the scales list.
enum class VisitOutcome {
  kNotVisited,        // not ticked
  kConnectionFailed,  // no connection, or the port did not open: nothing was exchanged
  kCompleted,         // the visit's files went (or came) and it showed its completion line
  kStopped,           // connected, but the visit ended without its completion line
};

// Pauses of a visit, so that the operator can read each message.
inline constexpr int kMessagePauseMs = 1000;
inline constexpr int kDisconnectPauseMs = 1000;
inline constexpr int kVisitEndPauseMs = 2000;

// What tells one kind of visit from another: its lines, its pauses and its body.
struct VisitPlan {
  // The line shown once connected, and the completion line; given name and identifier.
  std::function<QString(const QString&, const QString&)> connected_line;
  std::function<QString(const QString&, const QString&)> completed_line;
  int after_close_pause_ms = 0;
  // The pause at the end, with and without the completion line.
  int end_pause_completed_ms = 0;
  int end_pause_not_completed_ms = 0;
  // The transfers, on the line the link now writes to (serial or not); true when the visit
  // completed and shows its completion line.
  std::function<bool(bool serial)> body;
};

// The skeleton every visit shares: "Connecting...", connect within 3000 ms or take the serial
// port (waiting for a discovery probe to let go of it), the failure line when that fails; Hello
// and its reply (not examined), the connected line and its pause, the body, disconnect or close
// the port, and the completion line. The line is closed however the visit ends (an error, a stop).
// Errors and ExchangeStopped go to the caller.
VisitOutcome RunVisit(ExchangeContext& context, const QString& identifier, const VisitPlan& plan);

// Visits every ticked entry of Scales in order with the plan (an identifier beginning with C over
// its serial port, any other over TCP). The result holds one outcome per entry.
std::vector<VisitOutcome> VisitScales(ExchangeContext& context, const QStringList& Scales,
                                      const std::vector<bool>& ticked, const VisitPlan& plan);

// The port number of a serial identifier ("COM3" gives 3); 0 when it names none of COM1..COM9.
int ComPortOf(const QString& identifier);

// The lines every visit shows, read from the language file when shown.
QString ConnectingLine();
QString ConnectionFailedLine(const QString& name, const QString& identifier);

}  // namespace quibrel
