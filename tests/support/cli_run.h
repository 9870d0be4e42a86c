#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <vector>

namespace quibrel::testing {

class TempProgramFolder;

// What one run of the built quibrel-cli gave.
struct CliResult {
  int exit_code = -1;  // -1 when it did not finish within a minute
  QString out;
  QString err;
};

// Runs quibrel-cli on the program folder at root, as a back-office script would, with extra
// environment variables on top of the test's own.
CliResult RunCli(const QString& root, const QStringList& arguments,
                 const QMap<QString, QString>& environment = {});

// Runs quibrel-cli on folder in the Russian locale, whose money format ("12,50 ") the goods
// verbs store prices in.
CliResult RunRussianCli(const TempProgramFolder& folder, const QStringList& arguments);

// One verb of a script and what it must give.
struct CliStep {
  QStringList arguments;
  int exit_code;
  const char* err;  // the start of stderr; nullptr: no check
};

// Runs the steps in order with RunRussianCli, each on what the ones before it left in folder;
// a step whose exit code or start of stderr differs fails the test.
void ExpectRussianCliSteps(const TempProgramFolder& folder, const std::vector<CliStep>& steps);

}  // namespace quibrel::testing
