#include "totals/totals_export.h"

#include <QDir>
#include <QFile>
#include <xlsxwriter.h>

#include "core/quibrel_error.h"
#include "totals/totals_dates.h"
#include "totals/totals_reader.h"

namespace quibrel {

namespace {

// Widths in character units, by field in TotalsColumns() order; a column keeps its width when
// the operator has moved it.
constexpr double kWidths[] = {20, 10, 30, 10, 10, 10, 10, 10, 20, 20};
constexpr int kPluField = 1, kLastField = 8, kReadField = 9;
constexpr qint64 kProgressEvery = 10000;

bool IsNumberField(int field) { return field >= 4 && field <= 7; }

QString ErrorText(lxw_error error) {
  return QStringLiteral("The spreadsheet could not be written: %1")
      .arg(QString::fromUtf8(lxw_strerror(error)));
}

void Check(lxw_error error) {
  if (error != LXW_NO_ERROR) throw QuibrelError(ErrorText(error));
}

class Workbook {
 public:
  Workbook(const QString& path) : path_(path.toUtf8()), tmpdir_(QDir::tempPath().toUtf8()) {
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = tmpdir_.data();
    workbook_ = workbook_new_opt(path_.constData(), &options);
    if (workbook_ == nullptr) {
      throw QuibrelError(
          QStringLiteral("The spreadsheet %1 could not be created").arg(path));
    }
    font_ = workbook_add_format(workbook_);
    format_set_font_name(font_, "Arial");
    format_set_font_size(font_, 10);
  }
  ~Workbook() {
    // Only reached without Close() when the export failed: the partial file goes.
    if (workbook_ != nullptr) {
      workbook_close(workbook_);
      QFile::remove(QString::fromUtf8(path_));
    }
  }
  void Close() {
    lxw_workbook* workbook = workbook_;
    workbook_ = nullptr;
    const lxw_error error = workbook_close(workbook);
    if (error != LXW_NO_ERROR) {
      QFile::remove(QString::fromUtf8(path_));
      throw QuibrelError(ErrorText(error));
    }
  }
  lxw_worksheet* AddSheet() {
    lxw_worksheet* sheet = workbook_add_worksheet(workbook_, nullptr);
    if (sheet == nullptr) throw QuibrelError(ErrorText(LXW_ERROR_MEMORY_MALLOC_FAILED));
    return sheet;
  }
  lxw_format* font() const { return font_; }

 private:
  QByteArray path_;
  QByteArray tmpdir_;
  lxw_workbook* workbook_ = nullptr;
  lxw_format* font_ = nullptr;
};

void WriteText(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t column, const QString& text,
               lxw_format* font) {
  if (text.isEmpty()) return;
  Check(worksheet_write_string(sheet, row, column, text.toUtf8().constData(), font));
}

}  // namespace

qint64 ExportTotals(const TotalsReader& reader, const QString& path,
                    const TotalsExportOptions& options) {
  Workbook workbook(path);
  lxw_worksheet* sheet = nullptr;
  lxw_row_t sheet_row = 0;
  const auto start_sheet = [&] {
    sheet = workbook.AddSheet();
    for (int c = 0; c < options.columns.size(); ++c) {
      const int field = options.columns[c];
      const double width = field >= 0 && field < 10 ? kWidths[field] : 10;
      Check(worksheet_set_column(sheet, c, c, width, workbook.font()));
    }
    for (int c = 0; c < options.titles.size(); ++c) {
      WriteText(sheet, 0, static_cast<lxw_col_t>(c), options.titles[c], workbook.font());
    }
    sheet_row = 1;
  };
  start_sheet();

  const MomentText moment_text(options.locale);
  qint64 written = 0;
  reader.ForEach([&](const TotalsRow& row) {
    if (static_cast<qint64>(sheet_row) > options.rows_per_sheet) start_sheet();
    for (int c = 0; c < options.columns.size(); ++c) {
      const int field = options.columns[c];
      if (field < 0 || field >= static_cast<int>(row.values.size())) continue;
      const QVariant& value = row.values[field];
      if (value.isNull()) continue;
      const auto column = static_cast<lxw_col_t>(c);
      if (IsNumberField(field)) {
        Check(worksheet_write_number(sheet, sheet_row, column, value.toDouble(), workbook.font()));
      } else if (field == kLastField || field == kReadField) {
        WriteText(sheet, sheet_row, column, moment_text(value), workbook.font());
      } else if (field == kPluField) {
        WriteText(sheet, sheet_row, column, QString::number(value.toLongLong()), workbook.font());
      } else {
        WriteText(sheet, sheet_row, column, value.toString(), workbook.font());
      }
    }
    ++sheet_row;
    ++written;
    if (options.progress && written % kProgressEvery == 0) options.progress(written);
    return true;
  });
  workbook.Close();
  if (options.progress) options.progress(written);
  return written;
}

}  // namespace quibrel
