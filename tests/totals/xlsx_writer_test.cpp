// The streaming workbook and its archive, read back by independent readers: Python's zipfile
// (which checks every entry's check sum) and openpyxl.
#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>

#include "core/quibrel_error.h"
#include "totals/xlsx_writer.h"
#include "totals/zip_writer.h"

namespace quibrel {
namespace {

QByteArray RunPython(const char* script, const QStringList& arguments) {
  QProcess python;
  python.start("/usr/bin/python3", QStringList{"-c", script} + arguments);
  EXPECT_TRUE(python.waitForFinished(60000));
  EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
  return python.readAllStandardOutput();
}

// Text that is not plain ASCII letters: markup characters, spaces at the ends, control
// characters, a literal that looks like the spreadsheet's own character code, and U+FFFF,
// which XML cannot carry at all. Characters XML cannot carry go as the spreadsheet's _xHHHH_
// codes, which Excel and LibreOffice read back as the character; openpyxl shows inline text as
// it stands, so those rows expect the codes themselves (written raw, the sheet would not load).
TEST(XlsxWriterTest, CellsReadBackExactly) {
  const struct {
    std::string written;
    std::string read;
  } texts[] = {
      {"A & B <c> \"q\" 'a'", "A & B <c> \"q\" 'a'"},
      {"  spaces at both ends  ", "  spaces at both ends  "},
      {"line\nbreak", "line\nbreak"},
      {"tab\tinside", "tab\tinside"},
      {"Молоко Şəkər Āboli", "Молоко Şəkər Āboli"},
      {"bell\x07 and\rreturn", "bell_x0007_ and_x000D_return"},
      {"_x0041_ stays literal", "_x005F_x0041_ stays literal"},
      {"\xEF\xBF\xBF", "_xFFFF_"},
  };
  const std::vector<double> numbers = {9.9, -0.5, 1e300, 12345678901.0};
  QTemporaryDir dir;
  const QString path = dir.filePath("Cells.xlsx");
  XlsxWriter book(path);
  book.StartSheet({20, 10});
  for (const auto& text : texts) {
    book.StartRow();
    book.Text(0, text.written);
  }
  for (const double number : numbers) {
    book.StartRow();
    book.Number(1, number);
  }
  book.StartRow();
  book.Number(27, std::numeric_limits<double>::infinity());  // column AB
  book.Close();

  const QJsonArray rows = QJsonDocument::fromJson(RunPython(R"(
import json, sys, openpyxl
sheet = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
print(json.dumps([[c.coordinate, c.data_type, c.value] for row in sheet.iter_rows()
                  for c in row if c.value is not None]))
)", {path})).array();
  const size_t text_count = std::size(texts);
  ASSERT_EQ(rows.size(), static_cast<qsizetype>(text_count + numbers.size() + 1));
  for (size_t i = 0; i < text_count; ++i) {
    const QJsonArray cell = rows[static_cast<qsizetype>(i)].toArray();
    EXPECT_EQ(cell[0].toString(), QString("A%1").arg(i + 1));
    EXPECT_EQ(cell[1].toString(), "s");
    EXPECT_EQ(cell[2].toString().toStdString(), texts[i].read) << "row " << i + 1;
  }
  for (size_t i = 0; i < numbers.size(); ++i) {
    const QJsonArray cell = rows[static_cast<qsizetype>(text_count + i)].toArray();
    EXPECT_EQ(cell[1].toString(), "n");
    EXPECT_EQ(cell[2].toDouble(), numbers[i]);
  }
  const QJsonArray infinite = rows.last().toArray();
  EXPECT_EQ(infinite[0].toString(), "AB13");
  EXPECT_EQ(infinite[2].toString(), "inf");
}

// Entries larger than the writer's buffers, an empty one and a small one, checked entry by
// entry against what was written.
TEST(ZipWriterTest, EntriesReadBackWithTheirCheckSums) {
  QByteArray large;
  QRandomGenerator random(7);
  while (large.size() < 3 * 1024 * 1024) large += QByteArray::number(random.generate()) + ' ';
  QTemporaryDir dir;
  const QString path = dir.filePath("Three.zip");
  {
    ZipWriter zip(path, 1);
    zip.StartEntry("large.txt");
    for (qsizetype at = 0; at < large.size(); at += 100000) {
      zip.Write(std::string_view(large.constData() + at, std::min<qsizetype>(100000, large.size() - at)));
    }
    zip.StartEntry("empty.txt");
    zip.StartEntry("dir/small.txt");
    zip.Write("small");
    zip.Commit();
  }
  const QByteArray listing = RunPython(R"(
import hashlib, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as archive:
    assert archive.testzip() is None
    for info in archive.infolist():
        print(info.filename, info.file_size, hashlib.sha1(archive.read(info)).hexdigest())
)", {path});
  const auto sha1 = [](const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex();
  };
  EXPECT_EQ(listing, "large.txt " + QByteArray::number(large.size()) + ' ' + sha1(large) + '\n' +
                         "empty.txt 0 " + sha1({}) + '\n' + "dir/small.txt 5 " + sha1("small") +
                         '\n');
}

TEST(ZipWriterTest, AnAbandonedArchiveLeavesThePathAsItWas) {
  QTemporaryDir dir;
  const QString path = dir.filePath("Kept.xlsx");
  {
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("yesterday's export");
  }
  {
    ZipWriter zip(path, 1);
    zip.StartEntry("a.txt");
    zip.Write("half written");
  }  // an error ends the export here
  QFile kept(path);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), "yesterday's export");

  try {
    ZipWriter zip(dir.filePath("Missing/Folder.xlsx"), 1);
    FAIL() << "a path in a missing folder was accepted";
  } catch (const QuibrelError& error) {
    EXPECT_TRUE(error.text().contains("Missing/Folder.xlsx")) << error.text().toStdString();
  }
}

}  // namespace
}  // namespace quibrel
