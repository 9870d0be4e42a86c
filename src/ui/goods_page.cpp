/*
 * Builds the goods page: a tool bar, the products grid and a search bar on the left, and the
 * ticket settings panel on the right. Several handlers return early while no workspace is
 * attached; Attach hands the goods row set to the grid, installs the search filter and the
 * before-post checks, and enables the word export. Searching runs through the row set's filter:
 * the edit stores the upper-cased text, and ProductsDataSetFilterRecord tests the field the combo
 * shows against it as a prefix. New and copied items take the PLU after the largest one among all
 * goods. Deleting several rows runs inside a base transaction.
 */
#include "ui/goods_page.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "db/goods_base.h"
#include "db/goods_rules.h"
#include "db/money_format.h"
#include "db/row_set_model.h"
#include "i18n/lang_text.h"
#include "ui/open_as_new_document.h"
#include "ui/guarded_call.h"
#include "ui/products_grid.h"
#include "ui/ticket_settings_panel.h"
#include "ui/tool_bar.h"
#include "workspace/workspace.h"

namespace quibrel {

namespace {

// Longest search text per searched column; 0 for no limit.
constexpr int kSearchLimits[kGoodsColumnCount] = {8, 0, 0, 0, 7, 3};
constexpr int kNoLimit = 32767;  // QLineEdit's own maximum
// Chooser and grid positions that the key filter treats specially.
constexpr int kPluColumn = 0, kPriceColumn = 4, kShelfLifeColumn = 5;

}  // namespace

// Builds the widgets only; everything that needs the goods waits for Attach.
GoodsPage::GoodsPage(QWidget* parent) : QWidget(parent) {
  setObjectName("BaseSheet");
  setAttribute(Qt::WA_OpaquePaintEvent, false);

  add_button_ = MakeButton("AddProductButton", LangText("Products", "New", "New"),
                           QStyle::SP_FileIcon);
  copy_button_ = MakeButton("CopyProductButton", LangText("Products", "Copy", "Copy"),
                            QStyle::SP_FileDialogDetailedView);
  delete_button_ = MakeButton("DeleteProductButton", LangText("Products", "Delete", "Delete"),
                              QStyle::SP_TrashIcon);
  transmit_button_ = MakeButton("TransmitProductsButton", LangText("Products", "Upload", "Upload"),
                                QStyle::SP_ArrowUp);
  receive_button_ = MakeButton("ReceiveProductsButton",
                               LangText("Products", "Download", "Download"), QStyle::SP_ArrowDown);
  word_button_ = MakeButton("ProductsToWordButton", LangText("Products", "Export", "Export"),
                            QStyle::SP_FileDialogContentsView);
  to_card_button_ = MakeButton("ProductsToCardButton", LangText("Products", "Save", "Save"),
                               QStyle::SP_DialogSaveButton);
  from_card_button_ = MakeButton("ProductsFromCardButton", LangText("Products", "Load", "Load"),
                                 QStyle::SP_DialogOpenButton);
  import_button_ = MakeButton("ImportProductsButton", LangText("Products", "Import", "Import"),
                              QStyle::SP_FileLinkIcon);
  csv_button_ = MakeButton("ExportCsvButton", LangText("Products", "ExportCsv", "Export list"),
                           QStyle::SP_FileDialogListView);
  // Their commands belong to the exchange and card work, and the export is wired when the page
  // is attached to the goods; the exchange buttons are enabled once the first scale search has
  // ended.
  for (QToolButton* button : {transmit_button_, receive_button_, word_button_, to_card_button_,
                              from_card_button_}) {
    button->setEnabled(false);
  }

  // A tool bar, so that buttons that do not fit (long captions in some languages) move into its
  // extension menu instead of widening the window past its size.
  auto* toolbar = new QToolBar(this);
  toolbar->setObjectName("ProductsToolBar");
  toolbar->setMovable(false);
  toolbar->setFloatable(false);
  toolbar->setIconSize(QSize(16, 16));
  toolbar->setStyleSheet("QToolBar { border: 0px; padding: 0px; spacing: 2px; }");
  for (QToolButton* button : {add_button_, copy_button_, delete_button_}) toolbar->addWidget(button);
  toolbar->addSeparator();
  for (QToolButton* button : {transmit_button_, receive_button_}) toolbar->addWidget(button);
  toolbar->addSeparator();
  for (QToolButton* button : {word_button_, import_button_, csv_button_}) toolbar->addWidget(button);
  toolbar->addSeparator();
  for (QToolButton* button : {to_card_button_, from_card_button_}) toolbar->addWidget(button);

  grid_ = new ProductsGrid(this);

  find_label1_ = new QLabel(LangText("Products", "Find", "Find"), this);
  find_label1_->setObjectName("FindLabel1");
  search_edit_ = new QLineEdit(this);
  search_edit_->setObjectName("SearchEdit");
  search_edit_->setClearButtonEnabled(true);
  // The event filter lets SearchEditKeyPress refuse characters that the chosen field cannot hold.
  search_edit_->installEventFilter(this);
  find_label1_->setBuddy(search_edit_);
  find_label2_ = new QLabel(LangText("Products", "In", "in"), this);
  find_label2_->setObjectName("FindLabel2");
  search_combo_ = new QComboBox(this);
  search_combo_->setObjectName("SearchCombo");
  search_combo_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  search_combo_->setMinimumContentsLength(14);

  auto* search_bar = new QHBoxLayout;
  search_bar->setSpacing(6);
  search_bar->addWidget(find_label1_);
  search_bar->addWidget(search_edit_, 1);
  search_bar->addWidget(find_label2_);
  search_bar->addWidget(search_combo_);

  auto* goods_column = new QVBoxLayout;
  goods_column->setSpacing(6);
  goods_column->addWidget(toolbar);
  goods_column->addWidget(grid_, 1);
  goods_column->addLayout(search_bar);

  ticket_panel_ = new TicketSettingsPanel(this);
  // The label preview is shown at half size, 216 pixels wide, with its settings above it.
  ticket_panel_->setFixedWidth(240);
  connect(ticket_panel_, &TicketSettingsPanel::RedrawRequested, this,
          &GoodsPage::PreviewRedrawRequested);

  auto* page_layout = new QHBoxLayout(this);
  page_layout->setContentsMargins(6, 6, 6, 6);
  page_layout->setSpacing(8);
  page_layout->addLayout(goods_column, 1);
  page_layout->addWidget(ticket_panel_);

  // The message boxes and the document opener are std::function members so that their setters can
  // replace them; Yes is the default button of the question.
  question_box_ = [this](const QString& caption, const QString& text) {
    QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::Yes | QMessageBox::No, this);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
  };
  error_box_ = [this](const QString& caption, const QString& text) {
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, this);
    box.exec();
  };
  document_opener_ = OpenAsNewDocument;
  notice_box_ = [this](const QString& caption, const QString& text) {
    QMessageBox box(QMessageBox::Information, caption, text, QMessageBox::Ok, this);
    box.exec();
  };

  connect(add_button_, &QToolButton::clicked, this, Guarded(this, [this] { AddProductButtonClick(); }));
  connect(copy_button_, &QToolButton::clicked, this, Guarded(this, [this] { CopyProductButtonClick(); }));
  connect(delete_button_, &QToolButton::clicked, this, Guarded(this, [this] { DeleteProductButtonClick(); }));
  // The grid's Delete key reaches the same handler as the Delete button.
  connect(grid_, &ProductsGrid::DeleteKeyPressed, this, Guarded(this, [this] { DeleteProductButtonClick(); }));
  connect(grid_, &QAbstractItemView::clicked, this, Guarded(this, [this] { ProductsGridCellClick(); }));
  connect(grid_->horizontalHeader(), &QHeaderView::sectionClicked, this,
          Guarded(this, [this](int column) { ProductsGridTitleClick(column); }));
  connect(search_edit_, &QLineEdit::textChanged, this,
          Guarded(this, [this](const QString& text) { SearchEditChange(text); }));
  connect(search_combo_, &QComboBox::currentIndexChanged, this,
          Guarded(this, [this](int position) { SearchComboChange(position); }));
  // Refusals of typed grid input go to the same error box as the page's own refusals.
  grid_->SetInputErrorReport([this](const QString& text) { ShowRefusal(text); });
}

QToolButton* GoodsPage::MakeButton(const char* name, const QString& text, int icon) {
  return MakeToolButton(this, name, text, static_cast<QStyle::StandardPixmap>(icon));
}

// Dereferences workspace_ without a check, so it may only be called after Attach.
RowSet& GoodsPage::Goods() const { return workspace_->base().Goods(); }

void GoodsPage::Attach(Workspace& workspace) {
  workspace_ = &workspace;
  ticket_panel_->Attach(workspace);
  ticket_panel_->SetErrorBox([this](const QString& text) { ShowRefusal(text); });
  RowSet& goods = workspace.base().Goods();
  grid_->SetRowSet(goods);
  // The filter is a callback that runs at each record test, so it follows both search_upper_ and
  // the chooser's current field.
  goods.SetFilter([this](const RowSet::Values& values) {
    return ProductsDataSetFilterRecord(values);
  });
  // A pointer is captured so that each post reads flRefresh from the workspace at that moment
  // instead of a value fixed now.
  Workspace* space = &workspace;
  goods.SetBeforePost(MakeGoodsBeforePost(
      workspace.base(), [space] { return space->flRefresh; },
      [this] { return grid_->TypePickList().value(0); },
      [this](const QString& text) { ShowRefusal(text); }));
  connect(word_button_, &QToolButton::clicked, this,
          Guarded(this, [this] { ProductsToWordButtonClick(); }));
  // The word export needs the goods, so its button is enabled only here.
  word_button_->setEnabled(true);
}

void GoodsPage::ShowRefusal(const QString& text) {
  error_box_(LangText("Text", "ErrorData", "Error"), text);
}

void GoodsPage::RequestPreviewRedraw() {
  // No redraw is requested before Attach or while the workspace's flRefresh is false.
  if (workspace_ != nullptr && workspace_->flRefresh) emit PreviewRedrawRequested();
}

// Only disables; together with EnableGoodsWhenNotEmpty it leaves the grid and delete button
// matching whether goods exist.
void GoodsPage::DisableGoodsWhenEmpty() {
  if (!Goods().IsEmpty()) return;
  grid_->setEnabled(false);
  delete_button_->setEnabled(false);
}

void GoodsPage::EnableGoodsWhenNotEmpty() {
  if (Goods().IsEmpty()) return;
  grid_->setEnabled(true);
  delete_button_->setEnabled(true);
}

void GoodsPage::FillSearchChooser() {
  // The flag makes SearchComboChange ignore the index changes that clear and addItem emit while
  // the list is rebuilt.
  filling_chooser_ = true;
  search_combo_->clear();
  for (int i = 0; i < kGoodsColumnCount; ++i) {
    // Captions come from the grid's model when one is set, and otherwise from GoodsColumnCaption.
    search_combo_->addItem(grid_->Model() != nullptr
                               ? grid_->Model()->headerData(i, Qt::Horizontal).toString()
                               : GoodsColumnCaption(i));
  }
  // The chooser starts on the second column; its limit is applied by hand because the change
  // signal was ignored.
  search_combo_->setCurrentIndex(1);
  filling_chooser_ = false;
  ApplySearchLimit(1);
  // The base was opened with the filter of the field chosen before; the search must test the
  // field the chooser shows now.
  if (Goods().Filtered()) Goods().Refilter();
}

void GoodsPage::ClearSearch() {
  // The filter goes off first, so the textChanged that clearing a non-empty edit emits finds the
  // filter already off and only reselects the current row.
  Goods().SetFiltered(false);
  search_upper_.clear();
  search_edit_->clear();
}

// Scans every record the row set offers right now, so a filter on narrows the scan; an empty set
// gives 0, so the first item gets PLU 1.
qint64 GoodsPage::LargestPlu(RowSet& goods) const {
  const int plu = goods.FieldIndex("PLU");
  qint64 largest = 0;
  for (int position = 0; position < goods.RecordCount(); ++position) {
    largest = std::max(largest, goods.ValueAt(position, plu).toLongLong());
  }
  return largest;
}

std::optional<QVariant> GoodsPage::PluAfter(qint64 largest) {
  QVariant plu;
  // The candidate goes through the PLU field's own conversion, e.g. largest 41 is tried as the
  // text 42; a refusal means the next number is out of range, and nothing is added.
  if (const std::optional<QString> refusal =
          ConvertGoodsInput("PLU", QString::number(largest + 1), &plu)) {
    ShowRefusal(*refusal);
    return std::nullopt;
  }
  return plu;
}

void GoodsPage::AddProductButtonClick() {
  RowSet& goods = Goods();
  // Clearing the search turns the filter off, so LargestPlu sees all goods and the new row is
  // visible.
  search_edit_->clear();
  goods.SetFiltered(false);
  // A pending edit is stored (or refused) before the numbers are read.
  if (goods.IsEditing()) goods.Post();
  const std::optional<QVariant> plu = PluAfter(LargestPlu(goods));
  if (!plu) return;
  goods.Append();
  goods.SetFieldValue("PLU", *plu);
  // Price is stored as text with the locale's separator, e.g. 0,00 where the separator is a comma.
  goods.SetFieldValue("Price", "0" + FormatSettings().decimal_separator + "00");
  goods.SetFieldValue("ZirkDuringDate", 0);
  goods.SetFieldValue("ZirkName1", QStringLiteral(""));
  goods.SetFieldValue("ZirkName2", QStringLiteral(""));
  // The first entry of the type pick list is the default type.
  goods.SetFieldValue("Type", grid_->TypePickList().value(0));
  goods.Post();
  RequestPreviewRedraw();
  delete_button_->setEnabled(true);
  grid_->setEnabled(true);
  grid_->SelectCurrentRowOnly();
}

void GoodsPage::CopyProductButtonClick() {
  RowSet& goods = Goods();
  if (goods.IsEditing()) goods.Post();
  // The current record's values are copied into the workspace's TempProduct, one entry per field,
  // before the row set moves.
  QVector<QVariant>& temp = workspace_->TempProduct;
  temp.resize(goods.fields().size());
  for (int i = 0; i < goods.fields().size(); ++i) temp[i] = goods.FieldByName(goods.fields()[i]);

  qint64 largest = 0;
  if (goods.Filtered()) {
    // The largest PLU of all goods, not only of those the search shows.
    goods.DisableControls();
    goods.SetFiltered(false);
    largest = LargestPlu(goods);
    // The filter is put back afterwards, so the search stays as the operator left it.
    goods.SetFiltered(true);
    goods.EnableControls();
  } else {
    largest = LargestPlu(goods);
  }
  const std::optional<QVariant> plu = PluAfter(largest);
  if (!plu) return;
  temp[goods.FieldIndex("PLU")] = *plu;

  goods.Append();
  // The loop starts at field 1, so the first field of the copy is left as Append gives it.
  for (int i = 1; i < goods.fields().size(); ++i) goods.SetFieldValue(goods.fields()[i], temp[i]);
  goods.Post();
  grid_->SelectCurrentRowOnly();
  RequestPreviewRedraw();
}

void GoodsPage::DeleteProductButtonClick() {
  RowSet& goods = Goods();
  const auto text_of = [&](const char* field) {
    const QVariant value = goods.FieldByName(field);
    // Null fields show as empty text in the question.
    return value.isNull() ? QString() : value.toString();
  };
  const QList<int> selected = grid_->SelectedRows();
  QString question;
  // With fewer than two rows selected, the current record is the one deleted, and the question
  // names its PLU and both name lines.
  if (selected.size() < 2) {
    question = LangText("Text", "DeleteItem", "Delete item?") + "\n" +
               LangText("Text", "PLU", "PLU") + ": " + text_of("PLU") + "\n" +
               LangText("Text", "Name", "Name") + ": " + text_of("ZirkName1") + " " +
               text_of("ZirkName2");
  } else {
    question = LangText("Text", "DeleteItems", "Delete selected items?");
  }
  if (!question_box_(LangText("Text", "ItemDeleting", "Delete item"), question)) return;

  // When the set is already empty, nothing is deleted, but the grid selection and preview are
  // still updated.
  if (!goods.IsEmpty()) {
    if (selected.size() < 2) {
      goods.Delete();
    } else {
      // All selected goods go, or none: the rows are found by bookmark first, since deleting
      // one moves the positions of the others.
      if (goods.IsEditing()) goods.Post();
      GoodsBase::Transaction transaction(workspace_->base(), {&goods});
      QList<RowSet::Bookmark> marks;
      for (int row : selected) {
        goods.MoveTo(row);
        marks << goods.GetBookmark();
      }
      for (RowSet::Bookmark mark : marks) {
        // A bookmark that can no longer be reached is skipped instead of deleting another row.
        if (goods.GotoBookmark(mark)) goods.Delete();
      }
      transaction.Commit();
    }
  }
  grid_->SelectCurrentRowOnly();
  RequestPreviewRedraw();
  // When the last item is gone, the grid and delete button are disabled, as DisableGoodsWhenEmpty
  // does.
  if (goods.IsEmpty()) {
    delete_button_->setEnabled(false);
    grid_->setEnabled(false);
  }
}

bool GoodsPage::ProductsDataSetFilterRecord(const RowSet::Values& values) const {
  // Always the field the chooser shows, even when it changed after the text did.
  const int position = search_combo_->currentIndex();
  // No search text, or a chooser position outside the columns, lets every record through.
  if (search_upper_.isEmpty() || position < 0 || position >= kGoodsColumnCount) return true;
  // The column's field name is mapped to its index in the record values; an unknown field lets the
  // record through.
  const int field = GoodsBase::GoodsFields().indexOf(GoodsColumns()[position].field);
  if (field < 0 || field >= values.size()) return true;
  const QVariant& value = values[field];
  // A null value never matches a non-empty search.
  if (value.isNull()) return false;
  const QString text = FormatSettings().locale.toUpper(value.toString());
  // A prefix test on upper-cased text: the search MIL matches Milk but not Semi milk.
  return QStringView(text).left(search_upper_.size()) == search_upper_;
}

void GoodsPage::SearchEditChange(const QString& text) {
  if (workspace_ == nullptr) return;
  RowSet& goods = Goods();
  // The limit is refreshed on every change, since the text may now be shorter than the length kept
  // as its limit.
  ApplySearchLimit(search_combo_->currentIndex());
  if (!text.isEmpty()) {
    search_upper_ = FormatSettings().locale.toUpper(text);
    // When the filter is already on, it is rerun for the new text; otherwise it is switched on.
    if (goods.Filtered()) {
      goods.Refilter();
    } else {
      goods.SetFiltered(true);
    }
    return;
  }
  search_upper_.clear();
  // Empty text turns the filter off and selects only the current row.
  goods.SetFiltered(false);
  grid_->SelectCurrentRowOnly();
}

void GoodsPage::SearchComboChange(int position) {
  if (filling_chooser_) return;
  ApplySearchLimit(position);
}

void GoodsPage::ApplySearchLimit(int position) {
  if (position < 0 || position >= kGoodsColumnCount) return;
  // A 0 in the table means no limit and maps to QLineEdit's maximum; switching to a field limited
  // to 3 while 5 characters are typed sets the maximum to 5.
  const int limit = kSearchLimits[position] > 0 ? kSearchLimits[position] : kNoLimit;
  // The limit stops typing only. QLineEdit cuts a longer text to its maximum length, so a text
  // already longer keeps its length as the limit until it is shortened below the field's own.
  search_edit_->setMaxLength(std::max<int>(limit, search_edit_->text().size()));
}

bool GoodsPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == search_edit_ && event->type() == QEvent::KeyPress) {
    // Returning true swallows the key, so the edit never receives it.
    return SearchEditKeyPress(static_cast<QKeyEvent*>(event));
  }
  return QWidget::eventFilter(watched, event);
}

bool GoodsPage::SearchEditKeyPress(QKeyEvent* event) {
  // Only typed characters are filtered; moving and editing keys pass.
  const QString typed = event->text();
  // Keys with no printable single character, and Backspace, go on to the edit unchanged.
  if (typed.size() != 1 || !typed[0].isPrint() || event->key() == Qt::Key_Backspace) return false;
  const QChar c = typed[0];
  const bool digit = c >= u'0' && c <= u'9';
  const int position = search_combo_->currentIndex();
  // PLU and shelf life accept digits only.
  if (position == kPluColumn || position == kShelfLifeColumn) return !digit;
  if (position == kPriceColumn) {
    // In the price field both a point and a comma are entered as the locale's decimal separator,
    // and the original key is swallowed.
    if (c == u'.' || c == u',') {
      search_edit_->insert(FormatSettings().decimal_separator);
      return true;
    }
    return !digit;
  }
  // The other fields accept any character.
  return false;
}

void GoodsPage::ProductsGridTitleClick(int column) {
  if (workspace_ == nullptr || column < 0 || column >= kGoodsColumnCount) return;
  RowSet& goods = Goods();
  const QString field = GoodsColumns()[column].field;
  // The current sort field is compared case-insensitively with the column's field.
  const bool this_column = goods.sort_field().compare(field, Qt::CaseInsensitive) == 0;
  // Clicks on one column cycle from unsorted to ascending, then descending, then unsorted; a click
  // on another column while one is sorted only clears the sort, so that column needs a second
  // click.
  if (this_column && goods.sort_order() == Qt::DescendingOrder) {
    goods.ClearSort();
  } else if (this_column) {
    goods.SetSort(field, Qt::DescendingOrder);
  } else if (goods.sort_field().isEmpty()) {
    goods.SetSort(field, Qt::AscendingOrder);
  } else {
    goods.ClearSort();
  }
  // The header's sort indicator is updated for every outcome.
  grid_->ShowSortIndicator();
}

void GoodsPage::ProductsGridCellClick() {
  if (workspace_ == nullptr) return;
  RowSet& goods = Goods();
  // Only the edit state is posted; any other state is left as it is.
  if (goods.state() == RowSet::State::kEdit) goods.Post();
  RequestPreviewRedraw();
}

}  // namespace quibrel
