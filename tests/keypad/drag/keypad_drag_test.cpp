// Goods dragged from the keys page's goods list onto a key with the mouse. A drag runs in the
// platform's own drag loop, which the offscreen platform does not have, so this program runs on
// a virtual X display.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include "keypad/keypad_fixture.h"
#include "ui/guarded_call.h"
#include "ui/key_products_grid.h"
#include "ui/keypad_page.h"
#include "ui/keypad_picture.h"

namespace quibrel {
namespace {

class KeypadDragTest : public testing::KeypadFixture {
 protected:
  void SetUp() override {
    Seed({{3, "Bread"}, {7, "Milk"}, {9, "Butter"}});
    page_.Attach(workspace_);
    SetGuardedErrorBox([this](QWidget*, const QString& text) { errors_ << text; });
    ASSERT_TRUE(base().KeyPads().Locate("ID", 2));
    page_.resize(894, 540);
    page_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page_));
  }

  void TearDown() override { SetGuardedErrorBox({}); }

  QWidget* GridViewport() const { return page_.GoodsGrid()->viewport(); }
  QPoint RowCentre(int row) const {
    const KeyProductsGrid* grid = page_.GoodsGrid();
    return grid->visualRect(grid->model()->index(row, 1)).center();
  }
  QPoint KeyCentre() const { return page_.Key(5)->rect().center(); }

  KeypadPage page_;
  QStringList errors_;
};

TEST_F(KeypadDragTest, DroppingMilkOnKey5PutsPlu7OnIt) {
  QTest::mousePress(GridViewport(), Qt::LeftButton, Qt::NoModifier, RowCentre(1));
  ASSERT_EQ(goods().FieldByName("PLU").toInt(), 7) << "the press makes Milk current";
  ASSERT_TRUE(page_.GoodsGrid()->DragArmed());

  // The first move starts the drag, whose loop takes the moves and the release queued here.
  KeyButton* key = page_.Key(5);
  QTimer::singleShot(0, key, [this, key] {
    QTest::mouseMove(key, KeyCentre() - QPoint(3, 3));
    QTimer::singleShot(0, key, [this, key] {
      QTest::mouseMove(key, KeyCentre());
      QTimer::singleShot(0, key, [this, key] {
        QTest::mouseRelease(key, Qt::LeftButton, Qt::NoModifier, KeyCentre());
      });
    });
  });
  QTest::mouseMove(GridViewport(), RowCentre(1) + QPoint(1, 0));

  EXPECT_EQ(page_.ProductNameDisplay()->text(), "#5 Milk");
  EXPECT_EQ(key->text(), "7");
  EXPECT_EQ(StoredPlu(205), 7);
  EXPECT_EQ(StoredPlu(105), 0);
  EXPECT_FALSE(page_.GoodsGrid()->DragArmed());
  EXPECT_TRUE(errors_.isEmpty());
}

TEST_F(KeypadDragTest, MovingWithAModifierKeyHeldDragsNothing) {
  QTest::mousePress(GridViewport(), Qt::LeftButton, Qt::NoModifier, RowCentre(1));
  // Should a drag start after all, these moves and the release over key 5 drop it there. Without
  // a drag, the list that took the press gets the release, wherever the mouse is.
  bool released = false;
  KeyButton* key = page_.Key(5);
  QTimer::singleShot(0, key, [&, key] {
    QTest::mouseMove(key, KeyCentre() - QPoint(3, 3));
    QTimer::singleShot(0, key, [&, key] {
      QTest::mouseMove(key, KeyCentre());
      QTimer::singleShot(0, key, [&, key] {
        const QPoint over_key = GridViewport()->mapFromGlobal(key->mapToGlobal(KeyCentre()));
        QTest::mouseRelease(GridViewport(), Qt::LeftButton, Qt::ControlModifier, over_key);
        released = true;
      });
    });
  });
  const QPoint to = RowCentre(1) + QPoint(1, 0);
  QMouseEvent move(QEvent::MouseMove, to, GridViewport()->mapToGlobal(to), Qt::NoButton,
                   Qt::LeftButton, Qt::ControlModifier);
  QApplication::sendEvent(GridViewport(), &move);
  ASSERT_TRUE(QTest::qWaitFor([&] { return released; }, 5000));
  EXPECT_EQ(key->text(), "");
  EXPECT_EQ(StoredPlu(205), 0);
  EXPECT_FALSE(page_.GoodsGrid()->DragArmed());
}

}  // namespace
}  // namespace quibrel
