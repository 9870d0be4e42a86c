// quibrel-cli totals verbs: the window's filter and sort, rows as tab-separated lines with ISO
// dates, the workbook, and a delete that only counts without --yes.
#include <QFile>
#include <gtest/gtest.h>

#include "support/cli_run.h"
#include "totals_fixture.h"

namespace quibrel {
namespace {

using testing::CliResult;
using testing::Total;
using testing::TotalsFixture;

class TotalsCliTest : public TotalsFixture {
 protected:
  void SetUp() override {
    // Two rows share PLU 12, one name is Cyrillic in capitals, one row has a null scale, and two
    // share a reading time. The date-bound, search and sort steps below lean on these.
    Seed({{"S1", 12, "MILK", "2011-02-28 23:00:00"},
          {"S2", 12, "Bread", "2011-03-15 17:00:00"},
          {"S3", 8, "МОЛОКО", "2011-04-01 00:00:00"},
          {nullptr, 9, "Āboli", "2011-03-15 17:00:00"}});
  }

  // Runs the CLI on this test's own folder with LC_ALL=C.UTF-8, so the non-ASCII names travel as
  // UTF-8.
  CliResult Run(const QStringList& arguments) {
    return testing::RunCli(folder_.folder().Root(), arguments, {{"LC_ALL", "C.UTF-8"}});
  }
};

TEST_F(TotalsCliTest, ListsTheRowsTheWindowWouldShow) {
  struct Step {
    QStringList arguments;
    int exit_code;
    const char* out;
  };
  // --from keeps both rows stamped exactly 2011-03-15 17:00:00, so that bound is inclusive.
  // Searching "мол" finds МОЛОКО, so the name search ignores case in Cyrillic too. Sorting by name
  // puts Bread before MILK. Exit code 2 comes with an unknown field, a non-numeric PLU, an
  // unreadable date or an unknown sort, and nothing is written to stdout then.
  const Step steps[] = {
      {{"totals", "list", "--from", "2011-03-15 17:00:00"}, 0,
       "S2\t12\tBread\tweight\t1\t2\t30.5\t40\t2011-03-15 17:00:00\t2011-04-01 08:00:00\n"
       "\t9\tĀboli\tweight\t1\t2\t30.5\t40\t2011-03-15 17:00:00\t2011-04-01 08:00:00\n"},
      {{"totals", "list", "--to", "2011-03-01 00:00:00"}, 0,
       "S1\t12\tMILK\tweight\t1\t2\t30.5\t40\t2011-02-28 23:00:00\t2011-04-01 08:00:00\n"},
      {{"totals", "list", "--search", "мол", "--in", "name"}, 0,
       "S3\t8\tМОЛОКО\tweight\t1\t2\t30.5\t40\t2011-04-01 00:00:00\t2011-04-01 08:00:00\n"},
      {{"totals", "list", "--search", "12", "--in", "plu", "--sort", "name"}, 0,
       "S2\t12\tBread\tweight\t1\t2\t30.5\t40\t2011-03-15 17:00:00\t2011-04-01 08:00:00\n"
       "S1\t12\tMILK\tweight\t1\t2\t30.5\t40\t2011-02-28 23:00:00\t2011-04-01 08:00:00\n"},
      {{"totals", "list", "--search", "x", "--in", "colour"}, 2, ""},
      {{"totals", "list", "--search", "1x", "--in", "plu"}, 2, ""},
      {{"totals", "list", "--from", "yesterday"}, 2, ""},
      {{"totals", "list", "--sort", "ID"}, 2, ""},
  };
  for (const Step& step : steps) {
    // All steps share one test, so each failure message names the arguments of the step it came
    // from.
    SCOPED_TRACE(step.arguments.join(' ').toStdString());
    const CliResult result = Run(step.arguments);
    EXPECT_EQ(result.exit_code, step.exit_code) << result.err.toStdString();
    EXPECT_EQ(result.out, QString::fromUtf8(step.out));
  }
}

TEST_F(TotalsCliTest, DeletesOnlyWithYes) {
  // Without --yes the verb exits 0 and only reports the count; the stored count of 4 shows that no
  // row went.
  CliResult result = Run({"totals", "delete", "--search", "12", "--in", "plu"});
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_EQ(result.out, "2 rows would be deleted; add --yes to delete them\n");
  EXPECT_EQ(StoredCount(), 4);
  result = Run({"totals", "delete", "--search", "12", "--in", "plu", "--yes"});
  EXPECT_EQ(result.exit_code, 0) << result.err.toStdString();
  EXPECT_EQ(result.out, "2 rows deleted\n");
  EXPECT_EQ(StoredCount(), 2);
}

TEST_F(TotalsCliTest, ExportsTheListToAWorkbook) {
  const QString file = folder_.Path("Export/March.xlsx");
  // The March bounds take in S2 and the null-scale row, both stamped 2011-03-15, which gives 2
  // rows; the summary is read from stderr.
  const CliResult result = Run({"totals", "export", file, "--from", "2011-03-01 00:00:00", "--to",
                                "2011-03-31 23:59:59"});
  EXPECT_EQ(result.exit_code, 0) << result.err.toStdString();
  EXPECT_TRUE(result.err.contains("2 rows written")) << result.err.toStdString();
  EXPECT_TRUE(QFile(file).size() > 0);
  // export without a file name is a usage error: exit code 2.
  EXPECT_EQ(Run({"totals", "export"}).exit_code, 2);
}

}  // namespace
}  // namespace quibrel
