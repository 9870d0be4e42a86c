#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "label/bitmap_text.h"

namespace quibrel {

// The barcode layouts by barcode type; type 0 (no barcode) is the empty text. P prefix digit,
// T item code (PLU), C price, W quantity, K check digit.
const std::vector<QString>& BarcodeLayouts();

// What the thirteen digits are made of.
struct BarcodeInput {
  QString layout;    // one of BarcodeLayouts()
  int prefix = 0;    // the stored barcode prefix
  qint64 plu = 0;
  bool counted = false;
  double price = 0;  // the unit price
};

// The digits of the layout for an item, check digit last. A counted item adds 1 to the prefix,
// so prefix 99 gives 100 and fourteen digits; the check digit is then computed over the first
// twelve and only the first thirteen are encoded.
QString BarcodeDigits(const BarcodeInput& input);

// The 84 data modules (true for a bar) of the first thirteen digits, without the guards: the
// left six digits in the parity pattern the first digit chooses, the right six in the R set.
std::array<bool, 84> Ean13Modules(const QString& digits);

// The prefix as stored; a text that is not a decimal number throws QuibrelError.
int ParseBarcodePrefix(const QString& data);

// Draws the symbol at column x with the bars from row y and the guard bars down to row h (in
// 8-pixel units), two pixels a module, and the digits under it in the 12 × 20 font. The field is
// not cleared. Throws QuibrelError, after the bars, when the digit font is missing or damaged.
void WriteBarcode(LabelCanvas& canvas, int32_t x, int32_t y, int32_t h, const BarcodeInput& input);

}  // namespace quibrel
