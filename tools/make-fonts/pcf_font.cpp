/*
 * Reads a PCF bitmap font, gzip-packed or plain, into per-glyph metrics, bit rows and a
 * character-to-glyph table. Load reads the file and unpacks it if it starts with the gzip magic
 * bytes. Parse then walks the table of contents and reads the accelerator, metrics, bitmap and
 * encoding tables through Table, which takes each table's byte order from its own format word.
 * GlyphOf looks a character up in the two-byte encoding grid that Parse filled. Any malformed
 * input throws std::runtime_error through Fail.
 */
#include "pcf_font.h"

#include <QFile>
#include <stdexcept>
#include <zlib.h>

namespace {

constexpr uint32_t kAccelerators = 1 << 1;
constexpr uint32_t kMetrics = 1 << 2;
constexpr uint32_t kBitmaps = 1 << 3;
constexpr uint32_t kEncodings = 1 << 5;
constexpr uint32_t kBdfAccelerators = 1 << 8;
// This is a bit in a table's format word, not a table type, although it has the same value as
// kBdfAccelerators.
constexpr uint32_t kCompressedMetrics = 0x100;

[[noreturn]] void Fail(const std::string& why) { throw std::runtime_error(why); }

QByteArray Gunzip(const QByteArray& packed) {
  z_stream stream{};
  // A window-bits value of 16 + MAX_WBITS tells zlib to expect a gzip wrapper rather than a raw
  // zlib stream.
  if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) Fail("zlib cannot start");
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
  stream.avail_in = static_cast<uInt>(packed.size());
  QByteArray out;
  char chunk[65536];
  int status = Z_OK;
  while (status != Z_STREAM_END) {
    stream.next_out = reinterpret_cast<Bytef*>(chunk);
    stream.avail_out = sizeof chunk;
    // Each pass fills at most one 64 KiB chunk. With cut-short input, inflate eventually cannot
    // progress, returns an error and throws, so the loop does not spin.
    status = inflate(&stream, Z_NO_FLUSH);
    if (status != Z_OK && status != Z_STREAM_END) {
      inflateEnd(&stream);
      Fail("the gzip data is damaged");
    }
    out.append(chunk, static_cast<qsizetype>(sizeof chunk - stream.avail_out));
  }
  inflateEnd(&stream);
  return out;
}

// Reads a table: its format word is little-endian, the rest in the order the format names.
class Table {
 public:
  // The first four bytes at offset are always read little-endian as the format word. Parse also
  // uses this to read each little-endian table-of-contents field. Table keeps a reference to
  // bytes, so the array must outlive it.
  Table(const QByteArray& bytes, uint32_t offset) : bytes_(bytes), at_(offset) {
    format_ = static_cast<uint32_t>(Raw(4, false));
  }
  uint32_t format() const { return format_; }
  // Bit 2 of the format word selects big-endian order for every multi-byte value after it.
  bool big_endian() const { return (format_ & 4) != 0; }
  int32_t S32() { return static_cast<int32_t>(Raw(4, big_endian())); }
  int16_t S16() { return static_cast<int16_t>(Raw(2, big_endian())); }
  uint16_t U16() { return static_cast<uint16_t>(Raw(2, big_endian())); }
  uint8_t U8() { return static_cast<uint8_t>(Raw(1, false)); }
  void Skip(uint32_t count) { at_ += count; }
  uint32_t position() const { return at_; }

 private:
  uint64_t Raw(int size, bool big) {
    if (static_cast<qsizetype>(at_) + size > bytes_.size()) Fail("a table runs past the file");
    uint64_t value = 0;
    for (int i = 0; i < size; ++i) {
      const auto byte = static_cast<uint8_t>(bytes_[at_ + i]);
      // The shift puts byte i at the low end when little-endian and at the high end when
      // big-endian. For example, bytes 01 02 give 0x0201 little-endian and 0x0102 big-endian.
      value |= static_cast<uint64_t>(byte) << (8 * (big ? size - 1 - i : i));
    }
    at_ += size;
    return value;
  }

  const QByteArray& bytes_;
  uint32_t at_;
  uint32_t format_ = 0;
};

}  // namespace

PcfFont PcfFont::Load(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) Fail("cannot open " + path.toStdString());
  QByteArray bytes = file.readAll();
  if (bytes.startsWith("\x1f\x8b")) bytes = Gunzip(bytes);
  PcfFont font;
  font.Parse(bytes);
  return font;
}

void PcfFont::Parse(const QByteArray& bytes) {
  if (!bytes.startsWith("\x01" "fcp")) Fail("not a PCF font");
  Table header(bytes, 4);  // the table count, little-endian like the format word
  const uint32_t count = header.format();
  struct Entry {
    uint32_t type, format, size, offset;
  };
  std::vector<Entry> entries;
  for (uint32_t i = 0; i < count; ++i) {
    // Each entry is 16 bytes at 8 + i × 16: type, format, size and offset. Each field is read as
    // the format word of a fresh Table placed on it.
    Table entry(bytes, 8 + i * 16);
    Entry e{entry.format(), 0, 0, 0};
    e.format = Table(bytes, 8 + i * 16 + 4).format();
    e.size = Table(bytes, 8 + i * 16 + 8).format();
    e.offset = Table(bytes, 8 + i * 16 + 12).format();
    entries.push_back(e);
  }
  auto find = [&entries](uint32_t type) -> const Entry* {
    for (const Entry& e : entries) {
      if (e.type == type) return &e;
    }
    return nullptr;
  };

  const Entry* accelerators = find(kBdfAccelerators);
  // BDF accelerators are preferred; plain accelerators are the fallback.
  if (accelerators == nullptr) accelerators = find(kAccelerators);
  const Entry* metrics = find(kMetrics);
  const Entry* bitmaps = find(kBitmaps);
  const Entry* encodings = find(kEncodings);
  if (!accelerators || !metrics || !bitmaps || !encodings) Fail("a table is missing");

  Table accel(bytes, accelerators->offset);
  // The eight bytes after the format word are passed over; ascent and descent follow them.
  accel.Skip(8);
  ascent_ = accel.S32();
  descent_ = accel.S32();

  Table m(bytes, metrics->offset);
  const bool compressed = (m.format() & kCompressedMetrics) != 0;
  // Compressed metrics store the count in 16 bits and the fields in single bytes offset by 0x80.
  // For example, byte 0x88 gives 8, and 0x7E gives -2.
  const int glyph_count = compressed ? m.S16() : m.S32();
  glyphs_.resize(static_cast<size_t>(glyph_count));
  for (Glyph& glyph : glyphs_) {
    int left, right, advance;
    if (compressed) {
      left = m.U8() - 0x80;
      right = m.U8() - 0x80;
      advance = m.U8() - 0x80;
      glyph.ascent = m.U8() - 0x80;
      glyph.descent = m.U8() - 0x80;
    } else {
      left = m.S16();
      right = m.S16();
      advance = m.S16();
      glyph.ascent = m.S16();
      glyph.descent = m.S16();
      // Uncompressed metrics have a sixth 16-bit field that is read and dropped to keep the
      // position right.
      m.U16();
    }
    glyph.left = left;
    glyph.width = right - left;
    glyph.advance = advance;
  }

  Table b(bytes, bitmaps->offset);
  const uint32_t format = b.format();
  // Bits 0–1 give row padding in bytes and bits 4–5 the scan unit. For example, padding 4 and a
  // width of 8 give row_bytes = (8 + 31) / 32 × 4 = 4.
  const int pad = 1 << (format & 3);
  const int unit = 1 << ((format >> 4) & 3);
  const bool msbit = (format & 8) != 0;
  const bool msbyte = (format & 4) != 0;
  if (b.S32() != glyph_count) Fail("bitmap and metrics counts differ");
  std::vector<uint32_t> offsets;
  for (int i = 0; i < glyph_count; ++i) offsets.push_back(static_cast<uint32_t>(b.S32()));
  // The four bitmap sizes are skipped; glyph bits are located through the per-glyph offsets
  // instead.
  b.Skip(16);  // the four bitmap sizes
  const uint32_t data = b.position();
  for (int i = 0; i < glyph_count; ++i) {
    Glyph& glyph = glyphs_[static_cast<size_t>(i)];
    const int row_bytes = (glyph.width + pad * 8 - 1) / (pad * 8) * pad;
    const int rows = glyph.ascent + glyph.descent;
    for (int y = 0; y < rows; ++y) {
      std::vector<bool> row(static_cast<size_t>(std::max(glyph.width, 0)));
      for (int x = 0; x < glyph.width; ++x) {
        int index = x / 8;
        // When bit order and byte order differ, bytes are reversed within each scan unit. With a
        // unit of 4, byte index 1 becomes 0 + (3 - 1) = 2.
        if (unit > 1 && msbit != msbyte) index = index / unit * unit + (unit - 1 - index % unit);
        const qsizetype at = data + offsets[static_cast<size_t>(i)] + y * row_bytes + index;
        if (at >= bytes.size()) Fail("a glyph runs past the file");
        const auto byte = static_cast<uint8_t>(bytes[at]);
        row[static_cast<size_t>(x)] = (byte & (msbit ? 0x80 >> (x % 8) : 1 << (x % 8))) != 0;
      }
      glyph.rows.push_back(std::move(row));
    }
  }

  Table e(bytes, encodings->offset);
  min_byte2_ = e.S16();
  max_byte2_ = e.S16();
  min_byte1_ = e.S16();
  max_byte1_ = e.S16();
  default_char_ = static_cast<char32_t>(e.U16());
  const int slot_count = (max_byte2_ - min_byte2_ + 1) * (max_byte1_ - min_byte1_ + 1);
  for (int i = 0; i < slot_count; ++i) {
    const int index = e.U16();
    // Both the 0xFFFF marker and an index beyond the glyph count become -1, which GlyphOf treats
    // as no glyph.
    encoding_.push_back(index == 0xFFFF || index >= glyph_count ? -1 : index);
  }
}

std::optional<PcfFont::Glyph> PcfFont::GlyphOf(char32_t character) const {
  // A character above U+FFFF gives byte1 above 255, which falls outside any byte range and yields
  // no glyph.
  const int byte1 = static_cast<int>(character >> 8), byte2 = static_cast<int>(character & 0xFF);
  if (byte1 < min_byte1_ || byte1 > max_byte1_ || byte2 < min_byte2_ || byte2 > max_byte2_) {
    return std::nullopt;
  }
  // Slots are stored row by row on byte1. With byte2 0–255 and min_byte1 0, U+0416 lands at 4 ×
  // 256 + 22 = 1046.
  const size_t slot = static_cast<size_t>((byte1 - min_byte1_) * (max_byte2_ - min_byte2_ + 1) +
                                          (byte2 - min_byte2_));
  if (slot >= encoding_.size() || encoding_[slot] < 0) return std::nullopt;
  return glyphs_[static_cast<size_t>(encoding_[slot])];
}
