#pragma once

#include <QString>
#include <QStyle>
#include <QToolButton>

class QFrame;
class QWidget;

namespace quibrel {

// A page's toolbar button: the icon above its caption, and a caption too wide for one line wraps
// onto two at the space that makes the lines most even. Longer languages then make the toolbar
// a line taller instead of cutting the words. Set to text beside the icon, it draws and sizes
// itself as an ordinary flat tool button.
class ToolbarButton : public QToolButton {
  Q_OBJECT

 public:
  ToolbarButton(const char* name, const QString& text, QStyle::StandardPixmap icon,
                QWidget* parent);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

  // The caption as drawn: one line, or two when one line would be wider than a button needs.
  static QString Wrapped(const QString& text, const QFontMetrics& metrics);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// A tool button as the pages' toolbars show it: a ToolbarButton, flat until hovered.
QToolButton* MakeToolButton(QWidget* parent, const char* name, const QString& text,
                            QStyle::StandardPixmap icon);
// The thin line between groups of toolbar buttons.
QFrame* ToolBarSeparator(QWidget* parent);

}  // namespace quibrel
