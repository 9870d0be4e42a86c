#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class QAbstractButton;
class QWidget;

namespace quibrel {

class MainWindow;
class StatusSink;
class TCardList;
class Workspace;

// What loading totals asks of the totals page: its filter cleared before the card is read, so
// that the new rows show, and its delete command set from the list afterwards.
struct TotalsPageSteps {
  std::function<void()> clear_filter;
  std::function<void()> set_delete_button;
};

// The window's card commands behind the five card buttons: the card dialog, then the card work
// of src/card with its messages on the status panel. While one runs the main window repaints but
// takes no input (nothing the command reads can change under it, and no other command starts),
// and it closes only once the command is over.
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

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Runs one command with the card buttons off; an error ends it with the panel hidden and the
  // error box.
  void Run(const std::function<void()>& command);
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
};

}  // namespace quibrel
