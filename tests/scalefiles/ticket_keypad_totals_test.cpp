// Zirk.dat, keyboard.dat and Totals.dat made from and read into the goods base.
#include <gtest/gtest.h>

#include <QSqlQuery>

#include "core/quibrel_error.h"
#include "db/goods_rules.h"
#include "db/header_lines.h"
#include "hex.h"
#include "scale_files_fixture.h"
#include "scalefiles/byte_reader.h"
#include "scalefiles/keypad_file.h"
#include "scalefiles/scale_files.h"
#include "scalefiles/totals_file.h"
#include "support/damaged_base.h"
#include "support/recording_status_sink.h"

namespace quibrel {
namespace {

using testing::Hex;
using testing::RecordingStatusSink;

// Fixture for Zirk.dat, which is built from the ticket lines with IDs 1 to 4.
class TicketFileDbTest : public testing::ScaleFilesTest {
 protected:
  // Edits a ticket line that already exists. It asserts that the row is found instead of appending
  // one, so only IDs already in the base can be used.
  void SetLine(int id, const QVariant& data) {
    RowSet& lines = base().TicketLines();
    ASSERT_TRUE(lines.Locate("ID", id));
    lines.SetFieldValue("Data", data);
    ASSERT_TRUE(lines.Post());
  }
  // Returns the line's Data as text; a missing ID gives whatever Lookup returns for no match.
  QString Line(int id) { return base().TicketLines().Lookup("ID", id, "Data").toString(); }
};

// Compares the whole Zirk.dat against fixed bytes for plain numeric settings and a null header
// line.
TEST_F(TicketFileDbTest, SettingsWithoutHeaderAreWrittenByteForByte) {
  SetLine(1, "1");
  SetLine(2, "21");
  SetLine(3, "2");
  SetLine(4, QVariant());
  MakeZirkFile(workspace());
  EXPECT_EQ(ReadExport("Zirk.dat").toHex(' '),
            Hex("01000000 10000000 01 15 02 0000000000000000 00000D").toHex(' '));
}

// Text that is no number and a null are both written as 0. 300 keeps only its low byte, 300 − 256
// = 44.
TEST_F(TicketFileDbTest, RowsThatAreNoNumberAreWrittenAsZero) {
  SetLine(1, "large");
  SetLine(2, QVariant());
  SetLine(3, "300");  // the scale keeps the low byte
  SetLine(4, EncodeHeader({"ABC", ""}));
  MakeZirkFile(workspace());
  EXPECT_EQ(ReadExport("Zirk.dat").toHex(' '),
            Hex("01000000 13000000 00 00 2C 0000000000000000 0503414243 0D").toHex(' '));
}

// After each write, all four lines are overwritten with "junk", so only the read-back can bring
// the values back. The header cases cover none, one line, and two full 36-character Cyrillic
// lines.
TEST_F(TicketFileDbTest, SettingsAndHeaderLinesComeBackAfterARoundTrip) {
  struct Case {
    const char* name;
    HeaderLines header;
  };
  const Case cases[] = {
      {"no header", {"", ""}},
      {"one line", {"ABC", ""}},
      {"two full lines in Cyrillic", {QString(36, QChar(0x0416)), QString(36, QChar(0x044F))}},
  };
  for (const Case& c : cases) {
    SetLine(1, "1");
    SetLine(2, "7");
    SetLine(3, "2");
    SetLine(4, EncodeHeader(c.header));
    MakeZirkFile(workspace());
    for (int id = 1; id <= 4; ++id) SetLine(id, "junk");
    ZirkToBase(workspace());
    EXPECT_EQ(Line(1), "1") << c.name;
    EXPECT_EQ(Line(2), "7") << c.name;
    EXPECT_EQ(Line(3), "2") << c.name;
    EXPECT_EQ(Line(4), EncodeHeader(c.header)) << c.name;
  }
}

TEST_F(TicketFileDbTest, FileCutAnywhereLeavesTheTicketLinesAsTheyWere) {
  SetLine(4, EncodeHeader({"Shop", "Street 1"}));
  MakeZirkFile(workspace());
  const QByteArray whole = ReadExport("Zirk.dat");
  SetLine(1, "0");
  SetLine(2, "55");
  const QStringList before = Snapshot();
  for (int cut = 0; cut < whole.size(); ++cut) {
    WriteExport("Zirk.dat", whole.left(cut));
    EXPECT_THROW(ZirkToBase(workspace()), ScaleFileTruncated) << "cut at " << cut;
    EXPECT_EQ(Snapshot(), before) << "cut at " << cut;
  }
}

// Fixture for keyboard.dat. Key IDs are the layout number × 100 plus the key number, as the tests
// address them.
class KeypadFileDbTest : public testing::ScaleFilesTest {
 protected:
  // Gives every key PLU = ID + 5000 inside one transaction, so a key a test never touches still
  // shows its own value; key 205 reads 5205.
  void SetUp() override {
    testing::ScaleFilesTest::SetUp();
    // Every key starts with a PLU that tells it apart.
    GoodsBase::Transaction transaction(base(), {&base().Keys()});
    RowSet& keys = base().Keys();
    for (keys.First(); !keys.Eof(); keys.Next()) {
      keys.SetFieldValue("PLU", keys.FieldByName("ID").toInt() + 5000);
      keys.Post();
    }
    transaction.Commit();
  }

  // Adds a scale whose Keypad field holds a layout name, or null for none.
  void AddScale(const QString& ip, const QVariant& keypad) {
    RowSet& scales = base().Scales();
    scales.Append();
    scales.SetFieldValue("Name", "Scale " + ip);
    scales.SetFieldValue("IP", ip);
    scales.SetFieldValue("Keypad", keypad);
    ASSERT_TRUE(scales.Post());
  }
  int Key(int id) { return base().Keys().Lookup("ID", id, "PLU").toInt(); }
  // Moves the current KeyPads row; the export writes the layout on that row.
  void SelectLayout(int id) { ASSERT_TRUE(base().KeyPads().Locate("ID", id)); }

  // Builds a keypad file of count entries with consecutive PLUs, starting at first_plu.
  static QByteArray Entries(int count, int first_plu) {
    QVector<int32_t> plus;
    for (int i = 0; i < count; ++i) plus << first_plu + i;
    return EncodeKeypadFile(plus);
  }
};

// Clears layout 2's 33 keys, then sets keys 1 and 2 to 10 and 20. The expected file is 33 entries
// of 12 bytes, each with its key number in its first byte. The export for scales and the export
// for the card must match it.
TEST_F(KeypadFileDbTest, CurrentLayoutIsWrittenByteForByte) {
  for (int key = 1; key <= 33; ++key) SetKey(200 + key, 0);
  SetKey(201, 10);
  SetKey(202, 20);
  SelectLayout(2);
  MakeKeypadFileForScales(workspace());
  QByteArray expected = Hex("01000000 0600 0A000000 0000 02000000 0600 14000000 0000");
  for (int key = 3; key <= 33; ++key) expected += Hex("00000000 0600 00000000 0000");
  for (int key = 3; key <= 33; ++key) expected[(key - 1) * 12] = static_cast<char>(key);
  EXPECT_EQ(ReadExport("keyboard.dat").toHex(' '), expected.toHex(' '));
  MakeKeypadFileForCard(workspace());
  EXPECT_EQ(ReadExport("keyboard.dat"), expected);
}

// The source picks the layout. The card uses the name passed in, and a scale uses its Keypad
// field. A scale without a layout, or not in the list, falls back to layout 1. first_plu moves by
// 100 each case, so every case writes values different from the last.
TEST_F(KeypadFileDbTest, TheSourceChoosesTheLayout) {
  AddScale("10.0.0.5", "Keypad 3");
  AddScale("10.0.0.6", QVariant());
  struct Case {
    const char* name;
    QString num;
    QString card_layout;
    int layout;
  };
  const Case cases[] = {
      {"card, layout chosen in the dialog", kCardSource, "Keypad 2", 2},
      {"scale with a layout", "10.0.0.5", "", 3},
      {"scale without a layout", "10.0.0.6", "", 1},
      {"scale not in the list", "10.9.9.9", "", 1},
  };
  int first_plu = 100;
  for (const Case& c : cases) {
    WriteExport("keyboard.dat", Entries(33, first_plu));
    const KeypadImportReport report = KeypadToBase(workspace(), c.num, c.card_layout);
    EXPECT_EQ(report.layout, c.layout) << c.name;
    EXPECT_EQ(report.keys_set, 33) << c.name;
    EXPECT_EQ(Key(c.layout * 100 + 1), first_plu) << c.name;
    EXPECT_EQ(Key(c.layout * 100 + 33), first_plu + 32) << c.name;
    first_plu += 100;
  }
}

// A 10-entry file sets keys 201 to 210. Keys 211 to 233 keep their 5200 + key values from SetUp.
TEST_F(KeypadFileDbTest, AShortFileSetsItsKeysAndLeavesTheRest) {
  WriteExport("Keyboard.dat", Entries(10, 1));
  const KeypadImportReport report = KeypadToBase(workspace(), kCardSource, "Keypad 2");
  EXPECT_EQ(report.keys_set, 10);
  EXPECT_EQ(report.entries_left_out, 0);
  for (int key = 1; key <= 10; ++key) EXPECT_EQ(Key(200 + key), key);
  for (int key = 11; key <= 33; ++key) EXPECT_EQ(Key(200 + key), 5200 + key);
}

// Forty entries set all 33 keys of layout 2, and the 7 extra entries are not carried into layout
// 3. One failure-coloured message gives both counts.
TEST_F(KeypadFileDbTest, ALongFileFillsThirtyThreeKeysAndReportsTheRest) {
  WriteExport("keyboard.dat", Entries(40, 1));
  RecordingStatusSink sink;
  const KeypadImportReport report = KeypadToBase(workspace(), kCardSource, "Keypad 2", &sink);
  EXPECT_EQ(report.keys_set, 33);
  EXPECT_EQ(report.entries_left_out, 7);
  for (int key = 1; key <= 33; ++key) EXPECT_EQ(Key(200 + key), key);
  for (int key = 1; key <= 33; ++key) EXPECT_EQ(Key(300 + key), 5300 + key);  // next layout
  ASSERT_EQ(sink.Shows().size(), 1u);
  EXPECT_EQ(sink.Shows()[0].lines,
            QStringList{"The keypad file holds 40 entries; keys 1 to 33 of the layout Keypad 2 "
                        "were set and the other 7 entries were left out."});
  EXPECT_EQ(sink.Shows()[0].background, kFailureColour);
}

// Both a scale naming a missing layout and a card with an unknown layout name must throw before
// any key changes.
TEST_F(KeypadFileDbTest, LayoutThatDoesNotExistChangesNoKey) {
  AddScale("10.0.0.7", "Gone");
  WriteExport("keyboard.dat", Entries(33, 1));
  const QStringList before = Snapshot();
  EXPECT_THROW(KeypadToBase(workspace(), "10.0.0.7"), QuibrelError);
  EXPECT_THROW(KeypadToBase(workspace(), kCardSource, "Nowhere"), QuibrelError);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(KeypadFileDbTest, FileCutInsideAnEntryChangesNoKey) {
  const QByteArray whole = Entries(3, 1);
  const QStringList before = Snapshot();
  for (int cut = 1; cut < whole.size(); ++cut) {
    if (cut % kKeypadEntryBytes == 0) continue;
    WriteExport("keyboard.dat", whole.left(cut));
    EXPECT_THROW(KeypadToBase(workspace(), "10.1.1.1"), ScaleFileTruncated) << "cut at " << cut;
    EXPECT_EQ(Snapshot(), before) << "cut at " << cut;
  }
}

// The PLU is nulled with raw SQL, and the row set is requeried to see it. The export must then
// throw rather than write the key as 0.
TEST_F(KeypadFileDbTest, NullKeyIsAnErrorNotAnEmptyKey) {
  SetKey(105, 0);
  QSqlQuery query(base().connection());
  ASSERT_TRUE(query.exec("UPDATE Keys SET PLU = NULL WHERE ID = 105"));
  base().Keys().Requery();
  SelectLayout(1);
  EXPECT_THROW(MakeKeypadFileForScales(workspace()), QuibrelError);
}

// Fixture for Totals.dat, which is read into the Totals table.
class TotalsFileDbTest : public testing::ScaleFilesTest {
 protected:
  // One totals record. counted sets byte 6, which the first test reads back as the count type.
  static QByteArray Example(bool counted = false) {
    QByteArray bytes = Hex("39300000 0000 00 00 102700000000 0500 20A107000000 2A00 0B030F11");
    if (counted) bytes[6] = '\x02';
    return bytes;
  }
  // Counts totals rows whose source matched no named scale.
  qint64 NullScalesRows() {
    QSqlQuery query(base().connection());
    EXPECT_TRUE(query.exec("SELECT count(*) FROM Totals WHERE Scales IS NULL"));
    query.next();
    return query.value(0).toLongLong();
  }
};

// Two goods share PLU 12345, and the first one names the row. The same raw amounts give 10.0 and
// 500.0 for a weighed item but 10000.0 and 500000.0 for a counted one, so only weighed amounts are
// divided by 1000.
TEST_F(TotalsFileDbTest, RecordsBecomeRowsStampedWithTheirSource) {
  AddGoods(12345, "Cheese");
  AddGoods(12345, "Second cheese");  // the first item with the PLU names it
  RowSet& scales = base().Scales();
  scales.Append();
  scales.SetFieldValue("Name", "Counter");
  scales.SetFieldValue("IP", "192.168.1.20");
  ASSERT_TRUE(scales.Post());
  QByteArray unknown = Example(true);
  unknown[0] = '\x01';  // PLU 12289, not in the goods list
  WriteExport("Totals.dat", Example() + unknown);

  // Read time is checked against a window from one second before the call to one second after it.
  const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
  EXPECT_EQ(TotalsToBase(workspace(), "192.168.1.20").rows, 2);
  const QVector<TotalsRecord> rows = base().Totals().ReadAll();
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0].scales, "Counter");
  EXPECT_EQ(rows[0].ip, "192.168.1.20");
  EXPECT_EQ(rows[0].plu, 12345);
  EXPECT_EQ(rows[0].name, "Cheese");
  EXPECT_EQ(rows[0].type, WeightWord());
  EXPECT_DOUBLE_EQ(rows[0].day_weight, 10.0);
  EXPECT_EQ(rows[0].day_num, 5);
  EXPECT_DOUBLE_EQ(rows[0].month_weight, 500.0);
  EXPECT_EQ(rows[0].month_num, 42);
  EXPECT_EQ(TotalsTable::DateText(rows[0].last), "2011-03-15 17:00:00");
  EXPECT_GE(rows[0].read, before);
  EXPECT_LE(rows[0].read, QDateTime::currentDateTime().addSecs(1));

  EXPECT_EQ(rows[1].plu, 12289);
  EXPECT_EQ(rows[1].name, "");
  EXPECT_EQ(rows[1].type, CountWord());
  EXPECT_DOUBLE_EQ(rows[1].day_weight, 10000.0);
  EXPECT_DOUBLE_EQ(rows[1].month_weight, 500000.0);
}

// For the card, both scales and ip hold kCardSource. An IP not in the scales list keeps its IP but
// leaves Scales null.
TEST_F(TotalsFileDbTest, CardAndUnknownScaleSources) {
  WriteExport("Totals.dat", Example());
  TotalsToBase(workspace(), kCardSource);
  TotalsToBase(workspace(), "10.0.0.99");
  const QVector<TotalsRecord> rows = base().Totals().ReadAll();
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0].scales, kCardSource);
  EXPECT_EQ(rows[0].ip, kCardSource);
  EXPECT_EQ(rows[1].ip, "10.0.0.99");
  EXPECT_EQ(NullScalesRows(), 1);
}

// An empty file is valid and adds no rows, unlike a missing file, which throws.
TEST_F(TotalsFileDbTest, EmptyFileAddsNothing) {
  WriteExport("totals.dat", QByteArray());
  EXPECT_EQ(TotalsToBase(workspace(), kCardSource).rows, 0);
  EXPECT_TRUE(base().Totals().IsEmpty());
}

// Bytes 25 to 27 of a record hold month, day and hour. Each impossible date sits in the third of
// four records, yet no record of that file may be stored. 29 February 2011 fails because 2011 is
// no leap year.
TEST_F(TotalsFileDbTest, DateThatDoesNotExistStoresNothingOfTheFile) {
  WriteExport("Totals.dat", Example());
  TotalsToBase(workspace(), kCardSource);
  struct Case {
    const char* name;
    char month, day, hour;
  };
  const Case cases[] = {
      {"month 13", 13, 15, 17},        {"month 0", 0, 15, 17}, {"day 31 of April", 4, 31, 17},
      {"29 February 2011", 2, 29, 17}, {"hour 24", 3, 15, 24},
  };
  for (const Case& c : cases) {
    QByteArray bad = Example();
    bad[25] = c.month;
    bad[26] = c.day;
    bad[27] = c.hour;
    WriteExport("Totals.dat", Example() + Example() + bad + Example());
    const QStringList before = Snapshot();
    EXPECT_THROW(TotalsToBase(workspace(), kCardSource), QuibrelError) << c.name;
    EXPECT_EQ(Snapshot(), before) << c.name;
  }
  // Mended and read again, the file adds its rows once.
  WriteExport("Totals.dat", Example() + Example());
  TotalsToBase(workspace(), kCardSource);
  EXPECT_EQ(base().Totals().Count(), 3);
}

// A cut exactly at one record's length leaves a valid single-record file, so it is skipped.
TEST_F(TotalsFileDbTest, FileCutInsideARecordStoresNothing) {
  const QByteArray whole = Example() + Example(true);
  const QStringList before = Snapshot();
  for (int cut = 1; cut < whole.size(); ++cut) {
    if (cut == kTotalsRecordBytes) continue;
    WriteExport("Totals.dat", whole.left(cut));
    EXPECT_THROW(TotalsToBase(workspace(), kCardSource), ScaleFileTruncated) << "cut at " << cut;
    EXPECT_EQ(Snapshot(), before) << "cut at " << cut;
  }
}

// The trigger aborts once two rows exist, which is at the third insert; the two inserted before it
// must be undone as well.
TEST_F(TotalsFileDbTest, DatabaseFailureHalfWayStoresNothing) {
  QSqlQuery trigger(base().connection());
  ASSERT_TRUE(
      trigger.exec("CREATE TRIGGER refuse BEFORE INSERT ON Totals WHEN "
                   "(SELECT count(*) FROM Totals) >= 2 BEGIN SELECT RAISE(ABORT, 'full'); END"));
  WriteExport("Totals.dat", Example() + Example() + Example());
  EXPECT_THROW(TotalsToBase(workspace(), kCardSource), QuibrelError);
  EXPECT_TRUE(base().Totals().IsEmpty());
}

// The goods are filled over many pages, and the pages after the first new one are then damaged.
// Naming the totals must fail with "is damaged", and nothing from the file may be stored.
TEST_F(TotalsFileDbTest, DamagedGoodsPagesStoreNothingOfTheFile) {
  const QString path = base().path();
  testing::DamagePagesAfter(path, testing::FillGoodsOverManyPages(path, 2000));
  WriteExport("Totals.dat", Example());
  try {
    TotalsToBase(workspace(), kCardSource);
    ADD_FAILURE() << "totals were named from a goods list that broke off";
  } catch (const QuibrelError& error) {
    EXPECT_TRUE(error.text().contains("is damaged")) << error.text().toStdString();
  }
  EXPECT_TRUE(base().Totals().IsEmpty());
}

TEST_F(TotalsFileDbTest, MissingFileIsAnError) {
  EXPECT_THROW(TotalsToBase(workspace(), kCardSource), QuibrelError);
}

}  // namespace
}  // namespace quibrel
