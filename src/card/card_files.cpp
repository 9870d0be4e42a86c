#include "card/card_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "i18n/lang_text.h"
#include "protocol/exchange_stop.h"

namespace quibrel {

namespace {

// Small enough that a stop is heard soon on a slow card, large enough to cost nothing.
constexpr qint64 kPieceBytes = 64 * 1024;

QString SystemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

bool Stopped(const StopRequest* stop) { return stop != nullptr && stop->Requested(); }

// The entry of the drive's root folder with that name in any letter case; the name itself when
// there is none.
QString FindOnCard(const QString& drive, const QString& name) {
  const QString exact = CardPath(drive, name);
  if (QFileInfo::exists(exact)) return exact;
  const QStringList entries = QDir(drive).entryList(QDir::Files | QDir::Hidden);
  for (const QString& entry : entries) {
    if (entry.compare(name, Qt::CaseInsensitive) == 0) return CardPath(drive, entry);
  }
  return exact;
}

// Writes every byte; false with errno set on failure, false with stopped set on a stop.
bool WriteAll(int fd, const QByteArray& bytes, const StopRequest* stop, bool& stopped) {
  const char* data = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    if (Stopped(stop)) {
      stopped = true;
      return false;
    }
    const ssize_t written = ::write(fd, data, static_cast<size_t>(std::min<qint64>(left, kPieceBytes)));
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    left -= written;
  }
  return true;
}

}  // namespace

QString CardPath(const QString& drive, const QString& name) { return QDir(drive).filePath(name); }

QString CardTemporaryName(const QString& name) { return name + QStringLiteral(".part"); }

CardIo ReadCardFile(const QString& drive, const QString& name, const StopRequest* stop) {
  CardIo read;
  read.path = FindOnCard(drive, name);
  if (Stopped(stop)) {
    read.stopped = true;
    return read;
  }
  QFile file(read.path);
  if (!file.open(QIODevice::ReadOnly)) {
    read.reason = file.errorString();
    return read;
  }
  const qint64 size = file.size();
  while (!file.atEnd()) {
    if (Stopped(stop)) {
      read.stopped = true;
      read.bytes.clear();
      return read;
    }
    const QByteArray piece = file.read(kPieceBytes);
    // A card pulled out during the read ends it early, with or without an error from the device.
    if (file.error() != QFileDevice::NoError) {
      read.reason = file.errorString();
      read.bytes.clear();
      return read;
    }
    if (piece.isEmpty()) break;
    read.bytes += piece;
  }
  if (read.bytes.size() != size) {
    read.reason = QStringLiteral("%1 of %2 bytes").arg(read.bytes.size()).arg(size);
    read.bytes.clear();
  }
  return read;
}

CardIo WriteCardFile(const QString& drive, const QString& name, const QByteArray& bytes,
                     const StopRequest* stop) {
  CardIo write;
  write.path = CardPath(drive, name);
  if (Stopped(stop)) {
    write.stopped = true;
    return write;
  }
  const QString temporary = CardPath(drive, CardTemporaryName(name));
  const QByteArray temporary_path = QFile::encodeName(temporary);
  const int fd =
      ::open(temporary_path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    write.reason = SystemError(errno);
    return write;
  }
  // The data must be on the device before the name points at it, or a pulled card could show
  // the new name over missing data.
  bool written = WriteAll(fd, bytes, stop, write.stopped) && ::fsync(fd) == 0;
  int error = written ? 0 : errno;
  if (::close(fd) != 0 && written) {
    written = false;
    error = errno;
  }
  if (written &&
      ::rename(temporary_path.constData(), QFile::encodeName(write.path).constData()) != 0) {
    written = false;
    error = errno;
  }
  if (!written) {
    ::unlink(temporary_path.constData());
    if (!write.stopped) write.reason = SystemError(error);
    return write;
  }
  // The rename itself is on the device once the folder is flushed. Some file systems cannot
  // flush a folder; the file is in place either way.
  const int folder =
      ::open(QFile::encodeName(drive).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return write;
}

QString CardReadFailureText(const CardIo& read) {
  return LangText("Text", "FileNotRead", "The file %1 could not be read: %2")
      .arg(QDir::toNativeSeparators(read.path), read.reason);
}

QString CardWriteFailureText(const CardIo& write) {
  return LangText("Text", "FileNotWritten", "The file %1 could not be written: %2")
      .arg(QDir::toNativeSeparators(write.path), write.reason);
}

}  // namespace quibrel
