/*
 * Streams an .xlsx workbook into a ZipWriter, with each sheet as one archive entry. A sheet's XML
 * is built up in xml_ and handed to the archive when a row starts with the buffer at kFlushAt or
 * more, and again when the sheet ends. Calls go StartSheet, then StartRow followed by cell calls
 * for each row, then Close once. StartSheet and StartRow close whatever sheet or row is still
 * open, so there is no public end call. Close writes the fixed workbook parts, listing sheets 1 to
 * sheets_, and the style sheet whose format 1 every cell and column names, then commits the
 * archive.
 */
#include "totals/xlsx_writer.h"

#include <charconv>
#include <cmath>

namespace quibrel {

namespace {

// Fast compression: the workbook is a temporary file the spreadsheet program opens at once, and
// the strongest levels take twice as long for a file a quarter smaller.
constexpr int kCompressionLevel = 1;
// The buffer is checked against this size only when a row starts, so it can pass the size by up to
// one row.
constexpr size_t kFlushAt = 256 * 1024;
// The cell format of every cell and column: Arial 10 (format 0 is the workbook's default).
constexpr char kCellStyle[] = "1";
// Excel measures widths in the widths of the default font's digit, 7 pixels, plus 5 pixels of
// cell padding, kept to 1/256 of a character.
constexpr double kDigitPixels = 7, kPaddingPixels = 5;

constexpr char kXmlHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr char kMainNamespace[] = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr char kRelationNamespace[] =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// std::to_chars writes the shortest text that reads back as the same double, so 10.5 becomes
// "10.5". Only Number calls this, and only after it has checked that the value is finite.
void AppendNumber(std::string& out, double value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  out.append(text, result.ptr);
}

void AppendInteger(std::string& out, qint64 value) {
  char text[24];
  const auto result = std::to_chars(text, text + sizeof text, value);
  out.append(text, result.ptr);
}

// Builds the letters in bijective base 26, least significant letter first, then reverses them.
// Column 0 gives "A" and 25 gives "Z". For 27, rest 28 gives 'B', then rest 1 gives 'A', so the
// result is "AB".
void AppendColumnName(std::string& out, int column) {
  char letters[4];
  int count = 0;
  for (int rest = column + 1; rest > 0; rest = (rest - 1) / 26) {
    letters[count++] = static_cast<char>('A' + (rest - 1) % 26);
  }
  while (count > 0) out.push_back(letters[--count]);
}

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A spreadsheet reads _xHHHH_ in a cell's text as the character HHHH: that is how characters XML
// cannot carry are written, and an underscore that would start such a code is itself coded.
void AppendCode(std::string& out, unsigned code) {
  // The code becomes four uppercase hex digits, most significant first, between "_x" and "_". The
  // byte 0x01 becomes "_x0001_", and an underscore becomes "_x005F_".
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += "_x";
  for (int shift = 12; shift >= 0; shift -= 4) out.push_back(kHex[(code >> shift) & 0xf]);
  out.push_back('_');
}

// True when the underscore at `at` begins "_x", four hex digits and "_", which a reader would
// decode into one character.
bool StartsCode(std::string_view text, size_t at) {
  if (at + 7 > text.size() || text[at + 1] != 'x' || text[at + 6] != '_') return false;
  for (size_t i = at + 2; i < at + 6; ++i) {
    if (!IsHexDigit(text[i])) return false;
  }
  return true;
}

// Copies unchanged bytes in runs. '&', '<' and '>' become entities. Control characters other than
// tab and newline, an underscore that starts a code, and U+FFFE and U+FFFF become codes. For
// "a_x0041_b", the first underscore turns into "_x005F_", so the cell shows the text exactly as
// given.
void AppendEscaped(std::string& out, std::string_view text) {
  size_t plain = 0;  // start of the run not yet copied
  const auto copy_run = [&](size_t end) { out.append(text.data() + plain, end - plain); };
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const char* entity = nullptr;
    if (c == '&') {
      entity = "&amp;";
    } else if (c == '<') {
      entity = "&lt;";
    } else if (c == '>') {
      entity = "&gt;";
    } else if ((c < 0x20 && c != '\t' && c != '\n') || (c == '_' && StartsCode(text, i))) {
      copy_run(i);
      AppendCode(out, c);
      plain = i + 1;
      continue;
    } else if (c == 0xEF && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xBF &&
               (static_cast<unsigned char>(text[i + 2]) & 0xFE) == 0xBE) {
      // U+FFFE and U+FFFF are not characters XML allows.
      copy_run(i);
      // In UTF-8, EF BF BE is U+FFFE and EF BF BF is U+FFFF. The last byte's low bit picks which
      // one, and all three bytes are consumed.
      AppendCode(out, 0xFFFE | (static_cast<unsigned char>(text[i + 2]) & 1));
      plain = i + 3;
      i += 2;
      continue;
    } else {
      continue;
    }
    copy_run(i);
    out += entity;
    plain = i + 1;
  }
  copy_run(text.size());
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Rounds the width to whole digit pixels, adds the padding, then converts back to characters
// truncated to 1/256. For 20: 140 + 5 = 145 pixels, 145 / 7 × 256 = 5302.86, floored to 5302,
// stored as 20.7109375.
QByteArray StoredWidth(double characters) {
  const double pixels = std::round(characters * kDigitPixels) + kPaddingPixels;
  return QByteArray::number(std::floor(pixels / kDigitPixels * 256) / 256, 'g', 17);
}

}  // namespace

XlsxWriter::XlsxWriter(const QString& path) : zip_(path, kCompressionLevel) {
  xml_.reserve(kFlushAt + 4096);
}

// Ends any open sheet first, so its entry is finished before the next one starts. Sheet n is
// written to sheetn.xml, the same number Close lists. Only sheet 1 is the selected tab. Each width
// gets its own col for column c+1, and no widths means no cols element at all.
void XlsxWriter::StartSheet(const QVector<double>& widths) {
  EndSheet();
  ++sheets_;
  zip_.StartEntry("xl/worksheets/sheet" + QByteArray::number(sheets_) + ".xml");
  xml_ += kXmlHead;
  xml_ += "<worksheet xmlns=\"";
  xml_ += kMainNamespace;
  xml_ += "\" xmlns:r=\"";
  xml_ += kRelationNamespace;
  xml_ += "\"><sheetViews><sheetView ";
  if (sheets_ == 1) xml_ += "tabSelected=\"1\" ";
  xml_ += "workbookViewId=\"0\"/></sheetViews><sheetFormatPr defaultRowHeight=\"15\"/>";
  if (!widths.isEmpty()) {
    xml_ += "<cols>";
    for (int c = 0; c < widths.size(); ++c) {
      const std::string column = std::to_string(c + 1);
      xml_ += "<col min=\"" + column + "\" max=\"" + column + "\" width=\"" +
              StoredWidth(widths[c]).toStdString() + "\" style=\"" + kCellStyle +
              "\" customWidth=\"1\"/>";
    }
    xml_ += "</cols>";
  }
  xml_ += "<sheetData>";
  in_sheet_ = true;
  row_ = 0;
}

// The previous row is closed before any flush, so the buffer is only handed over between whole
// rows.
void XlsxWriter::StartRow() {
  EndRow();
  FlushIfFull();
  ++row_;
  xml_ += "<row r=\"";
  AppendInteger(xml_, row_);
  xml_ += "\">";
  in_row_ = true;
}

// The text goes inline in the cell, so no shared string table has to be kept for the whole sheet.
// xml:space="preserve" is added only when the text begins or ends with whitespace, so a reader
// keeps those characters.
void XlsxWriter::Text(int column, std::string_view utf8) {
  StartCell(column, " t=\"inlineStr\"");
  const bool keep_spaces = !utf8.empty() && (IsSpace(utf8.front()) || IsSpace(utf8.back()));
  xml_ += keep_spaces ? "<is><t xml:space=\"preserve\">" : "<is><t>";
  AppendEscaped(xml_, utf8);
  xml_ += "</t></is></c>";
}

void XlsxWriter::Number(int column, double value) {
  if (!std::isfinite(value)) {
    // A sheet number cannot be infinite; the text keeps what was stored in sight.
    Text(column, std::isnan(value) ? "nan" : (value > 0 ? "inf" : "-inf"));
    return;
  }
  StartCell(column, {});
  xml_ += "<v>";
  AppendNumber(xml_, value);
  xml_ += "</v></c>";
}

// Opens the cell with its reference and format 1: column 1 in row 3 gives <c r="B3" s="1". An
// empty type means a number cell, and the caller closes the element.
void XlsxWriter::StartCell(int column, std::string_view type) {
  xml_ += "<c r=\"";
  AppendColumnName(xml_, column);
  AppendInteger(xml_, row_);
  xml_ += "\" s=\"";
  xml_ += kCellStyle;
  xml_ += '"';
  xml_ += type;
  xml_ += '>';
}

void XlsxWriter::EndRow() {
  if (!in_row_) return;
  xml_ += "</row>";
  in_row_ = false;
}

// Does nothing outside a sheet, so StartSheet and Close can call it freely.
void XlsxWriter::EndSheet() {
  if (!in_sheet_) return;
  EndRow();
  xml_ +=
      "</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" "
      "header=\"0.3\" footer=\"0.3\"/></worksheet>";
  zip_.Write(xml_);
  xml_.clear();
  zip_.FinishEntry();
  in_sheet_ = false;
}

void XlsxWriter::FlushIfFull() {
  if (xml_.size() < kFlushAt) return;
  zip_.Write(xml_);
  xml_.clear();
}

void XlsxWriter::WritePart(const char* name, const QByteArray& content) {
  zip_.StartEntry(name);
  zip_.Write(std::string_view(kXmlHead));
  zip_.Write(std::string_view(content.constData(), static_cast<size_t>(content.size())));
  zip_.FinishEntry();
}

void XlsxWriter::Close() {
  // With no sheet written, one empty sheet is made so the workbook lists Sheet1.
  if (sheets_ == 0) StartSheet({});
  EndSheet();

  QByteArray types =
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"rels\" "
      "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
      "<Override PartName=\"/xl/workbook.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
      "<Override PartName=\"/xl/styles.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>";
  QByteArray sheets, relations;
  // Each sheet appears under the same number n three times: its content-type override, its sheet
  // element with sheetId n and r:id rIdn, and the relationship rIdn that points to sheetn.xml.
  for (int n = 1; n <= sheets_; ++n) {
    const QByteArray number = QByteArray::number(n);
    types += "<Override PartName=\"/xl/worksheets/sheet" + number +
             ".xml\" ContentType=\"application/"
             "vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
    sheets += "<sheet name=\"Sheet" + number + "\" sheetId=\"" + number + "\" r:id=\"rId" +
              number + "\"/>";
    relations += "<Relationship Id=\"rId" + number + "\" Type=\"" + kRelationNamespace +
                 "/worksheet\" Target=\"worksheets/sheet" + number + ".xml\"/>";
  }
  types += "</Types>";
  // The styles relationship takes sheets_ + 1, one past the last sheet's id, so it cannot clash
  // with a sheet's id.
  relations += "<Relationship Id=\"rId" + QByteArray::number(sheets_ + 1) + "\" Type=\"" +
               kRelationNamespace + "/styles\" Target=\"styles.xml\"/>";

  WritePart("[Content_Types].xml", types);
  WritePart("_rels/.rels",
            QByteArray("<Relationships "
                       "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                       "<Relationship Id=\"rId1\" Type=\"") +
                kRelationNamespace +
                "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
  WritePart("xl/workbook.xml", QByteArray("<workbook xmlns=\"") + kMainNamespace +
                                   "\" xmlns:r=\"" + kRelationNamespace +
                                   "\"><bookViews><workbookView/></bookViews><sheets>" + sheets +
                                   "</sheets></workbook>");
  WritePart("xl/_rels/workbook.xml.rels",
            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
                relations + "</Relationships>");
  // Format 0 uses font 0 (Calibri 11). Format 1 uses font 1 (Arial 10) and is the format
  // kCellStyle gives every cell and column.
  WritePart("xl/styles.xml",
            QByteArray("<styleSheet xmlns=\"") + kMainNamespace +
                "\"><fonts count=\"2\">"
                "<font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/>"
                "<scheme val=\"minor\"/></font>"
                "<font><sz val=\"10\"/><name val=\"Arial\"/><family val=\"2\"/></font></fonts>"
                "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
                "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
                "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border>"
                "</borders>"
                "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" "
                "borderId=\"0\"/></cellStyleXfs>"
                "<cellXfs count=\"2\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" "
                "xfId=\"0\"/><xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
                "applyFont=\"1\"/></cellXfs>"
                "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/>"
                "</cellStyles></styleSheet>");
  zip_.Commit();
}

}  // namespace quibrel
