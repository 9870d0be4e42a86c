#pragma once

#include <QList>
#include <QRect>
#include <optional>

namespace quibrel {

class IniFile;

// The main window's place on the desktop: its client rectangle when not maximised, and whether
// it was maximised. Kept in terminal.ini [Window] between runs.
struct WindowPlacement {
  QRect geometry;
  bool maximized = false;
  bool operator==(const WindowPlacement&) const = default;
};

// What [Window] holds; nothing when a value is missing or not a number.
std::optional<WindowPlacement> ReadWindowPlacement(const IniFile& ini);
// Returns false when terminal.ini could not be written.
bool WriteWindowPlacement(IniFile& ini, const WindowPlacement& placement);

// Where the window opens: the stored place when its rectangle lies wholly within the free area
// of one of the screens and is no smaller than the window's minimum; otherwise the opening size,
// centred on the first screen (a screen changed or removed since then must not lose the window).
WindowPlacement ChooseWindowPlacement(const std::optional<WindowPlacement>& stored,
                                      const QSize& minimum, const QSize& opening,
                                      const QList<QRect>& screens);

}  // namespace quibrel
