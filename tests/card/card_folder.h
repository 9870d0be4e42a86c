#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace quibrel::testing {

// A folder standing in for a card's root folder.
class CardFolder {
 public:
  QString path() const { return dir_.path(); }
  QString FilePath(const QString& name) const { return dir_.filePath(name); }
  void Put(const QString& name, const QByteArray& bytes) const {
    QFile file(FilePath(name));
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
  }
  // The file's bytes, or "<missing>".
  QByteArray Get(const QString& name) const {
    QFile file(FilePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }

 private:
  QTemporaryDir dir_;
};

}  // namespace quibrel::testing
