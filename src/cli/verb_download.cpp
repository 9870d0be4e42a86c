/*
 * Implements download and download-totals. Both read the --scale options, build a CliExchange and
 * run ReceiveFiles or ReceiveTotals over every given scale, with each scale ticked.
 * download-totals can take --all instead: it runs one discovery search and downloads from every
 * scale the search publishes, or prints troubleshooting advice when none is found. Connection
 * failures and files that did not arrive whole both turn the exit status into 1.
 */
#include <vector>

#include "cli/cli_scales.h"
#include "cli/cli_status_sink.h"
#include "cli/cli_verb.h"
#include "core/quibrel_error.h"
#include "exchange/download.h"
#include "exchange/upload_troubleshooting.h"
#include "i18n/lang_text.h"
#include "protocol/exchange_stop.h"
#include "workspace/language.h"
#include "workspace/workspace.h"

namespace quibrel {
namespace {

// Runs a download over the scales with the visit lines on stderr. Exit 0 only when every scale
// was reached and every file a scale holds arrived whole and was imported.
int RunDownload(Workspace& workspace, const QStringList& scales, bool totals) {
  // Names arrive in the character set of the workspace's language, as the window reads them.
  workspace.language().Select(workspace.IniFileRef());
  CliStatusSink status;
  // CliExchange calls status.BeginExchange, so the sink is built first and outlives the exchange.
  CliExchange exchange(workspace, status);
  DownloadReport report;
  std::vector<VisitOutcome> outcomes;
  try {
    const DownloadTarget target = DownloadTargetFor(workspace, status);
    // The receive calls take a tick per scale; every scale named on the command line is ticked.
    const std::vector<bool> ticked(scales.size(), true);
    outcomes = totals ? ReceiveTotals(exchange.context(), target, scales, ticked, &report)
                      : ReceiveFiles(exchange.context(), target, scales, ticked, &report);
  } catch (const ExchangeStopped& stopped) {
    PrintError(stopped.text());
    return 1;
  } catch (const QuibrelError& error) {
    PrintError(LangText("Text", "ReceiveError", "Downloading error") + ": " + error.text());
    return 1;
  }
  // One unreachable scale is enough: with three scales of which one fails to connect, the exit is
  // 1 even though the other two were read.
  for (const VisitOutcome outcome : outcomes) {
    if (outcome == VisitOutcome::kConnectionFailed) return 1;
  }
  // When every scale was reached, only files that did not arrive whole decide the status.
  return report.files_not_whole == 0 ? 0 : 1;
}

int RunDownloadFiles(CliContext& context) {
  CliArguments arguments(context.arguments);
  bool all = false;
  // allow_all is false, so --all is refused and exactly one --scale is required; all stays false.
  const QStringList scales = GivenScales(arguments, false, &all);
  return RunDownload(context.workspace, scales, false);
}

int RunDownloadTotals(CliContext& context) {
  CliArguments arguments(context.arguments);
  bool all = false;
  QStringList scales = GivenScales(arguments, true, &all);
  if (all) {
    // The verb name labels the messages about [Discovery] addresses that were skipped.
    scales = SearchOnce(context.workspace, "download-totals");
    if (scales.isEmpty()) {
      CliStatusSink status;
      // No scale was found, so the download troubleshooting advice is printed through the sink and
      // the verb fails.
      ShowTroubleShooting(status, context.workspace.MessageList, TroubleShootingFor::kDownload);
      return 1;
    }
  }
  return RunDownload(context.workspace, scales, true);
}

const CliVerbRegistration kDownload(
    "download", {"download --scale ID",
                 "bring the goods, ticket and keypad files from one scale (address or COMn) and "
                 "import what arrived whole",
                 true, RunDownloadFiles});

const CliVerbRegistration kDownloadTotals(
    "download-totals", {"download-totals (--scale ID)... | --all",
                        "bring the totals of the scales, or of every scale one search finds, "
                        "into the totals table",
                        true, RunDownloadTotals});

}  // namespace
}  // namespace quibrel
