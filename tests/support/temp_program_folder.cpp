/*
 * Sets up a throwaway program folder in a QTemporaryDir. The constructor makes the subfolders and
 * copies the built template base and, optionally, the language packs. The file helpers then work
 * on paths relative to the folder, and WriteSettings appends a [Serial] section that points at a
 * missing path.
 */
#include "support/temp_program_folder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace quibrel::testing {

namespace {

void CopyTree(const QString& from, const QString& to) {
  QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString source = it.next();
    // The part of the path below from goes under to; e.g. from /b/Languages and source
    // /b/Languages/de/x.qm give to + /de/x.qm.
    const QString target = to + source.mid(from.size());
    QDir().mkpath(QFileInfo(target).absolutePath());
    // QFile::copy does not overwrite, so a target that already exists stays as it was.
    QFile::copy(source, target);
  }
}

}  // namespace

QString BuiltProgramFolder() { return QStringLiteral(QUIBREL_BUILT_PROGRAM_DIR); }

QString BuiltExecutable(const QString& name) { return BuiltProgramFolder() + '/' + name; }

TempProgramFolder::TempProgramFolder(bool with_languages) {
  const QString root = dir_.path();
  for (const char* sub : {"System", "Data", "Export", "Languages"}) QDir(root).mkpath(sub);
  QFile::copy(BuiltProgramFolder() + "/System/Default.db", root + "/System/Default.db");
  if (with_languages) CopyTree(BuiltProgramFolder() + "/Languages", root + "/Languages");
}

void TempProgramFolder::WriteFile(const QString& relative, const QByteArray& bytes) const {
  const QString path = Path(relative);
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(bytes);
}

QByteArray TempProgramFolder::NoSerialPorts() const {
  QByteArray section = "[Serial]\n";
  for (int n = 1; n <= 9; ++n) {
    section += QString("COM%1=%2\n").arg(n).arg(Path("no-port")).toUtf8();
  }
  return section;
}

void TempProgramFolder::WriteSettings(const QByteArray& text) const {
  QByteArray settings = text;
  // A newline is added only when the text lacks one, so [Serial] starts on its own line; empty
  // text stays empty.
  if (!settings.isEmpty() && !settings.endsWith('\n')) settings += '\n';
  WriteFile("System/terminal.ini", settings + NoSerialPorts());
}

QByteArray TempProgramFolder::ReadFile(const QString& relative) const {
  QFile file(Path(relative));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace quibrel::testing
