/*
 * Checks that Guarded-wrapped calls turn exceptions into one error box each. SetUp routes the
 * guarded error box into boxes_, so each message is recorded instead of shown, and TearDown
 * restores the default with an empty function. One test makes a grid edit fail through an SQL
 * trigger; the other throws a QuibrelError and a std::runtime_error from a Guarded slot.
 */
#include "ui/guarded_call.h"

#include <gtest/gtest.h>

#include <QSqlQuery>

#include <stdexcept>

#include "core/quibrel_error.h"
#include "db/goods_base.h"
#include "exchange/upload_fixture.h"
#include "ui/scales_grid.h"

namespace quibrel {
namespace {

class GuardedCallTest : public testing::UploadTest {
 protected:
  void SetUp() override {
    UploadTest::SetUp();
    SetGuardedErrorBox([this](QWidget*, const QString& text) { boxes_ << text; });
  }
  void TearDown() override {
    SetGuardedErrorBox({});
    UploadTest::TearDown();
  }

  // Every update of the scales table fails in the database, as a full disk would make it.
  void RefuseWrites(bool refuse) {
    QSqlQuery query(base().connection());
    // RAISE(ABORT) makes every UPDATE of ScalesSettings fail with the message "disk full";
    // dropping the trigger ends that.
    ASSERT_TRUE(query.exec(refuse ? "CREATE TRIGGER refuse BEFORE UPDATE ON ScalesSettings "
                                    "BEGIN SELECT RAISE(ABORT, 'disk full'); END"
                                  : "DROP TRIGGER refuse"));
  }

  QStringList boxes_;
};

TEST_F(GuardedCallTest, FailingPostInsideAGridEditShowsTheErrorBoxAndTheGridGoesOn) {
  AddScaleRow("Deli", "10.0.0.7", QVariant());
  ScalesGrid grid;
  grid.SetRowSet(base().Scales());
  // Column 1 holds the name, as the final Lookup by IP confirms.
  const QModelIndex name = grid.model()->index(0, 1);

  RefuseWrites(true);
  // The failure comes back as false and a single box; no exception leaves the model.
  EXPECT_FALSE(grid.model()->setData(name, "Bakery", Qt::EditRole));
  ASSERT_EQ(boxes_.size(), 1);
  EXPECT_TRUE(boxes_[0].contains("disk full")) << boxes_[0].toStdString();

  // The refused edit can be given up, and the next edit is stored.
  base().Scales().Cancel();
  RefuseWrites(false);
  EXPECT_TRUE(grid.model()->setData(name, "Bakery", Qt::EditRole));
  EXPECT_EQ(boxes_.size(), 1);
  EXPECT_EQ(base().Scales().Lookup("IP", "10.0.0.7", "Name").toString(), "Bakery");
}

TEST_F(GuardedCallTest, SlotsReportEveryKindOfFailureOnce) {
  // A slot that returns normally, as with kind 0, shows no box.
  auto slot = Guarded(nullptr, [](int kind) {
    if (kind == 1) throw QuibrelError("refused by the base");
    if (kind == 2) throw std::runtime_error("out of range");
  });
  slot(0);
  slot(1);
  slot(2);
  EXPECT_EQ(boxes_, (QStringList{"refused by the base", "out of range"}));
}

}  // namespace
}  // namespace quibrel
