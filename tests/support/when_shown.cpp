/*
 * Polls every 10 ms until the window is visible, then stops and deletes the timer and runs act
 * once.
 */
#include "support/when_shown.h"

#include <QTimer>

namespace quibrel::testing {

void WhenShown(QWidget& window, std::function<void()> act) {
  auto* poll = new QTimer(&window);
  QObject::connect(poll, &QTimer::timeout, &window, [&window, poll, act] {
    if (!window.isVisible()) return;
    poll->stop();
    poll->deleteLater();
    act();
  });
  poll->start(10);
}

}  // namespace quibrel::testing
