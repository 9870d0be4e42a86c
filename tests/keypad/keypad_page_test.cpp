// The keys page as the operator uses it: clicks on keys, the toolbar, the layouts list and its
// buttons.
#include "ui/keypad_page.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include "keypad_fixture.h"
#include "ui/guarded_call.h"
#include "ui/key_products_grid.h"
#include "ui/keypad_picture.h"
#include "ui/keypads_grid.h"

namespace quibrel {
namespace {

class KeypadPageTest : public testing::KeypadFixture {
 protected:
  void SetUp() override {
    page_.Attach(workspace_);
    // Each question is recorded as "caption|text" and gets answer_ as its reply, so a test sets
    // answer_ before a click to decide what the operator answers.
    page_.SetQuestionBox([this](const QString& caption, const QString& text) {
      questions_ << caption + "|" + text;
      return answer_;
    });
    // Guarded errors go into errors_ instead of a dialog, so a failing write is checked as text
    // and never blocks the test.
    SetGuardedErrorBox([this](QWidget*, const QString& text) { errors_ << text; });
    page_.FillKeypad(1);
    // ChooseLayoutRow clicks at the centre of a row's rectangle, and that position is only
    // meaningful once the page is shown at a known size.
    page_.resize(894, 540);
    page_.show();
  }

  // The error box holds a lambda that captures this fixture, so it is replaced before the fixture
  // is destroyed.
  void TearDown() override { SetGuardedErrorBox({}); }

  QString Display() const { return page_.ProductNameDisplay()->text(); }
  QString Caption(int key) const { return page_.Key(key)->text(); }
  QStringList Captions() const {
    QStringList captions;
    // Keys are numbered from 1, so the list's index 0 holds key 1.
    for (int key = 1; key <= kKeysPerLayout; ++key) captions << Caption(key);
    return captions;
  }
  void Click(int key, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(page_.Key(key), button);
  }
  // Picks a layout in the list with the mouse.
  void ChooseLayoutRow(int row) {
    KeypadsGrid* grid = page_.LayoutsGrid();
    // The row is clicked with the mouse rather than made current directly, so the page reacts as
    // it does to the operator's choice.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(row, 0)).center());
  }
  void SetKeyAndShow(int layout, int key, qint64 plu) {
    // The key is written to the base behind the page's back, so the page is refilled from its
    // current layout to show the new caption.
    KeypadLayouts(base()).SetKey(layout, key, plu);
    page_.FillKeypad(page_.CurrentLayout());
  }

  KeypadPage page_;
  // Each question asked through the question box, in order.
  QStringList questions_;
  // Each text the guarded error box received, in order.
  QStringList errors_;
  // The reply every question gets; true unless a test changes it.
  bool answer_ = true;
};

TEST_F(KeypadPageTest, RightClickingAKeyClearsItAndALeftClickThenSaysNotSet) {
  Seed({{42, "Cream"}});
  SetKeyAndShow(1, 5, 42);
  ASSERT_EQ(Caption(5), "42");

  Click(5, Qt::MiddleButton);
  EXPECT_EQ(Caption(5), "42") << "only the right button clears";
  // StoredPlu here takes layout × 100 + key, so 105 is layout 1, key 5; a middle click changes
  // neither the caption nor the base.
  EXPECT_EQ(StoredPlu(105), 42);

  // Only the right button clears the key; it writes 0 to the base and leaves the caption empty.
  Click(5, Qt::RightButton);
  EXPECT_EQ(Caption(5), "");
  EXPECT_EQ(StoredPlu(105), 0);
  EXPECT_EQ(Display(), "#5 Item not set");
  // Clicking away and back shows that "not set" is read from the stored 0 and is not a leftover of
  // the right click.
  Click(1);
  Click(5);
  EXPECT_EQ(Display(), "#5 Item not set");
}

TEST_F(KeypadPageTest, KeysShowTheirNumbersAndAClickNamesTheGoods) {
  Seed({{7, "Milk"}, {8, "Bread"}});
  SetKeyAndShow(1, 1, 7);
  SetKeyAndShow(1, 2, 8);
  EXPECT_EQ(Display(), "#1 Milk") << "showing a layout names key 1";
  ASSERT_TRUE(goods().Locate("PLU", 8));
  goods().Delete();
  page_.FillKeypad(1);
  // After refilling, the key still shows 8. A click tells "not found", for a number with no goods,
  // apart from "not set", for a key holding 0.
  EXPECT_EQ(Caption(2), "8") << "a key keeps the number of a deleted item";
  Click(2);
  EXPECT_EQ(Display(), "#2 Item not found");
  Click(1);
  EXPECT_EQ(Display(), "#1 Milk");
  Click(3);
  EXPECT_EQ(Display(), "#3 Item not set");
}

TEST_F(KeypadPageTest, ChoosingALayoutInTheListShowsItsKeys) {
  // Rows count from 0 and layouts from 1, so row 2 is layout 3.
  KeypadLayouts(base()).SetKey(3, 2, 7);
  ChooseLayoutRow(2);
  EXPECT_EQ(page_.CurrentLayout(), 3);
  EXPECT_EQ(Caption(2), "7");
  EXPECT_EQ(page_.Picture()->PlateText(), "Keypad 3");

  // While the window is rebuilt from the base, a layout change draws nothing.
  workspace_.flRefresh = false;
  // With flRefresh false the current layout still becomes 1, but the keys keep layout 3's
  // captions.
  ChooseLayoutRow(0);
  EXPECT_EQ(page_.CurrentLayout(), 1);
  EXPECT_EQ(Caption(2), "7");
  workspace_.flRefresh = true;
  // Row 1 is layout 2, which has no keys set, so key 2 is drawn empty.
  ChooseLayoutRow(1);
  EXPECT_EQ(Caption(2), "");
}

TEST_F(KeypadPageTest, AutofillAndClearWorkOnTheChosenLayoutOnly) {
  Seed({{30, "Plums"}, {10, "Apples"}, {20, "Bread"}});
  // Layout 1 gets a key so that the later clear of layout 2 can be shown to leave it alone.
  KeypadLayouts(base()).SetKey(1, 1, 99);
  ChooseLayoutRow(1);

  page_.AutoFillKeypadButton()->click();
  QStringList expected(kKeysPerLayout);
  expected[0] = "30", expected[1] = "10", expected[2] = "20";
  EXPECT_EQ(Captions(), expected) << "goods in the list's order (unsorted: as stored)";
  // Slot 203 is layout 2, key 3, the third item seeded.
  EXPECT_EQ(StoredPlu(203), 20);
  EXPECT_EQ(Display(), "#1 Plums");

  page_.ClearKeypadButton()->click();
  // QStringList(kKeysPerLayout) is that many empty strings: every key caption is blank.
  EXPECT_EQ(Captions(), QStringList(kKeysPerLayout));
  EXPECT_EQ(StoredLayout(2), QVector<qint64>(kKeysPerLayout, 0));
  EXPECT_EQ(Display(), "#1 Item not set");
  EXPECT_EQ(StoredPlu(101), 99);
  EXPECT_TRUE(questions_.isEmpty()) << "clearing asks nothing";
}

TEST_F(KeypadPageTest, AClearTheBaseRefusesIsReportedAndTheKeysStayAsStored) {
  Seed({{7, "Milk"}});
  SetKeyAndShow(1, 1, 7);
  SetKeyAndShow(1, 20, 7);
  // Writes to slot 120, layout 1 key 20, fail with a "disk full" error.
  FailWritesTo(120);
  page_.ClearKeypadButton()->click();
  ASSERT_EQ(errors_.size(), 1);
  EXPECT_TRUE(errors_[0].contains("disk full")) << errors_[0].toStdString();
  // The clear is not applied in part: key 1 keeps 7 on screen and in the base, even though only
  // key 20's write failed.
  EXPECT_EQ(Caption(1), "7");
  EXPECT_EQ(Caption(20), "7");
  EXPECT_EQ(StoredPlu(101), 7);

  // Autofill also writes key 20, so it fails in the same way and adds a second error.
  page_.AutoFillKeypadButton()->click();
  EXPECT_EQ(errors_.size(), 2);
  EXPECT_EQ(Caption(20), "7");
  EXPECT_EQ(Display(), "#1 Milk");
}

TEST_F(KeypadPageTest, LayoutsAreAddedAndDeletedWithTheButtons) {
  // Layout 1 is chosen at start, and it cannot be deleted.
  EXPECT_FALSE(page_.DeleteLayoutButton()->isEnabled()) << "layout 1 stays";

  // The base starts with five layouts, so Add makes layout 6, in row 5, selects it and stores all
  // its keys as 0.
  page_.AddLayoutButton()->click();
  EXPECT_EQ(page_.LayoutsGrid()->model()->rowCount(), 6);
  EXPECT_EQ(page_.LayoutsGrid()->currentIndex().row(), 5);
  EXPECT_EQ(page_.CurrentLayout(), 6);
  EXPECT_EQ(page_.Picture()->PlateText(), "Keypad 6");
  EXPECT_EQ(StoredLayout(6), QVector<qint64>(kKeysPerLayout, 0));
  ASSERT_TRUE(page_.DeleteLayoutButton()->isEnabled());

  answer_ = false;
  // With answer_ false the question is asked once and the layout stays.
  page_.DeleteLayoutButton()->click();
  EXPECT_EQ(questions_,
            QStringList("Delete layout|Delete the keypad layout \"Keypad 6\" and its keys?"));
  EXPECT_EQ(StoredLayouts().size(), 6);

  answer_ = true;
  page_.DeleteLayoutButton()->click();
  EXPECT_EQ(StoredLayouts().size(), 5);
  // -1 means layout 6 has no stored key 1 after the deletion.
  EXPECT_EQ(StoredPlu(601), -1);
  EXPECT_EQ(page_.LayoutsGrid()->model()->rowCount(), 5);
  // The choice moves to the layout before the deleted one.
  EXPECT_EQ(page_.CurrentLayout(), 5);
  EXPECT_EQ(page_.Picture()->PlateText(), "Keypad 5");
  ExpectEveryLayoutHas33Keys();
  EXPECT_TRUE(errors_.isEmpty());
}

TEST_F(KeypadPageTest, ALayoutIsRenamedInPlaceAndAnEmptyNameIsRefused) {
  KeypadsGrid* grid = page_.LayoutsGrid();
  // Opens the row's editor, types the text and commits it with Return, then waits for the editor
  // to close. The final qWait lets work queued by the commit run before the test checks the base.
  const auto type_name = [&](int row, const QString& text) {
    const QModelIndex index = grid->model()->index(row, 0);
    grid->setCurrentIndex(index);
    grid->edit(index);
    auto* editor = grid->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText(text);
    QTest::keyClick(editor, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return grid->viewport()->findChildren<QLineEdit*>().isEmpty(); }, 2000));
    QTest::qWait(1);
  };
  type_name(1, "Deli counter");
  // StoredLayouts entries read "id:name", so row 1 is layout 2.
  EXPECT_EQ(StoredLayouts()[1], "2:Deli counter");
  EXPECT_EQ(page_.Picture()->PlateText(), "Deli counter");

  type_name(1, "  ");
  // The refusal can arrive after the editor has closed, so the test waits for it.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !errors_.isEmpty(); }, 2000));
  EXPECT_EQ(errors_, QStringList("A layout name has 1 to 50 characters."));
  EXPECT_EQ(StoredLayouts()[1], "2:Deli counter");
}

}  // namespace
}  // namespace quibrel
