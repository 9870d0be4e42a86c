/*
 * Checks text drawing on label pictures. WriteText fills a field from its left end, and WriteTextR
 * ends it at a given column. Each clears a field of font cells and then copies glyph cells from
 * the font bitmap that the font number picks in the canvas's language folder. Black pictures let
 * BlackIn count every cleared pixel, and GlyphAt compares a drawn cell with the font's own cell.
 * FontFileTest writes its own font files into a temporary folder to test damaged files and a
 * switch of folder. ReadBmp and HalfSizePreview are checked on their own at the end.
 */
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/quibrel_error.h"
#include "label/bitmap_text.h"
#include "label/bmp_reader.h"
#include "label/half_size.h"
#include "label_support.h"

namespace quibrel {
namespace {

using testing::BlackIn;
using testing::BuiltLangDir;
using testing::GlyphAt;

class BitmapTextTest : public ::testing::Test {
 protected:
  void SetUp() override { InitLanguage(1033); }

  // A label picture all black, so that every cleared pixel shows.
  LabelBitmap Black(int height = 240) {
    LabelBitmap picture(432, height);
    // Fill with true makes pixels black, so every pixel the code clears is counted by BlackIn.
    picture.Fill(0, 0, 432, height, true);
    return picture;
  }

  const QString eng_ = BuiltLangDir("ENG");
};

TEST_F(BitmapTextTest, WriteTextClearsItsFieldAndCopiesCellsLeftToRight) {
  LabelBitmap picture = Black();
  LabelCanvas canvas{picture, eng_};
  WriteText(canvas, 0, 1, 3, 36, "AB");
  // The field is 36 cells of 8 × 22 from row 1: pixels 0 to 287 across and 8 to 29 down.
  EXPECT_TRUE(GlyphAt(picture, 0, 8, eng_, 3, 0x41));
  EXPECT_TRUE(GlyphAt(picture, 8, 8, eng_, 3, 0x42));
  // Past the two 8-pixel glyphs, the rest of the field up to 288 is cleared.
  EXPECT_EQ(BlackIn(picture, 16, 8, 288, 30), 0);
  // 432 − 288 = 144 columns by 22 rows stay black.
  EXPECT_EQ(BlackIn(picture, 288, 8, 432, 30), 144 * 22) << "right of the field untouched";
  EXPECT_EQ(BlackIn(picture, 0, 0, 432, 8), 432 * 8) << "above the field untouched";
  EXPECT_EQ(BlackIn(picture, 0, 30, 432, 31), 432) << "below the field untouched";
}

TEST_F(BitmapTextTest, WriteTextREndsAtItsColumnAndClearsPastIt) {
  LabelBitmap picture = Black();
  LabelCanvas canvas{picture, eng_};
  WriteTextR(canvas, 27, 8, 5, 25, "12,50");
  // The last glyph ends at 8 × (27 + 25) = 416; 12-pixel cells start at 356.
  const QByteArray bytes = "12,50";
  for (int i = 0; i < 5; ++i) {
    // Font 5 cells are 12 pixels wide, and row 8 is y 64, eight pixels per row step.
    EXPECT_TRUE(GlyphAt(picture, 356 + 12 * i, 64, eng_, 5, bytes[i])) << i;
  }
  // The field of 25 cells of 12 pixels runs from 216 to 516, cut off at 432.
  EXPECT_EQ(BlackIn(picture, 216, 64, 356, 88), 0);
  // The part of the field past the text, from 416 to the picture's edge, is cleared too.
  EXPECT_EQ(BlackIn(picture, 416, 64, 432, 88), 0);
  // Left of the field start at 8 × 27 + 8 × 25 − 12 × 25 = 216, all 24 rows stay black.
  EXPECT_EQ(BlackIn(picture, 0, 64, 216, 88), 216 * 24);
}

TEST_F(BitmapTextTest, TextsThatDoNotFitDrawPastTheirFieldUntilTheEdge) {
  LabelBitmap picture(432, 240);
  LabelCanvas canvas{picture, eng_};
  // Column 50 is x 400, and 432 − 400 = 32 leaves room for four 8-pixel glyphs, A to D.
  WriteText(canvas, 50, 0, 1, 1, "ABCDEF");  // starts at 400: four glyphs fit
  EXPECT_TRUE(GlyphAt(picture, 424, 0, eng_, 1, 'D'));
  // Row 10 is y 80. Four glyphs of 8 pixels ending at 16 start at −16.
  WriteTextR(canvas, 0, 10, 1, 2, "WXYZ");  // ends at 16: Y and Z show, W and X fall off the left
  EXPECT_TRUE(GlyphAt(picture, 0, 80, eng_, 1, 'Y'));
  EXPECT_TRUE(GlyphAt(picture, 8, 80, eng_, 1, 'Z'));
}

TEST_F(BitmapTextTest, EmptyTextAndFontsWithoutAFileOnlyClear) {
  struct Case {
    uint8_t font;
    const char* text;
    int cleared_w;
    int cleared_h;
  };
  // Empty text with font 5 clears three 12 × 24 cells. Fonts 0 and 11 clear three 8 × 16 cells
  // without reading any file.
  for (const Case& c : {Case{5, "", 3 * 12, 24}, Case{0, "AB", 3 * 8, 16}, Case{11, "AB", 3 * 8, 16}}) {
    LabelBitmap picture = Black();
    LabelCanvas canvas{picture, eng_};
    WriteText(canvas, 1, 1, c.font, 3, c.text);
    // Column 1 and row 1 place the field at pixel 8, 8.
    EXPECT_EQ(BlackIn(picture, 8, 8, 8 + c.cleared_w, 8 + c.cleared_h), 0) << int(c.font);
    // Only the field turns white; every other pixel of the black picture stays black.
    EXPECT_EQ(BlackIn(picture, 0, 0, 432, 240), 432 * 240 - c.cleared_w * c.cleared_h)
        << int(c.font);
  }
}

TEST_F(BitmapTextTest, ACharacterWithoutAScaleByteDrawsCellZero) {
  LabelBitmap picture(432, 240);
  LabelCanvas canvas{picture, eng_};
  // 中 has no byte in this character set, so it takes cell 0.
  WriteText(canvas, 0, 0, 1, 2, QString::fromUtf8("中A"));
  EXPECT_TRUE(GlyphAt(picture, 0, 0, eng_, 1, 0));
  EXPECT_TRUE(GlyphAt(picture, 8, 0, eng_, 1, 'A'));
  EXPECT_GT(BlackIn(picture, 0, 0, 8, 16), 0) << "cell 0 shows a mark, not a gap";
}

TEST_F(BitmapTextTest, EachLanguageDrawsItsOwnLettersFromItsFolder) {
  struct Case {
    const char* code;
    int language_id;
    const char* letter;
  };
  for (const Case& c : {Case{"RUS", 1049, "Ж"}, Case{"LAV", 1062, "ķ"}, Case{"AZE", 1068, "ə"},
                        Case{"FRA", 1036, "œ"}}) {
    InitLanguage(c.language_id);
    const QString dir = BuiltLangDir(c.code);
    const QString letter = QString::fromUtf8(c.letter);
    // u2a gives the letter's byte in the character set of the language just set up, and 0 marks a
    // letter that has none.
    const unsigned char byte = u2a(letter[0].unicode());
    ASSERT_NE(byte, 0) << c.code;
    LabelBitmap picture(432, 240);
    LabelCanvas canvas{picture, dir};
    WriteText(canvas, 0, 0, 8, 1, letter);
    EXPECT_TRUE(GlyphAt(picture, 0, 0, dir, 8, byte)) << c.code;
    // Font 8 cells are 16 × 44; more than 20 black pixels shows a real glyph was drawn.
    EXPECT_GT(BlackIn(picture, 0, 0, 16, 44), 20) << c.code;
    // The glyph is not the mark of a character the font lacks.
    EXPECT_FALSE(GlyphAt(picture, 0, 0, dir, 8, 0)) << c.code;
  }
}

// A language folder of the test's own, with one font file written by the test.
class FontFileTest : public BitmapTextTest {
 protected:
  void WriteFont(const QString& name, const QByteArray& bytes) {
    QFile file(dir_.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  // A font of w × h cells whose cell b is black in its first b % w + 1 columns.
  static QByteArray StripedFont(int w, int h, int shift = 0) {
    QImage image(256 * w, h, QImage::Format_Mono);
    // Index 0 is white and 1 black, so fill(0) starts all white and setPixel(…, 1) paints black.
    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    image.fill(0);
    for (int b = 0; b < 256; ++b) {
      // Example: with w 8, cell 65 ('A') is black in columns 0 and 1, since 65 % 8 + 1 = 2. With
      // shift 3, (65 + 3) % 8 + 1 = 5 columns.
      for (int x = 0; x < (b + shift) % w + 1; ++x) {
        for (int y = 0; y < h; ++y) image.setPixel(b * w + x, y, 1);
      }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
  }

  QTemporaryDir dir_;
};

TEST_F(FontFileTest, AMissingOrDamagedFontFileIsAnErrorNamingTheFile) {
  const QByteArray good = StripedFont(8, 16);
  QByteArray lying_size = good;
  lying_size[22] = 40;  // the header claims 40 rows: the pixels run past the file
  struct Case {
    const char* name;
    bool write;
    QByteArray bytes;
  };
  const Case cases[] = {
      {"missing", false, {}},
      {"empty", true, {}},
      {"text", true, "not a picture"},
      {"cut short", true, good.left(good.size() / 2)},
      {"header lies about the size", true, lying_size},
      {"cells of another size", true, StripedFont(8, 19)},
      {"a folder", false, {}},
  };
  for (const Case& c : cases) {
    // Both a file and a folder of that name are removed first, so no case sees what the case
    // before it left behind.
    QFile::remove(dir_.filePath("fonts8x16.bmp"));
    QDir(dir_.path()).rmdir("fonts8x16.bmp");
    if (c.write) WriteFont("fonts8x16.bmp", c.bytes);
    if (QString(c.name) == "a folder") QDir(dir_.path()).mkdir("fonts8x16.bmp");
    LabelBitmap picture(432, 240);
    LabelCanvas canvas{picture, dir_.path()};
    // Font 0 needs no file, so the canvas draws before font 1's file is looked up.
    WriteText(canvas, 0, 0, 0, 2, "ok");  // no file needed: drawn before the failure
    try {
      WriteText(canvas, 0, 5, 1, 2, "AB");
      ADD_FAILURE() << c.name << ": no error";
    } catch (const QuibrelError& error) {
      // The error text names the full path of the font file.
      EXPECT_TRUE(error.text().contains(dir_.filePath("fonts8x16.bmp"))) << c.name;
    }
  }
}

TEST_F(FontFileTest, ALanguageChangeDrawsWithTheNewFolderAtOnce) {
  QTemporaryDir other;
  WriteFont("fonts8x16.bmp", StripedFont(8, 16));
  LabelBitmap first(432, 240), second(432, 240);
  LabelCanvas canvas{first, dir_.path()};
  WriteText(canvas, 0, 0, 1, 1, "A");  // 'A' is 65: one striped column past 1
  // 2 columns × 16 rows from the unshifted font.
  EXPECT_EQ(BlackIn(first, 0, 0, 8, 16), 2 * 16);

  QFile file(other.filePath("fonts8x16.bmp"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(StripedFont(8, 16, 3));
  file.close();
  LabelCanvas moved{second, other.path()};
  WriteText(moved, 0, 0, 1, 1, "A");
  // The new canvas reads its own folder's shifted font (5 columns × 16 rows) and uses none of the
  // first folder's font.
  EXPECT_EQ(BlackIn(second, 0, 0, 8, 16), 5 * 16);
}

TEST(BmpReaderTest, ReadsTheCommonDepthsAlike) {
  // 13 columns leave padding at the end of each row for three of the four depths tried.
  QImage source(13, 5, QImage::Format_RGB32);
  source.fill(Qt::white);
  for (int i = 0; i < 5; ++i) source.setPixel(i * 2, i, qRgb(0, 0, 0));
  source.setPixel(12, 0, qRgb(100, 100, 100));  // darker than middle grey: black
  source.setPixel(11, 4, qRgb(200, 200, 200));  // lighter: white
  for (QImage::Format format :
       {QImage::Format_Mono, QImage::Format_Indexed8, QImage::Format_RGB32, QImage::Format_RGB888}) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // ThresholdDither keeps the grey pixels as single black or white pixels instead of spreading
    // them by dithering.
    const QImage converted = source.convertToFormat(format, Qt::ThresholdDither);
    ASSERT_TRUE(converted.save(&buffer, "BMP"));
    const std::optional<LabelBitmap> read = ReadBmp(bytes);
    ASSERT_TRUE(read) << format;
    ASSERT_EQ(read->width(), 13);
    ASSERT_EQ(read->height(), 5);
    for (int y = 0; y < 5; ++y) {
      for (int x = 0; x < 13; ++x) {
        // Black is the diagonal x = 2y plus the dark grey at (12, 0). The light grey at (11, 4)
        // must read white.
        const bool black = (x == y * 2) || (x == 12 && y == 0);
        EXPECT_EQ(read->Black(x, y), black) << format << " at " << x << "," << y;
      }
    }
  }
}

TEST(HalfSizeTest, HalvesWithGreysWhereALineIsThinnerThanTwoPixels) {
  LabelBitmap label(432, 320);
  // Column 101 is half of preview pixel 50, which covers columns 100 and 101, so that pixel is
  // grey.
  label.Fill(101, 0, 102, 320, true);  // one pixel wide: half of a preview pixel
  // Columns 200 to 203 fill preview pixels 100 and 101 completely.
  label.Fill(200, 0, 204, 320, true);  // four pixels wide: two preview pixels, solid
  const QImage half = HalfSizePreview(label.ToImage());
  // Each side is halved: 432 × 320 becomes 216 × 160.
  ASSERT_EQ(half.size(), QSize(216, 160));
  const auto level = [&half](int x) { return qGray(half.pixel(x, 80)); };
  EXPECT_GT(level(50), 40);
  EXPECT_LT(level(50), 215);
  EXPECT_LT(level(100), 10);
  EXPECT_LT(level(101), 10);
  EXPECT_GT(level(10), 245);
}

}  // namespace
}  // namespace quibrel
