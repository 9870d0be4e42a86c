/*
 * Checks DrawTicket pixel for pixel. Each case lists the WriteText, WriteTextR and WriteBarcode
 * calls the label should consist of. ExpectLabel makes those calls on a blank bitmap of the same
 * size and compares it with what DrawTicket drew from the settings, the item, the English fonts
 * and a fixed clock. SetUp makes ru_RU the default locale so prices and weights use a decimal
 * comma, and TearDown puts the earlier locale back. The cases show how name length, shelf life,
 * price, count or weight type, barcode and header lines move or change the other parts.
 */
#include <QDir>
#include <QLocale>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

#include "core/quibrel_error.h"
#include "db/money_format.h"
#include "label/barcode.h"
#include "label/bitmap_text.h"
#include "label/ticket_renderer.h"
#include "label_support.h"

namespace quibrel {
namespace {

using testing::BuiltLangDir;
using Calls = std::vector<std::function<void(LabelCanvas&)>>;

// Each case names the drawing calls the label is made of; the rendered label must equal those
// calls made on white paper, pixel for pixel.
class TicketRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InitLanguage(1033);
    // Matches the item type "count" used by the counted cases.
    language_.count_word = "count";
    QLocale::setDefault(QLocale("ru_RU"));
    FillFormatSettings();  // prices are read as the operator's locale writes them
  }
  // previous_locale_ was default-constructed, so it holds the default locale from before SetUp;
  // restoring it and refilling the format settings keeps the ru_RU formats out of later tests.
  void TearDown() override {
    QLocale::setDefault(previous_locale_);
    FillFormatSettings();
  }

  // The helpers capture their arguments by value, so case tables can be built before any canvas
  // exists; Bars always draws from column 0.
  static std::function<void(LabelCanvas&)> Text(int x, int y, int font, int width, QString s) {
    return [=](LabelCanvas& c) {
      WriteText(c, x, y, static_cast<uint8_t>(font), static_cast<uint8_t>(width), s);
    };
  }
  static std::function<void(LabelCanvas&)> TextR(int x, int y, int font, int width, QString s) {
    return [=](LabelCanvas& c) {
      WriteTextR(c, x, y, static_cast<uint8_t>(font), static_cast<uint8_t>(width), s);
    };
  }
  static std::function<void(LabelCanvas&)> Bars(int y, int h, BarcodeInput input) {
    return [=](LabelCanvas& c) { WriteBarcode(c, 0, y, h, input); };
  }

  // The expected bitmap is 320 high for label_size 1 and 240 otherwise. Only the drawn and
  // expected pictures are compared, not the calls. On a mismatch, with QUIBREL_PICTURES_DIR set,
  // both are saved under the case's name for a person to compare.
  void ExpectLabel(const TicketSettings& settings, const LabelItem& item, const Calls& calls,
                   const char* what) {
    const LabelBitmap drawn = DrawTicket(settings, item, language_, clock_);
    LabelBitmap expected(432, settings.label_size == 1 ? 320 : 240);
    LabelCanvas canvas{expected, language_.lang_dir};
    for (const auto& call : calls) call(canvas);
    ASSERT_EQ(drawn.height(), expected.height()) << what;
    const bool same = testing::SameBlock(drawn, 0, 0, expected, 0, 0, 432, expected.height());
    EXPECT_TRUE(same) << what;
    if (!same && qEnvironmentVariableIsSet("QUIBREL_PICTURES_DIR")) {
      const QDir dir(qEnvironmentVariable("QUIBREL_PICTURES_DIR"));
      drawn.ToImage().save(dir.filePath(QString(what) + "-drawn.png"));
      expected.ToImage().save(dir.filePath(QString(what) + "-expected.png"));
    }
  }

  // lang_dir also tells the expected canvas where to load the same font files.
  LabelLanguage language_ = LabelLanguage::Active(BuiltLangDir("ENG"));
  QLocale previous_locale_;
  // 12 December 2026, 12:51:45; money with a decimal comma.
  LabelClock clock_{QDateTime(QDate(2026, 12, 12), QTime(12, 51, 45)), QLocale("ru_RU"), ","};
};

// Rows follow from ofs. One short name has ofs 7, so the quantity label is at row 10 and its value
// at row 15. Two lines push them one or two rows lower. A 28-character line switches both lines to
// font 5 with width 36. An empty first line draws no name at all and gives ofs 1.
TEST_F(TicketRendererTest, NameLines) {
  const QString n28 = "Smoked sausage Krakowska 1kg";  // 28 characters
  ASSERT_EQ(n28.size(), 28);
  struct Case {
    const char* name;
    QString n1, n2;
    Calls name_calls;
    int ofs;  // the row where the quantity lines then start, less 2
  };
  const Case cases[] = {
      {"one short line: large font, centred", "Apples", "", {Text(21, 1, 8, 27, "Apples")}, 7},
      {"two short lines", "Apples", "Golden",
       {Text(21, 1, 6, 27, "Apples"), Text(21, 5, 6, 27, "Golden")}, 9},
      {"a long first line takes the small font for both", n28, "red",
       {Text(6, 1, 5, 36, n28), Text(25, 4, 5, 36, "red")}, 7},
      {"a long second line", "Pears", n28,
       {Text(22, 1, 6, 27, "Pears"), Text(6, 5, 5, 36, n28)}, 8},
      {"no first line: nothing, the second included", "", "Golden", {}, 1},
  };
  for (const Case& c : cases) {
    // A null price makes the label unpriced, and 0 shelf-life days draws no best-before line.
    const LabelItem item{1, c.n1, c.n2, "weight", QVariant(), 0};
    Calls calls = c.name_calls;
    // Unpriced, weighed, no barcode: the quantity alone.
    calls.push_back(Text(19, c.ofs + 3, 6, 20, language_.weight_label));
    calls.push_back(TextR(12, c.ofs + 8, 8, 20, "2,000"));
    // Settings here: label size 0, no barcode, prefix "20", no header lines.
    ExpectLabel({0, 0, "20", {}}, item, calls, c.name);
  }
}

TEST_F(TicketRendererTest, ApplesWithShelfLifeOnAPricedLabel) {
  // The weight is 2,000, so the total is 12,50 × 2 = 25,00. The best-before date is the clock's
  // 12/12/26 plus 5 days, 17/12/26. The weight row (13) lies above the price (18) and the total
  // (23).
  const LabelItem item{123, "Apples", "", "weight", "12,50", 5};
  // The name in font 8 at column 21 takes rows 1 to 6; the best-before line starts at row 8.
  const Calls calls = {
      Text(21, 1, 8, 27, "Apples"),
      Text(0, 8, 3, 36, "Best before"),
      Text(12, 8, 3, 36, "17/12/26"),
      Text(5, 18, 6, 27, "PRICE"),
      TextR(35, 18, 6, 14, "12,50"),
      Text(5, 13, 6, 27, "WEIGHT,kg"),
      TextR(35, 13, 6, 14, "2,000"),
      Text(5, 23, 6, 27, "TOTAL"),
      TextR(35, 23, 6, 14, "25,00"),
  };
  ExpectLabel({0, 0, "20", {}}, item, calls, "apples");
}

TEST_F(TicketRendererTest, ShelfLife) {
  struct Case {
    int days;
    QVariant price;
    Calls best_before;
    int ofs;
  };
  // Zero days drops the best-before line and moves everything four rows up (ofs 7 against 11). One
  // day and −2 days print date and time (13/12/26 and 10/12/26, 12:51:45); five days prints the
  // date alone. Priced rows are ofs+2 for weight, ofs+7 for price and ofs+12 for the total 1,00 ×
  // 2 = 2,00.
  const Case cases[] = {
      {0, "1,00", {}, 7},
      {1, "1,00", {Text(0, 8, 3, 36, "Best before"), Text(12, 8, 3, 36, "13/12/26 12:51:45")}, 11},
      {5, "1,00", {Text(0, 8, 3, 36, "Best before"), Text(12, 8, 3, 36, "17/12/26")}, 11},
      {-2, "1,00", {Text(0, 8, 3, 36, "Best before"), Text(12, 8, 3, 36, "10/12/26 12:51:45")},
       11},
      // Unpriced labels write the date with the locale's separators.
      {5, QVariant(), {Text(0, 8, 3, 36, "Best before"), Text(12, 8, 3, 36, "17.12.26")}, 11},
  };
  for (const Case& c : cases) {
    const LabelItem item{1, "Apples", "", "weight", c.price, c.days};
    Calls calls = {Text(21, 1, 8, 27, "Apples")};
    calls.insert(calls.end(), c.best_before.begin(), c.best_before.end());
    if (c.price.isNull()) {
      calls.push_back(Text(19, c.ofs + 3, 6, 20, "WEIGHT,kg"));
      calls.push_back(TextR(12, c.ofs + 8, 8, 20, "2,000"));
    } else {
      calls.push_back(Text(5, c.ofs + 7, 6, 27, "PRICE"));
      calls.push_back(TextR(35, c.ofs + 7, 6, 14, "1,00"));
      calls.push_back(Text(5, c.ofs + 2, 6, 27, "WEIGHT,kg"));
      calls.push_back(TextR(35, c.ofs + 2, 6, 14, "2,000"));
      calls.push_back(Text(5, c.ofs + 12, 6, 27, "TOTAL"));
      calls.push_back(TextR(35, c.ofs + 12, 6, 14, "2,00"));
    }
    ExpectLabel({0, 0, "20", {}}, item, calls, qPrintable(QString::number(c.days)));
  }
}

TEST_F(TicketRendererTest, CountedItemWithBarcodeShowsFivePiecesAndEncodesTwoUnits) {
  // Five pieces at 3,40 give the total 17,00. With barcode 1 the price block moves to font 5 and
  // column 27, and the bars start at row 8 with height 29.
  const LabelItem item{7, "Cheese", "", "count", "3,40", 0};
  // r("PRICE") = 8, r("PIECES") = 9, r("TOTAL") = 8.
  const Calls calls = {
      Text(21, 1, 8, 27, "Cheese"),
      Text(27, 15, 5, 27, "PRICE"),
      TextR(35, 15, 5, 19, "3,40"),
      Text(27, 10, 5, 27, "PIECES"),
      TextR(36, 10, 5, 18, "5"),
      Text(27, 20, 5, 27, "TOTAL"),
      TextR(35, 20, 5, 19, "17,00"),
      Bars(8, 29, {BarcodeLayouts()[1], 20, 7, true, 3.40}),
  };
  ExpectLabel({0, 1, "20", {}}, item, calls, "counted");
  EXPECT_EQ(BarcodeDigits({BarcodeLayouts()[1], 20, 7, true, 3.40}), "2100070006808");
}

TEST_F(TicketRendererTest, UnpricedLabels) {
  struct Case {
    const char* name;
    int barcode;
    const char* type;
    Calls calls;
  };
  const QString pieces = "PIECES", weight = "WEIGHT,kg";
  // A barcode moves the quantity to the right, to columns 34 and 27. An unpriced barcode carries
  // price 0, with the flag true for a counted item and false for a weighed one.
  const Case cases[] = {
      {"counted, no barcode", 0, "count",
       {Text(14, 10, 6, 20, pieces), TextR(7, 15, 8, 20, "5")}},
      {"weighed, no barcode", 0, "weight",
       {Text(19, 10, 6, 20, weight), TextR(12, 15, 8, 20, "2,000")}},
      {"counted, barcode", 4, "count",
       {Text(34, 10, 6, 20, pieces), TextR(27, 15, 8, 20, "5"),
        Bars(8, 29, {BarcodeLayouts()[4], 20, 1, true, 0})}},
      {"weighed, barcode", 4, "weight",
       {Text(34, 10, 6, 20, weight), TextR(27, 15, 8, 20, "2,000"),
        Bars(8, 29, {BarcodeLayouts()[4], 20, 1, false, 0})}},
  };
  for (const Case& c : cases) {
    Calls calls = {Text(21, 1, 8, 27, "Apples")};
    calls.insert(calls.end(), c.calls.begin(), c.calls.end());
    ExpectLabel({0, c.barcode, "20", {}}, {1, "Apples", "", c.type, QVariant(), 0}, calls, c.name);
  }
}

TEST_F(TicketRendererTest, HeaderLinesOnTheLargerLabelOnly) {
  const QString h30 = "Fresh market, 12 Harbour Street";  // 31 characters
  struct Case {
    const char* name;
    int size;
    HeaderLines header;
    Calls calls;
  };
  const Case cases[] = {
      {"two short lines, line 2 lowest", 1, {"Corner shop", "Main street 1"},
       {Text(14, 35, 6, 27, "Main street 1"), Text(16, 31, 6, 27, "Corner shop")}},
      {"a long line 1 takes the small font for line 2 too", 1, {h30, "Main street 1"},
       {Text(17, 36, 5, 36, "Main street 1"), Text(4, 33, 5, 36, h30)}},
      {"line 1 alone", 1, {"Corner shop", ""}, {Text(16, 35, 6, 27, "Corner shop")}},
      {"no line 1: none", 1, {"", "Main street 1"}, {}},
      {"the smaller label shows none", 0, {"Corner shop", "Main street 1"}, {}},
  };
  for (const Case& c : cases) {
    Calls calls = c.calls;
    calls.push_back(Text(21, 1, 8, 27, "Apples"));
    calls.push_back(Text(19, 10, 6, 20, "WEIGHT,kg"));
    calls.push_back(TextR(12, 15, 8, 20, "2,000"));
    ExpectLabel({c.size, 0, "20", c.header}, {1, "Apples", "", "weight", QVariant(), 0}, calls,
                c.name);
  }
}

TEST_F(TicketRendererTest, BadInputEndsTheDrawingWithAnError) {
  const LabelItem item{1, "Apples", "", "weight", "1,00", 0};
  // A prefix of "2x" with barcode 1 throws, as does a language folder with no font files.
  EXPECT_THROW(DrawTicket({0, 1, "2x", {}}, item, language_, clock_), QuibrelError);
  LabelLanguage no_fonts = language_;
  no_fonts.lang_dir = BuiltLangDir("none");
  EXPECT_THROW(DrawTicket({0, 0, "20", {}}, item, no_fonts, clock_), QuibrelError);
}

}  // namespace
}  // namespace quibrel
