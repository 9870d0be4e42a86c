// Every caption of every page, dialog and panel, in every language, at the window's opening
// size: a text that does not fit its control is named with its language and control.
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/shell.h"
#include "caption_fit.h"
#include "discovery/scales_table.h"
#include "support/temp_program_folder.h"
#include "ui/goods_csv_commands.h"
#include "ui/import_dialog.h"
#include "ui/main_window.h"
#include "ui/message_panel.h"
#include "ui/scales_form.h"
#include "workspace/workspace.h"

namespace quibrel {
namespace {

using testing::FindMisfits;
using testing::Misfit;
using testing::TempProgramFolder;

// The free area of the smallest screen the window is meant to open whole on: 1366 x 768 less a
// task bar.
const QRect kSmallScreen(0, 0, 1366, 728);

class CaptionFitTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    folder_.WriteFile("System/terminal.ini",
                      QByteArray("[Global]\nLanguage=") + GetParam() + "\n");
    workspace_ = std::make_unique<Workspace>(folder_.folder());
    window_ = std::make_unique<MainWindow>();
    shell_ = std::make_unique<Shell>(*workspace_, *window_);
    shell_->SetErrorPresenter([this](const QString& text) { errors_ << text; });
    shell_->StartUp();
    ASSERT_TRUE(errors_.isEmpty()) << errors_.join("; ").toStdString();
    window_->resize(window_->OpeningSize(kSmallScreen));
    window_->show();
  }
  void TearDown() override { window_->close(); }

  // Lays the widget out as shown and records what it cuts; the first misfit is kept per place.
  void Look(QWidget& widget, const QString& place) {
    QApplication::processEvents();
    for (const Misfit& misfit : FindMisfits(widget)) misfits_ << place + ": " + misfit.Describe();
    Save(widget, place);
  }
  // For a person to look at: QUIBREL_SCREENSHOT_DIR receives every page in Russian and Latvian.
  void Save(QWidget& widget, const QString& place) const {
    const QString dir = qEnvironmentVariable("QUIBREL_SCREENSHOT_DIR");
    const QString code = GetParam();
    if (dir.isEmpty() || (code != "RUS" && code != "LAV")) return;
    QDir().mkpath(dir);
    widget.grab().save(QStringLiteral("%1/%2-%3.png").arg(dir, code, place));
  }

  TempProgramFolder folder_;
  std::unique_ptr<Workspace> workspace_;
  std::unique_ptr<MainWindow> window_;
  std::unique_ptr<Shell> shell_;
  QStringList errors_;
  QStringList misfits_;
};

TEST_P(CaptionFitTest, EveryCaptionFitsAtTheOpeningSize) {
  QTabWidget* pages = window_->PageControl();
  for (int page = 0; page < pages->count(); ++page) {
    pages->setCurrentIndex(page);
    Look(*window_, pages->widget(page)->objectName());
  }
  // The price list's mapping dialog.
  folder_.WriteFile("prices.csv", "PLU;Name;Price\n1;Milk;1.20\n");
  shell_->GoodsCsv()->SetOpenFileChooser([this](const QString&) {
    return folder_.Path("prices.csv");
  });
  shell_->GoodsCsv()->SetErrorBox([this](const QString& text) { errors_ << text; });
  shell_->GoodsCsv()->SetDialogRunner([this](ImportDialog& dialog) {
    dialog.show();
    Look(dialog, dialog.objectName());
    return false;
  });
  window_->PageControl()->setCurrentIndex(MainWindow::kGoodsPage);
  shell_->GoodsCsv()->ImportProductsButtonClick();
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join("; ").toStdString();
  // The dialogs and panels: those that fill their texts when opened are opened, the rest shown.
  shell_->ScalesForm()->Open(ScalesSnapshot{});
  // The panel with its buttons waits for the operator: it is looked at, then closed, from inside.
  TMessagePanel* panel = shell_->MessagePanel();
  QTimer::singleShot(0, panel, [this, panel] {
    Look(*panel, panel->objectName());
    panel->findChild<QPushButton*>("CloseButton")->click();
  });
  QStringList lines{"Scales 127.0.0.2", "No connection"};
  panel->ShowMessageWindow(100, 50, Qt::white, Qt::black, Qt::AlignHCenter, true, lines);
  // During an exchange the panel offers Stop instead.
  panel->SetStopOffered(true);
  lines = QStringList{"Scales 127.0.0.2", "Uploading goods"};
  panel->ShowMessageWindow(100, 50, Qt::white, Qt::black, Qt::AlignHCenter, false, lines);
  Look(*panel, panel->objectName() + "-Stop");
  panel->SetStopOffered(false);
  panel->HideMessageWindow();
  for (QWidget* top : QApplication::topLevelWidgets()) {
    if (top == window_.get() || top == panel || top->windowType() == Qt::Desktop ||
        top->metaObject()->className() == QByteArray("QMenu")) {
      continue;
    }
    if (qobject_cast<QDialog*>(top) == nullptr && top->objectName().isEmpty()) continue;
    const bool was_visible = top->isVisible();
    top->show();
    Look(*top, top->objectName());
    if (!was_visible) top->hide();
  }
  EXPECT_TRUE(misfits_.isEmpty()) << GetParam() << " " << misfits_.value(0).toStdString()
                                  << "\n(" << misfits_.size() << " misfits in all)\n"
                                  << misfits_.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, CaptionFitTest,
                         ::testing::Values("ENG", "RUS", "FRA", "LAV", "AZE"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace quibrel
