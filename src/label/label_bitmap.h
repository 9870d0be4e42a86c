#pragma once

#include <QImage>
#include <cstdint>
#include <vector>

namespace quibrel {

// A 1-bit picture held one byte per pixel (1 is black, 0 is white), so that glyph copies and
// bars are plain array writes. Writes outside the picture are cut off at its edges.
class LabelBitmap {
 public:
  LabelBitmap() = default;
  LabelBitmap(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  bool Black(int x, int y) const { return pixels_[Index(x, y)] != 0; }
  void Set(int x, int y, bool black) {
    if (Inside(x, y)) pixels_[Index(x, y)] = black ? 1 : 0;
  }
  bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  // Makes the picture width × height and all white.
  void Reset(int width, int height);
  // Fills [left, right) × [top, bottom), cut off at the edges.
  void Fill(int left, int top, int right, int bottom, bool black);
  // Copies the w × h block of source at (source_x, 0) to (x, y), replacing the pixels.
  void CopyFrom(const LabelBitmap& source, int source_x, int w, int h, int x, int y);

  // Black on white, one bit per pixel (colour 0 white, 1 black).
  QImage ToImage() const;
  // Any picture; a pixel darker than middle grey is black.
  static LabelBitmap FromImage(const QImage& image);

 private:
  size_t Index(int x, int y) const { return static_cast<size_t>(y) * width_ + x; }

  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> pixels_;
};

}  // namespace quibrel
