#pragma once

#include <QString>
#include <QStyle>

class QToolButton;
class QWidget;

namespace quibrel {

// A toolbar button of the pages: flat, its text beside a standard icon, found by its name.
QToolButton* MakeToolButton(QWidget* parent, const char* name, const QString& text,
                            QStyle::StandardPixmap icon);

}  // namespace quibrel
