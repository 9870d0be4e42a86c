// Deleting a large selection: all its rows go in one transaction, or none do.
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTableView>
#include <QToolButton>
#include <gtest/gtest.h>

#include "totals/totals_model.h"
#include "totals_fixture.h"
#include "ui/guarded_call.h"
#include "ui/totals_page.h"

namespace quibrel {
namespace {

using testing::TotalsFixture;

constexpr int kRows = 100500;

class TotalsDeleteTest : public TotalsFixture {
 protected:
  void SetUp() override {
    SeedMany(kRows);
    page_.Attach(workspace_);
    page_.SetQuestionBox([](const QString&, const QString&) { return true; });
    page_.SetMessageBox([](const QString&, const QString&) {});
    page_.FillSearchChooser();
  }

  void WaitForCount() {
    while (!page_.Model()->CountKnown()) {
      ASSERT_TRUE(QSignalSpy(page_.Model(), &TotalsModel::ListChanged).wait(20000));
    }
  }

  // Selects rows first..last of the grid as a shift-click would, after the count has come.
  void SelectRows(int first, int last) {
    WaitForCount();
    TotalsModel* model = page_.Model();
    QTableView* grid = page_.Grid();
    grid->selectionModel()->select(
        QItemSelection(model->index(first, 0), model->index(last, 9)),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }

  TotalsPage page_;
};

TEST_F(TotalsDeleteTest, ASelectionOfAHundredThousandRowsGoesWhole) {
  SelectRows(200, 100199);
  page_.DeleteButton()->click();
  EXPECT_EQ(StoredCount(), kRows - 100000);
  // The rows on both sides of the selection stay.
  QSqlQuery query(base().connection());
  ASSERT_TRUE(query.exec("SELECT min(ID), max(ID) FROM Totals WHERE ID > 200"));
  ASSERT_TRUE(query.next());
  EXPECT_EQ(query.value(0).toLongLong(), 100201);
  WaitForCount();
  EXPECT_EQ(page_.Model()->rowCount(), kRows - 100000);
}

TEST_F(TotalsDeleteTest, ASelectionOfAHundredThousandRowsStaysWholeWhenOneCannotGo) {
  // A row near the end of the selection refuses to go: the rows before it must come back.
  QSqlQuery query(base().connection());
  ASSERT_TRUE(query.exec(
      "CREATE TRIGGER Keep99000 BEFORE DELETE ON Totals WHEN old.ID = 99000 "
      "BEGIN SELECT RAISE(ABORT, 'kept'); END"));
  SelectRows(200, 100199);
  QStringList errors;
  SetGuardedErrorBox([&errors](QWidget*, const QString& text) { errors << text; });
  page_.DeleteButton()->click();
  SetGuardedErrorBox({});
  EXPECT_EQ(StoredCount(), kRows);
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].contains("kept")) << errors[0].toStdString();
}

TEST_F(TotalsDeleteTest, SelectingTheWholeFilteredListDeletesItAndNothingElse) {
  page_.SearchCombo()->setCurrentIndex(1);  // PLU
  page_.SearchEdit()->setText("7");
  WaitForCount();
  const int shown = page_.Model()->rowCount();
  SelectRows(0, page_.Model()->rowCount() - 1);
  page_.DeleteButton()->click();
  EXPECT_TRUE(page_.Model()->IsEmpty());
  EXPECT_FALSE(page_.DeleteButton()->isEnabled());
  EXPECT_EQ(StoredCount(), kRows - shown);
  page_.ClearFilter();
  EXPECT_EQ(page_.Model()->RowAt(6)->id, 8);  // the row of PLU 7 went, its neighbours stayed
}

}  // namespace
}  // namespace quibrel
