/*
 * Creates a flat button owned by parent, its caption beside a standard icon from the parent's
 * style; icon is cast to QStyle::StandardPixmap.
 */
#include "ui/tool_button.h"

#include <QStyle>
#include <QToolButton>

namespace quibrel {

QToolButton* MakeToolButton(QWidget* parent, const char* name, const QString& text, int icon) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setText(text);
  button->setIcon(parent->style()->standardIcon(static_cast<QStyle::StandardPixmap>(icon)));
  button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  button->setAutoRaise(true);
  return button;
}

}  // namespace quibrel
