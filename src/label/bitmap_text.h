#pragma once

#include <QString>
#include <cstdint>

#include "label/label_bitmap.h"

namespace quibrel {

// Where label text is drawn: the label picture and the language folder whose fonts draw it.
struct LabelCanvas {
  LabelBitmap& bitmap;
  QString lang_dir;
};

// Positions x and y count 8-pixel columns and rows from the top-left corner.
//
// WriteText clears width cells of the font from (x, y) and copies the glyph cell of each
// character's scale byte after the other from there, replacing the pixels. Nothing is clipped
// but the picture's own edges. Font numbers as FontFor; 0 and numbers above 10 only clear.
// Throws QuibrelError when the font file is missing or damaged; text drawn before stays.
void WriteText(LabelCanvas& canvas, int32_t x, int32_t y, uint8_t font, uint8_t width,
               const QString& s);
// The same field cleared, but the glyphs end at column x + width: here width counts 8-pixel
// columns, so with glyphs wider than 8 pixels the cleared field reaches past that edge.
void WriteTextR(LabelCanvas& canvas, int32_t x, int32_t y, uint8_t font, uint8_t width,
                const QString& s);

}  // namespace quibrel
