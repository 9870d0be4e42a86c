#pragma once

#include <QString>
#include <cstdint>
#include <memory>

#include "label/label_bitmap.h"

namespace quibrel {

// A font of the scale: 256 glyph cells of w × h pixels side by side in one row; the cell of
// byte b starts at pixel b·w.
struct FontSpec {
  const char* file;  // null for the numbers without a file
  int w;
  int h;
};

// Font numbers 1 to 10; 0 and numbers above 10 have no file and an 8 × 16 cell.
FontSpec FontFor(uint8_t font);

// The decoded font of one file, shared with the cache.
using FontCells = std::shared_ptr<const LabelBitmap>;

// The font file in the language folder lang_dir, decoded. Throws QuibrelError naming the file
// when it is missing, cannot be read or is not a picture of 256 cells of the font's size.
// Decoded fonts are kept and used again while the file is unchanged (same path, size and time).
FontCells LoadFont(const QString& lang_dir, const FontSpec& spec);

// Forgets the decoded fonts (a benchmark measures the first drawing after a language change).
void ForgetLoadedFonts();

}  // namespace quibrel
