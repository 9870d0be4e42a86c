// A font file of a language folder: any bytes read as a picture or refused, never read past the
// bytes present; a picture that is read has the size its header claims.
#include <cstdint>
#include <cstdlib>

#include "label/bmp_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const std::optional<quibrel::LabelBitmap> picture = quibrel::ReadBmp(bytes, 1 << 20);
  if (picture) {
    if (picture->width() <= 0 || picture->height() <= 0) std::abort();
    if (static_cast<qint64>(picture->width()) * picture->height() > (1 << 20)) std::abort();
    int black = 0;
    for (int y = 0; y < picture->height(); ++y) {
      for (int x = 0; x < picture->width(); ++x) black += picture->Black(x, y);
    }
    if (black < 0) std::abort();
  }
  return 0;
}
