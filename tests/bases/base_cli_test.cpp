// quibrel-cli's base verbs and goods export, run as a back-office script runs them.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include "bases_fixture.h"
#include "support/cli_run.h"
#include "support/read_only_mount.h"

namespace quibrel {
namespace {

using testing::RunCli;

// Each test runs the built quibrel-cli against its own temporary program folder, then reads that
// folder's files directly to see what the command left behind.
class BaseCliTest : public ::testing::Test {
 protected:
  // The program folder's root, Path of an empty name, is what RunCli is given; the result carries
  // exit_code, out and err for the assertions.
  testing::CliResult Cli(const QStringList& arguments) {
    return RunCli(folder_.Path(""), arguments);
  }
  QString Default() const { return folder_.Path("Data/Base.db"); }
  // Global/Base in System/terminal.ini names the base in use; the empty default comes back when
  // the key is absent.
  QString StoredBase() const {
    return IniFile(folder_.Path("System/terminal.ini")).ReadString("Global", "Base", "");
  }

  testing::TempProgramFolder folder_{false};
};

TEST_F(BaseCliTest, TheVerbsKeepTheListAsTheButtonsDo) {
  // On a fresh folder, list prints only the tab-separated current line and no listed entries.
  testing::CliResult result = Cli({"base", "list"});
  EXPECT_EQ(result.exit_code, 0) << result.err.toStdString();
  EXPECT_EQ(result.out, "current\t" + Default() + "\n");

  // The chosen name ends in ".DB", not ".db", so create appends ".db" and gives Shop.DB.db, which
  // becomes the stored base.
  result = Cli({"base", "create", folder_.Path("Shop.DB")});
  EXPECT_EQ(result.exit_code, 0) << result.err.toStdString();
  const QString shop = folder_.Path("Shop.DB.db");
  EXPECT_EQ(StoredBase(), shop);

  result = Cli({"base", "copy", shop, folder_.Path("Spare")});
  EXPECT_EQ(result.exit_code, 0) << result.err.toStdString();
  const QString spare = folder_.Path("Spare.db");
  result = Cli({"base", "open", Default()});
  EXPECT_EQ(result.exit_code, 0) << result.err.toStdString();
  result = Cli({"base", "list"});
  // Create listed the default base it left, copy added Spare.db, and opening the default listed
  // the shop base it left, in that order; the default is both current and listed.
  EXPECT_EQ(result.out, "current\t" + Default() + "\nlisted\t" + Default() + "\nlisted\t" + spare +
                            "\nlisted\t" + shop + "\n");

  // Forget drops only the list entry: the current line still names the default and the file stays
  // on disk.
  result = Cli({"base", "forget", Default()});
  EXPECT_EQ(result.exit_code, 0) << result.err.toStdString();
  result = Cli({"base", "list"});
  EXPECT_EQ(result.out,
            "current\t" + Default() + "\nlisted\t" + spare + "\nlisted\t" + shop + "\n");
  EXPECT_TRUE(QFile::exists(Default()));
}

TEST_F(BaseCliTest, RefusalsExitOneWithTheMessageAndUsageErrorsTwo) {
  // The file has a .db name but text inside, so open has to refuse it by its content.
  folder_.WriteFile("Notes.db", "not a base");
  struct Case {
    QStringList arguments;
    int exit_code;
    const char* message;
  };
  const Case cases[] = {
      {{"base", "open", folder_.Path("Gone.db")}, 1, "Base %1 not found"},
      {{"base", "open", folder_.Path("Notes.db")}, 1, "%1 is not a goods base"},
      {{"base", "copy", folder_.Path("Gone.db"), folder_.Path("X")}, 1, "Base %1 not found"},
      {{"base", "forget", folder_.Path("Gone.db")}, 1, "%1 is not in the list of bases"},
      {{"base", "create"}, 2, "say the name of the new base"},
      {{"base", "rename"}, 2, "unknown base action"},
      {{"goods", "export", folder_.Path("goods.txt")}, 2, "the file must end in .docx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    const testing::CliResult result = Cli(c.arguments);
    EXPECT_EQ(result.exit_code, c.exit_code);
    QString message = c.message;
    // For messages with %1, the third argument is put in: open Gone.db expects "Base
    // <folder>/Gone.db not found". Usage errors are matched as written.
    if (message.contains("%1")) message = message.arg(c.arguments.value(2));
    EXPECT_TRUE(result.err.contains(message)) << result.err.toStdString();
    // No refusal or usage error may move the stored base.
    EXPECT_EQ(StoredBase(), Default());
  }
}

TEST_F(BaseCliTest, GoodsExportWritesTheDocument) {
  // One item, PLU 12 named Milk, so the exported table should hold a header row and one item row.
  ASSERT_EQ(Cli({"goods", "add", "--plu", "12", "--name1", "Milk"}).exit_code, 0);
  // The extension check accepts ".DOCX" in upper case, while goods.txt is refused as a usage
  // error.
  const QString file = folder_.Path("Export/goods.DOCX");
  const testing::CliResult result = Cli({"goods", "export", file});
  EXPECT_EQ(result.exit_code, 0) << result.err.toStdString();
  QProcess python;
  // python-docx opens the first table and prints its row count and the second cell of the second
  // row; "2 Milk" means a header plus the item, with the name in column two.
  python.start("/usr/bin/python3", {"-c",
                                    "import docx,sys; t=docx.Document(sys.argv[1]).tables[0]; "
                                    "print(len(t.rows), t.rows[1].cells[1].text)",
                                    file});
  ASSERT_TRUE(python.waitForFinished(60000));
  EXPECT_EQ(python.readAllStandardOutput(), "2 Milk\n")
      << python.readAllStandardError().toStdString();
}

TEST_F(BaseCliTest, ACreateIntoAReadOnlyFolderKeepsTheBaseInUse) {
  ASSERT_EQ(Cli({"base", "list"}).exit_code, 0);
  const QString shelf = folder_.Path("Shelf");
  ASSERT_TRUE(QDir().mkpath(shelf));
  // The script makes SHELF read-only, runs create into it, keeps create's status, makes SHELF
  // writable again and exits with that status.
  const QString script = testing::MakeReadOnlyLines("SHELF") +
                         "\"$CLI\" base create \"$SHELF/Shop\"; status=$?\n" +
                         testing::MakeWritableLine("SHELF") + "exit $status\n";
  QProcess shell;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // The shell, not RunCli, starts the CLI here, so QUIBREL_HOME has to point it at the program
  // folder.
  environment.insert("QUIBREL_HOME", folder_.Path(""));
  environment.insert("CLI", testing::BuiltExecutable("quibrel-cli"));
  environment.insert("SHELF", shelf);
  shell.setProcessEnvironment(environment);
  testing::StartWithPrivateMounts(shell, script);
  ASSERT_TRUE(shell.waitForFinished(60000));
  const QString errors = QString::fromLocal8Bit(shell.readAllStandardError());
  // This exit code means the script could not set up the read-only mount, so the test skips rather
  // than fails.
  if (shell.exitCode() == testing::kNoReadOnlyMount)
    GTEST_SKIP() << "cannot make a read-only mount here: " << errors.toStdString();
  // Exit 1 with the path in the message; the stored base, the list and the missing Shop.db show
  // that the failed create changed nothing.
  EXPECT_EQ(shell.exitCode(), 1) << errors.toStdString();
  EXPECT_TRUE(errors.contains(shelf + "/Shop.db could not be created")) << errors.toStdString();
  EXPECT_EQ(StoredBase(), Default());
  EXPECT_EQ(Cli({"base", "list"}).out, "current\t" + Default() + "\n");
  EXPECT_FALSE(QFile::exists(shelf + "/Shop.db"));
}

}  // namespace
}  // namespace quibrel
