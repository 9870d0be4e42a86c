/*
 * Draws the scale's keypad as a fixed panel of key buttons with a name plate in the free places of
 * the short last row. KeyButton paints its own cap and picks its colours from the drop state, the
 * pressed state, hovering and whether it has a caption. It reports a right press and an accepted
 * drop as signals that carry its tag. KeypadPicture creates the keys in number order, places them
 * on a grid of fixed pitch, sizes itself to that grid, and paints the panel, the wells and the
 * plate behind the keys. A drop is accepted only when the drag comes from a widget of this program
 * and carries the goods-row format.
 */
#include "ui/keypad_picture.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "keypad/keypad_layouts.h"

namespace quibrel {

namespace {

constexpr int kColumns = 9;
constexpr int kStepX = 47;  // key pitch across
constexpr int kStepY = 39;  // key pitch down
constexpr int kMargin = 14;
// Rounds up, so a short last row still counts: with 33 keys, (33 + 8) / 9 = 4 rows.
constexpr int kRows = (kKeysPerLayout + kColumns - 1) / kColumns;

const QColor kPanel(0xd8, 0xdd, 0xe3);
const QColor kPanelEdge(0xa9, 0xb2, 0xbc);
const QColor kWell(0xc2, 0xc9, 0xd1);
const QColor kCapEmpty(0xf7, 0xf8, 0xfa);
const QColor kCapGoods(0xdc, 0xec, 0xff);
const QColor kCapEdge(0x8d, 0x98, 0xa4);
const QColor kCapDrop(0xff, 0xe6, 0x9c);
const QColor kCapDropEdge(0xd4, 0x9b, 0x00);
const QColor kNumberInk(0x7a, 0x85, 0x91);
const QColor kCaptionInk(0x17, 0x26, 0x35);
const QColor kPlate(0x2e, 0x3a, 0x46);
const QColor kPlateInk(0xe8, 0xee, 0xf3);

// Keys are numbered from 1. Key 10 has index 9, which gives column 0 and row 1, at (14, 53). Key
// 33 has index 32, which gives column 5 and row 3, at (249, 131).
QPoint KeyOrigin(int k) {
  const int index = k - 1;
  return {kMargin + (index % kColumns) * kStepX, kMargin + (index / kColumns) * kStepY};
}

// QDropEvent::source() is non-null only for a drag that started in this application, so drags from
// other programs are turned away even if they carry the format.
bool CarriesGoodsRow(const QDropEvent* event) {
  // Only rows dragged from this program's goods list; the key takes the list's current row.
  return event->source() != nullptr && event->mimeData() != nullptr &&
         event->mimeData()->hasFormat(kGoodsRowMimeType);
}

}  // namespace

KeyButton::KeyButton(int tag, QWidget* parent) : QAbstractButton(parent), tag_(tag) {
  setObjectName(QStringLiteral("Key%1").arg(tag));
  setProperty("tag", tag);
  setFixedSize(kWidth, kHeight);
  setAcceptDrops(true);
  setFocusPolicy(Qt::NoFocus);
  setCursor(Qt::PointingHandCursor);
}

void KeyButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Insetting by 1.5 keeps the edge pen inside the widget, including the 2-pixel edge drawn while
  // the key is a drop target.
  const QRectF cap = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
  QColor fill = text().isEmpty() ? kCapEmpty : kCapGoods;
  QColor edge = kCapEdge;
  // The drop highlight has priority over the pressed state, and the pressed state has priority
  // over hovering. The caption check only decides the base fill.
  if (drop_target_) {
    fill = kCapDrop;
    edge = kCapDropEdge;
  } else if (isDown()) {
    fill = fill.darker(112);
  } else if (underMouse()) {
    fill = fill.lighter(103);
    edge = edge.darker(120);
  }
  painter.setPen(QPen(edge, drop_target_ ? 2 : 1));
  painter.setBrush(fill);
  painter.drawRoundedRect(cap, 5, 5);

  QFont number_font = font();
  number_font.setPixelSize(9);
  painter.setFont(number_font);
  painter.setPen(kNumberInk);
  painter.drawText(cap.adjusted(4, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, QString::number(tag_));

  if (!text().isEmpty()) {
    QFont caption_font = font();
    caption_font.setPixelSize(12);
    caption_font.setBold(true);
    painter.setFont(caption_font);
    painter.setPen(kCaptionInk);
    // The caption sits 8 pixels lower than the key number so the two do not overlap, and it is cut
    // with an ellipsis to the cap width less 2.
    painter.drawText(cap.adjusted(1, 8, -1, 0), Qt::AlignHCenter | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(text(), Qt::ElideRight,
                                                      static_cast<int>(cap.width()) - 2));
  }
}

void KeyButton::mousePressEvent(QMouseEvent* event) {
  // A right press is accepted and not passed to the base class, so the key never goes down or
  // emits clicked for it.
  if (event->button() == Qt::RightButton) {
    emit RightPressed(tag_);
    event->accept();
    return;
  }
  QAbstractButton::mousePressEvent(event);
}

void KeyButton::dragEnterEvent(QDragEnterEvent* event) {
  // Returning without accepting leaves the drag unaccepted here, so no highlight is set and Qt
  // sends this key no drop for that drag.
  if (!CarriesGoodsRow(event)) return;
  event->acceptProposedAction();
  drop_target_ = true;
  update();
}

void KeyButton::dragLeaveEvent(QDragLeaveEvent*) {
  drop_target_ = false;
  update();
}

void KeyButton::dropEvent(QDropEvent* event) {
  // The highlight is cleared before the check so that a refused drop also repaints the key in its
  // normal colours.
  drop_target_ = false;
  update();
  if (!CarriesGoodsRow(event)) return;
  event->acceptProposedAction();
  // Only the tag is sent. The drop's data is not read here.
  emit GoodsDropped(tag_);
}

KeypadPicture::KeypadPicture(QWidget* parent) : QWidget(parent) {
  setObjectName("KeypadPicture");
  for (int k = 1; k <= kKeysPerLayout; ++k) {
    auto* key = new KeyButton(k, this);
    key->move(KeyOrigin(k));
    // keys_ holds key k at index k - 1, which is what Key(k) relies on.
    keys_ << key;
  }
  // The size is fixed because every key is placed at an absolute position computed by KeyOrigin.
  setFixedSize(sizeHint());
}

QSize KeypadPicture::sizeHint() const {
  // Width is 28 + 8 × 47 + 45 = 449 and height is 28 + 3 × 39 + 38 = 183.
  return {2 * kMargin + (kColumns - 1) * kStepX + KeyButton::kWidth,
          2 * kMargin + (kRows - 1) * kStepY + KeyButton::kHeight};
}

QRect KeypadPicture::PlateRect() const {
  // The free places of the short last row.
  const QPoint first = KeyOrigin(kKeysPerLayout) + QPoint(kStepX, 0);
  // The plate runs from one pitch after key 33 to the right edge of key 9. With 33 keys that is x
  // 296 to 435 on the row at y 131, before the inset of 4 on the left and 2 on the top and bottom.
  const int right = KeyOrigin(kColumns).x() + KeyButton::kWidth;
  return QRect(first, QPoint(right, first.y() + KeyButton::kHeight - 1)).adjusted(4, 2, 0, -2);
}

void KeypadPicture::SetPlateText(const QString& text) {
  plate_text_ = text;
  // Only the plate's area is repainted, because nothing else shows the text.
  update(PlateRect());
}

void KeypadPicture::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(kPanelEdge, 1));
  painter.setBrush(kPanel);
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);

  // A recessed well under every key, so the panel reads as a keypad even with no goods on it.
  painter.setPen(Qt::NoPen);
  painter.setBrush(kWell);
  // The wells reach 2 pixels past each side of a key and 3 below it. The key buttons are children
  // and paint after this panel, so they cover the wells except for that rim.
  for (int k = 1; k <= kKeysPerLayout; ++k) {
    painter.drawRoundedRect(
        QRectF(QRect(KeyOrigin(k), QSize(KeyButton::kWidth, KeyButton::kHeight)))
            .adjusted(-2, -2, 2, 3),
        7, 7);
  }

  const QRect plate = PlateRect();
  painter.setBrush(kPlate);
  painter.drawRoundedRect(QRectF(plate), 6, 6);
  QFont brand = font();
  brand.setPixelSize(10);
  brand.setBold(true);
  brand.setLetterSpacing(QFont::AbsoluteSpacing, 2);
  painter.setFont(brand);
  painter.setPen(kPlateInk.darker(135));
  painter.drawText(plate.adjusted(10, 4, -8, 0), Qt::AlignLeft | Qt::AlignTop,
                   QStringLiteral("ZIRK"));
  QFont name = font();
  name.setPixelSize(12);
  painter.setFont(name);
  painter.setPen(kPlateInk);
  // The name line starts 14 pixels into the plate, under the small top line, and is cut with an
  // ellipsis to its width.
  const QRect name_rect = plate.adjusted(10, 14, -8, -3);
  painter.drawText(
      name_rect, Qt::AlignLeft | Qt::AlignVCenter,
      painter.fontMetrics().elidedText(plate_text_, Qt::ElideRight, name_rect.width()));
}

}  // namespace quibrel
