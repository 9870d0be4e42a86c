// quibrel-cli: the window's capabilities for scripts. Exit 0 on success, 1 on failure (the message
// on stderr), 2 on a usage error.
#include <QCoreApplication>

#include "cli/cli_verb.h"
#include "core/program_folder.h"
#include "core/quibrel_error.h"
#include "workspace/workspace.h"

namespace {

void PrintHelp() {
  using quibrel::PrintLine;
  PrintLine("usage: quibrel-cli [--help] VERB ...");
  PrintLine("");
  PrintLine("Works on the program folder it was started from, or on QUIBREL_HOME.");
  PrintLine("");
  PrintLine("verbs:");
  for (const auto& [name, verb] : quibrel::CliVerbs()) {
    // leftJustified pads each usage to 48 characters so the summaries line up; a longer usage is
    // not cut, it only pushes its summary to the right.
    PrintLine("  " + verb.usage.leftJustified(48) + " " + verb.summary);
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // mid(1) drops the program's own name.
  QStringList arguments = app.arguments().mid(1);
  if (arguments.isEmpty()) {
    PrintHelp();
    // A bare call is a usage error (exit 2), while asking for help explicitly exits 0.
    return 2;
  }
  if (arguments.first() == "--help" || arguments.first() == "-h" || arguments.first() == "help") {
    PrintHelp();
    return 0;
  }
  // The verb name is taken off, so the verb receives only its own arguments.
  const QString name = arguments.takeFirst();
  const auto found = quibrel::CliVerbs().find(name);
  if (found == quibrel::CliVerbs().end()) {
    quibrel::PrintError("quibrel-cli: unknown verb '" + name + "' (see quibrel-cli --help)");
    return 2;
  }
  const quibrel::CliVerb& verb = found->second;
  try {
    // The workspace is built inside the try, so a failure to locate the program folder ends as
    // exit 1 with its message.
    quibrel::Workspace workspace(quibrel::ProgramFolder::Locate());
    workspace.SetSettingsFailureReport([](const QString& text) { quibrel::PrintError(text); });
    // Verbs registered with needs_base false open the settings and base themselves, and may choose
    // to tolerate a failure.
    if (verb.needs_base) workspace.OpenSettingsAndBase();
    quibrel::CliContext context{workspace, arguments};
    return verb.run(context);
  } catch (const quibrel::CliUsageError& error) {
    quibrel::PrintError("quibrel-cli " + name + ": " + error.text);
    // verb still refers to the registry entry, which lives for the whole run.
    quibrel::PrintError("usage: quibrel-cli " + verb.usage);
    return 2;
  } catch (const quibrel::QuibrelError& error) {
    quibrel::PrintError(error.text());
    return 1;
  } catch (const std::exception& error) {
    quibrel::PrintError(QString::fromLocal8Bit(error.what()));
    return 1;
  }
}
