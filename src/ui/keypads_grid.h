#pragma once

#include <QTableView>

namespace quibrel {

class RowSet;
class RowSetModel;

// The list of keypad layouts: their names in one column without a title. A name is edited in
// place and stored as soon as the editor closes; a name that cannot be stored is refused in the
// error box and the old one stays. The current row is the layout shown on the keys.
class KeypadsGrid : public QTableView {
  Q_OBJECT

 public:
  explicit KeypadsGrid(QWidget* parent = nullptr);

  void SetRowSet(RowSet& keypads);
  RowSetModel* Model() const { return model_; }

 private:
  void FollowRowSet();
  void CurrentRowChanged(const QModelIndex& current, const QModelIndex& previous);

  RowSet* keypads_ = nullptr;
  RowSetModel* model_ = nullptr;
  bool following_ = false;
};

}  // namespace quibrel
