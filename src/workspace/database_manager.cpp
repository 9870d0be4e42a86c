/*
 * Runs the operations on goods bases: the list of bases used before, switching the open base,
 * making one from the template, copying one and dropping a list entry. Every switch goes through
 * SwitchTo, which writes Global/Base first and only then calls the reopen callback. List edits go
 * through SaveList, which emits ListChanged. Refusals are thrown as QuibrelError, while
 * OpenFromList and ReportNotSelected show a line on the status sink instead, which is fetched
 * through its callback at each use.
 */
#include "workspace/database_manager.h"

#include <QDir>
#include <QFileInfo>

#include "core/quibrel_error.h"
#include "core/status_sink.h"
#include "db/base_snapshot.h"
#include "db/goods_base.h"
#include "i18n/lang_text.h"
#include "workspace/workspace.h"

namespace quibrel {

namespace {

constexpr int kFailurePauseMs = 1000;

QString Native(const QString& path) { return QDir::toNativeSeparators(path); }

// canonicalFilePath is empty for a file that does not exist, so a new target never matches; two
// spellings of the same existing file do match.
bool SameFile(const QString& a, const QString& b) {
  const QString canonical = QFileInfo(a).canonicalFilePath();
  return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

}  // namespace

DatabaseManager::DatabaseManager(Workspace& workspace, std::function<StatusSink&()> status,
                                 std::function<void()> open_data_base)
    : workspace_(workspace),
      status_(std::move(status)),
      open_data_base_(std::move(open_data_base)),
      history_(workspace.folder().HistoryLog(), workspace.language().LanguageID()) {}

void DatabaseManager::LoadList() {
  // The history is rebuilt from the current log path and language ID before loading, so a change
  // of language since construction takes effect.
  history_ = BaseHistory(workspace_.folder().HistoryLog(), workspace_.language().LanguageID());
  history_.Load();
  emit ListChanged();
}

QString DatabaseManager::CreatePresetName(const QDateTime& now) {
  // The time uses hyphens instead of colons, as colons are not allowed in Windows file names.
  return "Base " + now.toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
}

QString DatabaseManager::CopyPresetName(const QString& source) {
  // A source "/x/shop.db" gives "Copy shop.db".
  return "Copy " + QFileInfo(source).fileName();
}

void DatabaseManager::ShowFailure(const QString& line) {
  StatusSink& status = status_();
  status.ShowLine(line, kFailureColour);
  status.Pause(kFailurePauseMs);
  status.HideMessageWindow();
}

QuibrelError DatabaseManager::ListNotWritten() const {
  return QuibrelError(
      LangText("Database", "ListNotWritten", "The list of goods bases %1 could not be written.")
          .arg(Native(history_.path())));
}

void DatabaseManager::SaveList() {
  // On a failed save the list is reloaded and ListChanged is emitted before the throw, so the view
  // shows what the file still holds.
  if (!history_.Save()) {
    // What is shown matches the file again.
    history_.Load();
    emit ListChanged();
    throw ListNotWritten();
  }
  emit ListChanged();
}

void DatabaseManager::SwitchTo(const QString& path) {
  const QString native = Native(path);
  // Another reading of the settings would still name the old base, so a switch that cannot be
  // written is no switch at all.
  if (!workspace_.IniFileRef().WriteString("Global", "Base", native)) {
    throw QuibrelError(LangText("Database", "SettingsNotWritten",
                                "The settings file %1 could not be written, so the goods base "
                                "%2 was not opened.")
                           .arg(Native(workspace_.IniFileRef().path()), native));
  }
  // The setting names the new base now, so the switch goes ahead even when the list cannot be
  // saved; that is reported afterwards.
  const QString in_use = workspace_.Database();
  if (!in_use.isEmpty()) history_.AppendIfMissing(in_use);
  const bool listed = history_.Save();
  // The reopen runs even when the list could not be saved; the error is thrown only afterwards.
  open_data_base_();
  if (!listed) throw ListNotWritten();
}

void DatabaseManager::OpenBase(const QString& path) {
  const QString absolute = QFileInfo(path).absoluteFilePath();
  // The probe runs before anything is written, so a file it refuses changes neither the setting
  // nor the list.
  GoodsBase::Probe(absolute);
  SwitchTo(absolute);
}

QString DatabaseManager::CreateBase(const QString& chosen_name) {
  const QString target = QFileInfo(WithBaseExtension(chosen_name)).absoluteFilePath();
  const QString template_base = workspace_.folder().TemplateBase();
  std::optional<QString> reason;
  if (!QFileInfo(template_base).isFile()) {
    reason = LangText("Database", "SourceMissing", "%1 does not exist.").arg(Native(template_base));
  } else {
    // SnapshotBase gives no reason on success; any reason it returns is reported as a failed
    // creation.
    reason = SnapshotBase(template_base, target);
  }
  if (reason) {
    throw QuibrelError(
        LangText("Database", "CreateFailed", "The goods base %1 could not be created: %2")
            .arg(Native(target), *reason));
  }
  SwitchTo(target);
  return target;
}

bool DatabaseManager::OpenFromList(const QString& entry) {
  // An empty entry, meaning nothing is selected, also fails this test and shows the message with
  // an empty name.
  if (!QFileInfo::exists(entry)) {
    ShowFailure(LangText("Text", "BaseNotFound1", "Base") + " " + entry + " " +
                LangText("Text", "BaseNotFound2", "not found"));
    return false;
  }
  OpenBase(entry);
  return true;
}

void DatabaseManager::Forget(int index) {
  // When RemoveAt reports that nothing was removed, the list is neither saved nor signalled.
  if (!history_.RemoveAt(index)) return;
  SaveList();
}

QString DatabaseManager::CopyBase(const QString& source, const QString& chosen_name) {
  const QString target = QFileInfo(WithBaseExtension(chosen_name)).absoluteFilePath();
  std::optional<QString> reason;
  // Replacing the file under the open connection would leave the window writing to a file
  // that no longer has a name.
  if (SameFile(target, workspace_.Database())) {
    reason = LangText("Database", "TargetInUse", "it is the goods base in use.");
  } else {
    reason = SnapshotBase(source, target);
  }
  if (reason) {
    throw QuibrelError(
        LangText("Database", "CopyFailed", "The goods base %1 could not be copied to %2: %3")
            .arg(Native(source), Native(target), *reason));
  }
  // Append rather than AppendIfMissing, so a path already listed appears twice; it is stored with
  // native separators, as SwitchTo writes it.
  history_.Append(Native(target));
  SaveList();
  return target;
}

void DatabaseManager::ReportNotSelected() {
  ShowFailure(LangText("Text", "BaseNotSelected", "Base is not selected"));
}

}  // namespace quibrel
