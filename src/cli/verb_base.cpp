/*
 * Implements the base verb: list the bases, open or create one, copy one, or drop one from the
 * list. The settings and base are opened first; a failure is tolerated only for open and create. A
 * DatabaseManager then does the work, with a command-line status sink for its messages and a
 * callback that reopens the settings and base. Each action takes its arguments, checks that
 * nothing is left, and then acts.
 */
#include <QDir>
#include <QFileInfo>

#include "cli/cli_status_sink.h"
#include "cli/cli_verb.h"
#include "core/quibrel_error.h"
#include "workspace/database_manager.h"
#include "workspace/workspace.h"

namespace quibrel {
namespace {

QString Absolute(const QString& path) {
  // Relative paths are resolved against the current folder, so "shop.db" typed in /tmp becomes
  // /tmp/shop.db, written with the platform's separators.
  return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

QString TakePath(QStringList& arguments, const char* what) {
  // Unlike TakeArgument, this takes the next item even when it starts with "--".
  if (arguments.isEmpty()) throw CliUsageError{QStringLiteral("say the %1").arg(what)};
  return arguments.takeFirst();
}

int RunBase(CliContext& context) {
  QStringList& arguments = context.arguments;
  if (arguments.isEmpty()) throw CliUsageError{"say list, open, create, copy or forget"};
  const QString action = arguments.takeFirst();
  Workspace& workspace = context.workspace;
  workspace.language().Select(workspace.IniFileRef());
  // Switching away from a base that no longer opens is how one gets out of that, so open and
  // create go on when the base in use fails; the others need it.
  const bool switching = action == "open" || action == "create";
  try {
    workspace.OpenSettingsAndBase();
  } catch (const QuibrelError& error) {
    if (!switching) throw;
    PrintError(error.text());
  }
  CliStatusSink status;
  // The sink lives on this frame next to the manager, which gets it by reference through the
  // lambda; it is declared first, so it is destroyed after the manager.
  DatabaseManager manager(
      workspace, [&status]() -> StatusSink& { return status; },
      [&workspace] { workspace.OpenSettingsAndBase(); });
  // The list has to be loaded before any action reads List() or opens from it.
  manager.LoadList();

  if (action == "list") {
    CliArguments(arguments).ExpectEnd();
    PrintLine("current\t" + workspace.Database());
    for (const QString& entry : manager.List()) PrintLine("listed\t" + entry);
    return 0;
  }
  if (action == "open") {
    const QString path = Absolute(TakePath(arguments, "base to open"));
    CliArguments(arguments).ExpectEnd();
    // On failure the manager reports the reason itself, so the verb only exits 1.
    if (!manager.OpenFromList(path)) return 1;
    PrintLine("base: " + workspace.Database() + " opened");
    return 0;
  }
  if (action == "create") {
    const QString name = TakePath(arguments, "name of the new base");
    CliArguments(arguments).ExpectEnd();
    manager.CreateBase(Absolute(name));
    PrintLine("base: " + workspace.Database() + " created and opened");
    return 0;
  }
  if (action == "copy") {
    const QString source = Absolute(TakePath(arguments, "base to copy"));
    const QString name = TakePath(arguments, "name of the copy");
    CliArguments(arguments).ExpectEnd();
    // A missing source is caught before copying; OpenFromList is used here only for its not-found
    // message.
    if (!QFileInfo::exists(source)) {
      manager.OpenFromList(source);  // reports "Base PATH not found", opens nothing
      return 1;
    }
    const QString copy = manager.CopyBase(source, Absolute(name));
    PrintLine("base: " + source + " copied to " + QDir::toNativeSeparators(copy));
    return 0;
  }
  if (action == "forget") {
    const QString path = TakePath(arguments, "listed base to forget");
    CliArguments(arguments).ExpectEnd();
    // The entry is looked up as typed, then in absolute form, so "shop.db" or its full path both
    // match a listed entry.
    int index = manager.List().indexOf(path);
    if (index < 0) index = manager.List().indexOf(Absolute(path));
    if (index < 0) {
      PrintError(QStringLiteral("%1 is not in the list of bases").arg(path));
      return 1;
    }
    // The entry is copied before Forget removes it, so the message can still name it.
    const QString entry = manager.List().at(index);
    manager.Forget(index);
    PrintLine("base: " + entry + " forgotten; the file stays");
    return 0;
  }
  throw CliUsageError{"unknown base action '" + action + "'"};
}

// needs_base is false because RunBase opens the base itself and tolerates a failure for open and
// create.
const CliVerbRegistration kBase(
    "base", {"base list | open PATH | create NAME | copy PATH NAME | forget PATH",
             "the goods base in use and the list of bases: switch, make, copy, drop from the list",
             false, RunBase});

}  // namespace
}  // namespace quibrel
