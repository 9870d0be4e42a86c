#include "card/card_exchange.h"
#include "card/removable_volumes.h"
#include "cli/cli_status_sink.h"
#include "cli/cli_stop_signals.h"
#include "cli/cli_verb.h"
#include "core/quibrel_error.h"
#include "i18n/lang_text.h"
#include "protocol/exchange_stop.h"
#include "workspace/language.h"
#include "workspace/workspace.h"

namespace quibrel {
namespace {

// The layout named on the command line, or layout 1, made current as the card dialog does.
QString ChooseLayout(Workspace& workspace, const QString& name) {
  RowSet& layouts = workspace.base().KeyPads();
  const bool found = name.isEmpty() ? layouts.Locate("ID", 1) : layouts.Locate("Name", name);
  if (!found) {
    throw QuibrelError(LangText("Text", "NoSuchKeypad", "There is no keypad layout named \"%1\".")
                           .arg(name.isEmpty() ? QStringLiteral("1") : name));
  }
  return layouts.FieldByName("Name").toString();
}

// One line per file tried; exit 1 naming the files that failed.
int Report(const CardReport& report, const QString& done) {
  for (const CardFileResult& file : report.files) {
    PrintLine(file.name + '\t' + (file.error.isEmpty() ? done : QStringLiteral("failed")));
  }
  if (report.ok()) return 0;
  PrintError("card: failed: " + report.FailedNames().join(", "));
  return 1;
}

void OpenBase(Workspace& workspace) {
  workspace.OpenSettingsAndBase();
  // Names and type words are those of the workspace's language, as in the window.
  workspace.language().Select(workspace.IniFileRef());
  // No window is being rebuilt, so goods pass the goods check as they do in the window.
  workspace.flRefresh = true;
}

int RunCard(CliContext& context) {
  if (context.arguments.isEmpty()) throw CliUsageError{"which card command?"};
  const QString command = context.arguments.first();
  CliArguments arguments(context.arguments.mid(1));
  Workspace& workspace = context.workspace;

  if (command == "drives") {
    arguments.ExpectEnd();
    for (const RemovableVolume& volume : FindRemovableVolumes()) {
      PrintLine(volume.mount_point + '\t' + volume.label);
    }
    return 0;
  }
  if (command != "save" && command != "load" && command != "load-totals") {
    throw CliUsageError{"unknown card command '" + command + "'"};
  }
  const QString drive = arguments.Option("drive");
  const QString keypad = command == "load-totals" ? QString() : arguments.Option("keypad");
  arguments.ExpectEnd();
  if (drive.isEmpty()) throw CliUsageError{"--drive is needed"};
  OpenBase(workspace);
  const QString layout = command == "load-totals" ? QString() : ChooseLayout(workspace, keypad);
  // SIGINT and SIGTERM stop the card work as they stop an exchange: no file is left half-done.
  StopRequest stop;
  StopOnSignals(stop);
  CliStatusSink status;
  status.BeginExchange(&stop);
  try {
    if (command == "save") return Report(WriteFilesToCard(workspace, status, drive), "saved");
    if (command == "load") {
      return Report(ReadFilesFromCard(workspace, status, drive, layout), "imported");
    }
    return Report(ReadTotalsFromCard(workspace, status, drive), "imported");
  } catch (const ExchangeStopped& stopped) {
    PrintError(stopped.text());
    return 1;
  }
}

const CliVerbRegistration kCard(
    "card",
    {"card drives | save|load --drive DIR [--keypad NAME] | load-totals --drive DIR",
     "list card drives; save the three scale files to DIR, or load them or the totals from it",
     false, RunCard});

}  // namespace
}  // namespace quibrel
