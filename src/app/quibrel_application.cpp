/*
 * An application object that turns exceptions escaping event handling into an error box, plus a
 * route from termination signals to closing the main window. The signal handler writes one byte
 * into one end of a socket pair. A notifier on the other end wakes the event loop, which runs the
 * callback and then closes the window.
 */
#include "app/quibrel_application.h"

#include <QMessageBox>
#include <QSocketNotifier>
#include <QWidget>
#include <functional>
#include <sys/socket.h>
#include <unistd.h>

#include "core/quibrel_error.h"
#include "core/termination_signals.h"
#include "i18n/lang_text.h"

namespace quibrel {

namespace {

// The handler writes into [0] and the notifier reads from [1]; both stay -1 until socketpair
// succeeds.
int signal_sockets[2] = {-1, -1};

void OnTerminationSignal(int) {
  const char byte = 1;
  // Only async-signal-safe work here: the event loop reads the socket and closes the window.
  [[maybe_unused]] const ssize_t written = ::write(signal_sockets[0], &byte, 1);
}

void ShowUnexpectedError(const QString& text) {
  QMessageBox::critical(nullptr, LangText("Text", "ErrorData", "Error"), text);
}

}  // namespace

QuibrelApplication::QuibrelApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool QuibrelApplication::notify(QObject* receiver, QEvent* event) {
  try {
    // An exception thrown by an event handler is caught here instead of ending the program, and
    // the event counts as not handled.
    return QApplication::notify(receiver, event);
  } catch (const QuibrelError& error) {
    ShowUnexpectedError(error.text());
  } catch (const std::exception& error) {
    ShowUnexpectedError(QString::fromLocal8Bit(error.what()));
  }
  return false;
}

void CloseWindowOnTerminationSignals(QWidget* window, std::function<void()> before_close) {
  // When the socket pair cannot be made, no signal handler is installed at all.
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signal_sockets) != 0) return;
  auto* notifier = new QSocketNotifier(signal_sockets[1], QSocketNotifier::Read, window);
  QObject::connect(notifier, &QSocketNotifier::activated, window,
                   [window, notifier, before_close = std::move(before_close)] {
                     char byte;
                     [[maybe_unused]] const ssize_t got = ::read(signal_sockets[1], &byte, 1);
                     // The notifier is switched off after the first signal, so later signals do
                     // not run the callback or close the window again.
                     notifier->setEnabled(false);
                     if (before_close) before_close();
                     window->close();
                   });
  // The handler is installed only after the notifier is listening, so no byte is written before
  // something can read it.
  OnTerminationSignals(OnTerminationSignal);
}

}  // namespace quibrel
