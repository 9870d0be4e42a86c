/*
 * Tests DatabaseManager directly over BasesFixture: switching bases, creating and copying them,
 * forgetting list entries, and the refusal for each. Each test calls manager methods and then
 * checks the workspace's open base, Global/Base in terminal.ini, the in-memory list and, where it
 * matters, the bytes of System/History.log. A refusal is expected as a thrown QuibrelError whose
 * text names the file at fault, and after it the base in use, the setting and the list must be as
 * they were. Status messages are checked through the RecordingStatusSink the fixture gives the
 * manager.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include "bases_fixture.h"
#include "core/quibrel_error.h"
#include "db/base_snapshot.h"

namespace quibrel {
namespace {

using testing::BasesFixture;
using Kind = testing::RecordingStatusSink::Kind;

class DatabaseManagerTest : public BasesFixture {
 protected:
  // act must throw a QuibrelError whose message names the file.
  static void ExpectRefusalNaming(const std::function<void()>& act, const QString& file) {
    // If act returns normally the test fails; an exception of another type leaves this helper
    // uncaught.
    try {
      act();
      ADD_FAILURE() << "no refusal";
    } catch (const QuibrelError& error) {
      EXPECT_TRUE(error.text().contains(file)) << error.text().toStdString();
    }
  }
};

TEST_F(DatabaseManagerTest, SwitchingListsTheBaseLeftAndOnlyOnce) {
  // OpenBase switches, stores the new base and lists the base it left, first_, once.
  manager_->OpenBase(other_);
  EXPECT_EQ(workspace_.Database(), other_);
  EXPECT_EQ(StoredBase(), other_);
  EXPECT_EQ(List(), QStringList{first_});

  ASSERT_TRUE(manager_->OpenFromList(first_));
  EXPECT_EQ(workspace_.Database(), first_);
  EXPECT_EQ(List(), (QStringList{first_, other_}));
  // The history file is written as UTF-8, one path per line, each ending in CR LF.
  EXPECT_EQ(HistoryBytes(), (first_ + "\r\n" + other_ + "\r\n").toUtf8());

  // The base in use is listed already, under another letter case: no second entry.
  folder_.WriteFile("System/History.log", (first_.toUpper() + "\r\n").toUtf8());
  // The history now holds first_ in upper case. Switching to other_ finds first_ already listed
  // under that spelling and adds nothing, and switching back lists other_.
  manager_->LoadList();
  manager_->OpenBase(other_);
  manager_->OpenBase(first_);
  EXPECT_EQ(List(), (QStringList{first_.toUpper(), other_}));
}

TEST_F(DatabaseManagerTest, CreateAppliesTheExtensionRuleAndOpensTheNewBase) {
  struct Case {
    const char* chosen;
    const char* file;
  };
  // "Shop" becomes Shop.db. "Shop.DB" becomes Shop.DB.db, because the ".db" ending is matched by
  // letter case. "Kept.db" stays as it is.
  const Case cases[] = {{"Shop", "Shop.db"}, {"Shop.DB", "Shop.DB.db"}, {"Kept.db", "Kept.db"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    const QString made = manager_->CreateBase(folder_.Path(c.chosen));
    EXPECT_EQ(made, folder_.Path(c.file));
    EXPECT_EQ(workspace_.Database(), made);
    EXPECT_EQ(StoredBase(), made);
    // Each new base is opened at once and starts with no goods.
    EXPECT_TRUE(workspace_.base().Goods().IsEmpty());
  }
  EXPECT_EQ(WithBaseExtension("shop.Db"), "shop.Db.db");
}

TEST_F(DatabaseManagerTest, TheSaveDialogsStartWithTheirPresetNames) {
  // Each field is padded to two digits: 9:05:41 becomes 09-05-41.
  EXPECT_EQ(DatabaseManager::CreatePresetName(QDateTime(QDate(2011, 3, 7), QTime(9, 5, 41))),
            "Base 2011-03-07 09-05-41");
  EXPECT_EQ(DatabaseManager::CreatePresetName(QDateTime(QDate(2011, 12, 31), QTime(23, 59, 0))),
            "Base 2011-12-31 23-59-00");
  // The copy preset keeps the source's extension.
  EXPECT_EQ(DatabaseManager::CopyPresetName(folder_.Path("Data/Base.db")), "Copy Base.db");
}

TEST_F(DatabaseManagerTest, TheSameCopyMadeTwiceIsListedTwiceAndTheBaseInUseStaysOpen) {
  const QString target = folder_.Path("Copy");
  // The second copy to the same target succeeds and is listed again, so the list holds duplicates;
  // neither copy switches the base in use.
  EXPECT_EQ(manager_->CopyBase(other_, target), target + ".db");
  EXPECT_EQ(manager_->CopyBase(other_, target), target + ".db");
  EXPECT_EQ(List(), (QStringList{target + ".db", target + ".db"}));
  EXPECT_EQ(workspace_.Database(), first_);
  EXPECT_EQ(StoredBase(), first_);
  GoodsBase copy;
  copy.Open(target + ".db");
  // The copy holds other_'s single item, the one MakeBase put in.
  EXPECT_EQ(copy.Goods().RecordCount(), 1);
}

TEST_F(DatabaseManagerTest, ForgettingTheBaseInUseLeavesItOpenAndTheFileInPlace) {
  manager_->OpenBase(other_);
  manager_->OpenFromList(first_);  // lists other_, which is now left again
  manager_->OpenBase(other_);      // first_ is listed already
  ASSERT_EQ(List(), (QStringList{first_, other_}));
  // Index 1 is other_, the base in use: its entry goes, but it stays open and its file stays in
  // place.
  manager_->Forget(1);
  EXPECT_EQ(List(), QStringList{first_});
  EXPECT_EQ(HistoryBytes(), (first_ + "\r\n").toUtf8());
  EXPECT_TRUE(workspace_.base().IsOpen());
  EXPECT_EQ(workspace_.base().path(), other_);
  EXPECT_TRUE(QFileInfo::exists(other_));
  // An index past the list's end is ignored.
  manager_->Forget(5);  // nothing there: nothing happens
  EXPECT_EQ(List(), QStringList{first_});
}

TEST_F(DatabaseManagerTest, AMissingEntryIsReportedForASecondAndOpensNothing) {
  const QString gone = folder_.Path("Gone.db");
  // A missing path and an empty entry are handled alike: a failure-coloured status line for 1000
  // ms in total, hidden afterwards, and nothing opened.
  for (const QString& entry : {gone, QString()}) {
    SCOPED_TRACE(entry.toStdString());
    status_.Clear();
    EXPECT_FALSE(manager_->OpenFromList(entry));
    ASSERT_NE(status_.LastShow(), nullptr);
    EXPECT_EQ(status_.LastShow()->lines, QStringList{"Base " + entry + " not found"});
    EXPECT_EQ(status_.LastShow()->background, kFailureColour);
    EXPECT_EQ(status_.TotalPause(), 1000);
    EXPECT_FALSE(status_.visible());
    EXPECT_EQ(workspace_.Database(), first_);
    EXPECT_EQ(StoredBase(), first_);
  }
  EXPECT_TRUE(List().isEmpty());

  status_.Clear();
  // The status sink sees show, then process events, then pause, then hide, in that order.
  manager_->ReportNotSelected();
  EXPECT_EQ(status_.AllLines(), QStringList{"Base is not selected"});
  EXPECT_EQ(status_.Kinds(),
            (std::vector<Kind>{Kind::kShow, Kind::kProcessEvents, Kind::kPause, Kind::kHide}));
}

// Whatever is refused, the base in use stays open, Global/Base keeps naming it and the list is
// as it was; the message names the file.
TEST_F(DatabaseManagerTest, AFileThatIsNotAGoodsBaseIsRefusedBeforeItBecomesTheSetting) {
  // Three kinds of non-base under a .db name: text, an empty file and a directory. Both OpenBase
  // and OpenFromList refuse each one.
  folder_.WriteFile("Text.db", "not a base at all");
  folder_.WriteFile("Empty.db", "");
  QDir().mkpath(folder_.Path("Folder.db"));
  for (const char* name : {"Text.db", "Empty.db", "Folder.db"}) {
    SCOPED_TRACE(name);
    const QString path = folder_.Path(name);
    ExpectRefusalNaming([&] { manager_->OpenBase(path); }, path);
    EXPECT_THROW(manager_->OpenFromList(path), QuibrelError);
    EXPECT_EQ(StoredBase(), first_);
    EXPECT_EQ(workspace_.base().path(), first_);
    EXPECT_TRUE(List().isEmpty());
  }
}

TEST_F(DatabaseManagerTest, AFailedCreateOrCopyIsReportedAndTheBaseInUseStaysOpen) {
  struct Case {
    const char* name;
    std::function<void()> prepare;
    std::function<void()> act;
    QString named;  // the file the message must name
  };
  const QString no_folder = folder_.Path("No such folder/Shop");
  const Case cases[] = {
      {"create without a template", [&] { QFile::remove(folder_.Path("System/Default.db")); },
       [&] { manager_->CreateBase(folder_.Path("Shop")); }, folder_.Path("System/Default.db")},
      {"create into a missing folder", [] {}, [&] { manager_->CreateBase(no_folder); },
       no_folder + ".db"},
      {"copy into a missing folder", [] {}, [&] { manager_->CopyBase(other_, no_folder); },
       no_folder + ".db"},
      {"copy of a missing base", [] {},
       [&] { manager_->CopyBase(folder_.Path("Gone.db"), folder_.Path("Copy")); },
       folder_.Path("Gone.db")},
      {"copy over the base in use", [] {}, [&] { manager_->CopyBase(other_, first_); }, first_},
  };
  // The template removed by the first case stays removed for the cases after it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.prepare();
    ExpectRefusalNaming(c.act, c.named);
    EXPECT_EQ(workspace_.base().path(), first_);
    EXPECT_EQ(StoredBase(), first_);
    EXPECT_TRUE(List().isEmpty());
  }
  // The refused copy did not put the other base's item into the base in use.
  EXPECT_TRUE(workspace_.base().Goods().IsEmpty());
  GoodsBase reread;
  reread.Open(first_);
  EXPECT_TRUE(reread.Goods().IsEmpty());
}

TEST_F(DatabaseManagerTest, AListThatCannotBeSavedIsReportedAfterTheSwitch) {
  // With History.log turned into a directory, the list cannot be saved. The switch still happens
  // and is stored, but the error names the history file, and the list is empty afterwards.
  QDir().mkpath(folder_.Path("System/History.log"));
  ExpectRefusalNaming([&] { manager_->OpenBase(other_); }, folder_.Path("System/History.log"));
  EXPECT_EQ(workspace_.base().path(), other_);
  EXPECT_EQ(StoredBase(), other_);
  EXPECT_THROW(manager_->CopyBase(other_, folder_.Path("Spare")), QuibrelError);
  EXPECT_TRUE(List().isEmpty());
}

TEST_F(DatabaseManagerTest, ASettingsFileThatCannotBeWrittenSwitchesNothing) {
  QFile::remove(folder_.Path("System/terminal.ini"));
  // With terminal.ini turned into a directory and the workspace reopened, OpenBase is refused
  // naming the ini file, and first_ stays the open base.
  QDir().mkpath(folder_.Path("System/terminal.ini"));
  workspace_.OpenSettingsAndBase();
  ExpectRefusalNaming([&] { manager_->OpenBase(other_); }, folder_.Path("System/terminal.ini"));
  EXPECT_EQ(workspace_.base().path(), first_);
  EXPECT_TRUE(List().isEmpty());
  // The base the run holds to, not the refused one, is what the next opening finds.
  workspace_.OpenSettingsAndBase();
  EXPECT_EQ(workspace_.base().path(), first_);
}

}  // namespace
}  // namespace quibrel
