/*
 * Start-up tests run the real Shell on a MainWindow and a Workspace built over a temporary program
 * folder. Error messages are collected in a list instead of being shown. The tests check how the
 * base file is chosen, created, stored back as Global/Base and opened. They also check that bad
 * bases give exactly one message naming the file, that the log is emptied at start, that closing
 * compacts the base, and that a load from the card rebuilds the window.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include "app/shell.h"
#include "db/goods_base.h"
#include "i18n/ini_file.h"
#include "support/damaged_base.h"
#include "support/temp_program_folder.h"
#include "scalefiles/scale_files.h"
#include "ui/card_list.h"
#include "ui/elided_label.h"
#include "ui/goods_page.h"
#include "ui/products_grid.h"
#include "ui/main_window.h"
#include "ui/settings_page.h"
#include "workspace/workspace.h"

namespace quibrel {
namespace {

using testing::TempProgramFolder;

// A window started on a program folder of its own; errors are recorded, not shown.
class StartUpTest : public ::testing::Test {
 protected:
  // An empty settings file is written only when none exists, so a test's own settings stay.
  // Workspace and window come before Shell because Shell holds both by reference.
  void Start() {
    if (!QFileInfo::exists(folder_->Path("System/terminal.ini"))) WriteSettings("");
    workspace_ = std::make_unique<Workspace>(folder_->folder());
    window_ = std::make_unique<MainWindow>();
    shell_ = std::make_unique<Shell>(*workspace_, *window_);
    shell_->SetErrorPresenter([this](const QString& text) { errors_ << text; });
    shell_->StartUp();
  }

  // Loop tests reset shell_ after closing the window themselves, so TearDown closes only a window
  // whose shell is still there.
  void TearDown() override {
    if (shell_) window_->close();
  }

  void WriteSettings(const QByteArray& text) const { folder_->WriteSettings(text); }

  // Reads the file from disk rather than from the workspace, so only values that really reached
  // the file count.
  QString StoredBase() const {
    return IniFile(folder_->Path("System/terminal.ini")).ReadString("Global", "Base", "");
  }

  // Adds one goods item to a base file, as an earlier run would have.
  static void AddGoods(const QString& path, int plu) {
    GoodsBase base;
    base.Open(path);
    base.Goods().Append();
    base.Goods().SetFieldValue("PLU", plu);
    ASSERT_TRUE(base.Goods().Post());
  }

  // A goods base whose goods run over many pages, with every page after the first of them
  // overwritten with garbage: the first rows still read, then the table breaks off.
  static QByteArray DamagedBase() {
    TempProgramFolder scratch(false);
    const QString path = scratch.Path("Data/Damaged.db");
    EXPECT_TRUE(QFile::copy(scratch.Path("System/Default.db"), path));
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    testing::DamagePagesAfter(path, testing::FillGoodsOverManyPages(path, 2000));
    // The damaged bytes are returned, so each case can write them into its own fresh folder.
    return scratch.ReadFile("Data/Damaged.db");
  }

  std::unique_ptr<TempProgramFolder> folder_ = std::make_unique<TempProgramFolder>();
  std::unique_ptr<Workspace> workspace_;
  std::unique_ptr<MainWindow> window_;
  std::unique_ptr<Shell> shell_;
  QStringList errors_;
};

TEST_F(StartUpTest, FirstStartMakesTheDefaultBaseFromTheTemplate) {
  struct Case {
    const char* name;
    bool write_ini;
    QByteArray ini;
  };
  // Every case must end with the default base made and opened, including a settings file that is
  // unreadable text.
  const Case cases[] = {
      {"no settings file", false, ""},
      {"settings file with the serial ports only", true, ""},
      {"binary settings file", true, QByteArray("\x00\xff\xfe\x01[Gl\x00obal]\nBase\x00=\n", 19)},
      {"settings file with other sections", true, "[Link]\nReplyTimeout=900\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh folder per case, so a Base.db made by an earlier case cannot satisfy a later one.
    folder_ = std::make_unique<TempProgramFolder>();
    if (c.write_ini) WriteSettings(c.ini);
    // Without a settings file the window surveys the machine's real serial ports.
    if (!c.write_ini) {
      workspace_ = std::make_unique<Workspace>(folder_->folder());
      window_ = std::make_unique<MainWindow>();
      shell_ = std::make_unique<Shell>(*workspace_, *window_);
      shell_->SetErrorPresenter([this](const QString& text) { errors_ << text; });
      shell_->StartUp();
    } else {
      Start();
    }
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join("; ").toStdString();
    EXPECT_TRUE(shell_->LastOpenCompleted());
    const QString base = QDir::toNativeSeparators(folder_->Path("Data/Base.db"));
    EXPECT_TRUE(QFileInfo::exists(base));
    EXPECT_EQ(workspace_->Database(), base);
    EXPECT_EQ(StoredBase(), base);
    EXPECT_TRUE(workspace_->base().IsOpen());
    // A successful start leaves the goods page showing.
    EXPECT_EQ(window_->PageControl()->currentIndex(), MainWindow::kGoodsPage);
    // Other sections of the settings file are kept.
    if (c.ini.startsWith("[Link]")) {
      EXPECT_EQ(IniFile(folder_->Path("System/terminal.ini")).ReadString("Link", "ReplyTimeout", ""),
                "900");
    }
    window_->close();
    // Resetting the shell here means TearDown will not close this window again.
    shell_.reset();
  }
}

TEST_F(StartUpTest, ExistingDefaultBaseIsOpenedNotOverwritten) {
  ASSERT_TRUE(QFile::copy(folder_->Path("System/Default.db"), folder_->Path("Data/Base.db")));
  QFile(folder_->Path("Data/Base.db")).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  AddGoods(folder_->Path("Data/Base.db"), 42);
  Start();
  ASSERT_TRUE(errors_.isEmpty()) << errors_.join("; ").toStdString();
  // The one item added before start is still the only row, so the existing file was opened and not
  // replaced.
  EXPECT_EQ(workspace_->base().Goods().RecordCount(), 1);
}

TEST_F(StartUpTest, DeletedBaseFallsBackToTheDefaultAndIsRewritten) {
  // The stored base no longer exists, so the default is chosen and its path replaces the stale
  // line.
  WriteSettings("[Global]\r\nBase=" + folder_->Path("Data/Gone.db").toUtf8() + "\r\n");
  Start();
  ASSERT_TRUE(errors_.isEmpty()) << errors_.join("; ").toStdString();
  EXPECT_EQ(StoredBase(), QDir::toNativeSeparators(folder_->Path("Data/Base.db")));
}

TEST_F(StartUpTest, ARelativeBaseIsReadInTheProgramFolderNeverTheWorkingDirectory) {
  struct Case {
    const char* name;
    const char* setting;
    bool in_program_folder;  // the named base exists there too
    const char* opened;      // relative to the program folder
  };
  // The second case checks that ".." is resolved to the same file. The third checks that a base
  // found only in the working directory is ignored in favour of the default.
  const Case cases[] = {
      {"in both folders", "Data/Shop.db", true, "Data/Shop.db"},
      {"with dots", "Export/../Data/Shop.db", true, "Data/Shop.db"},
      {"in the working directory only", "Data/Shop.db", false, "Data/Base.db"},
  };
  const QString saved_directory = QDir::currentPath();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    folder_ = std::make_unique<TempProgramFolder>();
    errors_.clear();
    // A working directory that holds a base of the same name, with other goods.
    TempProgramFolder elsewhere(false);
    ASSERT_TRUE(QFile::copy(folder_->Path("System/Default.db"), elsewhere.Path("Data/Shop.db")));
    QFile(elsewhere.Path("Data/Shop.db")).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    AddGoods(elsewhere.Path("Data/Shop.db"), 99);
    if (c.in_program_folder) {
      ASSERT_TRUE(QFile::copy(folder_->Path("System/Default.db"), folder_->Path("Data/Shop.db")));
      QFile(folder_->Path("Data/Shop.db")).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    // The working directory holds a Shop.db with PLU 99. It is restored right after Start, so a
    // path resolved against the working directory would show up as non-empty goods.
    ASSERT_TRUE(QDir::setCurrent(elsewhere.Path("")));
    WriteSettings(QByteArray("[Global]\nBase=") + c.setting + "\n");
    Start();
    QDir::setCurrent(saved_directory);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join("; ").toStdString();
    EXPECT_EQ(workspace_->Database().toStdString(),
              QDir::toNativeSeparators(folder_->Path(c.opened)).toStdString());
    EXPECT_EQ(StoredBase().toStdString(), workspace_->Database().toStdString());
    // Empty goods prove that the program folder's copy was opened and not the one with PLU 99.
    EXPECT_TRUE(workspace_->base().Goods().IsEmpty());
    window_->close();
    shell_.reset();
  }
}

TEST_F(StartUpTest, CaptionAndDatabaseLabelFollowTheBase) {
  Start();
  ASSERT_TRUE(errors_.isEmpty());
  const QString other = folder_->Path("Data/Other.db");
  ASSERT_TRUE(QFile::copy(folder_->Path("System/Default.db"), other));
  QFile(other).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  // The new path goes straight into the settings, so OpenDataBase picks it up as if it had been
  // chosen earlier.
  workspace_->IniFileRef().WriteString("Global", "Base", other);
  shell_->OpenDataBase();
  ASSERT_TRUE(errors_.isEmpty()) << errors_.join("; ").toStdString();
  // The title has the form "Quibrel (v…) - [path]", and the settings page shows the full native
  // path.
  EXPECT_TRUE(window_->windowTitle().startsWith("Quibrel (v")) << window_->windowTitle().toStdString();
  EXPECT_TRUE(window_->windowTitle().endsWith(") - [" + QDir::toNativeSeparators(other) + "]"))
      << window_->windowTitle().toStdString();
  EXPECT_EQ(window_->SettingsSheet()->DatabaseLabel()->FullText(), QDir::toNativeSeparators(other));
}

TEST_F(StartUpTest, OpeningTwiceLeavesTheSameState) {
  Start();
  // The row is added outside the workspace's connection, so only a real reopen makes it visible.
  AddGoods(workspace_->base().path(), 1);  // through a second connection, as a download would
  const QString caption = window_->windowTitle();
  shell_->OpenDataBase();
  shell_->OpenDataBase();
  EXPECT_TRUE(errors_.isEmpty());
  EXPECT_EQ(window_->windowTitle(), caption);
  EXPECT_EQ(workspace_->base().Goods().RecordCount(), 1);
  // A completed open sets flRefresh back to true.
  EXPECT_TRUE(workspace_->flRefresh);
}

TEST_F(StartUpTest, BadBasesEndTheSequenceWithAMessageNamingTheFile) {
  struct Case {
    const char* name;
    const char* base;           // relative to the program folder
    QByteArray content;         // written when not empty
    bool remove_template;
    const char* expected_words;
  };
  // With the template removed and no Base line, the default base cannot be created, so the message
  // must name Default.db.
  const Case cases[] = {
      {"folder", "Data", "", false, "folder"},
      {"not a database", "Data/Notes.db", "shopping list\n", false, "not a database"},
      {"template missing", "", "", true, "Default.db"},
      {"damaged goods pages", "Data/Damaged.db", DamagedBase(), false, "is damaged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    folder_ = std::make_unique<TempProgramFolder>();
    errors_.clear();
    if (!c.content.isEmpty()) folder_->WriteFile(c.base, c.content);
    if (c.remove_template) QFile::remove(folder_->Path("System/Default.db"));
    if (*c.base != '\0') {
      WriteSettings("[Global]\nBase=" + folder_->Path(c.base).toUtf8() + "\n");
    }
    Start();
    EXPECT_FALSE(shell_->LastOpenCompleted());
    // Exactly one message per failed start, and flRefresh stays false because the window was not
    // rebuilt.
    ASSERT_EQ(errors_.size(), 1);
    EXPECT_TRUE(errors_[0].contains(c.expected_words)) << errors_[0].toStdString();
    EXPECT_FALSE(workspace_->flRefresh);
    if (*c.base != '\0') {
      EXPECT_TRUE(errors_[0].contains(folder_->Path(c.base))) << errors_[0].toStdString();
    }
    window_->close();
    // Not even the compaction at shut-down writes to a base that did not open.
    if (!c.content.isEmpty()) {
      // The file must be byte for byte unchanged after close.
      EXPECT_TRUE(folder_->ReadFile(c.base) == c.content);
    }
    shell_.reset();
  }
}

// With no serial port the survey finds nothing, so the log stays empty.
TEST_F(StartUpTest, LogIsEmptiedAtEveryStart) {
  folder_->WriteFile("ZirkLog.txt", "12:00:00 old line\n");
  Start();
  EXPECT_TRUE(QFileInfo::exists(folder_->Path("ZirkLog.txt")));
  // The old line is gone but the file remains, emptied.
  EXPECT_EQ(QFileInfo(folder_->Path("ZirkLog.txt")).size(), 0);
  EXPECT_TRUE(workspace_->COMList.isEmpty());
  workspace_->log().WriteToLog("Found physical COM 3");
  const QString line = QString::fromUtf8(folder_->ReadFile("ZirkLog.txt"));
  // Each log line is the time as hh:mm:ss, one space, the text and a newline.
  EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d Found physical COM 3\n$").match(line).hasMatch())
      << line.toStdString();
}

TEST_F(StartUpTest, ClosingCompactsTheBaseAndKeepsItsGoods) {
  Start();
  ASSERT_TRUE(errors_.isEmpty());
  RowSet& goods = workspace_->base().Goods();
  {
    GoodsBase::Transaction transaction(workspace_->base(), {&goods});
    // 3000 rows followed by deleting all but one leave free pages, so compaction has room to
    // shrink the file.
    for (int plu = 1; plu <= 3000; ++plu) {
      goods.Append();
      goods.SetFieldValue("PLU", plu);
      goods.SetFieldValue("ZirkName1", QString(30, 'x'));
      ASSERT_TRUE(goods.Post());
    }
    transaction.Commit();
  }
  {
    GoodsBase::Transaction transaction(workspace_->base(), {&goods});
    // Each Delete removes the current row; the loop stops with one row left.
    for (goods.First(); goods.RecordCount() > 1;) goods.Delete();
    transaction.Commit();
  }
  const QString path = workspace_->base().path();
  const qint64 before = QFileInfo(path).size();
  window_->close();
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join("; ").toStdString();
  // A smaller file after close shows that compaction ran at shut-down, and the remaining row
  // survives it.
  EXPECT_LT(QFileInfo(path).size(), before);
  GoodsBase reopened;
  reopened.Open(path);
  EXPECT_EQ(reopened.Goods().RecordCount(), 1);
  shell_.reset();
}

}  // namespace
}  // namespace quibrel

namespace quibrel {
namespace {

// The card dialog is made at start-up, and a load from the card rebuilds the window from the
// base: a goods list that was empty at start shows the goods read from the card.
TEST_F(StartUpTest, ALoadFromTheCardReopensTheBase) {
  Start();
  TCardList* list = shell_->CardList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->objectName(), "CardList");
  EXPECT_FALSE(list->isVisible());
  GoodsPage* goods_page = window_->BaseSheet();
  // The goods grid is disabled while the base has no goods.
  ASSERT_FALSE(goods_page->Grid()->isEnabled());

  QTemporaryDir card;
  RowSet& goods = workspace_->base().Goods();
  goods.Append();
  goods.SetFieldValue("PLU", 7);
  goods.SetFieldValue("ZirkName1", "PLUMS");
  ASSERT_TRUE(goods.Post());
  // Exports the one item to Export/products.dat, copies that to the card, then deletes the row, so
  // PLU 7 exists only on the card.
  MakeBaseFile(*workspace_);
  ASSERT_TRUE(QFile::copy(folder_->Path("Export/products.dat"), card.filePath("products.dat")));
  goods.Delete();
  // The dialog sees the temporary folder as the only removable volume.
  list->SetVolumeFinder([&] { return QVector<RemovableVolume>{{card.path(), "", "sdz1"}}; });
  // Queued before the click, this runs inside the event loop the click starts. It waits for the
  // card dialog to show, then presses its save button.
  QTimer::singleShot(0, list, [list] {
    QTRY_VERIFY(list->isVisible());
    list->SaveButton()->click();
  });
  goods_page->ProductsFromCardButton()->click();

  // The row read from the card is back, and the grid became enabled after the rebuild.
  EXPECT_EQ(goods.RecordCount(), 1);
  EXPECT_TRUE(goods_page->Grid()->isEnabled());
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join("; ").toStdString();
}

}  // namespace
}  // namespace quibrel
