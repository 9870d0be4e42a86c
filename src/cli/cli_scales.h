#pragma once

#include <QString>
#include <QStringList>

#include "exchange/visit.h"
#include "protocol/exchange_stop.h"
#include "protocol/scale_link.h"
#include "protocol/tcp_transport.h"

namespace quibrel {

class CliArguments;
class StatusSink;
class Workspace;

// A scale identifier as the exchanges take it: a dotted IPv4 address, or COM1 to COM9.
bool IsScaleIdentifier(const QString& text);

// What one discovery cycle publishes, as the window's search would find it. verb names the
// command in the messages about skipped [Discovery] addresses.
QStringList SearchOnce(Workspace& workspace, const QString& verb);

// The scales of a verb's `--scale ID` options, checked; a usage error when none is given or one
// is not a scale. With allow_all, `--all` instead stands for every scale one search finds, and
// *all is set.
QStringList GivenScales(CliArguments& arguments, bool allow_all, bool* all);

// What a verb exchanges with the scales through: the link, a TCP client with the reply limit of
// terminal.ini, and a stop request that SIGINT and SIGTERM set. Serial visits use the program's
// port module with the [Serial] devices of terminal.ini.
class CliExchange {
 public:
  CliExchange(Workspace& workspace, StatusSink& status);
  ExchangeContext& context() { return context_; }

 private:
  StopRequest stop_;
  ScaleLink link_;
  TcpTransport tcp_;
  ExchangeContext context_;
};

}  // namespace quibrel
