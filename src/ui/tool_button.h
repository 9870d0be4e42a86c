#pragma once

#include <QString>

class QToolButton;
class QWidget;

namespace quibrel {

// A flat toolbar button with a standard icon and its caption beside it, as every page's
// toolbar has them.
QToolButton* MakeToolButton(QWidget* parent, const char* name, const QString& text, int icon);

}  // namespace quibrel
