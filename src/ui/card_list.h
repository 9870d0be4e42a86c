#pragma once

#include <QDialog>
#include <QVector>
#include <functional>

#include "card/removable_volumes.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTimer;

namespace quibrel {

class GoodsBase;

// The card dialog: the operator picks the card drive and, for goods and keypad, the keypad layout.
// Made once at start-up and shown modally for every card command. Borderless, on top, centred.
// While it is shown Timer1 looks for removable volumes every 500 ms; the list is rebuilt only
// when the set of volumes changed, so the operator's choice stands otherwise.
//
//   if (CardList.Execute(TCardList::Purpose::kLoad))
//     ReadFilesFromCard(..., CardList.ChosenDrive(), CardList.ChosenKeypad());
class TCardList : public QDialog {
  Q_OBJECT

 public:
  enum class Purpose { kSave, kLoad, kLoadTotals };
  using VolumeFinder = std::function<QVector<RemovableVolume>()>;

  explicit TCardList(GoodsBase& base, QWidget* parent = nullptr);

  // Where the volumes come from: the system's by default; tests give their own.
  void SetVolumeFinder(VolumeFinder finder) { finder_ = std::move(finder); }

  // Shows the dialog modally; true when the operator pressed Save. Loading totals needs no
  // keypad, so that row is hidden for it.
  bool Execute(Purpose purpose);

  // The root folder of the chosen volume, and the name of the chosen layout.
  QString ChosenDrive() const;
  QString ChosenKeypad() const;

  // One drive poll.
  void Timer1Timer();

  QGroupBox* CardGroup() const { return card_group_; }
  QComboBox* CardCombo() const { return card_combo_; }
  QComboBox* CardKeypadCombo() const { return keypad_combo_; }
  QLabel* KeypadLabel() const { return keypad_label_; }
  QPushButton* SaveButton() const { return save_button_; }
  QPushButton* CancelButton() const { return cancel_button_; }
  QTimer* Timer1() const { return timer1_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void FormShow();
  void SaveButtonClick();

  GoodsBase& base_;
  VolumeFinder finder_;
  // The volumes listed at the last poll that changed the list; none before the first.
  QVector<RemovableVolume> LastDrives;
  bool polled_ = false;
  Purpose purpose_ = Purpose::kSave;
  QGroupBox* card_group_;
  QLabel* card_label_;
  QComboBox* card_combo_;
  QLabel* keypad_label_;
  QComboBox* keypad_combo_;
  QPushButton* save_button_;
  QPushButton* cancel_button_;
  QTimer* timer1_;
};

}  // namespace quibrel
