// Every caption of every page, dialog and panel, in every language, at the window's opening
// size: a text that does not fit its control is named with its language and control.
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include "caption_fit.h"
#include "started_window.h"
#include "discovery/scales_table.h"
#include "ui/card_list.h"
#include "ui/goods_csv_commands.h"
#include "ui/import_dialog.h"
#include "ui/main_window.h"
#include "ui/message_panel.h"
#include "ui/scales_form.h"

namespace quibrel {
namespace {

using testing::FindMisfits;
using testing::Misfit;

// The free area of the smallest screen the window is meant to open whole on: 1366 x 768 less a
// task bar.
const QRect kSmallScreen(0, 0, 1366, 728);

class CaptionFitTest : public ::testing::TestWithParam<const char*>,
                       protected testing::StartedWindow {
 protected:
  void SetUp() override {
    Start(QByteArray("[Global]\nLanguage=") + GetParam() + "\n");
    if (HasFatalFailure()) return;
    window_->resize(window_->OpeningSize(kSmallScreen));
    window_->show();
  }

  // Lays the widget out as shown and records every caption it cuts, named with the place.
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
  // The card dialog as a save to the card opens it, with its keypad row.
  TCardList* card = shell_->CardList();
  card->SetVolumeFinder([] { return QVector<RemovableVolume>{}; });
  QTimer::singleShot(0, card, [this, card] {
    Look(*card, card->objectName());
    card->CancelButton()->click();
  });
  card->Execute(TCardList::Purpose::kSave);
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
