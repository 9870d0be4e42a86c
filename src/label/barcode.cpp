/*
 * Builds EAN-13 label barcodes. BarcodeDigits assembles the digit string from a layout of letters,
 * Ean13Modules turns the first thirteen digits into bar modules, and WriteBarcode draws the
 * guards, data bars and readable digits into the label bitmap. The layout text sets how many
 * digits each field takes, reading runs of one letter from position 2 on.
 */
#include "label/barcode.h"

#include <QRegularExpression>
#include <cmath>

#include "core/quibrel_error.h"
#include "i18n/lang_text.h"
#include "label/bitmap_font.h"

namespace quibrel {

namespace {

// The published EAN-13 tables. Parity by first digit: bits 5 to 0 belong to digits 2 to 7, 1
// meaning the G set. Code sets: the seven modules of a digit in bits 6 to 0, 1 meaning bar.
constexpr uint8_t SC_PrefixCode[10] = {0x00, 0x0B, 0x0D, 0x0E, 0x13, 0x19, 0x1C, 0x15, 0x16, 0x1A};
// Indexed by digit value: SC_CodeA and SC_CodeB serve the left half by parity, and SC_CodeC serves
// the right half.
constexpr uint8_t SC_CodeA[10] = {0x0D, 0x19, 0x13, 0x3D, 0x23, 0x31, 0x2F, 0x3B, 0x37, 0x0B};
constexpr uint8_t SC_CodeB[10] = {0x27, 0x33, 0x1B, 0x21, 0x1D, 0x39, 0x05, 0x11, 0x09, 0x17};
constexpr uint8_t SC_CodeC[10] = {0x72, 0x66, 0x6C, 0x42, 0x5C, 0x4E, 0x50, 0x44, 0x48, 0x74};
// InvMask[k] holds only bit 7 - k, and Ean13Modules uses entries 2 to 7.
constexpr uint8_t InvMask[8] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};

constexpr int kDigitFont = 4;

// The last `count` characters of text, the whole text when shorter.
QString LastChars(const QString& text, int count) {
  return text.size() > count ? text.right(count) : text;
}

int RunLength(const QString& layout, int from, QChar letter) {
  int count = 0;
  while (from + count < layout.size() && layout[from + count] == letter) ++count;
  return count;
}

void VerticalLine(LabelBitmap& bitmap, int column, int top, int bottom) {
  bitmap.Fill(column, top, column + 1, bottom, true);
}

}  // namespace

const std::vector<QString>& BarcodeLayouts() {
  static const std::vector<QString> layouts = {
      QString(),
      QStringLiteral("PPTTTTCCCCCCK"),
      QStringLiteral("PPTTTTTCCCCCK"),
      QStringLiteral("PPTTTTTTCCCCK"),
      QStringLiteral("PPTTTTTWWWWWK"),
      QStringLiteral("PPTTTTTTWWWWK"),
  };
  return layouts;
}

QString BarcodeDigits(const BarcodeInput& input) {
  // The prefix has at least two digits: prefix 2 gives "02", and a counted prefix 20 gives "21".
  QString bc = QString::asprintf("%.2d", input.prefix + (input.counted ? 1 : 0));

  const int item_digits = RunLength(input.layout, 2, 'T');
  // PLU 123456 in five T positions becomes "23456", because the padded text keeps only its last
  // item_digits.
  bc += LastChars(QStringLiteral("%1").arg(input.plu, item_digits, 10, QChar('0')), item_digits);

  const int third = 2 + item_digits;
  // When the layout ends after the T run, letter is null, the run length is 0 and the field is
  // empty.
  const QChar letter = third < input.layout.size() ? input.layout[third] : QChar();
  const int field_digits = RunLength(input.layout, third, letter);
  QString field;
  // The W field is one of two fixed texts chosen by counted; the item's values do not enter it.
  if (letter == 'W') {
    field = input.counted ? QStringLiteral("0000005") : QStringLiteral("0002000");
  } else if (letter == 'C') {
    // Two units in hundredths; nearbyint rounds halves to the even neighbour.
    const auto hundredths = static_cast<qint64>(std::nearbyint(2.0 * input.price * 100.0));
    // In "PPTTTTTCCCCCK" the field has 5 digits, so price 1.25 gives 250 and "00250".
    field = QStringLiteral("%1").arg(hundredths, field_digits, 10, QChar('0'));
  }
  // Extra digits lose the leading ones: price 1000 gives 200000 and "00000", and a five-digit W
  // field keeps "00005" or "02000".
  bc += LastChars(field, field_digits);

  int sum = 0;
  // Weights alternate 1, 3, 1 and so on from the first digit; a shorter string is summed as far as
  // it goes.
  for (int i = 0; i < 12 && i < bc.size(); ++i) {
    sum += bc[i].digitValue() * (i % 2 == 0 ? 1 : 3);
  }
  // A sum of 57 gives check digit 3, and a sum of 60 gives 0.
  bc += QChar('0' + (10 - sum % 10) % 10);
  return bc;
}

std::array<bool, 84> Ean13Modules(const QString& digits) {
  auto digit = [&digits](int position) { return digits[position - 1].digitValue(); };
  // The first digit draws no bars of its own; it only chooses the parity of digits 2 to 7.
  const uint8_t parity = SC_PrefixCode[digit(1)];
  std::array<bool, 84> modules{};
  for (int i = 0; i < 12; ++i) {
    uint8_t pattern;
    if (i < 6) {
      pattern = (parity & InvMask[i + 2]) != 0 ? SC_CodeB[digit(i + 2)] : SC_CodeA[digit(i + 2)];
    } else {
      pattern = SC_CodeC[digit(i + 2)];
    }
    for (int bit = 6; bit >= 0; --bit) modules[i * 7 + (6 - bit)] = (pattern >> bit) & 1;
  }
  return modules;
}

int ParseBarcodePrefix(const QString& data) {
  if (data.isEmpty()) return 0;
  // At most nine digits are accepted, so toInt cannot overflow; signs and spaces are refused.
  static const QRegularExpression decimal(QStringLiteral("^[0-9]{1,9}$"));
  if (!decimal.match(data).hasMatch()) {
    throw QuibrelError(LangText("Text", "PrefixNotNumber",
                                "The barcode prefix \"%1\" is not a number; the label was not "
                                "drawn.")
                           .arg(data));
  }
  return data.toInt();
}

void WriteBarcode(LabelCanvas& canvas, int32_t x, int32_t y, int32_t h,
                  const BarcodeInput& input) {
  const QString bc = BarcodeDigits(input);
  const std::array<bool, 84> modules = Ean13Modules(bc);
  // X and Y are in pixels. Data bars stop at B, 24 pixels above G, which leaves room for the
  // 20-pixel digits drawn from B + 2.
  const int X = 8 * x, Y = 8 * y, B = 8 * (h - 3), G = 8 * h;
  LabelBitmap& bitmap = canvas.bitmap;

  // Guards reach down to G, data bars to B; each module is two one-pixel lines.
  for (int column : {14, 15, 18, 19, 106, 107, 110, 111, 198, 199, 202, 203}) {
    VerticalLine(bitmap, X + column, Y, G);
  }
  // Left data module m fills pixels 18 + 2m and 19 + 2m, so modules 1 to 42 cover 20 to 103; the
  // right data runs from 114 to 197, between the centre and right guards.
  for (int m = 1; m <= 42; ++m) {
    if (modules[m - 1]) {
      VerticalLine(bitmap, X + 18 + 2 * m, Y, B);
      VerticalLine(bitmap, X + 19 + 2 * m, Y, B);
    }
    if (modules[42 + m - 1]) {
      VerticalLine(bitmap, X + 112 + 2 * m, Y, B);
      VerticalLine(bitmap, X + 113 + 2 * m, Y, B);
    }
  }

  // The digits are glyph cells by character code, without the scale character set.
  const FontSpec spec = FontFor(kDigitFont);
  const FontCells cells = LoadFont(canvas.lang_dir, spec);
  for (int i = 0; i < 13; ++i) {
    int left;
    // The first digit sits left of the left guard, and each further digit takes 14 pixels, the
    // width of its seven modules.
    if (i == 0) {
      left = X + 1;
    } else if (i < 7) {
      left = X + 22 + 14 * (i - 1);
    } else {
      left = X + 114 + 14 * (i - 7);
    }
    bitmap.CopyFrom(*cells, bc[i].unicode() * spec.w, spec.w, spec.h, left, B + 2);
  }
}

}  // namespace quibrel
