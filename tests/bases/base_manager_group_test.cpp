/*
 * Tests the settings-page group that lists goods bases and drives a DatabaseManager.
 * BaseManagerGroupTest builds the group over BasesFixture's manager and swaps its file dialog,
 * question box and error box for lambdas that record what was asked and return answers the test
 * set beforehand. Tests then call the button handlers or double-click the list, and check the
 * recorded requests, the status lines, the texts shown and the base the workspace has open.
 * ManagerInTheWindowTest instead builds a whole MainWindow with a Shell, starts it from a written
 * history file and switches bases through a real button click.
 */
#include "ui/base_manager_group.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>

#include "app/shell.h"
#include "bases_fixture.h"
#include "ui/elided_label.h"
#include "ui/goods_page.h"
#include "ui/main_window.h"
#include "ui/products_grid.h"
#include "ui/settings_page.h"

namespace quibrel {
namespace {

using Request = BaseManagerGroup::FileDialogRequest;

// The group on its own, over the fixture's manager; dialogs and boxes answer from the test.
class BaseManagerGroupTest : public testing::BasesFixture {
 protected:
  BaseManagerGroupTest() {
    // Each dialog request is kept in order; an empty answer_ stands for a cancelled dialog, as the
    // first test uses it.
    group_.SetFileDialog([this](const Request& request) {
      requests_.push_back(request);
      return answer_;
    });
    group_.SetQuestionBox([this](const QString& caption, const QString& text) {
      questions_ << caption + "|" + text;
      // yes_ starts false, so every question is declined unless a test sets it.
      return yes_;
    });
    group_.SetErrorBox([this](const QString& text) { errors_ << text; });
    group_.Attach(*manager_);
    // The group is shown at a fixed size, so the double-click tests get a viewport of known height
    // to click in.
    group_.resize(400, 300);
    group_.show();
  }

  // Reads the texts the list widget displays, not the manager's list, so the tests check what a
  // user would see.
  QStringList Shown() const {
    QStringList items;
    for (int row = 0; row < group_.DatabaseListBox()->count(); ++row) {
      items << group_.DatabaseListBox()->item(row)->text();
    }
    return items;
  }
  void Select(int row) { group_.DatabaseListBox()->setCurrentRow(row); }
  // A double click below the entries, where the list is empty.
  void DoubleClickBelowTheEntries() {
    QWidget* viewport = group_.DatabaseListBox()->viewport();
    // Five pixels above the viewport's bottom edge, below the single row these tests have.
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, QPoint(10, viewport->height() - 5));
  }

  BaseManagerGroup group_;
  std::vector<Request> requests_;
  QString answer_;
  QStringList questions_;
  bool yes_ = false;
  QStringList errors_;
};

TEST_F(BaseManagerGroupTest, TheDialogsAreFilteredToGoodsBasesWithTheirTitlesAndNames) {
  answer_.clear();  // every dialog is cancelled: nothing changes
  group_.OpenBaseButtonClick();
  group_.CreateBaseButtonClick();
  // Switching to other_ lists first_, which gives the copy dialog a row to select.
  manager_->OpenBase(other_);
  Select(0);
  group_.CopyBaseButtonClick();
  ASSERT_EQ(requests_.size(), 3u);
  const char* titles[] = {"Open database", "Create new database", "Copy database to..."};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(requests_[i].title, titles[i]);
    EXPECT_EQ(requests_[i].filter, "Goods base (*.db)");
    // Only the open dialog is not a save dialog: save is true for create and copy, at i 1 and 2.
    EXPECT_EQ(requests_[i].save, i > 0);
  }
  // The create preset is "Base " plus the date and time with dashes in place of colons.
  EXPECT_TRUE(QRegularExpression(R"(^Base \d{4}-\d\d-\d\d \d\d-\d\d-\d\d$)")
                  .match(requests_[1].preset_name)
                  .hasMatch())
      << requests_[1].preset_name.toStdString();
  // The copy preset is "Copy " plus the file name of the selected base, first_.
  EXPECT_EQ(requests_[2].preset_name, "Copy Base.db");
  EXPECT_EQ(Shown(), QStringList{first_});
  EXPECT_EQ(workspace_.Database(), other_);
}

// Both buttons must report and stop before any dialog or question comes up.
TEST_F(BaseManagerGroupTest, DropAndCopyWithoutASelectionSayBaseIsNotSelected) {
  manager_->OpenBase(other_);
  group_.DatabaseListBox()->clearSelection();
  group_.DeleteBaseButtonClick();
  group_.CopyBaseButtonClick();
  EXPECT_EQ(status_.AllLines(), (QStringList{"Base is not selected", "Base is not selected"}));
  EXPECT_TRUE(requests_.empty());
  EXPECT_TRUE(questions_.isEmpty());
  EXPECT_EQ(Shown(), QStringList{first_});
}

TEST_F(BaseManagerGroupTest, DropAsksFirstAndKeepsTheFile) {
  manager_->OpenBase(other_);
  Select(0);
  group_.DeleteBaseButtonClick();
  // The question text joins its parts with CR LF around the listed path; declining leaves the
  // entry in place.
  EXPECT_EQ(questions_, QStringList{"Delete selected base|Delete selected base\r\n" + first_ +
                                    "\r\nfrom the list?"});
  EXPECT_EQ(Shown(), QStringList{first_});
  yes_ = true;
  // Once answered yes, the entry leaves the list, but the file on disk stays.
  group_.DeleteBaseButtonClick();
  EXPECT_TRUE(Shown().isEmpty());
  EXPECT_TRUE(QFile::exists(first_));
}

TEST_F(BaseManagerGroupTest, ADoubleClickOpensTheSelectedEntryAndOnTheEmptyPartWithoutOneNothing) {
  manager_->OpenBase(other_);
  group_.DatabaseListBox()->clearSelection();
  DoubleClickBelowTheEntries();
  // With no selection the double-click tries an empty entry, hence two spaces in "Base  not
  // found", and the base in use does not change.
  EXPECT_EQ(status_.AllLines(), QStringList{"Base  not found"});
  EXPECT_EQ(workspace_.Database(), other_);

  Select(0);
  const QRect entry = group_.DatabaseListBox()->visualItemRect(group_.DatabaseListBox()->item(0));
  QTest::mouseDClick(group_.DatabaseListBox()->viewport(), Qt::LeftButton, {}, entry.center());
  EXPECT_EQ(workspace_.Database(), first_);
  // Opening the selected first_ appends other_, the base being left, after it.
  EXPECT_EQ(Shown(), (QStringList{first_, other_}));
}

// A text file with a .db name is refused: the error box gets a message naming the path, and since
// no switch happened the list stays empty.
TEST_F(BaseManagerGroupTest, ARefusalIsShownAndChangesNothing) {
  folder_.WriteFile("Notes.db", "shopping list");
  answer_ = folder_.Path("Notes.db");
  group_.OpenBaseButtonClick();
  ASSERT_EQ(errors_.size(), 1);
  EXPECT_TRUE(errors_[0].contains(answer_)) << errors_[0].toStdString();
  EXPECT_EQ(workspace_.Database(), first_);
  EXPECT_TRUE(Shown().isEmpty());
}

// The whole window: switching rebuilds it from the other base.
class ManagerInTheWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The order matters: settings are written, the workspace is built over the folder, then the
    // window and the Shell that joins them. Errors are collected instead of being shown.
    folder_.WriteSettings();
    workspace_ = std::make_unique<Workspace>(folder_.folder());
    window_ = std::make_unique<MainWindow>();
    shell_ = std::make_unique<Shell>(*workspace_, *window_);
    shell_->SetErrorPresenter([this](const QString& text) { errors_ << text; });
  }
  void TearDown() override { window_->close(); }

  testing::TempProgramFolder folder_;
  std::unique_ptr<Workspace> workspace_;
  std::unique_ptr<MainWindow> window_;
  std::unique_ptr<Shell> shell_;
  QStringList errors_;
};

TEST_F(ManagerInTheWindowTest, OpeningAnotherBaseRebuildsTheWindowFromIt) {
  const QString listed = folder_.Path("Listed.db");
  // The history is written before StartUp so the list loads it; the listed file does not have to
  // exist to be shown.
  folder_.WriteFile("System/History.log", (listed + "\r\n").toUtf8());
  shell_->StartUp();
  BaseManagerGroup* group = window_->SettingsSheet()->ManagerGroup();
  const QString first = workspace_->Database();
  ASSERT_EQ(group->DatabaseListBox()->count(), 1);
  EXPECT_EQ(group->DatabaseListBox()->item(0)->text(), listed);

  const QString other = folder_.Path("Other.db");
  ASSERT_TRUE(QFile::copy(folder_.Path("System/Default.db"), other));
  QFile(other).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  {
    GoodsBase base;
    base.Open(other);
    QSqlQuery(base.connection()).exec("INSERT INTO Products (PLU) VALUES (42)");
  }
  // Every dialog request is answered with Other.db.
  group->SetFileDialog([&](const BaseManagerGroup::FileDialogRequest&) { return other; });
  QTest::mouseClick(group->OpenBaseButton(), Qt::LeftButton);

  EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
  EXPECT_TRUE(window_->windowTitle().endsWith("[" + other + "]"))
      << window_->windowTitle().toStdString();
  EXPECT_EQ(window_->SettingsSheet()->DatabaseLabel()->FullText(), other);
  ASSERT_EQ(group->DatabaseListBox()->count(), 2);
  // The base left, first, is appended after the listed entry.
  EXPECT_EQ(group->DatabaseListBox()->item(1)->text(), first);
  EXPECT_EQ(workspace_->base().Goods().RecordCount(), 1);
  EXPECT_TRUE(window_->BaseSheet()->Grid()->isEnabled());
  EXPECT_EQ(IniFile(folder_.Path("System/terminal.ini")).ReadString("Global", "Base", ""), other);

  // For a person to look at: QUIBREL_SCREENSHOT_DIR receives the settings page as a picture.
  const QString dir = qEnvironmentVariable("QUIBREL_SCREENSHOT_DIR");
  // The picture is saved only when QUIBREL_SCREENSHOT_DIR is set; a fixed window size and a
  // selected row keep it the same from run to run.
  if (!dir.isEmpty()) {
    window_->resize(894, 562);
    window_->PageControl()->setCurrentIndex(MainWindow::kSettingsPage);
    group->DatabaseListBox()->setCurrentRow(1);
    window_->SettingsSheet()->grab().save(dir + "/settings-bases.png");
  }
}

}  // namespace
}  // namespace quibrel
