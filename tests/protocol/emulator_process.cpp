/*
 * Starts the built scale-emulator as a child process in a fresh temporary folder, listening on
 * loopback with port 0. It then reads the emulator's standard output until a "Ready on" line gives
 * the real port and, in serial mode, a "Serial line:" line gives the pty path. The constructor
 * never throws: on any failure port_ stays 0, so ok() is false and failure() holds the reason. The
 * destructor kills a process that is still running. ReadFile and WriteFile work on the emulator's
 * folder directly, so tests can seed files or check them without the protocol.
 */
#include "protocol/emulator_process.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>

#include "support/temp_program_folder.h"

namespace quibrel::testing {

EmulatorProcess::EmulatorProcess(const QStringList& options, bool serial) {
  // Port 0 lets the emulator take a free port, which is learned from its ready line; the caller's
  // options are appended after these fixed ones.
  QStringList args{"--dir", dir_.path(), "--listen", "127.0.0.1", "--port", "0"};
  if (serial) args << "--serial";
  args << options;
  process_.setProgram(BuiltExecutable("scale-emulator"));
  process_.setArguments(args);
  process_.setProcessChannelMode(QProcess::SeparateChannels);
  process_.start();
  if (!process_.waitForStarted(5000)) {
    failure_ = "scale-emulator did not start: " + process_.errorString();
    return;
  }
  // The ready line must come after the serial line: reading stops at the first ready match, so a
  // serial line printed later would never be recorded.
  static const QRegularExpression ready(R"(^Ready on \S+ port (\d+))");
  static const QRegularExpression pty(R"(^Serial line: (\S+))");
  QDeadlineTimer deadline(10000);
  while (!deadline.hasExpired()) {
    // Waits in 100 ms slices, so an emulator that exits early ends the loop at once instead of
    // after the full 10 s.
    if (!process_.canReadLine() && !process_.waitForReadyRead(100)) {
      if (process_.state() != QProcess::Running) break;
      continue;
    }
    while (process_.canReadLine()) {
      const QString line = QString::fromLocal8Bit(process_.readLine()).trimmed();
      if (const auto m = pty.match(line); m.hasMatch()) serial_path_ = m.captured(1);
      if (const auto m = ready.match(line); m.hasMatch()) {
        port_ = static_cast<quint16>(m.captured(1).toUInt());
        return;
      }
    }
  }
  // Reached on the deadline or when the process stopped running; its standard error is attached to
  // explain why.
  failure_ = "scale-emulator did not get ready: " +
             QString::fromLocal8Bit(process_.readAllStandardError());
}

EmulatorProcess::~EmulatorProcess() {
  if (process_.state() != QProcess::NotRunning) {
    process_.kill();
    // Waiting lets the killed process end before dir_ removes the folder it was using.
    process_.waitForFinished(5000);
  }
}

QByteArray EmulatorProcess::ReadFile(const QString& name) const {
  QFile file(FilePath(name));
  // A missing or unreadable file gives an empty array, the same as an empty file.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void EmulatorProcess::WriteFile(const QString& name, const QByteArray& bytes) const {
  QFile file(FilePath(name));
  // Truncate makes shorter bytes replace a longer file whole; if the open fails, nothing is
  // written and no error is reported.
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(bytes);
}

}  // namespace quibrel::testing
