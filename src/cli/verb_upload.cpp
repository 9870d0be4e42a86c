#include <vector>

#include "cli/cli_scales.h"
#include "cli/cli_status_sink.h"
#include "cli/cli_verb.h"
#include "core/quibrel_error.h"
#include "discovery/scales_thread.h"
#include "discovery/serial_search.h"
#include "exchange/upload.h"
#include "exchange/upload_troubleshooting.h"
#include "i18n/lang_text.h"
#include "protocol/com_unit.h"
#include "protocol/exchange_stop.h"
#include "protocol/scale_link.h"
#include "protocol/tcp_transport.h"
#include "scalefiles/scale_files.h"
#include "workspace/language.h"
#include "workspace/workspace.h"

namespace quibrel {
namespace {

void ShowLine(CliStatusSink& status, Workspace& workspace, const QString& line) {
  workspace.MessageList.append(line);
  status.ShowMessageWindow(100, 50, kProgressColour, Qt::black, Qt::AlignHCenter, false,
                           workspace.MessageList);
}

// Makes the goods and ticket files and visits the scales as the window's upload does, with the
// status lines on stderr and no pauses. Exit 0 only when every scale completed.
int RunUpload(CliContext& context) {
  CliArguments arguments(context.arguments);
  bool all = false;
  const QStringList given = GivenScales(arguments, true, &all);

  Workspace& workspace = context.workspace;
  // Names go out in the character set of the workspace's language, as the window writes them.
  workspace.language().Select(workspace.IniFileRef());
  CliStatusSink status;
  QStringList scales = given;
  if (all) {
    scales = SearchOnce(workspace, "upload");
    if (scales.isEmpty()) {
      ShowTroubleShooting(status, workspace.MessageList, TroubleShootingFor::kUpload);
      return 1;
    }
  }

  ShowLine(status, workspace, LangText("Text", "MakingFile1", "Goods file making..."));
  MakeBaseFile(workspace);
  ShowLine(status, workspace, LangText("Text", "MakingFile2", "Ticket file making..."));
  MakeZirkFile(workspace);

  CliExchange exchange(workspace, status);
  std::vector<VisitOutcome> outcomes;
  try {
    outcomes = TransmitFiles(exchange.context(), UploadSourceFor(workspace), scales,
                             std::vector<bool>(scales.size(), true));
  } catch (const ExchangeStopped& stopped) {
    PrintError(stopped.text());
    return 1;
  } catch (const QuibrelError& error) {
    PrintError(LangText("Text", "TransmitError", "Uploading error") + ": " + error.text());
    return 1;
  }
  for (const VisitOutcome outcome : outcomes) {
    if (outcome != VisitOutcome::kCompleted) return 1;
  }
  return 0;
}

const CliVerbRegistration kUpload(
    "upload", {"upload (--scale ID)... | --all",
               "send the goods, ticket and keypad files to the scales (address or COMn) or to "
               "every scale one search finds",
               true, RunUpload});

}  // namespace
}  // namespace quibrel
