#pragma once

#include <QWidget>

class QToolButton;

namespace quibrel {

// The keypad page of the main window.
class KeypadPage : public QWidget {
  Q_OBJECT

 public:
  explicit KeypadPage(QWidget* parent = nullptr);

  // Sends the goods, ticket and keypad files to the scales; enabled once the first scale search
  // has ended.
  QToolButton* TransmitKeypadButton() const { return transmit_button_; }
  // Save the three files to a memory card, and load them from one; enabled by the card commands.
  QToolButton* KeypadToCardButton() const { return to_card_button_; }
  QToolButton* KeypadFromCardButton() const { return from_card_button_; }

 private:
  QToolButton* MakeButton(const char* name, const QString& text, int icon);

  QToolButton* transmit_button_;
  QToolButton* to_card_button_;
  QToolButton* from_card_button_;
};

}  // namespace quibrel
