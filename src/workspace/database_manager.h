#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

#include "db/base_history.h"

namespace quibrel {

class QuibrelError;
class StatusSink;
class Workspace;

// The goods bases a shop switches between: the list of bases used before (System/History.log),
// opening another base, making a new one from the template, copying one and dropping an entry.
// The window's buttons and the command line's base verbs both run these; the file dialogs stay
// with the caller, which passes the path the operator chose.
//
// Switching writes Global/Base and runs the reopen given (OpenDataBase in the window). A file
// that is not a goods base, a copy that failed and a settings file that cannot be written are
// refused with a QuibrelError naming the file and the reason, before anything changes: the base
// in use stays open and Global/Base keeps naming it.
class DatabaseManager : public QObject {
  Q_OBJECT

 public:
  DatabaseManager(Workspace& workspace, std::function<StatusSink&()> status,
                  std::function<void()> open_data_base);

  // Reads the list from System/History.log (an older file in the active language's code page).
  void LoadList();
  const QStringList& List() const { return history_.Entries(); }

  // The names the save dialogs start with.
  static QString CreatePresetName(const QDateTime& now);
  static QString CopyPresetName(const QString& source);

  // Open: the chosen file becomes the base in use; the one left is listed.
  void OpenBase(const QString& path);
  // Create: a new base from the template under chosen_name (".db" appended by the extension
  // rule), then opened. Returns the file's path.
  QString CreateBase(const QString& chosen_name);
  // Double click on an entry (empty when none is selected). A missing file shows
  // "Base PATH not found" for a second and opens nothing; false then.
  bool OpenFromList(const QString& entry);
  // Drops the entry at index from the list; the file stays, even when it is in use.
  void Forget(int index);
  // Copies source to chosen_name (extension rule applied), which is listed, even twice. The base
  // in use stays open. Returns the copy's path.
  QString CopyBase(const QString& source, const QString& chosen_name);
  // "Base is not selected", for Drop and Copy without a selected entry.
  void ReportNotSelected();

 signals:
  void ListChanged();

 private:
  void ShowFailure(const QString& line);
  QuibrelError ListNotWritten() const;
  // Saves the list; a failure restores the list from the file and throws.
  void SaveList();
  // Writes Global/Base, lists the base being left (when not listed yet) and reopens.
  void SwitchTo(const QString& path);

  Workspace& workspace_;
  std::function<StatusSink&()> status_;
  std::function<void()> open_data_base_;
  BaseHistory history_;
};

}  // namespace quibrel
