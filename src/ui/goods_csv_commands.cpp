/*
 * Wires the goods page's Import and Export list buttons to price list commands. Import reads the
 * remembered folder from the workspace's ini file, asks for a file and reads at most one byte past
 * the size limit. It hands the bytes to the mapping dialog, whose import callback runs ImportGoods
 * on the workspace base; when the dialog is accepted, its choices are written back and the page is
 * refreshed. Export posts any pending edit, asks for a path and writes the goods in the grid's
 * shown column order. The file choosers, dialog runner and error box are replaceable std::function
 * members.
 */
#include "ui/goods_csv_commands.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMessageBox>
#include <QToolButton>

#include "core/quibrel_error.h"
#include "core/status_sink.h"
#include "csvgoods/goods_export.h"
#include "csvgoods/goods_import.h"
#include "csvgoods/import_memory.h"
#include "db/goods_rules.h"
#include "i18n/lang_text.h"
#include "i18n/text_decoding.h"
#include "ui/goods_page.h"
#include "ui/import_dialog.h"
#include "ui/products_grid.h"
#include "workspace/workspace.h"

namespace quibrel {

namespace {

// Long enough to read a one-line summary.
constexpr int kSummaryPauseMs = 2000;

// Falls back to the home folder when nothing is remembered or the remembered folder no longer
// exists, so a dialog never opens on a missing path.
QString StartFolder(const QString& remembered) {
  return !remembered.isEmpty() && QDir(remembered).exists() ? remembered : QDir::homePath();
}

// The grid's columns in the order the operator sees them (they can be moved).
QVector<int> ShownColumnOrder(ProductsGrid& grid) {
  QVector<int> order;
  const QHeaderView* header = grid.horizontalHeader();
  // Walks visual positions and maps each one to its logical column, so if logical column 3 was
  // dragged to the front, the order starts with 3; hidden columns and columns outside the goods
  // columns are left out.
  for (int visual = 0; visual < header->count(); ++visual) {
    const int column = header->logicalIndex(visual);
    if (column >= 0 && column < kGoodsColumnCount && !header->isSectionHidden(column)) {
      order << column;
    }
  }
  return order;
}

}  // namespace

GoodsCsvCommands::GoodsCsvCommands(Workspace& workspace, GoodsPage& page, StatusSink& status,
                                   QObject* parent)
    : QObject(parent), workspace_(workspace), page_(page), status_(status) {
  // The defaults show Qt's file dialogs parented to the page's window; the setters in the header
  // replace them.
  open_chooser_ = [this](const QString& folder) {
    return QFileDialog::getOpenFileName(
        page_.window(), LangText("Products", "Import", "Import"), folder,
        LangText("Import", "Filter", "Price lists") + " (*.csv *.txt *.tsv)");
  };
  save_chooser_ = [this](const QString& folder) {
    return QFileDialog::getSaveFileName(
        page_.window(), LangText("Products", "ExportCsv", "Export list"),
        QDir(folder).filePath("Goods.csv"), LangText("Import", "Filter", "Price lists") + " (*.csv)");
  };
  run_dialog_ = [](ImportDialog& dialog) { return dialog.exec() == QDialog::Accepted; };
  error_box_ = [this](const QString& text) {
    QMessageBox::critical(page_.window(), LangText("Text", "ErrorData", "Error"), text);
  };
  connect(page_.ImportProductsButton(), &QToolButton::clicked, this,
          &GoodsCsvCommands::ImportProductsButtonClick);
  connect(page_.ExportCsvButton(), &QToolButton::clicked, this,
          &GoodsCsvCommands::ExportCsvButtonClick);
}

void GoodsCsvCommands::ShowError(const QString& text) { error_box_(text); }

// Shows the line in the success colour, holds it for kSummaryPauseMs, then hides the message
// window.
void GoodsCsvCommands::ShowDone(const QString& text) {
  status_.ShowLine(text, kSuccessColour);
  status_.Pause(kSummaryPauseMs);
  status_.HideMessageWindow();
}

void GoodsCsvCommands::ImportProductsButtonClick() {
  ImportMemory memory = ImportMemory::Read(workspace_.IniFileRef());
  const QString path = open_chooser_(StartFolder(memory.folder));
  if (path.isEmpty()) return;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    ShowError(LangText("Import", "NotRead", "%1 could not be read: %2")
                  .arg(path, file.errorString()));
    return;
  }
  // Reads one byte past kMaxCsvFileBytes, so a file over the limit arrives longer than the limit
  // instead of looking complete, without loading all of a huge file.
  const QByteArray bytes = file.read(kMaxCsvFileBytes + 1);
  memory.folder = QFileInfo(path).absolutePath();

  const GoodsVocabulary words =
      GoodsVocabulary::Installed(workspace_.folder().LanguagesDir());
  const QStringList type_words = page_.Grid()->TypePickList();
  GoodsBase& base = workspace_.base();
  ImportDialog dialog(
      bytes, path, words, memory, AnsiCodePageOfLanguage(workspace_.language().LanguageID()),
      [&](const CsvTable& table, GoodsImportRequest request) {
        // The first two entries of the grid's type pick list give the words for weighed and
        // counted goods; value() gives an empty string when the list is shorter.
        request.weight_word = type_words.value(0);
        request.count_word = type_words.value(1);
        return ImportGoods(base, table, words, request);
      },
      page_.window());
  if (!run_dialog_(dialog)) return;

  ImportMemory chosen = dialog.Memory();
  // The dialog's memory carries the mapping choices, and the folder comes from the picked file, so
  // the next import opens there; nothing is written when the dialog is rejected.
  chosen.folder = memory.folder;
  chosen.Write(workspace_.IniFileRef());
  // Each call only switches in its own direction, so together they match the grid and delete
  // button to whether the import left any goods.
  page_.EnableGoodsWhenNotEmpty();
  page_.DisableGoodsWhenEmpty();
  page_.RequestPreviewRedraw();
  ShowDone(ImportSummary(dialog.Report(), dialog.Mode()));
}

void GoodsCsvCommands::ExportCsvButtonClick() {
  RowSet& goods = workspace_.base().Goods();
  // A pending grid edit is posted first so that it is part of the written list.
  if (goods.IsEditing()) goods.Post();
  QString path = save_chooser_(StartFolder(ImportMemory::Read(workspace_.IniFileRef()).folder));
  if (path.isEmpty()) return;
  // A name typed without an extension gets .csv, e.g. prices becomes prices.csv; any other
  // extension is kept.
  if (QFileInfo(path).suffix().isEmpty()) path += ".csv";
  try {
    ExportGoodsCsv(goods, path, ShownColumnOrder(*page_.Grid()));
  } catch (const QuibrelError& error) {
    ShowError(error.text());
    return;
  }
  ShowDone(LangText("Import", "Written", "The list was written to %1").arg(path));
}

}  // namespace quibrel
