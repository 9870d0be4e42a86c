// The keys and layouts in the goods base: keys found by ID, whole-layout changes in one
// transaction, layouts added and deleted with their rows.
#include "keypad/keypad_layouts.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

#include "core/quibrel_error.h"
#include "exchange/upload.h"
#include "keypad/key_goods.h"
#include "keypad_fixture.h"

namespace quibrel {
namespace {

class KeypadLayoutsTest : public testing::KeypadFixture {
 protected:
  // Works on the same base that the fixture's helpers read straight from the file.
  KeypadLayouts layouts_{base()};
  RowSet& keys() { return base().Keys(); }
  RowSet& keypads() { return base().KeyPads(); }
  // The ID in the current row of the layouts row set.
  int CurrentLayout() { return keypads().FieldByName("ID").toInt(); }

  // Adds layouts 6 to 255 straight into the file, as a base that has used up its numbers.
  void FillEveryLayoutNumber() {
    QSqlQuery query(base().connection());
    // One transaction covers all 250 layouts and their 8250 key rows.
    ASSERT_TRUE(base().connection().transaction());
    for (int layout = 6; layout <= kLastLayout; ++layout) {
      query.prepare("INSERT INTO KeyPads (ID, Name) VALUES (?, ?)");
      query.addBindValue(layout);
      query.addBindValue(QString("Keypad %1").arg(layout));
      ASSERT_TRUE(query.exec());
      for (int key = 1; key <= kKeysPerLayout; ++key) {
        query.prepare("INSERT INTO Keys (ID, PLU) VALUES (?, 0)");
        query.addBindValue(KeyRowId(layout, key));
        ASSERT_TRUE(query.exec());
      }
    }
    ASSERT_TRUE(base().connection().commit());
    // The rows were written around the row sets, so both are requeried to see them.
    keypads().Requery();
    keys().Requery();
  }
};

TEST_F(KeypadLayoutsTest, Layout3Key12IsRow312AndThe78thRow) {
  // Layout 3 key 12 is row ID 3*100+12 = 312.
  layouts_.SetKey(3, 12, 42);
  EXPECT_EQ(StoredPlu(312), 42);
  // (3-1)*33+12-1 = 77, the 78th row when counted from 1.
  const int position = (3 - 1) * kKeysPerLayout + 12 - 1;  // the 78th row, counted from 0
  EXPECT_EQ(keys().ValueAt(position, 0).toInt(), 312);
  EXPECT_EQ(keys().ValueAt(position, 1).toInt(), 42);
  // Index 11 in KeyPlus is key 12.
  EXPECT_EQ(layouts_.KeyPlus(3)[11], 42);
  layouts_.SetKey(3, 12, 0);
  EXPECT_EQ(StoredPlu(312), 0);
}

TEST_F(KeypadLayoutsTest, KeysAreFoundByIdOnceALayoutLeftAGap) {
  layouts_.SetKey(4, 1, 41);
  layouts_.SetKey(5, 33, 533);
  // Deleting layout 3 removes rows 301 to 333, so every later layout's rows move 33 places up.
  layouts_.DeleteLayout(3);
  // Counting 33 rows per earlier layout would now land layout 4 on layout 5's rows.
  EXPECT_EQ(layouts_.KeyPlus(4), StoredLayout(4));
  // Layout 4's key 1 now sits at position 66; position (4-1)*33 = 99 would be row 501.
  EXPECT_EQ(layouts_.KeyPlus(4)[0], 41);
  EXPECT_EQ(layouts_.KeyPlus(5)[32], 533);
  // Writing layout 5 key 1 changes row 501 and leaves 401 alone.
  layouts_.SetKey(5, 1, 51);
  EXPECT_EQ(StoredPlu(501), 51);
  EXPECT_EQ(StoredPlu(401), 41);
}

TEST_F(KeypadLayoutsTest, ClearingALayoutLeavesTheOtherLayoutsAlone) {
  for (int layout : {1, 2, 3}) {
    // Each layout's keys 1, 17 and 33 get layout*1000+key, such as 2017.
    for (int key : {1, 17, 33}) layouts_.SetKey(layout, key, layout * 1000 + key);
  }
  const QVector<qint64> first = StoredLayout(1), third = StoredLayout(3);
  layouts_.EraseKeypad(2);
  EXPECT_EQ(StoredLayout(2), QVector<qint64>(kKeysPerLayout, 0));
  EXPECT_EQ(layouts_.KeyPlus(2), QVector<qint64>(kKeysPerLayout, 0));
  EXPECT_EQ(StoredLayout(1), first);
  EXPECT_EQ(StoredLayout(3), third);
  // Layout 3 key 33 keeps 3*1000+33.
  EXPECT_EQ(StoredPlu(333), 3033);
}

TEST_F(KeypadLayoutsTest, AutoFillWithTwentyGoodsByNameDescendingFillsKeys1To20) {
  std::vector<testing::Item> items;
  const char* names[] = {"Apples", "Bread", "Cheese", "Dates", "Eggs",   "Flour", "Grapes",
                         "Ham",    "Ice",   "Jam",    "Kale",  "Lemons", "Milk",  "Nuts",
                         "Oats",   "Pears", "Quince", "Rice",  "Salt",   "Tea"};
  for (int i = 0; i < 20; ++i) {
    // PLUs in another order than the names, so the sort shows.
    Seed({{(i * 7) % 20 + 1, names[i]}});
  }
  // Key 25 is past the 20 filled keys, so it reads 0 only if the fill empties the layout first.
  layouts_.SetKey(2, 25, 999);  // cleared first
  goods().SetSort("ZirkName1", Qt::DescendingOrder);

  // The result is the number of keys filled.
  EXPECT_EQ(layouts_.AutoFillKeypad(2, goods()), 20);

  QVector<qint64> expected;
  // Counting i down from 19 lists the PLUs in descending order of name, Tea first.
  for (int i = 19; i >= 0; --i) expected << (i * 7) % 20 + 1;
  // Keys 21 to 33 stay at 0.
  expected.resize(kKeysPerLayout);
  EXPECT_EQ(StoredLayout(2), expected);
  EXPECT_EQ(layouts_.KeyPlus(2), expected);
  EXPECT_EQ(StoredLayout(2)[0], (19 * 7) % 20 + 1) << "key 1 holds Tea, the last name";
  EXPECT_EQ(StoredLayout(1), QVector<qint64>(kKeysPerLayout, 0));
}

TEST_F(KeypadLayoutsTest, AutoFillTakesOnlyTheFirst33Goods) {
  for (int plu = 1; plu <= 40; ++plu) Seed({{plu, "Item"}});
  EXPECT_EQ(layouts_.AutoFillKeypad(1, goods()), kKeysPerLayout);
  // Only the first 33 of the 40 goods are used, so key 33 holds PLU 33.
  EXPECT_EQ(StoredLayout(1).last(), 33);
  // Row 201, key 1 of layout 2, is not touched.
  EXPECT_EQ(StoredPlu(201), 0);
}

TEST_F(KeypadLayoutsTest, AWholeLayoutChangeThatFailsHalfWayChangesNoKey) {
  Seed({{7, "Milk"}, {8, "Bread"}});
  struct Case {
    const char* name;
    std::function<void(KeypadLayouts&)> change;
  };
  const Case cases[] = {
      {"clear", [](KeypadLayouts& layouts) { layouts.EraseKeypad(2); }},
      {"auto-fill", [this](KeypadLayouts& layouts) { layouts.AutoFillKeypad(2, goods()); }},
  };
  // Keys 1 to 33 get 101 to 133, so any change made by the clear or the fill shows.
  for (int key = 1; key <= kKeysPerLayout; ++key) layouts_.SetKey(2, key, 100 + key);
  const QVector<qint64> before = StoredLayout(2);
  // Row 215 is key 15, reached partway through the 33 writes of either change.
  FailWritesTo(215);
  for (const Case& c : cases) {
    EXPECT_THROW(c.change(layouts_), QuibrelError) << c.name;
    EXPECT_EQ(StoredLayout(2), before) << c.name;
    // The rows in memory must also return to the stored values after the failed change.
    EXPECT_EQ(layouts_.KeyPlus(2), before) << c.name << ": the rows in memory match the file";
  }
}

TEST_F(KeypadLayoutsTest, AddingAndDeletingLayoutsKeeps33RowsForEachLayout) {
  // The template holds five layouts, so the next number is 6.
  EXPECT_EQ(layouts_.AddLayout(), 6);
  EXPECT_EQ(CurrentLayout(), 6) << "the new layout is the one shown";
  EXPECT_EQ(layouts_.LayoutName(6), "Keypad 6");
  EXPECT_EQ(StoredLayout(6), QVector<qint64>(kKeysPerLayout, 0));
  ExpectEveryLayoutHas33Keys();

  layouts_.DeleteLayout(3);
  EXPECT_FALSE(layouts_.LayoutExists(3));
  // The deleted layout's rows are gone from the file, so row 301 reads -1.
  EXPECT_EQ(StoredPlu(301), -1);
  ExpectEveryLayoutHas33Keys();

  // The gap stays: a scale still naming layout 3 must not get a new layout by that number.
  EXPECT_EQ(layouts_.AddLayout("Deli"), 7);
  EXPECT_EQ(StoredLayouts(), QStringList({"1:Keypad 1", "2:Keypad 2", "4:Keypad 4", "5:Keypad 5",
                                          "6:Keypad 6", "7:Deli"}));
  ExpectEveryLayoutHas33Keys();
  EXPECT_EQ(keypads().RecordCount(), 6);
  // 6 layouts of 33 rows make 198 rows.
  EXPECT_EQ(keys().RecordCount(), 6 * kKeysPerLayout);
}

TEST_F(KeypadLayoutsTest, LayoutNumbersStayWithin1To255) {
  FillEveryLayoutNumber();
  // No number is offered once 1 to 255 are all taken.
  EXPECT_FALSE(layouts_.NextLayoutNumber());
  const QStringList before = StoredKeys();
  EXPECT_THROW(layouts_.AddLayout(), KeypadRefusal);
  // The refused add leaves every key row as it was.
  EXPECT_EQ(StoredKeys(), before);

  // With 255 taken, a new layout takes the lowest free number, and its keys sit in ID order.
  layouts_.DeleteLayout(100);
  layouts_.DeleteLayout(4);
  // Of the freed 100 and 4, the lowest is taken.
  EXPECT_EQ(layouts_.AddLayout(), 4);
  layouts_.SetKey(4, 33, 433);
  EXPECT_EQ(StoredPlu(433), 433);
  // Layouts 1 to 3 fill positions 0 to 98, so row 401 is at 3*33 = 99 even though its rows were
  // added last.
  EXPECT_EQ(keys().ValueAt(3 * kKeysPerLayout, 0).toInt(), 401);
  EXPECT_EQ(layouts_.KeyPlus(4).last(), 433);
  ExpectEveryLayoutHas33Keys();
}

TEST_F(KeypadLayoutsTest, RefusedDeletionsChangeNothing) {
  struct Case {
    int layout;
    const char* refusal;
  };
  const Case cases[] = {
      {1, "Layout 1 cannot be deleted: scales without a layout of their own receive it."},
      {9, "There is no keypad layout 9."},
  };
  const QStringList keys_before = StoredKeys();
  const QStringList layouts_before = StoredLayouts();
  for (const Case& c : cases) {
    try {
      layouts_.DeleteLayout(c.layout);
      // Reached only when no refusal was thrown.
      ADD_FAILURE() << "layout " << c.layout << " was deleted";
    } catch (const KeypadRefusal& refusal) {
      EXPECT_EQ(refusal.text(), c.refusal);
    }
  }
  EXPECT_EQ(StoredKeys(), keys_before);
  EXPECT_EQ(StoredLayouts(), layouts_before);
}

TEST_F(KeypadLayoutsTest, AnAddThatFailsHalfWayLeavesNoLayoutBehind) {
  QSqlQuery query(base().connection());
  ASSERT_TRUE(
      query.exec("CREATE TRIGGER FailKey BEFORE INSERT ON Keys WHEN NEW.ID = 620 "
                 "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
  const QStringList before = StoredLayouts();
  EXPECT_THROW(layouts_.AddLayout(), QuibrelError);
  EXPECT_EQ(StoredLayouts(), before);
  ExpectEveryLayoutHas33Keys();
  EXPECT_EQ(keypads().RecordCount(), 5);
  // Neither layout 6 nor any of its rows remains, in the file or in the row sets.
  EXPECT_EQ(keys().RecordCount(), 5 * kKeysPerLayout);
}

TEST_F(KeypadLayoutsTest, LayoutsAreFoundByNumberOrName) {
  layouts_.RenameLayout(4, "Deli counter");
  struct Case {
    const char* text;
    std::optional<int> layout;
  };
  // After the rename, "Keypad 4" no longer finds layout 4. "9" and "0" name no layout, and the
  // empty text finds nothing.
  const Case cases[] = {{"3", 3},
                        {"Keypad 2", 2},
                        {"Deli counter", 4},
                        {"Keypad 4", std::nullopt},
                        {"9", std::nullopt},
                        {"0", std::nullopt},
                        {"", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(layouts_.FindLayout(c.text), c.layout) << c.text;
}

TEST_F(KeypadLayoutsTest, NamesThatCannotBeStoredAreRefused) {
  // Empty, whitespace-only and 51-character names.
  for (const QString& name : {QString(), QString("   "), QString(51, 'x')}) {
    EXPECT_THROW(layouts_.RenameLayout(2, name), KeypadRefusal) << name.size();
    // Where the name is empty, the add is tried with a tab, which is whitespace only.
    EXPECT_THROW(layouts_.AddLayout(name.isEmpty() ? "\t" : name), KeypadRefusal);
  }
  // 50 characters is the longest name stored.
  layouts_.RenameLayout(2, QString(50, 'y'));
  EXPECT_EQ(StoredLayouts()[1], "2:" + QString(50, 'y'));
  // None of the refused adds left a layout behind.
  EXPECT_EQ(StoredLayouts().size(), 5);
}

TEST_F(KeypadLayoutsTest, TheDisplayNamesTheKeyAndItsGoods) {
  Seed({{7, "Milk"}, {8, "Bread"}});
  QSqlQuery query(base().connection());
  // PLU 9 exists with no name.
  ASSERT_TRUE(query.exec("INSERT INTO Products (PLU, ZirkName1) VALUES (9, NULL)"));
  ASSERT_TRUE(goods().Locate("PLU", 8));
  goods().Delete();  // Bread is gone; its key keeps the number
  GoodsByPlu lookup(base());
  struct Case {
    int key;
    qint64 plu;
    const char* text;
  };
  // PLU 0 means the key is not set; a deleted good (8), one with a null name (9) and a PLU never
  // stored (4242) all read as not found.
  const Case cases[] = {{4, 0, "#4 Item not set"},
                        {5, 7, "#5 Milk"},
                        {6, 8, "#6 Item not found"},
                        {7, 9, "#7 Item not found"},
                        {33, 4242, "#33 Item not found"}};
  for (const Case& c : cases) EXPECT_EQ(KeyDisplayText(c.key, c.plu, lookup), c.text);
}

TEST_F(KeypadLayoutsTest, AScaleWhoseLayoutWasDeletedGetsLayout1) {
  RowSet& scales = base().Scales();
  scales.Append();
  scales.SetFieldValue("Name", "Deli");
  scales.SetFieldValue("IP", "10.0.0.5");
  // The scale names its layout by name, "Keypad 3".
  scales.SetFieldValue("Keypad", "Keypad 3");
  ASSERT_TRUE(scales.Post());
  layouts_.DeleteLayout(3);
  // Layout 4 is made current so that the restore can be seen.
  ASSERT_TRUE(keypads().Locate("ID", 4));
  {
    ScaleKeypadChoice choice(base(), "10.0.0.5");
    // While the choice exists, the deleted layout is replaced by layout 1.
    EXPECT_EQ(CurrentLayout(), 1);
  }
  // Once the choice leaves its scope, layout 4 is current again.
  EXPECT_EQ(CurrentLayout(), 4);
}

}  // namespace
}  // namespace quibrel
