/*
 * Runs the exchanges with the scales behind the upload, download and totals buttons. Each command
 * goes through RunCommand. Its Running object sets busy_, turns the buttons off, clears the stop
 * request, opens the panel's exchange and installs an application-wide filter; its destructor
 * undoes all of it, resumes the search and drops the TCP client. Inside, a TCP client is made, the
 * search is held and the found scales are offered in the selection dialog. The chosen step then
 * makes files or picks a target and runs the transfer with a context from MakeContext. Timer1
 * keeps the buttons off until the search's first cycle ends.
 */
#include "ui/exchange_commands.h"

#include <QAbstractButton>
#include <QEvent>
#include <QMessageBox>
#include <QTimer>
#include <QToolButton>

#include <QApplication>
#include <QInputEvent>

#include "core/quibrel_error.h"
#include "core/status_sink.h"
#include "discovery/scales_thread.h"
#include "i18n/lang_text.h"
#include "protocol/com_unit.h"
#include "protocol/exchange_stop.h"
#include "exchange/download.h"
#include "exchange/upload.h"
#include "exchange/visit.h"
#include "exchange/upload_troubleshooting.h"
#include "scalefiles/scale_files.h"
#include "ui/goods_page.h"
#include "ui/guarded_call.h"
#include "ui/keypad_page.h"
#include "ui/main_window.h"
#include "ui/scales_form.h"
#include "ui/totals_page.h"
#include "workspace/workspace.h"

namespace quibrel {

namespace {

constexpr int kTimer1IntervalMs = 500;
// The only wait given to a search cycle already under way before the lists are read.
constexpr int kHoldSearchPauseMs = 100;
constexpr int kMakingPauseMs = 1000;
constexpr int kErrorPauseMs = 1000;

// Lines accumulate in MessageList, so the panel shows every line given so far; ProcessEvents lets
// it repaint before the blocking work that follows.
void ShowProgressLine(StatusSink& status, QStringList& MessageList, const QString& line,
                      const QColor& colour) {
  MessageList.append(line);
  status.ShowMessageWindow(100, 50, colour, Qt::black, Qt::AlignHCenter, false, MessageList);
  status.ProcessEvents();
}

}  // namespace

// One command's hold on everything it changes: the exchange buttons are off and the search is
// held while it lives; the panel, the search, the client and the buttons are put back when it
// ends, whichever way.
class ExchangeCommands::Running {
 public:
  explicit Running(ExchangeCommands& commands) : commands_(commands) {
    commands_.busy_ = true;
    commands_.SetButtonsEnabled(false);
    commands_.stop_.Clear();
    commands_.status_.BeginExchange(&commands_.stop_);
    qApp->installEventFilter(&commands_);
  }
  ~Running() {
    commands_.status_.HideMessageWindow();
    commands_.status_.EndExchange();
    qApp->removeEventFilter(&commands_);
    // The search resumes whichever way the command ended, including when the chosen step threw.
    commands_.scales_thread_.SetNeedToSearch(true);
    commands_.TCP.reset();
    commands_.busy_ = false;
    // Buttons go back to buttons_enabled_, not to true, so a command run before the first search
    // cycle ends leaves them off until Timer1 enables them.
    commands_.SetButtonsEnabled(commands_.buttons_enabled_);
  }
  Running(const Running&) = delete;
  Running& operator=(const Running&) = delete;

 private:
  ExchangeCommands& commands_;
};

ExchangeCommands::ExchangeCommands(Workspace& workspace, TScalesThread& scales_thread,
                                   TScalesForm& scales_form, StatusSink& status, QObject* parent)
    : QObject(parent),
      workspace_(workspace),
      scales_thread_(scales_thread),
      scales_form_(scales_form),
      status_(status),
      com_(&SharedComUnit()),
      timer1_(new QTimer(this)) {
  timer1_->setObjectName("Timer1");
  timer1_->setInterval(kTimer1IntervalMs);
  // Polling starts at construction, before Attach has registered any button.
  connect(timer1_, &QTimer::timeout, this, Guarded(nullptr, [this] { Timer1Timer(); }));
  timer1_->start();
}

ExchangeCommands::~ExchangeCommands() = default;

void ExchangeCommands::Attach(MainWindow& window) {
  QToolButton* goods = window.BaseSheet()->TransmitProductsButton();
  QToolButton* keypad = window.KeysSheet()->TransmitKeypadButton();
  AddExchangeButton(goods);
  AddExchangeButton(keypad);
  connect(goods, &QToolButton::clicked, this,
          Guarded(&window, [this] { TransmitProductsButtonClick(); }));
  connect(keypad, &QToolButton::clicked, this,
          Guarded(&window, [this] { TransmitKeypadButtonClick(); }));
  QToolButton* receive_goods = window.BaseSheet()->ReceiveProductsButton();
  QToolButton* receive_keypad = window.KeysSheet()->ReceiveKeypadButton();
  QToolButton* totals = window.TotalsSheet()->DownloadTotalsButton();
  // The three download buttons join the two upload ones, so all five turn off together during any
  // command.
  for (QToolButton* button : {receive_goods, receive_keypad, totals}) AddExchangeButton(button);
  connect(receive_goods, &QToolButton::clicked, this,
          Guarded(&window, [this] { ReceiveProductsButtonClick(); }));
  connect(receive_keypad, &QToolButton::clicked, this,
          Guarded(&window, [this] { ReceiveKeypadButtonClick(); }));
  connect(totals, &QToolButton::clicked, this,
          Guarded(&window, [this] { DownloadTotalsButtonClick(); }));
  window_ = &window;
  // This filter stays on the window for good, beside the application-wide one Running installs;
  // eventFilter acts only while busy_ is set.
  window.installEventFilter(this);
}

void ExchangeCommands::AddExchangeButton(QAbstractButton* button) {
  buttons_.append(button);
  // A button added late takes the current state: off before the first search cycle ends and during
  // a command.
  button->setEnabled(buttons_enabled_ && !busy_);
}

void ExchangeCommands::SetButtonsEnabled(bool enabled) {
  for (const QPointer<QAbstractButton>& button : buttons_) {
    if (button) button->setEnabled(enabled);
  }
}

void ExchangeCommands::Timer1Timer() {
  // Polled every 500 ms until the search thread reports a complete cycle; the timer then stops, so
  // buttons_enabled_ is set once and never cleared.
  if (!scales_thread_.SearchComplete()) return;
  buttons_enabled_ = true;
  // During a command the buttons stay off; Running's destructor turns them on from the new
  // buttons_enabled_.
  if (!busy_) SetButtonsEnabled(true);
  timer1_->stop();
}

bool ExchangeCommands::IsWindowInput(QObject* watched, QEvent* event) const {
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::ContextMenu:
      // Only these input types go on to the window check; paint, resize and other events always
      // pass, so the window still repaints.
      break;
    default:
      return false;
  }
  const auto* widget = qobject_cast<QWidget*>(watched);
  // The panel, the selection dialog, message boxes and the help window are windows of their own.
  return widget != nullptr && window_ && widget->window() == window_;
}

bool ExchangeCommands::eventFilter(QObject* watched, QEvent* event) {
  // Closing closes the base and stops the search under the running exchange; the window closes
  // once the exchange is over instead.
  if (busy_ && watched == window_ && event->type() == QEvent::Close) {
    event->ignore();
    close_pending_ = true;
    return true;
  }
  // While a command runs and its panel is hidden (before the first message, around the selection
  // dialog), the window takes no input either: the panel's modality covers the rest.
  if (busy_ && IsWindowInput(watched, event)) return true;
  return QObject::eventFilter(watched, event);
}

ExchangeContext ExchangeCommands::MakeContext() {
  // A positive override wins; zero, the default, reads the limit from the ini file. TCP must
  // already exist, which holds inside RunCommand's chosen step.
  const int timeout = reply_timeout_override_ > 0
                          ? reply_timeout_override_
                          : ReadReplyTimeout(workspace_.IniFileRef(), &workspace_.log());
  TCP->SetReplyTimeout(timeout);
  return ExchangeContext{link_,   status_, *TCP,     *com_,        workspace_.MessageList,
                         workspace_.folder(), {},  &stop_, timeout, scale_port_};
}

void ExchangeCommands::RunTransfer(const std::function<void(ExchangeContext&)>& transfer,
                                   const QString& error_line) {
  ExchangeContext context = MakeContext();
  QString transfer_error;
  bool stopped = false;
  // Stop is offered only around the transfer itself, not while files are made or the dialog is up.
  status_.OfferStop(true);
  try {
    transfer(context);
  } catch (const ExchangeStopped&) {
    stopped = true;
  } catch (const QuibrelError& failure) {
    transfer_error = failure.text();
  } catch (const std::exception& failure) {
    transfer_error = QString::fromLocal8Bit(failure.what());
  }
  status_.OfferStop(false);
  // The line is closed by now; the last message may still pause.
  stop_.Clear();
  // A stop and an error cannot both be set, since only one catch runs; a transfer that returns
  // normally adds no line.
  if (stopped) {
    workspace_.log().WriteToLog("Stopped by the operator");
    ShowProgressLine(status_, workspace_.MessageList,
                     LangText("Text", "ExchangeStopped", "Stopped by the operator"),
                     kFailureColour);
    status_.Pause(kErrorPauseMs);
  } else if (!transfer_error.isNull()) {
    // The panel only says that the transfer failed; the log keeps why.
    workspace_.log().WriteToLog(error_line + ": " + transfer_error);
    ShowProgressLine(status_, workspace_.MessageList, error_line, kFailureColour);
    status_.Pause(kErrorPauseMs);
  }
  // The panel is hidden for every outcome, so the step that called this runs on with no panel up.
  status_.HideMessageWindow();
}

void ExchangeCommands::ShowError(const QString& text) {
  if (error_box_) {
    error_box_(text);
    return;
  }
  QMessageBox::critical(window_, LangText("Text", "ErrorData", "Error"), text);
}

void ExchangeCommands::RunCommand(
    bool one_scale, TroubleShootingFor trouble,
    const std::function<void(const ScalesSnapshot&, const std::vector<bool>&)>& chosen) {
  // Only this object's own busy_ is checked here.
  if (busy_) return;
  QString error;
  {
    Running running(*this);
    try {
      // A new client with the default reply limit and this command's stop request; MakeContext
      // later sets the configured limit on it.
      TCP = std::make_unique<TcpTransport>(kDefaultReplyTimeoutMs, &stop_);
      scales_thread_.SetNeedToSearch(false);
      status_.Pause(kHoldSearchPauseMs);
      const ScalesSnapshot found = scales_thread_.Scales();
      // With no scales found there is no dialog: the troubleshooting text stands in the panel and
      // chosen never runs.
      if (found.Scales.isEmpty()) {
        ShowTroubleShooting(status_, workspace_.MessageList, trouble);
      } else {
        // CheckMode is set true only for the goods and keypad download, false for upload and
        // totals.
        scales_form_.CheckMode = one_scale;
        if (scales_form_.Execute(found) == TScalesForm::kOk) {
          std::vector<bool> ticked;
          // ticked[i] belongs to found.Scales[i], one entry per found scale.
          for (int i = 0; i < found.Scales.size(); ++i) ticked.push_back(scales_form_.IsTicked(i));
          chosen(found, ticked);
        }
      }
    } catch (const QuibrelError& failure) {
      error = failure.text();
    } catch (const std::exception& failure) {
      error = QString::fromLocal8Bit(failure.what());
    }
  }
  if (!error.isEmpty()) ShowError(error);
  if (close_pending_ && window_) {
    close_pending_ = false;
    // Queued so that the close arrives after this call has returned with busy_ false, when the
    // filter lets it through.
    QMetaObject::invokeMethod(window_, "close", Qt::QueuedConnection);
  }
}

void ExchangeCommands::SaveToScales() {
  RunCommand(false, TroubleShootingFor::kUpload,
             [this](const ScalesSnapshot& found, const std::vector<bool>& ticked) {
               // Both files are made before any scale is contacted; an exception while making them
               // skips the transfer and reaches RunCommand's error box.
               ShowProgressLine(status_, workspace_.MessageList,
                                LangText("Text", "MakingFile1", "Goods file making..."),
                                kProgressColour);
               MakeBaseFile(workspace_);
               status_.Pause(kMakingPauseMs);
               ShowProgressLine(status_, workspace_.MessageList,
                                LangText("Text", "MakingFile2", "Ticket file making..."),
                                kProgressColour);
               MakeZirkFile(workspace_);
               status_.Pause(kMakingPauseMs);
               const UploadSource source = UploadSourceFor(workspace_);
               RunTransfer(
                   [&](ExchangeContext& context) {
                     TransmitFiles(context, source, found.Scales, ticked);
                   },
                   LangText("Text", "TransmitError", "Uploading error"));
             });
}

void ExchangeCommands::LoadFromScales() {
  RunCommand(true, TroubleShootingFor::kDownload,
             [this](const ScalesSnapshot& found, const std::vector<bool>& ticked) {
               // The target is picked outside RunTransfer, so an error in picking it goes to the
               // error box rather than to a status line.
               const DownloadTarget target = DownloadTargetFor(workspace_, status_);
               RunTransfer(
                   [&](ExchangeContext& context) {
                     ReceiveFiles(context, target, found.Scales, ticked);
                   },
                   LangText("Text", "ReceiveError", "Downloading error"));
             });
}

void ExchangeCommands::LoadTotalsFromScales() {
  RunCommand(false, TroubleShootingFor::kDownload,
             [this](const ScalesSnapshot& found, const std::vector<bool>& ticked) {
               const DownloadTarget target = DownloadTargetFor(workspace_, status_);
               ExchangeContext context = MakeContext();
               // Any error of the totals download goes to the error box, not to a status line;
               // a stop is still shown as one.
               status_.OfferStop(true);
               try {
                 ReceiveTotals(context, target, found.Scales, ticked);
               } catch (const ExchangeStopped&) {
                 status_.OfferStop(false);
                 stop_.Clear();
                 ShowProgressLine(status_, workspace_.MessageList,
                                  LangText("Text", "ExchangeStopped", "Stopped by the operator"),
                                  kFailureColour);
                 status_.Pause(kErrorPauseMs);
               }
               status_.OfferStop(false);
               status_.HideMessageWindow();
               // Runs after a finished or stopped download only; any other exception leaves the
               // step first, and Running's destructor then hides the panel.
               if (after_totals_download_) after_totals_download_();
             });
}

void ExchangeCommands::ReceiveProductsButtonClick() {
  if (busy_) return;
  LoadFromScales();
  // Runs once the command has fully ended, whether it finished, failed, was stopped or was
  // cancelled in the dialog.
  if (reopen_base_) reopen_base_();
}

void ExchangeCommands::DownloadTotalsButtonClick() {
  if (busy_) return;
  // Checked before clearing, so a press during a command leaves the filter as it is.
  if (clear_totals_filter_) clear_totals_filter_();
  LoadTotalsFromScales();
}

}  // namespace quibrel
