#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

namespace quibrel {

// How the bytes of a price list are turned into text.
enum class CsvEncoding {
  kAuto,    // a byte-order mark, else UTF-8 when the bytes are valid UTF-8, else legacy
  kUtf8,
  kLegacy,  // the 8-bit Windows code page of the interface language
  kUtf16,   // only found, from its byte-order mark (spreadsheets save "Unicode text" so)
};

struct CsvOptions {
  char delimiter = 0;  // ',', ';' or '\t'; 0 finds it from the file
  CsvEncoding encoding = CsvEncoding::kAuto;
  // The characters of the bytes 0x80 to 0xFF in the legacy code page (0 where it has none).
  const char16_t* legacy_code_page = nullptr;
};

// One row of the file and the line of the file it starts on (a quoted field may hold line
// breaks, so a row can span lines).
struct CsvRecord {
  int line = 0;
  QStringList cells;
};

struct CsvTable {
  char delimiter = ';';
  CsvEncoding encoding = CsvEncoding::kUtf8;  // as read: kUtf8, kLegacy or kUtf16
  // Rows in file order; blank lines and rows whose every cell is empty are left out.
  QVector<CsvRecord> records;
};

// Limits past which a file is not a price list: they keep a damaged or foreign file from
// filling memory or the mapping dialog.
inline constexpr qsizetype kMaxCsvFileBytes = 64 * 1024 * 1024;
inline constexpr qsizetype kMaxCsvRowBytes = 64 * 1024;
inline constexpr int kMaxCsvFields = 128;

// Reads a price list: fields as RFC 4180 has them (quoted fields with doubled quotes and line
// breaks inside), with the encoding and the delimiter found from the file unless the options
// name them. Blanks around an unquoted field are dropped. Throws QuibrelError with a message
// naming the line for a file that is not text, a quote out of place, a row past the limits or
// bytes that are not UTF-8 when UTF-8 was asked for.
CsvTable ReadCsv(const QByteArray& bytes, const CsvOptions& options);

// The number of cells without the empty ones at its end.
int FilledCellCount(const QStringList& cells);

}  // namespace quibrel
