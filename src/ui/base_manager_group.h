#pragma once

#include <QGroupBox>
#include <functional>

class QLabel;
class QListWidget;
class QPushButton;

namespace quibrel {

class DatabaseManager;
class ElidedLabel;

// The settings page's database manager (ManagerGroup): the base in use, the list of bases used
// before, and the buttons Open, Create, Delete (drop from the list) and Copy. A double click on
// the list opens the selected entry. The work itself is the DatabaseManager's; this group asks
// for file names and confirmations and shows refusals.
class BaseManagerGroup : public QGroupBox {
  Q_OBJECT

 public:
  // What a file dialog is asked for; the answer is the chosen path, empty when cancelled.
  struct FileDialogRequest {
    bool save = false;
    QString title;
    QString filter;
    QString folder;
    QString preset_name;  // save dialogs only
  };
  using FileDialog = std::function<QString(const FileDialogRequest&)>;
  // Yes/No question without icon; true for Yes.
  using QuestionBox = std::function<bool(const QString& caption, const QString& text)>;
  // Shows why an operation was refused.
  using ErrorBox = std::function<void(const QString& text)>;

  explicit BaseManagerGroup(QWidget* parent = nullptr);

  // Wires the buttons and the list to the manager; done once.
  void Attach(DatabaseManager& manager);

  ElidedLabel* DatabaseLabel() const { return database_label_; }
  QListWidget* DatabaseListBox() const { return list_box_; }
  QPushButton* OpenBaseButton() const { return open_button_; }
  QPushButton* CreateBaseButton() const { return create_button_; }
  QPushButton* DeleteBaseButton() const { return delete_button_; }
  QPushButton* CopyBaseButton() const { return copy_button_; }

  void SetFileDialog(FileDialog dialog) { file_dialog_ = std::move(dialog); }
  void SetQuestionBox(QuestionBox box) { question_box_ = std::move(box); }
  void SetErrorBox(ErrorBox box) { error_box_ = std::move(box); }

  void OpenBaseButtonClick();
  void CreateBaseButtonClick();
  void DeleteBaseButtonClick();
  void CopyBaseButtonClick();
  void DatabaseListBoxDblClick();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPushButton* MakeButton(const char* name, const char* key, const char* text);
  void ShowList();
  // The selected entry's path, or empty when none is selected.
  QString SelectedPath() const;
  QString DialogFolder() const;
  // Runs an operation; a refusal is shown and leaves everything as it was.
  void Run(const std::function<void()>& operation);

  DatabaseManager* manager_ = nullptr;
  QLabel* base_label_;
  ElidedLabel* database_label_;
  QLabel* list_label_;
  QListWidget* list_box_;
  QPushButton* open_button_;
  QPushButton* create_button_;
  QPushButton* delete_button_;
  QPushButton* copy_button_;
  FileDialog file_dialog_;
  QuestionBox question_box_;
  ErrorBox error_box_;
};

}  // namespace quibrel
