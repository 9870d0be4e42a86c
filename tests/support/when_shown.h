#pragma once

#include <QWidget>
#include <functional>

namespace quibrel::testing {

// Runs act once the modal window shows (its exec() has started); act is what the operator does
// there, and usually ends it. The watch belongs to the window and goes with it.
void WhenShown(QWidget& window, std::function<void()> act);

}  // namespace quibrel::testing
