/*
 * Shows the goods row set read-only and keeps the view's current row and the row set's cursor in
 * step both ways. FollowRowSet moves the selection when the row set scrolls or the model resets,
 * and CurrentRowChanged moves the row set when the operator picks a row. The following_ flag stops
 * each of them from echoing the other. A press over a row arms dragging, and a move then starts a
 * copy drag carrying the row's PLU under kGoodsRowMimeType; the drop handlers accept only that
 * type.
 */
#include "ui/key_products_grid.h"

#include <QDrag>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

#include "db/goods_rules.h"
#include "db/row_set.h"
#include "db/row_set_model.h"
#include "ui/grid_columns.h"
#include "ui/keypad_picture.h"

namespace quibrel {

KeyProductsGrid::KeyProductsGrid(QWidget* parent) : QTableView(parent) {
  setObjectName("KeyProductsGrid");
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setAlternatingRowColors(true);
  setWordWrap(false);
  setAcceptDrops(true);
  // The view's own drag and drop is off: drags start from StartDragging, and setAcceptDrops still
  // lets the drag handlers below receive events.
  setDragDropMode(QAbstractItemView::NoDragDrop);
  // Titles cannot be clicked to sort; ShowSortIndicator sets the arrow from the row set, and
  // FitColumnsToTitles therefore keeps no room for it.
  horizontalHeader()->setSectionsClickable(false);
  horizontalHeader()->setHighlightSections(false);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Rows have a fixed height of the font height plus 8 px.
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
  verticalHeader()->setVisible(false);
}

void KeyProductsGrid::SetRowSet(RowSet& goods) {
  goods_ = &goods;
  QStringList fields;
  for (const GoodsColumn& column : GoodsColumns()) fields << column.field;
  // Fields come in GoodsColumns order, so the caption set for column i matches field i.
  model_ = new RowSetModel(goods, fields, this);
  model_->SetReadOnly(true);
  for (int i = 0; i < kGoodsColumnCount; ++i) {
    model_->setHeaderData(i, Qt::Horizontal, GoodsColumnCaption(i));
  }
  // setModel replaces the selection model but does not delete the old one, so it is deleted here
  // by hand.
  QItemSelectionModel* old_selection = selectionModel();
  setModel(model_);
  delete old_selection;
  // The two name columns take the width the others leave.
  FitColumnsToTitles(*this, {1, 2}, {70, 190, 180, 70, 80, 70});
  // Connected after setModel because the view now has a new selection model.
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
          &KeyProductsGrid::CurrentRowChanged);
  connect(&goods, &RowSet::AfterScroll, this, &KeyProductsGrid::FollowRowSet);
  connect(model_, &QAbstractItemModel::modelReset, this, [this] {
    FollowRowSet();
    ShowSortIndicator();
  });
  FollowRowSet();
}

void KeyProductsGrid::ShowSortIndicator() {
  if (goods_ == nullptr) return;
  // A sort field that is not among the shown columns gives a negative index and hides the arrow.
  const int column = model_->ColumnOf(goods_->sort_field());
  horizontalHeader()->setSortIndicatorShown(column >= 0);
  if (column >= 0) horizontalHeader()->setSortIndicator(column, goods_->sort_order());
}

void KeyProductsGrid::FollowRowSet() {
  // Before SetRowSet there is no row set and no selection model, so there is nothing to follow.
  if (goods_ == nullptr || following_ || selectionModel() == nullptr) return;
  const int row = goods_->RecNo();
  following_ = true;
  // A cursor outside the model's rows, such as -1 on an empty set, clears the selection instead.
  if (row < 0 || row >= model_->rowCount()) {
    selectionModel()->clearSelection();
  } else if (currentIndex().row() != row) {
    // Keeps the current column when the row changes; with no current index, column -1 becomes 0.
    const QModelIndex target = model_->index(row, std::max(currentIndex().column(), 0));
    selectionModel()->setCurrentIndex(
        target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(target);
  }
  following_ = false;
}

void KeyProductsGrid::CurrentRowChanged(const QModelIndex& current, const QModelIndex&) {
  if (following_ || goods_ == nullptr || !current.isValid()) return;
  // A click on the row that is already current does not call MoveTo.
  if (current.row() == goods_->RecNo()) return;
  following_ = true;
  goods_->MoveTo(current.row());
  following_ = false;
  // A pending edit the goods page refused keeps the row set where it was.
  if (goods_->RecNo() != current.row()) FollowRowSet();
}

void KeyProductsGrid::mousePressEvent(QMouseEvent* event) {
  QTableView::mousePressEvent(event);
  KeyProductsGridMouseDown(event);
}

void KeyProductsGrid::KeyProductsGridMouseDown(QMouseEvent* event) {
  // Dragging is armed only on a goods row, which the press has just made current.
  armed_ = indexAt(event->position().toPoint()).isValid();
}

void KeyProductsGrid::mouseMoveEvent(QMouseEvent* event) {
  // A move with another button, or with a modifier key held, goes to the base view's own handling.
  if (armed_ && event->buttons() == Qt::LeftButton && event->modifiers() == Qt::NoModifier) {
    KeyProductsGridMouseMove(event);
    return;
  }
  QTableView::mouseMoveEvent(event);
}

void KeyProductsGrid::KeyProductsGridMouseMove(QMouseEvent*) { StartDragging(); }

void KeyProductsGrid::StartDragging() {
  if (goods_ == nullptr || goods_->RecNo() < 0) return;
  // The PLU goes into the drag data as UTF-8 bytes, and also as plain text.
  const QString plu = goods_->FieldByName("PLU").toString();
  const QString name = goods_->FieldByName("ZirkName1").toString();
  auto* data = new QMimeData;
  data->setData(kGoodsRowMimeType, plu.toUtf8());
  data->setText(plu);

  // The dragged row shows as a small tag with its PLU and name.
  const QString label = name.isEmpty() ? plu : plu + "  " + name;
  // The width is the label plus 8 px on each side and the height is the font plus 8: a 100 px
  // label in a 14 px font gives a 116 by 22 tag.
  const QSize size(fontMetrics().horizontalAdvance(label) + 16, fontMetrics().height() + 8);
  // The pixmap is made at device pixels and then marked with the ratio, so the tag stays sharp on
  // high-DPI screens.
  QPixmap tag(size * devicePixelRatio());
  tag.setDevicePixelRatio(devicePixelRatio());
  tag.fill(Qt::transparent);
  {
    QPainter painter(&tag);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(0xd4, 0x9b, 0x00));
    painter.setBrush(QColor(0xff, 0xe6, 0x9c));
    painter.drawRoundedRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), 4, 4);
    painter.setPen(Qt::black);
    painter.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter, label);
  }
  auto* drag = new QDrag(this);
  drag->setMimeData(data);
  drag->setPixmap(tag);
  // A negative hot spot puts the tag 8 px below and to the right of the cursor.
  drag->setHotSpot(QPoint(-8, -8));
  // exec returns when the drag ends; disarming afterwards keeps a further move without a new press
  // from starting another drag.
  drag->exec(Qt::CopyAction, Qt::CopyAction);
  armed_ = false;
}

void KeyProductsGrid::mouseReleaseEvent(QMouseEvent* event) {
  // A release disarms the drag even when no drag was started.
  armed_ = false;
  QTableView::mouseReleaseEvent(event);
}

// The list takes its own rows back, so the cursor does not say "forbidden" over it; such a drop
// changes nothing.
void KeyProductsGrid::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasFormat(kGoodsRowMimeType)) event->acceptProposedAction();
}

void KeyProductsGrid::dragMoveEvent(QDragMoveEvent* event) {
  if (event->mimeData()->hasFormat(kGoodsRowMimeType)) event->acceptProposedAction();
}

void KeyProductsGrid::dropEvent(QDropEvent* event) {
  if (event->mimeData()->hasFormat(kGoodsRowMimeType)) event->acceptProposedAction();
}

}  // namespace quibrel
