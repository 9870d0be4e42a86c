/*
 * Tests ExchangeCommands wired to MainWindow. The five exchange buttons stay disabled until the
 * scales search thread ends its first cycle. Each command opens the TScalesForm selection dialog,
 * runs the exchange through the status sink, and then restores the window: buttons enabled, search
 * resumed, sink hidden. The fixture builds the form and the commands around a WatchingSink and
 * collects error texts in errors_ instead of showing a box. Each test runs a one-cycle
 * QuietSearch, passes the emulator's port, uses WhenShown to decide what to press when the dialog
 * appears, and clicks a button; the checks follow once the click has returned.
 */
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <vector>

#include "discovery/scales_thread.h"
#include "protocol/emulator_process.h"
#include "scalefiles/scale_files.h"
#include "totals/totals_model.h"
#include "ui/exchange_commands.h"
#include "ui/goods_page.h"
#include "ui/keypad_page.h"
#include "ui/main_window.h"
#include "ui/scales_form.h"
#include "ui/totals_page.h"
#include "exchange/upload_fixture.h"
#include "support/when_shown.h"

namespace quibrel {
namespace {

using testing::EmulatorProcess;
using testing::RecordingStatusSink;

// A search that needs no network: no interfaces, no serial ports, and the emulator (when given)
// asked by unicast.
ScalesSearchOptions QuietSearch(quint16 port, QStringList addresses) {
  ScalesSearchOptions options;
  options.interfaces = [] { return QList<InterfaceRecord>(); };
  options.local_ip = [] { return QStringLiteral("127.0.0.1"); };
  options.port = port;
  // 300 ms is how long the cycle listens for discovery replies before it ends.
  options.listen_window = std::chrono::milliseconds(300);
  options.listed_addresses = std::move(addresses);
  // A single cycle, so WaitForCycles(1, ...) in SearchOnce can return exactly 1.
  options.max_cycles = 1;
  return options;
}

// Records, at every pause, whether the exchange buttons could be pressed.
class WatchingSink : public RecordingStatusSink {
 public:
  // The base pause runs first, then the optional watch; watch stays empty until a test sets it,
  // and then it runs on every pause of an exchange.
  void Pause(int milliseconds) override {
    RecordingStatusSink::Pause(milliseconds);
    if (watch) watch();
  }
  std::function<void()> watch;
};

class SaveToScalesTest : public testing::UploadTest {
 protected:
  void SetUp() override {
    UploadTest::SetUp();
    // The form gets no parent here, so the fixture owns it.
    form_ = std::make_unique<TScalesForm>(base());
    // The commands hold the form and the sink, so the form is created first, and TearDown resets
    // the commands before the form.
    commands_ = std::make_unique<ExchangeCommands>(workspace(), thread_, *form_, sink_);
    commands_->SetErrorBox([this](const QString& text) { errors_ << text; });
    commands_->Attach(window_);
  }
  void TearDown() override {
    commands_.reset();
    form_.reset();
    // The search thread is stopped after the commands are gone and before the base fixture tears
    // down the workspace.
    thread_.StopScalesSearch();
    UploadTest::TearDown();
  }

  QToolButton* GoodsButton() { return window_.BaseSheet()->TransmitProductsButton(); }
  QToolButton* KeypadButton() { return window_.KeysSheet()->TransmitKeypadButton(); }
  // The five exchange buttons of the window.
  std::vector<QToolButton*> ExchangeButtons() {
    // The list holds the upload buttons for goods and keypad, the two receive buttons, and the
    // totals download button.
    return {GoodsButton(), KeypadButton(), window_.BaseSheet()->ReceiveProductsButton(),
            window_.KeysSheet()->ReceiveKeypadButton(),
            window_.TotalsSheet()->DownloadTotalsButton()};
  }

  // Runs one search cycle and lets Timer1 see it.
  void SearchOnce(quint16 port, const QStringList& addresses) {
    thread_.StartScalesSearch(QuietSearch(port, addresses));
    ASSERT_EQ(thread_.WaitForCycles(1, std::chrono::seconds(20)), 1);
    // The search ending is not enough on its own: Timer1 must see the cycle and enable the
    // buttons, which can take up to 5 s here.
    QTRY_VERIFY_WITH_TIMEOUT(GoodsButton()->isEnabled(), 5000);
  }

  // When the selection dialog shows: act on it.
  void WhenDialogShows(std::function<void(TScalesForm&)> act) {
    // The action runs once the form is shown, so the button click that opens the dialog must come
    // after this call.
    testing::WhenShown(*form_, [this, act] { act(*form_); });
  }

  QStringList SinkLines() const {
    QStringList lines;
    // Each ShowMessageWindow call becomes one string, with its lines joined by '/'.
    for (const auto& call : sink_.Shows()) lines << call.lines.join('/');
    return lines;
  }

  MainWindow window_;
  TScalesThread thread_;
  WatchingSink sink_;
  std::unique_ptr<TScalesForm> form_;
  std::unique_ptr<ExchangeCommands> commands_;
  QStringList errors_;
};

TEST_F(SaveToScalesTest, ButtonsWaitForTheFirstSearchCycle) {
  for (QToolButton* button : ExchangeButtons()) EXPECT_FALSE(button->isEnabled());
  // Timer1 ticks while no search cycle has ended; two ticks with the button still disabled show it
  // keeps waiting.
  QSignalSpy ticks(commands_->Timer1(), &QTimer::timeout);
  while (ticks.count() < 2) ASSERT_TRUE(ticks.wait(5000));  // no cycle has ended meanwhile
  EXPECT_FALSE(GoodsButton()->isEnabled());
  EXPECT_TRUE(commands_->Timer1()->isActive());

  SearchOnce(0, {});
  for (QToolButton* button : ExchangeButtons()) EXPECT_TRUE(button->isEnabled());
  // Once the first cycle has been seen, Timer1 stops and all five buttons are enabled.
  EXPECT_FALSE(commands_->Timer1()->isActive());
}

TEST_F(SaveToScalesTest, DownloadFromTheKeypadPageBringsAllThreeFilesAndReopensTheBase) {
  EmulatorProcess scale({"--listen", "127.0.42.21"});
  ASSERT_TRUE(scale.ok()) << scale.failure().toStdString();
  for (int plu = 1; plu <= 5; ++plu) AddGoods(plu, QString("Scale %1").arg(plu), "1.00");
  MakeBaseFile(workspace());
  MakeZirkFile(workspace());
  MakeKeypadFileForScales(workspace());
  // The emulator gets files made from 5 goods; the base is then cut down to PLU 77 alone, so a
  // count of 5 afterwards means the download was imported.
  scale.WriteFile("products.dat", ReadExport(kGoodsFileName));
  scale.WriteFile("Zirk.dat", ReadExport(kTicketFileName));
  scale.WriteFile("keyboard.dat", ReadExport(kKeypadFileName));
  base().Goods().DeleteAll();
  AddGoods(77, "Local", "1.00");
  int reopened = 0;
  commands_->SetReopenBase([&] { ++reopened; });
  SearchOnce(scale.port(), {"127.0.42.21"});
  commands_->SetScalePort(scale.port());

  // Cancel: nothing is asked of the scale, and the base is reopened all the same.
  WhenDialogShows([](TScalesForm& form) { form.CancelButton()->click(); });
  window_.KeysSheet()->ReceiveKeypadButton()->click();
  // Cancelling asks nothing of the scale, yet the base is still reopened once, and the single
  // local goods remain.
  EXPECT_EQ(reopened, 1);
  EXPECT_TRUE(form_->CheckMode);
  EXPECT_EQ(base().Goods().RecordCount(), 1);

  WhenDialogShows([](TScalesForm& form) {
    form.ToggleItem(0);
    form.OkButton()->click();
  });
  window_.KeysSheet()->ReceiveKeypadButton()->click();
  EXPECT_EQ(reopened, 2);
  // The second press downloads, reopens the base a second time, and brings back the 5 goods.
  EXPECT_EQ(base().Goods().RecordCount(), 5);
  EXPECT_EQ(SinkLines().last(), "Downloading completed (New, IP:127.0.42.21)");
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
  EXPECT_TRUE(thread_.NeedToSearch());
}

// Totals brought in all show: the totals page's filter is emptied before the download, and its
// delete command follows the list it shows afterwards.
TEST_F(SaveToScalesTest, TotalsDownloadEmptiesTheTotalsFilterAndTheDeleteCommandFollowsTheList) {
  EmulatorProcess scale({"--listen", "127.0.42.22", "--totals", "4"});
  ASSERT_TRUE(scale.ok()) << scale.failure().toStdString();
  TotalsPage* totals = window_.TotalsSheet();
  totals->Attach(workspace());
  totals->FillSearchChooser();
  // The first hook clears the totals filter before the download; the second updates the delete
  // button afterwards.
  commands_->SetTotalsPageHooks([totals] { totals->ClearFilter(); },
                                [totals] { totals->SetDeleteTotalsButton(); });
  // With a filter that matches no row, the delete button starts disabled, so enabling it later
  // shows the hook ran on the new list.
  totals->SearchEdit()->setText("999999");  // a PLU no row has
  totals->SetDeleteTotalsButton();
  EXPECT_FALSE(totals->DeleteButton()->isEnabled());
  SearchOnce(scale.port(), {"127.0.42.22"});
  commands_->SetScalePort(scale.port());

  WhenDialogShows([](TScalesForm& form) {
    form.ToggleItem(0);
    form.OkButton()->click();
  });
  totals->DownloadTotalsButton()->click();
  EXPECT_TRUE(totals->SearchEdit()->text().isEmpty());
  // All 4 totals from the emulator are shown because the filter was emptied.
  EXPECT_EQ(totals->Model()->rowCount(), 4);
  EXPECT_TRUE(totals->DeleteButton()->isEnabled());
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
}

TEST_F(SaveToScalesTest, NoScaleKnownShowsTheTroubleShootingPanel) {
  SearchOnce(0, {});
  bool search_held = false;
  // on_modal runs while the modal panel is up; at that moment the search must be held, so
  // NeedToSearch is false.
  sink_.on_modal = [&](const RecordingStatusSink::Call&) { search_held = !thread_.NeedToSearch(); };
  KeypadButton()->click();

  const auto shows = sink_.Shows();
  // With no scale known, the button shows exactly one modal, left-aligned panel in the failure
  // colour and does not open the dialog.
  ASSERT_EQ(shows.size(), 1u);
  EXPECT_TRUE(shows[0].modal);
  EXPECT_EQ(shows[0].background, kFailureColour);
  EXPECT_EQ(shows[0].alignment, Qt::AlignLeft);
  EXPECT_EQ(
      shows[0].lines,
      (QStringList{"Scales not found...", "", "Possible reasons:", "1. The scales is switched off",
                   "2. Bad connection cable", "3. For connection via COM-port:",
                   "- COM-port mode is not in \"Computer\" in the scales settings",
                   "- COM-port is switched off", "4. For connection via Ethernet:",
                   "- scales ethernet settings is not compatible with PC network settings",
                   "- data exchange is blocked by the firewall"}));
  EXPECT_TRUE(search_held);
  // After the panel closes, the search runs again, the sink is hidden and the button is enabled
  // again.
  EXPECT_TRUE(thread_.NeedToSearch());
  EXPECT_FALSE(sink_.visible());
  EXPECT_EQ(form_->ScalesList()->count(), 0);  // the dialog was never opened
  EXPECT_TRUE(GoodsButton()->isEnabled());
}

// press_ok chooses OK or Cancel in the dialog; bad_price adds goods with an unparsable price;
// lines and errors are the expected shown lines and error-box count.
struct CommandCase {
  const char* name;
  QStringList emulator_options;
  bool press_ok;
  bool bad_price;
  QStringList lines;
  int errors;
};

class SaveToScalesCaseTest : public SaveToScalesTest,
                             public ::testing::WithParamInterface<CommandCase> {};

TEST_P(SaveToScalesCaseTest, RunsAndPutsEverythingBack) {
  const CommandCase& c = GetParam();
  // On an address of its own: the search's socket takes the replies sent to 127.0.0.1.
  EmulatorProcess scale(c.emulator_options + QStringList{"--listen", "127.0.42.1"});
  ASSERT_TRUE(scale.ok()) << scale.failure().toStdString();
  // The 60 goods give the goods file several blocks, which the ConnectionLost case relies on.
  for (int plu = 1; plu <= 60; ++plu) AddGoods(plu, QString("Goods %1").arg(plu), "1.50");
  if (c.bad_price) AddGoods(99, "Broken", "abc");
  SearchOnce(scale.port(), {"127.0.42.1"});
  ASSERT_EQ(thread_.Scales().Scales, QStringList{"127.0.42.1"});
  commands_->SetScalePort(scale.port());

  bool buttons_stayed_off = true;
  // Checked at every pause of the command: any enabled upload button clears the flag for good.
  sink_.watch = [&] {
    if (GoodsButton()->isEnabled() || KeypadButton()->isEnabled()) buttons_stayed_off = false;
  };
  WhenDialogShows([&](TScalesForm& form) {
    if (c.press_ok) {
      form.ToggleItem(0);
      form.OkButton()->click();
    } else {
      form.CancelButton()->click();
    }
  });
  GoodsButton()->click();

  EXPECT_EQ(SinkLines(), c.lines);
  EXPECT_EQ(errors_.size(), c.errors) << errors_.join('\n').toStdString();
  EXPECT_TRUE(buttons_stayed_off);
  EXPECT_FALSE(sink_.visible());
  EXPECT_TRUE(thread_.NeedToSearch());
  EXPECT_TRUE(GoodsButton()->isEnabled());
  EXPECT_FALSE(commands_->Busy());
  // The scale's files are compared only in cases that completed the upload.
  if (c.lines.contains("Uploading completed (New <127.0.42.1>)")) {
    EXPECT_EQ(scale.ReadFile("products.dat"), ReadExport(kGoodsFileName));
    EXPECT_EQ(scale.ReadFile("Zirk.dat"), ReadExport(kTicketFileName));
  }
}

// The two making lines shown before any connection.
const QStringList kMaking{"Goods file making...", "Ticket file making..."};

INSTANTIATE_TEST_SUITE_P(
    Commands, SaveToScalesCaseTest,
    ::testing::Values(
        CommandCase{"Uploads",
                    {},
                    true,
                    false,
                    kMaking + QStringList{"Connecting...", "Uploading data (New <127.0.42.1>)",
                                          "Uploading completed (New <127.0.42.1>)"},
                    0},
        CommandCase{"Cancel", {}, false, false, {}, 0},
        // The goods file is 3 blocks; the scale hangs up after the first.
        CommandCase{"ConnectionLost",
                    {"--close-after", "1"},
                    true,
                    false,
                    kMaking + QStringList{"Connecting...", "Uploading data (New <127.0.42.1>)",
                                          "Uploading error"},
                    0},
        CommandCase{"BadGoodsFile", {}, true, true, {"Goods file making..."}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quibrel
