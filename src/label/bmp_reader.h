#pragma once

#include <QByteArray>
#include <optional>

#include "label/label_bitmap.h"

namespace quibrel {

// Reads an uncompressed Windows bitmap of 1, 4, 8, 24 or 32 bits per pixel, bottom-up or
// top-down, as black and white (a pixel darker than middle grey is black). Every size and offset
// is checked against the bytes present; anything else, or a picture over max_pixels, gives none.
std::optional<LabelBitmap> ReadBmp(const QByteArray& bytes, qint64 max_pixels = 4'000'000);

}  // namespace quibrel
