/*
 * Runs the card commands behind the card buttons of the goods, keypad and totals pages. Each
 * command goes through Run. Run turns the buttons off and installs an application-wide event
 * filter. It shows the card dialog and, when the operator confirms, runs the card work in
 * RunInFrame and then the optional after step. eventFilter reads busy_ and close_pending_: while
 * busy_ is set, input to the main window is dropped and a close request is only remembered, then
 * replayed once Run has put everything back.
 */
#include "ui/card_commands.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QToolButton>

#include "card/card_exchange.h"
#include "core/quibrel_error.h"
#include "core/status_sink.h"
#include "i18n/lang_text.h"
#include "ui/card_list.h"
#include "ui/guarded_call.h"
#include "ui/goods_page.h"
#include "ui/keypad_page.h"
#include "ui/main_window.h"
#include "ui/totals_page.h"
#include "workspace/workspace.h"

namespace quibrel {

CardCommands::CardCommands(Workspace& workspace, TCardList& card_list, StatusSink& status,
                           QObject* parent)
    : QObject(parent), workspace_(workspace), card_list_(card_list), status_(status) {}

void CardCommands::Attach(MainWindow& window) {
  // Both to-card buttons run SaveToCard and both from-card buttons run LoadFilesFromCard; each
  // button is paired with a pointer to member that the lambda calls on this.
  const std::pair<QAbstractButton*, void (CardCommands::*)()> buttons[] = {
      {window.BaseSheet()->ProductsToCardButton(), &CardCommands::SaveToCard},
      {window.BaseSheet()->ProductsFromCardButton(), &CardCommands::LoadFilesFromCard},
      {window.KeysSheet()->KeypadToCardButton(), &CardCommands::SaveToCard},
      {window.KeysSheet()->KeypadFromCardButton(), &CardCommands::LoadFilesFromCard},
      {window.TotalsSheet()->LoadTotalsButton(), &CardCommands::LoadTotalsButtonClick},
  };
  for (const auto& [button, command] : buttons) {
    buttons_.append(button);
    // The member pointer is copied into the lambda by an init-capture, so each connection keeps
    // its own command after the loop ends.
    connect(button, &QAbstractButton::clicked, this,
            Guarded(&window, [this, command = command] { (this->*command)(); }));
  }
  SetButtonsEnabled(true);
  window_ = &window;
}

void CardCommands::SetButtonsEnabled(bool enabled) {
  // A QPointer entry becomes null once its button is destroyed, so destroyed buttons are skipped.
  for (const QPointer<QAbstractButton>& button : buttons_) {
    if (button) button->setEnabled(enabled);
  }
}

namespace {

// How long the stopped line stands.
constexpr int kStoppedPauseMs = 1000;

bool IsInput(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool CardCommands::eventFilter(QObject* watched, QEvent* event) {
  // The filter is installed on the application only for the length of Run; outside it everything
  // passes through.
  if (!busy_ || !window_) return QObject::eventFilter(watched, event);
  // Closing closes the base under the running command; the window closes once it is over.
  if (watched == window_ && event->type() == QEvent::Close) {
    event->ignore();
    close_pending_ = true;
    return true;
  }
  // The card dialog, the status panel and message boxes are windows of their own and keep
  // their input.
  auto* widget = qobject_cast<QWidget*>(watched);
  // Only input events are dropped, so the main window still repaints while a command runs.
  if (widget != nullptr && widget->window() == window_ && IsInput(event->type())) return true;
  return QObject::eventFilter(watched, event);
}

void CardCommands::Run(TCardList::Purpose purpose, const std::function<void()>& work,
                       const std::function<void()>& after) {
  // A press while a card command or another exchange runs does nothing; an unset busy_elsewhere_
  // counts as not busy.
  if (busy_ || (busy_elsewhere_ && busy_elsewhere_())) return;
  busy_ = true;
  SetButtonsEnabled(false);
  qApp->installEventFilter(this);
  QString error;
  // Keeps only the first failure: if the work throws and the after step throws too, the work's
  // text is shown.
  const auto run = [&](const std::function<void()>& step) {
    try {
      step();
    } catch (const QuibrelError& failure) {
      if (error.isEmpty()) error = failure.text();
    } catch (const std::exception& failure) {
      if (error.isEmpty()) error = QString::fromLocal8Bit(failure.what());
    }
  };
  bool chosen = false;
  // When the dialog is cancelled or Execute throws, chosen stays false and neither the work nor
  // the after step runs.
  run([&] { chosen = card_list_.Execute(purpose); });
  if (chosen) {
    run([&] { RunInFrame(work); });
    // A load that failed or was stopped half-way has still changed the base.
    if (after) run(after);
  }
  qApp->removeEventFilter(this);
  busy_ = false;
  SetButtonsEnabled(true);
  if (!error.isEmpty()) {
    if (error_box_) {
      error_box_(error);
    } else {
      QMessageBox::critical(window_, LangText("Text", "ErrorData", "Error"), error);
    }
  }
  if (close_pending_ && window_) {
    close_pending_ = false;
    // Queued so that the close arrives after Run has returned and busy_ is false, when the filter
    // lets it through.
    QMetaObject::invokeMethod(window_, "close", Qt::QueuedConnection);
  }
}

void CardCommands::RunInFrame(const std::function<void()>& work) {
  // A stop left set by an earlier command is cleared, so it cannot end this one at once.
  stop_.Clear();
  status_.BeginExchange(&stop_);
  // The panel is put away however the work ends.
  struct FrameEnd {
    StatusSink& status;
    ~FrameEnd() {
      status.HideMessageWindow();
      status.EndExchange();
    }
  } frame_end{status_};
  // Only a stop is handled here; any other exception unwinds through frame_end, which hides the
  // panel, and reaches Run's catch.
  try {
    work();
  } catch (const ExchangeStopped&) {
    stop_.Clear();
    status_.ShowLine(LangText("Text", "ExchangeStopped", "Stopped by the operator"),
                     kFailureColour);
    status_.Pause(kStoppedPauseMs);
  }
}

void CardCommands::SaveToCard() {
  Run(TCardList::Purpose::kSave,
      [this] { WriteFilesToCard(workspace_, status_, card_list_.ChosenDrive()); });
}

void CardCommands::LoadFilesFromCard() {
  Run(
      TCardList::Purpose::kLoad,
      [this] {
        ReadFilesFromCard(workspace_, status_, card_list_.ChosenDrive(),
                          card_list_.ChosenKeypad());
      },
      reopen_);
}

void CardCommands::LoadTotalsFromCard() {
  Run(
      TCardList::Purpose::kLoadTotals,
      [this] { ReadTotalsFromCard(workspace_, status_, card_list_.ChosenDrive()); },
      totals_steps_.set_delete_button);
}

void CardCommands::LoadTotalsButtonClick() {
  // The same guard as Run, checked first so that the filter is not cleared for a command that
  // would not start.
  if (busy_ || (busy_elsewhere_ && busy_elsewhere_())) return;
  if (totals_steps_.clear_filter) totals_steps_.clear_filter();
  LoadTotalsFromCard();
}

}  // namespace quibrel
