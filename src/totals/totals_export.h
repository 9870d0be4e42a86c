#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

namespace quibrel {

class TotalsReader;

struct TotalsExportOptions {
  // The grid's columns in their shown order, as positions in TotalsColumns(), with their titles.
  QVector<int> columns{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  QStringList titles;
  QLocale locale;  // for the date texts
  // Data rows per sheet; a sheet holds 1,048,576 rows, one of them the title row.
  qint64 rows_per_sheet = 1048575;
  // Called now and then with the rows written so far.
  std::function<void(qint64 rows)> progress;
};

// Writes the totals list the reader gives, in its order, into an .xlsx workbook: a title row,
// then one row per total, PLU and dates as text, quantities and counts as numbers, in Arial 10,
// with the column widths the shop's sheets have always had. More rows than a sheet holds go on
// to the next sheet, which starts with the title row again. The workbook is written row by row
// (constant memory), so a million rows cost no more memory than ten. Returns the number of rows.
// Throws QuibrelError; a failed export leaves the path as it was.
qint64 ExportTotals(const TotalsReader& reader, const QString& path,
                    const TotalsExportOptions& options);

}  // namespace quibrel
