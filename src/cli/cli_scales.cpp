/*
 * Helpers the scale verbs share: checking a scale identifier, running one discovery cycle, reading
 * the --scale options and building the exchange context. SearchOnce surveys the serial ports,
 * takes the search options from the workspace, limits them to one cycle and waits for the search
 * thread to finish before it reads the thread's scale list. CliExchange connects its stop request
 * to the TCP client, the signal handlers and the status sink before any exchange runs.
 */
#include "cli/cli_scales.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <chrono>

#include "cli/cli_stop_signals.h"
#include "cli/cli_verb.h"
#include "core/status_sink.h"
#include "discovery/scales_thread.h"
#include "discovery/serial_search.h"
#include "protocol/com_unit.h"
#include "workspace/workspace.h"

namespace quibrel {

bool IsScaleIdentifier(const QString& text) {
  // Only one digit from 1 to 9 is accepted, so "COM0" and "COM10" are not scales.
  static const QRegularExpression com(R"(^COM[1-9]$)");
  static const QRegularExpression dotted(R"(^\d{1,3}\.\d{1,3}\.\d{1,3}\.\d{1,3}$)");
  if (com.match(text).hasMatch()) return true;
  QHostAddress address;
  // The pattern allows only four dotted groups, and setAddress then refuses groups such as 300
  // that the pattern lets through.
  return dotted.match(text).hasMatch() && address.setAddress(text) &&
         address.protocol() == QAbstractSocket::IPv4Protocol;
}

QStringList SearchOnce(Workspace& workspace, const QString& verb) {
  SurveySerialPorts(workspace);
  QStringList rejected;
  ScalesSearchOptions options = SearchOptionsFor(workspace, &rejected);
  for (const QString& entry : rejected) {
    PrintError(verb + ": [Discovery] Addresses: not an IPv4 address, skipped: " + entry);
  }
  // With a single cycle the thread stops by itself, so Running() turns false and the wait loop
  // below ends.
  options.max_cycles = 1;
  TScalesThread search;
  search.StartScalesSearch(options);
  while (search.Running()) search.WaitForCycles(1, std::chrono::hours(1));
  search.StopScalesSearch();
  return search.Scales().Scales;
}

QStringList GivenScales(CliArguments& arguments, bool allow_all, bool* all) {
  const QStringList given = arguments.AllOptions("scale");
  *all = allow_all && arguments.Flag("all");
  arguments.ExpectEnd();
  // Refused when both sides agree: no --scale and no --all (true == true), or --scale COM1
  // together with --all (false == false).
  if (allow_all && given.isEmpty() == !*all) {
    throw CliUsageError{"give --scale ID (one or more) or --all"};
  }
  if (!allow_all && given.size() != 1) throw CliUsageError{"give one --scale ID"};
  for (const QString& identifier : given) {
    if (!IsScaleIdentifier(identifier)) {
      throw CliUsageError{"not a scale: " + identifier +
                          " (a dotted IPv4 address, or COM1 to COM9)"};
    }
  }
  return given;
}

// stop_ and tcp_ are declared before context_, so the address of stop_ and tcp_.reply_timeout()
// refer to members that are already built.
CliExchange::CliExchange(Workspace& workspace, StatusSink& status)
    : tcp_(ReadReplyTimeout(workspace.IniFileRef(), &workspace.log()), &stop_),
      context_{link_,          status,
               tcp_,           SharedComUnit(),
               workspace.MessageList, workspace.folder(),
               {},             &stop_,
               tcp_.reply_timeout()} {
  StopOnSignals(stop_);
  status.BeginExchange(&stop_);
  SharedComUnit().SetDeviceMap(ReadSerialDeviceMap(workspace.IniFileRef()));
}

}  // namespace quibrel
