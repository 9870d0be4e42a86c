/*
 * Decodes an uncompressed BMP into a one-bit LabelBitmap, marking a pixel dark when its luminance
 * is below 128 on a 0 to 255 scale. Bytes gives little-endian reads and a range test. ReadBmp
 * tests the header, the palette and the whole pixel block with Has before reading any of them, so
 * the per-pixel reads need no checks of their own. Any shape it does not accept gives nullopt.
 */
#include "label/bmp_reader.h"

#include <QtEndian>
#include <cstdint>

namespace quibrel {

namespace {

constexpr qint64 kFileHeaderSize = 14;
constexpr qint64 kCoreHeaderSize = 12;  // the old OS/2 header: 16-bit sizes, 3-byte colours
constexpr qint64 kInfoHeaderSize = 40;

class Bytes {
 public:
  explicit Bytes(const QByteArray& bytes) : data_(bytes) {}
  bool Has(qint64 offset, qint64 length) const {
    // Written as length <= size - offset so that offset + length cannot overflow.
    return offset >= 0 && length >= 0 && offset <= data_.size() && length <= data_.size() - offset;
  }
  uint8_t U8(qint64 at) const { return static_cast<uint8_t>(data_[at]); }
  uint16_t U16(qint64 at) const { return qFromLittleEndian<quint16>(data_.constData() + at); }
  uint32_t U32(qint64 at) const { return qFromLittleEndian<quint32>(data_.constData() + at); }
  int32_t S32(qint64 at) const { return qFromLittleEndian<qint32>(data_.constData() + at); }

 private:
  const QByteArray& data_;
};

// The weights sum to 1000, so this tests luminance below 128; grey 128, 128, 128 gives exactly
// 128000 and counts as light.
bool Dark(int red, int green, int blue) { return red * 299 + green * 587 + blue * 114 < 128'000; }

}  // namespace

std::optional<LabelBitmap> ReadBmp(const QByteArray& data, qint64 max_pixels) {
  const Bytes bytes(data);
  // 18 bytes cover the file header and the header size field read next.
  if (!bytes.Has(0, kFileHeaderSize + 4) || data[0] != 'B' || data[1] != 'M') return std::nullopt;
  const qint64 pixel_offset = bytes.U32(10);
  const qint64 header_size = bytes.U32(kFileHeaderSize);
  if (header_size != kCoreHeaderSize && header_size < kInfoHeaderSize) return std::nullopt;
  if (!bytes.Has(kFileHeaderSize, header_size)) return std::nullopt;

  const qint64 h = kFileHeaderSize;
  const bool core = header_size == kCoreHeaderSize;
  const qint64 width = core ? bytes.U16(h + 4) : bytes.S32(h + 4);
  qint64 height = core ? bytes.U16(h + 6) : bytes.S32(h + 8);
  const int planes = core ? bytes.U16(h + 8) : bytes.U16(h + 12);
  const int bits = core ? bytes.U16(h + 10) : bytes.U16(h + 14);
  const uint32_t compression = core ? 0 : bytes.U32(h + 16);
  const bool top_down = height < 0;
  // A negative height marks rows stored top to bottom; otherwise the first stored row is the
  // bottom one.
  if (top_down) height = -height;
  if (planes != 1 || compression != 0 || width <= 0 || height <= 0) return std::nullopt;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return std::nullopt;
  if (width > max_pixels || height > max_pixels || width * height > max_pixels) {
    return std::nullopt;
  }

  // The colour table of a picture of 8 bits or fewer follows the header.
  std::vector<bool> palette_dark;
  if (bits <= 8) {
    qint64 colours = core ? 0 : bytes.U32(h + 32);
    // A count of 0, or more than the bit depth allows, means the full 2^bits table.
    if (colours == 0 || colours > (qint64{1} << bits)) colours = qint64{1} << bits;
    const qint64 entry = core ? 3 : 4;
    const qint64 table = kFileHeaderSize + header_size;
    if (!bytes.Has(table, colours * entry)) return std::nullopt;
    for (qint64 i = 0; i < colours; ++i) {
      const qint64 at = table + i * entry;
      // Entries are stored as blue, green, red, with a fourth byte after an info header.
      palette_dark.push_back(Dark(bytes.U8(at + 2), bytes.U8(at + 1), bytes.U8(at)));
    }
  }

  // Rows are padded to whole 4-byte words: 10 pixels take 4 bytes at 1 bit and 32 bytes at 24
  // bits.
  const qint64 stride = (width * bits + 31) / 32 * 4;
  if (!bytes.Has(pixel_offset, stride * height)) return std::nullopt;

  LabelBitmap bitmap(static_cast<int>(width), static_cast<int>(height));
  for (qint64 row = 0; row < height; ++row) {
    const qint64 line = pixel_offset + row * stride;
    const int y = static_cast<int>(top_down ? row : height - 1 - row);
    for (qint64 x = 0; x < width; ++x) {
      bool dark = false;
      if (bits >= 24) {
        const qint64 at = line + x * (bits / 8);
        dark = Dark(bytes.U8(at + 2), bytes.U8(at + 1), bytes.U8(at));
      } else {
        const qint64 bit = x * bits;
        // Pixels are packed from the most significant bit: at 1 bit, x 3 shifts by 4; at 4 bits, x
        // 1 shifts by 0.
        const int shift = 8 - bits - static_cast<int>(bit % 8);
        const size_t index = (bytes.U8(line + bit / 8) >> shift) & ((1 << bits) - 1);
        // A colour index past the table reads as white.
        dark = index < palette_dark.size() && palette_dark[index];
      }
      if (dark) bitmap.Set(static_cast<int>(x), y, true);
    }
  }
  return bitmap;
}

}  // namespace quibrel
