/*
 * Shows the keypad layout names in a one-column table over a RowSet and keeps the table's current
 * row and the row set's record in step in both directions. FollowRowSet moves the table when the
 * row set scrolls or the model resets. CurrentRowChanged moves the row set when the operator picks
 * a row. The following_ flag stops each direction from echoing back into the other. Edits pass a
 * name check before they are written and are posted at once.
 */
#include "ui/keypads_grid.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QStyledItemDelegate>

#include "db/row_set.h"
#include "db/row_set_model.h"
#include "keypad/keypad_layouts.h"
#include "ui/guarded_call.h"

namespace quibrel {

namespace {

// A name is stored as soon as the editor closes; one that cannot be stored is refused in the
// error box and the old name stays.
class LayoutNamesModel : public GuardedRowSetModel {
 public:
  LayoutNamesModel(RowSet& keypads, QObject* parent)
      : GuardedRowSetModel(keypads, {"Name"}, parent) {}

 protected:
  // The check runs only for the edit role and throws before anything is written, so the row keeps
  // its old name. Other roles pass through unchecked.
  bool SetDataUnguarded(const QModelIndex& index, const QVariant& value, int role) override {
    if (role == Qt::EditRole) {
      if (const std::optional<QString> refusal = KeypadLayouts::CheckLayoutName(value.toString())) {
        throw KeypadRefusal(*refusal);
      }
    }
    if (!RowSetModel::setData(index, value, role)) return false;
    // A post happens only when the write left the row set editing.
    if (row_set().IsEditing()) row_set().Post();
    return true;
  }
};

class LayoutNameDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                        const QModelIndex&) const override {
    auto* edit = new QLineEdit(parent);
    edit->setFrame(false);
    // This only caps typing at kMaxLayoutNameLength characters. Other rules are left to the
    // model's check.
    edit->setMaxLength(kMaxLayoutNameLength);
    return edit;
  }
};

}  // namespace

KeypadsGrid::KeypadsGrid(QWidget* parent) : QTableView(parent) {
  setObjectName("KeypadsGrid");
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  // AnyKeyPressed is left out, so typing over a row does not start an edit.
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::SelectedClicked);
  setItemDelegate(new LayoutNameDelegate(this));
  horizontalHeader()->setVisible(false);
  horizontalHeader()->setStretchLastSection(true);
  verticalHeader()->setVisible(false);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
}

void KeypadsGrid::SetRowSet(RowSet& keypads) {
  keypads_ = &keypads;
  model_ = new LayoutNamesModel(keypads, this);
  // setModel creates a new selection model and does not delete the old one, so the old one is
  // deleted here. The connection has to go to the new one, which is why it is made afterwards.
  QItemSelectionModel* old_selection = selectionModel();
  setModel(model_);
  delete old_selection;
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
          &KeypadsGrid::CurrentRowChanged);
  connect(&keypads, &RowSet::AfterScroll, this, &KeypadsGrid::FollowRowSet);
  connect(model_, &QAbstractItemModel::modelReset, this, &KeypadsGrid::FollowRowSet);
  FollowRowSet();
}

void KeypadsGrid::FollowRowSet() {
  if (keypads_ == nullptr || following_ || selectionModel() == nullptr) return;
  const int row = keypads_->RecNo();
  // Nothing is done when the record lies outside the model's rows, for example with an empty row
  // set.
  if (row < 0 || row >= model_->rowCount()) return;
  if (currentIndex().row() == row && selectionModel()->isRowSelected(row)) return;
  // Setting the index fires currentChanged. The flag makes CurrentRowChanged ignore it instead of
  // moving the row set back.
  following_ = true;
  selectionModel()->setCurrentIndex(
      model_->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  scrollTo(model_->index(row, 0));
  following_ = false;
}

void KeypadsGrid::CurrentRowChanged(const QModelIndex& current, const QModelIndex&) {
  if (following_ || keypads_ == nullptr || !current.isValid()) return;
  if (current.row() == keypads_->RecNo()) return;
  // MoveTo raises AfterScroll. The flag makes FollowRowSet ignore it while the move is under way.
  following_ = true;
  keypads_->MoveTo(current.row());
  following_ = false;
}

}  // namespace quibrel
