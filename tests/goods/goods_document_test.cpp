// The goods document read back by an independent reader (python-docx).
#include "db/goods_document.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolButton>

#include "db/goods_rules.h"
#include "goods_fixture.h"
#include "i18n/lang_text.h"
#include "ui/goods_page.h"

namespace quibrel {
namespace {

using testing::GoodsBaseFixture;

// Prints the body's element kinds, the table's grid widths and every row's cell texts and widths
// in points, as JSON.
constexpr char kReader[] = R"(
import docx, json, sys
d = docx.Document(sys.argv[1])
t = d.tables[0]
print(json.dumps({
  "body": [e.tag.split('}')[1] for e in d.element.body],
  "paragraphs": [p.text for p in d.paragraphs],
  "grid": [c.width.pt for c in t.columns],
  "rows": [[c.text for c in r.cells] for r in t.rows],
  "widths": sorted({tuple(c.width.pt for c in r.cells) for r in t.rows}),
}))
)";

// The JSON printed by kReader, turned back into Qt lists.
struct Document {
  QStringList body, paragraphs;
  QList<double> grid;
  QList<QStringList> rows;
  QList<QList<double>> widths;  // each distinct row of cell widths once
};

// Runs python3 with python-docx on the file. Failures are recorded through EXPECT and the test
// goes on with whatever JSON parsed, so a failed run shows up as empty lists.
Document ReadBack(const QString& file) {
  QProcess python;
  python.start("/usr/bin/python3", {"-c", kReader, file});
  EXPECT_TRUE(python.waitForFinished(60000));
  EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
  const QJsonObject json = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
  auto texts = [](const QJsonValue& value) {
    QStringList list;
    for (const QJsonValue& item : value.toArray()) list << item.toString();
    return list;
  };
  auto numbers = [](const QJsonValue& value) {
    QList<double> list;
    for (const QJsonValue& item : value.toArray()) list << item.toDouble();
    return list;
  };
  Document document;
  document.body = texts(json["body"]);
  document.paragraphs = texts(json["paragraphs"]);
  document.grid = numbers(json["grid"]);
  for (const QJsonValue& row : json["rows"].toArray()) document.rows << texts(row);
  for (const QJsonValue& row : json["widths"].toArray()) document.widths << numbers(row);
  return document;
}

class GoodsDocumentTest : public GoodsBaseFixture {
 protected:
  // Clears the active language file on destruction, so a language chosen by one test does not
  // carry into the next.
  ~GoodsDocumentTest() override { SetActiveLangFile(nullptr); }

  // Writes the code into the ini file and selects it, so captions and texts follow it.
  void UseLanguage(const char* code) {
    workspace_.IniFileRef().WriteString("Global", "Language", code);
    workspace_.language().Select(workspace_.IniFileRef());
  }
  static QStringList Captions() {
    QStringList captions;
    for (int column = 0; column < kGoodsColumnCount; ++column)
      captions << GoodsColumnCaption(column);
    return captions;
  }
  Document Export() {
    // Each call overwrites goods.docx in the same temporary directory.
    const QString file = dir_.filePath("goods.docx");
    WriteGoodsDocument(file, goods(), Captions());
    return ReadBack(file);
  }

  QTemporaryDir dir_;
};

TEST_F(GoodsDocumentTest, ATableOfSixColumnsAfterTwoEmptyParagraphsWithRussianCaptionsInSortOrder) {
  UseLanguage("RUS");
  Seed({{3, "Сыр", "12,50 ", 5, "весовой", "твёрдый"},
        {1, "Яблоки", "99,00 ", 10},
        {2, "Батон", "45,00 ", 3, "штучный"}});
  // Sorted by the first name, the rows come out as Батон, Сыр, Яблоки rather than in PLU order.
  goods().SetSort("ZirkName1", Qt::AscendingOrder);
  const Document document = Export();
  EXPECT_EQ(document.body, (QStringList{"p", "p", "tbl", "p"}));
  EXPECT_EQ(document.paragraphs.mid(0, 2), (QStringList{"", ""}));
  EXPECT_EQ(document.grid, (QList<double>{60, 130, 130, 40, 60, 80}));
  // One entry equal to the grid means every row's cells share the grid widths.
  EXPECT_EQ(document.widths, QList<QList<double>>{document.grid});
  ASSERT_EQ(document.rows.size(), 4);
  EXPECT_EQ(document.rows[0],
            (QStringList{"PLU", "Наименование (строка 1)", "Наименование (строка 2)", "Тип", "Цена",
                         "Срок годности"}));
  EXPECT_EQ(document.rows[1], (QStringList{"2", "Батон", "", "штучный", "45,00 ", "3"}));
  EXPECT_EQ(document.rows[2], (QStringList{"3", "Сыр", "твёрдый", "весовой", "12,50 ", "5"}));
  // This item was seeded without a type and reads weight, even with Russian captions.
  EXPECT_EQ(document.rows[3], (QStringList{"1", "Яблоки", "", "weight", "99,00 ", "10"}));
}

TEST_F(GoodsDocumentTest, EmptyFieldsGiveEmptyCellsAndNoTextBreaksTheDocument) {
  // Markup characters survive as text, while the bytes \x01 and \x1F are dropped, as the expected
  // second name shows.
  Seed({{5, "Tea & <Coffee>", "1,00 ", 0, "weight", "\"best\"\x01\x1F end"}});
  // A row of NULLs is inserted straight into Products and requeried, so every cell but PLU must
  // come out empty.
  QSqlQuery(base().connection())
      .exec(
          "INSERT INTO Products (PLU, ZirkName1, ZirkName2, Type, Price, ZirkDuringDate) "
          "VALUES (6, NULL, NULL, NULL, NULL, NULL)");
  goods().Requery();
  const Document document = Export();
  ASSERT_EQ(document.rows.size(), 3);
  EXPECT_EQ(document.rows[1],
            (QStringList{"5", "Tea & <Coffee>", "\"best\" end", "weight", "1,00 ", "0"}));
  EXPECT_EQ(document.rows[2], (QStringList{"6", "", "", "", "", ""}));
}

TEST_F(GoodsDocumentTest, TheDocumentHoldsWhatTheListShows) {
  struct Case {
    const char* name;
    std::function<void()> prepare;
    int rows;
  };
  // Cases run in order on the same fixture. The empty list comes first, giving only the header.
  // Then three seeded goods are filtered to the two whose value at index 2 starts with Milk,
  // giving the header plus two rows.
  const Case cases[] = {
      {"empty list", [] {}, 1},
      {"filtered list",
       [this] {
         Seed({{1, "Milk"}, {2, "Bread"}, {3, "Milk chocolate"}});
         goods().SetFilter(
             [](const RowSet::Values& values) { return values[2].toString().startsWith("Milk"); });
         goods().SetFiltered(true);
       },
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.prepare();
    const Document document = Export();
    EXPECT_EQ(document.rows.size(), c.rows);
    EXPECT_EQ(document.body, (QStringList{"p", "p", "tbl", "p"}));
  }
}

TEST_F(GoodsDocumentTest, TheExportButtonOpensTheDocumentOrNamesTheFileAndLeavesTheListWhereItWas) {
  Seed({{1, "Milk"}, {2, "Bread"}, {3, "Tea"}});
  GoodsPage page;
  page.Attach(workspace_);
  QStringList opened, notices;
  bool office = true;
  // The opener reports through office whether a program opened the file; false must lead to one
  // notice naming the file, which is kept.
  page.SetDocumentOpener([&](const QString& file) {
    opened << file;
    return office;
  });
  page.SetNoticeBox(
      [&](const QString& caption, const QString& text) { notices << caption + "|" + text; });
  EXPECT_TRUE(page.ProductsToWordButton()->isEnabled());
  goods().MoveTo(1);

  const QString file = page.ProductsToWordButtonClick();
  EXPECT_EQ(opened, QStringList{file});
  EXPECT_TRUE(notices.isEmpty());
  EXPECT_TRUE(file.endsWith(".docx"));
  EXPECT_EQ(goods().RecNo(), 1);
  // Four rows: the header and the three seeded goods.
  EXPECT_EQ(ReadBack(file).rows.size(), 4);
  QFile::remove(file);

  office = false;
  const QString second = page.ProductsToWordButtonClick();
  ASSERT_EQ(notices.size(), 1);
  EXPECT_TRUE(notices[0].startsWith("Export|")) << notices[0].toStdString();
  EXPECT_TRUE(notices[0].contains(second)) << notices[0].toStdString();
  EXPECT_TRUE(QFile::exists(second));
  QFile::remove(second);
}

}  // namespace
}  // namespace quibrel
