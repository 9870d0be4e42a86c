#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "discovery/scales_thread.h"
#include "exchange/upload_troubleshooting.h"
#include "exchange/visit.h"
#include "protocol/exchange_stop.h"
#include "protocol/scale_link.h"
#include "protocol/tcp_transport.h"

class QAbstractButton;
class QTimer;
class QWidget;

namespace quibrel {

class ComUnit;
class MainWindow;
class StatusSink;
class TScalesForm;
class TScalesThread;
class Workspace;

// The window's exchanges with the scales. Each command holds the search, lets the operator
// choose scales, runs its transfer on a TCP client of its own and puts everything back however
// it ends. From its start to its clean-up the main window repaints but takes no input (the status
// panel is application-modal whenever it shows, and input to the window is held back while it
// does not), so nothing the command depends on changes under it and no second command starts.
// Closing the window waits for the command's end. During the transfers the panel offers Stop.
//
// The exchange buttons start disabled; Timer1 enables them once the search has finished its
// first cycle, and then stops for good.
class ExchangeCommands : public QObject {
  Q_OBJECT

 public:
  ExchangeCommands(Workspace& workspace, TScalesThread& scales_thread, TScalesForm& scales_form,
                   StatusSink& status, QObject* parent = nullptr);
  ~ExchangeCommands() override;

  // Connects the upload buttons of the goods and keypad pages, guards the window's closing and
  // starts Timer1.
  void Attach(MainWindow& window);
  // An exchange button: disabled until the first search cycle has ended and while any exchange
  // runs.
  void AddExchangeButton(QAbstractButton* button);

  void SaveToScales();
  void LoadFromScales();
  void LoadTotalsFromScales();
  void TransmitProductsButtonClick() { SaveToScales(); }
  void TransmitKeypadButtonClick() { SaveToScales(); }
  // A download, then the base reopened so that every view shows what arrived (also after Cancel).
  void ReceiveProductsButtonClick();
  void ReceiveKeypadButtonClick() { ReceiveProductsButtonClick(); }
  void DownloadTotalsButtonClick();
  void Timer1Timer();

  // What reopens the base after a download (the shell's OpenDataBase).
  void SetReopenBase(std::function<void()> reopen) { reopen_base_ = std::move(reopen); }
  // The totals page's part: emptying its filter fields before the totals download, and setting
  // its delete button after it.
  void SetTotalsPageHooks(std::function<void()> clear_filter, std::function<void()> after) {
    clear_totals_filter_ = std::move(clear_filter);
    after_totals_download_ = std::move(after);
  }

  QTimer* Timer1() const { return timer1_; }
  bool Busy() const { return busy_; }
  // The request and reply buffers of the scale link, for the whole run.
  ScaleLink& link() { return link_; }

  // An error the command does not turn into a status message (making a file) is shown in an
  // error box; tests record the text instead.
  void SetErrorBox(std::function<void(const QString&)> box) { error_box_ = std::move(box); }
  // The port module of the serial visits (the program's shared one by default).
  void SetComUnit(ComUnit& com) { com_ = &com; }
  // The TCP port of the scales (5001); tests aim at an emulator.
  void SetScalePort(quint16 port) { scale_port_ = port; }
  // The reply time limit of the transfers instead of terminal.ini's (tests).
  void SetReplyTimeout(int milliseconds) { reply_timeout_override_ = milliseconds; }
  // The stop request of the running command: the panel's Stop sets it.
  StopRequest& Stop() { return stop_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  class Running;

  void SetButtonsEnabled(bool enabled);
  // The frame every command shares: hold the search, show the troubleshooting text or the
  // selection dialog, then run chosen with the scales and their ticks. Errors outside the transfer
  // go to the error box.
  void RunCommand(bool one_scale, TroubleShootingFor trouble,
                  const std::function<void(const ScalesSnapshot&, const std::vector<bool>&)>& chosen);
  void ShowError(const QString& text);
  bool IsWindowInput(QObject* watched, QEvent* event) const;
  ExchangeContext MakeContext();
  // Runs a transfer with Stop offered. A transfer error is written to the log and shown as
  // error_line; a stop is shown as the stopped line. Both stay up for a moment.
  void RunTransfer(const std::function<void(ExchangeContext&)>& transfer,
                   const QString& error_line);

  Workspace& workspace_;
  TScalesThread& scales_thread_;
  TScalesForm& scales_form_;
  StatusSink& status_;
  ComUnit* com_;
  quint16 scale_port_ = kScalePort;
  int reply_timeout_override_ = 0;
  ScaleLink link_;
  StopRequest stop_;
  // Exists only for the length of one command.
  std::unique_ptr<TcpTransport> TCP;
  QTimer* timer1_;
  QList<QPointer<QAbstractButton>> buttons_;
  QPointer<QWidget> window_;
  bool buttons_enabled_ = false;
  bool busy_ = false;
  bool close_pending_ = false;  // the window was asked to close during an exchange
  std::function<void(const QString&)> error_box_;
  std::function<void()> reopen_base_;
  std::function<void()> clear_totals_filter_;
  std::function<void()> after_totals_download_;
};

}  // namespace quibrel
