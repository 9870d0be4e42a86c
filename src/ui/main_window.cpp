/*
 * Builds the main window as a tab widget of four pages with a help button in its corner, and works
 * out the window's size and place. OpeningSize and FitCaptions cap the wanted size at a free
 * screen area less a frame allowance. ShowPlaced hands the stored placement, the minimum size and
 * the opening size to ChooseWindowPlacement. StorePlacement writes the normal geometry back.
 * closeEvent emits Closing once and always lets the window close.
 */
#include "ui/main_window.h"

#include <QCloseEvent>
#include <QLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QTabWidget>
#include <QToolButton>

#include "i18n/lang_text.h"
#include "ui/goods_page.h"
#include "ui/keypad_page.h"
#include "ui/settings_page.h"
#include "ui/totals_page.h"
#include "ui/window_placement.h"

namespace quibrel {

namespace {
constexpr QSize kClientSize{894, 562};
// Room a desktop takes around the client area for the window's borders and title bar.
constexpr QSize kFrameAllowance{16, 40};

// The free area of each screen, the primary one first.
QList<QRect> FreeScreenAreas() {
  // The primary screen goes first, so ShowPlaced takes the first area as the primary one.
  QList<QRect> areas;
  if (const QScreen* primary = QGuiApplication::primaryScreen()) {
    areas << primary->availableGeometry();
  }
  for (const QScreen* screen : QGuiApplication::screens()) {
    if (screen != QGuiApplication::primaryScreen()) areas << screen->availableGeometry();
  }
  return areas;
}

QSize LargestFreeArea() {
  QSize largest;
  // Width and height are widened separately, so they can come from different screens. For example,
  // 1920×1040 and 1280×1400 give 1920×1400. With no screens the size stays invalid.
  for (const QRect& area : FreeScreenAreas()) largest = largest.expandedTo(area.size());
  return largest;
}

}  // namespace

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent),
      page_control_(new QTabWidget(this)),
      goods_page_(new GoodsPage),
      keypad_page_(new KeypadPage),
      totals_page_(new TotalsPage),
      settings_page_(new SettingsPage),
      help_button_(new QToolButton(this)) {
  setObjectName("MainForm");
  page_control_->setObjectName("PageControl");
  page_control_->addTab(goods_page_, "Products");
  page_control_->addTab(keypad_page_, "Keys");
  page_control_->addTab(totals_page_, "Totals");
  page_control_->addTab(settings_page_, "Settings");
  help_button_->setObjectName("HelpButton");
  help_button_->setText("?");
  help_button_->setToolTip(LangText("Message", "HelpButton", "Help"));
  page_control_->setCornerWidget(help_button_, Qt::TopRightCorner);
  setCentralWidget(page_control_);
  resize(kClientSize);
}

QSize MainWindow::OpeningSize(const QRect& available) const {
  // For a free area of 1366×728 the cap is 1350×688. The default 894×562 fits inside it, so that
  // size is kept unless a minimum size is larger.
  return kClientSize.expandedTo(minimumSize())
      .expandedTo(minimumSizeHint())
      .boundedTo(available.size() - kFrameAllowance);
}

void MainWindow::FitCaptions() {
  // Layouts keep their sizes until events run; the captions have just changed.
  for (QLayout* layout : findChildren<QLayout*>()) layout->invalidate();
  // Invalidating every layout and then activating the top one makes minimumSizeHint measure the
  // new captions now.
  if (layout() != nullptr) layout()->activate();
  QSize minimum = minimumSizeHint();
  const QSize screen = LargestFreeArea();
  if (screen.isValid()) minimum = minimum.boundedTo(screen - kFrameAllowance);
  setMinimumSize(minimum);
}

void MainWindow::ShowPlaced(const IniFile& ini) {
  const QList<QRect> screens = FreeScreenAreas();
  // With no screen reported, the opening size is computed against an area the size of the client.
  const QRect primary = screens.isEmpty() ? QRect(QPoint(0, 0), kClientSize) : screens.first();
  const WindowPlacement placement = ChooseWindowPlacement(
      ReadWindowPlacement(ini), minimumSize(), OpeningSize(primary), screens);
  setGeometry(placement.geometry);
  if (placement.maximized) {
    showMaximized();
  } else {
    show();
  }
}

void MainWindow::StorePlacement(IniFile& ini) const {
  if (!isVisible()) return;
  // normalGeometry gives the restored size and position, so a maximized window still stores those
  // along with its maximized flag.
  WriteWindowPlacement(ini, {normalGeometry(), isMaximized()});
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Closing is emitted on the first close event only, even if more close events arrive.
  if (!closing_) {
    closing_ = true;
    emit Closing();
  }
  event->accept();
}

}  // namespace quibrel
