/*
 * Ties one run's settings file, language and goods base together. Language writes its chosen code
 * through WriteSetting, so a failed write is kept and reported like any other setting.
 * OpenSettingsAndBase rereads the settings, chooses the base file from Global/Base, stores the
 * path it chose and opens it.
 */
#include "workspace/workspace.h"

#include <QDir>

#include "core/quibrel_error.h"
#include "db/database_file_choice.h"

namespace quibrel {

// folder_ is declared first, so it is already set when settings_ and language_ read paths from it.
Workspace::Workspace(ProgramFolder folder)
    : folder_(std::move(folder)),
      settings_(folder_.TerminalIni()),
      language_(folder_),
      log_(folder_.LogFile()) {
  language_.SetCodeStore([this](const QString& code) { WriteSetting("Language", code); });
}

bool Workspace::WriteSetting(const QString& key, const QString& value) {
  return settings_.Write("Global", key, value);
}

void Workspace::SetSettingsFailureReport(SettingsFile::Report report) {
  settings_.SetFailureReport(std::move(report));
}

void Workspace::OpenSettingsAndBase() {
  settings_.Reopen();
  base_.Close();
  const DatabaseFileChoice choice =
      ChooseDatabaseFile(IniFileRef().ReadString("Global", "Base", QString()), folder_);
  database_ = QDir::toNativeSeparators(choice.path);
  WriteSetting("Base", database_);
  // The chosen path is written before the throw, so even a failed open leaves it stored and in
  // Database().
  if (!choice.problem.isEmpty()) throw QuibrelError(choice.problem);
  base_.Open(choice.path);
}

}  // namespace quibrel
