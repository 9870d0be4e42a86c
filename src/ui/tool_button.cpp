#include "ui/tool_button.h"

#include <QToolButton>

namespace quibrel {

QToolButton* MakeToolButton(QWidget* parent, const char* name, const QString& text,
                            QStyle::StandardPixmap icon) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setText(text);
  button->setIcon(parent->style()->standardIcon(icon));
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  button->setAutoRaise(true);
  return button;
}

}  // namespace quibrel
