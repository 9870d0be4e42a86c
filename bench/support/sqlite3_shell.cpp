/*
 * Runs the sqlite3 command-line shell as a child process, either timing one run as the benchmark's
 * manual iteration time or reading a row count back from its output.
 */
#include "support/sqlite3_shell.h"

#include <QElapsedTimer>
#include <QProcess>

namespace quibrel::bench {

void TimeSqlite3Shell(benchmark::State& state, const QStringList& arguments) {
  QElapsedTimer timer;
  timer.start();
  QProcess shell;
  shell.start("sqlite3", arguments);
  shell.waitForFinished(-1);
  // nsecsElapsed divided by 1e9 gives seconds, the unit SetIterationTime takes.
  state.SetIterationTime(timer.nsecsElapsed() / 1e9);
  if (shell.exitCode() != 0) state.SkipWithError(shell.readAllStandardError().constData());
}

double Sqlite3RowCount(const QString& path, const QString& table) {
  QProcess count;
  count.start("sqlite3", {path, "SELECT count(*) FROM " + table});
  count.waitForFinished(-1);
  return count.readAllStandardOutput().trimmed().toDouble();
}

}  // namespace quibrel::bench
