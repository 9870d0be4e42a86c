#pragma once

#include <QString>
#include <QStyle>

class QToolButton;
class QWidget;

namespace quibrel {

// A toolbar button of the pages: flat, its icon beside its caption, named for look-ups and
// translation.
QToolButton* MakeToolButton(QWidget* parent, const char* name, const QString& text,
                            QStyle::StandardPixmap icon);

}  // namespace quibrel
