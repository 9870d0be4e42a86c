#pragma once

#include <QAbstractButton>
#include <QVector>
#include <QWidget>

namespace quibrel {

// The type of the data a goods row carries while it is dragged to a key.
inline constexpr char kGoodsRowMimeType[] = "application/x-quibrel-goods-row";

// One of the 33 hot keys. Its caption is the PLU on it, or empty; its tag is the key number.
// A left click is the button's click; the right button, pressed, asks for the key to be cleared;
// a goods row dragged from this window can be dropped on it.
class KeyButton : public QAbstractButton {
  Q_OBJECT

 public:
  static constexpr int kWidth = 45;
  static constexpr int kHeight = 38;

  KeyButton(int tag, QWidget* parent);
  int tag() const { return tag_; }
  QSize sizeHint() const override { return {kWidth, kHeight}; }

 signals:
  void RightPressed(int tag);
  void GoodsDropped(int tag);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  const int tag_;
  bool drop_target_ = false;
};

// The scale's keypad as the program draws it: a flat panel with the 33 keys in four rows (1 to 9,
// 10 to 18, 19 to 27, 28 to 33) and a name plate beside the short last row.
class KeypadPicture : public QWidget {
  Q_OBJECT

 public:
  explicit KeypadPicture(QWidget* parent = nullptr);

  // Key k, 1 to 33.
  KeyButton* Key(int k) const { return keys_.at(k - 1); }
  // The text on the name plate (the layout shown).
  void SetPlateText(const QString& text);
  QString PlateText() const { return plate_text_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QRect PlateRect() const;

  QVector<KeyButton*> keys_;
  QString plate_text_;
};

}  // namespace quibrel
