#pragma once

#include <QLocale>
#include <QSqlQuery>
#include <QStringList>
#include <gtest/gtest.h>
#include <ostream>

#include "db/goods_base.h"
#include "support/temp_program_folder.h"
#include "workspace/workspace.h"

// Readable failure output for Qt texts.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace quibrel::testing {

// One totals row as a test writes it; dates in the stored ISO form.
struct Total {
  const char* scales;
  qint64 plu;
  const char* name;
  const char* last;
  double day_weight = 1;
  const char* type = "weight";
};

// A fresh base from the template in a program folder of its own, under en_GB.
class TotalsFixture : public ::testing::Test {
 protected:
  TotalsFixture() : workspace_(folder_.folder()) {
    QLocale::setDefault(QLocale("en_GB"));
    workspace_.OpenSettingsAndBase();
  }
  ~TotalsFixture() override { QLocale::setDefault(QLocale::c()); }

  GoodsBase& base() { return workspace_.base(); }

  // Writes rows straight into the file, in one transaction.
  void Seed(const std::vector<Total>& totals) {
    QSqlDatabase& connection = base().connection();
    ASSERT_TRUE(connection.transaction());
    QSqlQuery query(connection);
    query.prepare(
        "INSERT INTO Totals (Scales, IP, PLU, Name, Type, DayWeight, DayNum, MonthWeight, "
        "MonthNum, Last, Read) VALUES (?, '10.0.0.1', ?, ?, ?, ?, 2, 30.5, 40, ?, "
        "'2011-04-01 08:00:00')");
    for (const Total& total : totals) {
      query.addBindValue(total.scales == nullptr ? QVariant() : QString::fromUtf8(total.scales));
      query.addBindValue(total.plu);
      query.addBindValue(total.name == nullptr ? QVariant() : QString::fromUtf8(total.name));
      query.addBindValue(QString::fromUtf8(total.type));
      query.addBindValue(total.day_weight);
      query.addBindValue(QString::fromUtf8(total.last));
      ASSERT_TRUE(query.exec());
    }
    ASSERT_TRUE(connection.commit());
  }

  // Many rows at once, made by SQL: row n has PLU n % plus, scale "S<n % 3>" or null every
  // seventh row, and a name of eight shared ones or null every fifth row.
  void SeedMany(int rows, int plus = 50) {
    QSqlQuery query(base().connection());
    // Built by replace, not arg(): arg() would read printf's %02d as a marker of its own.
    ASSERT_TRUE(query.exec(QStringLiteral(
        "INSERT INTO Totals (Scales, IP, PLU, Name, Type, DayWeight, DayNum, MonthWeight, "
        "MonthNum, Last, Read) "
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ROWS) "
        "SELECT CASE WHEN i % 7 = 0 THEN NULL ELSE 'S' || (i % 3) END, '10.0.0.1', i % PLUS, "
        "CASE WHEN i % 5 = 0 THEN NULL ELSE 'Goods ' || (i % 8) END, "
        "CASE WHEN i % 2 = 0 THEN 'weight' ELSE 'count' END, (i % 11) * 0.5, i % 13, "
        "i % 17, i % 19, printf('2011-03-%02d %02d:00:00', 1 + i % 28, i % 24), "
        "'2011-04-01 08:00:00' FROM n")
                               .replace("ROWS", QString::number(rows))
                               .replace("PLUS", QString::number(plus))));
  }

  qint64 StoredCount() {
    QSqlQuery query(base().connection());
    query.exec("SELECT count(*) FROM Totals");
    query.next();
    return query.value(0).toLongLong();
  }

  TempProgramFolder folder_;
  Workspace workspace_;
};

}  // namespace quibrel::testing
