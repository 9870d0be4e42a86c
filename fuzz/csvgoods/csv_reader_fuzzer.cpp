// Feeds arbitrary bytes to the price list reader, with the delimiter and encoding found or
// chosen, and the header matching and presets that follow. A refusal is a QuibrelError; every
// row that is read must name a line inside the file and hold no more fields than allowed.
#include <QByteArray>
#include <cstdint>
#include <cstdlib>

#include "core/quibrel_error.h"
#include "csvgoods/csv_reader.h"
#include "csvgoods/goods_columns.h"
#include "csvgoods/import_memory.h"
#include "i18n/text_decoding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const quibrel::GoodsVocabulary words;
  // The first byte chooses the options, as the dialog and the command line can.
  constexpr char kDelimiters[] = {0, ';', ',', '\t'};
  constexpr quibrel::CsvEncoding kEncodings[] = {
      quibrel::CsvEncoding::kAuto, quibrel::CsvEncoding::kUtf8, quibrel::CsvEncoding::kLegacy,
      quibrel::CsvEncoding::kUtf16};
  const quibrel::CsvOptions options{kDelimiters[data[0] & 3], kEncodings[(data[0] >> 2) & 3],
                                    quibrel::AnsiCodePageOfLanguage(1049)};
  const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
  quibrel::CsvTable table;
  try {
    table = quibrel::ReadCsv(bytes, options);
  } catch (const quibrel::QuibrelError&) {
    return 0;
  }
  const int lines = static_cast<int>(bytes.count('\n') + bytes.count('\r')) + 1;
  int previous = 0;
  for (const quibrel::CsvRecord& record : table.records) {
    if (record.line <= previous || record.line > lines) std::abort();
    if (record.cells.size() > quibrel::kMaxCsvFields) std::abort();
    previous = record.line;
  }
  quibrel::ImportMemory memory;
  memory.columns = QStringLiteral("plu,name1,price");
  const quibrel::ImportPreset preset = quibrel::PresetFor(table, words, memory);
  if (preset.columns.size() != quibrel::ColumnCount(table, preset.header)) std::abort();
  return 0;
}
