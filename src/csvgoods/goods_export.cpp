/*
 * Builds the whole price list in memory and only then writes it. GoodsCsv resolves each chosen
 * grid column to a RowSet field once. It then writes a header of field names and one CR LF line
 * per row, quoting text through libcsv only where NeedsQuotes asks, and formats the price column
 * from MoneyFormat. ExportGoodsCsv hands the finished bytes to QSaveFile, so a failure during
 * building leaves the target file untouched.
 */
#include "csvgoods/goods_export.h"

#include <QSaveFile>
#include <csv.h>

#include "core/quibrel_error.h"
#include "db/goods_rules.h"
#include "db/money_format.h"
#include "db/row_set.h"
#include "i18n/lang_text.h"

namespace quibrel {

namespace {

constexpr char kDelimiter = ';';
// The goods grid column of the price, the same index kRoles gives kPrice.
constexpr int kPriceColumn = 4;

// Quoted when a reader would otherwise split it, join lines or drop its outer blanks.
bool NeedsQuotes(const QByteArray& field) {
  // An empty field is written bare, as nothing between two delimiters.
  if (field.isEmpty()) return false;
  if (field.front() == ' ' || field.front() == '\t' || field.back() == ' ' ||
      field.back() == '\t') {
    return true;
  }
  for (const char c : field) {
    if (c == kDelimiter || c == '"' || c == '\r' || c == '\n') return true;
  }
  return false;
}

void AppendField(QByteArray& out, const QString& text) {
  const QByteArray field = text.toUtf8();
  if (!NeedsQuotes(field)) {
    out += field;
    return;
  }
  // csv_write2 adds two outer quotes and doubles each inner one, so 2n+2 bytes covers a field made
  // only of quotes: "a" with its quotes (3 bytes) becomes 7 of the 8 reserved.
  QByteArray quoted(static_cast<qsizetype>(field.size()) * 2 + 2, Qt::Uninitialized);
  const size_t written = csv_write2(quoted.data(), static_cast<size_t>(quoted.size()),
                                    field.constData(), static_cast<size_t>(field.size()), '"');
  out.append(quoted.constData(), static_cast<qsizetype>(written));
}

// Invalid and null values are both written as empty fields.
QString FieldText(const QVariant& value) {
  return (!value.isValid() || value.isNull()) ? QString() : value.toString();
}

}  // namespace

QByteArray GoodsCsv(const RowSet& goods, const QVector<int>& grid_columns) {
  QVector<int> order = grid_columns;
  // An empty column list means every grid column in grid order.
  if (order.isEmpty()) {
    for (int column = 0; column < kGoodsColumnCount; ++column) order << column;
  }
  QVector<int> fields;
  for (int column : order) fields << goods.FieldIndex(GoodsColumns()[column].field);
  const int plu_field = goods.FieldIndex("PLU");
  const MoneyFormat& format = FormatSettings();

  // The UTF-8 byte-order mark, which ReadCsv strips and takes as UTF-8.
  QByteArray out("\xEF\xBB\xBF");
  out.reserve(goods.RecordCount() * 64);
  for (qsizetype i = 0; i < order.size(); ++i) {
    if (i > 0) out += kDelimiter;
    // The header holds field names, which GoodsVocabulary knows as column names, so an exported
    // list reimports with its header matched.
    AppendField(out, QString::fromLatin1(GoodsColumns()[order[i]].field));
  }
  out += "\r\n";
  for (int row = 0; row < goods.RecordCount(); ++row) {
    for (qsizetype i = 0; i < order.size(); ++i) {
      if (i > 0) out += kDelimiter;
      const QVariant value = goods.ValueAt(row, fields[i]);
      if (order[i] != kPriceColumn) {
        AppendField(out, FieldText(value));
        continue;
      }
      // Other programs read a plain number with a point, whatever the locale writes.
      const std::optional<double> amount = format.Read(value);
      // A single bad price aborts the whole list before anything reaches the file.
      if (!amount) {
        throw QuibrelError(LangText("Import", "PriceNotNumber",
                                    "The price \"%1\" of PLU %2 is not a number; the list was "
                                    "not written")
                               .arg(FieldText(value), FieldText(goods.ValueAt(row, plu_field))));
      }
      // 12.5 with two currency digits becomes "12.50"; such a number never holds the delimiter, so
      // it goes unquoted.
      out += QByteArray::number(*amount, 'f', format.currency_digits);
    }
    out += "\r\n";
  }
  return out;
}

void ExportGoodsCsv(const RowSet& goods, const QString& path, const QVector<int>& grid_columns) {
  const QByteArray bytes = GoodsCsv(goods, grid_columns);
  QSaveFile file(path);
  // QSaveFile replaces the file only on commit, so a failed open, a short write or a failed commit
  // leaves any old file as it was.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    throw QuibrelError(LangText("Import", "NotWritten", "%1 could not be written: %2")
                           .arg(path, file.errorString()));
  }
}

}  // namespace quibrel
