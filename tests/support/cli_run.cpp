/*
 * Runs the built quibrel-cli as a child process so tests can drive it like a script would. The
 * program folder is passed through QUIBREL_HOME, and any extra variables are added on top of the
 * test's own environment. RunCli returns the exit code together with stdout and stderr.
 * RunRussianCli fixes the locale. ExpectRussianCliSteps runs a list of steps in order against one
 * folder, so each step starts from what the earlier steps left there.
 */
#include "support/cli_run.h"

#include <QProcess>
#include <gtest/gtest.h>

#include "support/temp_program_folder.h"

namespace quibrel::testing {

CliResult RunCli(const QString& root, const QStringList& arguments,
                 const QMap<QString, QString>& environment) {
  QProcess cli;
  QProcessEnvironment process_environment = QProcessEnvironment::systemEnvironment();
  process_environment.insert("QUIBREL_HOME", root);
  // The extra variables are inserted after QUIBREL_HOME, so a caller can also override
  // QUIBREL_HOME itself.
  for (auto it = environment.begin(); it != environment.end(); ++it) {
    process_environment.insert(it.key(), it.value());
  }
  cli.setProcessEnvironment(process_environment);
  cli.start(BuiltExecutable("quibrel-cli"), arguments);
  // Waits at most 60000 ms; a run that has not finished by then is reported with exit code -1
  // instead of its own.
  const bool finished = cli.waitForFinished(60000);
  return {finished ? cli.exitCode() : -1, QString::fromUtf8(cli.readAllStandardOutput()),
          QString::fromUtf8(cli.readAllStandardError())};
}

CliResult RunRussianCli(const TempProgramFolder& folder, const QStringList& arguments) {
  return RunCli(folder.folder().Root(), arguments, {{"LC_ALL", "ru_RU.UTF-8"}});
}

void ExpectRussianCliSteps(const TempProgramFolder& folder, const std::vector<CliStep>& steps) {
  for (const CliStep& step : steps) {
    // Puts the step's arguments into every failure message from this step, so a failing script
    // shows which verb broke.
    SCOPED_TRACE(step.arguments.join(' ').toStdString());
    const CliResult result = RunRussianCli(folder, step.arguments);
    EXPECT_EQ(result.exit_code, step.exit_code) << result.err.toStdString();
    // Only the start of stderr is compared, so any text after the expected prefix is accepted.
    if (step.err != nullptr) {
      EXPECT_TRUE(result.err.startsWith(step.err)) << result.err.toStdString();
    }
  }
}

}  // namespace quibrel::testing
