// The card commands' work, on a folder that stands in for the card.
#include "card/card_exchange.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlQuery>

#include "card_folder.h"
#include "scalefiles/hex.h"
#include "scalefiles/scale_files.h"
#include "scalefiles/scale_files_fixture.h"
#include "support/recording_status_sink.h"
#include "totals_record.h"

namespace quibrel {
namespace {

using testing::Hex;
using testing::RecordingStatusSink;

const char* const kTotalsRecord = testing::kTotalsRecordHex;

// Fixture pairing a folder for the card with a sink that records every status message the card
// functions show.
class CardExchangeTest : public testing::ScaleFilesTest {
 protected:
  QString Card() const { return card_.path(); }

  // Each message as "line/line|colour".
  QStringList Shown() const {
    QStringList shown;
    for (const auto& call : sink_.Shows()) {
      // Colours become names so expected messages read as text; any other colour shows as "other"
      // and fails the comparisons.
      const QString colour = call.background == kProgressColour  ? "progress"
                             : call.background == kSuccessColour ? "success"
                             : call.background == kFailureColour ? "failure"
                                                                 : "other";
      shown << call.lines.join('/') + '|' + colour;
    }
    return shown;
  }

  // The expected message for a file missing from the card, with the path in native separators as
  // the code under test writes it.
  QString ReadFailure(const QString& name) const {
    return "Reading failed/The file " + QDir::toNativeSeparators(card_.FilePath(name)) +
           " could not be read: No such file or directory|failure";
  }

  QStringList GoodsNames() {
    QStringList names;
    RowSet& goods = base().Goods();
    for (int row = 0; row < goods.RecordCount(); ++row) {
      names << goods.ValueAt(row, goods.FieldIndex("ZirkName1")).toString();
    }
    return names;
  }

  // Counts rows whose Scales and IP both equal source; totals read from a card carry "miniSD" in
  // both, as the totals tests below show.
  int TotalsRows(const QString& source) {
    QSqlQuery query(base().connection());
    query.prepare("SELECT COUNT(*) FROM Totals WHERE Scales = ? AND IP = ?");
    query.addBindValue(source);
    query.addBindValue(source);
    EXPECT_TRUE(query.exec() && query.next());
    return query.value(0).toInt();
  }

  testing::CardFolder card_;
  RecordingStatusSink sink_;
};

// The card files must match byte for byte what the upload path makes from the same base with
// layout ID 2 current, and an older products.dat on the card is replaced.
TEST_F(CardExchangeTest, SavedFilesAreThoseOfTheUploadByteForByte) {
  AddGoods(1234, "MILK", QVariant(), "weight", "12.50", 3);
  AddGoods(77, "BREAD", "RYE", "count", "0.99", 0);
  SetKey(201, 1234);
  // Layout ID 2 is made current, so the keypad file is made for it.
  ASSERT_TRUE(base().KeyPads().Locate("ID", 2));
  card_.Put("products.dat", "an older goods file");

  const CardReport report = WriteFilesToCard(workspace(), sink_, Card());

  EXPECT_TRUE(report.ok());
  EXPECT_EQ(Shown(),
            QStringList({"Goods file making...|progress", "Ticket file making...|progress",
                         "Keypad file making...|progress", "Saving in progress...|progress",
                         "Saving completed successfully|success"}));
  EXPECT_FALSE(sink_.visible());
  QStringList on_card = QDir(Card()).entryList(QDir::Files);
  on_card.sort();
  // Exactly the three files, so no temporary file is left next to them.
  EXPECT_EQ(on_card.join(' ').toStdString(), "Zirk.dat keyboard.dat products.dat");
  // What an upload of the same base would send, with the layout chosen for the card.
  MakeBaseFile(workspace());
  MakeZirkFile(workspace());
  MakeKeypadFileForScales(workspace());
  for (const QString& name : {kGoodsFileName, kTicketFileName, kKeypadFileName}) {
    // Compared as spaced hex, so a mismatch shows the differing bytes.
    EXPECT_EQ(card_.Get(name).toHex(' '), ReadExport(name).toHex(' ')) << name.toStdString();
  }
  EXPECT_EQ(card_.Get("keyboard.dat").left(12), Hex("01000000 0600 d2040000 0000"));
}

// A directory named Zirk.dat.part blocks the new ticket file: the goods file is written, the
// ticket file fails, keyboard.dat is never tried, and both previous files keep their content.
TEST_F(CardExchangeTest, SavingStopsAtTheFirstFileTheCardRefuses) {
  card_.Put("Zirk.dat", "the previous ticket file");
  card_.Put("keyboard.dat", "the previous keypad file");
  ASSERT_TRUE(QDir(Card()).mkdir("Zirk.dat.part"));  // in the way of the new ticket file
  ASSERT_TRUE(base().KeyPads().Locate("ID", 1));

  const CardReport report = WriteFilesToCard(workspace(), sink_, Card());

  // Two entries, goods and ticket file, because the save stops at the first failure.
  ASSERT_EQ(report.files.size(), 2);
  EXPECT_EQ(report.FailedNames(), QStringList{"Zirk.dat"});
  EXPECT_EQ(card_.Get("Zirk.dat"), "the previous ticket file");
  EXPECT_EQ(card_.Get("keyboard.dat"), "the previous keypad file");
  EXPECT_EQ(Shown().last(), "Saving failed/The file " +
                                QDir::toNativeSeparators(card_.FilePath("Zirk.dat")) +
                                " could not be written: Is a directory|failure");
  EXPECT_FALSE(sink_.visible());
}

// A card written with MILK and key 101 for PLU 1234 is loaded after the base has moved on: the
// goods go back to MILK alone, the card's keypad lands in the chosen layout 2 (key 201 gets 1234),
// and layout 1 keeps its local key 101 for PLU 55.
TEST_F(CardExchangeTest, LoadingReplacesGoodsTicketAndTheChosenLayout) {
  AddGoods(1234, "MILK");
  SetKey(101, 1234);
  ASSERT_TRUE(base().KeyPads().Locate("ID", 1));
  ASSERT_TRUE(WriteFilesToCard(workspace(), sink_, Card()).ok());
  // The base moves on after the card was written, and the local copies with it.
  ASSERT_TRUE(base().Goods().Locate("PLU", 1234));
  base().Goods().Delete();
  AddGoods(55, "CHEESE");
  SetKey(101, 55);
  // The local goods file is remade from the changed base, so the last check shows the load
  // replaced it with the card's file.
  MakeBaseFile(workspace());
  sink_.Clear();

  const QString layout2 = base().KeyPads().Lookup("ID", 2, "Name").toString();
  const CardReport report = ReadFilesFromCard(workspace(), sink_, Card(), layout2);

  EXPECT_TRUE(report.ok());
  EXPECT_EQ(Shown(), QStringList{"Reading in progress...|progress"});
  EXPECT_FALSE(sink_.visible());
  EXPECT_EQ(GoodsNames(), QStringList{"MILK"});
  EXPECT_EQ(base().Keys().Lookup("ID", 201, "PLU").toInt(), 1234);
  EXPECT_EQ(base().Keys().Lookup("ID", 101, "PLU").toInt(), 55);
  EXPECT_EQ(ReadExport("products.dat"), card_.Get("products.dat"));
}

// With only products.dat on the card the goods still import; the ticket and keypad files are each
// reported missing, and the local copies of both are left alone.
TEST_F(CardExchangeTest, ACardWithOnlyTheGoodsFileImportsTheGoodsAndNamesTheMissingFiles) {
  AddGoods(1234, "MILK");
  MakeBaseFile(workspace());
  card_.Put("products.dat", ReadExport("products.dat"));
  ASSERT_TRUE(base().Goods().Locate("PLU", 1234));
  base().Goods().Delete();
  WriteExport("Zirk.dat", "the local ticket file");
  WriteExport("keyboard.dat", "the local keypad file");

  const CardReport report = ReadFilesFromCard(workspace(), sink_, Card(), "1");

  EXPECT_EQ(report.FailedNames(), QStringList({"Zirk.dat", "keyboard.dat"}));
  EXPECT_EQ(GoodsNames(), QStringList{"MILK"});
  EXPECT_EQ(Shown(), QStringList({"Reading in progress...|progress", ReadFailure("Zirk.dat"),
                                  ReadFailure("keyboard.dat")}));
  // A failed copy costs nothing of the local files.
  EXPECT_EQ(ReadExport("Zirk.dat"), "the local ticket file");
  EXPECT_EQ(ReadExport("keyboard.dat"), "the local keypad file");
}

// Each card file cut short: the base, and the local copy, stay exactly as they were.
TEST_F(CardExchangeTest, AMalformedCardFileChangesNothing) {
  AddGoods(1234, "MILK");
  AddGoods(77, "BREAD");
  MakeBaseFile(workspace());
  MakeZirkFile(workspace());
  ASSERT_TRUE(base().KeyPads().Locate("ID", 1));
  MakeKeypadFileForCard(workspace());
  const QStringList before = Snapshot();
  struct Case {
    QString name;
    int keep;  // bytes of the good file left on the card
  };
  // Each case cuts one file short and leaves it as the only file on the card; the other absent
  // files fail too, but only the cut file's damage message is counted.
  for (const Case& cut :
       {Case{"products.dat", 80}, Case{"Zirk.dat", 12}, Case{"keyboard.dat", 30}}) {
    SCOPED_TRACE(cut.name.toStdString());
    const QByteArray local = ReadExport(cut.name);
    // The card folder is emptied and made again so each case starts with only its cut file.
    QDir(Card()).removeRecursively();
    QDir().mkpath(Card());
    card_.Put(cut.name, local.left(cut.keep));
    sink_.Clear();

    const CardReport report = ReadFilesFromCard(workspace(), sink_, Card(), "1");

    EXPECT_TRUE(report.FailedNames().contains(cut.name));
    // The whole base snapshot is unchanged, so nothing from the cut file was half imported.
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(ReadExport(cut.name), local);
    const QString card_file = QDir::toNativeSeparators(card_.FilePath(cut.name));
    EXPECT_EQ(Shown()
                  .filter("Reading failed/" + card_file + ": The file " + cut.name + " is damaged")
                  .size(),
              1)
        << Shown().join('\n').toStdString();
  }
}

// The upper-case SUMMARY.DAT is still found, and reading the same totals twice adds them twice,
// one row per reading.
TEST_F(CardExchangeTest, TotalsReadTwiceAreAddedTwiceAsFromTheCard) {
  card_.Put("SUMMARY.DAT", Hex(kTotalsRecord));

  for (int reading = 1; reading <= 2; ++reading) {
    sink_.Clear();
    EXPECT_TRUE(ReadTotalsFromCard(workspace(), sink_, Card()).ok());
    EXPECT_EQ(TotalsRows("miniSD"), reading);
  }
  EXPECT_EQ(Shown(), QStringList({"Reading in progress...|progress",
                                  "Reading completed successfully|success"}));
  EXPECT_FALSE(sink_.visible());
}

// With no summary.dat the read fails: no rows are added, the local Totals.dat is not overwritten,
// and the last message names summary.dat as missing.
TEST_F(CardExchangeTest, ACardWithoutTotalsKeepsTheLocalTotalsFile) {
  WriteExport("Totals.dat", Hex(kTotalsRecord));

  EXPECT_FALSE(ReadTotalsFromCard(workspace(), sink_, Card()).ok());

  EXPECT_EQ(TotalsRows("miniSD"), 0);
  EXPECT_EQ(ReadExport("Totals.dat"), Hex(kTotalsRecord));
  EXPECT_EQ(Shown().last(), ReadFailure("summary.dat"));
}

}  // namespace
}  // namespace quibrel
