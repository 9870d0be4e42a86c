// quibrel-cli label and ticket: the window's drawing and the panel's limits, for scripts.
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "i18n/scale_charset.h"
#include "label_support.h"
#include "support/cli_run.h"

namespace quibrel {
namespace {

using testing::CliResult;
using testing::RunRussianCli;
using testing::TempProgramFolder;

TEST(LabelCliTest, TicketSetStoresWithThePanelsLimits) {
  TempProgramFolder folder;
  folder.WriteFile("System/terminal.ini", "[Global]\nLanguage=ENG\n");
  // Each step gives arguments, an exit code and a text the message must contain, or nullptr for
  // any text. Exit 1 is a refused value and 2 a usage error.
  testing::ExpectRussianCliSteps(folder, {
      {{"ticket", "set", "--size", "30x58", "--barcode", "3", "--prefix", "07", "--header1",
        "Corner shop", "--header2", "Main street 1"},
       0, nullptr},
      {{"ticket", "set", "--header2", "Open 9-18"}, 0, nullptr},
      {{"ticket", "set", "--size", "40x58", "--prefix", "123"}, 1,
       "The barcode prefix takes digits only, 2 at most."},
      {{"ticket", "set", "--prefix", "7a"}, 1, "The barcode prefix takes digits only"},
      {{"ticket", "set", "--size", "40x58", "--header1", QString(37, 'x')}, 1,
       "header1 can hold at most 36 characters"},
      {{"ticket", "set", "--size", "50x58"}, 2, "quibrel-cli ticket: --size is 30x58 or 40x58"},
      {{"ticket", "set", "--barcode", "6"}, 2, "quibrel-cli ticket: --barcode is 0 to 5"},
      {{"ticket", "set"}, 2, nullptr},
  });
  // Refused settings stored nothing, not even the valid ones beside them.
  const CliResult show = RunRussianCli(folder, {"ticket", "show"});
  // The prefix "07" is shown as 7, and header2 holds the second step's value.
  EXPECT_EQ(show.exit_code, 0);
  EXPECT_EQ(show.out,
            "size: 30x58 (0)\nbarcode: 3 (PPTTTTTTCCCCK)\nprefix: 7\nheader1: Corner shop\n"
            "header2: Open 9-18\n");
}

TEST(LabelCliTest, LabelDrawsTheChosenItemToLabelBmpAndTheNamedFile) {
  TempProgramFolder folder;
  folder.WriteFile("System/terminal.ini", "[Global]\nLanguage=ENG\n");
  ASSERT_EQ(RunRussianCli(folder, {"goods", "add", "--plu", "5", "--name1", "Apples"}).exit_code, 0);
  ASSERT_EQ(RunRussianCli(folder, {"goods", "add", "--plu", "6", "--name1", "Pears"}).exit_code, 0);
  QTemporaryDir out;
  // Without --plu the label is drawn for the first goods item, Apples.
  const CliResult first = RunRussianCli(folder, {"label", "--out", out.filePath("first.bmp")});
  ASSERT_EQ(first.exit_code, 0) << first.err.toStdString();
  const CliResult pears = RunRussianCli(folder, {"label", "--plu", "6", "--out", out.filePath("pears.png")});
  ASSERT_EQ(pears.exit_code, 0) << pears.err.toStdString();
  const QImage label_bmp(folder.Path("Label.bmp"));
  EXPECT_EQ(label_bmp.size(), QSize(432, 320));
  // Label.bmp in the program folder holds the last label drawn, Pears, at 432 × 320. The two
  // pictures are compared in mono because PNG and BMP store pixels differently.
  EXPECT_EQ(QImage(out.filePath("pears.png")).convertToFormat(QImage::Format_Mono),
            label_bmp.convertToFormat(QImage::Format_Mono));
  EXPECT_NE(QImage(out.filePath("first.bmp")).convertToFormat(QImage::Format_Mono),
            label_bmp.convertToFormat(QImage::Format_Mono));

  // PLU 7 has no goods, a refused value (exit 1). A .jpg output is a usage error (exit 2).
  EXPECT_EQ(RunRussianCli(folder, {"label", "--plu", "7"}).exit_code, 1);
  EXPECT_EQ(RunRussianCli(folder, {"label", "--out", out.filePath("label.jpg")}).exit_code, 2);
  // A missing font is the same message as in the window.
  QFile::remove(folder.Path("Languages/ENG/fontm8x22.bmp"));
  const CliResult no_font = RunRussianCli(folder, {"label"});
  EXPECT_EQ(no_font.exit_code, 1);
  // The CLI reports the missing fontm8x22.bmp by its file name.
  EXPECT_TRUE(no_font.err.contains("fontm8x22.bmp is missing")) << no_font.err.toStdString();
}

// Draws a label in each language, with the language's own letters in the name. When
// QUIBREL_PICTURES_DIR names a folder the labels are left there as label-<CODE>.png for a person
// to look at.
TEST(LabelCliTest, EachLanguagePrintsItsOwnLetters) {
  struct Case {
    const char* code;
    int language_id;
    const char* name1;
    const char* name2;
  };
  const Case cases[] = {
      {"ENG", 1033, "Granny Smith apples", "Kent, England"},
      {"RUS", 1049, "Яблоки Антоновка", "Щедрый урожай, ёж"},
      {"FRA", 1036, "Pâté de campagne", "Œufs frais, façon Noël"},
      {"LAV", 1062, "Žāvēta ķiploku desa", "Rīgas gaļa, ļoti garšīga"},
      {"AZE", 1068, "Şəki halvası", "Gəncə, çörək, üzüm, ığ"},
  };
  const QString pictures = qEnvironmentVariable("QUIBREL_PICTURES_DIR");
  QTemporaryDir out;
  for (const Case& c : cases) {
    TempProgramFolder folder;
    // Each language gets a new program folder, so no goods or ticket settings carry over from
    // another.
    folder.WriteFile("System/terminal.ini", QByteArray("[Global]\nLanguage=") + c.code + "\n");
    const QString name1 = QString::fromUtf8(c.name1), name2 = QString::fromUtf8(c.name2);
    // Every letter has a byte in the language's character set, so none prints as the mark.
    InitLanguage(c.language_id);
    for (QChar letter : name1 + name2) {
      EXPECT_NE(u2a(letter.unicode()), 0) << c.code << " " << QString(letter).toStdString();
    }
    // The price is written with a decimal comma.
    ASSERT_EQ(RunRussianCli(folder, {"goods", "add", "--plu", "1234", "--name1", name1, "--name2", name2,
                           "--price", "12,50", "--shelf-life", "3"})
                  .exit_code,
              0)
        << c.code;
    // The language's letters are also put into both ticket headers, so header text is drawn in
    // that language too.
    ASSERT_EQ(RunRussianCli(folder, {"ticket", "set", "--barcode", "1", "--header1", name2, "--header2",
                           QStringLiteral("%1 — %2").arg(c.code, name1)})
                  .exit_code,
              0)
        << c.code;
    // Pictures are kept when QUIBREL_PICTURES_DIR is set. Otherwise they go to a temporary folder
    // that is removed after the test.
    const QString file = QDir(pictures.isEmpty() ? out.path() : pictures)
                             .filePath(QStringLiteral("label-%1.png").arg(c.code));
    const CliResult result = RunRussianCli(folder, {"label", "--out", file});
    ASSERT_EQ(result.exit_code, 0) << c.code << ": " << result.err.toStdString();
    // Every language's label has the same 432 × 320 size.
    EXPECT_EQ(QImage(file).size(), QSize(432, 320)) << c.code;
  }
}

}  // namespace
}  // namespace quibrel
