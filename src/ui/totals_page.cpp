/*
 * Builds the totals page: a toolbar, a grid over a TotalsModel, and a filter bar with two
 * date-time moments and a search text with its field chooser. The filter widgets feed
 * ChangeTotalsFilter, which packs them into a TotalsFilter for the model; title clicks set or drop
 * the sort field in the same filter. Delete and Export open a TotalsReader on the totals
 * connection with the model's current filter, so they act on the rows the grid shows. Attach ties
 * the model to the base's totals table and must come first, since both commands return early
 * without a workspace.
 */
#include "ui/totals_page.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QStyle>
#include <QTableView>
#include <QTemporaryFile>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

#include "core/quibrel_error.h"
#include "core/status_sink.h"
#include "db/goods_base.h"
#include "i18n/lang_text.h"
#include "totals/totals_export.h"
#include "totals/totals_model.h"
#include "ui/grid_columns.h"
#include "ui/guarded_call.h"
#include "ui/moment_edit.h"
#include "ui/open_as_new_document.h"
#include "ui/tool_bar.h"
#include "workspace/workspace.h"

namespace quibrel {

namespace {

// Length limit of the search text while the chosen field is PLU.
constexpr int kPluSearchLimit = 8;
constexpr int kNoLimit = 32767;  // QLineEdit's own maximum
// The chooser offers the fields of the first three columns, in their current display order.
constexpr int kSearchChoices = 3;
// Column widths in characters, by column: names and moments need room, numbers little.
constexpr int kColumnChars[] = {14, 8, 24, 8, 8, 8, 8, 8, 19, 19};
// kColumnChars at this index is not used, because this column's width is left to
// FitColumnsToTitles.
constexpr int kNameColumn = 2;

// Restores the normal cursor however the command ends.
class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

QLabel* Label(const char* name, const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  return label;
}

}  // namespace

TotalsPage::TotalsPage(QWidget* parent) : QWidget(parent) {
  setObjectName("TotalsSheet");

  delete_button_ = MakeToolButton(this, "DeleteTotalsButton", LangText("Totals", "Delete", "Delete"),
                                  QStyle::SP_TrashIcon);
  export_button_ = MakeToolButton(this, "ExportTotalsButton", LangText("Totals", "Export", "Export"),
                              QStyle::SP_FileDialogContentsView);
  download_button_ = MakeToolButton(this, "DownloadTotalsButton",
                                    LangText("Totals", "Download", "Download"),
                                    QStyle::SP_ArrowDown);
  download_button_->setEnabled(false);
  load_button_ = MakeToolButton(this, "LoadTotalsButton", LangText("Totals", "Load", "Read"),
                                QStyle::SP_DialogOpenButton);
  // Enabled once the card commands are attached.
  load_button_->setEnabled(false);
  auto* toolbar = new QWidget(this);
  toolbar->setObjectName("TotalsToolBar");
  toolbar_layout_ = new QHBoxLayout(toolbar);
  toolbar_layout_->setContentsMargins(0, 0, 0, 0);
  toolbar_layout_->setSpacing(2);
  toolbar_layout_->addWidget(download_button_);
  toolbar_layout_->addWidget(load_button_);
  toolbar_layout_->addWidget(ToolBarSeparator(toolbar));
  toolbar_layout_->addWidget(export_button_);
  toolbar_layout_->addWidget(delete_button_);
  toolbar_layout_->addStretch(1);

  model_ = new TotalsModel(this);
  grid_ = new QTableView(this);
  grid_->setObjectName("TotalsGrid");
  grid_->setModel(model_);
  // Whole rows are selected, several at once, and never edited in place; the delete command works
  // on this selection.
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setWordWrap(false);
  grid_->horizontalHeader()->setSectionsMovable(true);
  grid_->horizontalHeader()->setSectionsClickable(true);
  grid_->horizontalHeader()->setSortIndicatorShown(false);
  // Rows of one height let the grid place millions of them without measuring any.
  grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
  grid_->verticalHeader()->hide();
  // The grid's filter turns a plain Delete key into the delete command.
  grid_->installEventFilter(this);

  date1_ = new MomentEdit(MomentEdit::Kind::kDate, this);
  date1_->setObjectName("TotalsDate1");
  time1_ = new MomentEdit(MomentEdit::Kind::kTime, this);
  time1_->setObjectName("TotalsTime1");
  date2_ = new MomentEdit(MomentEdit::Kind::kDate, this);
  date2_->setObjectName("TotalsDate2");
  time2_ = new MomentEdit(MomentEdit::Kind::kTime, this);
  time2_->setObjectName("TotalsTime2");
  search_edit_ = new QLineEdit(this);
  search_edit_->setObjectName("TotalsSearchEdit");
  // The search starts with the PLU limit; TotalsSearchComboChange sets the limit again whenever
  // the chosen field changes.
  search_edit_->setMaxLength(kPluSearchLimit);
  search_edit_->setClearButtonEnabled(true);
  search_edit_->installEventFilter(this);
  search_combo_ = new QComboBox(this);
  search_combo_->setObjectName("TotalsSearchCombo");
  search_combo_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  search_combo_->setMinimumContentsLength(12);

  auto* filter_bar = new QHBoxLayout;
  filter_bar->setSpacing(6);
  filter_bar->addWidget(Label("TotalsRangeLabel", LangText("Totals", "Range", "Period"), this));
  filter_bar->addWidget(date1_);
  filter_bar->addWidget(time1_);
  filter_bar->addWidget(new QLabel(QStringLiteral("\u2013"), this));
  filter_bar->addWidget(date2_);
  filter_bar->addWidget(time2_);
  filter_bar->addSpacing(12);
  filter_bar->addWidget(Label("TotalsFindLabel1", LangText("Totals", "Find", "Find"), this));
  filter_bar->addWidget(search_edit_, 1);
  filter_bar->addWidget(Label("TotalsFindLabel2", LangText("Totals", "In", "in"), this));
  filter_bar->addWidget(search_combo_);

  auto* page_layout = new QVBoxLayout(this);
  page_layout->setContentsMargins(6, 6, 6, 6);
  page_layout->setSpacing(6);
  page_layout->addWidget(toolbar);
  page_layout->addWidget(grid_, 1);
  page_layout->addLayout(filter_bar);

  // A warning box with Yes as the default button, so Enter confirms.
  question_box_ = [this](const QString& caption, const QString& text) {
    QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::Yes | QMessageBox::No, this);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
  };
  message_box_ = [this](const QString& caption, const QString& text) {
    QMessageBox box(QMessageBox::Information, caption, text, QMessageBox::Ok, this);
    box.exec();
  };
  // The export hands its file to this function; a false result shows the no-office-program
  // message.
  document_opener_ = &OpenAsNewDocument;

  // Every handler runs guarded: a failed read or write shows its message, and the page goes on.
  const auto refilter = Guarded(this, [this] { ChangeTotalsFilter(); });
  for (MomentEdit* edit : {date1_, time1_, date2_, time2_}) {
    // Each moment edit and the search text refilter on every change, through the one guarded
    // handler.
    connect(edit, &QLineEdit::textChanged, this, refilter);
  }
  connect(search_edit_, &QLineEdit::textChanged, this, refilter);
  connect(search_combo_, &QComboBox::currentIndexChanged, this,
          Guarded(this, [this](int position) { TotalsSearchComboChange(position); }));
  connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this,
          Guarded(this, [this](int column) { TotalsGridTitleClick(column); }));
  connect(delete_button_, &QToolButton::clicked, this,
          Guarded(this, [this] { DeleteTotalsButtonClick(); }));
  connect(export_button_, &QToolButton::clicked, this,
          Guarded(this, [this] { ExportTotalsButtonClick(); }));
  // New titles refit the columns, list changes decide again whether Delete is enabled, and read
  // failures show in a message box.
  connect(model_, &TotalsModel::headerDataChanged, this, &TotalsPage::FitColumns);
  connect(model_, &TotalsModel::ListChanged, this, &TotalsPage::SetDeleteTotalsButton);
  connect(model_, &TotalsModel::ReadFailed, this, &TotalsPage::ShowReadFailure);
  // Runs once at construction, so the button state and column widths match the model before any
  // base is attached.
  SetDeleteTotalsButton();
  FitColumns();
}

TotalsPage::~TotalsPage() = default;

void TotalsPage::FitColumns() {
  // From the titles and a typical value, never from the rows: measuring them would read them all.
  // The name column takes the width the others leave, so no column is scrolled out of view.
  const QFontMetrics metrics = grid_->fontMetrics();
  QList<int> widths;
  for (int column = 0; column < model_->columnCount(); ++column) {
    // The name column only needs its title: it gets the rest anyway.
    widths << (column == kNameColumn
                   ? 0
                   : metrics.horizontalAdvance(QLatin1Char('0')) * kColumnChars[column] + 12);
  }
  FitColumnsToTitles(*grid_, {kNameColumn}, widths);
}

void TotalsPage::Attach(Workspace& workspace) {
  workspace_ = &workspace;
  TotalsTable& totals = workspace.base().Totals();
  // Rows came (an import) or went, or another base was opened: read the list again.
  connect(&totals, &TotalsTable::RowsChanged, this, Guarded(this, [this, &totals] {
            model_->SetConnection(totals.connection(), totals.Path());
          }));
  // StopCounting on the model is called before the table changes.
  connect(&totals, &TotalsTable::AboutToChange, model_, &TotalsModel::StopCounting);
  // The first read happens here, since the model has no connection until now.
  model_->SetConnection(totals.connection(), totals.Path());
}

void TotalsPage::ShowReadFailure(const QString& text) {
  message_box_(LangText("Text", "ErrorData", "Error"), text);
}

void TotalsPage::FillSearchChooser() {
  // filling_chooser_ makes TotalsSearchComboChange ignore the index changes that clear and addItem
  // emit.
  filling_chooser_ = true;
  search_combo_->clear();
  const QHeaderView* header = grid_->horizontalHeader();
  for (int position = 0; position < kSearchChoices; ++position) {
    // logicalIndex maps the visual position to the model column, so a moved column's title appears
    // at its moved place.
    search_combo_->addItem(
        model_->headerData(header->logicalIndex(position), Qt::Horizontal).toString());
  }
  filling_chooser_ = false;
  // The second visible column becomes the default search field, with its length limit set at once.
  search_combo_->setCurrentIndex(1);
  TotalsSearchComboChange(1);
}

void TotalsPage::SetDeleteTotalsButton() { delete_button_->setEnabled(!model_->IsEmpty()); }

void TotalsPage::ClearFilter() {
  // Each edit that held text emits textChanged on clearing, so the filter is rebuilt after each
  // one.
  for (MomentEdit* edit : {date1_, time1_, date2_, time2_}) edit->clear();
  search_edit_->clear();
}

QString TotalsPage::SearchField() const {
  const int position = search_combo_->currentIndex();
  // An empty chooser (-1) yields an empty field name.
  if (position < 0) return QString();
  // The field of the grid column now at that position, which the operator may have moved.
  const int logical = grid_->horizontalHeader()->logicalIndex(position);
  // QList::value gives an empty string for an index past the end of TotalsColumns.
  return logical >= 0 ? TotalsColumns().value(logical) : QString();
}

void TotalsPage::ChangeTotalsFilter() {
  // An empty field counts as the earliest moment.
  const auto moment = [](MomentEdit* date, MomentEdit* time) {
    return QDateTime(date->Date().value_or(QDate(1899, 12, 30)),
                     time->Time().value_or(QTime(0, 0)));
  };
  if (moment(date2_, time2_) < moment(date1_, time1_)) {
    // The end takes the start's date and time: a start alone means that one moment.
    for (MomentEdit* edit : {date2_, time2_}) edit->blockSignals(true);
    date2_->setText(date1_->text());
    time2_->setText(time1_->text());
    for (MomentEdit* edit : {date2_, time2_}) edit->blockSignals(false);
  }
  TotalsFilter filter = model_->filter();
  // The other filter fields, such as the sort field, are kept; only the range and the search are
  // rebuilt.
  filter.from.reset();
  filter.to.reset();
  // A bound is set only when its date has a value; a time typed without its date adds no bound.
  if (date1_->HasValue()) filter.from = moment(date1_, time1_);
  if (date2_->HasValue()) filter.to = moment(date2_, time2_);
  filter.search_text = search_edit_->text();
  // The field is attached only together with a search text, so an empty search filters nothing.
  filter.search_field = filter.search_text.isEmpty() ? QString() : SearchField();
  model_->SetFilter(filter);
  SetDeleteTotalsButton();
}

void TotalsPage::TotalsSearchComboChange(int position) {
  if (filling_chooser_ || position < 0) return;
  // The text is cleared before the limit changes, so a longer text is not cut; clearing also
  // refilters through textChanged.
  search_edit_->clear();
  // Only a field titled exactly "PLU" gets the digit limit; every other field is unlimited.
  search_edit_->setMaxLength(search_combo_->itemText(position) == QLatin1String("PLU")
                                 ? kPluSearchLimit
                                 : kNoLimit);
}

bool TotalsPage::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  if (watched == search_edit_) {
    // Only typed characters are judged; moving and editing keys pass.
    const QString typed = key->text();
    if (typed.size() != 1 || !typed[0].isPrint() || key->key() == Qt::Key_Backspace) return false;
    // Text fields take any character; in other fields, returning true drops everything but ASCII
    // digits.
    if (IsTextSearchField(SearchField())) return false;
    return !(typed[0] >= u'0' && typed[0] <= u'9');
  }
  if (watched == grid_ && key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier) {
    // RunGuarded keeps a failure in the delete from leaving the event filter; the key is consumed
    // either way.
    RunGuarded(this, [this] { DeleteTotalsButtonClick(); });
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TotalsPage::TotalsGridTitleClick(int column) {
  // An out-of-range column, such as -1, is ignored.
  if (column < 0 || column >= TotalsColumns().size()) return;
  TotalsFilter filter = model_->filter();
  // sectionClicked gives the logical index, so the field is the right one wherever the column was
  // moved.
  const QString field = TotalsColumns()[column];
  // A second click on the same title gives the table's own order back.
  filter.sort_field = filter.sort_field == field ? QString() : field;
  QHeaderView* header = grid_->horizontalHeader();
  header->setSortIndicatorShown(!filter.sort_field.isEmpty());
  // The indicator always shows ascending, since the filter holds only a sort field and no
  // direction.
  if (!filter.sort_field.isEmpty()) header->setSortIndicator(column, Qt::AscendingOrder);
  model_->SetFilter(filter);
  SetDeleteTotalsButton();
}

QList<QPair<int, int>> TotalsPage::SelectedRanges() const {
  // Ranges, not one index per row: a selection may span millions of rows.
  QList<QPair<int, int>> ranges;
  for (const QItemSelectionRange& range : grid_->selectionModel()->selection()) {
    ranges << qMakePair(range.top(), range.bottom());
  }
  // Once sorted by top, touching or overlapping ranges merge; for example, (5,9), (0,3) and (4,6)
  // become (0,9).
  std::sort(ranges.begin(), ranges.end());
  QList<QPair<int, int>> merged;
  for (const auto& range : ranges) {
    if (!merged.isEmpty() && range.first <= merged.last().second + 1) {
      merged.last().second = std::max(merged.last().second, range.second);
    } else {
      merged << range;
    }
  }
  return merged;
}

void TotalsPage::DeleteTotalsButtonClick() {
  if (workspace_ == nullptr || model_->IsEmpty()) return;
  QList<QPair<int, int>> ranges = SelectedRanges();
  qint64 selected = 0;
  // qint64 keeps the count of a very large selection from overflowing.
  for (const auto& [first, last] : ranges) selected += last - first + 1;
  // A missing current row (-1) becomes row 0.
  const int current = std::max(grid_->currentIndex().row(), 0);

  QString question;
  // Several rows get a general question; one row or none names the PLU and name of the current
  // row.
  if (selected > 1) {
    question = LangText("Text", "DeleteTotals", "Delete items?");
  } else {
    const TotalsRow* row = model_->RowAt(current);
    const auto text_of = [row](int value) {
      // A null row pointer or a null value gives an empty text.
      return row == nullptr || row->values[value].isNull() ? QString()
                                                            : row->values[value].toString();
    };
    question = LangText("Text", "DeleteTotal", "Delete item?") + "\r\n" +
               LangText("Text", "PLU", "PLU") + ": " + text_of(1) + "\r\n" +
               LangText("Text", "Name", "Name") + ": " + text_of(2);
  }
  if (!question_box_(LangText("Text", "TotalDeleting", "Delete item"), question)) return;
  // With nothing selected, the current row is deleted alone.
  if (selected == 0) ranges = {qMakePair(current, current)};
  DeleteRows(ranges);
}

void TotalsPage::DeleteRows(const QList<QPair<int, int>>& ranges) {
  GoodsBase& base = workspace_->base();
  // When the count is known and one range runs from row 0 to the last row, the whole filtered list
  // goes by DeleteAll instead of by listing ids. For example, 1,000,000 rows selected as (0,
  // 999999).
  const bool whole_list = model_->CountKnown() && ranges.size() == 1 &&
                          ranges.first().first == 0 &&
                          ranges.first().second == model_->rowCount() - 1;
  {
    // All selected rows go, or none. Opening the transaction stops the count in progress,
    // which would hold the commit up.
    GoodsBase::Transaction transaction(base, {});
    TotalsReader reader(base.Totals().connection(), model_->filter());
    if (whole_list) {
      reader.DeleteAll();
    } else {
      reader.DeleteIds(model_->IdsAt(ranges));
    }
    // Commit is reached only when the delete did not throw.
    transaction.Commit();
  }
  // The old selection's row numbers no longer match the list, so it is cleared.
  grid_->clearSelection();
  SetDeleteTotalsButton();
}

void TotalsPage::ExportTotalsButtonClick() {
  if (workspace_ == nullptr) return;
  QString path;
  {
    // The wait cursor covers only the writing, not the opening of the file afterwards.
    WaitCursor wait;
    path = WriteWorkbook();
  }
  if (!document_opener_(path)) {
    message_box_(LangText("Totals", "Export", "Export"), NoOfficeProgramText(path));
  }
}

QString TotalsPage::WriteWorkbook() {
  QTemporaryFile file(QDir::tempPath() + "/Totals-XXXXXX.xlsx");
  // The file must outlive this object so that the opener can read it; only a failed export removes
  // it.
  file.setAutoRemove(false);
  if (!file.open()) {
    throw QuibrelError(QStringLiteral("No temporary file could be made: %1").arg(file.errorString()));
  }
  const QString path = file.fileName();
  // Closed so that ExportTotals can write to the path itself.
  file.close();

  TotalsReader reader(workspace_->base().Totals().connection(), model_->filter());
  TotalsExportOptions options;
  // Any default column list is dropped, and the columns follow the header's visual order, so the
  // workbook matches the grid as arranged.
  options.columns.clear();
  const QHeaderView* header = grid_->horizontalHeader();
  for (int position = 0; position < header->count(); ++position) {
    const int logical = header->logicalIndex(position);
    options.columns << logical;
    options.titles << model_->headerData(logical, Qt::Horizontal).toString();
  }
  if (status_ != nullptr) {
    // The model's count is reused when known, otherwise the reader counts; the values are clamped
    // to INT_MAX for the int progress bar.
    const qint64 total = model_->CountKnown() ? model_->rowCount() : reader.Count();
    status_->ShowLine(LangText("Totals", "Exporting", "Exporting the totals..."), kProgressColour);
    status_->ShowProgress(static_cast<int>(std::min<qint64>(total, INT_MAX)));
    options.progress = [this](qint64 rows) {
      status_->SetProgress(static_cast<int>(std::min<qint64>(rows, INT_MAX)));
      // ProcessEvents lets the progress bar repaint during the export.
      status_->ProcessEvents();
    };
  }
  const auto hide_status = [this] {
    if (status_ == nullptr) return;
    status_->HideProgress();
    status_->HideMessageWindow();
  };
  try {
    ExportTotals(reader, path, options);
  } catch (...) {
    hide_status();
    QFile::remove(path);
    throw;
  }
  hide_status();
  return path;
}

}  // namespace quibrel
