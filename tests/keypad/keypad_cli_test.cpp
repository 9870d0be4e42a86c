// quibrel-cli keypad verbs: layouts named by number or name, every bad input refused with exit 2
// before anything is stored.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>

#include "support/cli_run.h"
#include "support/temp_program_folder.h"

namespace quibrel {
namespace {

using testing::CliResult;
using testing::TempProgramFolder;

class KeypadCliTest : public ::testing::Test {
 protected:
  // Written before any run, so every command prints its English texts.
  KeypadCliTest() { folder_.WriteFile("System/terminal.ini", "[Global]\nLanguage=ENG\n"); }

  CliResult Run(const QStringList& arguments) {
    // LC_ALL is fixed for the child so its output does not depend on the host's locale.
    return testing::RunCli(folder_.folder().Root(), arguments, {{"LC_ALL", "en_US.UTF-8"}});
  }
  // Runs a step that must succeed and returns its output.
  QString Ok(const QStringList& arguments) {
    const CliResult result = Run(arguments);
    // On a failure the command and its stderr are printed; the output is returned either way.
    EXPECT_EQ(result.exit_code, 0)
        << arguments.join(' ').toStdString() << ": " << result.err.toStdString();
    return result.out;
  }
  QByteArray BaseDigest() {
    QFile file(folder_.Path("Data/Base.db"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    // SHA-256 over the whole base file, so two digests show whether any byte changed between runs.
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
  }
  // The lines of "keypad show" for the keys that hold goods.
  QStringList SetKeys(const QString& layout) {
    QStringList set;
    for (const QString& line : Ok({"keypad", "show", layout}).split('\n', Qt::SkipEmptyParts)) {
      // Field 1 of each tab-separated line is the PLU column: "1\t\t" is dropped and "5\t7\tMilk"
      // is kept.
      if (!line.section('\t', 1, 1).isEmpty()) set << line;
    }
    return set;
  }

  TempProgramFolder folder_;
};

TEST_F(KeypadCliTest, SetsShowsClearsAndFillsKeys) {
  // Stored in the order Milk, Bread, Apples, which the autofill without --sort follows.
  for (const auto& [plu, name] : {std::pair{"7", "Milk"}, {"3", "Bread"}, {"9", "Apples"}}) {
    Ok({"goods", "add", "--plu", plu, "--name1", name});
  }
  EXPECT_EQ(Ok({"keypad", "set", "2", "5", "7"}), "keypad: layout 2 key 5 set to PLU 7\n");
  // The layout is named here rather than numbered. PLU 42 is not among the stored goods.
  Ok({"keypad", "set", "Keypad 2", "33", "42"});
  Ok({"keypad", "set", "1", "1", "3"});

  const QString shown = Ok({"keypad", "show", "2"});
  const QStringList lines = shown.split('\n', Qt::SkipEmptyParts);
  // One line for each of the 33 keys, empty ones included.
  ASSERT_EQ(lines.size(), 33);
  EXPECT_EQ(lines[0], "1\t\t");
  EXPECT_EQ(lines[4], "5\t7\tMilk");
  EXPECT_EQ(lines[32], "33\t42\tItem not found");

  // PLU 0 empties key 5, so only key 33 stays set.
  Ok({"keypad", "set", "2", "5", "0"});
  EXPECT_EQ(SetKeys("2"), QStringList("33\t42\tItem not found"));
  Ok({"keypad", "clear", "2"});
  EXPECT_TRUE(SetKeys("2").isEmpty());
  // Clearing layout 2 leaves key 1 of layout 1 holding Bread.
  EXPECT_EQ(SetKeys("1"), QStringList("1\t3\tBread")) << "clearing one layout leaves the others";

  EXPECT_EQ(Ok({"keypad", "autofill", "2", "--sort", "name1,desc"}),
            "keypad: layout 2 filled, 3 keys with goods\n");
  // Names in descending order, Milk, Bread, Apples, go to keys 1 to 3.
  EXPECT_EQ(SetKeys("2"), QStringList({"1\t7\tMilk", "2\t3\tBread", "3\t9\tApples"}));
  Ok({"keypad", "autofill", "Keypad 3", "--sort", "plu"});
  // Ascending PLU puts 3, 7 and 9 on keys 1 to 3.
  EXPECT_EQ(SetKeys("3"), QStringList({"1\t3\tBread", "2\t7\tMilk", "3\t9\tApples"}));
  Ok({"keypad", "autofill", "4"});
  EXPECT_EQ(SetKeys("4"), QStringList({"1\t7\tMilk", "2\t3\tBread", "3\t9\tApples"}))
      << "without --sort, in the order the goods were stored";
}

TEST_F(KeypadCliTest, AddsRenamesAndDeletesLayouts) {
  // The template holds layouts 1 to 5, so the next is 6 with its default name.
  EXPECT_EQ(Ok({"keypad", "add"}), "6\tKeypad 6\n");
  EXPECT_EQ(Ok({"keypad", "add", "Deli"}), "7\tDeli\n");
  Ok({"keypad", "rename", "Deli", "Deli counter"});
  Ok({"keypad", "set", "Deli counter", "2", "12"});
  EXPECT_EQ(Ok({"keypad", "delete", "3"}), "keypad: layout 3 deleted\n");
  EXPECT_EQ(Ok({"keypad", "list"}),
            "1\tKeypad 1\n2\tKeypad 2\n4\tKeypad 4\n5\tKeypad 5\n6\tKeypad 6\n7\tDeli counter\n");
  EXPECT_EQ(SetKeys("7"), QStringList("2\t12\tItem not found"));

  const CliResult first = Run({"keypad", "delete", "1"});
  // A refused deletion exits with 1, not the 2 used for bad input.
  EXPECT_EQ(first.exit_code, 1);
  EXPECT_TRUE(first.err.startsWith("Layout 1 cannot be deleted")) << first.err.toStdString();
}

TEST_F(KeypadCliTest, BadInputExits2AndStoresNothing) {
  // A set key gives the base stored content that the digest must keep.
  Ok({"keypad", "set", "2", "5", "7"});
  const QByteArray before = BaseDigest();
  struct Case {
    QStringList arguments;
    const char* err;  // a part of stderr
  };
  // The ranges are KEY 1 to 33 and PLU 0 to 99999999; 34, 0 and 100000000 each lie just outside
  // them.
  const Case cases[] = {
      {{"keypad", "set", "2", "34", "7"}, "KEY must be a number from 1 to 33, not '34'"},
      {{"keypad", "set", "2", "0", "7"}, "KEY must be a number from 1 to 33"},
      {{"keypad", "set", "2", "five", "7"}, "KEY must be a number from 1 to 33"},
      {{"keypad", "set", "2", "5", "milk"}, "PLU must be a whole number from 0 to 99999999"},
      {{"keypad", "set", "2", "5", "-7"}, "PLU must be a whole number"},
      {{"keypad", "set", "2", "5", "7.5"}, "PLU must be a whole number"},
      {{"keypad", "set", "2", "5", "100000000"}, "PLU must be a whole number"},
      {{"keypad", "set", "9", "5", "7"}, "there is no keypad layout '9'"},
      {{"keypad", "set", "Fish counter", "5", "7"}, "there is no keypad layout 'Fish counter'"},
      {{"keypad", "set", "2", "5"}, "give LAYOUT KEY PLU"},
      {{"keypad", "clear", "9"}, "there is no keypad layout '9'"},
      {{"keypad", "show", "0"}, "there is no keypad layout '0'"},
      {{"keypad", "autofill", "2", "--sort", "colour"}, "--sort takes plu, name1"},
      {{"keypad", "autofill", "2", "--sort"}, "--sort needs a value"},
      {{"keypad", "rename", "2", ""}, "A layout name has 1 to 50 characters."},
      {{"keypad", "add", QString(51, 'x')}, "A layout name has 1 to 50 characters."},
      {{"keypad", "delete", "Keypad 9"}, "there is no keypad layout 'Keypad 9'"},
      {{"keypad", "list", "extra"}, "no arguments are taken here"},
      {{"keypad", "move"}, "unknown keypad action 'move'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.join(' ').toStdString());
    const CliResult result = Run(c.arguments);
    EXPECT_EQ(result.exit_code, 2);
    EXPECT_TRUE(result.err.contains(c.err)) << result.err.toStdString();
    // A refused command prints nothing on stdout.
    EXPECT_TRUE(result.out.isEmpty()) << result.out.toStdString();
  }
  // The file is unchanged byte for byte after all 19 refused runs.
  EXPECT_EQ(BaseDigest(), before);
}

}  // namespace
}  // namespace quibrel
