#include "ui/keypad_page.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "i18n/lang_text.h"
#include "ui/tool_button.h"

namespace quibrel {

KeypadPage::KeypadPage(QWidget* parent) : QWidget(parent) {
  setObjectName("KeysSheet");

  // Both start disabled: the exchange commands enable them once the first search has ended.
  transmit_button_ = MakeToolButton(this, "TransmitKeypadButton",
                                    LangText("Keys", "Upload", "Upload"), QStyle::SP_ArrowUp);
  receive_button_ = MakeToolButton(this, "ReceiveKeypadButton",
                                   LangText("Keys", "Download", "Download"), QStyle::SP_ArrowDown);
  transmit_button_->setEnabled(false);
  receive_button_->setEnabled(false);

  auto* toolbar = new QHBoxLayout;
  toolbar->setContentsMargins(0, 0, 0, 0);
  toolbar->addWidget(transmit_button_);
  toolbar->addWidget(receive_button_);
  toolbar->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(toolbar);
  layout->addStretch(1);
}

}  // namespace quibrel
