#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

// A bitmap font read from an X11 PCF file (gzip-compressed or not): the glyph of each Unicode
// character with its bearings, and the font's ascent and descent.
class PcfFont {
 public:
  struct Glyph {
    int left = 0;     // left bearing: first ink column from the origin
    int width = 0;    // ink columns (right bearing − left bearing)
    int advance = 0;
    int ascent = 0;   // ink rows above the baseline
    int descent = 0;  // ink rows below the baseline
    std::vector<std::vector<bool>> rows;  // ascent + descent rows of width pixels
  };

  // Throws std::runtime_error with the reason when the file cannot be read as a PCF font.
  static PcfFont Load(const QString& path);

  int ascent() const { return ascent_; }
  int descent() const { return descent_; }
  // The glyph of a character; none when the font has no glyph for it.
  std::optional<Glyph> GlyphOf(char32_t character) const;
  // The glyph the font names for characters it lacks.
  std::optional<Glyph> DefaultGlyph() const { return GlyphOf(default_char_); }

 private:
  void Parse(const QByteArray& bytes);

  int ascent_ = 0;
  int descent_ = 0;
  char32_t default_char_ = 0;
  std::vector<Glyph> glyphs_;
  int min_byte2_ = 0, max_byte2_ = 0, min_byte1_ = 0, max_byte1_ = 0;
  std::vector<int> encoding_;  // glyph index by encoding slot, −1 for none
};
