// The goods page as the operator uses it: the commands, their questions, the search bar, the
// sort cycle and the grid's mouse and keys.
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "db/row_set_model.h"
#include "goods_fixture.h"
#include "ui/goods_page.h"
#include "ui/products_grid.h"

namespace quibrel {
namespace {

using testing::GoodsBaseFixture;
using testing::Item;

// Each test gets a page attached to the fixture's workspace, with its question and error boxes
// replaced by recorders, so no dialog ever opens and the tests read what would have been shown.
class GoodsPageTest : public GoodsBaseFixture {
 protected:
  // Attach comes before FillSearchChooser, and the page is sized and shown, so that visualRect and
  // mouse clicks at cell centres land on laid-out cells rather than on an empty widget.
  void SetUp() override {
    page_.Attach(workspace_);
    // Each question is kept as "caption|text", and the box replies with answer_, so a test decides
    // Yes or No before it triggers a command.
    page_.SetQuestionBox([this](const QString& caption, const QString& text) {
      questions_ << caption + "|" + text;
      return answer_;
    });
    // Errors are kept as "caption|text" too; the tests compare errors_ with strings such as
    // "Error|Incorrect price: 1.2.3".
    page_.SetErrorBox([this](const QString& caption, const QString& text) {
      errors_ << caption + "|" + text;
    });
    page_.FillSearchChooser();
    page_.resize(894, 540);
    page_.show();
  }

  // Seeds goods and runs the steps of opening a base that enable the grid.
  void Open(std::initializer_list<Item> items) {
    // Seed writes the rows past every check and requeries; then the two enable steps run in the
    // order a base opening runs them, which leaves the grid on when rows exist.
    Seed(items);
    page_.DisableGoodsWhenEmpty();
    page_.EnableGoodsWhenNotEmpty();
  }

  // The field is chosen before the text is set, because only a text change searches; choosing a
  // field alone does not search again.
  void Search(int field, const QString& text) {
    page_.SearchCombo()->setCurrentIndex(field);
    page_.SearchEdit()->setText(text);
  }

  // The centre is in viewport coordinates, which is what mouse clicks on grid()->viewport()
  // expect.
  QPoint CellCentre(int row, int column) {
    return grid()->visualRect(grid()->model()->index(row, column)).center();
  }

  ProductsGrid* grid() { return page_.Grid(); }

  // Types into the open cell editor and presses Return; the grid takes the value once the
  // editor has closed.
  void TypeIntoCell(const QModelIndex& index, const QString& text) {
    // The cell is made current before edit() so the editor opens on it, and findChild then finds
    // that editor among the viewport's children.
    grid()->setCurrentIndex(index);
    grid()->edit(index);
    auto* editor = grid()->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(text);
    QTest::keyClick(editor, Qt::Key_Return);
    // Waits up to two seconds for every line editor to close, then gives the event loop one more
    // turn so the value reaches the row set before the test checks it.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return grid()->viewport()->findChildren<QLineEdit*>().isEmpty(); }, 2000));
    QTest::qWait(1);
  }

  GoodsPage page_;
  QStringList questions_;
  QStringList errors_;
  // True by default, so every question is answered Yes unless a test sets it to false.
  bool answer_ = true;
};

// On an empty base New stores PLU 1 with empty names, the type word "weight", the Russian price
// "0,00 " and shelf life 0, turns the grid and Delete back on, asks once for a preview redraw and
// selects the new row.
TEST_F(GoodsPageTest, NewOnAnEmptyListGivesPluOneWithTheDefaultsAndEnablesTheGrid) {
  page_.DisableGoodsWhenEmpty();
  EXPECT_FALSE(grid()->isEnabled());
  EXPECT_FALSE(page_.DeleteProductButton()->isEnabled());
  QSignalSpy redraws(&page_, &GoodsPage::PreviewRedrawRequested);

  QTest::mouseClick(page_.AddProductButton(), Qt::LeftButton);

  EXPECT_EQ(StoredRows(), QStringList{"1|||weight|0,00 |0"});
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
  EXPECT_TRUE(grid()->isEnabled());
  EXPECT_TRUE(page_.DeleteProductButton()->isEnabled());
  EXPECT_EQ(redraws.count(), 1);
  EXPECT_EQ(grid()->SelectedRows(), QList<int>{0});
}

TEST_F(GoodsPageTest, NewTakesTheWordOfTheTranslatedPickList) {
  // The grid's typePickList property replaces the type words, and New stores the first of them.
  grid()->setProperty("typePickList", QStringList{"весовой", "штучный"});
  page_.AddProductButtonClick();
  EXPECT_EQ(StoredRows(), QStringList{QString::fromUtf8("1|||весовой|0,00 |0")});
}

// "ap" leaves only Apples visible, yet New numbers from the largest stored PLU: 41 + 1 = 42, and
// it clears the search. Copy then finds 42 as the largest and gives 43, carrying Kiwi's names,
// type, price and shelf life.
TEST_F(GoodsPageTest, NewAndCopyNumberAfterTheLargestPluEvenWhileASearchHidesIt) {
  Open({{5, "Apples"}, {41, "Pears"}, {7, "Kiwi", "3,50 ", 12, "count", "green"}});
  Search(1, "ap");
  ASSERT_EQ(VisiblePlus(), QList<int>{5});

  page_.AddProductButtonClick();
  EXPECT_EQ(page_.SearchEdit()->text(), "") << "New ends the search";
  EXPECT_EQ(VisiblePlus(), (QList<int>{5, 41, 7, 42}));

  Search(0, "7");
  ASSERT_EQ(VisiblePlus(), QList<int>{7});
  QSignalSpy redraws(&page_, &GoodsPage::PreviewRedrawRequested);
  page_.CopyProductButtonClick();
  EXPECT_EQ(StoredRows().last(), "43|Kiwi|green|count|3,50 |12");
  EXPECT_EQ(workspace_.TempProduct.size(), goods().fields().size());
  EXPECT_EQ(goods().FieldByName("PLU").toInt(), 43);
  EXPECT_EQ(page_.SearchEdit()->text(), "7") << "Copy keeps the search";
  EXPECT_EQ(redraws.count(), 1);
  EXPECT_EQ(grid()->SelectedRows(), QList<int>{goods().RecNo()});
}

// 99999998 + 1 = 99999999 is still allowed; 99999999 + 1 = 100000000 is past the field's range.
// For 2147483647 the next number does not fit in an int, and that command is refused too. Each
// refusal must leave one stored row and no pending edit.
TEST_F(GoodsPageTest, NewAndCopyRefuseAPluPastTheFieldsRange) {
  struct Case {
    int largest;
    bool copy;
    const char* stored;  // the new item, or null when the command is refused
  };
  const Case cases[] = {
      {99999998, false, "99999999|||weight|0,00 |0"},
      {99999999, false, nullptr},
      {2147483647, false, nullptr},
      {99999999, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.largest << (c.copy ? " copy" : " new"));
    // Each case starts from an empty table, and errors_ is cleared after Open so that only the
    // command's own error is compared.
    QSqlQuery(base().connection()).exec("DELETE FROM Products");
    Open({{c.largest, "Top"}});
    errors_.clear();
    if (c.copy) {
      page_.CopyProductButtonClick();
    } else {
      page_.AddProductButtonClick();
    }
    if (c.stored != nullptr) {
      EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
      EXPECT_EQ(StoredRows().last(), c.stored);
    } else {
      EXPECT_EQ(errors_, QStringList{"Error|PLU must be a whole number from 0 to 99999999"});
      EXPECT_EQ(StoredRows().size(), 1);
      EXPECT_EQ(goods().RecordCount(), 1);
      EXPECT_FALSE(goods().IsEditing());
    }
  }
}

// The question names the current item's PLU and both names joined by a space; with No the item
// stays, and the Delete key on the grid asks the very same question.
TEST_F(GoodsPageTest, DeleteAsksAboutTheCurrentItemOrTheSelectedOnes) {
  Open({{1, "Apples", "1,00 ", 0, "weight", "red"}, {2, "Pears"}, {3, "Plums"}, {4, "Figs"},
        {5, "Kiwi"}});
  ASSERT_TRUE(goods().Locate("PLU", 1));

  answer_ = false;
  QTest::mouseClick(page_.DeleteProductButton(), Qt::LeftButton);
  ASSERT_EQ(questions_.size(), 1);
  EXPECT_EQ(questions_[0], "Delete item|Delete item?\nPLU: 1\nName: Apples red");
  EXPECT_EQ(StoredRows().size(), 5) << "No keeps the item";

  answer_ = true;
  grid()->setFocus();
  QTest::keyClick(grid(), Qt::Key_Delete);  // the Delete key asks the same question
  ASSERT_EQ(questions_.size(), 2);
  EXPECT_EQ(questions_[1], questions_[0]);
  EXPECT_EQ(VisiblePlus(), (QList<int>{2, 3, 4, 5}));

  // Three rows picked with Shift+click.
  QTest::mouseClick(grid()->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(0, 1));
  // Shift+click from row 0 to row 2 selects PLUs 2, 3 and 4 as whole rows, so the question changes
  // to the one about selected items.
  QTest::mouseClick(grid()->viewport(), Qt::LeftButton, Qt::ShiftModifier, CellCentre(2, 1));
  ASSERT_EQ(grid()->SelectedRows(), (QList<int>{0, 1, 2}));
  page_.DeleteProductButtonClick();
  ASSERT_EQ(questions_.size(), 3);
  EXPECT_EQ(questions_[2], "Delete item|Delete selected items?");
  EXPECT_EQ(VisiblePlus(), QList<int>{5});
  EXPECT_EQ(StoredRows(), QStringList{"5|Kiwi||weight|1,00 |0"});
  EXPECT_TRUE(grid()->isEnabled());

  // Deleting the last item turns the grid and the Delete button off, as DisableGoodsWhenEmpty
  // does.
  page_.DeleteProductButtonClick();
  EXPECT_TRUE(StoredRows().isEmpty());
  EXPECT_FALSE(grid()->isEnabled()) << "the last item gone, the grid is off";
  EXPECT_FALSE(page_.DeleteProductButton()->isEnabled());
}

// Shift+click switches the grid to whole-row selection with no edit triggers and makes the clicked
// row current: row 3 is PLU 4. A plain click goes back to single cells that can be edited.
TEST_F(GoodsPageTest, ShiftSelectsWholeRowsAndAPlainClickGoesBackToCellEditing) {
  Open({{1, "A"}, {2, "B"}, {3, "C"}, {4, "D"}});
  QTest::mouseClick(grid()->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(1, 2));
  QTest::mouseClick(grid()->viewport(), Qt::LeftButton, Qt::ShiftModifier, CellCentre(3, 0));
  EXPECT_EQ(grid()->selectionBehavior(), QAbstractItemView::SelectRows);
  EXPECT_EQ(grid()->editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_EQ(grid()->SelectedRows(), (QList<int>{1, 2, 3}));
  EXPECT_EQ(grid()->selectionModel()->selectedRows().size(), 3) << "whole rows";
  EXPECT_EQ(goods().FieldByName("PLU").toInt(), 4) << "the clicked row is current";

  QTest::mouseClick(grid()->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(0, 1));
  EXPECT_EQ(grid()->selectionBehavior(), QAbstractItemView::SelectItems);
  EXPECT_NE(grid()->editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_EQ(grid()->SelectedRows(), QList<int>{0});
  EXPECT_EQ(goods().FieldByName("PLU").toInt(), 1);
}

// Prefix matching: PLU "12" finds 12, 120 and 1234 but not 312. Name "ap" finds Apples, APRICOTS
// and apPle pie but not grapes. Price "12" matches only "12,00 ", and shelf life "12" matches 120.
TEST_F(GoodsPageTest, SearchMatchesTheBeginningOfTheChosenFieldWithoutLetterCase) {
  Open({{12, "Apples"}, {120, "APRICOTS"}, {1234, "grapes"}, {312, "Pears"},
        {5, "apPle pie", "12,00 ", 120}});
  struct Case {
    int field;
    const char* text;
    QList<int> shown;
  };
  const Case cases[] = {
      {0, "12", {12, 120, 1234}},
      {1, "ap", {12, 120, 5}},
      {1, "APP", {12, 5}},
      {4, "12", {5}},
      {5, "12", {5}},
      {1, "zz", {}},
      {1, "", {12, 120, 1234, 312, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.field) + " " + c.text);
    Search(c.field, c.text);
    EXPECT_EQ(VisiblePlus(), c.shown);
  }
  EXPECT_FALSE(goods().Filtered()) << "an empty search switches the filter off";

  // Leaving for the keypad page ends the search.
  Search(1, "ap");
  // ClearSearch empties the text and switches the filter off, so all five rows come back.
  page_.ClearSearch();
  EXPECT_EQ(page_.SearchEdit()->text(), "");
  EXPECT_FALSE(goods().Filtered());
  EXPECT_EQ(goods().RecordCount(), 5);
}

// PLU takes digits only, at most 8. Shelf life takes digits, at most 3. Price keeps digits and
// commas, turns '.' into ',' under this locale and drops letters, at most 7: "1.5,2x" gives
// "1,5,2". Name and type take any key up to the line editor's 32767.
TEST_F(GoodsPageTest, SearchKeysAndLengthFollowTheChosenField) {
  Open({{1, "A"}});
  struct Case {
    int field;
    const char* typed;
    const char* text;
    int max_length;
  };
  const Case cases[] = {
      {0, "1a2.3", "123", 8},   {5, "9x9-", "99", 3},   {4, "1.5,2x", "1,5,2", 7},
      {1, "Ap 1.", "Ap 1.", 32767}, {3, "w-1", "w-1", 32767},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    page_.SearchCombo()->setCurrentIndex(c.field);
    page_.SearchEdit()->clear();
    QTest::keyClicks(page_.SearchEdit(), c.typed);
    EXPECT_EQ(page_.SearchEdit()->text().toStdString(), c.text);
    EXPECT_EQ(page_.SearchEdit()->maxLength(), c.max_length);
  }
  QTest::keyClick(page_.SearchEdit(), Qt::Key_Backspace);
  EXPECT_EQ(page_.SearchEdit()->text(), "w-");
}

// Switching to Price keeps the 14-character text although the limit is now 7: the line editor
// keeps a longer text but will not let it grow.
TEST_F(GoodsPageTest, ChoosingAFieldKeepsTheSearchTextAndLimitsOnlyWhatIsTyped) {
  Open({{1, "Chicken breast"}, {2, "Chicken wings"}, {3, "Cod", "12,00 "}});
  Search(1, "Chicken breast");
  ASSERT_EQ(VisiblePlus(), QList<int>{1});

  page_.SearchCombo()->setCurrentIndex(4);  // Price, at most 7 characters typed
  EXPECT_EQ(page_.SearchEdit()->text(), "Chicken breast");
  EXPECT_EQ(VisiblePlus(), QList<int>{1}) << "not searched again until the text changes";

  QTest::keyClick(page_.SearchEdit(), Qt::Key_End);
  QTest::keyClick(page_.SearchEdit(), '1');
  EXPECT_EQ(page_.SearchEdit()->text(), "Chicken breast") << "a longer text does not grow";
  // The Backspace changes the text, so the price field is searched for "Chicken breas" and nothing
  // matches.
  QTest::keyClick(page_.SearchEdit(), Qt::Key_Backspace);
  EXPECT_EQ(page_.SearchEdit()->text(), "Chicken breas");
  EXPECT_EQ(VisiblePlus(), QList<int>{}) << "the change searches the price";

  page_.SearchEdit()->selectAll();
  // Only seven characters get in: "12,0000". Two Backspaces leave "12,00", a prefix of Cod's
  // "12,00 ".
  QTest::keyClicks(page_.SearchEdit(), "12,000000");
  EXPECT_EQ(page_.SearchEdit()->text(), "12,0000");
  EXPECT_EQ(VisiblePlus(), QList<int>{});
  QTest::keyClick(page_.SearchEdit(), Qt::Key_Backspace);
  QTest::keyClick(page_.SearchEdit(), Qt::Key_Backspace);
  EXPECT_EQ(VisiblePlus(), QList<int>{3});
}

TEST_F(GoodsPageTest, AfterTheBaseIsOpenedAgainTheSearchTestsTheFieldTheChooserShows) {
  Open({{12, "Apples"}, {5, "12 eggs"}, {120, "Pears"}});
  Search(0, "12");
  ASSERT_EQ(VisiblePlus(), (QList<int>{12, 120}));
  // The steps of opening the base again that touch the search, as a language change runs them.
  workspace_.OpenSettingsAndBase();
  page_.FillSearchChooser();
  ASSERT_EQ(page_.SearchCombo()->currentIndex(), 1);
  EXPECT_EQ(page_.SearchEdit()->text(), "12");
  EXPECT_EQ(VisiblePlus(), QList<int>{5});
  QTest::keyClick(page_.SearchEdit(), 'x');
  EXPECT_EQ(page_.SearchEdit()->text(), "12x") << "name line 1 takes any key";
}

// Filling the chooser leaves it on index 1 without any limit; the limit is set only when the
// operator picks a field, here PLU with 8.
TEST_F(GoodsPageTest, SearchLengthIsUnlimitedUntilTheOperatorPicksAField) {
  GoodsPage fresh;
  fresh.Attach(workspace_);
  fresh.FillSearchChooser();
  EXPECT_EQ(fresh.SearchCombo()->count(), 6);
  EXPECT_EQ(fresh.SearchCombo()->itemText(0), "PLU");
  EXPECT_EQ(fresh.SearchCombo()->itemText(5), "Shelf life");
  EXPECT_EQ(fresh.SearchCombo()->currentIndex(), 1);
  EXPECT_EQ(fresh.SearchEdit()->maxLength(), 32767);
  fresh.SearchCombo()->setCurrentIndex(0);
  EXPECT_EQ(fresh.SearchEdit()->maxLength(), 8);
}

// Prices 5, 1 and 3 for PLUs 1, 2 and 3 give 2, 3, 1 ascending and 1, 3, 2 descending; unsorted is
// ID order. While another column is sorted, a click on a new column first clears that sort, and
// only the next click sorts ascending.
TEST_F(GoodsPageTest, TitleClicksCycleAscendingDescendingUnsorted) {
  Open({{1, "B", "5,00 "}, {2, "A", "1,00 "}, {3, "C", "3,00 "}});
  QHeaderView* header = grid()->horizontalHeader();
  const auto click = [&](int column) {
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(header->sectionViewportPosition(column) + 10, header->height() / 2));
  };
  struct Step {
    int column;
    QList<int> order;
  };
  const Step steps[] = {
      {4, {2, 3, 1}},  // Price ascending
      {4, {1, 3, 2}},  // descending
      {4, {1, 2, 3}},  // unsorted
      {0, {1, 2, 3}},  // PLU ascending
      {4, {1, 2, 3}},  // another column first removes the sort
      {4, {2, 3, 1}},  // and then sorts ascending
      {1, {1, 2, 3}},
  };
  for (const Step& step : steps) {
    click(step.column);
    EXPECT_EQ(VisiblePlus(), step.order) << "after a click on column " << step.column;
  }
  // The last click, on column 1 after Price ascending, only clears the sort, so no sort field is
  // left.
  EXPECT_EQ(goods().sort_field(), "");
}

// A PLU typed as text is refused at once and the edit is dropped. A price stays pending until the
// row is stored, and then "12.5" is stored as "12,50 ".
TEST_F(GoodsPageTest, TypedCellsAreCheckedWhenTheRowIsStored) {
  Open({{1, "Apples"}, {2, "Pears"}});
  RowSetModel* model = grid()->Model();
  // A PLU typed as text is refused by the field.
  TypeIntoCell(model->index(0, 0), "abc");
  EXPECT_EQ(errors_, QStringList{"Error|PLU must be a whole number from 0 to 99999999"});
  EXPECT_FALSE(goods().IsEditing());

  // A price is normalised when a click stores the row.
  errors_.clear();
  TypeIntoCell(model->index(0, 4), "12.5");
  EXPECT_TRUE(goods().IsEditing()) << "the row stays pending until it is stored";
  QTest::mouseClick(grid()->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(0, 1));
  EXPECT_FALSE(goods().IsEditing());
  EXPECT_EQ(StoredRows().first(), "1|Apples||weight|12,50 |0");

  // A bad price, then moving to another row: refused, and the row keeps its stored values.
  TypeIntoCell(model->index(0, 4), "1.2.3");
  QTest::mouseClick(grid()->viewport(), Qt::LeftButton, Qt::NoModifier, CellCentre(1, 1));
  EXPECT_EQ(errors_, QStringList{"Error|Incorrect price: 1.2.3"});
  EXPECT_EQ(model->index(0, 4).data().toString(), "12,50 ");
  EXPECT_EQ(StoredRows().first(), "1|Apples||weight|12,50 |0");
  EXPECT_EQ(goods().RecNo(), 1) << "the click still moves on";
}

// A refused store cancels the row's changes and the store completes on the row as it was
// stored, so the search or sort change that asked for the store still happens.
TEST_F(GoodsPageTest, ARefusedStoreStillLetsTheSearchAndTheSortChange) {
  // In each case "ap" shows Apricots (7) and Apples (5), and the bad price sits on PLU 7. Emptying
  // the search shows every row in ID order; the PLU title sorts the filtered rows as 5, 7; New
  // adds 42 and ends the search.
  struct Case {
    const char* action;
    QList<int> shown;
  };
  const Case cases[] = {
      {"empty the search", {7, 41, 5}},
      {"click the PLU title", {5, 7}},
      {"New", {7, 41, 5, 42}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    // Rows, sort and search are reset before each case so that one case's state cannot change the
    // next case's rows.
    QSqlQuery(base().connection()).exec("DELETE FROM Products");
    goods().ClearSort();
    page_.SearchEdit()->clear();
    Open({{7, "Apricots"}, {41, "Pears"}, {5, "Apples"}});
    errors_.clear();
    Search(1, "ap");
    ASSERT_EQ(VisiblePlus(), (QList<int>{7, 5}));
    TypeIntoCell(grid()->Model()->index(0, 4), "1.2.3");
    ASSERT_TRUE(goods().IsEditing());

    const QString action = c.action;
    if (action == "empty the search") {
      page_.SearchEdit()->clear();
    } else if (action == "New") {
      QTest::mouseClick(page_.AddProductButton(), Qt::LeftButton);
    } else {
      QHeaderView* header = grid()->horizontalHeader();
      QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                        QPoint(header->sectionViewportPosition(0) + 10, header->height() / 2));
    }
    EXPECT_EQ(errors_, QStringList{"Error|Incorrect price: 1.2.3"});
    EXPECT_EQ(VisiblePlus(), c.shown);
    EXPECT_EQ(grid()->Model()->rowCount(), c.shown.size());
    EXPECT_EQ(goods().Filtered(), !page_.SearchEdit()->text().isEmpty());
    EXPECT_EQ(StoredRows().first(), "7|Apricots||weight|1,00 |0");
  }
}

// The type editor is a combo named "TypePickList" offering the two pick-list words, but a typed
// word such as "box" is taken as it is.
TEST_F(GoodsPageTest, TheTypeCellOffersTheTwoWordsAndTakesAnyOther) {
  Open({{1, "Apples"}});
  grid()->setProperty("typePickList", QStringList{"kg", "pcs"});
  const QModelIndex type = grid()->Model()->index(0, 3);
  grid()->setCurrentIndex(type);
  grid()->edit(type);
  auto* combo = grid()->viewport()->findChild<QComboBox*>("TypePickList");
  ASSERT_NE(combo, nullptr);
  ASSERT_EQ(combo->count(), 2);
  EXPECT_EQ(combo->itemText(0), "kg");
  EXPECT_EQ(combo->itemText(1), "pcs");
  combo->setEditText("box");
  QTest::keyClick(combo, Qt::Key_Return);
  // The combo hands its value over after it closes, so the test waits until the row set is editing
  // before the cell click stores the row.
  ASSERT_TRUE(QTest::qWaitFor([&] { return goods().IsEditing(); }, 2000));
  page_.ProductsGridCellClick();
  EXPECT_EQ(StoredRows().first(), "1|Apples||box|1,00 |0");
}

// Down on the last row appends an insert row; Up with nothing typed drops it without any check or
// error.
TEST_F(GoodsPageTest, RowsInsertedInTheGridAreStoredOnLeavingOrDroppedWhenUntouched) {
  Open({{1, "Apples"}, {2, "Pears"}});
  grid()->setFocus();
  grid()->setCurrentIndex(grid()->Model()->index(1, 1));
  QTest::keyClick(grid(), Qt::Key_Down);  // past the last row: a new one
  ASSERT_EQ(goods().state(), RowSet::State::kInsert);
  EXPECT_EQ(grid()->Model()->rowCount(), 3);
  QTest::keyClick(grid(), Qt::Key_Up);
  EXPECT_EQ(grid()->Model()->rowCount(), 2);
  EXPECT_TRUE(errors_.isEmpty()) << "an untouched new row is not checked";
  EXPECT_EQ(StoredRows().size(), 2);

  // Insert starts a new row; the PLU and name are set through the model, and Down stores it. The
  // type and price get the defaults, while the shelf life is stored empty.
  QTest::keyClick(grid(), Qt::Key_Insert);
  ASSERT_EQ(goods().state(), RowSet::State::kInsert);
  ASSERT_TRUE(grid()->Model()->setData(grid()->Model()->index(goods().RecNo(), 0), 9));
  ASSERT_TRUE(grid()->Model()->setData(grid()->Model()->index(goods().RecNo(), 1), "Plums"));
  QTest::keyClick(grid(), Qt::Key_Down);
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
  EXPECT_EQ(StoredRows().last(), "9|Plums||weight|0,00 |");
}

// With flRefresh false New, a cell click and a direct request all ask for no preview; the request
// is signalled only once flRefresh is true again.
TEST_F(GoodsPageTest, WhileTheWindowIsRebuiltNothingAsksForThePreview) {
  workspace_.flRefresh = false;
  QSignalSpy redraws(&page_, &GoodsPage::PreviewRedrawRequested);
  page_.AddProductButtonClick();
  page_.ProductsGridCellClick();
  page_.RequestPreviewRedraw();
  EXPECT_EQ(redraws.count(), 0);
  workspace_.flRefresh = true;
  page_.RequestPreviewRedraw();
  EXPECT_EQ(redraws.count(), 1);
}

// The four transfer buttons start disabled, while the goods controls must exist under these object
// names.
TEST_F(GoodsPageTest, OnlyTheGoodsCommandsAreEnabledBeforeOtherWorkConnectsTheirButtons) {
  for (const char* name : {"TransmitProductsButton", "ReceiveProductsButton",
                           "ProductsToCardButton", "ProductsFromCardButton"}) {
    auto* button = page_.findChild<QToolButton*>(name);
    ASSERT_NE(button, nullptr) << name;
    EXPECT_FALSE(button->isEnabled()) << name;
  }
  for (const char* name : {"AddProductButton", "CopyProductButton", "SearchEdit", "SearchCombo",
                           "FindLabel1", "FindLabel2", "ProductsGrid"}) {
    EXPECT_NE(page_.findChild<QWidget*>(name), nullptr) << name;
  }
  // The export is the page's own command, wired when the page is attached to the goods.
  EXPECT_TRUE(page_.ProductsToWordButton()->isEnabled());
  // The page's object name is "BaseSheet".
  EXPECT_EQ(page_.objectName(), "BaseSheet");
}

}  // namespace
}  // namespace quibrel
