#include "ui/keypad_page.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "i18n/lang_text.h"
#include "ui/toolbar_button.h"

namespace quibrel {

KeypadPage::KeypadPage(QWidget* parent) : QWidget(parent) {
  setObjectName("KeysSheet");

  transmit_button_ = new ToolbarButton("TransmitKeypadButton", LangText("Keys", "Upload", "Upload"),
                                       QStyle::SP_ArrowUp, this);
  transmit_button_->setEnabled(false);

  auto* toolbar = new QHBoxLayout;
  toolbar->setContentsMargins(0, 0, 0, 0);
  toolbar->addWidget(transmit_button_);
  toolbar->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(toolbar);
  layout->addStretch(1);
}

}  // namespace quibrel
