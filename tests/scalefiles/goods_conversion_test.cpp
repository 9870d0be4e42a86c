// products.dat made from the goods list and read back into it.
#include <gtest/gtest.h>

#include "core/quibrel_error.h"
#include "db/goods_rules.h"
#include "hex.h"
#include "scale_files_fixture.h"
#include "scalefiles/byte_reader.h"
#include "scalefiles/goods_file.h"
#include "scalefiles/scale_files.h"
#include "support/recording_status_sink.h"

namespace quibrel {
namespace {

using testing::Hex;
using testing::RecordingStatusSink;

// The exact bytes expected for PLU 1234 "MILK", weighed, priced 12.50, with 3 days' shelf life.
// The first test compares the export against them, and later tests feed them back in as a
// ready-made record.
const QByteArray kMilk =
    Hex("D2040000 3300 00 00000000 E2040000 0000000000000000000000000000 E01000000000 20202020 "
        "00000000 00044D494C4B 0D 00000D00000D B7");

// Encodes one goods record for the import tests. Days are turned into minutes at 1440 a day, so
// days = 3 gives 4320. The defaults give a weighed item priced 100 hundredths with no second name.
QByteArray Record(int32_t plu, const QByteArray& name1, bool counted = false, int32_t price = 100,
                  uint64_t days = 0, const QByteArray& name2 = QByteArray()) {
  return EncodeGoodsRecord({plu, counted, price, days * 1440, name1, name2});
}

// Adds to the shared scale-files fixture a way to read the goods PLUs in their current row order.
class GoodsConversionTest : public testing::ScaleFilesTest {
 protected:
  // Walks the goods row set as it stands, so the result follows whatever filter and sort are in
  // effect. Tests turn the filter off first when they need every stored row.
  QVector<qint64> GoodsPlus() {
    QVector<qint64> plus;
    RowSet& goods = base().Goods();
    for (int row = 0; row < goods.RecordCount(); ++row) {
      plus << goods.ValueAt(row, goods.FieldIndex("PLU")).toLongLong();
    }
    return plus;
  }
};

// Comparing the hex with spaces makes a failure message show which byte differs.
TEST_F(GoodsConversionTest, MilkIsWrittenAsTheScaleStoresIt) {
  AddGoods(1234, "MILK", QVariant(), "weight", "12.50", 3);
  MakeBaseFile(workspace());
  EXPECT_EQ(ReadExport("products.dat").toHex(' '), kMilk.toHex(' '));
}

// Decodes the export instead of comparing bytes, so that each field rule is checked on its own.
TEST_F(GoodsConversionTest, FieldsAreWrittenAsTheScaleReadsThem) {
  AddGoods(1, "A", "", "weight", "0.125", QVariant());  // empty second line, null shelf life
  AddGoods(2, "B", "Second", "count", "0.375", 2);
  AddGoods(3, "C", QVariant(), "WEIGHT", "1,234.50 ", 0);  // not the weight word exactly
  MakeBaseFile(workspace());
  const GoodsFileContents contents = DecodeGoodsFile(ReadExport("products.dat"));
  ASSERT_EQ(contents.records.size(), 3);
  // The price text is turned into hundredths: 0.125 becomes 12 and 0.375 becomes 38, so a half
  // goes to the even hundredth rather than always up.
  EXPECT_EQ(contents.records[0].price, 12);
  EXPECT_EQ(contents.records[0].name2, "");
  EXPECT_EQ(contents.records[0].shelf_life_minutes, 0u);
  EXPECT_FALSE(contents.records[0].counted);
  EXPECT_EQ(contents.records[1].price, 38);
  EXPECT_EQ(contents.records[1].name2, "Second");
  EXPECT_EQ(contents.records[1].shelf_life_minutes, 2u * 1440);
  EXPECT_TRUE(contents.records[1].counted);
  // Only the exact weight word marks an item as weighed, so the upper-case spelling is written as
  // counted. The price text with a group separator and a trailing space still reads as 1234.50,
  // which is 123450 hundredths.
  EXPECT_TRUE(contents.records[2].counted);
  EXPECT_EQ(contents.records[2].price, 123450);
}

// The export follows the grid as the user sees it. Of PLUs 1 to 100, only 7, 47 and 87 leave 7
// when divided by 40, and the descending sort puts 87 first.
TEST_F(GoodsConversionTest, WritesTheListAsShownAndReadsBackOverEveryGoodsItem) {
  for (int plu = 1; plu <= 100; ++plu) AddGoods(plu, QString("Item %1").arg(plu));
  RowSet& goods = base().Goods();
  goods.SetFilter([](const RowSet::Values& v) { return v[1].toInt() % 40 == 7; });
  goods.SetFiltered(true);
  goods.SetSort("PLU", Qt::DescendingOrder);
  // Puts the grid's current row on 47, so the check below can show that the export does not move
  // it.
  ASSERT_TRUE(goods.Locate("PLU", 47));

  MakeBaseFile(workspace());
  EXPECT_EQ(goods.FieldByName("PLU").toInt(), 47);  // the grid stays on its row
  const GoodsFileContents contents = DecodeGoodsFile(ReadExport("products.dat"));
  ASSERT_EQ(contents.records.size(), 3);
  EXPECT_EQ(contents.records[0].plu, 87);
  EXPECT_EQ(contents.records[1].plu, 47);
  EXPECT_EQ(contents.records[2].plu, 7);

  // The file replaces the whole list, the 97 goods the search hides included.
  ProductsToBase(workspace());
  // With the filter off, GoodsPlus sees every stored row, not just the ones the search would show.
  goods.SetFiltered(false);
  EXPECT_EQ(GoodsPlus(), (QVector<qint64>{87, 47, 7}));
}

// The file, named with capitals, holds kMilk, a hand-written record and two helper records. The
// hand-written one is counted in skipped_zero_plu, and the other three are stored in file order.
TEST_F(GoodsConversionTest, RecordsBecomeGoodsItems) {
  WriteExport("Products.dat", kMilk + Hex("00000000 0300 FFFFFF") +
                                  Record(5, "AB", true, 199, 0, "CD") +
                                  Record(6, "X", false, 7, 999));
  const GoodsImportReport report = ProductsToBase(workspace());
  EXPECT_EQ(report.stored, 3);
  EXPECT_EQ(report.skipped_zero_plu, 1);
  RowSet& goods = base().Goods();
  ASSERT_EQ(goods.RecordCount(), 3);
  goods.First();
  EXPECT_EQ(goods.FieldByName("PLU").toInt(), 1234);
  EXPECT_EQ(goods.FieldByName("ZirkName1").toString(), "MILK");
  // An empty second name is stored as null, not as an empty string.
  EXPECT_TRUE(goods.FieldByName("ZirkName2").isNull());
  EXPECT_EQ(goods.FieldByName("Type").toString(), WeightWord());
  EXPECT_EQ(goods.FieldByName("Price").toString(), "12.50");
  EXPECT_EQ(goods.FieldByName("ZirkDuringDate").toInt(), 3);
  goods.Next();
  EXPECT_EQ(goods.FieldByName("ZirkName2").toString(), "CD");
  EXPECT_EQ(goods.FieldByName("Type").toString(), CountWord());
  // Prices arrive in hundredths: 199 becomes "1.99" and 7 becomes "0.07", with the leading zero
  // kept.
  EXPECT_EQ(goods.FieldByName("Price").toString(), "1.99");
  goods.Next();
  EXPECT_EQ(goods.FieldByName("Price").toString(), "0.07");
  // 999 days went out as 999 × 1440 minutes and come back as 999 whole days.
  EXPECT_EQ(goods.FieldByName("ZirkDuringDate").toInt(), 999);
}

// 2 × 1440 + 1439 minutes is one minute short of 3 days. It is stored as 2, so the minutes are
// divided by 1440 and the remainder is dropped.
TEST_F(GoodsConversionTest, ShelfLifeInMinutesIsCutToWholeDays) {
  WriteExport("products.dat", EncodeGoodsRecord({9, false, 0, 2 * 1440 + 1439, "X", ""}));
  ProductsToBase(workspace());
  EXPECT_EQ(base().Goods().Lookup("PLU", 9, "ZirkDuringDate").toInt(), 2);
}

// The default locale is set before FillFormatSettings, so the stored money text follows it. 1250
// becomes "12,50 ", and 123450 gets a no-break space as group separator. Exporting that text again
// must give the same hundredths.
TEST_F(GoodsConversionTest, ImportedPricesAreStoredInTheUserMoneyFormat) {
  QLocale::setDefault(QLocale("ru_RU"));
  FillFormatSettings();
  WriteExport("products.dat", Record(1, "A", false, 1250) + Record(2, "B", false, 123450));
  ProductsToBase(workspace());
  EXPECT_EQ(base().Goods().Lookup("PLU", 1, "Price").toString(), "12,50 ");
  EXPECT_EQ(base().Goods().Lookup("PLU", 2, "Price").toString(),
            QString::fromUtf8("1\u00a0234,50 "));
  // And what goods editing stored goes out again as the same amount.
  MakeBaseFile(workspace());
  const GoodsFileContents contents = DecodeGoodsFile(ReadExport("products.dat"));
  ASSERT_EQ(contents.records.size(), 2);
  EXPECT_EQ(contents.records[0].price, 1250);
  EXPECT_EQ(contents.records[1].price, 123450);
}

// An empty products file counts as a list of zero goods. The import clears the table, and the next
// export writes an empty file.
TEST_F(GoodsConversionTest, EmptyFileEmptiesTheGoodsList) {
  AddGoods(1, "A");
  AddGoods(2, "B");
  MakeBaseFile(workspace());  // overwritten below
  WriteExport("products.dat", QByteArray());
  ProductsToBase(workspace());
  EXPECT_TRUE(base().Goods().IsEmpty());
  MakeBaseFile(workspace());
  EXPECT_TRUE(ReadExport("products.dat").isEmpty());
}

// Old PLU 900 disappears because the import replaces the list. With the check on, the second PLU 5
// is refused as a duplicate. A 1000-day shelf life and a price of 1000000 hundredths (10000.00)
// are refused too, while the first PLU 5 is kept.
TEST_F(GoodsConversionTest, RefusedRecordsAreDroppedAndListedInOneMessage) {
  AddGoods(900, "Old");
  WriteExport("products.dat", Record(5, "A") + Record(5, "Twin") +
                                  Record(7, "Long", false, 1, 1000) + Record(8, "B") +
                                  Record(9, "Dear", false, 1000000) + Record(10, "C"));
  RecordingStatusSink sink;
  const GoodsImportReport report = ProductsToBase(workspace(), &sink);
  EXPECT_EQ(GoodsPlus(), (QVector<qint64>{5, 8, 10}));
  EXPECT_EQ(report.refused_plus, (QVector<qint64>{5, 7, 9}));
  ASSERT_EQ(report.refusals.size(), 3);
  EXPECT_EQ(report.refusals[0], "PLU exists: 5");
  EXPECT_EQ(report.refusals[1], "Incorrect shelf life: Long");
  EXPECT_EQ(report.refusals[2], "Incorrect price: 10000.00");
  // All refusals go out in a single Show call on the failure colour, not one message per record.
  ASSERT_EQ(sink.Shows().size(), 1u);
  EXPECT_EQ(sink.Shows()[0].lines,
            QStringList{"3 goods records failed the goods check and were not imported: "
                        "PLU 5, 7, 9"});
  EXPECT_EQ(sink.Shows()[0].background, kFailureColour);
}

// 3000 copies of PLU 77 store the first and refuse 2999. The message ends with "and 2949 more", so
// 2999 − 2949 = 50 PLUs are named and the rest are only counted.
TEST_F(GoodsConversionTest, ThousandsOfRefusalsStillMakeOneShortMessage) {
  QByteArray bytes;
  for (int i = 0; i < 3000; ++i) bytes += Record(77, "Same");
  WriteExport("products.dat", bytes);
  RecordingStatusSink sink;
  const GoodsImportReport report = ProductsToBase(workspace(), &sink);
  EXPECT_EQ(report.stored, 1);
  EXPECT_EQ(report.refused_plus.size(), 2999);
  ASSERT_EQ(sink.Shows().size(), 1u);
  EXPECT_TRUE(sink.Shows()[0].lines.join("").endsWith("and 2949 more"));
}

// Setting flRefresh to false turns the goods check off. The duplicate PLU and the 5000-day shelf
// life are both stored, and no message is shown.
TEST_F(GoodsConversionTest, WithoutTheCheckEveryRecordIsStored) {
  workspace().flRefresh = false;
  WriteExport("products.dat", Record(5, "A") + Record(5, "B") + Record(6, "C", false, 1, 5000));
  RecordingStatusSink sink;
  EXPECT_EQ(ProductsToBase(workspace(), &sink).stored, 3);
  EXPECT_TRUE(sink.Shows().empty());
  EXPECT_EQ(base().Goods().RecordCount(), 3);
}

// Every cut from one byte past kMilk up to one byte short of the whole file falls inside the
// second record. Each cut must throw ScaleFileTruncated and leave the snapshot as it was, so even
// the complete first record is not kept.
TEST_F(GoodsConversionTest, FileCutInsideARecordLeavesTheGoodsAsTheyWere) {
  for (int plu = 1; plu <= 5; ++plu) AddGoods(plu, "Kept");
  const QStringList before = Snapshot();
  const QByteArray whole = kMilk + Record(5, "AB", true, 199, 0, "CD");
  for (int cut = static_cast<int>(kMilk.size()) + 1; cut < whole.size(); ++cut) {
    WriteExport("products.dat", whole.left(cut));
    EXPECT_THROW(ProductsToBase(workspace()), ScaleFileTruncated) << "cut at " << cut;
    EXPECT_EQ(Snapshot(), before) << "cut at " << cut;
  }
}

// The trigger aborts the insert of PLU 13, the third of four records. The error must carry the
// database text, and the snapshot must still match, so the two earlier inserts are undone and the
// five kept goods stay.
TEST_F(GoodsConversionTest, DatabaseFailureHalfWayLeavesTheGoodsAsTheyWere) {
  for (int plu = 1; plu <= 5; ++plu) AddGoods(plu, "Kept");
  QSqlQuery trigger(base().connection());
  ASSERT_TRUE(
      trigger.exec("CREATE TRIGGER refuse13 BEFORE INSERT ON Products WHEN NEW.PLU = 13 "
                   "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
  const QStringList before = Snapshot();
  WriteExport("products.dat",
              Record(11, "A") + Record(12, "B") + Record(13, "C") + Record(14, "D"));
  try {
    ProductsToBase(workspace());
    ADD_FAILURE() << "a refused write was reported as stored";
  } catch (const QuibrelError& error) {
    EXPECT_TRUE(error.text().contains("disk full")) << error.text().toStdString();
  }
  EXPECT_EQ(Snapshot(), before);
}

// With the check off, a price like "1.2.3" can be stored. The export must then fail naming both
// the price and the PLU, and leave the earlier products.dat unchanged byte for byte.
TEST_F(GoodsConversionTest, PriceThatIsNoNumberLeavesThePreviousFile) {
  AddGoods(1, "A");
  MakeBaseFile(workspace());
  const QByteArray previous = ReadExport("products.dat");
  workspace().flRefresh = false;  // stored as typed, unchecked
  AddGoods(2, "B", QVariant(), "weight", "1.2.3");
  try {
    MakeBaseFile(workspace());
    ADD_FAILURE() << "an unreadable price was written";
  } catch (const QuibrelError& error) {
    EXPECT_TRUE(error.text().contains("1.2.3")) << error.text().toStdString();
    EXPECT_TRUE(error.text().contains("PLU 2")) << error.text().toStdString();
  }
  EXPECT_EQ(ReadExport("products.dat"), previous);
}

// Each language id switches the character set that names are written in, so the expected name
// bytes differ from case to case. Reading the file back must give the same Unicode text on both
// name lines.
TEST_F(GoodsConversionTest, NamesTravelInTheCharacterSetOfEachLanguage) {
  struct Case {
    int language_id;
    const char* name;
    QByteArray bytes;
  };
  const Case cases[] = {
      {1049, "Молоко", Hex("CCEEEBEEEAEE")},
      {1036, "Crème brûlée", Hex("4372E86D6520 6272FB6CE965")},
      {1062, "Ābolu sula", Hex("C2626F6C752073756C61")},
      {1068, "Əmək ət", Hex("C66DE66B20E674")},
  };
  for (const Case& c : cases) {
    InitLanguage(c.language_id);
    // The list is cleared each round, so the file holds just the one record of that case.
    base().Goods().DeleteAll();
    AddGoods(1, QString::fromUtf8(c.name), QString::fromUtf8(c.name));
    MakeBaseFile(workspace());
    const GoodsFileContents contents = DecodeGoodsFile(ReadExport("products.dat"));
    ASSERT_EQ(contents.records.size(), 1);
    // Only the first name's bytes are compared directly; the second name is checked through the
    // read-back below.
    EXPECT_EQ(contents.records[0].name1.toHex(' '), c.bytes.toHex(' ')) << c.language_id;
    ProductsToBase(workspace());
    EXPECT_EQ(base().Goods().Lookup("PLU", 1, "ZirkName1").toString(), QString::fromUtf8(c.name))
        << c.language_id;
    EXPECT_EQ(base().Goods().Lookup("PLU", 1, "ZirkName2").toString(), QString::fromUtf8(c.name))
        << c.language_id;
  }
}

// The import finds the file whatever its letter case. The export writes the lower-case name, so
// only one spelling is left in the folder.
TEST_F(GoodsConversionTest, FileFoundUnderAnyLetterCaseAndWrittenUnderOne) {
  WriteExport("PRODUCTS.DAT", kMilk);
  ProductsToBase(workspace());
  EXPECT_EQ(base().Goods().RecordCount(), 1);
  MakeBaseFile(workspace());
  EXPECT_TRUE(ReadExport("PRODUCTS.DAT").isEmpty());  // the stale spelling is gone
  EXPECT_EQ(ReadExport("products.dat"), kMilk);
}

}  // namespace
}  // namespace quibrel
