#pragma once

#include <QTableView>
#include <functional>

namespace quibrel {

class RowSet;
class RowSetModel;

// The list of keypad layouts: their names in one column without a title. A name is edited in
// place and stored as soon as the editor closes; a name that cannot be stored is reported and
// the old one stays. The current row is the layout shown on the keys.
class KeypadsGrid : public QTableView {
  Q_OBJECT

 public:
  explicit KeypadsGrid(QWidget* parent = nullptr);

  void SetRowSet(RowSet& keypads);
  RowSetModel* Model() const { return model_; }
  void SetRefusalReport(std::function<void(const QString&)> report);
  // A name that cannot be stored; reported once the editor has closed.
  void ReportRefusal(const QString& text);

 private:
  void FollowRowSet();
  void CurrentRowChanged(const QModelIndex& current, const QModelIndex& previous);

  RowSet* keypads_ = nullptr;
  RowSetModel* model_ = nullptr;
  std::function<void(const QString&)> report_;
  bool following_ = false;
};

}  // namespace quibrel
