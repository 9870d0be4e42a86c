/*
 * Checks barcodes at two stages. BarcodeDigits turns a layout, prefix, PLU, counted flag and price
 * into a digit string. WriteBarcode draws that string as EAN-13 bars with digits under them on a
 * LabelBitmap, taking its font from the canvas's language folder. ReadBars decodes the drawn bars
 * on its own, so the drawing is checked against the same table of cases as the digits. Prefix
 * parsing is checked as well, and so is an outside scanner reading a whole ticket when zbarimg is
 * installed.
 */
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/quibrel_error.h"
#include "label/barcode.h"
#include "label/label_file.h"
#include "label/ticket_renderer.h"
#include "label_support.h"

namespace quibrel {
namespace {

using testing::BlackIn;
using testing::BuiltLangDir;
using testing::GlyphAt;

// Reads an EAN-13 symbol back from the bars of a picture, with the published tables written out
// here: 95 modules of two pixels from x, read on one pixel row. Empty when the guards are wrong
// or a pattern is in no table.
QString ReadBars(const LabelBitmap& picture, int x, int row) {
  // A pattern's position in L, G or R is its digit.
  static const QStringList L = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                "0110001", "0101111", "0111011", "0110111", "0001011"};
  static const QStringList G = {"0100111", "0110011", "0011011", "0100001", "0011101",
                                "0111001", "0000101", "0010001", "0001001", "0010111"};
  static const QStringList R = {"1110010", "1100110", "1101100", "1000010", "1011100",
                                "1001110", "1010000", "1000100", "1001000", "1110100"};
  // The first digit is not drawn as bars. The L/G mix of the six left digits encodes it, and its
  // position in this list gives that digit.
  static const QStringList first = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                                    "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};
  QString modules;
  for (int m = 0; m < 95; ++m) {
    // Every module is two pixels wide. Both pixels must agree, so a bar shifted by one pixel is
    // reported as a split module.
    const bool left = picture.Black(x + 2 * m, row), right = picture.Black(x + 2 * m + 1, row);
    if (left != right) return "module " + QString::number(m) + " is split";
    modules += left ? '1' : '0';
  }
  // Guards sit at modules 0–2, 45–49 and 92–94.
  if (modules.left(3) != "101" || modules.mid(45, 5) != "01010" || modules.right(3) != "101") {
    return "guards " + modules;
  }
  QString digits, parity;
  for (int i = 0; i < 6; ++i) {
    // The six left digits take modules 3 to 44, seven each.
    const QString pattern = modules.mid(3 + 7 * i, 7);
    const int l = L.indexOf(pattern), g = G.indexOf(pattern);
    if (l < 0 && g < 0) return "left pattern " + pattern;
    digits += QChar('0' + (l >= 0 ? l : g));
    parity += l >= 0 ? 'L' : 'G';
  }
  for (int i = 0; i < 6; ++i) {
    // The six right digits take modules 50 to 91, always from table R.
    const int r = R.indexOf(modules.mid(50 + 7 * i, 7));
    if (r < 0) return "right pattern " + modules.mid(50 + 7 * i, 7);
    digits += QChar('0' + r);
  }
  const int lead = first.indexOf(parity);
  if (lead < 0) return "parity " + parity;
  // For example, parity LLLLLL gives 0 as the leading digit. Error texts can never equal 13
  // digits, so a failed EXPECT_EQ prints the reason.
  return QChar('0' + lead) + digits;
}

class BarcodeTest : public ::testing::Test {
 protected:
  void SetUp() override { InitLanguage(1033); }
  const QString eng_ = BuiltLangDir("ENG");
};

struct BarcodeCase {
  const char* name;
  // Index into BarcodeLayouts().
  int layout;
  int prefix;
  qint64 plu;
  bool counted;
  double price;
  // The last case gives 14 digits; its bars carry only the first 13.
  const char* digits;  // all digits assembled, the check digit last
};

const BarcodeCase kCases[] = {
    {"price layout, weighed", 1, 20, 123, false, 12.50, "2001230025007"},
    {"quantity layout, counted", 4, 20, 123, true, 0, "2100123000050"},
    {"weighed quantity", 5, 20, 123, false, 0, "2000012320002"},
    {"price longer than its field", 3, 20, 123, false, 99.99, "2000012399985"},
    {"PLU longer than its field", 1, 20, 1234567, false, 12.50, "2045670025005"},
    {"no price", 2, 20, 123, false, 0, "2000123000008"},
    {"counted item, two units priced", 1, 20, 7, true, 3.40, "2100070006808"},
    {"prefix 99 on a counted item", 1, 99, 123, true, 1.00, "10001230002007"},
};

TEST_F(BarcodeTest, DigitsFollowTheLayout) {
  for (const BarcodeCase& c : kCases) {
    const BarcodeInput input{BarcodeLayouts()[c.layout], c.prefix, c.plu, c.counted, c.price};
    EXPECT_EQ(BarcodeDigits(input), QString(c.digits)) << c.name;
  }
}

TEST_F(BarcodeTest, TheBarsReadBackAsTheFirstThirteenDigits) {
  for (const BarcodeCase& c : kCases) {
    LabelBitmap picture(432, 320);
    LabelCanvas canvas{picture, eng_};
    const BarcodeInput input{BarcodeLayouts()[c.layout], c.prefix, c.plu, c.counted, c.price};
    WriteBarcode(canvas, 0, 10, 30, input);
    // Data bars from row 80 to 216, guards to 240.
    EXPECT_EQ(ReadBars(picture, 14, 80), QString(c.digits).left(13)) << c.name;
    // Row 215 is the last row of the data bars; both ends of their height must decode alike.
    EXPECT_EQ(ReadBars(picture, 14, 215), QString(c.digits).left(13)) << c.name;
    // The guard modules drawn black, read from x 14: modules 0 and 2 at 14–15 and 18–19, modules
    // 46 and 48 at 106–111, modules 92 and 94 at 198–203. Each runs all 24 rows from 216 to 240.
    for (int column : {14, 15, 18, 19, 106, 107, 110, 111, 198, 199, 202, 203}) {
      EXPECT_EQ(BlackIn(picture, column, 216, column + 1, 240), 24) << c.name << " " << column;
    }
    // Nothing is drawn above the bars or below the guards.
    EXPECT_EQ(BlackIn(picture, 0, 0, 432, 80), 0) << c.name;
    EXPECT_EQ(BlackIn(picture, 0, 240, 432, 320), 0) << c.name;
  }
}

TEST_F(BarcodeTest, TheDigitsStandUnderTheBarsInTheTwelvePixelFont) {
  LabelBitmap picture(432, 320);
  LabelCanvas canvas{picture, eng_};
  WriteBarcode(canvas, 1, 10, 30, {BarcodeLayouts()[1], 20, 123, false, 12.50});
  const QString digits = "2001230025007";
  // Digits after the first are 14 pixels apart, one 7-module pattern of two pixels. The wider gaps
  // of 21 and 22 pixels fall where the first digit stands apart and where the centre guard runs
  // (92 to 114).
  const int lefts[13] = {1, 22, 36, 50, 64, 78, 92, 114, 128, 142, 156, 170, 184};
  for (int i = 0; i < 13; ++i) {
    EXPECT_TRUE(GlyphAt(picture, 8 + lefts[i], 218, eng_, 4, digits[i].toLatin1())) << i;
  }
}

TEST_F(BarcodeTest, AMissingDigitFontFailsAfterTheBars) {
  QTemporaryDir empty;
  LabelBitmap picture(432, 320);
  // The empty folder has no font files.
  LabelCanvas canvas{picture, empty.path()};
  EXPECT_THROW(WriteBarcode(canvas, 0, 10, 30, {BarcodeLayouts()[1], 20, 123, false, 12.50}),
               QuibrelError);
  // The bars were already drawn when the font lookup threw.
  EXPECT_EQ(ReadBars(picture, 14, 100), "2001230025007");
}

TEST_F(BarcodeTest, PrefixTexts) {
  EXPECT_EQ(ParseBarcodePrefix(""), 0);
  EXPECT_EQ(ParseBarcodePrefix("7"), 7);
  EXPECT_EQ(ParseBarcodePrefix("255"), 255);
  // Letters, a sign, a leading space and exponent notation are all refused.
  for (const char* text : {"2a", "-5", " 5", "1e3"}) {
    EXPECT_THROW(ParseBarcodePrefix(text), QuibrelError) << text;
  }
}

TEST_F(BarcodeTest, AScannerReadsTheDrawnLabel) {
  if (!QFileInfo::exists("/usr/bin/zbarimg")) GTEST_SKIP() << "zbarimg is not installed";
  QTemporaryDir dir;
  LabelLanguage language = LabelLanguage::Active(eng_);
  language.count_word = "count";
  const TicketSettings settings{1, 1, "20", {}};
  const LabelItem item{7, "Cheese", {}, "count", "3.40", 0};
  const QString path = dir.filePath("label.png");
  SaveLabelPicture(RedrawTicket(settings, item, language, LabelClock{}), path);
  QProcess zbar;
  zbar.start("/usr/bin/zbarimg", {"-q", "--raw", path});
  ASSERT_TRUE(zbar.waitForFinished(30000));
  // The whole ticket path gives the same digits as the case "counted item, two units priced":
  // prefix 20, PLU 7, counted, 3.40.
  EXPECT_EQ(QString::fromLatin1(zbar.readAllStandardOutput()).trimmed(), "2100070006808");
}

}  // namespace
}  // namespace quibrel
