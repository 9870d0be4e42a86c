#include "csvgoods/csv_reader.h"

#include <QStringDecoder>
#include <algorithm>
#include <csv.h>
#include <map>

#include "core/quibrel_error.h"
#include "i18n/lang_text.h"

namespace quibrel {

namespace {

// How many rows the delimiter is judged on.
constexpr int kSampleRows = 50;
constexpr char kCandidates[] = {';', '\t', ','};

int LineOfOffset(const QByteArray& bytes, qsizetype offset) {
  return static_cast<int>(std::count(bytes.cbegin(), bytes.cbegin() + offset, '\n')) + 1;
}

// Text files hold no control characters other than tab and the line breaks; anything else
// means a binary file (or UTF-16 without its byte-order mark).
void CheckIsText(const QByteArray& utf8) {
  for (qsizetype i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F) {
      throw QuibrelError(LangText("Import", "CsvNotText",
                                  "Line %1 holds bytes that are not text: this is not a price "
                                  "list saved as CSV or text")
                             .arg(LineOfOffset(utf8, i)));
    }
  }
}

QString DecodeLegacy(const QByteArray& bytes, const char16_t* code_page) {
  QString text(bytes.size(), Qt::Uninitialized);
  QChar* out = text.data();
  for (const char byte : bytes) {
    const auto b = static_cast<unsigned char>(byte);
    const char16_t unit = b < 0x80 ? b : (code_page != nullptr ? code_page[b - 0x80] : 0);
    *out++ = (b >= 0x80 && unit == 0) ? QChar(QChar::ReplacementCharacter) : QChar(unit);
  }
  return text;
}

bool IsUtf8(const QByteArray& bytes) {
  QStringDecoder decoder(QStringDecoder::Utf8);
  const QString ignored = decoder(bytes);
  return !decoder.hasError();
}

[[noreturn]] void ThrowNotUtf8(const QByteArray& bytes) {
  int line = 1;
  for (const QByteArray& text : bytes.split('\n')) {
    if (!IsUtf8(text)) break;
    ++line;
  }
  throw QuibrelError(LangText("Import", "CsvNotUtf8",
                              "Line %1 is not UTF-8 text; read the file in the legacy code page")
                         .arg(line));
}

// The file as UTF-8 without its byte-order mark, and the encoding it was read in.
QByteArray ToUtf8(QByteArray bytes, const CsvOptions& options, CsvEncoding* found) {
  CsvEncoding encoding = options.encoding;
  if (bytes.startsWith("\xEF\xBB\xBF")) {
    bytes.remove(0, 3);
    if (encoding == CsvEncoding::kAuto) encoding = CsvEncoding::kUtf8;
  } else if ((encoding == CsvEncoding::kAuto || encoding == CsvEncoding::kUtf16) &&
             (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))) {
    QStringDecoder decoder(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE
                                                        : QStringDecoder::Utf16BE);
    *found = CsvEncoding::kUtf16;
    return QString(decoder(bytes.mid(2))).toUtf8();
  }
  // Old DOS programs end their files with Ctrl-Z.
  if (bytes.endsWith('\x1A')) bytes.chop(1);
  if (encoding == CsvEncoding::kAuto || encoding == CsvEncoding::kUtf16) {
    encoding = IsUtf8(bytes) ? CsvEncoding::kUtf8 : CsvEncoding::kLegacy;
  }
  *found = encoding;
  if (encoding == CsvEncoding::kLegacy) return DecodeLegacy(bytes, options.legacy_code_page).toUtf8();
  if (!IsUtf8(bytes)) ThrowNotUtf8(bytes);
  return bytes;
}

// Feeds libcsv one line of the file at a time, so that each row knows the line it starts on.
// libcsv is C: its callbacks must not throw, so they note a problem and the loop reports it.
class RecordParser {
 public:
  RecordParser(char delimiter, int max_records) : max_records_(max_records) {
    if (csv_init(&parser_, CSV_STRICT | CSV_STRICT_FINI) != 0) {
      throw QuibrelError(QStringLiteral("The CSV reader could not start"));
    }
    csv_set_delim(&parser_, static_cast<unsigned char>(delimiter));
    // A tab is a delimiter, not a blank to drop, when the file is tab separated.
    csv_set_space_func(&parser_, delimiter == '\t' ? &IsSpaceOnly : &IsSpaceOrTab);
  }
  ~RecordParser() { csv_free(&parser_); }
  RecordParser(const RecordParser&) = delete;
  RecordParser& operator=(const RecordParser&) = delete;

  QVector<CsvRecord> Parse(const QByteArray& utf8) {
    qsizetype start = 0;
    int line = 1;
    while (start < utf8.size() && !Full()) {
      qsizetype end = start;
      while (end < utf8.size() && utf8[end] != '\n' && utf8[end] != '\r') ++end;
      if (end < utf8.size()) {
        // A line ends with LF, CR LF or a lone CR.
        end += (utf8[end] == '\r' && end + 1 < utf8.size() && utf8[end + 1] == '\n') ? 2 : 1;
      }
      FeedLine(utf8, start, end - start, line);
      start = end;
      ++line;
    }
    if (!Full()) {
      if (csv_fini(&parser_, &OnField, &OnRow, this) != 0) {
        throw QuibrelError(LangText("Import", "CsvOpenQuote",
                                    "The quote that opens a field on line %1 is never closed")
                               .arg(row_line_));
      }
      CheckCallbacks();
    }
    return std::move(records_);
  }

 private:
  static int IsSpaceOnly(unsigned char c) { return c == ' '; }
  static int IsSpaceOrTab(unsigned char c) { return c == ' ' || c == '\t'; }

  bool Full() const { return max_records_ >= 0 && records_.size() >= max_records_; }

  void FeedLine(const QByteArray& utf8, qsizetype start, qsizetype length, int line) {
    if (!row_open_) {
      row_line_ = line;
      row_bytes_ = 0;
    }
    row_bytes_ += length;
    if (row_bytes_ > kMaxCsvRowBytes) {
      throw QuibrelError(LangText("Import", "CsvRowTooLong",
                                  "The row on line %1 is longer than %2 bytes: this is not a "
                                  "price list, or a quote is missing its partner")
                             .arg(row_line_)
                             .arg(kMaxCsvRowBytes));
    }
    rows_ended_ = 0;
    const char* bytes = utf8.constData() + start;
    const size_t parsed = csv_parse(&parser_, bytes, static_cast<size_t>(length), &OnField,
                                    &OnRow, this);
    if (parsed != static_cast<size_t>(length)) {
      throw QuibrelError(LangText("Import", "CsvQuote",
                                  "Line %1: a quote is out of place. A field that holds a "
                                  "quote is written in quotes, with the quote doubled")
                             .arg(line));
    }
    CheckCallbacks();
    // A row that did not end on this line goes on into the next one, unless the line was blank.
    if (rows_ended_ > 0) {
      row_open_ = false;
    } else if (!row_open_) {
      const auto blank = [this](char c) {
        return c == '\r' || c == '\n' || parser_.is_space(static_cast<unsigned char>(c));
      };
      row_open_ = !std::all_of(bytes, bytes + length, blank);
    }
  }

  void CheckCallbacks() {
    if (too_many_fields_) {
      throw QuibrelError(LangText("Import", "CsvTooManyFields",
                                  "The row on line %1 has more than %2 fields: this is not a "
                                  "price list")
                             .arg(row_line_)
                             .arg(kMaxCsvFields));
    }
  }

  static void OnField(void* data, size_t length, void* self_pointer) {
    auto* self = static_cast<RecordParser*>(self_pointer);
    if (self->cells_.size() >= kMaxCsvFields) {
      self->too_many_fields_ = true;
      return;
    }
    self->cells_ << (length == 0 ? QString()
                                 : QString::fromUtf8(static_cast<const char*>(data),
                                                     static_cast<qsizetype>(length)));
  }

  static void OnRow(int, void* self_pointer) {
    auto* self = static_cast<RecordParser*>(self_pointer);
    ++self->rows_ended_;
    if (!self->too_many_fields_ && FilledCellCount(self->cells_) > 0 && !self->Full()) {
      self->records_.push_back({self->row_line_, std::move(self->cells_)});
    }
    self->cells_.clear();
  }

  csv_parser parser_;
  int max_records_;
  QVector<CsvRecord> records_;
  QStringList cells_;
  bool row_open_ = false;
  int row_line_ = 1;
  qsizetype row_bytes_ = 0;
  int rows_ended_ = 0;
  bool too_many_fields_ = false;
};

// The delimiter that splits the first rows into the same number of fields most often; then the
// one giving more fields; then the order of kCandidates.
char FindDelimiter(const QByteArray& utf8) {
  char best = kCandidates[0];
  double best_share = 0;
  int best_fields = 1;
  for (const char candidate : kCandidates) {
    QVector<CsvRecord> sample;
    try {
      sample = RecordParser(candidate, kSampleRows).Parse(utf8);
    } catch (const QuibrelError&) {
      continue;  // quotes that do not fit this delimiter
    }
    if (sample.isEmpty()) continue;
    std::map<int, int> rows_with;
    for (const CsvRecord& record : sample) ++rows_with[FilledCellCount(record.cells)];
    int fields = 0, rows = 0;
    for (const auto& [count, with] : rows_with) {
      if (with >= rows) {  // on a tie the larger count wins
        fields = count;
        rows = with;
      }
    }
    if (fields < 2) continue;
    const double share = double(rows) / sample.size();
    if (share > best_share || (share == best_share && fields > best_fields)) {
      best = candidate;
      best_share = share;
      best_fields = fields;
    }
  }
  return best;
}

}  // namespace

int FilledCellCount(const QStringList& cells) {
  int count = static_cast<int>(cells.size());
  while (count > 0 && cells[count - 1].isEmpty()) --count;
  return count;
}

CsvTable ReadCsv(const QByteArray& bytes, const CsvOptions& options) {
  if (bytes.size() > kMaxCsvFileBytes) {
    throw QuibrelError(LangText("Import", "CsvTooLarge",
                                "The file is larger than %1 MB: this is not a price list")
                           .arg(kMaxCsvFileBytes / (1024 * 1024)));
  }
  CsvTable table;
  const QByteArray utf8 = ToUtf8(bytes, options, &table.encoding);
  CheckIsText(utf8);
  table.delimiter = options.delimiter != 0 ? options.delimiter : FindDelimiter(utf8);
  table.records = RecordParser(table.delimiter, -1).Parse(utf8);
  return table;
}

}  // namespace quibrel
