/*
 * Measures whether each visible control under a widget shows its caption whole, and collects a
 * Misfit for each that does not. FindMisfits hands every visible widget of root's window to a
 * Walker. The Walker picks one measuring routine by the widget's type, compares the pixels the
 * text needs with the room the control gives, and appends to the caller's vector through a shared
 * reference. Most routines then call CheckUncut, which clips the control by each ancestor up to
 * the window.
 */
#include "caption_fit.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTextDocument>

namespace quibrel::testing {

namespace {

// Builds a slash-joined path from the widget up to its window. Names starting with "qt_" are
// skipped as Qt's own, and unnamed ancestors are skipped too. An unnamed widget is named by its
// class. Example: a label "Copy" in an unnamed box and window gives "Copy".
QString ControlName(const QWidget* widget) {
  QStringList path;
  for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
    if (!w->objectName().isEmpty() && !w->objectName().startsWith("qt_")) {
      path.prepend(w->objectName());
    } else if (w == widget) {
      path.prepend(w->metaObject()->className());
    }
    if (w->isWindow()) break;
  }
  return path.join('/');
}

// Shown text without the '&' that marks a shortcut.
QString Visible(const QString& text) {
  // "&&" is parked as \x01 so that removing single '&' marks keeps escaped ampersands. Example:
  // "Save && &Quit" becomes "Save & Quit".
  QString shown = text;
  shown.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  shown.remove('&');
  shown.replace(QChar(1), QChar('&'));
  return shown;
}

class Walker {
 public:
  explicit Walker(std::vector<Misfit>& misfits) : misfits_(misfits) {}

  // The first matching type decides the check; widgets of any other type are not measured.
  void Check(QWidget* widget) {
    if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
      CheckTabs(tabs);
    } else if (auto* header = qobject_cast<QHeaderView*>(widget)) {
      CheckHeader(header);
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
      CheckLabel(label);
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      CheckButton(button);
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
      CheckGroup(group);
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
      CheckCombo(combo);
    }
  }

 private:
  void Report(const QWidget* widget, const QString& text, int needed, int room) {
    misfits_.push_back({ControlName(widget), text, needed, room});
  }
  void Compare(const QWidget* widget, const QString& text, int needed, int room) {
    if (needed > room) Report(widget, text, needed, room);
  }
  // The control must also be seen whole: no parent may cut it, except a view that scrolls.
  void CheckUncut(const QWidget* widget, const QString& text) {
    // Walks up to the window, adding each widget's position to the offset. Each parent's rect is
    // moved into the control's coordinates and intersected with what is still seen. A parent whose
    // own parent is a scroll area is a viewport, so the walk stops without reporting. Example: a
    // label at x=60 in a 100 px box is seen for 40 px and is reported as needing its width against
    // 40.
    QRect seen = widget->rect();
    QPoint offset;
    for (const QWidget* w = widget; !w->isWindow(); w = w->parentWidget()) {
      const QWidget* parent = w->parentWidget();
      if (parent == nullptr) break;
      if (qobject_cast<const QAbstractScrollArea*>(parent->parentWidget()) != nullptr) return;
      offset += w->pos();
      seen &= parent->rect().translated(-offset);
    }
    if (seen != widget->rect()) Report(widget, text, widget->width(), seen.width());
  }

  void CheckTabs(QTabBar* tabs) {
    // A tab needs its text width plus the style's horizontal tab padding. Its right edge must also
    // fall inside the bar.
    const int padding = tabs->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, tabs);
    for (int i = 0; i < tabs->count(); ++i) {
      if (!tabs->isTabVisible(i)) continue;
      const QString text = Visible(tabs->tabText(i));
      const QRect rect = tabs->tabRect(i);
      Compare(tabs, text, tabs->fontMetrics().horizontalAdvance(text) + padding, rect.width());
      // rect.right() is the last pixel inside the tab, so +1 gives its end.
      Compare(tabs, text, rect.right() + 1, tabs->width());
    }
  }

  void CheckHeader(QHeaderView* header) {
    // Only horizontal headers with a model carry column titles to measure.
    if (header->model() == nullptr || header->orientation() != Qt::Horizontal) return;
    const int visible_end = header->viewport()->width();
    // A grid wider than the page shows its last columns nowhere.
    CheckUncut(header, header->model()->headerData(header->logicalIndexAt(visible_end - 1),
                                                   Qt::Horizontal).toString());
    for (int logical = 0; logical < header->count(); ++logical) {
      if (header->isSectionHidden(logical)) continue;
      const QString title =
          header->model()->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString();
      if (title.isEmpty()) continue;
      // The section's size hint is the width the header needs for its title.
      Compare(header, title, header->sectionSizeHint(logical), header->sectionSize(logical));
      // A column that only a scroll brings into view is not shown at this size.
      Compare(header, title, header->sectionViewportPosition(logical) +
                                 header->sectionSize(logical), visible_end);
    }
  }

  void CheckLabel(QLabel* label) {
    const QString text = label->text();
    // Labels showing a pixmap are skipped.
    if (text.isEmpty() || !label->pixmap().isNull()) return;
    const QRect room = label->contentsRect();
    // A negative indent is counted as zero.
    const int margins = 2 * label->margin() + std::max(label->indent(), 0);
    // For wrapped or rich text, the height the label needs at its current width is compared with
    // its height. Rich text must also fit its longest unbroken line within the text width plus 8
    // px.
    if (label->wordWrap() || Qt::mightBeRichText(text)) {
      // Wrapped text needs its height at the width it has.
      const int width = room.width() - margins;
      const int height = label->heightForWidth(label->width());
      Compare(label, text, height, label->height());
      if (Qt::mightBeRichText(text)) {
        QTextDocument document;
        document.setDefaultFont(label->font());
        document.setHtml(text);
        // A text width of -1 turns wrapping off, so idealWidth is the width of the longest line.
        document.setTextWidth(-1);
        Compare(label, text, static_cast<int>(document.idealWidth()), width + 8);
      }
    } else {
      // TextShowMnemonic measures the text as drawn, without the '&' marks.
      const QSize size = label->fontMetrics().size(Qt::TextShowMnemonic, text);
      Compare(label, text, size.width() + margins, room.width());
      Compare(label, text, size.height(), room.height());
    }
    CheckUncut(label, text);
  }

  void CheckButton(QAbstractButton* button) {
    const QString text = Visible(button->text());
    if (text.isEmpty()) return;
    // A button's size hint is the room its style needs to draw its icon and its whole text.
    const QSize needed = button->sizeHint();
    Compare(button, text, needed.width(), button->width());
    Compare(button, text, needed.height(), button->height());
    CheckUncut(button, text);
  }

  void CheckGroup(QGroupBox* group) {
    if (group->title().isEmpty()) return;
    // Fills the option the way the group box is painted, so subControlRect returns the label area
    // this style reserves. A checkable box adds its check box, which shifts the label.
    QStyleOptionGroupBox option;
    option.initFrom(group);
    option.text = group->title();
    option.lineWidth = 1;
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    if (group->isCheckable()) option.subControls |= QStyle::SC_GroupBoxCheckBox;
    const QRect label = group->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                       QStyle::SC_GroupBoxLabel, group);
    const QString text = Visible(group->title());
    const int text_width = group->fontMetrics().horizontalAdvance(text);
    Compare(group, text, text_width, label.width());
    // The title keeps the same margin on its right as on its left.
    Compare(group, text, label.left() + text_width + label.left(), group->width());
    CheckUncut(group, text);
  }

  // Each entry is measured against the combo's edit field. An entry with an icon also needs the
  // icon width plus 4 px.
  void CheckCombo(QComboBox* combo) {
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = combo->isEditable();
    option.frame = combo->hasFrame();
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                       QStyle::SC_ComboBoxEditField, combo);
    // Every entry can become the one the field shows.
    for (int i = 0; i < combo->count(); ++i) {
      const QString text = combo->itemText(i);
      int needed = combo->fontMetrics().horizontalAdvance(text);
      if (!combo->itemIcon(i).isNull()) needed += combo->iconSize().width() + 4;
      Compare(combo, text, needed, field.width());
    }
    // The cut check is reported with the entry currently shown.
    CheckUncut(combo, combo->currentText());
  }

  std::vector<Misfit>& misfits_;
};

}  // namespace

// Example: "Copy: \"Копировать\" needs 90 px, has 40 px".
QString Misfit::Describe() const {
  return QStringLiteral("%1: \"%2\" needs %3 px, has %4 px").arg(control, text).arg(needed).arg(room);
}

// A hidden root yields no misfits. Otherwise root and every visible descendant in root's own
// window are checked. Widgets in other windows are left to a walk rooted at their own window.
std::vector<Misfit> FindMisfits(QWidget& root) {
  std::vector<Misfit> misfits;
  Walker walker(misfits);
  if (!root.isVisible()) return misfits;
  walker.Check(&root);
  for (QWidget* widget : root.findChildren<QWidget*>()) {
    // A dialog's controls are walked when the dialog itself is.
    if (widget->isVisible() && widget->window() == root.window()) walker.Check(widget);
  }
  return misfits;
}

}  // namespace quibrel::testing
