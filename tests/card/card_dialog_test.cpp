// The card dialog and the window's card commands behind the five card buttons.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "card_folder.h"
#include "scalefiles/scale_files.h"
#include "scalefiles/scale_files_fixture.h"
#include "support/recording_status_sink.h"
#include "support/when_shown.h"
#include "totals_record.h"
#include "ui/card_commands.h"
#include "ui/card_list.h"
#include "ui/goods_page.h"
#include "ui/keypad_page.h"
#include "ui/main_window.h"
#include "ui/totals_page.h"

namespace quibrel {
namespace {

using testing::RecordingStatusSink;

// When QUIBREL_PICTURES_DIR names a folder, the widget is saved there for a person to look at.
void SavePicture(QWidget& widget, const QString& name) {
  // Pictures are saved only when the variable is set, so an ordinary run writes nothing.
  const QString dir = qEnvironmentVariable("QUIBREL_PICTURES_DIR");
  if (!dir.isEmpty()) widget.grab().save(QDir(dir).filePath(name + ".png"));
}

// Fixture that builds the card dialog over the scale-files base and replaces its drive search with
// volumes_, so a test plugs a card in just by setting that vector.
class CardDialogTest : public testing::ScaleFilesTest {
 protected:
  void SetUp() override {
    ScaleFilesTest::SetUp();
    list_ = std::make_unique<TCardList>(base());
    // The finder returns volumes_ as it is at each call, so volumes set after SetUp are found at
    // the dialog's next poll.
    list_->SetVolumeFinder([this] { return volumes_; });
  }
  void TearDown() override {
    // The dialog was built over base(), so it is destroyed before the base fixture tears down.
    list_.reset();
    ScaleFilesTest::TearDown();
  }

  // One volume with the label CARD; the drive combo shows it as "<path> (CARD)".
  void PlugCard() { volumes_ = {RemovableVolume{card_.path(), "CARD", "sdz1"}}; }

  // Acts on the dialog once it shows; the action ends it.
  void WhenShown(std::function<void(TCardList&)> act) {
    // The action runs inside the modal loop of Execute, so Execute returns only after the action
    // has pressed a button.
    testing::WhenShown(*list_, [this, act] { act(*list_); });
  }

  QStringList Items(const QComboBox* combo) const {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
    return items;
  }

  testing::CardFolder card_;
  QVector<RemovableVolume> volumes_;
  std::unique_ptr<TCardList> list_;
};

// With no card at first Save is disabled; plugging one in while the dialog is open lets the poll
// enable Save, and once Save closes the dialog the card is the chosen drive and polling has
// stopped.
TEST_F(CardDialogTest, ACardPluggedInWhileTheDialogIsOpenEnablesSave) {
  bool save_enabled_before = true;
  WhenShown([&](TCardList& list) {
    save_enabled_before = list.SaveButton()->isEnabled();
    PlugCard();
    // The next drive poll finds it.
    QTRY_VERIFY_WITH_TIMEOUT(list.SaveButton()->isEnabled(), 5000);
    list.SaveButton()->click();
  });
  EXPECT_TRUE(list_->Execute(TCardList::Purpose::kSave));
  EXPECT_FALSE(save_enabled_before);
  EXPECT_EQ(Items(list_->CardCombo()), QStringList{card_.path() + " (CARD)"});
  EXPECT_EQ(list_->ChosenDrive(), card_.path());
  EXPECT_FALSE(list_->Timer1()->isActive());
}

// The same dialog shown twice: the second show must not add the layouts again, and a drive chosen
// during the first show stays chosen while the drive list is unchanged, even after Cancel.
TEST_F(CardDialogTest, ShownTwiceItListsEachLayoutOnceAndKeepsTheChosenDrive) {
  QTemporaryDir second;
  volumes_ = {RemovableVolume{card_.path(), "", "sdz1"},
              RemovableVolume{second.path(), "", "sdy1"}};
  QStringList layouts_first;
  WhenShown([&](TCardList& list) {
    layouts_first = Items(list.CardKeypadCombo());
    // Index 1 is the second volume, so the test can tell its choice from the default first entry.
    list.CardCombo()->setCurrentIndex(1);
    // Calling the poll slot directly stands for a poll that finds the same two drives.
    list.Timer1Timer();  // the same drives: the choice stands
    list.CancelButton()->click();
  });
  EXPECT_FALSE(list_->Execute(TCardList::Purpose::kLoad));
  // One combo entry per KeyPads record, so even the first show lists no layout twice.
  EXPECT_EQ(layouts_first.size(), base().KeyPads().RecordCount());

  // In load purpose Save is the confirming button too, so Execute returns true.
  WhenShown([&](TCardList& list) { list.SaveButton()->click(); });
  EXPECT_TRUE(list_->Execute(TCardList::Purpose::kLoad));
  EXPECT_EQ(Items(list_->CardKeypadCombo()), layouts_first);
  EXPECT_EQ(list_->ChosenDrive(), second.path());
}

// Confirming a save with the third combo entry moves the KeyPads cursor to ID 3; a totals read
// then hides the keypad combo and its label and leaves that cursor where it is.
TEST_F(CardDialogTest, SaveMakesTheChosenLayoutCurrentAndTotalsNeedNoLayout) {
  PlugCard();
  // The cursor starts on ID 1, so a move to ID 3 can only come from the dialog.
  ASSERT_TRUE(base().KeyPads().Locate("ID", 1));
  WhenShown([&](TCardList& list) {
    list.CardKeypadCombo()->setCurrentIndex(2);
    SavePicture(list, "card-dialog-save");
    list.SaveButton()->click();
  });
  ASSERT_TRUE(list_->Execute(TCardList::Purpose::kSave));
  EXPECT_EQ(base().KeyPads().FieldByName("ID").toInt(), 3);

  bool keypad_shown = true;
  WhenShown([&](TCardList& list) {
    // isVisible is true only for a shown widget, so both the combo and its label must be hidden
    // for the totals purpose.
    keypad_shown = list.CardKeypadCombo()->isVisible() || list.KeypadLabel()->isVisible();
    SavePicture(list, "card-dialog-totals");
    list.SaveButton()->click();
  });
  ASSERT_TRUE(list_->Execute(TCardList::Purpose::kLoadTotals));
  EXPECT_FALSE(keypad_shown);
  EXPECT_EQ(base().KeyPads().FieldByName("ID").toInt(), 3);
}

// Fixture that attaches CardCommands to the window's card buttons and records error boxes, reopens
// and totals-page steps instead of showing or doing them; a card is plugged in from the start.
class CardCommandsTest : public CardDialogTest {
 protected:
  void SetUp() override {
    CardDialogTest::SetUp();
    commands_ = std::make_unique<CardCommands>(workspace(), *list_, sink_);
    commands_->SetErrorBox([this](const QString& text) { errors_ << text; });
    commands_->SetReopen([this] { ++reopened_; });
    commands_->SetTotalsPageSteps(
        {[this] { steps_ << "clear filter"; }, [this] { steps_ << "delete button"; }});
    commands_->Attach(window_);
    PlugCard();
  }
  void TearDown() override {
    commands_.reset();
    CardDialogTest::TearDown();
  }

  // The five card buttons, spread over the base, keypad and totals sheets.
  QList<QToolButton*> CardButtons() {
    return {window_.BaseSheet()->ProductsToCardButton(),
            window_.BaseSheet()->ProductsFromCardButton(),
            window_.KeysSheet()->KeypadToCardButton(), window_.KeysSheet()->KeypadFromCardButton(),
            window_.TotalsSheet()->LoadTotalsButton()};
  }
  QStringList CardFiles() const {
    QStringList files = QDir(card_.path()).entryList(QDir::Files);
    files.sort();
    return files;
  }
  int TotalsRows() {
    QSqlQuery query("SELECT COUNT(*) FROM Totals", base().connection());
    // -1 when the count query yields no row, so a failed query is told apart from an empty table.
    return query.next() ? query.value(0).toInt() : -1;
  }

  MainWindow window_;
  RecordingStatusSink sink_;
  std::unique_ptr<CardCommands> commands_;
  QStringList errors_;
  QStringList steps_;
  int reopened_ = 0;
};

// Each of the five buttons opens the dialog and Cancel closes it: the card, the export folder and
// the base stay as they were, and no status, reopen or error box appears.
TEST_F(CardCommandsTest, CancelInEachDialogWritesNothing) {
  AddGoods(1234, "MILK");
  // A summary.dat on the card gives the totals dialog something to read, so only Cancel keeps it
  // unread.
  card_.Put("summary.dat", QByteArray(28, '\1'));
  const QStringList base_before = Snapshot();
  const QStringList export_before = QDir(folder_.Path("Export")).entryList(QDir::Files);

  for (QToolButton* button : CardButtons()) {
    SCOPED_TRACE(button->objectName().toStdString());
    ASSERT_TRUE(button->isEnabled());
    WhenShown([](TCardList& list) { list.CancelButton()->click(); });
    button->click();
    EXPECT_FALSE(list_->isVisible());
  }

  EXPECT_EQ(CardFiles(), QStringList{"summary.dat"});
  EXPECT_EQ(QDir(folder_.Path("Export")).entryList(QDir::Files), export_before);
  EXPECT_EQ(Snapshot(), base_before);
  EXPECT_TRUE(sink_.Shows().empty());
  EXPECT_EQ(reopened_, 0);
  EXPECT_TRUE(errors_.isEmpty());
}

// Saving from the keypad sheet writes all three files, loading goods asks for one reopen, and
// reading totals clears the filter before the dialog shows and runs the delete step after it,
// adding one Totals row.
TEST_F(CardCommandsTest, TheButtonsSaveLoadAndReadTotals) {
  AddGoods(1234, "MILK");
  WhenShown([](TCardList& list) { list.SaveButton()->click(); });
  window_.KeysSheet()->KeypadToCardButton()->click();
  EXPECT_EQ(CardFiles(), QStringList({"Zirk.dat", "keyboard.dat", "products.dat"}));
  EXPECT_EQ(sink_.LastShow()->lines, QStringList{"Saving completed successfully"});

  WhenShown([](TCardList& list) { list.SaveButton()->click(); });
  window_.BaseSheet()->ProductsFromCardButton()->click();
  EXPECT_EQ(reopened_, 1);

  card_.Put("summary.dat", QByteArray::fromHex(testing::kTotalsRecordHex));
  bool filter_cleared_first = false;
  WhenShown([&](TCardList& list) {
    // This runs while the dialog is shown, so only the first totals step may have run by then.
    filter_cleared_first = steps_ == QStringList{"clear filter"};
    list.SaveButton()->click();
  });
  window_.TotalsSheet()->LoadTotalsButton()->click();
  EXPECT_TRUE(filter_cleared_first);
  EXPECT_EQ(steps_, QStringList({"clear filter", "delete button"}));
  EXPECT_EQ(TotalsRows(), 1);
  EXPECT_TRUE(errors_.isEmpty());
  // Every button is enabled again once each command has ended.
  for (QToolButton* button : CardButtons()) EXPECT_TRUE(button->isEnabled());
  window_.resize(900, 560);
  for (int page = 0; page < 3; ++page) {
    window_.PageControl()->setCurrentIndex(page);
    SavePicture(window_, QStringLiteral("card-buttons-page-%1").arg(page));
  }
}

// During the command's first status pause, a click on Add product and a close request are both
// refused; the close is carried out after the command ends.
TEST_F(CardCommandsTest, WhileACommandRunsTheWindowTakesNoInputAndCannotClose) {
  window_.BaseSheet()->Attach(workspace());
  window_.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
  QToolButton* add = window_.BaseSheet()->AddProductButton();
  int pauses = 0;
  bool window_closed = false;
  // The sink calls on_pause whenever the command lets events run; only the first pause tries the
  // click and the close.
  sink_.on_pause = [&] {
    if (++pauses != 1) return;
    QTest::mouseClick(add, Qt::LeftButton);
    window_closed = window_.close();
  };
  WhenShown([](TCardList& list) { list.SaveButton()->click(); });
  window_.BaseSheet()->ProductsToCardButton()->click();

  EXPECT_GT(pauses, 0);
  // No goods were added, so the click on Add product was swallowed.
  EXPECT_EQ(base().Goods().RecordCount(), 0);
  EXPECT_FALSE(window_closed);
  // Once the command is over the window closes as it was asked to.
  QTRY_VERIFY(!window_.isVisible());
  EXPECT_EQ(CardFiles(), QStringList({"Zirk.dat", "keyboard.dat", "products.dat"}));
}

// Stop, pressed while the files are being made, ends the save before the card is touched.
TEST_F(CardCommandsTest, StopEndsTheCommandAndLeavesTheCardAsItWas) {
  // A previous goods file on the card, to show the stopped save leaves it untouched.
  card_.Put("products.dat", "the goods the scale has");
  bool in_frame = false;
  int pauses = 0;
  sink_.on_pause = [&] {
    // Checked at every pause, so in_frame holds whether the sink's stop during the last pause was
    // the command's own StopRequest.
    in_frame = sink_.stop() == &commands_->Stop();
    // Stop is requested at the third pause, while the files are still being made.
    if (++pauses == 3) commands_->Stop().Request();
  };
  WhenShown([](TCardList& list) { list.SaveButton()->click(); });
  window_.BaseSheet()->ProductsToCardButton()->click();

  EXPECT_TRUE(in_frame);
  // After the command the sink no longer holds a stop, the last message is the operator stop in
  // the failure colour, the sink is hidden, and the request is reset so the next command starts
  // unstopped.
  EXPECT_EQ(sink_.stop(), nullptr);
  ASSERT_NE(sink_.LastShow(), nullptr);
  EXPECT_EQ(sink_.LastShow()->lines.join("/").toStdString(), "Stopped by the operator");
  EXPECT_EQ(sink_.LastShow()->background, kFailureColour);
  EXPECT_FALSE(sink_.visible());
  EXPECT_EQ(CardFiles(), QStringList{"products.dat"});
  EXPECT_EQ(card_.Get("products.dat"), "the goods the scale has");
  EXPECT_TRUE(errors_.isEmpty());
  EXPECT_FALSE(commands_->Stop().Requested());
}

// While an exchange is busy elsewhere, a click on any card button starts nothing: no totals steps,
// no status, no card files.
TEST_F(CardCommandsTest, NoCardCommandStartsDuringAnExchange) {
  commands_->SetBusyElsewhere([] { return true; });
  for (QToolButton* button : CardButtons()) button->click();
  EXPECT_TRUE(steps_.isEmpty());
  EXPECT_TRUE(sink_.Shows().empty());
  EXPECT_TRUE(CardFiles().isEmpty());
}

// A price that cannot be read makes the goods file fail to build: one error box names the bad
// value, the status is hidden, nothing reaches the card, and the button is enabled again.
TEST_F(CardCommandsTest, AFileThatCannotBeMadeEndsTheCommandWithItsReason) {
  AddGoods(1234, "MILK", QVariant(), "weight", "1.00");
  QSqlQuery(base().connection()).exec("UPDATE Products SET Price = 'abc'");
  // Requery so the goods row set sees the price changed behind it by SQL.
  base().Goods().Requery();
  WhenShown([](TCardList& list) { list.SaveButton()->click(); });
  window_.BaseSheet()->ProductsToCardButton()->click();

  ASSERT_EQ(errors_.size(), 1);
  EXPECT_TRUE(errors_[0].contains("abc")) << errors_[0].toStdString();
  EXPECT_FALSE(sink_.visible());
  EXPECT_TRUE(CardFiles().isEmpty());
  EXPECT_TRUE(window_.BaseSheet()->ProductsToCardButton()->isEnabled());
}

}  // namespace
}  // namespace quibrel
