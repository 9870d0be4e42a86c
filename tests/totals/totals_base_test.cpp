// What the totals need of the base file: their indexes, added to a base from an older template
// without any other change, and compaction only when deletions left a quarter of the file free.
#include <QCryptographicHash>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

#include "db/compaction.h"
#include "totals_fixture.h"

namespace quibrel {
namespace {

using testing::TotalsFixture;

// SHA-256 of the whole file, or an empty array when it cannot be opened, so two hashes match only
// for equal bytes or two failed opens.
QByteArray FileHash(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

class TotalsBaseTest : public TotalsFixture {
 protected:
  // Runs the statement on the base's connection and returns each result row as its fields joined
  // by '|'. A failing statement is reported and yields an empty list.
  QStringList Lines(const QString& statement) {
    QSqlQuery query(base().connection());
    EXPECT_TRUE(query.exec(statement));
    QStringList lines;
    while (query.next()) {
      QStringList fields;
      for (int i = 0; i < query.record().count(); ++i) fields << query.value(i).toString();
      lines << fields.join('|');
    }
    return lines;
  }
};

TEST_F(TotalsBaseTest, AnOlderBaseGetsTheIndexesAndNothingElse) {
  SeedMany(20);
  // As the older template made it: only the index on the reading time.
  for (const QString& index : Lines("SELECT name FROM sqlite_master WHERE type = 'index' AND "
                                    "tbl_name = 'Totals' AND name <> 'TotalsRead'")) {
    // Dropping every index except TotalsRead makes the base look older. The tables' text and the
    // rows are then saved, to prove that reopening changes only the indexes.
    QSqlQuery(base().connection()).exec("DROP INDEX " + index);
  }
  const QStringList tables = Lines("SELECT name, sql FROM sqlite_master WHERE type = 'table'");
  const QStringList rows = Lines("SELECT * FROM Totals ORDER BY ID");
  const QString path = base().path();
  base().Close();

  // Reopening is where the missing indexes must come back. The checks that follow want all ten
  // index names, with the tables and rows unchanged.
  base().Open(path);
  EXPECT_EQ(Lines("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'Totals' "
                  "ORDER BY name"),
            (QStringList{"TotalsDayNum", "TotalsDayWeight", "TotalsLast", "TotalsMonthNum",
                         "TotalsMonthWeight", "TotalsName", "TotalsPLU", "TotalsRead",
                         "TotalsScales", "TotalsType"}));
  EXPECT_EQ(Lines("SELECT name, sql FROM sqlite_master WHERE type = 'table'"), tables);
  EXPECT_EQ(Lines("SELECT * FROM Totals ORDER BY ID"), rows);
}

TEST_F(TotalsBaseTest, CompactsOnlyWhenAQuarterOfTheFileIsFree) {
  SeedMany(20000);
  const QString path = base().path();
  base().Close();
  // The hash is taken with the base closed, so only CompactDatabase can change the file before the
  // second hash.
  const QByteArray untouched = FileHash(path);
  EXPECT_EQ(CompactDatabase(path), "");
  EXPECT_EQ(FileHash(path), untouched) << "a base without deletions was rewritten";

  base().Open(path);
  // Keeps only the IDs divisible by ten, 2,000 of the 20,000 rows, so nine tenths go: far more
  // than the quarter of the file that compaction waits for.
  QSqlQuery(base().connection()).exec("DELETE FROM Totals WHERE ID % 10 <> 0");
  base().Close();
  const qint64 before = QFile(path).size();
  EXPECT_EQ(CompactDatabase(path), "");
  // A file under half its earlier size shows that it was actually rewritten.
  EXPECT_LT(QFile(path).size(), before / 2);
  base().Open(path);
  EXPECT_EQ(StoredCount(), 2000);
}

}  // namespace
}  // namespace quibrel
