/*
 * Holds the verb registry and the argument parsing that the verbs use. Each parsing call removes
 * what it takes from the list, so ExpectEnd, called last, sees only what no call took.
 */
#include "cli/cli_verb.h"

#include <cstdio>

namespace quibrel {

std::map<QString, CliVerb>& CliVerbs() {
  // A function-local static is built on first use, so static registrations in other files find the
  // map ready whatever their order of initialization.
  static std::map<QString, CliVerb> verbs;
  return verbs;
}

CliVerbRegistration::CliVerbRegistration(const QString& name, CliVerb verb) {
  CliVerbs()[name] = std::move(verb);
}

QString CliArguments::Option(const QString& name) {
  const QString flag = "--" + name;
  const int index = arguments_.indexOf(flag);
  if (index < 0) return QString();
  if (index + 1 >= arguments_.size()) throw CliUsageError{flag + " needs a value"};
  const QString value = arguments_[index + 1];
  // Both the flag and its value are removed, so AllOptions finds the next occurrence on each pass.
  arguments_.remove(index, 2);
  return value;
}

bool CliArguments::HasOption(const QString& name) const { return arguments_.contains("--" + name); }

QStringList CliArguments::AllOptions(const QString& name) {
  QStringList values;
  while (HasOption(name)) values << Option(name);
  return values;
}

// removeAll drops every copy, so "--all --all" counts once and leaves nothing behind for
// ExpectEnd.
bool CliArguments::Flag(const QString& name) { return arguments_.removeAll("--" + name) > 0; }

QString CliArguments::TakeArgument(const QString& what) {
  // A leading "--" counts as an option, not an argument, so options must be taken before the
  // argument.
  if (arguments_.isEmpty() || arguments_.first().startsWith("--")) {
    throw CliUsageError{"name the " + what};
  }
  return arguments_.takeFirst();
}

void CliArguments::ExpectEnd() const {
  if (!arguments_.isEmpty()) throw CliUsageError{"unexpected argument: " + arguments_.first()};
}

void PrintLine(const QString& text) {
  std::fputs((text + '\n').toLocal8Bit().constData(), stdout);
  std::fflush(stdout);
}

void PrintError(const QString& text) {
  std::fputs((text + '\n').toLocal8Bit().constData(), stderr);
  std::fflush(stderr);
}

}  // namespace quibrel
