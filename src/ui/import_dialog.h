#pragma once

#include <QByteArray>
#include <QDialog>
#include <QVector>
#include <functional>

#include "csvgoods/csv_reader.h"
#include "csvgoods/goods_columns.h"
#include "csvgoods/goods_import.h"
#include "csvgoods/import_memory.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace quibrel {

// The mapping preview of a price list: the first rows of the file, one chooser per file column
// (PLU, name lines, type, price, shelf life or ignore), the delimiter and encoding found from the
// file (the operator can change either), whether the first row is a header, and the mode. Import
// checks every row; when rows are refused nothing is stored, the refused rows are listed by line
// with the goods grid's message for each, and the operator may then import the rows that pass.
class ImportDialog : public QDialog {
  Q_OBJECT

 public:
  // Runs the import the operator asked for (it may throw QuibrelError, which is shown).
  using Importer =
      std::function<GoodsImportReport(const CsvTable& table, const GoodsImportRequest& request)>;

  ImportDialog(const QByteArray& bytes, const QString& file_name, const GoodsVocabulary& words,
               const ImportMemory& memory, const char16_t* legacy_code_page, Importer importer,
               QWidget* parent = nullptr);

  // What the import gave; valid once the dialog was accepted.
  const GoodsImportReport& Report() const { return report_; }
  ImportMode Mode() const;
  // The choices to keep for the next import (the folder is the caller's).
  ImportMemory Memory() const;

  // The table as read with the chosen delimiter and encoding (empty when it could not be read).
  const CsvTable& Table() const { return table_; }
  ColumnMap Columns() const;
  void SetColumn(int column, GoodsRole role);

  QComboBox* DelimiterCombo() const { return delimiter_combo_; }
  QComboBox* EncodingCombo() const { return encoding_combo_; }
  QComboBox* ModeCombo() const { return mode_combo_; }
  QCheckBox* HeaderCheck() const { return header_check_; }
  QTableWidget* PreviewGrid() const { return preview_; }
  QListWidget* RefusedList() const { return refused_list_; }
  QLabel* MessageLabel() const { return message_label_; }
  QPushButton* ImportButton() const { return import_button_; }
  QPushButton* ImportGoodRowsButton() const { return good_rows_button_; }

  void ImportButtonClick();
  void ImportGoodRowsButtonClick();

 private:
  // Reads the file again with the chosen delimiter and encoding (none: as found) and presets the
  // columns.
  void ReadFile(char delimiter, CsvEncoding encoding);
  void FillPreview();
  void ShowFound();
  void ForgetRefusals();
  void ShowMessage(const QString& text);
  void RunImport(bool store_good_rows);

  QByteArray bytes_;
  const GoodsVocabulary& words_;
  ImportMemory memory_;
  const char16_t* legacy_code_page_;
  Importer importer_;

  CsvTable table_;
  ColumnMap columns_;
  GoodsImportReport report_;
  bool filling_ = false;

  QComboBox* delimiter_combo_;
  QComboBox* encoding_combo_;
  QComboBox* mode_combo_;
  QCheckBox* header_check_;
  QTableWidget* preview_;
  QLabel* message_label_;
  QListWidget* refused_list_;
  QPushButton* import_button_;
  QPushButton* good_rows_button_;
};

}  // namespace quibrel
