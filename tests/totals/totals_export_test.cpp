// The workbook the export writes, read back by an independent reader (openpyxl): titles, widths,
// fonts, cell kinds, date texts, the sheets that follow a full one, and an empty list.
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

#include "totals/totals_export.h"
#include "totals/totals_reader.h"
#include "totals_fixture.h"

namespace quibrel {
namespace {

using testing::Total;
using testing::TotalsFixture;

// Prints every sheet as JSON: its name, column widths A..J, the font of A1 and B2, and each
// row's cells as [type, value] pairs (type "s" text, "n" number).
constexpr char kReader[] = R"(
import json, sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
sheets = []
for sheet in book.worksheets:
    rows = [[[c.data_type, c.value] for c in row] for row in sheet.iter_rows()]
    widths = [sheet.column_dimensions[chr(65 + i)].width for i in range(10)]
    fonts = [[sheet[a].font.name, sheet[a].font.sz] for a in ("A1", "B2")]
    sheets.append({"name": sheet.title, "widths": widths, "fonts": fonts, "rows": rows})
print(json.dumps(sheets))
)";

class TotalsExportTest : public TotalsFixture {
 protected:
  // Runs kReader on the file with /usr/bin/python3, waiting up to a minute, and parses stdout as a
  // JSON array of sheets. A failed run is reported with its stderr and gives an empty array.
  QJsonArray ReadBack(const QString& path) {
    QProcess python;
    python.start("/usr/bin/python3", {"-c", kReader, path});
    EXPECT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
  }

  // Appends the ten English titles in grid order to the copy of options, so callers leave titles
  // out. The workbook always goes to Export/Totals.xlsx.
  QString Export(const TotalsFilter& filter, TotalsExportOptions options) {
    const QString path = folder_.Path("Export/Totals.xlsx");
    for (const char* title : {"Scales", "PLU", "Name", "Type", "Day qty.", "Day transactions",
                              "Month qty.", "Month transactions", "Last", "Read"}) {
      options.titles << title;
    }
    ExportTotals(TotalsReader(base().connection(), filter), path, options);
    return path;
  }

  // Flattens a row to type:value pairs joined by '|'; e.g. ["s","MILK"] and ["n",10.5] give
  // s:MILK|n:10.5. A null value leaves nothing after the colon, as the n: expected below shows.
  static QString Cells(const QJsonArray& row) {
    QStringList cells;
    for (const QJsonValue& cell : row) {
      const QJsonArray pair = cell.toArray();
      cells << pair[0].toString() + ":" + pair[1].toVariant().toString();
    }
    return cells.join('|');
  }
};

TEST_F(TotalsExportTest, WritesTitlesWidthsFontAndCellKinds) {
  // Both rows also carry the fixture's fixed day count of 2, month values of 30.5 and 40, and
  // reading time 2011-04-01 08:00:00. The second row has a null scale and type count.
  Seed({{"Scale 1", 12345, "MILK", "2011-03-15 17:00:00", 10.5},
        {nullptr, 7, "Хлеб", "2011-03-16 08:00:00", 2, "count"}});
  const QJsonArray sheets = ReadBack(Export({}, {}));
  ASSERT_EQ(sheets.size(), 1);
  const QJsonObject sheet = sheets[0].toObject();
  QStringList widths;
  for (const QJsonValue& width : sheet["widths"].toArray()) {
    // The stored width carries the cell padding Excel adds to 20, 10, 30...
    widths << QString::number(qRound(width.toDouble()));
  }
  // Scales, Last and Read are set at 20 and Name at 30; every other column is set at 10.
  EXPECT_EQ(widths.join(' '), "21 11 31 11 11 11 11 11 21 21");
  EXPECT_EQ(sheet["fonts"].toArray(), QJsonArray({QJsonArray({"Arial", 10}),
                                                  QJsonArray({"Arial", 10})}));
  const QJsonArray rows = sheet["rows"].toArray();
  ASSERT_EQ(rows.size(), 3);
  EXPECT_EQ(Cells(rows[0].toArray()),
            "s:Scales|s:PLU|s:Name|s:Type|s:Day qty.|s:Day transactions|s:Month qty.|"
            "s:Month transactions|s:Last|s:Read");
  // The PLU is written as text (s:12345), while the quantities are numbers; the dates are text,
  // day first.
  EXPECT_EQ(Cells(rows[1].toArray()),
            "s:Scale 1|s:12345|s:MILK|s:weight|n:10.5|n:2|n:30.5|n:40|"
            "s:15/03/2011 17:00:00|s:01/04/2011 08:00:00");
  // A null scale name leaves its cell empty (openpyxl calls an empty cell "n").
  EXPECT_EQ(Cells(rows[2].toArray()),
            "n:|s:7|s:Хлеб|s:count|n:2|n:2|n:30.5|n:40|"
            "s:16/03/2011 08:00:00|s:01/04/2011 08:00:00");
}

TEST_F(TotalsExportTest, AnEmptyListGivesTheTitleRowOnly) {
  Seed({{"Scale 1", 12345, "MILK", "2011-03-15 17:00:00"}});
  TotalsFilter nothing;
  // The only row has PLU 12345, yet searching "1" leaves the list empty, so the test relies on a
  // PLU matching whole, not in part.
  nothing.search_field = "PLU";
  nothing.search_text = "1";
  const QJsonArray sheets = ReadBack(Export(nothing, {}));
  ASSERT_EQ(sheets.size(), 1);
  EXPECT_EQ(sheets[0].toObject()["rows"].toArray().size(), 1);
}

TEST_F(TotalsExportTest, FollowsTheListAndGoesOnToNextSheetsWithTheirTitles) {
  Seed({{"A", 5, "x", "2011-03-15 17:00:00"}, {"B", 4, "x", "2011-03-15 17:00:00"},
        {"C", 3, "y", "2011-03-15 17:00:00"}, {"D", 2, "x", "2011-03-15 17:00:00"},
        {"E", 1, "x", "2011-03-15 17:00:00"}});
  // The name search X ignores case and keeps A, B, D and E (C's name is y). Sorted by PLU they run
  // E(1), D(2), B(4), A(5). With two rows per sheet that makes two sheets, each opening with the
  // title row.
  TotalsFilter filter;
  filter.search_field = "Name";
  filter.search_text = "X";
  filter.sort_field = "PLU";
  TotalsExportOptions options;
  options.rows_per_sheet = 2;
  // ru_RU turns the date text into day.month.year, checked in column 8 of A's row on the second
  // sheet.
  options.locale = QLocale("ru_RU");
  const QJsonArray sheets = ReadBack(Export(filter, options));
  ASSERT_EQ(sheets.size(), 2);
  QStringList firsts;
  for (const QJsonValue& sheet : sheets) {
    for (const QJsonValue& row : sheet.toObject()["rows"].toArray()) {
      firsts << row.toArray()[0].toArray()[1].toString();
    }
  }
  EXPECT_EQ(firsts.join(' '), "Scales E D Scales B A");
  const QJsonArray last_row = sheets[1].toObject()["rows"].toArray()[2].toArray();
  EXPECT_EQ(last_row[8].toArray()[1].toString(), "15.03.2011 17:00:00");
}

TEST_F(TotalsExportTest, ColumnsComeInTheGridsOrderWithTheirOwnWidths) {
  Seed({{"Scale 1", 12345, "MILK", "2011-03-15 17:00:00"}});
  TotalsExportOptions options;
  // Source column indexes in output order: 2 is Name, 0 Scales, 1 PLU, so the titles are given in
  // that same order.
  options.columns = {2, 0, 1};  // Name moved to the front
  const QString path = folder_.Path("Export/Moved.xlsx");
  options.titles = QStringList{"Name", "Scales", "PLU"};
  ExportTotals(TotalsReader(base().connection(), {}), path, options);
  const QJsonObject sheet = ReadBack(path)[0].toObject();
  EXPECT_EQ(Cells(sheet["rows"].toArray()[1].toArray()), "s:MILK|s:Scale 1|s:12345");
  // Column A keeps Name's width of 30 (31 as read back), so each width moves with its column.
  EXPECT_EQ(qRound(sheet["widths"].toArray()[0].toDouble()), 31);
}

}  // namespace
}  // namespace quibrel
