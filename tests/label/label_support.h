#pragma once

#include <QDir>
#include <QString>
#include <ostream>

#include "i18n/scale_charset.h"
#include "label/bitmap_font.h"
#include "label/label_bitmap.h"
#include "support/temp_program_folder.h"

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace quibrel::testing {

// A built language folder with its ten font files.
inline QString BuiltLangDir(const QString& code) {
  return QDir(BuiltProgramFolder()).filePath("Languages/" + code);
}

// Whether the w × h block of a at (ax, ay) equals the block of b at (bx, by); pixels outside a
// picture count as white.
inline bool SameBlock(const LabelBitmap& a, int ax, int ay, const LabelBitmap& b, int bx, int by,
                      int w, int h) {
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const bool pa = a.Inside(ax + x, ay + y) && a.Black(ax + x, ay + y);
      const bool pb = b.Inside(bx + x, by + y) && b.Black(bx + x, by + y);
      if (pa != pb) return false;
    }
  }
  return true;
}

// Whether the glyph of byte b in a font sits at (x, y) of the picture.
inline bool GlyphAt(const LabelBitmap& picture, int x, int y, const QString& lang_dir, int font,
                    unsigned char b) {
  const FontSpec spec = FontFor(static_cast<uint8_t>(font));
  const FontCells cells = LoadFont(lang_dir, spec);
  return SameBlock(picture, x, y, *cells, b * spec.w, 0, spec.w, spec.h);
}

inline int BlackIn(const LabelBitmap& picture, int left, int top, int right, int bottom) {
  int count = 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) count += picture.Inside(x, y) && picture.Black(x, y);
  }
  return count;
}

}  // namespace quibrel::testing
