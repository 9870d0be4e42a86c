/*
 * Shows the scales row set in a table where only the name and keypad cells can be edited, and
 * keeps the view's current row and the row set's record in step. ScalesModel posts each accepted
 * edit at once, and KeypadDelegate turns the keypad cell into a fixed pick list. FollowRowSet
 * moves the view to the record on scrolls and row resets, and CurrentRowChanged moves the record
 * when the operator changes row. The following_ flag stops each from triggering the other. Delete
 * is swallowed, and Insert appends a scale and opens its name.
 */
#include "ui/scales_grid.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyledItemDelegate>

#include "db/row_set.h"
#include "db/row_set_model.h"
#include "ui/grid_columns.h"
#include "ui/guarded_call.h"

namespace quibrel {
namespace {

// These are the field names in view column order; column 0 is hidden in SetRowSet.
const QStringList kColumns = {"ID", "Name", "IP", "State", "Keypad"};
constexpr int kNameColumn = 1;
constexpr int kKeypadColumn = 4;

// Only Name and Keypad are the operator's; an edited cell is stored at once, so a name typed
// just before the window closes is not lost.
class ScalesModel : public GuardedRowSetModel {
 public:
  ScalesModel(RowSet& scales, QObject* parent) : GuardedRowSetModel(scales, kColumns, parent) {}

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    Qt::ItemFlags flags = RowSetModel::flags(index);
    // Every column but Name and Keypad loses editability, so those cells open no editor.
    if (index.isValid() && index.column() != kNameColumn && index.column() != kKeypadColumn) {
      flags &= ~Qt::ItemIsEditable;
    }
    return flags;
  }

  bool SetDataUnguarded(const QModelIndex& index, const QVariant& value, int role) override {
    if (!RowSetModel::setData(index, value, role)) return false;
    // After a successful write the row set may be in edit, and Post stores the row at once.
    if (row_set().IsEditing()) row_set().Post();
    return true;
  }
};

// The Keypad column edits through a list of the layout names.
class KeypadDelegate : public QStyledItemDelegate {
 public:
  explicit KeypadDelegate(ScalesGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    if (index.column() != kKeypadColumn) return QStyledItemDelegate::createEditor(parent, option, index);
    auto* combo = new QComboBox(parent);
    combo->setObjectName("KeypadPickList");
    // The combo is not editable, so only a listed layout name can be picked.
    combo->addItems(grid_->KeypadPickList());
    return combo;
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    auto* combo = qobject_cast<QComboBox*>(editor);
    if (!combo) return QStyledItemDelegate::setEditorData(editor, index);
    // A stored name missing from the list gives -1, and the combo then shows nothing picked.
    const int found = combo->findText(index.data(Qt::EditRole).toString());
    combo->setCurrentIndex(found);
  }
  void setModelData(QWidget* editor, QAbstractItemModel* model,
                    const QModelIndex& index) const override {
    auto* combo = qobject_cast<QComboBox*>(editor);
    if (!combo) return QStyledItemDelegate::setModelData(editor, model, index);
    // With nothing picked the index is -1, and the cell keeps its old value.
    if (combo->currentIndex() >= 0) model->setData(index, combo->currentText(), Qt::EditRole);
  }

 private:
  ScalesGrid* grid_;
};

}  // namespace

ScalesGrid::ScalesGrid(QWidget* parent) : QTableView(parent) {
  setObjectName("ScalesGrid");
  setSortingEnabled(false);
  horizontalHeader()->setSectionsClickable(false);
  verticalHeader()->setVisible(false);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setItemDelegate(new KeypadDelegate(this));
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
}

void ScalesGrid::SetRowSet(RowSet& scales) {
  scales_ = &scales;
  model_ = new ScalesModel(scales, this);
  setModel(model_);
  // The ID column stays in the model but is never shown.
  setColumnHidden(0, true);
  // Wider only where a language's title needs it.
  FitColumnsToTitles(*this, {}, {0, 300, 200, 100, 200});
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
          Guarded(this, [this](const QModelIndex& current, const QModelIndex& previous) {
            CurrentRowChanged(current, previous);
          }));
  connect(&scales, &RowSet::AfterScroll, this, &ScalesGrid::FollowRowSet);
  // After the rows are reset, the view is put back on the row set's record as well.
  connect(&scales, &RowSet::RowsReset, this, &ScalesGrid::FollowRowSet);
  FollowRowSet();
}

void ScalesGrid::FollowRowSet() {
  // Nothing moves while the row set's controls are disabled or the record lies outside the model.
  if (!scales_ || following_ || scales_->ControlsDisabled()) return;
  const int row = scales_->RecNo();
  if (row < 0 || row >= model_->rowCount()) return;
  following_ = true;
  // With no current cell, the Name column is used.
  const int column = currentIndex().isValid() ? currentIndex().column() : 1;
  setCurrentIndex(model_->index(row, column));
  following_ = false;
}

void ScalesGrid::CurrentRowChanged(const QModelIndex& current, const QModelIndex& previous) {
  if (!scales_ || following_ || !current.isValid()) return;
  if (previous.isValid() && current.row() == previous.row()) return;
  following_ = true;
  // The flag stops any AfterScroll that MoveTo emits from steering the view back through
  // FollowRowSet.
  scales_->MoveTo(current.row());
  following_ = false;
}

void ScalesGrid::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Delete:
      // Scales leave the list only through the page's delete button and its question.
      event->accept();
      return;
    case Qt::Key_Insert:
      if (scales_) {
        scales_->Append();
        // RecNo now points at the appended record, so its Name cell opens for typing at once.
        edit(model_->index(scales_->RecNo(), kNameColumn));
      }
      event->accept();
      return;
    default:
      QTableView::keyPressEvent(event);
  }
}

}  // namespace quibrel
