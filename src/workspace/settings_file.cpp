#include "workspace/settings_file.h"

#include <QDir>

#include "i18n/lang_text.h"

namespace quibrel {

SettingsFile::SettingsFile(QString path) : path_(std::move(path)), ini_(path_) {}

void SettingsFile::Reopen() {
  ini_ = IniFile(path_);
  // Setting a value keeps it in memory even when the file refuses it; a file that takes it again
  // takes all of them, since every write stores the whole file.
  bool written = false;
  for (const auto& [name, value] : unsaved_) {
    written = ini_.WriteString(name.first, name.second, value);
  }
  if (written) unsaved_.clear();
}

bool SettingsFile::Write(const QString& section, const QString& key, const QString& value) {
  if (ini_.WriteString(section, key, value)) {
    unsaved_.clear();  // the whole file was written, the earlier choices with it
    return true;
  }
  unsaved_[{section, key}] = value;
  if (!reported_ && undelivered_.isEmpty()) {
    undelivered_ = LangText("Text", "SettingsNotSaved",
                            "The settings could not be saved to %1. Your choice holds until "
                            "Quibrel is closed.")
                       .arg(QDir::toNativeSeparators(path_));
    Deliver();
  }
  return false;
}

void SettingsFile::SetFailureReport(Report report) {
  report_ = std::move(report);
  Deliver();
}

void SettingsFile::Deliver() {
  if (!report_ || undelivered_.isEmpty()) return;
  reported_ = true;
  const QString text = std::move(undelivered_);
  undelivered_.clear();
  report_(text);
}

}  // namespace quibrel
