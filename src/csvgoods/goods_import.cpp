/*
 * Imports price-list rows into the goods list in two passes: every row is checked first, then the
 * accepted rows are stored in one transaction. StoredGoods reads all stored items once. RowChecker
 * turns each record through the column map into a GoodsItem and runs the goods rules on it,
 * counting PLU duplicates against both stored items and earlier rows. ImportGoods tallies added,
 * updated, unchanged, refused and removed items, and calls Store only when no row was refused or
 * store_good_rows allows it. Replace mode deletes every stored item before inserting.
 */
#include "csvgoods/goods_import.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include "core/quibrel_error.h"
#include "db/goods_base.h"
#include "db/goods_rules.h"
#include "db/goods_writer.h"
#include "db/money_format.h"
#include "i18n/lang_text.h"

namespace quibrel {

namespace {

bool IsNull(const QVariant& value) { return !value.isValid() || value.isNull(); }

QString TextOf(const QVariant& value) { return IsNull(value) ? QString() : value.toString(); }

// Values that mean the same to the goods rules: null and empty text, null and 0 days.
bool SameText(const QVariant& a, const QVariant& b) { return TextOf(a) == TextOf(b); }
// A stored null shelf life equals an imported 0, so such a row counts as unchanged.
bool SameNumber(const QVariant& a, const QVariant& b) {
  return (IsNull(a) ? 0 : a.toLongLong()) == (IsNull(b) ? 0 : b.toLongLong());
}

// The ID is not compared. The result decides both the report's unchanged count and whether Store
// writes an update.
bool SameGoods(const GoodsItem& a, const GoodsItem& b) {
  return SameNumber(a.plu, b.plu) && SameText(a.name1, b.name1) && SameText(a.name2, b.name2) &&
         SameText(a.type, b.type) && SameText(a.price, b.price) &&
         SameNumber(a.shelf_life, b.shelf_life);
}

[[noreturn]] void ThrowDatabaseError(const QSqlQuery& query) {
  throw QuibrelError(QStringLiteral("The goods could not be stored: %1")
                         .arg(query.lastError().text()));
}

// Every stored goods item, read once: 100,000 rows are matched by PLU in a hash instead of a
// query per row.
class StoredGoods {
 public:
  // Rows come in ID order, so for each PLU first_ keeps the item with the lowest ID; a null PLU is
  // filed under 0.
  explicit StoredGoods(QSqlDatabase& connection) {
    QSqlQuery query(connection);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT ID, PLU, ZirkName1, ZirkName2, Type, Price, "
                                   "ZirkDuringDate FROM Products ORDER BY ID"))) {
      ThrowDatabaseError(query);
    }
    while (query.next()) {
      const qint64 plu = IsNull(query.value(1)) ? 0 : query.value(1).toLongLong();
      if (!first_.contains(plu)) first_.insert(plu, static_cast<int>(items_.size()));
      // count_ counts every stored item with the PLU, including duplicates already in the base.
      ++count_[plu];
      items_.push_back({query.value(0), query.value(1), query.value(2), query.value(3),
                        query.value(4), query.value(5), query.value(6)});
    }
  }

  // The first stored item with the PLU, or null.
  const GoodsItem* Find(qint64 plu) const {
    const auto found = first_.constFind(plu);
    // The pointer points into items_, which never changes after construction, so it stays valid as
    // long as this object lives.
    return found == first_.cend() ? nullptr : &items_[*found];
  }
  // 0 for a PLU that is not stored.
  int Count(qint64 plu) const { return count_.value(plu); }
  int Size() const { return static_cast<int>(items_.size()); }

 private:
  std::vector<GoodsItem> items_;
  QHash<qint64, int> first_;
  QHash<qint64, int> count_;
};

struct CheckedRow {
  GoodsItem item;
  // Null when the row's PLU is not stored, which makes the row an addition.
  const GoodsItem* stored = nullptr;  // the item of that PLU before the import
};

class RowChecker {
 public:
  RowChecker(const StoredGoods& stored, const GoodsVocabulary& words,
             const GoodsImportRequest& request, int columns)
      : stored_(stored), words_(words), request_(request), columns_(columns) {}

  // The item a row gives, or the message that refuses it.
  std::optional<QString> Check(const CsvRecord& record, CheckedRow* row) {
    // columns_ is at least the map's length, so a row is refused when it has more filled cells
    // than that, or when it ends before a column the map reads: "1;Apple" under plu,name1,price
    // lacks its price cell.
    if (FilledCellCount(record.cells) > columns_ || MissesMappedCell(record.cells)) {
      return LangText("Import", "FieldCount", "%1 fields where the file has %2 columns")
          .arg(FilledCellCount(record.cells))
          .arg(columns_);
    }
    QVariant plu;
    if (std::optional<QString> refusal = ConvertGoodsInput("PLU", Cell(record, GoodsRole::kPlu),
                                                           &plu)) {
      return refusal;
    }
    // A null PLU is filed under 0, as StoredGoods does.
    const qint64 plu_number = IsNull(plu) ? 0 : plu.toLongLong();
    // A PLU seen on an earlier row is a duplicate whatever became of that row.
    const auto earlier = first_line_.constFind(plu_number);
    const int earlier_line = earlier == first_line_.cend() ? 0 : *earlier;
    // Only the first line of a PLU is remembered, so a third occurrence also points back to that
    // first line.
    if (earlier_line == 0) first_line_.insert(plu_number, record.line);
    const GoodsItem* stored = stored_.Find(plu_number);
    // In update mode the item starts as stored; a new one, and every one in replace mode, starts
    // as the New button makes it.
    GoodsItem& item = row->item;
    // A new item has no ID, empty names, the weight word as its type, no shelf life and the price
    // "0" plus the decimal separator plus "00", e.g. "0,00".
    if (request_.mode == ImportMode::kUpdate && stored != nullptr) {
      item = *stored;
    } else {
      item = GoodsItem{QVariant(), plu, QStringLiteral(""), QStringLiteral(""),
                       request_.weight_word,
                       QStringLiteral("0") + FormatSettings().decimal_separator + "00", 0};
    }
    row->stored = stored;
    // Set even in update mode, so the item carries the converted PLU.
    item.plu = plu;
    // Cells past the row's end read as empty through value(); cells past the map's end are never
    // read.
    for (int column = 0; column < request_.columns.size(); ++column) {
      const GoodsRole role = request_.columns[column];
      const QString cell = record.cells.value(column);
      if (role == GoodsRole::kIgnore || role == GoodsRole::kPlu) continue;
      if (role == GoodsRole::kType) {
        if (std::optional<QString> refusal = TypeOf(cell, &item.type)) return refusal;
        continue;
      }
      if (role == GoodsRole::kPrice) {
        // The price stays as the cell's text; it reaches CheckGoodsItem as written.
        item.price = cell;
        continue;
      }
      QVariant value;
      if (std::optional<QString> refusal = ConvertGoodsInput(RoleField(role), cell, &value)) {
        return refusal;
      }
      if (role == GoodsRole::kName1) {
        item.name1 = value;
      } else if (role == GoodsRole::kName2) {
        item.name2 = value;
      } else {
        // Shelf life is the only role left at this point.
        item.shelf_life = value;
      }
    }

    const bool matched = request_.mode == ImportMode::kUpdate && stored != nullptr;
    // In update mode, other stored items with this PLU count as duplicates, minus the one this row
    // updates; replace mode deletes every stored item, so only an earlier row counts. For example,
    // PLU 7 stored twice and matched by this row leaves one duplicate.
    const DuplicateCount duplicates = [&](qint64 number, qint64) {
      const int others_stored =
          request_.mode == ImportMode::kUpdate ? stored_.Count(number) - (matched ? 1 : 0) : 0;
      return others_stored + (earlier_line > 0 ? 1 : 0);
    };
    std::optional<QString> refusal = CheckGoodsItem(item, request_.weight_word, duplicates);
    // The earlier line is added only when the refusal is exactly the goods rules' PLU-exists
    // message for this PLU.
    if (refusal && earlier_line > 0 &&
        *refusal ==
            LangText("Text", "PLUExists", "PLU exists") + ": " + QString::number(plu_number)) {
      *refusal += ' ' + LangText("Import", "SeenOnLine", "(also on line %1)").arg(earlier_line);
    }
    return refusal;
  }

 private:
  QString Cell(const CsvRecord& record, GoodsRole role) const {
    // The first column mapped to the role; an empty cell when no column has it.
    const qsizetype column = request_.columns.indexOf(role);
    return column < 0 ? QString() : record.cells.value(column);
  }

  bool MissesMappedCell(const QStringList& cells) const {
    // Checks the mapped columns from the row's cell count up to the map's end.
    for (qsizetype column = cells.size(); column < request_.columns.size(); ++column) {
      if (request_.columns[column] != GoodsRole::kIgnore) return true;
    }
    return false;
  }

  // An empty type cell is left empty: the goods rules make it the weight word.
  std::optional<QString> TypeOf(const QString& cell, QVariant* type) const {
    if (cell.trimmed().isEmpty()) {
      *type = QString();
      return std::nullopt;
    }
    // The stored type is the request's weight or count word, not the cell's text, so "kg" is
    // stored as the weight word.
    switch (words_.KindOf(cell)) {
      case GoodsVocabulary::Kind::kWeighed:
        *type = request_.weight_word;
        return std::nullopt;
      case GoodsVocabulary::Kind::kCounted:
        *type = request_.count_word;
        return std::nullopt;
      case GoodsVocabulary::Kind::kUnknown:
        break;
    }
    return LangText("Import", "UnknownType",
                    "Unknown type \"%1\": write the weight or count word, w or c, kg or pcs")
        .arg(cell);
  }

  const StoredGoods& stored_;
  const GoodsVocabulary& words_;
  const GoodsImportRequest& request_;
  int columns_;
  QHash<qint64, int> first_line_;
};

void Store(GoodsBase& base, const std::vector<CheckedRow>& rows, ImportMode mode) {
  // All writes share one transaction on the goods data set. Requery runs before Commit so the grid
  // shows the stored list.
  GoodsBase::Transaction transaction(base, {&base.Goods()});
  GoodsWriter writer(base.connection());
  if (mode == ImportMode::kReplace) {
    // The list becomes the file, in the file's order.
    writer.DeleteAll();
    for (const CheckedRow& row : rows) writer.Insert(row.item);
  } else {
    for (const CheckedRow& row : rows) {
      if (row.stored == nullptr) {
        writer.Insert(row.item);
      } else if (!SameGoods(row.item, *row.stored)) {
        writer.Update(row.item);
      }
    }
  }
  base.Goods().Requery();
  transaction.Commit();
}

}  // namespace

GoodsImportReport ImportGoods(GoodsBase& base, const CsvTable& table,
                              const GoodsVocabulary& words, const GoodsImportRequest& request) {
  if (std::optional<QString> problem = ColumnMapProblem(request.columns)) {
    throw QuibrelError(*problem);
  }
  // The header row, when there is one, is not a goods row.
  const qsizetype first_row = request.header ? 1 : 0;
  if (table.records.size() <= first_row) {
    throw QuibrelError(LangText("Import", "NoRows", "The file holds no goods rows"));
  }
  // A pending edit in the grid is stored (or refused) before the list is read.
  if (base.Goods().IsEditing()) base.Goods().Post();

  // Format settings are filled before checking, because a new item's default price uses the
  // decimal separator.
  FillFormatSettings();
  // Read after the pending edit is posted, so StoredGoods includes it.
  const StoredGoods stored(base.connection());
  const int columns =
      std::max(ColumnCount(table, request.header), static_cast<int>(request.columns.size()));
  RowChecker checker(stored, words, request, columns);

  GoodsImportReport report;
  std::vector<CheckedRow> rows;
  rows.reserve(table.records.size());
  QSet<qint64> kept;
  for (qsizetype i = first_row; i < table.records.size(); ++i) {
    const CsvRecord& record = table.records[i];
    CheckedRow row;
    if (std::optional<QString> refusal = checker.Check(record, &row)) {
      report.refused.push_back({record.line, *refusal});
      continue;
    }
    if (row.stored == nullptr) {
      ++report.added;
    } else if (SameGoods(row.item, *row.stored)) {
      ++report.unchanged;
    } else {
      ++report.updated;
    }
    // kept holds the PLUs of accepted rows that match a stored item, in either mode.
    if (row.stored != nullptr) kept.insert(row.item.plu.toLongLong());
    rows.push_back(std::move(row));
  }
  if (request.mode == ImportMode::kReplace) {
    int stored_kept = 0;
    // Every stored copy of a kept PLU counts as kept: with 10 stored items and accepted rows for
    // PLUs 1 and 2, where PLU 1 is stored twice, 10 - 3 = 7 are reported removed.
    for (qint64 plu : kept) stored_kept += stored.Count(plu);
    report.removed = stored.Size() - stored_kept;
  }
  // Nothing is stored, and stored is not set, when a row was refused and store_good_rows is off,
  // or when no row was accepted.
  if ((!report.refused.isEmpty() && !request.store_good_rows) || rows.empty()) return report;

  Store(base, rows, request.mode);
  report.stored = true;
  return report;
}

QString ImportSummary(const GoodsImportReport& report, ImportMode mode) {
  QString text = LangText("Import", "Summary", "Import: %1 added, %2 updated, %3 unchanged, "
                                               "%4 refused")
                     .arg(report.added)
                     .arg(report.updated)
                     .arg(report.unchanged)
                     .arg(report.refused.size());
  // The removed count is reported only in replace mode, the only mode that sets it.
  if (mode == ImportMode::kReplace) {
    text += ", " + LangText("Import", "Removed", "%1 removed").arg(report.removed);
  }
  return text;
}

QString RefusalLine(const ImportRefusal& refusal) {
  return LangText("Import", "Line", "line %1: %2").arg(refusal.line).arg(refusal.message);
}

}  // namespace quibrel
