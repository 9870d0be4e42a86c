#include "card/card_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

#include "i18n/lang_text.h"

namespace quibrel {

namespace {

QString Native(const QString& path) { return QDir::toNativeSeparators(path); }

QString NotRead(const QString& path, const QString& reason) {
  return LangText("Text", "FileNotRead", "The file %1 could not be read: %2")
      .arg(Native(path), reason);
}

QString NotWritten(const QString& path, const QString& reason) {
  return LangText("Text", "FileNotWritten", "The file %1 could not be written: %2")
      .arg(Native(path), reason);
}

QString SystemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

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

bool WriteAll(int fd, const QByteArray& bytes) {
  const char* data = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, data, static_cast<size_t>(left));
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

CardRead ReadCardFile(const QString& drive, const QString& name) {
  const QString path = FindOnCard(drive, name);
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {QByteArray(), NotRead(path, file.errorString())};
  const qint64 size = file.size();
  QByteArray bytes = file.readAll();
  // A card pulled out during the read ends it early, with or without an error from the device.
  if (file.error() != QFileDevice::NoError)
    return {QByteArray(), NotRead(path, file.errorString())};
  if (bytes.size() != size) {
    return {QByteArray(),
            NotRead(path, QStringLiteral("%1 of %2 bytes").arg(bytes.size()).arg(size))};
  }
  return {std::move(bytes), QString()};
}

QString WriteCardFile(const QString& drive, const QString& name, const QByteArray& bytes) {
  const QString target = CardPath(drive, name);
  const QString temporary = CardPath(drive, CardTemporaryName(name));
  const QByteArray temporary_path = QFile::encodeName(temporary);
  const int fd = ::open(temporary_path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return NotWritten(target, SystemError(errno));
  // The data must be on the device before the name points at it, or a pulled card could show
  // the new name over missing data.
  bool written = WriteAll(fd, bytes) && ::fsync(fd) == 0;
  int error = written ? 0 : errno;
  if (::close(fd) != 0 && written) {
    written = false;
    error = errno;
  }
  if (!written ||
      ::rename(temporary_path.constData(), QFile::encodeName(target).constData()) != 0) {
    if (written) error = errno;
    ::unlink(temporary_path.constData());
    return NotWritten(target, SystemError(error));
  }
  // The rename itself is on the device once the folder is flushed. Some file systems cannot
  // flush a folder; the file is in place either way.
  const int folder =
      ::open(QFile::encodeName(drive).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return QString();
}

}  // namespace quibrel
