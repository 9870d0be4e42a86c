/*
 * Tests the ticket settings panel and the label preview on a temporary program folder.
 * TicketPanelTest opens settings and base in a Workspace, attaches the panel and collects its
 * error messages. Each edit or list change is checked by reading its ticket line back from the
 * base file. The workspace's flRefresh flag is set false to stand for a window being rebuilt,
 * which shows which changes are still stored and which still ask for a redraw. PreviewWindowTest
 * starts the whole window and checks the half-size preview and Label.bmp, and that a missing font
 * or an unwritable Label.bmp gives a single message while the rest keeps working.
 */
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "app/shell.h"
#include "db/goods_base.h"
#include "db/header_lines.h"
#include "label/ticket_settings.h"
#include "label_support.h"
#include "ui/goods_page.h"
#include "ui/main_window.h"
#include "ui/started_window.h"
#include "ui/ticket_settings_panel.h"
#include "workspace/workspace.h"

namespace quibrel {
namespace {

using testing::TempProgramFolder;

// Settings in English; WriteSettings and StartedWindow keep the window off the serial ports.
constexpr char kEnglish[] = "[Global]\nLanguage=ENG\n";

// Reads a ticket line from the file, not from memory.
QString StoredLine(const QString& base_path, int id) {
  // A second GoodsBase is opened on the same path, so a value the panel held but never wrote would
  // not be seen here.
  GoodsBase base;
  base.Open(base_path);
  return base.TicketLines().Lookup("ID", id, "Data").toString();
}

class TicketPanelTest : public ::testing::Test {
 protected:
  // Ends with flRefresh true, the normal state in which panel changes are both stored and followed
  // by RedrawRequested.
  TicketPanelTest() {
    folder_.WriteSettings(kEnglish);
    workspace_.OpenSettingsAndBase();
    workspace_.language().Select(workspace_.IniFileRef());
    panel_.Attach(workspace_);
    // Errors are collected instead of shown, so tests can count them and look for words in them.
    panel_.SetErrorBox([this](const QString& text) { errors_ << text; });
    workspace_.flRefresh = true;
  }

  // Ticket line ids as the tests use them: 1 label size index, 2 prefix, 3 barcode index, 4 the
  // encoded header block.
  QString Stored(int id) { return StoredLine(workspace_.Database(), id); }

  TempProgramFolder folder_;
  Workspace workspace_{folder_.folder()};
  TicketSettingsPanel panel_;
  QStringList errors_;
};

// Trace: the base gives "20"; clearing stores "0"; typing "a0-7 9" keeps only digits and stops at
// two, so the box shows "07" and the number 7 is stored, shown as "7" when loaded again.
TEST_F(TicketPanelTest, ThePrefixTakesTwoDigitsAndIsStoredAsANumber) {
  QLineEdit* edit = panel_.PrefixEdit();
  panel_.LoadLabelSettings();
  EXPECT_EQ(edit->text(), "20");
  edit->clear();
  EXPECT_EQ(Stored(2), "0");
  QTest::keyClicks(edit, "7");
  EXPECT_EQ(Stored(2), "7");
  edit->clear();
  QTest::keyClicks(edit, "a0-7 9");
  EXPECT_EQ(edit->text(), "07") << "letters and signs are not typed; two digits at most";
  EXPECT_EQ(Stored(2), "7");
  // Opened again, the box shows the stored number.
  workspace_.flRefresh = false;
  panel_.LoadLabelSettings();
  EXPECT_EQ(edit->text(), "7");
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
}

// Three digits written straight into the row, as a scale may hold them, are loaded and stored
// unchanged; only typing is held to two digits.
TEST_F(TicketPanelTest, APrefixFromAScaleIsShownAndKeptWhole) {
  StoreTicketLine(workspace_.base().TicketLines(), kPrefixLine, "255");
  workspace_.flRefresh = false;
  panel_.LoadLabelSettings();
  EXPECT_EQ(panel_.PrefixEdit()->text(), "255");
  EXPECT_EQ(Stored(2), "255");
  // An empty row shows 00 and is stored as 0.
  StoreTicketLine(workspace_.base().TicketLines(), kPrefixLine, "");
  panel_.LoadLabelSettings();
  EXPECT_EQ(panel_.PrefixEdit()->text(), "00");
  EXPECT_EQ(Stored(2), "0");
}

// With flRefresh true each index change is stored and asks for one redraw (two in all); with it
// false the index is still stored but the count stays at 2.
TEST_F(TicketPanelTest, ListsStoreTheirIndexAndAskForARedrawOnlyOutsideARebuild) {
  QSignalSpy redraws(&panel_, &TicketSettingsPanel::RedrawRequested);
  panel_.LabelSizeCombo()->setCurrentIndex(1);
  panel_.BarcodeCombo()->setCurrentIndex(4);
  EXPECT_EQ(Stored(1), "1");
  EXPECT_EQ(Stored(3), "4");
  EXPECT_EQ(redraws.count(), 2);
  workspace_.flRefresh = false;
  panel_.LabelSizeCombo()->setCurrentIndex(0);
  EXPECT_EQ(Stored(1), "0") << "stored even while the window is rebuilt";
  EXPECT_EQ(redraws.count(), 2);
}

TEST_F(TicketPanelTest, HeaderLines) {
  QSignalSpy redraws(&panel_, &TicketSettingsPanel::RedrawRequested);
  // While a base is opened the edits are filled without storing.
  workspace_.flRefresh = false;
  panel_.Header1Edit()->setText("Corner shop");
  EXPECT_EQ(Stored(4), "");
  workspace_.flRefresh = true;
  QTest::keyClicks(panel_.Header2Edit(), "Main st");
  EXPECT_EQ(DecodeHeader(Stored(4)).line1, "Corner shop");
  EXPECT_EQ(DecodeHeader(Stored(4)).line2, "Main st");
  // Seven redraws, one per typed character of "Main st"; the setText made while flRefresh was
  // false sent none and stored nothing.
  EXPECT_EQ(redraws.count(), 7);
  EXPECT_TRUE(workspace_.flRefresh);
  panel_.Header1Edit()->clear();
  EXPECT_EQ(Stored(4), "") << "no line 1: the empty block, whatever line 2 holds";
  panel_.Header1Edit()->setText(QString(40, 'x'));
  EXPECT_EQ(DecodeHeader(Stored(4)).line1.size(), 36);
  // Loading reads the block back into the edits.
  StoreTicketLine(workspace_.base().TicketLines(), kHeaderLine, EncodeHeader({"Deli", "Open 9-18"}));
  workspace_.flRefresh = false;
  panel_.LoadHeaderLines();
  EXPECT_EQ(panel_.Header1Edit()->text(), "Deli");
  EXPECT_EQ(panel_.Header2Edit()->text(), "Open 9-18");
}

TEST_F(TicketPanelTest, AMissingTicketLineIsReportedAndNoOtherRowChanges) {
  RowSet& lines = workspace_.base().TicketLines();
  ASSERT_TRUE(lines.Locate("ID", 3));
  lines.Delete();
  panel_.BarcodeCombo()->setCurrentIndex(2);
  ASSERT_EQ(errors_.size(), 1);
  EXPECT_TRUE(errors_[0].contains("ticket line 3"));
  EXPECT_EQ(Stored(1), "1");
  EXPECT_EQ(Stored(2), "20");
}

// The window with its shell, started in English on a program folder of its own.
class PreviewWindowTest : public ::testing::Test, protected testing::StartedWindow {
 protected:
  void Start() { StartedWindow::Start(kEnglish); }

  // The preview label inside the goods page's ticket panel; ShownPicture uses the pixmap's
  // cacheKey, which changes when a new pixmap is set.
  QLabel* Image() const { return window_->BaseSheet()->TicketPanel()->TicketImage(); }
  qint64 ShownPicture() const { return Image()->pixmap().cacheKey(); }
  QString LabelBmp() const { return folder_.Path("Label.bmp"); }
};

// Label.bmp is a 1-bit picture at full size, 432×320 for label size 1 and 432×240 for size 0,
// while the preview shows it at half size.
TEST_F(PreviewWindowTest, StartUpShowsTheHalfSizeLabelAndWritesLabelBmp) {
  Start();
  ASSERT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
  // The base's template holds the larger label.
  EXPECT_EQ(Image()->pixmap().size(), QSize(216, 160));
  const QImage label(LabelBmp());
  EXPECT_EQ(label.size(), QSize(432, 320));
  EXPECT_EQ(label.depth(), 1);
  // A new setting redraws at once.
  window_->BaseSheet()->TicketPanel()->LabelSizeCombo()->setCurrentIndex(0);
  EXPECT_EQ(Image()->pixmap().size(), QSize(216, 120));
  EXPECT_EQ(QImage(LabelBmp()).size(), QSize(432, 240));

  // With an item and a barcode, for a person to look at when QUIBREL_PICTURES_DIR is set.
  RowSet& goods = workspace_->base().Goods();
  // A posted weighed item with barcode index 1 gives the drawing real content; the window grab is
  // saved only when QUIBREL_PICTURES_DIR is set, so plain runs just check that no error arises.
  goods.Append();
  goods.SetFieldValue("PLU", 123);
  goods.SetFieldValue("ZirkName1", "Granny Smith apples");
  goods.SetFieldValue("ZirkName2", "Kent");
  goods.SetFieldValue("Type", "weight");
  goods.SetFieldValue("Price", "12.50");
  goods.SetFieldValue("ZirkDuringDate", 5);
  ASSERT_TRUE(goods.Post()) << errors_.join('\n').toStdString();
  window_->BaseSheet()->TicketPanel()->BarcodeCombo()->setCurrentIndex(1);
  const QString pictures = qEnvironmentVariable("QUIBREL_PICTURES_DIR");
  if (!pictures.isEmpty()) {
    window_->resize(894, 562);
    window_->grab().save(QDir(pictures).filePath("goods-page-with-label.png"));
  }
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
}

// Away from the goods page, reopening the base still writes Label.bmp (removed first, so its
// existence proves a new write) but leaves the preview's pixmap as it was.
TEST_F(PreviewWindowTest, AnotherPageKeepsThePreviewButLabelBmpIsRedrawn) {
  Start();
  window_->PageControl()->setCurrentIndex(MainWindow::kSettingsPage);
  const qint64 shown = ShownPicture();
  QFile::remove(LabelBmp());
  shell_->OpenDataBase();
  EXPECT_TRUE(QFile::exists(LabelBmp()));
  EXPECT_EQ(ShownPicture(), shown);
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
}

TEST_F(PreviewWindowTest, FailuresGiveOneMessageAndTheRestWorks) {
  struct Case {
    const char* name;
    std::function<void(TempProgramFolder&)> breaks;
    std::function<void(TempProgramFolder&)> mends;
    const char* message;
  };
  // One case renames a font file away; the other puts a directory where Label.bmp is written.
  const Case cases[] = {
      {"a font file is missing",
       [](TempProgramFolder& f) { QFile::rename(f.Path("Languages/ENG/fontm8x16.bmp"), f.Path("x")); },
       [](TempProgramFolder& f) { QFile::rename(f.Path("x"), f.Path("Languages/ENG/fontm8x16.bmp")); },
       "fontm8x16.bmp"},
      {"Label.bmp cannot be written",
       [](TempProgramFolder& f) {
         QFile::remove(f.Path("Label.bmp"));
         QDir(f.Path("")).mkdir("Label.bmp");
       },
       [](TempProgramFolder& f) { QDir(f.Path("")).rmdir("Label.bmp"); }, "Label.bmp"},
  };
  for (const Case& c : cases) {
    errors_.clear();
    Start();
    const qint64 shown = ShownPicture();
    c.breaks(folder_);
    shell_->OpenDataBase();
    window_->PageControl()->setCurrentIndex(MainWindow::kKeypadPage);
    window_->PageControl()->setCurrentIndex(MainWindow::kGoodsPage);
    window_->BaseSheet()->TicketPanel()->BarcodeCombo()->setCurrentIndex(2);
    ASSERT_EQ(errors_.size(), 1) << c.name << ": " << errors_.join('\n').toStdString();
    EXPECT_TRUE(errors_[0].contains(c.message)) << c.name;
    EXPECT_TRUE(shell_->LastOpenCompleted()) << c.name;
    EXPECT_TRUE(workspace_->flRefresh) << c.name;
    EXPECT_EQ(ShownPicture(), shown) << c.name << ": the preview keeps its picture";
    EXPECT_EQ(StoredLine(workspace_->Database(), 3), "2") << c.name << ": settings still stored";
    c.mends(folder_);
    window_->BaseSheet()->TicketPanel()->BarcodeCombo()->setCurrentIndex(1);
    EXPECT_NE(ShownPicture(), shown) << c.name << ": drawn again once mended";
    EXPECT_EQ(errors_.size(), 1) << c.name;
    // The window is closed and the shell dropped so the next Start builds both anew.
    window_->close();
    shell_.reset();
  }
}

}  // namespace
}  // namespace quibrel
