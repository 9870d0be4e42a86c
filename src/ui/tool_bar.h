#pragma once

#include <QString>
#include <QStyle>

class QFrame;
class QToolButton;
class QWidget;

namespace quibrel {

// A tool button as the pages' toolbars show it: icon and text side by side, flat until hovered.
QToolButton* MakeToolButton(QWidget* parent, const char* name, const QString& text,
                            QStyle::StandardPixmap icon);
// The thin line between groups of toolbar buttons.
QFrame* ToolBarSeparator(QWidget* parent);

}  // namespace quibrel
