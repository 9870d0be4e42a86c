// The grid's model reads the list in blocks by key, from either end, and counts on another
// thread; whatever order the grid asks for rows in, it must show exactly the rows the filter
// and sort give, in their order.
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QSqlQuery>
#include <gtest/gtest.h>

#include "totals/totals_model.h"
#include "totals_fixture.h"

namespace quibrel {
namespace {

using testing::TotalsFixture;

constexpr int kRows = 1000;
constexpr int kBlock = 16;

class TotalsModelTest : public TotalsFixture {
 protected:
  void SetUp() override { SeedMany(kRows); }

  // The IDs in list order as plain SQL gives them.
  QList<qint64> ExpectedIds(const QString& where, const QString& sort) {
    QSqlQuery query(base().connection());
    const QString order = sort.isEmpty() ? "ID" : sort + ", ID";
    EXPECT_TRUE(query.exec("SELECT ID FROM Totals WHERE " + where + " ORDER BY " + order));
    QList<qint64> ids;
    while (query.next()) ids << query.value(0).toLongLong();
    return ids;
  }

  // Waits until the model knows how many rows the list has.
  void WaitForCount(TotalsModel& model) {
    QSignalSpy changed(&model, &TotalsModel::ListChanged);
    while (!model.CountKnown()) ASSERT_TRUE(changed.wait(10000));
  }

  // The IDs at every position, read in the order a person jumping around the grid would ask:
  // the last row first, then the middle, then backwards to the top, then forwards.
  QList<qint64> IdsJumpingAround(TotalsModel& model) {
    const int rows = model.rowCount();
    QList<qint64> ids(rows, -1);
    const auto read = [&](int position) {
      const TotalsRow* row = model.RowAt(position);
      ids[position] = row == nullptr ? -2 : row->id;
    };
    if (rows == 0) return ids;
    read(rows - 1);
    read(rows / 2);
    for (int position = rows - 1; position >= rows / 2; --position) read(position);
    for (int position = 0; position < rows / 2; ++position) read(position);
    return ids;
  }
};

struct ListCase {
  const char* name;
  const char* sort;
  const char* search_field;
  const char* search;
  const char* where;  // the same list in SQL, for the expectation
};

class TotalsModelListTest : public TotalsModelTest,
                            public ::testing::WithParamInterface<ListCase> {};

TEST_P(TotalsModelListTest, ShowsTheListInOrderWhereverItIsRead) {
  const ListCase& c = GetParam();
  TotalsModel model(nullptr, kBlock, 3);
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  model.SetConnection(base().Totals().connection(), base().Totals().Path());
  TotalsFilter filter;
  filter.sort_field = c.sort;
  filter.search_field = c.search_field;
  filter.search_text = QString::fromUtf8(c.search);
  model.SetFilter(filter);
  WaitForCount(model);
  const QList<qint64> expected = ExpectedIds(c.where, c.sort);
  ASSERT_EQ(model.rowCount(), expected.size());
  EXPECT_EQ(IdsJumpingAround(model), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TotalsModelListTest,
    ::testing::Values(
        ListCase{"TableOrder", "", "", "", "1"},
        // Nulls, long runs of equal values and numbers that repeat across blocks.
        ListCase{"ByScalesWithNulls", "Scales", "", "", "1"},
        ListCase{"ByNameWithNulls", "Name", "", "", "1"},
        ListCase{"ByTypeOfTwoValues", "Type", "", "", "1"},
        ListCase{"ByDayWeight", "DayWeight", "", "", "1"},
        ListCase{"ByLast", "Last", "", "", "1"},
        ListCase{"FilteredAndSorted", "PLU", "Name", "goods 3", "Name = 'Goods 3'"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TotalsModelTest, GrowsAsTheGridScrollsUntilTheCountArrives) {
  TotalsModel model(nullptr, kBlock, 3);
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  // Without a file to count in, the count is taken on this thread at once; stop it by giving
  // the model a path the counter cannot open, so only scrolling makes the list grow.
  model.SetConnection(base().Totals().connection(), folder_.Path("Data/missing.db"));
  QSignalSpy failed(&model, &TotalsModel::ReadFailed);
  ASSERT_TRUE(failed.wait(10000));
  EXPECT_FALSE(model.CountKnown());
  EXPECT_LT(model.rowCount(), kRows);
  while (model.canFetchMore({})) model.fetchMore({});
  EXPECT_TRUE(model.CountKnown());
  EXPECT_EQ(model.rowCount(), kRows);
  EXPECT_EQ(model.RowAt(kRows - 1)->id, kRows);
}

TEST_F(TotalsModelTest, AnEmptyListIsKnownWithoutCounting) {
  TotalsModel model(nullptr, kBlock, 3);
  model.SetConnection(base().Totals().connection(), base().Totals().Path());
  TotalsFilter filter;
  filter.search_field = "PLU";
  filter.search_text = "99999";
  model.SetFilter(filter);
  EXPECT_TRUE(model.CountKnown());
  EXPECT_TRUE(model.IsEmpty());
  EXPECT_EQ(model.RowAt(0), nullptr);
}

TEST_F(TotalsModelTest, ShowsDatesInTheLocaleFormAndTakesTitles) {
  TotalsModel model(nullptr, kBlock, 3);
  model.SetConnection(base().Totals().connection(), base().Totals().Path());
  EXPECT_EQ(model.data(model.index(0, 8)).toString(), "02/03/2011 01:00:00");
  model.SetLocale(QLocale("ru_RU"));
  EXPECT_EQ(model.data(model.index(0, 8)).toString(), "02.03.2011 01:00:00");
  EXPECT_TRUE(model.setHeaderData(1, Qt::Horizontal, "Код"));
  EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Код");
}

}  // namespace
}  // namespace quibrel
