// The caption check itself: each kind of control it measures is caught when it cuts its text,
// and left alone when the text fits.
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

#include "caption_fit.h"

namespace quibrel {
namespace {

using testing::FindMisfits;

const QString kLong = QStringLiteral("Наименование (строка 1)");

// Puts a control of the given width in a shown window and returns what the check finds.
std::vector<testing::Misfit> Measure(const std::function<QWidget*(QWidget*)>& make, int width) {
  // The control sits at the window's top-left corner, at least 30 px high. The window is never
  // narrower than 50 px. processEvents lets the show settle before measuring, and FindMisfits
  // needs the window visible.
  QWidget window;
  QWidget* control = make(&window);
  control->setObjectName("Control");
  control->setGeometry(0, 0, width, std::max(control->sizeHint().height(), 30));
  window.resize(std::max(width, 50), 300);
  window.show();
  QApplication::processEvents();
  return FindMisfits(window);
}

// At 90 px every kind must report a misfit naming the control path "Control" with one of its
// captions. At 600 px nothing may be reported.
TEST(CaptionFitCheckTest, EachKindOfControlIsCaughtCuttingItsTextAndPassedWhenItFits) {
  const struct {
    const char* kind;
    std::function<QWidget*(QWidget*)> make;
  } kinds[] = {
      {"label", [](QWidget* p) { return new QLabel(kLong, p); }},
      {"button", [](QWidget* p) { return new QPushButton(kLong, p); }},
      {"group title", [](QWidget* p) { return new QGroupBox(kLong, p); }},
      {"combo entry",
       [](QWidget* p) {
         auto* combo = new QComboBox(p);
         combo->addItems({"PLU", kLong});
         return combo;
       }},
      {"tab title",
       [](QWidget* p) {
         auto* tabs = new QTabBar(p);
         // ElideRight lets the bar draw the long tab narrower than its text, which the tab width
         // comparison has to catch.
         tabs->setElideMode(Qt::ElideRight);
         tabs->addTab("PLU");
         tabs->addTab(kLong);
         return tabs;
       }},
      {"column title",
       [](QWidget* p) {
         auto* grid = new QTableView(p);
         auto* model = new QStandardItemModel(1, 2, grid);
         model->setHorizontalHeaderLabels({"PLU", kLong});
         grid->setModel(model);
         // Stretching the last section lets the long title take the room a wide grid offers.
         grid->horizontalHeader()->setStretchLastSection(true);
         return grid;
       }},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.kind);
    const auto cut = Measure(kind.make, 90);
    ASSERT_FALSE(cut.empty());
    EXPECT_TRUE(cut.front().control.contains("Control")) << cut.front().control.toStdString();
    // Combos, tabs and grids hold two captions, and either may be reported first.
    EXPECT_TRUE(cut.front().text == kLong || cut.front().text == "PLU")
        << cut.front().Describe().toStdString();
    const auto whole = Measure(kind.make, 600);
    EXPECT_TRUE(whole.empty()) << whole.front().Describe().toStdString();
  }
}

// A label at x=60 in a 100 px box is cut by the box and is the only misfit. Box and window are
// unnamed, so its path is just "Copy". The same label placed past the edge of a table's viewport
// is not reported, because scrolling reaches it.
TEST(CaptionFitCheckTest, AControlReachingPastItsParentIsCutButOneInAScrolledViewIsNot) {
  QWidget window;
  auto* box = new QWidget(&window);
  box->setGeometry(0, 0, 100, 40);
  auto* label = new QLabel("Копировать", box);
  label->setObjectName("Copy");
  // The label is exactly as wide as its text needs, so only the parent's edge can cut it.
  label->setGeometry(60, 0, label->sizeHint().width(), 30);
  window.resize(400, 100);
  window.show();
  QApplication::processEvents();
  const auto misfits = FindMisfits(window);
  ASSERT_EQ(misfits.size(), 1u);
  EXPECT_EQ(misfits.front().control, "Copy");

  QTableView grid(&window);
  grid.setGeometry(0, 50, 200, 50);
  auto* inside = new QLabel("Копировать", grid.viewport());
  inside->setGeometry(150, 0, inside->sizeHint().width(), 30);
  inside->show();
  grid.show();
  // Hiding the box takes the first label out of the walk, so only the label in the viewport
  // remains.
  box->hide();
  QApplication::processEvents();
  EXPECT_TRUE(FindMisfits(window).empty());
}

}  // namespace
}  // namespace quibrel
