#include "workspace/settings_file.h"

#include <QDir>

#include "i18n/lang_text.h"

namespace quibrel {

SettingsFile::SettingsFile(QString path) : path_(std::move(path)), ini_(path_) {}

void SettingsFile::Reopen() {
  if (!unsaved_) ini_ = IniFile(path_);
}

bool SettingsFile::Write(const QString& section, const QString& key, const QString& value) {
  if (ini_.WriteString(section, key, value)) {
    unsaved_ = false;  // the whole file was written, earlier choices with it
    return true;
  }
  unsaved_ = true;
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
