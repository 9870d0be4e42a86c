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

  transmit_button_ =
      MakeButton("TransmitKeypadButton", LangText("Keys", "Upload", "Upload"), QStyle::SP_ArrowUp);
  to_card_button_ = MakeButton("KeypadToCardButton", LangText("Keys", "Save", "Save"),
                               QStyle::SP_DialogSaveButton);
  from_card_button_ = MakeButton("KeypadFromCardButton", LangText("Keys", "Load", "Load"),
                                 QStyle::SP_DialogOpenButton);

  auto* toolbar = new QHBoxLayout;
  toolbar->setContentsMargins(0, 0, 0, 0);
  toolbar->addWidget(transmit_button_);
  toolbar->addWidget(to_card_button_);
  toolbar->addWidget(from_card_button_);
  toolbar->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(toolbar);
  layout->addStretch(1);
}

// Disabled until the command behind it is attached.
QToolButton* KeypadPage::MakeButton(const char* name, const QString& text, int icon) {
  QToolButton* button = MakeToolButton(this, name, text, static_cast<QStyle::StandardPixmap>(icon));
  button->setEnabled(false);
  return button;
}

}  // namespace quibrel
