/*
 * Holds the label as one byte per pixel and converts it to and from QImage at the edges. Reset
 * sizes and clears the buffer. Fill and CopyFrom clip their rectangles against the picture, and
 * CopyFrom also against the source, before writing whole runs with memset or memcpy. ToImage packs
 * the bytes into Format_Mono bits, and FromImage thresholds a greyscale copy.
 */
#include "label/label_bitmap.h"

#include <algorithm>
#include <cstring>

namespace quibrel {

LabelBitmap::LabelBitmap(int width, int height) { Reset(width, height); }

void LabelBitmap::Reset(int width, int height) {
  // A negative size clamps to 0, giving an empty picture that every write then clips away
  // entirely.
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  pixels_.assign(static_cast<size_t>(width_) * height_, 0);
}

void LabelBitmap::Fill(int left, int top, int right, int bottom, bool black) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, width_);
  bottom = std::min(bottom, height_);
  // Needed because memset with right - left below 0 would take a huge size_t. An empty vertical
  // range needs no check, as the loop simply does not run.
  if (left >= right) return;
  for (int y = top; y < bottom; ++y) {
    std::memset(&pixels_[Index(left, y)], black ? 1 : 0, static_cast<size_t>(right - left));
  }
}

void LabelBitmap::CopyFrom(const LabelBitmap& source, int source_x, int w, int h, int x, int y) {
  // Only the part inside both pictures is copied.
  int from_x = source_x, to_x = x, copy_w = w;
  // Example: x = -3, source_x = 0 and w = 10 become to_x = 0, from_x = 3 and copy_w = 7, so the
  // part left of the picture is skipped in both.
  if (to_x < 0) {
    from_x -= to_x;
    copy_w += to_x;
    to_x = 0;
  }
  if (from_x < 0) {
    to_x -= from_x;
    copy_w += from_x;
    from_x = 0;
  }
  // Trims the width to whichever right edge, destination or source, comes first.
  copy_w = std::min({copy_w, width_ - to_x, source.width_ - from_x});
  if (copy_w <= 0) return;
  for (int row = 0; row < h; ++row) {
    const int to_y = y + row;
    // Rows are clipped one by one. Source rows always start at row 0, so row also indexes the
    // source.
    if (to_y < 0 || to_y >= height_ || row >= source.height_) continue;
    std::memcpy(&pixels_[Index(to_x, to_y)], &source.pixels_[source.Index(from_x, row)],
                static_cast<size_t>(copy_w));
  }
}

QImage LabelBitmap::ToImage() const {
  QImage image(width_, height_, QImage::Format_Mono);
  image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
  for (int y = 0; y < height_; ++y) {
    uchar* line = image.scanLine(y);
    // QImage does not clear a new picture, and the loop below only sets bits, so the whole line,
    // padding included, is zeroed first.
    std::memset(line, 0, static_cast<size_t>(image.bytesPerLine()));
    const uint8_t* row = &pixels_[Index(0, y)];
    for (int x = 0; x < width_; ++x) {
      // Format_Mono is most-significant-bit first. For example, x = 9 sets mask 0x40 in byte 1.
      if (row[x] != 0) line[x >> 3] |= static_cast<uchar>(0x80 >> (x & 7));
    }
  }
  return image;
}

LabelBitmap LabelBitmap::FromImage(const QImage& image) {
  const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
  LabelBitmap bitmap(grey.width(), grey.height());
  for (int y = 0; y < grey.height(); ++y) {
    const uchar* line = grey.constScanLine(y);
    // Values 0–127 become black and 128–255 white.
    for (int x = 0; x < grey.width(); ++x) bitmap.pixels_[bitmap.Index(x, y)] = line[x] < 128;
  }
  return bitmap;
}

}  // namespace quibrel
