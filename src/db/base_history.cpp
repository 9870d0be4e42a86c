/*
 * Loads and saves the list of goods bases used before, one entry per line. Load decodes the whole
 * file as UTF-8 and, when the bytes are not valid UTF-8, maps them byte by byte through the code
 * page table of the legacy language. Save writes UTF-8 lines ended by CR LF through a QSaveFile.
 * Lookups compare entries without letter case.
 */
#include "db/base_history.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include "i18n/text_decoding.h"

namespace quibrel {

namespace {

QString DecodeHistory(const QByteArray& bytes, int legacy_language_id) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8.decode(bytes);
  if (!utf8.hasError()) {
    // A leading byte order mark is dropped so that the first entry compares equal to a plain path.
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    return text;
  }
  // Bytes below 0x80 stay as they are; a byte from 0x80 up is looked up at value minus 0x80 in the
  // upper-half table, so byte 0xC4 reads index 0x44.
  const char16_t* upper_half = AnsiCodePageOfLanguage(legacy_language_id);
  text.clear();
  text.reserve(bytes.size());
  for (const char byte : bytes) {
    const auto value = static_cast<unsigned char>(byte);
    text.append(value < 0x80 ? QChar(value) : QChar(upper_half[value - 0x80]));
  }
  return text;
}

}  // namespace

BaseHistory::BaseHistory(QString path, int legacy_language_id)
    : path_(std::move(path)), legacy_language_id_(legacy_language_id) {}

void BaseHistory::Load() {
  entries_.clear();
  QFile file(path_);
  // An unreadable file leaves the list empty, the same as a missing one.
  if (!file.open(QIODevice::ReadOnly)) return;
  const QString text = DecodeHistory(file.readAll(), legacy_language_id_);
  for (QString line : text.split('\n')) {
    // Splitting on LF and chopping a trailing CR reads both CR LF and bare LF files.
    if (line.endsWith('\r')) line.chop(1);
    if (!line.isEmpty()) entries_.append(line);
  }
}

bool BaseHistory::Save() const {
  QByteArray bytes;
  for (const QString& entry : entries_) bytes += entry.toUtf8() + "\r\n";
  // Written whole or not at all: a full disk never leaves half a list.
  QSaveFile file(path_);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

int BaseHistory::IndexOf(const QString& base) const {
  for (int i = 0; i < entries_.size(); ++i) {
    if (entries_[i].compare(base, Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

bool BaseHistory::Contains(const QString& base) const { return IndexOf(base) >= 0; }

bool BaseHistory::AppendIfMissing(const QString& base) {
  if (Contains(base)) return false;
  entries_.append(base);
  return true;
}

bool BaseHistory::RemoveAt(int index) {
  if (index < 0 || index >= entries_.size()) return false;
  entries_.removeAt(index);
  return true;
}

}  // namespace quibrel
