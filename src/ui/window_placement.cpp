/*
 * Keeps the main window's place in the [Window] section of an ini file and decides where the
 * window opens. Reading yields a place only when Left, Top, Width and Height all parse as
 * integers. Writing tries every key even after a failure and reports whether all of them were
 * written. ChooseWindowPlacement takes what reading returned and falls back to a rectangle centred
 * on the first screen.
 */
#include "ui/window_placement.h"

#include "i18n/ini_file.h"

namespace quibrel {

namespace {

constexpr char kSection[] = "Window";

}  // namespace

std::optional<WindowPlacement> ReadWindowPlacement(const IniFile& ini) {
  int values[4];
  const char* keys[] = {"Left", "Top", "Width", "Height"};
  for (int i = 0; i < 4; ++i) {
    bool number = false;
    // Text is trimmed, so " 120 " reads as 120; a missing key reads as empty, which does not
    // parse, so nothing is returned.
    values[i] = ini.ReadString(kSection, keys[i], QString()).trimmed().toInt(&number);
    if (!number) return std::nullopt;
  }
  WindowPlacement placement;
  placement.geometry = QRect(values[0], values[1], values[2], values[3]);
  placement.maximized = ini.ReadInteger(kSection, "Maximized", 0) != 0;
  return placement;
}

bool WriteWindowPlacement(IniFile& ini, const WindowPlacement& placement) {
  const QRect& r = placement.geometry;
  bool written = ini.WriteString(kSection, "Left", QString::number(r.x()));
  // The write comes before "&& written" so it still runs once an earlier key has failed; the other
  // order would short-circuit and skip the rest.
  written = ini.WriteString(kSection, "Top", QString::number(r.y())) && written;
  written = ini.WriteString(kSection, "Width", QString::number(r.width())) && written;
  written = ini.WriteString(kSection, "Height", QString::number(r.height())) && written;
  return ini.WriteString(kSection, "Maximized", placement.maximized ? "1" : "0") && written;
}

WindowPlacement ChooseWindowPlacement(const std::optional<WindowPlacement>& stored,
                                      const QSize& minimum, const QSize& opening,
                                      const QList<QRect>& screens) {
  if (stored && stored->geometry.width() >= minimum.width() &&
      stored->geometry.height() >= minimum.height()) {
    // Containment in one screen rectangle is required, so a window spread over two screens is not
    // restored. For example, 800x600 at (100,100) lies within a 1920x1080 screen at (0,0) and is
    // kept.
    for (const QRect& screen : screens) {
      if (screen.contains(stored->geometry)) return *stored;
    }
  }
  WindowPlacement placement;
  placement.geometry = QRect(QPoint(0, 0), opening);
  if (!screens.isEmpty()) placement.geometry.moveCenter(screens.first().center());
  // Kept on the screen when the window is larger than it: the title bar stays reachable.
  if (!screens.isEmpty()) {
    // Opening 1400 wide on a first screen 1280 wide at x 0 centres to a left edge near -60; the
    // clamp moves it to 0. With no screens the rectangle stays at (0,0).
    placement.geometry.moveTop(std::max(placement.geometry.top(), screens.first().top()));
    placement.geometry.moveLeft(std::max(placement.geometry.left(), screens.first().left()));
  }
  // The maximised flag survives even when the stored rectangle was refused, so a window closed
  // maximised opens maximised again.
  placement.maximized = stored.has_value() && stored->maximized;
  return placement;
}

}  // namespace quibrel
