#pragma once

#include <QString>
#include <QWidget>
#include <vector>

namespace quibrel::testing {

// A caption that the window does not show whole: the control (its objectName path), the text and
// the room it needed against the room it was given, in pixels.
struct Misfit {
  QString control;
  QString text;
  int needed = 0;
  int room = 0;
  QString Describe() const;
};

// Walks every visible widget under root (root included) and measures each caption against the
// room its control gives it: labels, buttons, group titles, tab titles, combo entries and the
// titles of every visible header section. A control that reaches past the edge of one of its
// parents (outside a scrolled view) counts as cut too.
std::vector<Misfit> FindMisfits(QWidget& root);

}  // namespace quibrel::testing
