/*
 * Shows the goods row set in an editable table and keeps the view's current cell and the row set's
 * record in step in both directions. SetRowSet builds the model and connects three things: row-set
 * scrolls and model resets go to FollowRowSet, and current-cell changes go to CurrentRowChanged.
 * The following_ flag keeps each direction from echoing the other. The cell delegate limits typed
 * length and passes the text through the goods input rule, reporting refusals once the editor has
 * closed. Key and mouse handlers add row-set commands and switch between cell editing and
 * whole-row selection.
 */
#include "ui/products_grid.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTimer>
#include <set>

#include "db/goods_rules.h"
#include "db/row_set.h"
#include "db/row_set_model.h"
#include "ui/grid_columns.h"
#include "ui/guarded_call.h"

namespace quibrel {

namespace {

// The goods column whose cell edits through the type pick list rather than a plain line edit.
constexpr int kTypeColumn = 3;

// Text cells get an editor that cannot take more characters than the field allows; the type
// cell gets the pick list, which still lets any word be typed. What is typed goes through the
// field's input rule before it reaches the row set.
class GoodsCellDelegate : public QStyledItemDelegate {
 public:
  explicit GoodsCellDelegate(ProductsGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    // GoodsColumns() is indexed by the model's logical column. Moving header sections changes only
    // their visual order, so the lookup stays right.
    const GoodsColumn& column = GoodsColumns()[index.column()];
    if (index.column() == kTypeColumn) {
      auto* combo = new QComboBox(parent);
      combo->setObjectName("TypePickList");
      combo->setEditable(true);
      // NoInsert keeps a typed word out of the list, but currentText() still returns it when the
      // cell is committed.
      combo->setInsertPolicy(QComboBox::NoInsert);
      combo->addItems(grid_->TypePickList());
      combo->lineEdit()->setMaxLength(column.max_length);
      combo->setFrame(false);
      return combo;
    }
    auto* edit = new QLineEdit(parent);
    edit->setFrame(false);
    // A max_length of zero or less leaves the line edit without a limit set here.
    if (column.max_length > 0) edit->setMaxLength(column.max_length);
    (void)option;
    return edit;
  }

  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    // Both editors start from the EditRole text, the same value setModelData compares against to
    // detect an untouched cell.
    const QString text = index.data(Qt::EditRole).toString();
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
      combo->setEditText(text);
      return;
    }
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) edit->setText(text);
  }

  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override {
    QString text;
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
      text = combo->currentText();
    } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
      text = edit->text();
    }
    if (text == index.data(Qt::EditRole).toString()) return;  // untouched: start no edit
    QVariant value;
    // ConvertGoodsInput returns a refusal text when the input breaks the field's rule. Then the
    // model is not written and the cell keeps its old value; otherwise the converted value is what
    // gets stored.
    if (const std::optional<QString> refusal =
            ConvertGoodsInput(GoodsColumns()[index.column()].field, text, &value)) {
      grid_->ReportInputError(*refusal);
      return;
    }
    model->setData(index, value, Qt::EditRole);
  }

  void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                            const QModelIndex&) const override {
    // The editor covers exactly the cell rectangle, and with its frame off it looks like typing in
    // the cell.
    editor->setGeometry(option.rect);
  }

 private:
  ProductsGrid* grid_;
};

}  // namespace

ProductsGrid::ProductsGrid(QWidget* parent) : QTableView(parent) {
  setObjectName("ProductsGrid");
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
  setAlternatingRowColors(true);
  setWordWrap(false);
  setItemDelegate(new GoodsCellDelegate(this));
  horizontalHeader()->setSectionsMovable(true);
  horizontalHeader()->setSectionsClickable(true);
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setSortIndicatorShown(false);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Every row has the fixed height of one text line plus padding, so the view never measures rows
  // one by one.
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
  verticalHeader()->setVisible(false);  // row numbers mean nothing here, and 100,000 do not fit
}

void ProductsGrid::SetRowSet(RowSet& goods) {
  goods_ = &goods;
  QStringList fields;
  // The model's columns follow GoodsColumns() order, which the delegate's index lookups rely on.
  for (const GoodsColumn& column : GoodsColumns()) fields << column.field;
  auto* model = new GuardedRowSetModel(goods, fields, this);
  for (int i = 0; i < kGoodsColumnCount; ++i) {
    model->setHeaderData(i, Qt::Horizontal, GoodsColumnCaption(i));
  }
  // setModel installs a new selection model without deleting the old one, so the old one is
  // deleted by hand after the swap.
  QItemSelectionModel* old_selection = selectionModel();
  setModel(model);
  delete old_selection;
  // deleteLater defers deleting the previous model until control returns to the event loop.
  if (model_ != nullptr) model_->deleteLater();
  model_ = model;
  // The two name columns take the width the others leave.
  FitColumnsToTitles(*this, {1, 2}, {70, 170, 150, 70, 80, 70});
  // Each setModel brings a new selection model, so this connection is made again on every call.
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
          Guarded(this, [this](const QModelIndex& current, const QModelIndex& previous) {
            CurrentRowChanged(current, previous);
          }));
  connect(&goods, &RowSet::AfterScroll, this, &ProductsGrid::FollowRowSet);
  connect(model_, &QAbstractItemModel::modelReset, this, &ProductsGrid::FollowRowSet);
  FollowRowSet();
}

void ProductsGrid::ReportInputError(const QString& text) {
  // With no report callback set, refused input is dropped without a message.
  if (!input_error_report_) return;
  // The editor is still closing when its value is refused; the message waits until it has.
  QPointer<ProductsGrid> self(this);
  // The QPointer turns the queued call into a no-op if the grid is destroyed before it runs.
  QTimer::singleShot(0, this, [self, text] {
    if (self && self->input_error_report_) self->input_error_report_(text);
  });
}

QStringList ProductsGrid::TypePickList() const {
  const QStringList words = property("typePickList").toStringList();
  // Exactly two words in the typePickList property replace the default pair. Any other count falls
  // back to the weight and count words.
  if (words.size() == 2) return words;
  return {WeightWord(), CountWord()};
}

QList<int> ProductsGrid::SelectedRows() const {
  // The set removes the repeats that one index per selected cell gives and sorts the rows: cells
  // (5,1), (2,0) and (5,3) give [2, 5].
  std::set<int> rows;
  if (selectionModel() != nullptr) {
    for (const QModelIndex& index : selectionModel()->selectedIndexes()) rows.insert(index.row());
  }
  return QList<int>(rows.begin(), rows.end());
}

void ProductsGrid::SelectCurrentRowOnly() {
  if (selectionModel() == nullptr || goods_ == nullptr) return;
  selectionModel()->clearSelection();
  const int row = goods_->RecNo();
  if (row < 0 || row >= model_->rowCount()) return;
  const int column = currentIndex().isValid() ? currentIndex().column() : 0;
  // The current index moves with NoUpdate so the selection is untouched. The whole row is then
  // selected through column 0 with the Rows flag.
  selectionModel()->setCurrentIndex(model_->index(row, column), QItemSelectionModel::NoUpdate);
  selectionModel()->select(model_->index(row, 0),
                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void ProductsGrid::ShowSortIndicator() {
  if (goods_ == nullptr) return;
  const int column = model_->ColumnOf(goods_->sort_field());
  horizontalHeader()->setSortIndicatorShown(column >= 0);
  if (column >= 0) horizontalHeader()->setSortIndicator(column, goods_->sort_order());
}

void ProductsGrid::FollowRowSet() {
  if (goods_ == nullptr || following_ || selectionModel() == nullptr) return;
  const int row = goods_->RecNo();
  following_ = true;
  // A record number outside the model, such as -1 on an empty set, clears the current cell without
  // touching the selection.
  if (row < 0 || row >= model_->rowCount()) {
    selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
  } else if (currentIndex().row() != row) {
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    const QModelIndex target = model_->index(row, column);
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
    scrollTo(target);
  }
  following_ = false;
}

void ProductsGrid::CurrentRowChanged(const QModelIndex& current, const QModelIndex& previous) {
  // The method ignores three cases: FollowRowSet's own moves, column-only moves within a row, and
  // a row the row set already stands on.
  if (following_ || goods_ == nullptr || !current.isValid()) return;
  if (current.row() == previous.row() && previous.isValid()) return;
  if (current.row() == goods_->RecNo()) return;
  // Leaving a row stores it; a refused row is cancelled (a new row disappears, so the
  // positions may move): the grid then shows wherever the row set ended up.
  if (goods_->state() == RowSet::State::kInsert && Untouched()) {
    // A row inserted and left without typing anything is dropped, not stored.
    const int target = current.row() > goods_->RecNo() ? current.row() - 1 : current.row();
    // Example: a new row is inserted at 4 and row 7 is clicked. Cancel removes row 4, so the
    // clicked record is now at 6 and target is 6; a click on row 2 stays 2.
    goods_->Cancel();
    goods_->MoveTo(target);
    // The view may still point at stale rows after the cancel, so re-syncing waits until the
    // current event is done.
    QTimer::singleShot(0, this, &ProductsGrid::FollowRowSet);
    return;
  }
  // Position and insert state are taken before MoveTo, because MoveTo stores the row being left
  // and may refuse it.
  const int from = goods_->RecNo();
  const bool inserting = goods_->state() == RowSet::State::kInsert;
  goods_->MoveTo(current.row());
  // Example: inserting at 3, a click on row 5 is refused, and the new row is dropped. The retry
  // then goes to 4, where the clicked record now sits.
  if (goods_->RecNo() != current.row() && !goods_->IsEditing()) {
    // The refused row was put back as stored (or dropped, when new); the operator still
    // goes where he clicked.
    goods_->MoveTo(inserting && current.row() > from ? current.row() - 1 : current.row());
  }
  // If the row set stands elsewhere, for instance because the refused row stays in edit, the grid
  // goes back to its record after this event.
  if (goods_->RecNo() != current.row()) {
    QTimer::singleShot(0, this, &ProductsGrid::FollowRowSet);
  }
}

bool ProductsGrid::Untouched() const {
  for (const QString& field : goods_->fields()) {
    const QVariant value = goods_->FieldByName(field);
    if (value.isValid() && !value.isNull()) return false;
  }
  return true;
}

void ProductsGrid::mousePressEvent(QMouseEvent* event) {
  // Shift+click extends a selection of whole rows; a plain click goes back to editing cells.
  const bool row_selection = event->modifiers().testFlag(Qt::ShiftModifier);
  // This is read before the switch, so the signal fires only when the mode really changes.
  const bool was_row_selection = selectionBehavior() == QAbstractItemView::SelectRows;
  if (row_selection) {
    // Edit triggers are off in row mode so the shift-click cannot open an editor.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
  } else {
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
  }
  if (row_selection != was_row_selection) emit RowSelectionModeChanged(row_selection);
  QTableView::mousePressEvent(event);
}

void ProductsGrid::keyPressEvent(QKeyEvent* event) {
  // The shortcuts apply only while no cell editor is open, since these keys then belong to the
  // editor.
  if (goods_ != nullptr && state() != QAbstractItemView::EditingState) {
    switch (event->key()) {
      case Qt::Key_Delete:
        // The grid removes nothing itself; whoever handles the signal does the deleting.
        emit DeleteKeyPressed();
        return;
      case Qt::Key_Insert:
        goods_->Insert();
        return;
      case Qt::Key_Escape:
        // Escape cancels the pending row change. With nothing pending, the view's own Escape
        // handling runs.
        if (goods_->IsEditing()) {
          goods_->Cancel();
          return;
        }
        break;
      case Qt::Key_Down:
        // A plain Down on the last record appends a new row instead of stopping. It does not while
        // a row is being inserted, so at most one new row is open from here.
        if (event->modifiers() == Qt::NoModifier && goods_->RecNo() == goods_->RecordCount() - 1 &&
            goods_->state() != RowSet::State::kInsert) {
          goods_->Append();
          return;
        }
        break;
      default:
        break;
    }
  }
  QTableView::keyPressEvent(event);
}

}  // namespace quibrel
