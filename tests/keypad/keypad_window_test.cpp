// The keys page inside the running window: opening a base shows layout 1, showing the page ends
// the goods search, and a picture of the page for a person to look at.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>

#include "app/shell.h"
#include "keypad/keypad_layouts.h"
#include "ui/goods_page.h"
#include "ui/key_products_grid.h"
#include "ui/keypad_page.h"
#include "ui/keypad_picture.h"
#include "ui/keypads_grid.h"
#include "ui/main_window.h"
#include "ui/started_window.h"
#include "workspace/language.h"
#include "workspace/workspace.h"

namespace quibrel {
namespace {

// Each test starts the full program window. Start() supplies workspace_, shell_, window_ and
// errors_, which the tests share.
class KeypadWindowTest : public ::testing::Test, protected testing::StartedWindow {
 protected:
  void SetUp() override { Start(); }

  void AddGoods(std::initializer_list<std::pair<int, const char*>> items) {
    // Goods are inserted with SQL straight into Products, bypassing the goods page. Every row is a
    // weighed item priced 1.00.
    QSqlQuery query(workspace_->base().connection());
    for (const auto& [plu, name] : items) {
      query.prepare(
          "INSERT INTO Products (PLU, ZirkName1, ZirkName2, Type, Price, ZirkDuringDate) "
          "VALUES (?, ?, '', 'weight', '1.00', 0)");
      query.addBindValue(plu);
      query.addBindValue(QString::fromUtf8(name));
      // An ASSERT inside this helper returns from the helper only, so the test goes on after a
      // failed insert.
      ASSERT_TRUE(query.exec());
    }
  }

  KeypadPage* page() const { return window_->KeysSheet(); }
};

TEST_F(KeypadWindowTest, OpeningTheBaseShowsLayout1) {
  AddGoods({{7, "Milk"}});
  KeypadLayouts layouts(workspace_->base());
  layouts.SetKey(1, 1, 7);
  // Layout 3 gets PLU 8, which has no goods. Locating its record makes the page show layout 3, as
  // the caption 8 confirms.
  layouts.SetKey(3, 1, 8);
  ASSERT_TRUE(workspace_->base().KeyPads().Locate("ID", 3));
  ASSERT_EQ(page()->Key(1)->text(), "8");

  // Reopening the base shows layout 1 again, whatever keypad record was current, and names its key
  // 1.
  shell_->OpenDataBase();
  EXPECT_TRUE(shell_->LastOpenCompleted());
  EXPECT_EQ(page()->ShownLayout(), 1);
  EXPECT_EQ(page()->Key(1)->text(), "7");
  EXPECT_EQ(page()->ProductNameDisplay()->text(), "#1 Milk");
  EXPECT_EQ(page()->Picture()->PlateText(), "Keypad 1");
}

TEST_F(KeypadWindowTest, ShowingTheKeysPageEndsTheGoodsSearch) {
  AddGoods({{7, "Milk"}, {8, "Bread"}, {9, "Butter"}});
  shell_->OpenDataBase();
  GoodsPage* goods_page = window_->BaseSheet();
  // Search field 1 with "B" filters the goods to Bread and Butter. The keys page's goods grid
  // follows the same filter, so it shows 2 rows.
  goods_page->SearchCombo()->setCurrentIndex(1);
  goods_page->SearchEdit()->setText("B");
  ASSERT_EQ(page()->GoodsGrid()->model()->rowCount(), 2);

  // Turning to the keys page drops the filter and empties the search text, so all 3 goods show.
  window_->PageControl()->setCurrentIndex(MainWindow::kKeypadPage);
  EXPECT_FALSE(workspace_->base().Goods().Filtered());
  EXPECT_EQ(goods_page->SearchEdit()->text(), "");
  EXPECT_EQ(page()->GoodsGrid()->model()->rowCount(), 3);
}

// QUIBREL_SCREENSHOT_DIR receives the keys page as the operator sees it, in English, Russian and
// French (the longest texts).
TEST_F(KeypadWindowTest, PictureOfTheKeysPage) {
  AddGoods({{7, "Milk 3.2%"},
            {12, "Rye bread"},
            {15, "Butter"},
            {21, "Cheese Gouda"},
            {33, "Apples Golden"},
            {41, "Pears"},
            {42, "Sour cream"},
            {57, "Ham, smoked"},
            {64, "Sausages"},
            {70, "Tomatoes"}});
  shell_->OpenDataBase();
  KeypadLayouts layouts(workspace_->base());
  const int keys[] = {1, 2, 3, 5, 10, 11, 14, 19, 28, 33};
  const int plus[] = {7, 12, 15, 21, 33, 41, 42, 57, 64, 70};
  // keys[i] gets plus[i]: key 1 gets PLU 7, and so on up to key 33 with PLU 70.
  for (int i = 0; i < 10; ++i) layouts.SetKey(1, keys[i], plus[i]);
  // 9999 is a PLU with no goods, so key 20 reads "Item not found".
  layouts.SetKey(1, 20, 9999);
  window_->resize(894, 562);
  window_->show();
  window_->PageControl()->setCurrentIndex(MainWindow::kKeypadPage);
  page()->FillKeypad(1);
  QTest::mouseClick(page()->Key(5), Qt::LeftButton);
  EXPECT_EQ(page()->ProductNameDisplay()->text(), "#5 Cheese Gouda");
  QTest::mouseClick(page()->Key(20), Qt::LeftButton);
  EXPECT_EQ(page()->ProductNameDisplay()->text(), "#20 Item not found");
  // Key 5 is clicked last so the picture shows a found item.
  QTest::mouseClick(page()->Key(5), Qt::LeftButton);

  const QString dir = qEnvironmentVariable("QUIBREL_SCREENSHOT_DIR");
  // Without the variable the test ends after its checks and saves no pictures.
  if (dir.isEmpty()) return;
  EXPECT_TRUE(window_->grab().save(QDir(dir).filePath("keys-page-ENG.png")));
  for (const char* code : {"RUS", "FRA"}) {
    // The language code is stored in the ini file, and the base is reopened so the window takes on
    // that language's texts.
    Language::StoreCode(workspace_->IniFileRef(), code);
    shell_->OpenDataBase();
    ASSERT_TRUE(errors_.isEmpty()) << errors_.join("; ").toStdString();
    // Key 20's "not found" text is the longer message, and it is the one the picture shows in each
    // language.
    QTest::mouseClick(page()->Key(20), Qt::LeftButton);
    QApplication::processEvents();  // the layout follows the longer texts
    EXPECT_TRUE(window_->grab().save(QDir(dir).filePath(QString("keys-page-%1.png").arg(code))));
  }
}

}  // namespace
}  // namespace quibrel
