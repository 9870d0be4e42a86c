#include <gtest/gtest.h>

#include <QComboBox>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>

#include "discovery/scales_thread.h"
#include "exchange/upload_fixture.h"
#include "protocol/com_unit.h"
#include "protocol/emulator_process.h"
#include "scalefiles/scale_files.h"
#include "ui/exchange_commands.h"
#include "ui/goods_page.h"
#include "ui/language_group.h"
#include "ui/main_window.h"
#include "ui/message_panel.h"
#include "ui/panel_status_sink.h"
#include "ui/products_grid.h"
#include "ui/scales_form.h"
#include "ui/settings_page.h"

namespace quibrel {
namespace {

using testing::EmulatorProcess;
using testing::PtyScale;

// The window's panel with its pauses cut short, so that a command spends its time in the line's
// waits. Keeps every line shown.
class ShortPausePanelSink : public PanelStatusSink {
 public:
  using PanelStatusSink::PanelStatusSink;
  void Pause(int milliseconds) override { PanelStatusSink::Pause(milliseconds / 50); }
  void ShowMessageWindow(int w, int h, const QColor& clB, const QColor& clT, Qt::Alignment alText,
                         bool ButtonEnabled, QStringList& sList) override {
    shown << sList;
    PanelStatusSink::ShowMessageWindow(w, h, clB, clT, alText, ButtonEnabled, sList);
  }
  QStringList shown;
};

// One search cycle that finds the scale given: by unicast, or on serial port 4.
ScalesSearchOptions FindOne(quint16 port, const QString& address, bool serial) {
  ScalesSearchOptions options;
  options.interfaces = [] { return QList<InterfaceRecord>(); };
  options.local_ip = [] { return QStringLiteral("127.0.0.1"); };
  options.port = port;
  // Long enough for an emulator that delays its discovery reply too.
  options.listen_window = std::chrono::milliseconds(1500);
  if (serial) {
    options.com_list = {"4"};
    options.serial_probe = [](int) -> std::optional<QByteArray> { return QByteArray(34, '\0'); };
  } else {
    options.listed_addresses = {address};
  }
  options.max_cycles = 1;
  return options;
}

class ResponsiveExchangeTest : public testing::UploadTest {
 protected:
  void SetUp() override {
    UploadTest::SetUp();
    for (int plu = 1; plu <= 3; ++plu) AddGoods(plu, QString("Goods %1").arg(plu), "1.50");
    window_.BaseSheet()->Attach(workspace());
    window_.SettingsSheet()->MiscGroup()->Fill(workspace().language());
    window_.show();
    panel_ = std::make_unique<TMessagePanel>(&window_);
    sink_ = std::make_unique<ShortPausePanelSink>(*panel_);
    form_ = std::make_unique<TScalesForm>(base(), &window_);
    commands_ = std::make_unique<ExchangeCommands>(workspace(), thread_, *form_, *sink_);
    commands_->SetErrorBox([this](const QString& text) { errors_ << text; });
    commands_->Attach(window_);
  }
  void TearDown() override {
    commands_.reset();
    form_.reset();
    sink_.reset();
    panel_.reset();
    thread_.StopScalesSearch();
    UploadTest::TearDown();
  }

  QToolButton* UploadButton() { return window_.BaseSheet()->TransmitProductsButton(); }

  void Find(quint16 port, const QString& address, bool serial = false) {
    thread_.StartScalesSearch(FindOne(port, address, serial));
    ASSERT_EQ(thread_.WaitForCycles(1, std::chrono::seconds(20)), 1);
    ASSERT_EQ(thread_.Scales().Scales.size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(UploadButton()->isEnabled(), 5000);
  }

  // Presses Upload and OK in the dialog; during calls during(elapsed ms since OK) on every tick of
  // a 50 ms timer until it returns false.
  void Upload(const std::function<bool(qint64)>& during) {
    auto* poll = new QTimer(form_.get());
    QObject::connect(poll, &QTimer::timeout, form_.get(), [this, poll, during] {
      if (!form_->isVisible()) return;
      poll->stop();
      poll->deleteLater();
      form_->ToggleItem(0);
      auto* ticker = new QTimer(&window_);
      // Owned by the connection, so it goes with the ticker however the upload ends.
      auto since = std::make_shared<QElapsedTimer>();
      since->start();
      QObject::connect(ticker, &QTimer::timeout, &window_, [ticker, since, during] {
        if (!during(since->elapsed())) {
          ticker->stop();
          ticker->deleteLater();
        }
      });
      ticker->start(50);
      form_->OkButton()->click();
    });
    poll->start(10);
    UploadButton()->click();
  }

  // Presses Upload, lets a 50 ms timer count its ticks over two seconds of the transfer, then
  // presses Stop on the panel. Returns the ticks counted.
  int TicksOverTwoSecondsThenStop() {
    int ticks = 0;
    Upload([&](qint64 elapsed) {
      if (elapsed >= 500 && elapsed < 2500) ++ticks;
      if (elapsed < 2500) return true;
      EXPECT_TRUE(panel_->StopButton()->isVisible());
      QTest::mouseClick(panel_->StopButton(), Qt::LeftButton);
      return false;
    });
    return ticks;
  }

  void ExpectPutBack() {
    EXPECT_FALSE(commands_->Busy());
    EXPECT_FALSE(panel_->isVisible());
    EXPECT_TRUE(thread_.NeedToSearch());
    EXPECT_TRUE(UploadButton()->isEnabled());
  }

  MainWindow window_;
  TScalesThread thread_;
  std::unique_ptr<TMessagePanel> panel_;
  std::unique_ptr<ShortPausePanelSink> sink_;
  std::unique_ptr<TScalesForm> form_;
  std::unique_ptr<ExchangeCommands> commands_;
  QStringList errors_;
};

// Over the two seconds about 40 ticks are due; a wait that held the event loop for a reply would
// let almost none through.
constexpr int kResponsiveTicks = 20;

struct SlowScaleCase {
  const char* name;
  QStringList options;
};

class SlowScaleTest : public ResponsiveExchangeTest,
                      public ::testing::WithParamInterface<SlowScaleCase> {};

TEST_P(SlowScaleTest, WindowKeepsTurningUntilStop) {
  EmulatorProcess scale(GetParam().options + QStringList{"--listen", "127.0.42.2"});
  ASSERT_TRUE(scale.ok()) << scale.failure().toStdString();
  commands_->SetScalePort(scale.port());
  Find(scale.port(), "127.0.42.2");
  EXPECT_GE(TicksOverTwoSecondsThenStop(), kResponsiveTicks);
  EXPECT_EQ(sink_->shown.last(), "Stopped by the operator");
  ExpectPutBack();
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Scales, SlowScaleTest,
                         ::testing::Values(SlowScaleCase{"Silent", {"--silent"}},
                                           SlowScaleCase{"OneSecondPerReply", {"--delay", "1000"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ResponsiveExchangeTest, WindowKeepsTurningWithASilentSerialScale) {
  PtyScale scale([](const QByteArray&) { return QByteArray(); });
  SerialDeviceMap map;
  map.Set(4, scale.path());
  ComUnit com(map);
  commands_->SetComUnit(com);
  Find(0, QString(), true);
  EXPECT_GE(TicksOverTwoSecondsThenStop(), kResponsiveTicks);
  ExpectPutBack();
  EXPECT_FALSE(com.IsOpen());
}

TEST_F(ResponsiveExchangeTest, StopDuringAReplyWaitEndsTheCommandAndTheNextUploadWorks) {
  EmulatorProcess scale({"--listen", "127.0.42.3", "--delay", "400"});
  ASSERT_TRUE(scale.ok()) << scale.failure().toStdString();
  commands_->SetScalePort(scale.port());
  // A goods file of several blocks: the scale keeps a file only once its last block has come, so
  // a stop in the first block's reply wait leaves it without one however late the press lands.
  for (int plu = 4; plu <= 120; ++plu) AddGoods(plu, QString("Goods %1").arg(plu), "1.50");
  Find(scale.port(), "127.0.42.3");
  bool pressed = false;
  Upload([&](qint64) {
    // Inside the first block's reply wait: its reply is 400 ms away.
    if (!pressed && !panel_->Label()->text().startsWith("Uploading data")) return true;
    if (!pressed) {
      pressed = true;
      QTest::mouseClick(panel_->StopButton(), Qt::LeftButton);
    }
    return commands_->Busy();
  });
  EXPECT_TRUE(pressed);
  EXPECT_EQ(sink_->shown.last(), "Stopped by the operator");
  ExpectPutBack();
  // Stopped in the goods file's reply wait: the keypad file, two replies later, never went.
  EXPECT_TRUE(scale.ReadFile("keyboard.dat").isEmpty());

  Upload([&](qint64) { return commands_->Busy(); });
  EXPECT_EQ(sink_->shown.last(), "Uploading completed (New <127.0.42.3>)");
  EXPECT_EQ(scale.ReadFile("products.dat"), ReadExport(kGoodsFileName));
  ExpectPutBack();
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
}

TEST_F(ResponsiveExchangeTest, WindowTakesNoInputDuringAnUpload) {
  EmulatorProcess scale({"--listen", "127.0.42.4", "--delay", "300"});
  ASSERT_TRUE(scale.ok()) << scale.failure().toStdString();
  commands_->SetScalePort(scale.port());
  Find(scale.port(), "127.0.42.4");
  QComboBox* languages = window_.SettingsSheet()->MiscGroup()->findChild<QComboBox*>("LangCombo");
  ASSERT_NE(languages, nullptr);
  ASSERT_GT(languages->count(), 1);
  const int language = languages->currentIndex();
  QSignalSpy language_chosen(window_.SettingsSheet()->MiscGroup(), &LanguageGroup::LanguageChosen);
  ProductsGrid* grid = window_.BaseSheet()->findChild<ProductsGrid*>("ProductsGrid");
  ASSERT_NE(grid, nullptr);
  bool tried = false;
  Upload([&](qint64 elapsed) {
    if (tried || elapsed < 300) return commands_->Busy();
    tried = true;
    languages->setFocus();
    QTest::keyClick(languages, Qt::Key_Down);
    QTest::keyClick(languages, Qt::Key_Up);
    grid->setFocus();
    QTest::keyClicks(grid, "9");
    QTest::mouseClick(UploadButton(), Qt::LeftButton);
    return commands_->Busy();
  });
  EXPECT_TRUE(tried);
  EXPECT_EQ(languages->currentIndex(), language);
  EXPECT_EQ(language_chosen.count(), 0);
  EXPECT_FALSE(base().Goods().IsEditing());
  EXPECT_EQ(base().Goods().RecordCount(), 3);
  // One visit: the click on Upload started no second command.
  EXPECT_EQ(scale.ReadFile("products.dat"), ReadExport(kGoodsFileName));
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
  ExpectPutBack();
}

}  // namespace
}  // namespace quibrel
