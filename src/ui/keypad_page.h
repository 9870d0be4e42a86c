#pragma once

#include <QWidget>
#include <functional>
#include <memory>

class QHBoxLayout;
class QLabel;
class QToolButton;

namespace quibrel {

class GoodsByPlu;
class KeyButton;
class KeyProductsGrid;
class KeypadLayouts;
class KeypadPicture;
class KeypadsGrid;
class Workspace;

// The keypad page: the list of layouts, the large display, the 33 keys over a picture of the
// scale's keypad, and the goods list that goods are dragged from. Every change is stored at once.
class KeypadPage : public QWidget {
  Q_OBJECT

 public:
  // A failure or refusal is shown in the window's error box (RunGuarded). Questions are Yes/No.
  using QuestionBox = std::function<bool(const QString& caption, const QString& text)>;

  explicit KeypadPage(QWidget* parent = nullptr);
  ~KeypadPage() override;

  // Binds the page to the workspace's keypads, keys and goods. Done once; the row sets stay the
  // same objects when another base is opened.
  void Attach(Workspace& workspace);

  // Shows layout n on the keys and names key 1 in the display. Throws QuibrelError when a key
  // row of the layout is missing.
  void FillKeypad(int n);
  // Sets all keys of layout n to no goods.
  void EraseKeypad(int n);
  // Clears layout n and puts the first 33 goods of the list, in its sort, on its keys.
  void AutoMakeKeypad(int n);

  void AutoFillKeypadButtonClick();
  void ClearKeypadButtonClick();
  void AddLayoutButtonClick();
  void DeleteLayoutButtonClick();
  void Key1Click(int tag);
  void Key1MouseDown(int tag);
  void Key1DragDrop(int tag);
  void KeypadsDataSetAfterScroll();

  // The layout whose keys are shown: the ID of the current layout row (0 when there is none).
  int CurrentLayout() const;
  int ShownLayout() const { return shown_layout_; }

  void SetQuestionBox(QuestionBox box) { question_box_ = std::move(box); }

  // The toolbar holds the keypad commands, then the transfer buttons. Other commands add their
  // buttons (and ToolBarSeparator lines) after those with AddToToolBar.
  void AddToToolBar(QWidget* widget);
  // A tool button in the page's style (icon: a QStyle::StandardPixmap), not yet placed.
  QToolButton* MakeButton(const char* name, const QString& text, int icon);

  QToolButton* AutoFillKeypadButton() const { return autofill_button_; }
  QToolButton* ClearKeypadButton() const { return clear_button_; }
  // Sends the goods, ticket and keypad files to the scales; enabled once the first scale search
  // has ended.
  QToolButton* TransmitKeypadButton() const { return transmit_button_; }
  // Brings the goods, ticket and keypad files from one scale.
  QToolButton* ReceiveKeypadButton() const { return receive_button_; }
  // Save the three files to a memory card, and load them from one; enabled by the card commands.
  QToolButton* KeypadToCardButton() const { return to_card_button_; }
  QToolButton* KeypadFromCardButton() const { return from_card_button_; }
  QToolButton* AddLayoutButton() const { return add_layout_button_; }
  QToolButton* DeleteLayoutButton() const { return delete_layout_button_; }
  KeypadsGrid* LayoutsGrid() const { return keypads_grid_; }
  KeyProductsGrid* GoodsGrid() const { return products_grid_; }
  QLabel* ProductNameDisplay() const { return display_; }
  KeypadPicture* Picture() const { return picture_; }
  KeyButton* Key(int k) const;

 private:
  void EnableLayoutButtons();

  Workspace* workspace_ = nullptr;
  std::unique_ptr<KeypadLayouts> layouts_;
  std::unique_ptr<GoodsByPlu> goods_by_plu_;
  int shown_layout_ = 0;

  QHBoxLayout* toolbar_layout_;
  QToolButton* autofill_button_;
  QToolButton* clear_button_;
  QToolButton* transmit_button_;
  QToolButton* receive_button_;
  QToolButton* to_card_button_;
  QToolButton* from_card_button_;
  QToolButton* add_layout_button_;
  QToolButton* delete_layout_button_;
  KeypadsGrid* keypads_grid_;
  KeyProductsGrid* products_grid_;
  QLabel* display_;
  KeypadPicture* picture_;

  QuestionBox question_box_;
};

}  // namespace quibrel
