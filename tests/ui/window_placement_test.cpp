// The window's place between runs, and how its pages use the room they are given.
#include <QApplication>
#include <QHeaderView>
#include <QTabWidget>
#include <gtest/gtest.h>

#include "i18n/ini_file.h"
#include "ui/goods_page.h"
#include "ui/main_window.h"
#include "ui/products_grid.h"
#include "ui/ticket_settings_panel.h"
#include "ui/window_placement.h"
#include "started_window.h"
#include "workspace/workspace.h"

namespace quibrel {
namespace {

TEST(WindowPlacementTest, TheStoredPlaceIsKeptOnlyWhereItStillFits) {
  // On the first screen, centring gives ((1366 - 1000) / 2, (728 - 650) / 2) = (183, 39), which is
  // the centred rectangle below.
  const QSize minimum(900, 600), opening(1000, 650);
  const QList<QRect> screens{QRect(0, 0, 1366, 728), QRect(1366, 0, 1920, 1040)};
  const QRect centred(183, 39, 1000, 650);
  // A stored place is kept only if it lies wholly on one screen and is at least the minimum size.
  // Otherwise the window opens centred, but it keeps the stored maximized flag. "Across both
  // screens" runs from 1000 to 1950, past the first screen's edge at 1366. "On a screen now gone"
  // starts at x 4000, beyond 1366 + 1920 = 3286.
  const struct {
    const char* name;
    std::optional<WindowPlacement> stored;
    WindowPlacement expected;
  } cases[] = {
      {"nothing stored", std::nullopt, {centred, false}},
      {"fits the first screen", WindowPlacement{{10, 20, 950, 620}, false},
       {{10, 20, 950, 620}, false}},
      {"fits the second screen", WindowPlacement{{1500, 100, 1200, 800}, true},
       {{1500, 100, 1200, 800}, true}},
      {"across both screens", WindowPlacement{{1000, 20, 950, 620}, false}, {centred, false}},
      {"on a screen now gone", WindowPlacement{{4000, 20, 950, 620}, true}, {centred, true}},
      {"smaller than the minimum", WindowPlacement{{10, 20, 800, 620}, false}, {centred, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ChooseWindowPlacement(c.stored, minimum, opening, screens), c.expected);
  }
  // A window larger than a small screen keeps its title bar on it.
  EXPECT_EQ(ChooseWindowPlacement(std::nullopt, minimum, opening, {QRect(0, 0, 800, 600)})
                .geometry.topLeft(),
            QPoint(0, 0));
}

TEST(WindowPlacementTest, IncompleteOrGarbledValuesReadAsNothingStored) {
  IniFile ini;
  ini.ParseText("[Window]\nLeft=10\nTop=20\nWidth=900\nHeight=600\nMaximized=1\n");
  EXPECT_EQ(ReadWindowPlacement(ini), (WindowPlacement{{10, 20, 900, 600}, true}));
  // A missing Height, a non-numeric Top and the keys under the wrong section each read as nothing
  // stored.
  for (const char* text : {"[Window]\nLeft=10\nTop=20\nWidth=900\n",
                           "[Window]\nLeft=10\nTop=x\nWidth=900\nHeight=600\n",
                           "[Global]\nLeft=10\nTop=20\nWidth=900\nHeight=600\n"}) {
    IniFile broken;
    broken.ParseText(text);
    EXPECT_FALSE(ReadWindowPlacement(broken).has_value()) << text;
  }
}

// StartedWindow provides Start, Stop and folder_, so each test can stop and start the program
// again on the same folder.
class WindowRoomTest : public ::testing::Test, protected testing::StartedWindow {};

TEST_F(WindowRoomTest, TheSizeAndPlaceOfTheLastRunComeBack) {
  Start();
  window_->ShowPlaced(workspace_->IniFileRef());
  // Only a window shown through ShowPlaced stores its place, as the next test checks.
  const QRect moved(QPoint(3, 5), window_->minimumSize());
  window_->setGeometry(moved);
  // Pending events are processed so the new geometry takes effect before Stop saves it.
  QApplication::processEvents();
  Stop();
  const IniFile ini(folder_.Path("System/terminal.ini"));
  EXPECT_EQ(ini.ReadInteger("Window", "Width", 0), moved.width());
  EXPECT_EQ(ini.ReadInteger("Window", "Maximized", -1), 0);
  EXPECT_EQ(ini.ReadString("Global", "Language", ""), "ENG");  // the other settings stay

  // A second start on the same folder must restore exactly the saved rectangle.
  Start();
  window_->ShowPlaced(workspace_->IniFileRef());
  EXPECT_EQ(window_->geometry(), moved);
}

TEST_F(WindowRoomTest, AWindowNeverShownStoresNoPlace) {
  Start();
  Stop();
  // The default "none" distinguishes a missing key from any stored width.
  EXPECT_EQ(IniFile(folder_.Path("System/terminal.ini")).ReadString("Window", "Width", "none"),
            "none");
}

TEST_F(WindowRoomTest, AGrownWindowGivesTheRoomToTheGridAndItsNameColumns) {
  Start();
  window_->resize(window_->OpeningSize(QRect(0, 0, 1366, 728)));
  window_->show();
  QApplication::processEvents();
  ProductsGrid* grid = window_->BaseSheet()->Grid();
  QHeaderView* header = grid->horizontalHeader();
  const QSize grid_before = grid->size();
  const int panel_before = window_->BaseSheet()->TicketPanel()->width();
  const int name_before = header->sectionSize(1);
  const int plu_before = header->sectionSize(0);
  // All 300×200 of growth goes to the grid and none to the ticket panel. More than 100 of the
  // extra width goes to the name column (section 1), while the PLU column (section 0) keeps its
  // width.
  window_->resize(window_->size() + QSize(300, 200));
  QApplication::processEvents();
  EXPECT_EQ(grid->size(), grid_before + QSize(300, 200));
  EXPECT_EQ(window_->BaseSheet()->TicketPanel()->width(), panel_before);
  EXPECT_GT(header->sectionSize(1), name_before + 100);
  EXPECT_EQ(header->sectionSize(0), plu_before);
  // The window has no maximum size, so it can grow without limit.
  EXPECT_EQ(window_->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

}  // namespace
}  // namespace quibrel
