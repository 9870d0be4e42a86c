#pragma once

#include <QString>
#include <QStringList>
#include <benchmark/benchmark.h>

namespace quibrel::bench {

// One run of the sqlite3 shell with arguments, its wall time (starting the shell included) taken
// as the iteration's time; a failed run skips the benchmark with the shell's message.
void TimeSqlite3Shell(benchmark::State& state, const QStringList& arguments);

// The number of rows of table in the database at path, counted by the sqlite3 shell.
double Sqlite3RowCount(const QString& path, const QString& table);

}  // namespace quibrel::bench
