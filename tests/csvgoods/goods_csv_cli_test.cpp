// quibrel-cli goods import and goods export as a back-office script runs them.
#include <gtest/gtest.h>

#include "support/cli_run.h"
#include "support/temp_program_folder.h"

namespace quibrel {
namespace {

using testing::CliResult;
using testing::RunRussianCli;
using testing::TempProgramFolder;

// A null QString skips a check, while an empty one demands emptiness. The first step's "" for out
// and list requires an empty stdout and an empty goods list.
struct Step {
  QStringList arguments;  // FILE stands for the path of the step's file
  QByteArray file;
  int exit_code;
  QString out;             // the whole of stdout; null: no check
  QStringList err_starts;  // what stderr's lines start with, in order; empty: no check
  QString list;            // goods list afterwards; null: no check
};

// Each step writes its own file (in1.csv, in2.csv, …) and all steps share one folder, in order. A
// later step therefore sees whatever the earlier imports stored.
void RunSteps(const TempProgramFolder& folder, const std::vector<Step>& steps) {
  int n = 0;
  for (const Step& step : steps) {
    const QString path = folder.Path(QStringLiteral("in%1.csv").arg(++n));
    folder.WriteFile(QStringLiteral("in%1.csv").arg(n), step.file);
    QStringList arguments = step.arguments;
    arguments.replaceInStrings("FILE", path);
    SCOPED_TRACE(arguments.join(' ').toStdString());
    const CliResult result = RunRussianCli(folder, arguments);
    EXPECT_EQ(result.exit_code, step.exit_code) << result.err.toStdString();
    if (!step.out.isNull()) {
      EXPECT_EQ(result.out, step.out);
    }
    // Empty lines are dropped, and the line count must match exactly before any prefix is
    // compared, so an extra stderr line fails the step.
    const QStringList err = result.err.split('\n', Qt::SkipEmptyParts);
    if (!step.err_starts.isEmpty()) {
      ASSERT_EQ(err.size(), step.err_starts.size()) << result.err.toStdString();
      for (qsizetype i = 0; i < err.size(); ++i) {
        EXPECT_TRUE(err[i].startsWith(step.err_starts[i])) << err[i].toStdString();
      }
    }
    // The list is taken from a separate goods list run, so it shows what the import left behind
    // and not what it reported.
    if (!step.list.isNull()) {
      EXPECT_EQ(RunRussianCli(folder, {"goods", "list"}).out, step.list);
    }
  }
}

// In these steps, exit code 1 follows a file that was refused and 2 follows a bad command line: an
// unknown --mode value, an unknown column word, or no file at all.
TEST(GoodsCsvCliTest, ImportsAllOrNothingAndListsTheRefusedRows) {
  TempProgramFolder folder;
  folder.WriteFile("System/terminal.ini", "[Global]\nLanguage=ENG\n");
  const QString two_goods = "1\tMilk\t\tweight\t2,00 \t0\n2\tBread\t\tcount\t3,20 \t0\n";
  RunSteps(folder, {
      {{"goods", "import", "FILE"}, "1\tMilk\t2\n2\tBread\t3.2\n", 1, "",
       {"The file has no header row that names its columns; say what each column holds with "
        "--columns"},
       ""},
      {{"goods", "import", "FILE", "--columns", "plu,name1,-,price,type"},
       "1\tMilk\tx\t2\t\n2\tBread\tx\t3.2\tc\n", 0,
       "Import: 2 added, 0 updated, 0 unchanged, 0 refused\n", {}, two_goods},
      {{"goods", "import", "FILE", "--mode", "replace"},
       "PLU,Price\n1,2\n3,10000\n4,1\n4,2\n", 1,
       // Replace starts every item afresh, so PLU 1 loses its name: updated.
       "Import: 1 added, 1 updated, 0 unchanged, 2 refused, 1 removed\n",
       {"line 3: Incorrect price: 10000", "line 5: PLU exists: 4 (also on line 4)",
        "Nothing was stored: 2 rows were refused (--skip-refused stores the 2 rows that pass)"},
       two_goods},
      {{"goods", "import", "FILE", "--skip-refused", "--delimiter", ";"},
       "PLU;Price\n2;3,2\n3;10000\n5;1\n", 0,
       "Import: 1 added, 0 updated, 1 unchanged, 1 refused\n",
       {"line 3: Incorrect price: 10000"},
       two_goods + "5\t\t\tweight\t1,00 \t0\n"},
      {{"goods", "import", "FILE"}, "", 1, "", {"The file holds no goods rows"}, QString()},
      {{"goods", "import", "FILE"}, QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), 1, "",
       {"Line 2 holds bytes that are not text"}, QString()},
      {{"goods", "import", "FILE", "--mode", "merge"}, "", 2, "", {}, QString()},
      {{"goods", "import", "FILE", "--columns", "plu,cost"}, "", 2, "", {}, QString()},
      {{"goods", "import"}, "", 2, "", {}, QString()},
  });
}

// The legacy bytes are decoded and the Russian header words pick the columns. The type word "kg"
// is accepted, and the list shows both types in the terminal's language.
TEST(GoodsCsvCliTest, ALegacyRussianFileWithARussianHeader) {
  TempProgramFolder folder;
  folder.WriteFile("System/terminal.ini", "[Global]\nLanguage=RUS\n");
  RunSteps(folder, {
      {{"goods", "import", "FILE"},
       "PLU;\xCD\xE0\xE8\xEC\xE5\xED\xEE\xE2\xE0\xED\xE8\xE5 (\xF1\xF2\xF0\xEE\xEA\xE0 1);"
       "\xD6\xE5\xED\xE0;\xD2\xE8\xEF\r\n"  // PLU;Наименование (строка 1);Цена;Тип
       "12;\xCC\xEE\xEB\xEE\xEA\xEE;12,50;\xF8\xF2\xF3\xF7\xED\xFB\xE9\r\n"  // 12;Молоко;12,50;штучный
       "13;\xD7\xE0\xE9;4;kg\r\n",  // 13;Чай;4;kg
       0, QString(), {}, QString::fromUtf8("12\tМолоко\t\tштучный\t12,50 \t0\n"
                                           "13\tЧай\t\tвесовой\t4,00 \t0\n")},
  });
}

// The export writes a byte-order mark, ';' between fields and CRLF line ends. It quotes "Tea;
// green" because it holds the delimiter and writes the price entered as "1234,5" as 1234.50.
TEST(GoodsCsvCliTest, ExportsByTheFilesExtension) {
  TempProgramFolder folder;
  folder.WriteFile("System/terminal.ini", "[Global]\nLanguage=ENG\n");
  ASSERT_EQ(RunRussianCli(folder, {"goods", "add", "--plu", "3", "--name1", "Tea; green", "--price",
                            "1234,5"}).exit_code, 0);
  const QString csv = folder.Path("Export/goods.csv");
  const CliResult done = RunRussianCli(folder, {"goods", "export", csv});
  EXPECT_EQ(done.exit_code, 0) << done.err.toStdString();
  EXPECT_EQ(folder.ReadFile("Export/goods.csv"),
            "\xEF\xBB\xBFPLU;ZirkName1;ZirkName2;Type;Price;ZirkDuringDate\r\n"
            "3;\"Tea; green\";;weight;1234.50;0\r\n");
  // An extension with no writer gives exit code 2 and a message that names the ones accepted, at
  // least .csv and .docx.
  const CliResult other = RunRussianCli(folder, {"goods", "export", folder.Path("goods.xls")});
  EXPECT_EQ(other.exit_code, 2);
  EXPECT_TRUE(other.err.contains(".csv (") && other.err.contains(".docx ("))
      << other.err.toStdString();
}

}  // namespace
}  // namespace quibrel
