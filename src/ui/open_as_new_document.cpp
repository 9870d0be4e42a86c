#include "ui/open_as_new_document.h"

#include <QDesktopServices>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include "i18n/lang_text.h"

namespace quibrel {

bool OpenAsNewDocument(const QString& file) {
  const QString soffice = QStandardPaths::findExecutable("soffice");
  if (!soffice.isEmpty() &&
      QProcess::startDetached(soffice, {"-n", QDir::toNativeSeparators(file)})) {
    return true;
  }
  // Without an xdg-open on the PATH Qt has no handler to ask and answers false.
  return QDesktopServices::openUrl(QUrl::fromLocalFile(file));
}

QString NoOfficeProgramText(const QString& file) {
  return LangText("Text", "NoOfficeProgram",
                  "No program to open this file was found. The file was written to %1")
      .arg(QDir::toNativeSeparators(file));
}

}  // namespace quibrel
