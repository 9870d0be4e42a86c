#pragma once

#include <QObject>
#include <QString>
#include <functional>

namespace quibrel {

class GoodsPage;
class ImportDialog;
class StatusSink;
class Workspace;

// The goods page's price list commands: Import reads a CSV or text file through the mapping
// dialog into the goods list and shows the summary on the status panel; Export list writes the
// list as shown to a CSV file. The choices of an import are kept in terminal.ini [Import].
class GoodsCsvCommands : public QObject {
  Q_OBJECT

 public:
  GoodsCsvCommands(Workspace& workspace, GoodsPage& page, StatusSink& status,
                   QObject* parent = nullptr);

  void ImportProductsButtonClick();
  void ExportCsvButtonClick();

  // Where the file dialogs are; tests answer with a path (empty: cancelled).
  using FileChooser = std::function<QString(const QString& folder)>;
  void SetOpenFileChooser(FileChooser chooser) { open_chooser_ = std::move(chooser); }
  void SetSaveFileChooser(FileChooser chooser) { save_chooser_ = std::move(chooser); }
  // Shows the mapping dialog and returns whether it was accepted (exec() by default).
  void SetDialogRunner(std::function<bool(ImportDialog&)> runner) { run_dialog_ = std::move(runner); }
  void SetErrorBox(std::function<void(const QString&)> box) { error_box_ = std::move(box); }

 private:
  void ShowError(const QString& text);
  void ShowDone(const QString& text);

  Workspace& workspace_;
  GoodsPage& page_;
  StatusSink& status_;
  FileChooser open_chooser_;
  FileChooser save_chooser_;
  std::function<bool(ImportDialog&)> run_dialog_;
  std::function<void(const QString&)> error_box_;
};

}  // namespace quibrel
