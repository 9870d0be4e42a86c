#pragma once

#include <QTableView>

namespace quibrel {

class RowSet;
class RowSetModel;

// The keys page's view of the goods list: the same rows, columns and sort as the goods grid,
// read-only, whole rows selected. A press makes the row current and arms dragging; moving with
// exactly the left button held (no modifier keys) drags the row at once, with no distance to
// cover first; releasing the button disarms it.
class KeyProductsGrid : public QTableView {
  Q_OBJECT

 public:
  explicit KeyProductsGrid(QWidget* parent = nullptr);

  void SetRowSet(RowSet& goods);
  RowSetModel* Model() const { return model_; }
  bool DragArmed() const { return armed_; }
  // Shows the sort arrow on the column the goods are sorted by.
  void ShowSortIndicator();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void KeyProductsGridMouseDown(QMouseEvent* event);
  void KeyProductsGridMouseMove(QMouseEvent* event);
  void StartDragging();
  void FollowRowSet();
  void CurrentRowChanged(const QModelIndex& current, const QModelIndex& previous);

  RowSet* goods_ = nullptr;
  RowSetModel* model_ = nullptr;
  bool armed_ = false;
  bool following_ = false;
};

}  // namespace quibrel
