/*
 * Implements the text-under-icon toolbar button. Wrapped picks the caption to draw; sizeHint
 * measures that wrapped caption with room for two full lines, and paintEvent draws it through the
 * style. Both methods fall back to QToolButton for any other button style. MakeToolButton and
 * ToolBarSeparator build the pieces the pages put into their toolbar layouts.
 */
#include "ui/tool_bar.h"

#include <QFrame>
#include <QStyleOptionToolButton>
#include <QStylePainter>

namespace quibrel {

namespace {

// A caption up to this many average characters stays on one line.
constexpr int kOneLineCharacters = 10;

}  // namespace

ToolbarButton::ToolbarButton(const char* name, const QString& text, QStyle::StandardPixmap icon,
                             QWidget* parent)
    : QToolButton(parent) {
  setObjectName(name);
  setText(text);
  setIcon(style()->standardIcon(icon));
  setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  setAutoRaise(true);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QString ToolbarButton::Wrapped(const QString& text, const QFontMetrics& metrics) {
  const int one_line = metrics.horizontalAdvance(text);
  // With an average character width of 7 px, a caption up to 70 px wide stays as it is.
  if (one_line <= metrics.averageCharWidth() * kOneLineCharacters) return text;
  QString best = text;
  int best_width = one_line;
  // Tries each space as the break and keeps the split whose wider half is narrowest; ties keep the
  // earlier space. "Open new file" becomes whichever of "Open new"/"file" and "Open"/"new file"
  // has the narrower longer line. A caption without spaces stays on one line.
  for (int i = text.indexOf(' '); i >= 0; i = text.indexOf(' ', i + 1)) {
    const int width = std::max(metrics.horizontalAdvance(text.left(i)),
                               metrics.horizontalAdvance(text.mid(i + 1)));
    if (width < best_width) {
      best_width = width;
      best = text.left(i) + '\n' + text.mid(i + 1);
    }
  }
  return best;
}

QSize ToolbarButton::sizeHint() const {
  if (toolButtonStyle() != Qt::ToolButtonTextUnderIcon) return QToolButton::sizeHint();
  // Polishing first makes the style sheet's font and icon size apply before they are measured.
  ensurePolished();
  QStyleOptionToolButton option;
  initStyleOption(&option);
  const QFontMetrics metrics = fontMetrics();
  QSize caption = metrics.size(Qt::TextShowMnemonic, Wrapped(text(), metrics));
  // One space's width on each side keeps the caption off the button's edges.
  caption.setWidth(caption.width() + metrics.horizontalAdvance(QLatin1Char(' ')) * 2);
  // Two lines are always reserved, so every button of a toolbar has the same height.
  const int lines = std::max(caption.height(), 2 * metrics.height());
  const int width = std::max(option.iconSize.width(), caption.width());
  const int height = option.iconSize.height() + 4 + lines;
  // sizeFromContents adds the style's own frame and margins around the contents size.
  return style()->sizeFromContents(QStyle::CT_ToolButton, &option, QSize(width, height), this);
}

void ToolbarButton::paintEvent(QPaintEvent* event) {
  if (toolButtonStyle() != Qt::ToolButtonTextUnderIcon) {
    QToolButton::paintEvent(event);
    return;
  }
  QStylePainter painter(this);
  QStyleOptionToolButton option;
  initStyleOption(&option);
  // Only the option's text is wrapped, so the drawn caption matches what sizeHint measured.
  option.text = Wrapped(option.text, fontMetrics());
  painter.drawComplexControl(QStyle::CC_ToolButton, option);
}


QToolButton* MakeToolButton(QWidget* parent, const char* name, const QString& text,
                            QStyle::StandardPixmap icon) {
  return new ToolbarButton(name, text, icon, parent);
}

QFrame* ToolBarSeparator(QWidget* parent) {
  auto* line = new QFrame(parent);
  line->setFrameShape(QFrame::VLine);
  line->setFrameShadow(QFrame::Sunken);
  return line;
}

}  // namespace quibrel
