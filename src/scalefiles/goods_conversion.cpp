/*
 * Converts between the goods table and the scale's goods file in both directions. MakeBaseFile
 * walks the table rows, turns each into a GoodsFileRecord, appends its encoding and writes the
 * whole file at the end. ProductsToBase decodes the whole file first, then in one transaction
 * empties the table and converts each record back to a GoodsItem, optionally checks it against the
 * goods rules, and inserts it. ImportedGoods tracks the inserted PLUs so the duplicate check needs
 * no query. Refused PLUs go into a report whose summary is shown on the status panel and written
 * to the log.
 */
#include <QSet>
#include <algorithm>
#include <limits>

#include "core/quibrel_error.h"
#include "core/status_sink.h"
#include "db/goods_base.h"
#include "db/goods_rules.h"
#include "db/goods_writer.h"
#include "db/money_format.h"
#include "i18n/lang_text.h"
#include "i18n/scale_charset.h"
#include "scalefiles/goods_file.h"
#include "scalefiles/scale_file_io.h"
#include "scalefiles/scale_files.h"
#include "workspace/workspace.h"

namespace quibrel {

namespace {

constexpr int kMinutesPerDay = 24 * 60;
// How long the refusal summary stays readable on the status panel.
constexpr int kSummaryPauseMs = 2000;

// An invalid variant and a null one both count as empty, and TextOf turns either into a null
// string.
bool IsNull(const QVariant& value) { return !value.isValid() || value.isNull(); }

QString TextOf(const QVariant& value) { return IsNull(value) ? QString() : value.toString(); }

// The goods written so far in the import's transaction, which emptied the table first: a hash
// of their PLUs gives the count the grid asks of the PLU index, without a query per record.
class ImportedGoods {
 public:
  explicit ImportedGoods(QSqlDatabase& connection) : writer_(connection) {}

  // The hash is cleared together with the table, so Duplicates sees only PLUs inserted after this
  // call.
  void DeleteAll() {
    writer_.DeleteAll();
    stored_.clear();
  }
  // The result is only ever 0 or 1: a PLU already inserted counts once however often it recurs.
  int Duplicates(qint64 plu) const { return stored_.contains(plu) ? 1 : 0; }
  void Insert(const GoodsItem& item) {
    writer_.Insert(item);
    stored_.insert(item.plu.toLongLong());
  }

 private:
  GoodsWriter writer_;
  QSet<qint64> stored_;
};

GoodsItem ItemFromRecord(const GoodsFileRecord& record, const QString& weight_word,
                         const QString& count_word) {
  GoodsItem item;
  item.plu = static_cast<qint64>(record.plu);
  item.name1 = AsciiArrayToUnicodeStr(record.name1, static_cast<int>(record.name1.size()));
  if (!record.name2.isEmpty()) {
    item.name2 = AsciiArrayToUnicodeStr(record.name2, static_cast<int>(record.name2.size()));
  }
  // The file's counted flag picks the word, and MakeBaseFile reverses this by comparing against
  // the weight word.
  item.type = record.counted ? count_word : weight_word;
  item.price = HundredthsToPriceText(record.price, FormatSettings());
  // Integer division drops part days: 4319 minutes gives 2 days, 4320 gives 3.
  item.shelf_life = static_cast<qint64>(record.shelf_life_minutes / kMinutesPerDay);
  return item;
}

}  // namespace

void MakeBaseFile(Workspace& workspace) {
  RowSet& goods = workspace.base().Goods();
  const QString weight_word = WeightWord();
  const int plu_field = goods.FieldIndex("PLU");
  const int name1_field = goods.FieldIndex("ZirkName1");
  const int name2_field = goods.FieldIndex("ZirkName2");
  const int type_field = goods.FieldIndex("Type");
  const int price_field = goods.FieldIndex("Price");
  const int days_field = goods.FieldIndex("ZirkDuringDate");

  // The bookmark and DisableControls are undone on both the error path and the normal path, so the
  // grid returns to the row it showed.
  const RowSet::Bookmark current = goods.GetBookmark();
  goods.DisableControls();
  QByteArray bytes;
  try {
    goods.First();  // stores a pending edit, as moving off a row always does
    bytes.reserve(goods.RecordCount() * 64);
    for (int row = 0; row < goods.RecordCount(); ++row) {
      GoodsFileRecord record;
      record.plu = static_cast<int32_t>(goods.ValueAt(row, plu_field).toLongLong());
      // Any type text other than the weight word, an empty one included, marks the item as
      // counted.
      record.counted = TextOf(goods.ValueAt(row, type_field)) != weight_word;
      const QString price_text = TextOf(goods.ValueAt(row, price_field));
      const std::optional<int32_t> price = PriceToHundredths(price_text, FormatSettings());
      // One unparsable price stops the whole conversion; no file is written, because
      // WriteScaleFile runs only after the loop.
      if (!price) {
        throw QuibrelError(
            LangText("Text", "PriceNotNumber",
                     "The price \"%1\" of PLU %2 is not a number; the goods file was not made.")
                .arg(price_text)
                .arg(record.plu));
      }
      record.price = *price;
      // Days become minutes here: 3 days gives 3 × 1440 = 4320.
      record.shelf_life_minutes =
          static_cast<uint64_t>(goods.ValueAt(row, days_field).toLongLong() * kMinutesPerDay);
      record.name1 = UnicodeStrToAsciiArray(TextOf(goods.ValueAt(row, name1_field)));
      record.name2 = UnicodeStrToAsciiArray(TextOf(goods.ValueAt(row, name2_field)));
      bytes += EncodeGoodsRecord(record);
    }
  } catch (...) {
    goods.EnableControls();
    goods.GotoBookmark(current);
    throw;
  }
  goods.EnableControls();
  goods.GotoBookmark(current);
  WriteScaleFile(workspace.folder(), kGoodsFileName, bytes);
}

GoodsImportReport ProductsToBase(Workspace& workspace, StatusSink* sink) {
  // The whole file is read before the table is touched: a damaged one changes nothing.
  const GoodsFileContents contents =
      DecodeGoodsFile(ReadScaleFile(workspace.folder(), kGoodsFileName));
  GoodsBase& base = workspace.base();
  const QString weight_word = WeightWord();
  const QString count_word = CountWord();
  // flRefresh turns the goods check on; when it is off, every decoded record is stored as it is.
  const bool check = workspace.flRefresh;

  GoodsImportReport report;
  report.skipped_zero_plu = contents.skipped_zero_plu;
  {
    // Commit runs only after the delete, every insert and the requery have finished.
    GoodsBase::Transaction transaction(base, {&base.Goods()});
    ImportedGoods writer(base.connection());
    writer.DeleteAll();
    // Imported records are new rows: they count against every stored item.
    const DuplicateCount duplicates = [&writer](qint64 plu, qint64) {
      return writer.Duplicates(plu);
    };
    for (const GoodsFileRecord& record : contents.records) {
      GoodsItem item = ItemFromRecord(record, weight_word, count_word);
      if (check) {
        if (const std::optional<QString> refusal = CheckGoodsItem(item, weight_word, duplicates)) {
          report.refused_plus << record.plu;
          report.refusals << *refusal;
          continue;
        }
      }
      writer.Insert(item);
      ++report.stored;
    }
    base.Goods().Requery();
    transaction.Commit();
  }
  const QString summary = GoodsRefusalSummary(report);
  if (sink != nullptr && !summary.isEmpty()) {
    sink->ShowLine(summary, kFailureColour);
    sink->Pause(kSummaryPauseMs);
  }
  // The panel gets the summary with its default limit on listed PLUs, while the log gets every
  // refused PLU, because max_plus is the largest int.
  if (!summary.isEmpty())
    workspace.log().WriteToLog(GoodsRefusalSummary(report, std::numeric_limits<int>::max()));
  return report;
}

QString GoodsRefusalSummary(const GoodsImportReport& report, int max_plus) {
  // An empty result means nothing was refused, and ProductsToBase then skips both the panel and
  // the log.
  if (report.refused_plus.isEmpty()) return QString();
  QStringList plus;
  // A negative max_plus counts as zero. With 7 refusals and max_plus 3, three PLUs are listed,
  // followed by "and 4 more".
  const qsizetype shown = std::min<qsizetype>(report.refused_plus.size(), std::max(max_plus, 0));
  for (qsizetype i = 0; i < shown; ++i) plus << QString::number(report.refused_plus[i]);
  QString text = LangText("Text", "GoodsRefused",
                          "%1 goods records failed the goods check and "
                          "were not imported: PLU %2")
                     .arg(report.refused_plus.size())
                     .arg(plus.join(QStringLiteral(", ")));
  if (shown < report.refused_plus.size()) {
    text +=
        ' ' + LangText("Text", "AndMore", "and %1 more").arg(report.refused_plus.size() - shown);
  }
  return text;
}

}  // namespace quibrel
