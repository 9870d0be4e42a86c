/*
 * Keeps a grid's column sizes and minimum width matched to its header titles through one helper
 * object attached to the grid as a child. FitColumnsToTitles finds that helper by object name
 * among the grid's direct children, or creates it, so repeated calls on one grid reuse it and only
 * replace its two column lists. Set stores the lists and calls Follow, which rewires the helper to
 * the grid's current model and then calls Fit. Fit sizes every visible column, stretches the name
 * columns, and sets the grid's minimum width from the result.
 */
#include "ui/grid_columns.h"

#include <QHeaderView>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>

namespace quibrel {

namespace {

// Kept on the grid, so the sizing follows its titles and its model.
class ColumnFitter : public QObject {
 public:
  // The grid is the QObject parent, so Qt deletes the fitter with the grid and the grid_ reference
  // stays valid for the fitter's whole life.
  ColumnFitter(QTableView& grid, QList<int> name_columns, QList<int> preferred)
      : QObject(&grid), grid_(grid), names_(std::move(name_columns)),
        preferred_(std::move(preferred)) {
    // FitColumnsToTitles looks the fitter up by this name; another name would make each call add a
    // second fitter.
    setObjectName("ColumnFitter");
  }

  void Set(QList<int> name_columns, QList<int> preferred) {
    names_ = std::move(name_columns);
    preferred_ = std::move(preferred);
    Follow();
  }

 private:
  void Follow() {
    // model_ is a QPointer, so a model that was deleted reads as null here and counts as a change.
    if (model_ != grid_.model()) {
      if (model_ != nullptr) disconnect(model_, nullptr, this, nullptr);
      model_ = grid_.model();
      if (model_ != nullptr) {
        connect(model_, &QAbstractItemModel::headerDataChanged, this, &ColumnFitter::Fit);
        connect(model_, &QAbstractItemModel::modelReset, this, &ColumnFitter::Fit);
        connect(model_, &QAbstractItemModel::columnsInserted, this, &ColumnFitter::Fit);
      }
    }
    // Fit runs on every Set even when the model is unchanged, so new column lists take effect at
    // once.
    Fit();
  }

  void Fit() {
    QHeaderView* header = grid_.horizontalHeader();
    // With no columns (no model yet, or an empty one), the sizes and the minimum width keep their
    // earlier values.
    if (header->count() == 0) return;
    header->setStretchLastSection(false);
    // Titles that sort show a mark when sorted; room for it is kept whether shown or not.
    const bool shown = header->isSortIndicatorShown();
    // The size hint counts the sort mark only while it is shown, so it is switched on for the
    // measuring and restored afterwards.
    if (header->sectionsClickable()) header->setSortIndicatorShown(true);
    int total = 0;
    int widest_name = 0;
    int names = 0;
    for (int column = 0; column < header->count(); ++column) {
      if (header->isSectionHidden(column)) continue;
      // For example, a hint of 60 with a preferred width of 70 gives 70; a column past the end of
      // the preferred list uses value 0, so its hint decides.
      const int width = std::max(header->sectionSizeHint(column), preferred_.value(column, 0));
      if (names_.contains(column)) {
        // The names share the rest evenly, so each needs the room of the widest name title.
        header->setSectionResizeMode(column, QHeaderView::Stretch);
        widest_name = std::max(widest_name, width);
        ++names;
      } else {
        header->setSectionResizeMode(column, QHeaderView::Interactive);
        header->resizeSection(column, width);
        total += width;
      }
    }
    header->setSortIndicatorShown(shown);
    // Every name column is counted at the widest name width: two name columns needing 120 and 150
    // add 300.
    total += widest_name * names;
    const int scroll_bar = grid_.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &grid_);
    const int row_titles =
        grid_.verticalHeader()->isVisible() ? grid_.verticalHeader()->sizeHint().width() : 0;
    // For example, columns totalling 500, hidden row titles, a 16 px scroll bar and a 1 px frame
    // give a minimum of 518.
    grid_.setMinimumWidth(total + row_titles + scroll_bar + 2 * grid_.frameWidth());
  }

  QTableView& grid_;
  QList<int> names_;
  QList<int> preferred_;
  QPointer<QAbstractItemModel> model_;
};

}  // namespace

void FitColumnsToTitles(QTableView& grid, const QList<int>& name_columns,
                        const QList<int>& preferred_widths) {
  auto* fitter = grid.findChild<ColumnFitter*>("ColumnFitter", Qt::FindDirectChildrenOnly);
  if (fitter == nullptr) fitter = new ColumnFitter(grid, name_columns, preferred_widths);
  fitter->Set(name_columns, preferred_widths);
}

}  // namespace quibrel
