/*
 * Writes a zip archive through a QSaveFile, one entry at a time. StartEntry writes a local header
 * with the crc and sizes left at zero. Write checksums and counts the bytes, then passes them
 * through one raw deflate stream into output_. FinishEntry ends the stream and patches the header
 * in place. entries_ keeps each entry's crc, sizes and offset, so Commit can write the central
 * directory and end record after the last entry and then commit the save file.
 */
#include "totals/zip_writer.h"

#include <zlib.h>

#include <limits>

#include "core/quibrel_error.h"

namespace quibrel {

namespace {

constexpr qint64 kOutputBuffer = 256 * 1024;
constexpr uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr uint32_t kDirectoryHeaderSignature = 0x02014b50;
constexpr uint32_t kDirectoryEndSignature = 0x06054b50;
constexpr uint16_t kVersionNeeded = 20;  // deflate
constexpr uint16_t kDeflated = 8;
constexpr uint16_t kDosTime = 0;
constexpr uint16_t kDosDate = (1 << 5) | 1;  // 1 January 1980, as office programs write
// Where the crc and the two sizes sit in a local header; they are filled in once the entry ends.
constexpr qint64 kLocalCrcOffset = 14;

// Zip fields are little-endian: 0x1234 is appended as 0x34, then 0x12.
void Put16(QByteArray& out, uint16_t value) {
  out.append(static_cast<char>(value & 0xff));
  out.append(static_cast<char>(value >> 8));
}

void Put32(QByteArray& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.append(static_cast<char>((value >> shift) & 0xff));
}

}  // namespace

// ready makes deflateEnd run only after deflateInit2 has succeeded. This matters because this
// member is still destroyed when the constructor throws.
struct ZipWriter::Deflater {
  z_stream stream{};
  bool ready = false;
  ~Deflater() {
    if (ready) deflateEnd(&stream);
  }
};

ZipWriter::ZipWriter(const QString& path, int level)
    : path_(path), file_(path), deflater_(std::make_unique<Deflater>()), output_(kOutputBuffer, '\0') {
  if (!file_.open(QIODevice::WriteOnly)) Fail(file_.errorString());
  // Raw deflate (negative window bits): the zip headers carry the check sum themselves.
  if (deflateInit2(&deflater_->stream, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    Fail(QStringLiteral("the compressor could not start"));
  }
  deflater_->ready = true;
}

ZipWriter::~ZipWriter() {
  // Without Commit() the temporary file goes and the path keeps what it held.
  if (file_.isOpen()) file_.cancelWriting();
}

void ZipWriter::StartEntry(const QByteArray& name) {
  if (in_entry_) FinishEntry();
  // The previous entry's compressed bytes must reach the file before file_.pos() is taken as the
  // new header's offset.
  FlushOutput();
  entry_start_ = file_.pos();
  entries_.append({name, 0, 0, 0, Offset32(entry_start_)});
  QByteArray header;
  Put32(header, kLocalHeaderSignature);
  Put16(header, kVersionNeeded);
  Put16(header, 0);  // flags
  Put16(header, kDeflated);
  Put16(header, kDosTime);
  Put16(header, kDosDate);
  Put32(header, 0);  // crc, compressed size and size: filled in by FinishEntry
  Put32(header, 0);
  Put32(header, 0);
  Put16(header, static_cast<uint16_t>(name.size()));
  Put16(header, 0);  // no extra field
  header.append(name);
  WriteRaw(header.constData(), header.size());
  // One stream is reset and reused for every entry. crc32 with no data gives the starting check
  // value.
  deflateReset(&deflater_->stream);
  entry_crc_ = static_cast<uint32_t>(crc32(0, nullptr, 0));
  entry_size_ = 0;
  in_entry_ = true;
}

// The crc and size cover the uncompressed bytes. The compressed size is worked out later from file
// positions in FinishEntry.
void ZipWriter::Write(std::string_view bytes) {
  if (bytes.empty()) return;
  entry_crc_ = static_cast<uint32_t>(
      crc32_z(entry_crc_, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
  entry_size_ += static_cast<qint64>(bytes.size());
  Deflate(bytes.data(), bytes.size(), Z_NO_FLUSH);
}

void ZipWriter::FinishEntry() {
  Deflate(nullptr, 0, Z_FINISH);
  FlushOutput();
  const qint64 end = file_.pos();
  Entry& entry = entries_.last();
  entry.crc = entry_crc_;
  // StartEntry's header is 30 bytes before the name (4 + 5 × 2 + 3 × 4 + 2 × 2), so what lies
  // between the name and end is the deflated data.
  entry.compressed_size = Offset32(end - entry_start_ - 30 - entry.name.size());
  entry.size = Offset32(entry_size_);
  QByteArray sizes;
  Put32(sizes, entry.crc);
  Put32(sizes, entry.compressed_size);
  Put32(sizes, entry.size);
  // The crc sits 14 bytes in, after the signature and five 16-bit fields. Seeking back to end
  // afterwards lets the next entry append.
  if (!file_.seek(entry_start_ + kLocalCrcOffset)) Fail(file_.errorString());
  WriteRaw(sizes.constData(), sizes.size());
  if (!file_.seek(end)) Fail(file_.errorString());
  in_entry_ = false;
}

void ZipWriter::Commit() {
  if (in_entry_) FinishEntry();
  const uint32_t directory_offset = Offset32(file_.pos());
  QByteArray directory;
  for (const Entry& entry : entries_) {
    Put32(directory, kDirectoryHeaderSignature);
    Put16(directory, kVersionNeeded);  // made by: MS-DOS attributes, as office programs write
    Put16(directory, kVersionNeeded);
    Put16(directory, 0);
    Put16(directory, kDeflated);
    Put16(directory, kDosTime);
    Put16(directory, kDosDate);
    Put32(directory, entry.crc);
    Put32(directory, entry.compressed_size);
    Put32(directory, entry.size);
    Put16(directory, static_cast<uint16_t>(entry.name.size()));
    Put16(directory, 0);  // extra field
    Put16(directory, 0);  // comment
    Put16(directory, 0);  // disk
    Put16(directory, 0);  // internal attributes
    Put32(directory, 0);  // external attributes
    Put32(directory, entry.offset);
    directory.append(entry.name);
  }
  Put32(directory, kDirectoryEndSignature);
  Put16(directory, 0);
  Put16(directory, 0);
  Put16(directory, static_cast<uint16_t>(entries_.size()));
  Put16(directory, static_cast<uint16_t>(entries_.size()));
  // directory now holds the entry headers plus the end record's signature and four 16-bit fields.
  // Subtracting those 12 bytes leaves the size of the entry headers alone.
  Put32(directory, static_cast<uint32_t>(directory.size() - 4 - 2 * 4));
  Put32(directory, directory_offset);
  Put16(directory, 0);
  // Throws, before the directory is written, if the archive's end would pass the 32-bit range.
  Offset32(file_.pos() + directory.size());  // the whole archive must stay within 4 GiB
  WriteRaw(directory.constData(), directory.size());
  if (!file_.commit()) Fail(file_.errorString());
}

// Calls deflate repeatedly, writing output_ to the file whenever it fills. Z_BUF_ERROR only means
// a call could make no progress. With Z_FINISH the loop runs until Z_STREAM_END; otherwise it
// stops once all input is taken and output room is left.
void ZipWriter::Deflate(const char* data, size_t size, int flush) {
  z_stream& stream = deflater_->stream;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
  stream.avail_in = static_cast<uInt>(size);
  while (true) {
    if (output_used_ == kOutputBuffer) FlushOutput();
    stream.next_out = reinterpret_cast<Bytef*>(output_.data() + output_used_);
    stream.avail_out = static_cast<uInt>(kOutputBuffer - output_used_);
    const int result = deflate(&stream, flush);
    output_used_ = kOutputBuffer - stream.avail_out;
    if (result == Z_STREAM_END) return;
    if (result != Z_OK && result != Z_BUF_ERROR) Fail(QStringLiteral("the compressor failed"));
    // Without Z_FINISH, deflate has taken everything once it leaves room in the output.
    if (flush != Z_FINISH && stream.avail_in == 0 && stream.avail_out > 0) return;
  }
}

void ZipWriter::FlushOutput() {
  if (output_used_ == 0) return;
  WriteRaw(output_.constData(), output_used_);
  output_used_ = 0;
}

void ZipWriter::WriteRaw(const char* data, qint64 size) {
  if (file_.write(data, size) != size) Fail(file_.errorString());
}

uint32_t ZipWriter::Offset32(qint64 offset) const {
  if (offset > std::numeric_limits<uint32_t>::max()) {
    Fail(QStringLiteral("it would be larger than 4 GB"));
  }
  return static_cast<uint32_t>(offset);
}

// Every failure becomes a QuibrelError naming the path. The uncommitted save file is then
// discarded by the destructor.
void ZipWriter::Fail(const QString& reason) const {
  throw QuibrelError(QStringLiteral("The file %1 could not be written: %2").arg(path_, reason));
}

}  // namespace quibrel
