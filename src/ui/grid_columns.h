#pragma once

#include <QList>

class QTableView;

namespace quibrel {

// Sizes a grid's columns for its titles: every column at least as wide as its title (with room
// for the sort mark where the titles sort), at least its preferred width, and the name columns
// sharing whatever width the grid has beyond that. The grid asks for the width all titles need,
// so the window's minimum keeps them whole. When titles change (another language), or the grid
// gets another model, the columns are sized again.
void FitColumnsToTitles(QTableView& grid, const QList<int>& name_columns,
                        const QList<int>& preferred_widths = {});

}  // namespace quibrel
