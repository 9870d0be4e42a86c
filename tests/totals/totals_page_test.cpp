// The totals page as the operator uses it: the period and search fields, the sort cycle on the
// titles and the delete command with its question.
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "totals/totals_model.h"
#include "totals_fixture.h"
#include "ui/moment_edit.h"
#include "ui/totals_page.h"

namespace quibrel {
namespace {

using testing::Total;
using testing::TotalsFixture;

// Indexes into the search chooser. In the default column order they pick the scales, PLU and name
// columns. SearchFollowsAMovedColumn shows that the entries follow the grid's visual order.
constexpr int kScalesChoice = 0, kPluChoice = 1, kNameChoice = 2;

// Seven rows: the PLUs in table order are 12, 123, 12, 7, 8, 9, 10. The rows at 2011-02-28 23:00
// and 2011-04-01 00:00 sit just outside March. One row has no scale, and the names mix case and
// scripts for the prefix searches.
const std::vector<Total> kShopTotals{
    {"S1", 12, "MILK", "2011-02-28 23:00:00"},
    {"S1", 123, "Milk chocolate", "2011-03-01 00:00:00"},
    {"S2", 12, "Bread", "2011-03-15 17:00:00"},
    {"S2", 7, "O'Brien tea", "2011-03-31 23:00:00"},
    {"S3", 8, "МОЛОКО", "2011-04-01 00:00:00"},
    {nullptr, 9, "Āboli", "2011-03-15 17:00:00"},
    {"S3", 10, "Şəkər", "2011-03-20 10:00:00"},
};

class TotalsPageTest : public TotalsFixture {
 protected:
  // The rows are seeded before Attach so the page finds them. The page is shown at a fixed size so
  // that ClickTitle's header sections have laid-out positions.
  void SetUp() override {
    Seed(kShopTotals);
    page_.Attach(workspace_);
    // Stands in for the modal question and records "caption|text" so one string checks both. The
    // answer comes from answer_, which a test may set before acting.
    page_.SetQuestionBox([this](const QString& caption, const QString& text) {
      questions_ << caption + "|" + text;
      return answer_;
    });
    page_.SetMessageBox([this](const QString&, const QString& text) { messages_ << text; });
    page_.FillSearchChooser();
    page_.resize(894, 540);
    page_.show();
  }

  // The PLUs of the rows shown, in grid order.
  QList<qint64> ShownPlus() {
    // Reads column 1 through the grid's own model, so the list reflects the page's current filter
    // and sort.
    QList<qint64> plus;
    QAbstractItemModel* model = page_.Grid()->model();
    for (int row = 0; row < model->rowCount(); ++row) {
      // Column 1 is read as the PLU; the expected lists in every test are in that order.
      plus << model->data(model->index(row, 1)).toLongLong();
    }
    return plus;
  }

  // The chooser is set before the text because changing the chooser clears the search field, as
  // PluSearchTakesDigitsOnlyAndNameSearchTakesAnything shows.
  void Search(int choice, const QString& text) {
    page_.SearchCombo()->setCurrentIndex(choice);
    page_.SearchEdit()->setText(text);
  }

  // Clicks the middle of the section in viewport coordinates with a real mouse event, so the
  // header's own click handling does the sorting.
  void ClickTitle(int column) {
    QHeaderView* header = page_.Grid()->horizontalHeader();
    const QPoint centre(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
  }

  TotalsPage page_;
  QStringList questions_;
  QStringList messages_;
  bool answer_ = true;
};

// One row of the filter table: texts for the start and end date and time fields, a chooser index,
// the search text and the PLUs expected in grid order.
struct FilterCase {
  const char* name;
  const char* date1;
  const char* time1;
  const char* date2;
  const char* time2;
  int choice;
  const char* search;
  QList<qint64> shown;
  const char* end_after = nullptr;  // the end fields' texts after the change, when they move
};

class TotalsFilterTest : public TotalsPageTest,
                         public ::testing::WithParamInterface<FilterCase> {};

// Delete must be enabled exactly when the filter leaves at least one row.
TEST_P(TotalsFilterTest, ShowsTheRowsOfTheFilter) {
  const FilterCase& c = GetParam();
  page_.Date1()->setText(c.date1);
  page_.Time1()->setText(c.time1);
  page_.Date2()->setText(c.date2);
  page_.Time2()->setText(c.time2);
  Search(c.choice, QString::fromUtf8(c.search));
  EXPECT_EQ(ShownPlus(), c.shown);
  if (c.end_after != nullptr) {
    EXPECT_EQ(page_.Date2()->text() + " " + page_.Time2()->text(), c.end_after);
  }
  EXPECT_EQ(page_.DeleteButton()->isEnabled(), !c.shown.isEmpty());
}

// March2011 keeps 123 at 03-01 00:00:00 and 7 at 03-31 23:00, and drops 12 at 02-28 and 8 at
// 04-01. An empty end takes the start, so EndTakesTheStart shows only the two rows at 15/03 17:00.
// PLU "12" matches 12 exactly, not 123.
INSTANTIATE_TEST_SUITE_P(
    Cases, TotalsFilterTest,
    ::testing::Values(
        FilterCase{"March2011", "01/03/2011", "00:00:00", "31/03/2011", "23:59:59", kPluChoice, "",
                   {123, 12, 7, 9, 10}},
        FilterCase{"EndTakesTheStart", "15/03/2011", "17:00:00", "", "", kPluChoice, "", {12, 9},
                   "15/03/2011 17:00:00"},
        FilterCase{"EndBeforeStartTakesTheStart", "15/03/2011", "", "01/01/2011", "", kPluChoice,
                   "", {}, "15/03/2011 ::"},
        FilterCase{"EndAlone", "", "", "01/03/2011", "", kPluChoice, "", {12, 123}},
        FilterCase{"PluIsTheNumber", "", "", "", "", kPluChoice, "12", {12, 12}},
        FilterCase{"NamePrefixIgnoresCase", "", "", "", "", kNameChoice, "mil", {12, 123}},
        FilterCase{"QuoteInTheSearch", "", "", "", "", kNameChoice, "o'b", {7}},
        FilterCase{"CyrillicPrefix", "", "", "", "", kNameChoice, "мол", {8}},
        FilterCase{"LatvianPrefix", "", "", "", "", kNameChoice, "āb", {9}},
        FilterCase{"AzerbaijaniPrefix", "", "", "", "", kNameChoice, "şək", {10}},
        FilterCase{"ScalePrefix", "", "", "", "", kScalesChoice, "s2", {12, 7}},
        FilterCase{"SearchWithPeriod", "01/03/2011", "", "31/03/2011", "23:59:59", kNameChoice,
                   "MIL", {123}},
        FilterCase{"NothingMatches", "", "", "", "", kNameChoice, "zz", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The inputs first narrow the list to 123 alone, so ClearFilter must undo the period, the search
// and the end field together.
TEST_F(TotalsPageTest, ClearingEveryInputShowsEveryRowAgain) {
  page_.Date1()->setText("01/03/2011");
  page_.Time1()->setText("00:00:00");
  page_.Date2()->setText("31/03/2011");
  page_.Time2()->setText("10:00:00");
  Search(kNameChoice, "mil");
  ASSERT_EQ(ShownPlus(), QList<qint64>{123});
  page_.ClearFilter();
  EXPECT_EQ(ShownPlus(), (QList<qint64>{12, 123, 12, 7, 8, 9, 10}));
  EXPECT_FALSE(page_.Date2()->HasValue());
  EXPECT_TRUE(page_.DeleteButton()->isEnabled());
}

// In PLU mode the field drops non-digits as they are typed ("1a2'" becomes "12") and holds at most
// 8 characters. Name mode takes quotes and digits.
TEST_F(TotalsPageTest, PluSearchTakesDigitsOnlyAndNameSearchTakesAnything) {
  Search(kPluChoice, "");
  QTest::keyClicks(page_.SearchEdit(), "1a2'");
  EXPECT_EQ(page_.SearchEdit()->text(), "12");
  EXPECT_EQ(page_.SearchEdit()->maxLength(), 8);
  page_.SearchCombo()->setCurrentIndex(kNameChoice);
  EXPECT_EQ(page_.SearchEdit()->text(), "");  // a new column starts a new search
  QTest::keyClicks(page_.SearchEdit(), "o'b1");
  EXPECT_EQ(page_.SearchEdit()->text(), "o'b1");
}

// The first click sorts by PLU ascending; the second restores table order rather than sorting
// descending. The later name sort survives the scales filter "s": the scaleless 9 drops out,
// leaving Bread, MILK, Milk chocolate, O'Brien tea, Şəkər, МОЛОКО.
TEST_F(TotalsPageTest, SecondClickOnATitleRestoresTableOrder) {
  ClickTitle(1);
  EXPECT_EQ(ShownPlus(), (QList<qint64>{7, 8, 9, 10, 12, 12, 123}));
  ClickTitle(1);
  EXPECT_EQ(ShownPlus(), (QList<qint64>{12, 123, 12, 7, 8, 9, 10}));
  // A sort stays through a filter change.
  ClickTitle(2);
  Search(kScalesChoice, "s");
  EXPECT_EQ(ShownPlus(), (QList<qint64>{12, 12, 123, 7, 10, 8}));
}

// With the answer No, the Delete key on the current row asks once. The question shows the row's
// PLU and name on lines joined by \r\n, and neither the store nor the grid changes.
TEST_F(TotalsPageTest, NoInTheDeleteQuestionChangesNothing) {
  answer_ = false;
  page_.Grid()->setCurrentIndex(page_.Grid()->model()->index(0, 0));
  QTest::keyClick(page_.Grid(), Qt::Key_Delete);
  ASSERT_EQ(questions_.size(), 1);
  EXPECT_EQ(questions_[0], "Delete item|Delete item?\r\nPLU: 12\r\nName: MILK");
  EXPECT_EQ(StoredCount(), 7);
  EXPECT_EQ(ShownPlus().size(), 7);
}

// Rows 1 and 3 (PLUs 123 and 7) are selected, so the question takes its plural form and both rows
// go, leaving 12, 12, 8, 9, 10.
TEST_F(TotalsPageTest, DeletesTheSelectedRowsAndDisablesDeleteWithTheLastRow) {
  QTableView* grid = page_.Grid();
  grid->selectionModel()->select(grid->model()->index(1, 0),
                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
  grid->selectionModel()->select(grid->model()->index(3, 0),
                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
  page_.DeleteButton()->click();
  EXPECT_EQ(questions_.value(0), "Delete item|Delete items?");
  EXPECT_EQ(ShownPlus(), (QList<qint64>{12, 12, 8, 9, 10}));

  // The last row of a filtered list; the rest of the table stays.
  Search(kPluChoice, "8");
  // setCurrentIndex may also select the row, so the selection is cleared again afterwards. Delete
  // then has only the current row to act on.
  grid->clearSelection();
  grid->setCurrentIndex(grid->model()->index(0, 0));
  grid->clearSelection();
  page_.DeleteButton()->click();
  EXPECT_TRUE(ShownPlus().isEmpty());
  EXPECT_FALSE(page_.DeleteButton()->isEnabled());
  // 7 seeded, less 2, less 1 gives 4; rows hidden by the PLU filter stay stored.
  EXPECT_EQ(StoredCount(), 4);
}

// The opener reports failure, so the page must fall back to a message naming the file. The opener
// also checks that the wait cursor was already restored before the file is opened.
TEST_F(TotalsPageTest, ExportWritesTheListAndNamesTheFileWhenNoProgramOpensIt) {
  QStringList opened;
  page_.SetDocumentOpener([&opened](const QString& file) {
    opened << file;
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the wait cursor outlived the writing";
    return false;
  });
  Search(kNameChoice, "mil");
  page_.ExportButton()->click();
  ASSERT_EQ(opened.size(), 1);
  EXPECT_TRUE(opened[0].endsWith(".xlsx"));
  EXPECT_GT(QFile(opened[0]).size(), 0);
  ASSERT_EQ(messages_.size(), 1);
  EXPECT_TRUE(messages_[0].contains(opened[0])) << messages_[0].toStdString();
  // The path is chosen by the page, not the test, so the written workbook is removed here.
  QFile::remove(opened[0]);
}

// After the name column is dragged to the front, chooser entry 0 searches names, so "mil" finds
// MILK and Milk chocolate.
TEST_F(TotalsPageTest, SearchFollowsAMovedColumn) {
  // With Name moved to the front, the first choice searches names.
  page_.Grid()->horizontalHeader()->moveSection(2, 0);
  Search(kScalesChoice, "mil");
  EXPECT_EQ(ShownPlus(), (QList<qint64>{12, 123}));
}

}  // namespace
}  // namespace quibrel
