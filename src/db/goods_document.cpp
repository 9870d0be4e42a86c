/*
 * Builds a minimal word-processor package for the goods list and writes it as a zip archive with
 * libzip. The package has three parts: a content-types part, a package relationship pointing at
 * the main document, and the document XML. DocumentXml produces that XML: a bordered, fixed-layout
 * table whose first row holds the captions and whose further rows hold one goods item each. It
 * reads values by position through ValueAt, so the list's cursor never moves. A failure at any
 * libzip step discards the archive and throws through Fail with the file's name and libzip's
 * reason.
 */
#include "db/goods_document.h"

#include <zip.h>

#include <QDir>
#include <QFile>
#include <QVariant>
#include <deque>

#include "core/quibrel_error.h"
#include "db/goods_rules.h"
#include "db/row_set.h"
#include "i18n/lang_text.h"

namespace quibrel {

namespace {

// WordprocessingML measures widths in twentieths of a point, so a 130-point column becomes 2600
// twips.
constexpr int kTwipsPerPoint = 20;

constexpr char kContentTypes[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/>)"
    R"(<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>)"
    R"(</Types>)";

constexpr char kPackageRelationships[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/>)"
    R"(</Relationships>)";

constexpr char kDocumentStart[] =
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
    R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main">)"
    R"(<w:body><w:p/><w:p/><w:tbl><w:tblPr><w:tblW w:w="0" w:type="auto"/><w:tblBorders>)"
    R"(<w:top w:val="single" w:sz="4" w:space="0" w:color="auto"/>)"
    R"(<w:left w:val="single" w:sz="4" w:space="0" w:color="auto"/>)"
    R"(<w:bottom w:val="single" w:sz="4" w:space="0" w:color="auto"/>)"
    R"(<w:right w:val="single" w:sz="4" w:space="0" w:color="auto"/>)"
    R"(<w:insideH w:val="single" w:sz="4" w:space="0" w:color="auto"/>)"
    R"(<w:insideV w:val="single" w:sz="4" w:space="0" w:color="auto"/>)"
    R"(</w:tblBorders><w:tblLayout w:type="fixed"/></w:tblPr>)";

// A word processor expects a paragraph after a table at the end of the body.
constexpr char kDocumentEnd[] = R"(</w:tbl><w:p/></w:body></w:document>)";

// XML 1.0 has no place for most control characters; a name read from a scale may hold them.
void AppendEscaped(QByteArray& xml, const QString& text) {
  QString clean;
  clean.reserve(text.size());
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    // Drops every control character except tab, line feed and carriage return, and drops U+FFFE
    // and U+FFFF; for example "A\x01B" is written as "AB".
    if ((u < 0x20 && u != '\t' && u != '\n' && u != '\r') || u == 0xFFFE || u == 0xFFFF) continue;
    clean.append(c);
  }
  // Escaping byte by byte after UTF-8 encoding is sound because a multibyte UTF-8 sequence never
  // contains an ASCII byte such as '&' or '<'.
  for (const char byte : clean.toUtf8()) {
    switch (byte) {
      case '&':
        xml += "&amp;";
        break;
      case '<':
        xml += "&lt;";
        break;
      case '>':
        xml += "&gt;";
        break;
      case '"':
        xml += "&quot;";
        break;
      default:
        xml += byte;
    }
  }
}

// Emits one table cell. Its width matches the table grid column and is given in dxa, the twip
// unit.
void AppendCell(QByteArray& xml, int width_twips, const QString& text) {
  xml += "<w:tc><w:tcPr><w:tcW w:w=\"";
  xml += QByteArray::number(width_twips);
  xml += "\" w:type=\"dxa\"/></w:tcPr>";
  // A table cell must hold at least one paragraph, so empty text still gets a bare paragraph.
  if (text.isEmpty()) {
    xml += "<w:p/></w:tc>";
    return;
  }
  // Stored prices end in a blank under some locales; preserve keeps it.
  xml += "<w:p><w:r><w:t xml:space=\"preserve\">";
  AppendEscaped(xml, text);
  xml += "</w:t></w:r></w:p></w:tc>";
}

// Null values become empty cells rather than the text of a null variant.
QString TextOf(const QVariant& value) { return value.isNull() ? QString() : value.toString(); }

// Numeric columns are reformatted as integers, so stored text such as "0042" is written as 42.
QString NumberOf(const QVariant& value) {
  return value.isNull() ? QString() : QString::number(value.toLongLong());
}

QByteArray DocumentXml(const RowSet& goods, const QStringList& captions) {
  int widths[kGoodsColumnCount];
  for (int column = 0; column < kGoodsColumnCount; ++column) {
    // The width array is used both for the grid columns and for every cell, which keeps each cell
    // as wide as its column.
    widths[column] = kGoodsDocumentWidths[column] * kTwipsPerPoint;
  }
  int fields[kGoodsColumnCount];
  for (int column = 0; column < kGoodsColumnCount; ++column) {
    // A column whose field the row set lacks gets index -1; ValueAt then returns a null value, so
    // that column's cells come out empty.
    fields[column] = goods.FieldIndex(GoodsColumns()[column].field);
  }
  QByteArray xml;
  // This is only a size hint (1024 bytes plus about 900 per row); for 100 goods that is 1024 + 101
  // * 900 = 91,924 bytes, and the array still grows if the estimate is too small.
  xml.reserve(1024 + (goods.RecordCount() + 1) * 900);
  xml += kDocumentStart;
  xml += "<w:tblGrid>";
  for (int width : widths) xml += "<w:gridCol w:w=\"" + QByteArray::number(width) + "\"/>";
  xml += "</w:tblGrid><w:tr>";
  for (int column = 0; column < kGoodsColumnCount; ++column) {
    // value() yields an empty string for a missing caption, so a short caption list leaves empty
    // header cells instead of failing.
    AppendCell(xml, widths[column], captions.value(column));
  }
  xml += "</w:tr>";
  for (int position = 0; position < goods.RecordCount(); ++position) {
    xml += "<w:tr>";
    for (int column = 0; column < kGoodsColumnCount; ++column) {
      const QVariant value = goods.ValueAt(position, fields[column]);
      // PLU and shelf life are numbers; names, type and price are shown as stored.
      const bool number = column == 0 || column == kGoodsColumnCount - 1;
      AppendCell(xml, widths[column], number ? NumberOf(value) : TextOf(value));
    }
    xml += "</w:tr>";
  }
  xml += kDocumentEnd;
  return xml;
}

[[noreturn]] void Fail(const QString& file, const QString& reason) {
  throw QuibrelError(DocumentNotWrittenText(file, reason));
}

}  // namespace

// The reason is passed through unchanged. The path is shown with the platform's separators, so on
// Windows "C:/out/goods.docx" appears as "C:\out\goods.docx".
QString DocumentNotWrittenText(const QString& file, const QString& reason) {
  return LangText("Text", "DocumentNotWritten", "The document %1 could not be written: %2")
      .arg(QDir::toNativeSeparators(file), reason);
}

void WriteGoodsDocument(const QString& file, const RowSet& goods, const QStringList& captions) {
  // libzip reads the parts when it closes the archive, so they live until then.
  std::deque<QByteArray> parts;
  parts.emplace_back(kContentTypes);
  parts.emplace_back(kPackageRelationships);
  parts.push_back(DocumentXml(goods, captions));
  // names[i] is the archive path for parts[i]; both hold three entries in the same order.
  const char* names[] = {"[Content_Types].xml", "_rels/.rels", "word/document.xml"};

  int error = 0;
  // ZIP_TRUNCATE makes an existing file at this path be replaced, not extended.
  zip_t* archive = zip_open(QFile::encodeName(file).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (archive == nullptr) {
    zip_error_t zip_error;
    // On a failed open libzip gives only an error code. A temporary zip_error_t turns that code
    // into text and is released before the throw.
    zip_error_init_with_code(&zip_error, error);
    const QString reason = QString::fromLocal8Bit(zip_error_strerror(&zip_error));
    zip_error_fini(&zip_error);
    Fail(file, reason);
  }
  for (size_t i = 0; i < parts.size(); ++i) {
    zip_source_t* source = zip_source_buffer(archive, parts[i].constData(),
                                             static_cast<zip_uint64_t>(parts[i].size()), 0);
    const zip_int64_t index =
        source == nullptr ? -1 : zip_file_add(archive, names[i], source, ZIP_FL_OVERWRITE);
    if (index < 0) {
      // A source that was not added still belongs to the caller, so it is freed here before the
      // archive is discarded.
      if (source != nullptr) zip_source_free(source);
      const QString reason = QString::fromLocal8Bit(zip_strerror(archive));
      zip_discard(archive);
      Fail(file, reason);
    }
    // The fastest deflate level: the table's markup repeats, so it still shrinks tenfold.
    zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 1);
  }
  // The file is written only here, when the archive closes. A failed close leaves the archive
  // open, so it is discarded before the throw.
  if (zip_close(archive) != 0) {
    const QString reason = QString::fromLocal8Bit(zip_strerror(archive));
    zip_discard(archive);
    Fail(file, reason);
  }
}

}  // namespace quibrel
