#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

#include "protocol/exchange_stop.h"
#include "ui/card_list.h"

class QAbstractButton;
class QWidget;

namespace quibrel {

class MainWindow;
class StatusSink;
class Workspace;

// What loading totals asks of the totals page: its filter cleared before the card is read, so
// that the new rows show, and its delete command set from the list afterwards.
struct TotalsPageSteps {
  std::function<void()> clear_filter;
  std::function<void()> set_delete_button;
};

// The window's card commands behind the five card buttons: the card dialog, then the card work
// of src/card in the exchange frame: the status panel is application-modal, offers Stop while the
// card is read or written, and the main window repaints but takes no input (nothing the command
// reads can change under it, and no other command starts). The window closes only once the
// command is over.
class CardCommands : public QObject {
  Q_OBJECT

 public:
  CardCommands(Workspace& workspace, TCardList& card_list, StatusSink& status,
               QObject* parent = nullptr);

  // Connects and enables the card buttons of the goods, keypad and totals pages and guards the
  // window's closing.
  void Attach(MainWindow& window);

  // Runs after a load from the card: reopening the base rebuilds every view from the new data.
  void SetReopen(std::function<void()> reopen) { reopen_ = std::move(reopen); }
  void SetTotalsPageSteps(TotalsPageSteps steps) { totals_steps_ = std::move(steps); }
  // An error no status line covers (a file that could not be made) goes to an error box; tests
  // record the text instead.
  void SetErrorBox(std::function<void(const QString&)> box) { error_box_ = std::move(box); }
  // True while another command (an exchange with the scales) runs; a card command then does not
  // start.
  void SetBusyElsewhere(std::function<bool()> busy) { busy_elsewhere_ = std::move(busy); }

  void SaveToCard();
  void LoadFilesFromCard();
  void LoadTotalsFromCard();
  // The totals page's button: no filter may hide what is read.
  void LoadTotalsButtonClick();

  bool Busy() const { return busy_; }
  // The stop request of the running command: the panel's Stop sets it.
  StopRequest& Stop() { return stop_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Shows the card dialog for purpose and, on Save, runs work in the exchange frame with the card
  // buttons off. A stop shows the stopped line; an error ends the command with the panel hidden
  // and the error box. after runs last, however the work ended.
  void Run(TCardList::Purpose purpose, const std::function<void()>& work,
           const std::function<void()>& after = {});
  void RunInFrame(const std::function<void()>& work);
  void SetButtonsEnabled(bool enabled);

  Workspace& workspace_;
  TCardList& card_list_;
  StatusSink& status_;
  std::function<void()> reopen_;
  TotalsPageSteps totals_steps_;
  std::function<void(const QString&)> error_box_;
  std::function<bool()> busy_elsewhere_;
  QList<QPointer<QAbstractButton>> buttons_;
  QPointer<QWidget> window_;
  bool busy_ = false;
  bool close_pending_ = false;
  StopRequest stop_;
};

}  // namespace quibrel
