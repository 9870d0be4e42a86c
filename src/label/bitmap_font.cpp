/*
 * Maps font numbers to bitmap font files and decodes them through ReadBmp. Each decoded font is
 * kept in a process-wide cache keyed by absolute path. An entry is reused only while the file's
 * size and modification time still match; otherwise the file is read again and the entry is
 * replaced. The mutex guards only cache access, not the file read, so two callers may decode the
 * same file at the same time.
 */
#include "label/bitmap_font.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <mutex>

#include "core/quibrel_error.h"
#include "i18n/lang_text.h"
#include "label/bmp_reader.h"

namespace quibrel {

namespace {

// The index is the font number; the fontm files hold cells twice the size their names give.
constexpr FontSpec kFonts[] = {
    {nullptr, 8, 16},           {"fonts8x16.bmp", 8, 16},   {"fonts8x19.bmp", 8, 19},
    {"fonts8x22.bmp", 8, 22},   {"fonts12x20.bmp", 12, 20}, {"fonts12x24.bmp", 12, 24},
    {"fontm8x16.bmp", 16, 32},  {"fontm8x19.bmp", 16, 38},  {"fontm8x22.bmp", 16, 44},
    {"fontm12x20.bmp", 24, 40}, {"fontm12x24.bmp", 24, 48},
};

struct CachedFont {
  qint64 size = -1;
  QDateTime modified;
  FontCells cells;
};

std::mutex cache_mutex;
QHash<QString, CachedFont>& Cache() {
  static QHash<QString, CachedFont> cache;
  return cache;
}

QString NativePath(const QString& path) { return QFileInfo(path).absoluteFilePath(); }

}  // namespace

// Index 0 and anything above 10 give the entry without a file.
FontSpec FontFor(uint8_t font) { return font <= 10 ? kFonts[font] : kFonts[0]; }

FontCells LoadFont(const QString& lang_dir, const FontSpec& spec) {
  // Without a language folder there is no font to look for, and the file is named alone.
  const QString path = lang_dir.isEmpty()
                           ? QString::fromLatin1(spec.file)
                           : NativePath(lang_dir + '/' + QString::fromLatin1(spec.file));
  const QFileInfo info(path);
  // An empty language folder is refused here too, with the bare file name in the message.
  if (lang_dir.isEmpty() || !info.isFile() || !info.isReadable()) {
    throw QuibrelError(LangText("Text", "FontFileMissing",
                                "The font file %1 is missing or cannot be read.")
                           .arg(path));
  }
  {
    const std::lock_guard lock(cache_mutex);
    const auto found = Cache().constFind(path);
    if (found != Cache().constEnd() && found->size == info.size() &&
        found->modified == info.lastModified()) {
      return found->cells;
    }
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    throw QuibrelError(LangText("Text", "FontFileMissing",
                                "The font file %1 is missing or cannot be read.")
                           .arg(path));
  }
  const std::optional<LabelBitmap> picture = ReadBmp(file.readAll());
  // The picture must be exactly 256 cells wide and one cell high, for example 3072 × 20 for the 12
  // × 20 font.
  if (!picture || picture->width() != 256 * spec.w || picture->height() != spec.h) {
    throw QuibrelError(LangText("Text", "FontFileDamaged",
                                "The font file %1 is damaged: it is not a picture of 256 cells "
                                "of %2 x %3 pixels.")
                           .arg(path)
                           .arg(spec.w)
                           .arg(spec.h));
  }
  // Callers hold their own shared pointer, so a later clear or replacement leaves fonts in use
  // intact.
  auto cells = std::make_shared<const LabelBitmap>(*picture);
  const std::lock_guard lock(cache_mutex);
  Cache().insert(path, CachedFont{info.size(), info.lastModified(), cells});
  return cells;
}

void ForgetLoadedFonts() {
  const std::lock_guard lock(cache_mutex);
  Cache().clear();
}

}  // namespace quibrel
