/*
 * Draws label text by turning a string into scale bytes and copying each byte's glyph cell from a
 * loaded font. WriteText and WriteTextR share DrawText and differ only in where each glyph's left
 * edge falls.
 */
#include "label/bitmap_text.h"

#include <QByteArray>

#include "i18n/scale_charset.h"
#include "label/bitmap_font.h"

namespace quibrel {

namespace {

// Clears the field, then copies the glyph of byte i to the left edge place(i).
template <typename Place>
void DrawText(LabelCanvas& canvas, int32_t x, int32_t y, uint8_t font, uint8_t width,
              const QString& s, Place place) {
  const QByteArray bytes = UnicodeStrToAsciiArray(s);
  const FontSpec spec = FontFor(font);
  // A font number without a file loads nothing, so the field is cleared and left blank.
  const FontCells cells = spec.file != nullptr ? LoadFont(canvas.lang_dir, spec) : nullptr;
  const int left = 8 * x, top = 8 * y;
  canvas.bitmap.Fill(left, top, left + width * spec.w, top + spec.h, false);
  if (!cells) return;
  const int n = static_cast<int>(bytes.size());
  for (int i = 0; i < n; ++i) {
    const int b = static_cast<uint8_t>(bytes[i]);
    canvas.bitmap.CopyFrom(*cells, b * spec.w, spec.w, spec.h, place(i, n, spec.w), top);
  }
}

}  // namespace

void WriteText(LabelCanvas& canvas, int32_t x, int32_t y, uint8_t font, uint8_t width,
               const QString& s) {
  DrawText(canvas, x, y, font, width, s, [x](int i, int, int w) { return 8 * x + i * w; });
}

void WriteTextR(LabelCanvas& canvas, int32_t x, int32_t y, uint8_t font, uint8_t width,
                const QString& s) {
  // Glyphs end at 8·x + 8·width; with x 2, width 5 and three 12-pixel glyphs, they start at 20, 32
  // and 44.
  DrawText(canvas, x, y, font, width, s,
           [x, width](int i, int n, int w) { return 8 * x + 8 * width - (n - i) * w; });
}

}  // namespace quibrel
