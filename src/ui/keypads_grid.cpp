#include "ui/keypads_grid.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTimer>

#include "db/row_set.h"
#include "db/row_set_model.h"
#include "keypad/keypad_layouts.h"

namespace quibrel {

namespace {

class LayoutNamesModel : public RowSetModel {
 public:
  LayoutNamesModel(RowSet& keypads, KeypadsGrid* grid)
      : RowSetModel(keypads, {"Name"}, grid), grid_(grid) {}

  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (role == Qt::EditRole) {
      if (const std::optional<QString> refusal = KeypadLayouts::CheckLayoutName(value.toString())) {
        grid_->ReportRefusal(*refusal);
        return false;
      }
    }
    if (!RowSetModel::setData(index, value, role)) return false;
    if (row_set().IsEditing()) row_set().Post();
    return true;
  }

 private:
  KeypadsGrid* grid_;
};

class LayoutNameDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                        const QModelIndex&) const override {
    auto* edit = new QLineEdit(parent);
    edit->setFrame(false);
    edit->setMaxLength(kMaxLayoutNameLength);
    return edit;
  }
};

}  // namespace

KeypadsGrid::KeypadsGrid(QWidget* parent) : QTableView(parent) {
  setObjectName("KeypadsGrid");
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::SelectedClicked);
  setItemDelegate(new LayoutNameDelegate(this));
  horizontalHeader()->setVisible(false);
  horizontalHeader()->setStretchLastSection(true);
  verticalHeader()->setVisible(false);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
}

void KeypadsGrid::SetRefusalReport(std::function<void(const QString&)> report) {
  report_ = std::move(report);
}

void KeypadsGrid::ReportRefusal(const QString& text) {
  // The refusal comes while the editor closes; the message waits until it has.
  QTimer::singleShot(0, this, [this, text] {
    if (report_) report_(text);
  });
}

void KeypadsGrid::SetRowSet(RowSet& keypads) {
  keypads_ = &keypads;
  model_ = new LayoutNamesModel(keypads, this);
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
  if (row < 0 || row >= model_->rowCount()) return;
  if (currentIndex().row() == row && selectionModel()->isRowSelected(row)) return;
  following_ = true;
  selectionModel()->setCurrentIndex(
      model_->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  scrollTo(model_->index(row, 0));
  following_ = false;
}

void KeypadsGrid::CurrentRowChanged(const QModelIndex& current, const QModelIndex&) {
  if (following_ || keypads_ == nullptr || !current.isValid()) return;
  if (current.row() == keypads_->RecNo()) return;
  following_ = true;
  keypads_->MoveTo(current.row());
  following_ = false;
}

}  // namespace quibrel
