// quibrel-cli card verbs, run as a back-office script runs them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "support/cli_run.h"
#include "support/temp_program_folder.h"

namespace quibrel {
namespace {

using testing::CliResult;
using testing::TempProgramFolder;

// Fixture for running the CLI against a fresh program folder per test: English terminal settings,
// a base copied from the default database, and a separate empty temporary folder that plays the
// card.
class CardCliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.WriteFile("System/terminal.ini", "[Global]\nLanguage=ENG\n");
    // Every test starts from a copy of the default base, so goods added in one test are never seen
    // by another.
    ASSERT_TRUE(QFile::copy(folder_.Path("System/Default.db"), folder_.Path("Data/Base.db")));
  }

  CliResult Run(const QStringList& arguments) {
    // A fixed C.UTF-8 locale keeps the CLI's messages, and any system error texts inside them, in
    // the wording the expectations compare against.
    return testing::RunCli(folder_.folder().Root(), arguments, {{"LC_ALL", "C.UTF-8"}});
  }

  // Goods straight into the base file, as many as a test needs.
  void AddGoods(int count) {
    {
      // A named connection keeps this handle apart from any other connection; the inner braces
      // destroy db and insert before removeDatabase, which Qt needs so the connection is no longer
      // in use when it is removed.
      QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "card-cli-test");
      db.setDatabaseName(folder_.Path("Data/Base.db"));
      ASSERT_TRUE(db.open());
      // All rows go in one transaction, so even the 400 goods of the tmpfs test are committed once
      // rather than row by row.
      db.transaction();
      QSqlQuery insert(db);
      insert.prepare(
          "INSERT INTO Products (PLU, ZirkName1, Type, Price, ZirkDuringDate) "
          "VALUES (?, ?, 'weight', '1.00', 0)");
      for (int plu = 1; plu <= count; ++plu) {
        insert.addBindValue(plu);
        insert.addBindValue(QStringLiteral("GOODS ITEM %1").arg(plu));
        ASSERT_TRUE(insert.exec());
      }
      db.commit();
    }
    QSqlDatabase::removeDatabase("card-cli-test");
  }

  // folder_ is the program folder the CLI runs in; card_ is the folder handed to the card verbs as
  // --drive.
  TempProgramFolder folder_;
  QTemporaryDir card_;
};

// Saves three goods, then loads from a second folder that holds only products.dat: the goods
// import, the two absent files are reported as failed, and the verb as a whole fails.
TEST_F(CardCliTest, SavesLoadsAndSaysWhichFilesFailed) {
  AddGoods(3);
  const CliResult saved = Run({"card", "save", "--drive", card_.path()});
  ASSERT_EQ(saved.exit_code, 0) << saved.err.toStdString();
  EXPECT_EQ(saved.out, "products.dat\tsaved\nZirk.dat\tsaved\nkeyboard.dat\tsaved\n");
  EXPECT_TRUE(saved.err.contains("Saving completed successfully"));

  QTemporaryDir goods_only;
  // Only the goods file is copied, so Zirk.dat and keyboard.dat are missing on the second drive.
  ASSERT_TRUE(QFile::copy(card_.filePath("products.dat"), goods_only.filePath("products.dat")));
  const CliResult loaded =
      Run({"card", "load", "--drive", goods_only.path(), "--keypad", "Keypad 2"});
  // Exit code 1 although products.dat imported: any failed file makes the whole load fail.
  EXPECT_EQ(loaded.exit_code, 1);
  EXPECT_EQ(loaded.out, "products.dat\timported\nZirk.dat\tfailed\nkeyboard.dat\tfailed\n");
  EXPECT_TRUE(loaded.err.contains("card: failed: Zirk.dat, keyboard.dat"))
      << loaded.err.toStdString();

  const CliResult goods = Run({"goods", "list"});
  // Three lines for the three saved goods, so the partial load still put every goods item back.
  EXPECT_EQ(goods.out.count('\n'), 3) << goods.out.toStdString();
}

// Each step gives arguments, exit code and standard output: 0 for success, 1 for a verb that ran
// and failed, 2 for wrong use (no verb, no --drive, an unknown verb or option), which prints
// nothing to standard output.
TEST_F(CardCliTest, TotalsAndWrongUse) {
  // summary.dat is the only card file load-totals reads.
  QFile summary(card_.filePath("summary.dat"));
  ASSERT_TRUE(summary.open(QIODevice::WriteOnly));
  summary.write(QByteArray(28, '\1'));  // 2001-01-01 01:00
  summary.close();
  struct Step {
    QStringList arguments;
    int exit_code;
    const char* out;
  };
  // A path under the card folder that does not exist, so load-totals finds no summary.dat there.
  const QString empty_card = QDir(card_.path()).filePath("nothing here");
  const Step steps[] = {
      {{"card", "load-totals", "--drive", card_.path()}, 0, "summary.dat\timported\n"},
      {{"card", "load-totals", "--drive", empty_card}, 1, "summary.dat\tfailed\n"},
      {{"card", "load", "--drive", card_.path(), "--keypad", "no such layout"}, 1, ""},
      {{"card"}, 2, ""},
      {{"card", "save"}, 2, ""},
      {{"card", "eject"}, 2, ""},
      {{"card", "drives", "--all"}, 2, ""},
  };
  for (const Step& step : steps) {
    // The trace names the failing invocation, since every step shares the same two expectations.
    SCOPED_TRACE(step.arguments.join(' ').toStdString());
    const CliResult result = Run(step.arguments);
    EXPECT_EQ(result.exit_code, step.exit_code) << result.err.toStdString();
    EXPECT_EQ(result.out.toStdString(), step.out);
  }
}

// A card that fills up half-way through the goods file: a tmpfs of three pages in a mount
// namespace of the test's own.
TEST_F(CardCliTest, ACardThatFillsUpKeepsItsPreviousGoodsFile) {
  // Mounting needs root; other users skip instead of failing.
  if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
  // The goods file comes out larger than the 12 KB tmpfs, so the save runs out of space part-way
  // through it.
  AddGoods(400);  // about 25 KB of goods file
  // The shell mounts the tmpfs over the card folder, puts a previous products.dat there, runs the
  // save, then copies what products.dat holds and lists the folder while the mount still exists;
  // exit 91 marks only a failed mount.
  const QString script = QStringLiteral(
      "mount -t tmpfs -o size=12k tmpfs \"$CARD\" || exit 91\n"
      "printf 'the goods the scale has' > \"$CARD/products.dat\"\n"
      "\"$CLI\" card save --drive \"$CARD\"; status=$?\n"
      "cp \"$CARD/products.dat\" \"$AFTER\"; ls -a \"$CARD\" > \"$AFTER.list\"\n"
      "exit $status\n");
  QProcess shell;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // The CLI finds the program folder through QUIBREL_HOME here, since it is started by sh rather
  // than through RunCli.
  environment.insert("QUIBREL_HOME", folder_.folder().Root());
  environment.insert("LC_ALL", "C.UTF-8");
  environment.insert("CLI", testing::BuiltExecutable("quibrel-cli"));
  environment.insert("CARD", card_.path());
  environment.insert("AFTER", folder_.Path("after"));
  shell.setProcessEnvironment(environment);
  // unshare gives the shell its own mount namespace with private propagation, so the tmpfs is seen
  // only by this shell and its children and goes away when they exit, leaving the real card folder
  // as it was.
  shell.start("unshare", {"--mount", "--propagation", "private", "sh", "-c", script});
  ASSERT_TRUE(shell.waitForStarted(10000));
  ASSERT_TRUE(shell.waitForFinished(60000));
  const QString errors = QString::fromLocal8Bit(shell.readAllStandardError());
  // Code 91 comes only from the mount line, so a system that cannot mount tmpfs skips the test.
  if (shell.exitCode() == 91) GTEST_SKIP() << "cannot mount a tmpfs here: " << errors.toStdString();

  EXPECT_EQ(shell.exitCode(), 1) << errors.toStdString();
  // Only products.dat is reported: the save stops at the first file that fails and never tries the
  // ticket or keypad file.
  EXPECT_EQ(QString::fromLocal8Bit(shell.readAllStandardOutput()), "products.dat\tfailed\n");
  EXPECT_TRUE(errors.contains("Saving failed")) << errors.toStdString();
  EXPECT_TRUE(errors.contains("No space left on device")) << errors.toStdString();
  EXPECT_EQ(folder_.ReadFile("after"), "the goods the scale has");
  // products.dat is the only entry, so no partly written file is left behind on the full card.
  EXPECT_EQ(folder_.ReadFile("after.list"), ".\n..\nproducts.dat\n");
}

}  // namespace
}  // namespace quibrel
