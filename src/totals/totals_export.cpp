/*
 * Streams a TotalsReader's rows into an XlsxWriter workbook, one spreadsheet row per total,
 * choosing each cell's kind by field position. The start_sheet lambda opens a sheet with the
 * chosen widths and writes the title row. It runs once up front and again whenever the current
 * sheet holds rows_per_sheet data rows. Progress is reported every kProgressEvery rows and once
 * more after Close, with the final total.
 */
#include "totals/totals_export.h"

#include <charconv>
#include <string_view>

#include "totals/totals_dates.h"
#include "totals/totals_reader.h"
#include "totals/xlsx_writer.h"

namespace quibrel {

namespace {

// Widths in character units, by field in TotalsColumns() order; a column keeps its width when
// the operator has moved it.
constexpr double kWidths[] = {20, 10, 30, 10, 10, 10, 10, 10, 20, 20};
constexpr int kPluField = 1, kLastField = 8, kReadField = 9;
constexpr qint64 kProgressEvery = 10000;

bool IsNumberField(int field) { return field >= 4 && field <= 7; }

void WriteText(XlsxWriter& book, int column, const QString& text) {
  if (text.isEmpty()) return;
  const QByteArray utf8 = text.toUtf8();
  book.Text(column, std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}

}  // namespace

qint64 ExportTotals(const TotalsReader& reader, const QString& path,
                    const TotalsExportOptions& options) {
  XlsxWriter book(path);
  QVector<double> widths;
  // A field outside the ten known positions gets width 10 instead of reading past kWidths.
  for (const int field : options.columns) widths << (field >= 0 && field < 10 ? kWidths[field] : 10);
  qint64 sheet_rows = 0;
  const auto start_sheet = [&] {
    book.StartSheet(widths);
    book.StartRow();
    for (int c = 0; c < options.titles.size(); ++c) WriteText(book, c, options.titles[c]);
    sheet_rows = 0;
  };
  start_sheet();

  const MomentText moment_text(options.locale);
  qint64 written = 0;
  reader.ForEach([&](const TotalsRow& row) {
    // This is checked before the row is written. With rows_per_sheet 1048575, the 1048576th total
    // opens a second sheet, and that sheet begins with its own title row.
    if (sheet_rows == options.rows_per_sheet) start_sheet();
    book.StartRow();
    for (int c = 0; c < options.columns.size(); ++c) {
      const int field = options.columns[c];
      if (field < 0 || field >= static_cast<int>(row.values.size())) continue;
      const QVariant& value = row.values[field];
      if (value.isNull()) continue;
      if (IsNumberField(field)) {
        book.Number(c, value.toDouble());
      } else if (field == kLastField || field == kReadField) {
        WriteText(book, c, moment_text(value));
      } else if (field == kPluField) {
        char digits[24];
        // PLU is written as the text of its integer digits, built with to_chars and no QString; 24
        // chars hold any 64-bit value with its sign.
        const auto end = std::to_chars(digits, digits + sizeof digits, value.toLongLong()).ptr;
        book.Text(c, std::string_view(digits, static_cast<size_t>(end - digits)));
      } else {
        WriteText(book, c, value.toString());
      }
    }
    ++sheet_rows;
    ++written;
    if (options.progress && written % kProgressEvery == 0) options.progress(written);
    return true;
  });
  book.Close();
  if (options.progress) options.progress(written);
  return written;
}

}  // namespace quibrel
