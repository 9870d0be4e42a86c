/*
 * Builds the keys page: a tool row, the list of keypad layouts with add and delete buttons, a name
 * display above the keypad picture, and the goods list to drag from. Attach creates the layout and
 * PLU lookups on the workspace's base and binds both grids to its row sets; before that,
 * CurrentLayout reports 0 and the layout actions return early. Moving in the layouts list updates
 * the buttons and, when the workspace's flRefresh is set, redraws the keys with FillKeypad. Key
 * clicks show a key's goods, a right press clears a key, and a goods drop stores its PLU, each
 * inside RunGuarded.
 */
#include "ui/keypad_page.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/quibrel_error.h"
#include "db/goods_base.h"
#include "i18n/lang_text.h"
#include "keypad/key_goods.h"
#include "keypad/keypad_layouts.h"
#include "ui/guarded_call.h"
#include "ui/key_products_grid.h"
#include "ui/keypad_picture.h"
#include "ui/keypads_grid.h"
#include "ui/tool_bar.h"
#include "workspace/workspace.h"

namespace quibrel {

namespace {

// The display's font size in pixels; the display's height adds 18 to it, giving 50 px.
constexpr int kDisplayPixelSize = 32;
constexpr int kLayoutsWidth = 170;

}  // namespace

KeypadPage::KeypadPage(QWidget* parent) : QWidget(parent) {
  setObjectName("KeysSheet");

  autofill_button_ = MakeButton("AutoFillKeypadButton", LangText("Keys", "Auto", "Autofill"),
                                QStyle::SP_FileDialogListView);
  clear_button_ = MakeButton("ClearKeypadButton", LangText("Keys", "Clear", "Clear"),
                             QStyle::SP_DialogResetButton);
  transmit_button_ =
      MakeButton("TransmitKeypadButton", LangText("Keys", "Upload", "Upload"), QStyle::SP_ArrowUp);
  transmit_button_->setEnabled(false);
  receive_button_ = MakeButton("ReceiveKeypadButton", LangText("Keys", "Download", "Download"),
                               QStyle::SP_ArrowDown);
  // Enabled by the exchange commands once the first scale search has ended.
  receive_button_->setEnabled(false);
  to_card_button_ = MakeButton("KeypadToCardButton", LangText("Keys", "Save", "Save"),
                               QStyle::SP_DialogSaveButton);
  from_card_button_ = MakeButton("KeypadFromCardButton", LangText("Keys", "Load", "Load"),
                                 QStyle::SP_DialogOpenButton);
  // The card commands enable them once they are attached.
  to_card_button_->setEnabled(false);
  from_card_button_->setEnabled(false);

  auto* toolbar = new QWidget(this);
  toolbar->setObjectName("KeysToolBar");
  toolbar_layout_ = new QHBoxLayout(toolbar);
  toolbar_layout_->setContentsMargins(0, 0, 0, 0);
  toolbar_layout_->setSpacing(2);
  toolbar_layout_->addWidget(autofill_button_);
  toolbar_layout_->addWidget(clear_button_);
  toolbar_layout_->addWidget(ToolBarSeparator(toolbar));
  toolbar_layout_->addWidget(transmit_button_);
  toolbar_layout_->addWidget(receive_button_);
  toolbar_layout_->addWidget(ToolBarSeparator(toolbar));
  toolbar_layout_->addWidget(to_card_button_);
  toolbar_layout_->addWidget(from_card_button_);
  toolbar_layout_->addStretch(1);

  keypads_grid_ = new KeypadsGrid(this);
  keypads_grid_->setFixedWidth(kLayoutsWidth);
  add_layout_button_ = MakeButton("AddLayoutButton", LangText("Keys", "AddLayout", "Add layout"),
                                  QStyle::SP_FileDialogNewFolder);
  delete_layout_button_ =
      MakeButton("DeleteLayoutButton", LangText("Keys", "DeleteLayout", "Delete layout"),
                 QStyle::SP_TrashIcon);
  for (QToolButton* button : {add_layout_button_, delete_layout_button_}) {
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Expanding lets both buttons fill the width of the fixed 170 px layouts column.
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  }
  auto* layouts_column = new QVBoxLayout;
  layouts_column->setSpacing(2);
  layouts_column->addWidget(keypads_grid_, 1);
  layouts_column->addWidget(add_layout_button_);
  layouts_column->addWidget(delete_layout_button_);

  display_ = new QLabel(this);
  display_->setObjectName("ProductNameDisplay");
  QFont display_font = display_->font();
  display_font.setPixelSize(kDisplayPixelSize);
  display_->setFont(display_font);
  display_->setWordWrap(false);
  // Plain text, so names with markup characters show as they are stored.
  display_->setTextFormat(Qt::PlainText);
  // A long name is cut off rather than widening the window.
  display_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  display_->setFixedHeight(kDisplayPixelSize + 18);
  display_->setStyleSheet(
      "QLabel#ProductNameDisplay { background: #17222c; color: #a4f2c4; border-radius: 6px;"
      " padding: 0px 10px; }");

  picture_ = new KeypadPicture(this);
  auto* picture_row = new QHBoxLayout;
  picture_row->addStretch(1);
  picture_row->addWidget(picture_);
  picture_row->addStretch(1);
  auto* keypad_column = new QVBoxLayout;
  keypad_column->setSpacing(8);
  keypad_column->addWidget(display_);
  keypad_column->addLayout(picture_row);
  keypad_column->addStretch(1);

  auto* top = new QHBoxLayout;
  top->setSpacing(10);
  top->addLayout(layouts_column);
  top->addLayout(keypad_column, 1);

  products_grid_ = new KeyProductsGrid(this);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->setSpacing(6);
  layout->addWidget(toolbar);
  layout->addLayout(top);
  layout->addWidget(products_grid_, 1);

  // No is the default button, so pressing Enter in the question does not delete anything.
  question_box_ = [this](const QString& caption, const QString& text) {
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No, this);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
  };

  connect(autofill_button_, &QToolButton::clicked, this, &KeypadPage::AutoFillKeypadButtonClick);
  connect(clear_button_, &QToolButton::clicked, this, &KeypadPage::ClearKeypadButtonClick);
  connect(add_layout_button_, &QToolButton::clicked, this, &KeypadPage::AddLayoutButtonClick);
  connect(delete_layout_button_, &QToolButton::clicked, this, &KeypadPage::DeleteLayoutButtonClick);
  // Keys are numbered from 1; the click handler captures k, while the right-press and drop signals
  // pass the key number through their own argument.
  for (int k = 1; k <= kKeysPerLayout; ++k) {
    KeyButton* key = picture_->Key(k);
    connect(key, &KeyButton::clicked, this, [this, k] { Key1Click(k); });
    connect(key, &KeyButton::RightPressed, this, &KeypadPage::Key1MouseDown);
    connect(key, &KeyButton::GoodsDropped, this, &KeypadPage::Key1DragDrop);
  }
}

KeypadPage::~KeypadPage() = default;

QToolButton* KeypadPage::MakeButton(const char* name, const QString& text, int icon) {
  // The icon arrives as an int and is cast back to a style pixmap.
  return MakeToolButton(this, name, text, static_cast<QStyle::StandardPixmap>(icon));
}

void KeypadPage::AddToToolBar(QWidget* widget) {
  // Before the stretch that keeps the buttons together on the left.
  toolbar_layout_->insertWidget(toolbar_layout_->count() - 1, widget);
}

KeyButton* KeypadPage::Key(int k) const { return picture_->Key(k); }

void KeypadPage::Attach(Workspace& workspace) {
  workspace_ = &workspace;
  GoodsBase& base = workspace.base();
  // Each Attach builds new layout and PLU lookups over this workspace's base.
  layouts_ = std::make_unique<KeypadLayouts>(base);
  goods_by_plu_ = std::make_unique<GoodsByPlu>(base);
  keypads_grid_->SetRowSet(base.KeyPads());
  products_grid_->SetRowSet(base.Goods());
  connect(&base.KeyPads(), &RowSet::AfterScroll, this, &KeypadPage::KeypadsDataSetAfterScroll);
  // A renamed layout shows its new name on the plate.
  connect(&base.KeyPads(), &RowSet::RowChanged, this, [this] {
    // shown_layout_ stays 0 until the first fill, so no plate is written before then.
    if (shown_layout_ > 0) picture_->SetPlateText(layouts_->LayoutName(shown_layout_));
  });
  EnableLayoutButtons();
}

int KeypadPage::CurrentLayout() const {
  if (workspace_ == nullptr) return 0;
  // The ID of the layouts row set's current row; a null ID reads as 0 and counts as no layout.
  return workspace_->base().KeyPads().FieldByName("ID").toInt();
}

void KeypadPage::EnableLayoutButtons() {
  const int layout = CurrentLayout();
  // The fallback layout can never be deleted; with no layout at all, every layout action is
  // disabled too.
  delete_layout_button_->setEnabled(layout > 0 && layout != kFallbackLayout);
  const bool has_layout = layout > 0;
  autofill_button_->setEnabled(has_layout);
  clear_button_->setEnabled(has_layout);
}

void KeypadPage::KeypadsDataSetAfterScroll() {
  EnableLayoutButtons();
  // With flRefresh off, only the buttons follow the cursor and the keys keep what they show.
  if (workspace_ == nullptr || !workspace_->flRefresh) return;
  const int layout = CurrentLayout();
  if (layout > 0) RunGuarded(this, [&] { FillKeypad(layout); });
}

void KeypadPage::FillKeypad(int n) {
  if (layouts_ == nullptr) return;
  shown_layout_ = n;
  picture_->SetPlateText(layouts_->LayoutName(n));
  // KeyPlus gives one PLU per key, at index k - 1; a PLU of 0 or less shows an empty key.
  const QVector<qint64> plus = layouts_->KeyPlus(n);
  for (int k = 1; k <= kKeysPerLayout; ++k) {
    const qint64 plu = plus[k - 1];
    Key(k)->setText(plu > 0 ? QString::number(plu) : QString());
  }
  // After a fill, the display shows key 1's goods.
  display_->setText(KeyDisplayText(1, plus[0], *goods_by_plu_));
}

void KeypadPage::EraseKeypad(int n) {
  // The store comes first, so a failed erase throws before any caption is cleared.
  RunGuarded(this, [&] {
    layouts_->EraseKeypad(n);
    for (int k = 1; k <= kKeysPerLayout; ++k) Key(k)->setText(QString());
    display_->setText(KeyPrefix(1) + ItemNotSetText());
  });
}

void KeypadPage::AutoMakeKeypad(int n) {
  // workspace_ is used unchecked: the only caller reaches here after CurrentLayout found a layout,
  // which needs a workspace.
  RunGuarded(this, [&] { layouts_->AutoFillKeypad(n, workspace_->base().Goods()); });
  // A failed fill put the keys back as they were; either way they show what is stored.
  RunGuarded(this, [&] { FillKeypad(n); });
}

void KeypadPage::AutoFillKeypadButtonClick() {
  const int layout = CurrentLayout();
  if (layout > 0) AutoMakeKeypad(layout);
}

void KeypadPage::ClearKeypadButtonClick() {
  const int layout = CurrentLayout();
  if (layout > 0) EraseKeypad(layout);
}

void KeypadPage::AddLayoutButtonClick() {
  if (workspace_ == nullptr) return;
  RunGuarded(this, [&] {
    const int layout = layouts_->AddLayout();
    // The new layout is shown at once; the buttons are updated afterwards whether or not the add
    // succeeded.
    FillKeypad(layout);
  });
  EnableLayoutButtons();
}

void KeypadPage::DeleteLayoutButtonClick() {
  const int layout = CurrentLayout();
  if (layout <= 0) return;
  const QString question =
      LangText("Keys", "DeleteLayoutQuestion", "Delete the keypad layout \"%1\" and its keys?")
          .arg(layouts_->LayoutName(layout));
  // Declining leaves the layout and its keys untouched.
  if (!question_box_(LangText("Keys", "DeleteLayout", "Delete layout"), question)) return;
  RunGuarded(this, [&] {
    layouts_->DeleteLayout(layout);
    // CurrentLayout is read again after the delete; when no layout row remains it is 0, and the
    // keys are not redrawn.
    if (CurrentLayout() > 0) FillKeypad(CurrentLayout());
  });
  EnableLayoutButtons();
}

void KeypadPage::Key1Click(int tag) {
  if (goods_by_plu_ == nullptr) return;
  // The display is built from the key's caption, not from stored data; an empty caption reads as
  // PLU 0.
  const QString caption = Key(tag)->text();
  RunGuarded(this,
             [&] { display_->setText(KeyDisplayText(tag, caption.toLongLong(), *goods_by_plu_)); });
}

void KeypadPage::Key1MouseDown(int tag) {
  const int layout = CurrentLayout();
  if (layout <= 0) return;
  RunGuarded(this, [&] {
    // Storing PLU 0 clears the key.
    layouts_->SetKey(layout, tag, 0);
    Key(tag)->setText(QString());
    display_->setText(KeyPrefix(tag) + ItemNotSetText());
  });
}

void KeypadPage::Key1DragDrop(int tag) {
  const int layout = CurrentLayout();
  if (workspace_ == nullptr) return;
  RowSet& goods = workspace_->base().Goods();
  // A drop needs a current goods row; RecNo is negative when there is none.
  if (layout <= 0 || goods.RecNo() < 0) return;
  // Both values are read from the goods row that is current at the drop, before the guarded work
  // starts.
  const QVariant plu = goods.FieldByName("PLU");
  const QVariant name = goods.FieldByName("ZirkName1");
  RunGuarded(this, [&] {
    layouts_->SetKey(layout, tag, plu.toLongLong());
    // An item without name line 1 leaves the display empty.
    display_->setText(name.isNull() ? QString() : KeyPrefix(tag) + name.toString());
    // The caption changes only after the store succeeds, so a failed SetKey leaves the key as it
    // was.
    Key(tag)->setText(plu.toString());
  });
}

}  // namespace quibrel
