// Reading price lists: quoting, line numbers, the delimiter and encoding found from the bytes,
// and files that are no price list refused with a message naming the line.
#include <QStringList>
#include <gtest/gtest.h>

#include "core/quibrel_error.h"
#include "csvgoods/csv_reader.h"
#include "i18n/text_decoding.h"

namespace quibrel {
namespace {

// Each record as "line:cell|cell|...".
QStringList Records(const CsvTable& table) {
  // Joins each record's cells with '|' after the line it starts on, so that one string comparison
  // checks both the split and the line count. A cell that holds '|' would read ambiguously, and no
  // case here has one.
  QStringList out;
  for (const CsvRecord& record : table.records) {
    out << QString::number(record.line) + ':' + record.cells.join('|');
  }
  return out;
}

// Delimiter 0 and kAuto leave ReadCsv to find both from the bytes. Every read in this file passes
// the same legacy code page, from AnsiCodePageOfLanguage(1049).
CsvTable Read(const QByteArray& bytes, char delimiter = 0,
              CsvEncoding encoding = CsvEncoding::kAuto) {
  return ReadCsv(bytes, CsvOptions{delimiter, encoding, AnsiCodePageOfLanguage(1049)});
}

TEST(CsvReaderTest, ReadsFieldsAndTheLineEachRowStartsOn) {
  struct Case {
    const char* name;
    QByteArray bytes;
    char delimiter;  // as found
    QStringList records;
  };
  const Case cases[] = {
      {"quoted names with commas, quotes and a line break",
       "PLU,Name\r\n1,\"Milk, 1 l\"\r\n2,\"Bread \"\"Borodinsky\"\"\"\r\n3,\"Two\nlines\"\r\n"
       "4,Tea\r\n",
       ',',
       {"1:PLU|Name", "2:1|Milk, 1 l", "3:2|Bread \"Borodinsky\"", "4:3|Two\nlines", "6:4|Tea"}},
      {"semicolons with decimal commas; blank lines and blanks around fields",
       "1;Milk;12,50\n\n  2 ; Bread ;3,20\n;;\n3;Tea;1,00", ';',
       {"1:1|Milk|12,50", "3:2|Bread|3,20", "5:3|Tea|1,00"}},
      {"tabs, an empty field, old Mac line ends and a DOS end-of-file mark",
       "1\tMilk\t\t12.50\r2\tBread\t\t3.20\r\x1A", '\t',
       {"1:1|Milk||12.50", "2:2|Bread||3.20"}},
      {"the delimiter that splits every row alike wins over one that splits some rows",
       "1;Milk, fresh;12,50\n2;Bread;3,20\n3;Tea, black, large;1,00\n", ';',
       {"1:1|Milk, fresh|12,50", "2:2|Bread|3,20", "3:3|Tea, black, large|1,00"}},
      {"a quoted field keeps its blanks and a line break that opens it",
       "1;\"  Milk \";\"\nx\"\n2;B;C\n", ';', {"1:1|  Milk |\nx", "3:2|B|C"}},
  };
  // Each case is read with nothing fixed, so the delimiter compared here is the one detection
  // chose.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CsvTable table = Read(c.bytes);
    EXPECT_EQ(table.delimiter, c.delimiter);
    EXPECT_EQ(Records(table), c.records);
  }
}

TEST(CsvReaderTest, FindsTheEncodingAndTakesTheOneAskedFor) {
  const QString milk = QString::fromUtf8("Молоко");
  const QByteArray cp1251 = "1;\xCC\xEE\xEB\xEE\xEA\xEE\n";  // Молоко in Windows-1251
  struct Case {
    const char* name;
    QByteArray bytes;
    CsvEncoding asked;
    CsvEncoding found;
  };
  // The UTF-16 body is (6 + 4) * 2 = 20 bytes: the six letters plus "1;" and "\r\n", at two bytes
  // per UTF-16 unit, copied after an FF FE mark.
  const Case cases[] = {
      {"UTF-8", "1;" + milk.toUtf8() + "\n", CsvEncoding::kAuto, CsvEncoding::kUtf8},
      {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" "1;" + milk.toUtf8() + "\n",
       CsvEncoding::kAuto, CsvEncoding::kUtf8},
      {"legacy bytes", cp1251, CsvEncoding::kAuto, CsvEncoding::kLegacy},
      {"legacy asked for", cp1251, CsvEncoding::kLegacy, CsvEncoding::kLegacy},
      {"UTF-16 with a byte-order mark",
       QByteArray("\xFF\xFE", 2) +
           QByteArray(reinterpret_cast<const char*>(QString("1;" + milk + "\r\n").utf16()),
                      (milk.size() + 4) * 2),
       CsvEncoding::kAuto, CsvEncoding::kUtf16},
  };
  // Whatever the bytes and whatever was asked, every case must decode to the same single record,
  // so the comparison is on text and not on bytes.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CsvTable table = Read(c.bytes, 0, c.asked);
    EXPECT_EQ(table.encoding, c.found);
    EXPECT_EQ(Records(table), QStringList{"1:1|" + milk});
  }
  // Legacy asked for on UTF-8 text reads each byte as a letter of the code page: what the
  // operator asked for, and the preview shows it.
  EXPECT_EQ(Read("1;" + milk.toUtf8() + "\n", 0, CsvEncoding::kLegacy).records[0].cells[1].size(),
            milk.toUtf8().size());
}

TEST(CsvReaderTest, RefusesWhatIsNoPriceListNamingTheLine) {
  QByteArray garbage;
  // The multiplier is odd, so each run of 256 bytes holds every byte value once, zero and the
  // control bytes included.
  for (int i = 0; i < 4096; ++i) garbage += char((i * 7919 + 13) % 256);
  struct Case {
    const char* name;
    QByteArray bytes;
    CsvEncoding encoding;
    const char* message;  // part of the message
  };
  const Case cases[] = {
      {"binary garbage", garbage, CsvEncoding::kAuto, "holds bytes that are not text"},
      {"a 1 MB line", "PLU;Name\n1;" + QByteArray(1024 * 1024, 'x') + "\n", CsvEncoding::kAuto,
       "The row on line 2 is longer than 65536 bytes"},
      {"a quote never closed", "1;Milk\n2;\"Bread\n3;Tea\n", CsvEncoding::kAuto,
       "The quote that opens a field on line 2 is never closed"},
      {"a quote inside an unquoted field", "1;Milk\n2;Pipe 1\";3\n", CsvEncoding::kAuto,
       "Line 2: a quote is out of place"},
      {"text after a closing quote", "1;Milk\n2;\"Pipe\" 1;3\n", CsvEncoding::kAuto,
       "Line 2: a quote is out of place"},
      {"UTF-8 asked for on legacy bytes", "1;Milk\n2;\xCC\xEE\n", CsvEncoding::kUtf8,
       "Line 2 is not UTF-8 text"},
      {"a row of too many fields", "1;2\n" + QByteArray(200, ';') + "\n", CsvEncoding::kAuto,
       "The row on line 2 has more than 128 fields"},
      {"UTF-16 without its byte-order mark", QByteArray("1\0;\0M\0\n\0", 8), CsvEncoding::kAuto,
       "Line 1 holds bytes that are not text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      // The delimiter is fixed at ';', so each case fails on its own fault and not on detection.
      // ADD_FAILURE is reached only when ReadCsv returns. The message is matched as a substring,
      // so a 201-field row of 200 semicolons only needs to name the 128 limit.
      Read(c.bytes, ';', c.encoding);
      ADD_FAILURE() << "read without complaint";
    } catch (const QuibrelError& error) {
      EXPECT_TRUE(error.text().contains(c.message)) << error.text().toStdString();
    }
  }
}

TEST(CsvReaderTest, AnEmptyFileHasNoRows) {
  // An empty input, a bare UTF-8 byte-order mark, and lines that are blank or whose cells hold
  // only blanks all give zero records and no error.
  for (const QByteArray& bytes : {QByteArray(), QByteArray("\xEF\xBB\xBF"), QByteArray("\r\n\n ; \n")}) {
    EXPECT_TRUE(Read(bytes).records.isEmpty());
  }
}

}  // namespace
}  // namespace quibrel
