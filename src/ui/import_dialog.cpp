/*
 * Shows a price list file's bytes as a preview where each column gets a role, then hands the table
 * to the caller's importer. ReadFile parses the bytes with the chosen delimiter and encoding.
 * PresetFor then picks the column roles and the header setting from the vocabulary and the
 * remembered choices, and FillPreview shows the first rows under a row of role choosers. Each
 * chooser writes into columns_, which Columns, Memory and RunImport read. The filling_ flag stops
 * widget changes made by the code itself from reading the file again or refilling the preview.
 */
#include "ui/import_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/quibrel_error.h"
#include "i18n/lang_text.h"

namespace quibrel {

namespace {

// Counts data rows only; a header row is not among them.
constexpr int kPreviewRows = 20;
// A list of tens of thousands of refusals would only slow the dialog; the first ones show
// what is wrong.
constexpr int kListedRefusals = 1000;

// With a buddy, the label's mnemonic moves focus to its field.
QLabel* BuddyLabel(const QString& text, QWidget* buddy, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setBuddy(buddy);
  return label;
}

}  // namespace

ImportDialog::ImportDialog(const QByteArray& bytes, const QString& file_name,
                           const GoodsVocabulary& words, const ImportMemory& memory,
                           const char16_t* legacy_code_page, Importer importer, QWidget* parent)
    : QDialog(parent), bytes_(bytes), words_(words), memory_(memory),
      legacy_code_page_(legacy_code_page), importer_(std::move(importer)) {
  setObjectName("ImportDialog");
  setWindowTitle(LangText("Import", "Caption", "Import goods") + " - " +
                 QFileInfo(file_name).fileName());

  delimiter_combo_ = new QComboBox(this);
  delimiter_combo_->setObjectName("DelimiterCombo");
  // Each item's data is the delimiter character as an int; the combo handler turns it back with
  // char().
  delimiter_combo_->addItem(LangText("Import", "Semicolon", "semicolon"), int(';'));
  delimiter_combo_->addItem(LangText("Import", "Comma", "comma"), int(','));
  delimiter_combo_->addItem(LangText("Import", "Tab", "tab"), int('\t'));
  encoding_combo_ = new QComboBox(this);
  encoding_combo_->setObjectName("EncodingCombo");
  // Items carry CsvEncoding values; ShowFound adds a UTF-16 item only once a file is read as
  // UTF-16.
  encoding_combo_->addItem(QStringLiteral("UTF-8"), int(CsvEncoding::kUtf8));
  encoding_combo_->addItem(LangText("Import", "Legacy", "legacy code page of the language"),
                           int(CsvEncoding::kLegacy));
  header_check_ = new QCheckBox(LangText("Import", "Header", "The first row names the columns"),
                                this);
  header_check_->setObjectName("HeaderCheck");
  mode_combo_ = new QComboBox(this);
  mode_combo_->setObjectName("ModeCombo");
  mode_combo_->addItem(LangText("Import", "Update", "update: change and add goods"),
                       int(ImportMode::kUpdate));
  mode_combo_->addItem(LangText("Import", "Replace", "replace: the list becomes the file"),
                       int(ImportMode::kReplace));
  // The index follows the item order above: only a remembered kReplace selects index 1, and any
  // other mode selects update.
  mode_combo_->setCurrentIndex(memory.mode == ImportMode::kReplace ? 1 : 0);

  preview_ = new QTableWidget(this);
  preview_->setObjectName("PreviewGrid");
  preview_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  preview_->setSelectionMode(QAbstractItemView::NoSelection);
  preview_->setMinimumSize(640, 280);
  message_label_ = new QLabel(this);
  message_label_->setObjectName("MessageLabel");
  message_label_->setWordWrap(true);
  message_label_->setStyleSheet("color: #b00000");
  // Hidden until ShowMessage has something to say.
  message_label_->hide();
  refused_list_ = new QListWidget(this);
  refused_list_->setObjectName("RefusedList");
  refused_list_->setMaximumHeight(140);
  refused_list_->hide();

  import_button_ = new QPushButton(LangText("Products", "Import", "Import"), this);
  import_button_->setObjectName("ImportButton");
  import_button_->setDefault(true);
  good_rows_button_ = new QPushButton(this);
  good_rows_button_->setObjectName("ImportGoodRowsButton");
  good_rows_button_->hide();
  auto* cancel_button = new QPushButton(LangText("Import", "Cancel", "Cancel"), this);
  cancel_button->setObjectName("CancelButton");

  auto* options = new QGridLayout;
  options->addWidget(BuddyLabel(LangText("Import", "Delimiter", "Delimiter"), delimiter_combo_,
                                this), 0, 0);
  options->addWidget(delimiter_combo_, 0, 1);
  options->addWidget(BuddyLabel(LangText("Import", "Encoding", "Encoding"), encoding_combo_, this),
                     0, 2);
  options->addWidget(encoding_combo_, 0, 3);
  options->addWidget(header_check_, 1, 0, 1, 2);
  options->addWidget(BuddyLabel(LangText("Import", "Mode", "Mode"), mode_combo_, this), 1, 2);
  options->addWidget(mode_combo_, 1, 3);
  options->setColumnStretch(4, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(good_rows_button_);
  buttons->addWidget(import_button_);
  buttons->addWidget(cancel_button);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(options);
  layout->addWidget(preview_, 1);
  layout->addWidget(message_label_);
  layout->addWidget(refused_list_);
  layout->addLayout(buttons);

  // Either choice reads the file again with both as they stand.
  for (QComboBox* combo : {delimiter_combo_, encoding_combo_}) {
    // ShowFound sets both combos to what the reader found; without the filling_ check, each of
    // those changes would read the file again.
    connect(combo, &QComboBox::currentIndexChanged, this, [this] {
      if (!filling_) {
        ReadFile(char(delimiter_combo_->currentData().toInt()),
                 CsvEncoding(encoding_combo_->currentData().toInt()));
      }
    });
  }
  connect(header_check_, &QCheckBox::toggled, this, [this] {
    if (filling_) return;
    // Toggling the header does not read the file again: the column map is resized to ColumnCount
    // for the new header setting, existing roles stay, and added columns start as ignore.
    columns_.resize(ColumnCount(table_, header_check_->isChecked()), GoodsRole::kIgnore);
    FillPreview();
  });
  // A refusal list from the previous mode no longer applies.
  connect(mode_combo_, &QComboBox::currentIndexChanged, this, &ImportDialog::ForgetRefusals);
  connect(import_button_, &QPushButton::clicked, this, &ImportDialog::ImportButtonClick);
  connect(good_rows_button_, &QPushButton::clicked, this,
          &ImportDialog::ImportGoodRowsButtonClick);
  connect(cancel_button, &QPushButton::clicked, this, &QDialog::reject);

  // The first read leaves delimiter and encoding to the reader; ShowFound then sets the combos to
  // its results.
  ReadFile(0, CsvEncoding::kAuto);
}

// Each mode item carries an ImportMode value as its data.
ImportMode ImportDialog::Mode() const { return ImportMode(mode_combo_->currentData().toInt()); }

ColumnMap ImportDialog::Columns() const { return columns_; }

void ImportDialog::SetColumn(int column, GoodsRole role) {
  // The choosers sit in preview row 0. Setting the index through the combo fires its handler, so
  // columns_ and the refusals change just as for an operator choice. A column with no chooser
  // changes nothing.
  auto* chooser = qobject_cast<QComboBox*>(preview_->cellWidget(0, column));
  if (chooser != nullptr) chooser->setCurrentIndex(chooser->findData(int(role)));
}

ImportMemory ImportDialog::Memory() const {
  // Starts from the memory the dialog was given, so fields set nowhere here carry over unchanged.
  ImportMemory memory = memory_;
  memory.columns = ColumnWords(columns_);
  memory.header.clear();
  if (header_check_->isChecked() && !table_.records.isEmpty()) {
    const QStringList& first = table_.records.first().cells;
    // Only the first FilledCellCount(first) cells of the header row are kept.
    memory.header = first.mid(0, FilledCellCount(first));
  }
  memory.mode = Mode();
  return memory;
}

void ImportDialog::ReadFile(char delimiter, CsvEncoding encoding) {
  ForgetRefusals();
  message_label_->hide();
  try {
    table_ = ReadCsv(bytes_, CsvOptions{delimiter, encoding, legacy_code_page_});
  } catch (const QuibrelError& error) {
    // Emptying the table and the column map leaves an empty preview and a disabled import button,
    // because FillPreview needs at least one column.
    table_ = CsvTable();
    columns_.clear();
    FillPreview();
    ShowMessage(error.text());
    return;
  }
  const ImportPreset preset = PresetFor(table_, words_, memory_);
  columns_ = preset.columns;
  // Keeps the toggled handler from resizing and refilling the preview; this method fills it once
  // below.
  filling_ = true;
  header_check_->setChecked(preset.header);
  filling_ = false;
  ShowFound();
  FillPreview();
  if (table_.records.isEmpty()) {
    ShowMessage(LangText("Import", "NoRows", "The file holds no goods rows"));
  }
}

void ImportDialog::ShowFound() {
  filling_ = true;
  delimiter_combo_->setCurrentIndex(delimiter_combo_->findData(int(table_.delimiter)));
  // The findData check keeps a second UTF-16 item out when a later read finds UTF-16 again.
  if (table_.encoding == CsvEncoding::kUtf16 &&
      encoding_combo_->findData(int(CsvEncoding::kUtf16)) < 0) {
    encoding_combo_->addItem(QStringLiteral("UTF-16"), int(CsvEncoding::kUtf16));
  }
  encoding_combo_->setCurrentIndex(encoding_combo_->findData(int(table_.encoding)));
  filling_ = false;
}

void ImportDialog::FillPreview() {
  ForgetRefusals();
  const bool header = header_check_->isChecked();
  // With a header, records[0] holds the titles and the data starts at record 1: 25 records show
  // min(20, 24) = 20 rows, and a single record shows none.
  const int first_row = header ? 1 : 0;
  const int columns = static_cast<int>(columns_.size());
  const int rows = std::min<int>(kPreviewRows, std::max<int>(0, table_.records.size() - first_row));
  preview_->clear();
  preview_->setColumnCount(columns);
  // One row more than the data, for the chooser row at the top.
  preview_->setRowCount(rows + 1);

  QStringList titles;
  // The chooser row gets an empty label; every data row is labelled with its line number in the
  // file.
  QStringList lines{QString()};
  for (int column = 0; column < columns; ++column) {
    // value() gives an empty title when the header row is shorter than the column count.
    titles << (header ? table_.records[0].cells.value(column) : QString::number(column + 1));
    auto* chooser = new QComboBox(preview_);
    chooser->setObjectName(QStringLiteral("ColumnCombo%1").arg(column + 1));
    for (int role = 0; role < kGoodsRoleCount; ++role) {
      chooser->addItem(RoleCaption(GoodsRole(role)), role);
    }
    chooser->setCurrentIndex(chooser->findData(int(columns_[column])));
    // The lambda captures its column index, so each chooser writes only its own slot in columns_.
    connect(chooser, &QComboBox::currentIndexChanged, this, [this, column, chooser] {
      columns_[column] = GoodsRole(chooser->currentData().toInt());
      ForgetRefusals();
    });
    preview_->setCellWidget(0, column, chooser);
  }
  for (int row = 0; row < rows; ++row) {
    const CsvRecord& record = table_.records[first_row + row];
    lines << QString::number(record.line);
    for (int column = 0; column < columns; ++column) {
      preview_->setItem(row + 1, column, new QTableWidgetItem(record.cells.value(column)));
    }
  }
  preview_->setHorizontalHeaderLabels(titles);
  preview_->setVerticalHeaderLabels(lines);
  preview_->resizeColumnsToContents();
  // Import needs a column and at least one row beyond the header; a checked header with a single
  // record disables it.
  import_button_->setEnabled(columns > 0 && table_.records.size() > first_row);
}

void ImportDialog::ForgetRefusals() {
  refused_list_->clear();
  refused_list_->hide();
  good_rows_button_->hide();
  // While the table is empty, the message (a read error or the no-rows text) stays visible through
  // every refill.
  if (!table_.records.isEmpty()) message_label_->hide();
}

void ImportDialog::ShowMessage(const QString& text) {
  message_label_->setText(text);
  message_label_->show();
}

void ImportDialog::ImportButtonClick() { RunImport(false); }

void ImportDialog::ImportGoodRowsButtonClick() { RunImport(true); }

void ImportDialog::RunImport(bool store_good_rows) {
  ForgetRefusals();
  GoodsImportRequest request;
  request.columns = columns_;
  // The importer gets the same header flag the preview uses, so it skips the same first record.
  request.header = header_check_->isChecked();
  request.mode = Mode();
  request.store_good_rows = store_good_rows;
  try {
    // Only QuibrelError is caught here; other exceptions are not caught in this method.
    report_ = importer_(table_, request);
  } catch (const QuibrelError& error) {
    ShowMessage(error.text());
    return;
  }
  // A stored report closes the dialog as accepted, so Report() is then valid for the caller.
  if (report_.stored) {
    accept();
    return;
  }
  // With no passing row there is nothing the good-rows button could store, so it stays hidden.
  if (report_.Passed() == 0) {
    ShowMessage(LangText("Import", "NonePass", "No row passes the checks; nothing was stored."));
  } else {
    ShowMessage(LangText("Import", "Refused", "Rows refused: %1. Nothing was stored.")
                    .arg(report_.refused.size()));
    good_rows_button_->setText(
        LangText("Import", "GoodRows", "Import the rows that pass (%1)").arg(report_.Passed()));
    good_rows_button_->show();
  }
  // For example, 1500 refusals list the first 1000 lines followed by "and 500 more".
  for (qsizetype i = 0; i < std::min<qsizetype>(report_.refused.size(), kListedRefusals); ++i) {
    refused_list_->addItem(RefusalLine(report_.refused[i]));
  }
  if (report_.refused.size() > kListedRefusals) {
    refused_list_->addItem(
        LangText("Text", "AndMore", "and %1 more").arg(report_.refused.size() - kListedRefusals));
  }
  // The list stays hidden when the report refused nothing.
  refused_list_->setVisible(refused_list_->count() > 0);
}

}  // namespace quibrel
