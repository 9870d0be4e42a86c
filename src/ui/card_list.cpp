/*
 * A modal dialog where the operator picks a removable volume and, except when loading totals, a
 * keypad layout. Execute sets the purpose, shows or hides the keypad row and runs exec. showEvent
 * calls FormShow, which fills the texts and the layout list and starts polling, and hideEvent
 * stops the poll, so volumes are looked for only while the dialog is up. Timer1Timer rebuilds the
 * card list only when the finder's result differs from LastDrives, keeping the chosen volume where
 * it is still present. SaveButtonClick makes the chosen layout current in the base before
 * accepting.
 */
#include "ui/card_list.h"

#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "db/goods_base.h"
#include "i18n/lang_text.h"

namespace quibrel {

namespace {
constexpr int kPollIntervalMs = 500;
}  // namespace

// Every child widget and the timer are parented to the dialog or its group, so Qt deletes them
// with it; the default finder asks the system for removable volumes.
TCardList::TCardList(GoodsBase& base, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      base_(base),
      finder_([] { return FindRemovableVolumes(); }),
      card_group_(new QGroupBox(this)),
      card_label_(new QLabel(card_group_)),
      card_combo_(new QComboBox(card_group_)),
      keypad_label_(new QLabel(card_group_)),
      keypad_combo_(new QComboBox(card_group_)),
      save_button_(new QPushButton(this)),
      cancel_button_(new QPushButton(this)),
      timer1_(new QTimer(this)) {
  setObjectName("CardList");
  setModal(true);
  card_group_->setObjectName("CardGroup");
  card_label_->setObjectName("CardLabel");
  card_combo_->setObjectName("CardCombo");
  keypad_label_->setObjectName("KeypadLabel");
  keypad_combo_->setObjectName("CardKeypadCombo");
  save_button_->setObjectName("SaveButton");
  cancel_button_->setObjectName("CancelButton");
  timer1_->setObjectName("Timer1");
  timer1_->setInterval(kPollIntervalMs);
  // Save starts disabled and is enabled only by a poll that finds at least one volume.
  save_button_->setEnabled(false);
  save_button_->setAutoDefault(false);
  cancel_button_->setAutoDefault(false);
  card_combo_->setMinimumContentsLength(28);
  card_combo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);

  auto* group_layout = new QVBoxLayout(card_group_);
  group_layout->addWidget(card_label_);
  group_layout->addWidget(card_combo_);
  group_layout->addWidget(keypad_label_);
  group_layout->addWidget(keypad_combo_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(save_button_);
  buttons->addWidget(cancel_button_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addWidget(card_group_);
  layout->addLayout(buttons);

  connect(timer1_, &QTimer::timeout, this, &TCardList::Timer1Timer);
  connect(save_button_, &QPushButton::clicked, this, &TCardList::SaveButtonClick);
  connect(cancel_button_, &QPushButton::clicked, this, &QDialog::reject);
}

bool TCardList::Execute(Purpose purpose) {
  purpose_ = purpose;
  const bool keypad = purpose != Purpose::kLoadTotals;
  keypad_label_->setVisible(keypad);
  keypad_combo_->setVisible(keypad);
  const bool chosen = exec() == QDialog::Accepted;
  // The row is shown again once the dialog closes, so a hidden row never carries over to the next
  // purpose.
  keypad_label_->setVisible(true);
  keypad_combo_->setVisible(true);
  return chosen;
}

QString TCardList::ChosenDrive() const { return card_combo_->currentData().toString(); }

QString TCardList::ChosenKeypad() const { return keypad_combo_->currentText(); }

void TCardList::showEvent(QShowEvent* event) {
  FormShow();
  QDialog::showEvent(event);
  // Without the keypad row the dialog is that much lower; centred on the screen either way.
  layout()->invalidate();
  adjustSize();
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame = geometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
}

void TCardList::hideEvent(QHideEvent* event) {
  timer1_->stop();
  QDialog::hideEvent(event);
}

void TCardList::FormShow() {
  card_group_->setTitle(LangText("SaveToCard", "SaveData", "Save database to memory card"));
  card_label_->setText(LangText("SaveToCard", "SelectCard", "Select memory card"));
  keypad_label_->setText(LangText("SaveToCard", "SelectKeypad", "Select keypad"));
  save_button_->setText(LangText("SaveToCard", "Save", "Save"));
  cancel_button_->setText(LangText("SaveToCard", "Cancel", "Cancel"));

  keypad_combo_->clear();
  RowSet& layouts = base_.KeyPads();
  const int id_field = layouts.FieldIndex("ID");
  const int name_field = layouts.FieldIndex("Name");
  for (int row = 0; row < layouts.RecordCount(); ++row) {
    keypad_combo_->addItem(layouts.ValueAt(row, name_field).toString(),
                           layouts.ValueAt(row, id_field));
  }
  // Index 0 picks the first layout; with no layouts it is -1, which SaveButtonClick checks before
  // locating.
  keypad_combo_->setCurrentIndex(keypad_combo_->count() > 0 ? 0 : -1);

  // The list of the last showing may be stale; a card plugged in meanwhile shows at once.
  Timer1Timer();
  timer1_->start();
}

void TCardList::Timer1Timer() {
  const QVector<RemovableVolume> volumes = finder_();
  // polled_ forces the first poll to rebuild even when it finds nothing, since an empty result
  // would equal the empty LastDrives. LastDrives is kept between showings.
  if (polled_ && volumes == LastDrives) return;
  polled_ = true;
  LastDrives = volumes;
  // A card added or removed beside the chosen one does not move the choice.
  const QString chosen = ChosenDrive();
  card_combo_->clear();
  for (const RemovableVolume& volume : volumes) {
    card_combo_->addItem(volume.DisplayText(), volume.mount_point);
  }
  // With no volume left there is nothing to choose, so Save goes off.
  if (card_combo_->count() == 0) {
    save_button_->setEnabled(false);
    return;
  }
  // Example: with A and B listed and B chosen, plugging in C rebuilds the list as A, B, C and
  // findData finds B at index 1; if B is pulled instead, the lookup gives -1 and the first volume
  // is chosen.
  const int kept = card_combo_->findData(chosen);
  card_combo_->setCurrentIndex(kept >= 0 ? kept : 0);
  save_button_->setEnabled(true);
}

void TCardList::SaveButtonClick() {
  // The chosen layout becomes the current one: the keypad file is made from it, and the keypad
  // page shows it afterwards.
  if (purpose_ != Purpose::kLoadTotals && keypad_combo_->currentIndex() >= 0) {
    // Moves the layouts' current row to the chosen ID; for totals the keypad row is hidden and its
    // choice is ignored.
    base_.KeyPads().Locate("ID", keypad_combo_->currentData());
  }
  accept();
}

}  // namespace quibrel
