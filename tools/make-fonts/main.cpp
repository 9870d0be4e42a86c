// Draws the scale fonts of each language from the Terminus bitmap font:
//   make-fonts PCF_DIR LANGUAGE_SOURCES_DIR OUTPUT_LANGUAGES_DIR CODE...
// writes OUTPUT_LANGUAGES_DIR/<CODE>/fonts*.bmp and fontm*.bmp, ten fonts of 256 cells in one
// row. Cell b holds the glyph of byte b in the character set of the language's LanguageID, so
// every language prints its own letters; cell 0 holds the replacement mark that characters
// without a byte print.
#include <QDir>
#include <QImage>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "i18n/ini_file.h"
#include "i18n/scale_charset.h"
#include "label/label_bitmap.h"
#include "pcf_font.h"

namespace {

struct Design {
  const char* small_file;  // the cell size as it is named
  const char* large_file;  // the same design at double width and height
  int w;
  int h;
  const char* source;  // the Terminus face drawn into the cell, centred
};

// Terminus comes in 8×16, 10×20 and 12×24 among others; the 19 and 22 pixel cells take the
// 8×16 face with blank rows above and below, as no 8-pixel-wide face is taller.
constexpr Design kDesigns[] = {
    {"fonts8x16.bmp", "fontm8x16.bmp", 8, 16, "ter-u16b_unicode.pcf.gz"},
    {"fonts8x19.bmp", "fontm8x19.bmp", 8, 19, "ter-u16b_unicode.pcf.gz"},
    {"fonts8x22.bmp", "fontm8x22.bmp", 8, 22, "ter-u16b_unicode.pcf.gz"},
    {"fonts12x20.bmp", "fontm12x20.bmp", 12, 20, "ter-u20b_unicode.pcf.gz"},
    {"fonts12x24.bmp", "fontm12x24.bmp", 12, 24, "ter-u24b_unicode.pcf.gz"},
};

bool Printable(char16_t c) { return c >= 0x20 && !(c >= 0x7F && c <= 0x9F); }

// Puts a glyph into the cell at cell_left, its box centred in the w × h cell. Returns how many
// ink pixels fell outside the cell (a clipped ascender, descender or side).
int Blit(quibrel::LabelBitmap& cells, const PcfFont& font, const PcfFont::Glyph& glyph,
         int cell_left, int w, int h) {
  const int box_w = glyph.advance, box_h = font.ascent() + font.descent();
  const int left = cell_left + (w - box_w) / 2 + glyph.left;
  const int top = (h - box_h) / 2 + font.ascent() - glyph.ascent;
  int lost = 0;
  for (size_t y = 0; y < glyph.rows.size(); ++y) {
    for (size_t x = 0; x < glyph.rows[y].size(); ++x) {
      if (!glyph.rows[y][x]) continue;
      const int px = left + static_cast<int>(x), py = top + static_cast<int>(y);
      if (px < cell_left || px >= cell_left + w || py < 0 || py >= h) {
        ++lost;
      } else {
        cells.Set(px, py, true);
      }
    }
  }
  return lost;
}

quibrel::LabelBitmap DrawCells(const PcfFont& font, const Design& design) {
  quibrel::LabelBitmap cells(256 * design.w, design.h);
  for (int b = 0; b < 256; ++b) {
    std::optional<PcfFont::Glyph> glyph;
    if (b == 0) {
      glyph = font.GlyphOf(U'\uFFFD');
      if (!glyph) glyph = font.DefaultGlyph();
    } else if (const char16_t c = quibrel::a2u(static_cast<unsigned char>(b)); Printable(c)) {
      glyph = font.GlyphOf(c);
      if (!glyph) std::fprintf(stderr, "make-fonts: no glyph for U+%04X\n", unsigned(c));
    }
    if (glyph && Blit(cells, font, *glyph, b * design.w, design.w, design.h) > 0) {
      throw std::runtime_error(std::string("the glyph of byte ") + std::to_string(b) +
                               " does not fit the cells of " + design.small_file);
    }
  }
  return cells;
}

quibrel::LabelBitmap Doubled(const quibrel::LabelBitmap& cells) {
  quibrel::LabelBitmap large(cells.width() * 2, cells.height() * 2);
  for (int y = 0; y < large.height(); ++y) {
    for (int x = 0; x < large.width(); ++x) large.Set(x, y, cells.Black(x / 2, y / 2));
  }
  return large;
}

void Save(const quibrel::LabelBitmap& cells, const QString& path) {
  if (!cells.ToImage().save(path, "BMP")) {
    throw std::runtime_error("cannot write " + path.toStdString());
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: make-fonts PCF_DIR LANGUAGE_SOURCES_DIR OUTPUT_DIR CODE...\n");
    return 2;
  }
  const QString pcf_dir = QString::fromLocal8Bit(argv[1]);
  const QString sources = QString::fromLocal8Bit(argv[2]);
  const QString output = QString::fromLocal8Bit(argv[3]);
  try {
    std::vector<PcfFont> faces;
    for (const Design& design : kDesigns) faces.push_back(PcfFont::Load(pcf_dir + '/' + design.source));
    for (int i = 4; i < argc; ++i) {
      const QString code = QString::fromLocal8Bit(argv[i]);
      const quibrel::IniFile lang(sources + '/' + code + "/Lang.dat");
      quibrel::InitLanguage(lang.ReadInteger("Global", "LanguageID", 1049));
      QDir().mkpath(output + '/' + code);
      for (size_t d = 0; d < std::size(kDesigns); ++d) {
        const quibrel::LabelBitmap cells = DrawCells(faces[d], kDesigns[d]);
        Save(cells, output + '/' + code + '/' + kDesigns[d].small_file);
        Save(Doubled(cells), output + '/' + code + '/' + kDesigns[d].large_file);
      }
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "make-fonts: %s\n", error.what());
    return 1;
  }
  return 0;
}
