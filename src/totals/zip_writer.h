#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>
#include <QVector>
#include <cstdint>
#include <memory>
#include <string_view>

namespace quibrel {

// Writes a zip archive one entry at a time, each entry deflated as its bytes stream in, so an
// entry of hundreds of megabytes costs no more memory than a buffer. The archive appears at its
// path only when Commit() succeeds; an archive abandoned before that (an error, an exception)
// leaves the path as it was.
//
// Sizes and offsets use the classic 32-bit fields, which every reader understands; an archive
// that would pass 4 GiB is refused with an error rather than written damaged.
// Every method throws QuibrelError.
class ZipWriter {
 public:
  // level: zlib's compression level, 1 (fastest) to 9 (smallest).
  ZipWriter(const QString& path, int level);
  ~ZipWriter();
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  // Starts the next entry; the previous one must be finished.
  void StartEntry(const QByteArray& name);
  void Write(std::string_view bytes);
  void FinishEntry();
  // Writes the archive's directory and puts the archive in place.
  void Commit();

 private:
  struct Entry {
    QByteArray name;
    uint32_t crc = 0;
    uint32_t compressed_size = 0;
    uint32_t size = 0;
    uint32_t offset = 0;
  };
  struct Deflater;

  void Deflate(const char* data, size_t size, int flush);
  void WriteRaw(const char* data, qint64 size);
  void FlushOutput();
  uint32_t Offset32(qint64 offset) const;
  [[noreturn]] void Fail(const QString& reason) const;

  QString path_;
  QSaveFile file_;
  std::unique_ptr<Deflater> deflater_;
  QVector<Entry> entries_;
  bool in_entry_ = false;
  qint64 entry_start_ = 0;
  uint32_t entry_crc_ = 0;
  qint64 entry_size_ = 0;
  QByteArray output_;
  qint64 output_used_ = 0;
};

}  // namespace quibrel
