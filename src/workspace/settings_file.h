#pragma once

#include <QString>
#include <functional>
#include <map>
#include <utility>

#include "i18n/ini_file.h"

namespace quibrel {

// terminal.ini as one run of the program uses it. Every setting the program stores goes through
// Write, which checks that the file took it: when the file cannot be written, the value is kept
// in memory for the rest of the run (reopening the settings keeps it too), and the first such
// failure of the run is reported once, naming the file.
class SettingsFile {
 public:
  using Report = std::function<void(const QString& text)>;

  explicit SettingsFile(QString path);

  const QString& path() const { return path_; }
  IniFile& Ini() { return ini_; }

  // Reads the file again; the values Write could not store there stay in force over it.
  void Reopen();

  // Stores one key. Returns false when the file could not be written.
  bool Write(const QString& section, const QString& key, const QString& value);

  // Where a failure is reported (the status panel, stderr). A failure that came before a report
  // was set is delivered when it is set.
  void SetFailureReport(Report report);

 private:
  void Deliver();

  QString path_;
  IniFile ini_;
  // What Write could not store, by section and key: kept for the rest of the run.
  std::map<std::pair<QString, QString>, QString> unsaved_;
  QString undelivered_;
  bool reported_ = false;
  Report report_;
};

}  // namespace quibrel
