// Price lists into the goods list: every row through the goods grid's checks, all or nothing,
// the two modes, and the export read back by this program and by an independent reader.
#include <QProcess>
#include <algorithm>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/quibrel_error.h"
#include "csvgoods/csv_reader.h"
#include "csvgoods/goods_export.h"
#include "csvgoods/goods_import.h"
#include "goods/goods_fixture.h"
#include "i18n/text_decoding.h"

namespace quibrel {
namespace {

using testing::GoodsBaseFixture;

class GoodsImportTest : public GoodsBaseFixture {
 protected:
  // Reads and imports a file as the command line does: the header decides the columns unless
  // they are given.
  GoodsImportReport Import(const QByteArray& bytes, ImportMode mode = ImportMode::kUpdate,
                           bool store_good_rows = false, const QString& columns = QString()) {
    // Delimiter 0 and kAuto let the reader find both, as the command line does.
    const CsvTable table = ReadCsv(bytes, CsvOptions{0, CsvEncoding::kAuto,
                                                     AnsiCodePageOfLanguage(1049)});
    GoodsImportRequest request;
    // Only the first record is tried as a header. Columns given by the caller replace whatever the
    // header matched, but request.header still records whether it matched, so a matched header
    // line is not imported as goods. With neither a match nor columns, the map is a single PLU
    // column. Columns given here must parse, since the optional is dereferenced.
    const std::optional<ColumnMap> named =
        table.records.isEmpty() ? std::nullopt : MatchHeader(table.records[0].cells, words_);
    request.header = named.has_value();
    request.columns = columns.isEmpty() ? named.value_or(ColumnMap{GoodsRole::kPlu})
                                        : *ParseColumnWords(columns);
    request.mode = mode;
    request.store_good_rows = store_good_rows;
    // These are the words stored for the two types, which is why StoredRows shows "weight" and
    // "count".
    request.weight_word = "weight";
    request.count_word = "count";
    return ImportGoods(base(), table, words_, request);
  }

  static QStringList Lines(const GoodsImportReport& report) {
    QStringList lines;
    // RefusalLine turns each refusal into "line N: message", the form the CLI prints.
    for (const ImportRefusal& refusal : report.refused) lines << RefusalLine(refusal);
    return lines;
  }

  GoodsVocabulary words_ = GoodsVocabulary::Installed(folder_.Path("Languages"));
};

TEST_F(GoodsImportTest, ARefusedRowStoresNothingAndNamesItsLineWithTheGridsMessage) {
  struct Case {
    const char* name;
    const char* row;  // line 3 of the file, after a header and a good row
    QString message;
  };
  const Case cases[] = {
      {"price too high", "5;Tea;10000;w;0", "line 3: Incorrect price: 10000"},
      {"price not a number", "5;Tea;1.2.3;w;0", "line 3: Incorrect price: 1.2.3"},
      {"PLU twice in the file", "4;Tea;1;w;0", "line 3: PLU exists: 4 (also on line 2)"},
      {"PLU zero", "0;Tea;1;w;0", "line 3: Incorrect PLU: 0"},
      {"PLU not a number", "x5;Tea;1;w;0",
       "line 3: PLU must be a whole number from 0 to 99999999"},
      {"PLU out of range", "100000000;Tea;1;w;0",
       "line 3: PLU must be a whole number from 0 to 99999999"},
      {"shelf life too long", "5;Tea;1;w;1000", "line 3: Incorrect shelf life: Tea"},
      {"name line too long", "5;Tea tea tea tea tea tea tea tea tea tea;1;w;0",
       "line 3: Name (line 1) can hold at most 36 characters"},
      {"unknown type", "5;Tea;1;litre;0",
       "line 3: Unknown type \"litre\": write the weight or count word, w or c, kg or pcs"},
      {"a delimiter inside an unquoted name", "5;Tea; black;1;w;0",
       "line 3: 6 fields where the file has 5 columns"},
      {"a mapped field missing", "5;Tea;1", "line 3: 3 fields where the file has 5 columns"},
  };
  Seed({{1, "Old"}});
  const QStringList before = StoredRows();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray file = QByteArray("PLU;ZirkName1;Price;Type;ZirkDuringDate\n4;Milk;2;c;3\n") +
                            c.row + "\n";
    for (ImportMode mode : {ImportMode::kUpdate, ImportMode::kReplace}) {
      const GoodsImportReport report = Import(file, mode);
      EXPECT_FALSE(report.stored);
      EXPECT_EQ(Lines(report), QStringList{c.message});
      EXPECT_EQ(report.added, 1);
      EXPECT_EQ(StoredRows(), before);
    }
  }
}

TEST_F(GoodsImportTest, TheOperatorMayStoreTheRowsThatPass) {
  Seed({{1, "Old"}});
  const QByteArray file =
      "PLU;ZirkName1;Price;Type\n2;Milk;2;w\n3;Tea;10000;w\n2;Again;1;w\n6;Salt;1;litre\n"
      "6;Salt;1;w\n";
  GoodsImportReport report = Import(file, ImportMode::kUpdate, true);
  EXPECT_TRUE(report.stored);
  EXPECT_EQ(report.added, 1);
  // A PLU that repeats an earlier row's is refused, whatever became of that row.
  EXPECT_EQ(Lines(report),
            (QStringList{"line 3: Incorrect price: 10000", "line 4: PLU exists: 2 (also on line 2)",
                         "line 5: Unknown type \"litre\": write the weight or count word, w or c, "
                         "kg or pcs",
                         "line 6: PLU exists: 6 (also on line 5)"}));
  EXPECT_EQ(StoredRows(), (QStringList{"1|Old||weight|1,00 |0", "2|Milk||weight|2,00 |0"}));
  EXPECT_EQ(VisiblePlus(), (QList<int>{1, 2}));  // the row set was read again

  // With nothing that passes, nothing is stored, not even an empty list in replace mode.
  report = Import("PLU;Price\n7;10000\n", ImportMode::kReplace, true);
  // The replace is not stored, and the two earlier rows remain.
  EXPECT_FALSE(report.stored);
  EXPECT_EQ(StoredRows().size(), 2);
}

TEST_F(GoodsImportTest, UpdateChangesOnlyTheMappedColumnsAndAddsNewPlus) {
  Seed({{1, "Milk", "1,00 ", 5, "count", "fresh"},
        {2, "Bread", "3,20 ", 2, "weight", "white"},
        {3, "Tea", "4,00 ", 0, "weight", ""}});
  // The lower-case header still matches. PLU 1 changes only its price, from 1,00 to 2,50, keeping
  // its names, type and shelf life. PLU 2's 3,2 equals its stored 3,20, so it counts as unchanged.
  // PLU 9 is added with defaults. PLU 3 is absent from the file and, in update mode, left alone.
  const GoodsImportReport report =
      Import("plu;price\n1;2.5\n2;3,2\n9;7\n", ImportMode::kUpdate);
  EXPECT_TRUE(report.stored);
  EXPECT_EQ(report.updated, 1);
  EXPECT_EQ(report.unchanged, 1);
  EXPECT_EQ(report.added, 1);
  EXPECT_EQ(ImportSummary(report, ImportMode::kUpdate),
            "Import: 1 added, 1 updated, 1 unchanged, 0 refused");
  EXPECT_EQ(StoredRows(), (QStringList{"1|Milk|fresh|count|2,50 |5", "2|Bread|white|weight|3,20 |2",
                                       "3|Tea||weight|4,00 |0", "9|||weight|7,00 |0"}));
}

TEST_F(GoodsImportTest, ReplaceMakesTheListTheFile) {
  Seed({{1, "Milk", "1,00 ", 5}, {2, "Bread", "3,20 ", 2}, {3, "Tea"}});
  // With columns given, the first line is goods. PLU 4 is added, PLU 2 is updated with its second
  // name and shelf life reset, and PLUs 1 and 3 are removed. The stored order follows the file.
  const GoodsImportReport report = Import("4;Salt;0,5\n2;Rye bread;3.2\n", ImportMode::kReplace,
                                          false, "plu,name1,price");
  EXPECT_TRUE(report.stored);
  EXPECT_EQ(ImportSummary(report, ImportMode::kReplace),
            "Import: 1 added, 1 updated, 0 unchanged, 0 refused, 2 removed");
  // Columns the file does not map start as the New button makes them.
  EXPECT_EQ(StoredRows(), (QStringList{"4|Salt||weight|0,50 |0", "2|Rye bread||weight|3,20 |0"}));
}

TEST_F(GoodsImportTest, TypeWordsOfAnyLanguageAndTheShortOnes) {
  // Case is ignored for w, C, kg, PCS and Count. The Russian words and "à la pièce" are read
  // through UTF-8, and an empty cell gives weight.
  const GoodsImportReport report = Import(QString::fromUtf8(
      "PLU,Type\n1,w\n2,C\n3,kg\n4,PCS\n5,весовой\n6,штучный\n7,à la pièce\n8,\n9,Count\n")
      .toUtf8());
  ASSERT_TRUE(report.stored) << Lines(report).join('\n').toStdString();
  QStringList types;
  for (const QString& row : StoredRows()) types << row.section('|', 3, 3);
  EXPECT_EQ(types, (QStringList{"weight", "count", "weight", "count", "weight", "count", "count",
                                "weight", "count"}));
  // Without a type column every new item is weighed.
  Import("PLU\n10\n");
  EXPECT_EQ(StoredRows().last(), "10|||weight|0,00 |0");
}

TEST_F(GoodsImportTest, AHeaderInTheLegacyRussianCodePage) {
  const QByteArray cp1251 =
      "PLU;\xCD\xE0\xE8\xEC\xE5\xED\xEE\xE2\xE0\xED\xE8\xE5 (\xF1\xF2\xF0\xEE\xEA\xE0 1);"
      "\xD6\xE5\xED\xE0;\xD2\xE8\xEF\r\n"  // PLU;Наименование (строка 1);Цена;Тип
      "12;\xCC\xEE\xEB\xEE\xEA\xEE;12,50;\xF8\xF2\xF3\xF7\xED\xFB\xE9\r\n";  // 12;Молоко;12,50;штучный
  // The legacy bytes are decoded with the code page passed in Import, and the Russian header words
  // map all four columns.
  const GoodsImportReport report = Import(cp1251);
  ASSERT_TRUE(report.stored) << Lines(report).join('\n').toStdString();
  EXPECT_EQ(StoredRows(), QStringList{QString::fromUtf8("12|Молоко||count|12,50 |0")});
}

TEST_F(GoodsImportTest, AFileWithoutGoodsOrWithoutAPluColumnIsRefused) {
  Seed({{1, "Old"}});
  struct Case {
    QByteArray bytes;
    QString columns;
    const char* message;
  };
  // Cases: an empty file, a file with only a header, a header with no PLU column, and two columns
  // both given as PLU.
  const Case cases[] = {
      {"", "plu", "The file holds no goods rows"},
      {"PLU;Name (line 1)\r\n", "", "The file holds no goods rows"},
      {"Name (line 1);Price\nMilk;1\n", "", "No column is read as PLU"},
      {"1;2\n", "plu,plu", "Two columns are read as PLU"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    for (ImportMode mode : {ImportMode::kUpdate, ImportMode::kReplace}) {
      try {
        // store_good_rows is true, yet each case still throws the exact message in both modes and
        // leaves the seeded row as it was.
        Import(c.bytes, mode, true, c.columns);
        ADD_FAILURE() << "imported";
      } catch (const QuibrelError& error) {
        EXPECT_EQ(error.text(), c.message);
      }
      EXPECT_EQ(StoredRows(), QStringList{"1|Old||weight|1,00 |0"});
    }
  }
}

TEST_F(GoodsImportTest, AnExportImportedAgainInReplaceModeGivesTheSameGoods) {
  Seed({{7, "Milk; 3.2%", "1\u00a0234,50 ", 10, "count", "\"Farm\" brand"},
        {3, " Bread ", "0,99 ", 0, "weight", "two\nlines"},
        {12, "Чай", "5,00 ", 999, "weight", ""}});
  const QStringList before = StoredRows();
  const QByteArray csv = GoodsCsv(goods());
  EXPECT_TRUE(csv.startsWith("\xEF\xBB\xBFPLU;ZirkName1;ZirkName2;Type;Price;ZirkDuringDate\r\n"));
  EXPECT_TRUE(csv.contains("\r\n7;\"Milk; 3.2%\";\"\"\"Farm\"\" brand\";count;1234.50;10\r\n"));

  // Python's csv module, an independent reader, sees the same fields.
  QTemporaryDir dir;
  const QString path = dir.filePath("goods.csv");
  ExportGoodsCsv(goods(), path);
  QProcess python;
  // The script needs /usr/bin/python3. It maps each embedded line break to '~' so that every
  // record prints on one output line, and it gets 30 seconds to finish.
  python.start("/usr/bin/python3",
               {"-c",
                "import csv,sys\n"
                "for row in csv.reader(open(sys.argv[1], encoding='utf-8-sig', newline=''), "
                "delimiter=';'): print('|'.join(row).replace('\\n', '~'))",
                path});
  ASSERT_TRUE(python.waitForFinished(30000));
  EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()),
            QString::fromUtf8("PLU|ZirkName1|ZirkName2|Type|Price|ZirkDuringDate\n"
                              "7|Milk; 3.2%|\"Farm\" brand|count|1234.50|10\n"
                              "3| Bread |two~lines|weight|0.99|0\n"
                              "12|Чай||weight|5.00|999\n"));

  // Both lists are sorted before comparison, so the descending grid order that the export follows
  // cannot affect the result. unchanged being 3 means replace found every item equal.
  goods().SetSort("PLU", Qt::DescendingOrder);  // the list as shown: its order, not the file's
  const GoodsImportReport report =
      Import(GoodsCsv(goods()), ImportMode::kReplace);
  ASSERT_TRUE(report.stored) << Lines(report).join('\n').toStdString();
  EXPECT_EQ(report.unchanged, 3);
  QStringList after = StoredRows();
  std::sort(after.begin(), after.end());
  QStringList expected = before;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(after, expected);
}

TEST_F(GoodsImportTest, TheExportRefusesAPriceThatIsNoNumber) {
  Seed({{5, "Odd", "cheap"}});
  // One price that is not a number makes GoodsCsv throw instead of producing any bytes.
  try {
    GoodsCsv(goods());
    ADD_FAILURE() << "exported";
  } catch (const QuibrelError& error) {
    EXPECT_EQ(error.text(), "The price \"cheap\" of PLU 5 is not a number; the list was not written");
  }
}

}  // namespace
}  // namespace quibrel
