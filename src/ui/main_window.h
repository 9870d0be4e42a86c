#pragma once

#include <QMainWindow>

class QTabWidget;
class QToolButton;

namespace quibrel {

class GoodsPage;
class IniFile;
class KeypadPage;
class TotalsPage;
class SettingsPage;

// The one main window: four pages in a fixed order (the help button uses the index) and the help
// button beside them.
class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  enum Page { kGoodsPage = 0, kKeypadPage = 1, kTotalsPage = 2, kSettingsPage = 3 };

  explicit MainWindow(QWidget* parent = nullptr);

  QTabWidget* PageControl() const { return page_control_; }
  GoodsPage* BaseSheet() const { return goods_page_; }
  KeypadPage* KeysSheet() const { return keypad_page_; }
  TotalsPage* TotalsSheet() const { return totals_page_; }
  SettingsPage* SettingsSheet() const { return settings_page_; }
  QToolButton* HelpButton() const { return help_button_; }

  // The client size the window opens at on a screen with this free area: large enough for every
  // caption, no larger than the area leaves once the window's frame and title are drawn.
  QSize OpeningSize(const QRect& available) const;
  // The smallest size that shows every caption whole, taken again after the captions changed
  // (another language); the window grows to it when it is smaller.
  void FitCaptions();
  // Shows the window where terminal.ini [Window] says it was, when that still fits a screen;
  // otherwise at the opening size, centred.
  void ShowPlaced(const IniFile& ini);
  // Stores the window's size and position in terminal.ini [Window]; a window never shown has
  // none to store.
  void StorePlacement(IniFile& ini) const;

 signals:
  // Emitted from the close handler, before the window closes; connected directly, so the
  // shut-down sequence runs inside it.
  void Closing();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QTabWidget* page_control_;
  GoodsPage* goods_page_;
  KeypadPage* keypad_page_;
  TotalsPage* totals_page_;
  SettingsPage* settings_page_;
  QToolButton* help_button_;
  bool closing_ = false;
};

}  // namespace quibrel
