/*
 * Ties the main window to the workspace and runs the window's sequences: the constructor wires
 * page changes, closing, language choice and the help button; StartUp clears the lists, surveys
 * the serial ports, opens the base and then builds the status panel and the command objects that
 * report through it; OpenDataBase rebinds every page to the base in a fixed order; ShutDown stores
 * the placement, settles the goods edit, closes the base and compacts it. Each sequence runs
 * inside RunSteps, which turns a thrown error into ShowError. Status() throws until StartUp has
 * made the panel, so nothing may report through it before then.
 */
#include "app/shell.h"

#include <QMessageBox>
#include <QTabWidget>
#include <QToolButton>
#include <cstdio>
#include <malloc.h>

#include "core/quibrel_error.h"
#include "core/status_sink.h"
#include "core/version.h"
#include "db/compaction.h"
#include "db/money_format.h"
#include "discovery/scales_thread.h"
#include "discovery/serial_search.h"
#include "i18n/lang_text.h"
#include "keypad/keypad_layouts.h"
#include "ui/base_manager_group.h"
#include "ui/card_commands.h"
#include "ui/card_list.h"
#include "ui/elided_label.h"
#include "ui/exchange_commands.h"
#include "ui/goods_csv_commands.h"
#include "ui/goods_page.h"
#include "ui/keypad_page.h"
#include "ui/language_group.h"
#include "ui/help_topics.h"
#include "ui/help_window.h"
#include "ui/main_window.h"
#include "ui/message_panel.h"
#include "ui/panel_status_sink.h"
#include "ui/scales_form.h"
#include "ui/scales_group.h"
#include "ui/settings_page.h"
#include "ui/totals_page.h"
#include "ui/ticket_preview.h"
#include "ui/ticket_settings_panel.h"
#include "ui/translate_interface.h"
#include "workspace/database_manager.h"
#include "workspace/workspace.h"

namespace quibrel {

// The database manager gets a lambda that calls Status() when it is used, not now, since status_
// is still null here; its second lambda reopens the base after a switch.
Shell::Shell(Workspace& workspace, MainWindow& window)
    : workspace_(workspace), window_(window), help_window_(std::make_unique<HelpWindow>()),
      database_manager_(std::make_unique<DatabaseManager>(
          workspace, [this]() -> StatusSink& { return Status(); }, [this] { OpenDataBase(); })),
      scales_thread_(std::make_unique<TScalesThread>()) {
  connect(window_.PageControl(), &QTabWidget::currentChanged, this, &Shell::PageChanged);
  // A direct connection runs ShutDown inside the Closing emission, before the emitter goes on.
  connect(&window_, &MainWindow::Closing, this, &Shell::ShutDown, Qt::DirectConnection);
  window_.BaseSheet()->Attach(workspace_);
  window_.TotalsSheet()->Attach(workspace_);
  connect(window_.BaseSheet(), &GoodsPage::PreviewRedrawRequested, this, &Shell::RedrawPreview);
  window_.KeysSheet()->Attach(workspace_);
  window_.SettingsSheet()->ManagerGroup()->Attach(*database_manager_);
  // A chosen language is written to the settings and the base is reopened, which loads that
  // language and translates the window again.
  connect(window_.SettingsSheet()->MiscGroup(), &LanguageGroup::LanguageChosen, this,
          [this](const QString& code) {
            workspace_.WriteSetting("Language", code);
            OpenDataBase();
          });
  connect(window_.HelpButton(), &QToolButton::clicked, this, [this] {
    help_window_->ShowTopic(PageHelpTopic(window_.PageControl()->currentIndex()));
  });
}

Shell::~Shell() = default;

// True only when steps ran to their end. A QuibrelError gives its own text; any other
// std::exception gives what() decoded from the local 8-bit encoding. A thrown value that is not a
// std::exception passes through.
bool Shell::RunSteps(const std::function<void()>& steps) {
  try {
    steps();
    return true;
  } catch (const QuibrelError& error) {
    ShowError(error.text());
  } catch (const std::exception& error) {
    ShowError(QString::fromLocal8Bit(error.what()));
  }
  return false;
}

// An installed presenter comes first, then stderr for an unattended shut-down, and only otherwise
// the modal box.
void Shell::ShowError(const QString& text) {
  if (error_presenter_) {
    error_presenter_(text);
    return;
  }
  if (unattended_shut_down_) {
    std::fprintf(stderr, "%s\n", qPrintable(text));
    return;
  }
  QMessageBox::critical(&window_, LangText("Text", "ErrorData", "Error"), text);
}

void Shell::StartUp() {
  // A failure here ends only this block; OpenDataBase below still runs.
  RunSteps([&] {
    workspace_.COMList.clear();
    workspace_.MessageList.clear();
    FillFormatSettings();
    workspace_.log().Reset();
    SurveySerialPorts(workspace_);
  });
  // The status panel does not exist yet at this point, so a Status() call during this first open
  // throws.
  OpenDataBase();
  window_.PageControl()->setCurrentIndex(MainWindow::kGoodsPage);
  // Returns freed heap memory to the system (a glibc call).
  malloc_trim(0);
  message_panel_ = std::make_unique<TMessagePanel>(&window_);
  status_ = std::make_unique<PanelStatusSink>(*message_panel_);
  window_.TotalsSheet()->SetStatus(status_.get());
  connect(message_panel_.get(), &TMessagePanel::HelpRequested, help_window_.get(),
          &HelpWindow::ShowTopic);
  scales_form_ = std::make_unique<TScalesForm>(workspace_.base(), &window_);
  // The exchange commands need the scale thread, the scale form and the status panel, so they come
  // after all three.
  exchange_ = std::make_unique<ExchangeCommands>(workspace_, *scales_thread_, *scales_form_,
                                                 *status_);
  exchange_->Attach(window_);
  // Totals brought in show at once: the totals page's filter is emptied first.
  TotalsPage* totals = window_.TotalsSheet();
  exchange_->SetTotalsPageHooks([totals] { totals->ClearFilter(); },
                                [totals] { totals->SetDeleteTotalsButton(); });
  // A download (or its Cancel) reloads everything from the base, as the window's start does.
  exchange_->SetReopenBase([this] { OpenDataBase(); });
  goods_csv_ = std::make_unique<GoodsCsvCommands>(workspace_, *window_.BaseSheet(), *status_);
  card_list_ = std::make_unique<TCardList>(workspace_.base(), &window_);
  card_ = std::make_unique<CardCommands>(workspace_, *card_list_, *status_);
  card_->SetReopen([this] { OpenDataBase(); });
  // The card commands refuse while an exchange with the scales is running.
  card_->SetBusyElsewhere([this] { return exchange_->Busy(); });
  card_->SetTotalsPageSteps({[totals] { totals->ClearFilter(); },
                             [totals] { totals->SetDeleteTotalsButton(); }});
  card_->Attach(window_);
  // Settings that could not be written, also during the start-up just run, are reported once the
  // panel exists.
  workspace_.SetSettingsFailureReport([this](const QString& text) {
    status_->ShowLine(text, kFailureColour);
    status_->Pause(notice_pause_ms_);
    status_->HideMessageWindow();
  });
}

StatusSink& Shell::Status() {
  if (!status_) throw QuibrelError("The status panel is used before the window has started up");
  return *status_;
}

void Shell::OpenDataBase() {
  // Reads false while the sequence runs; RunSteps makes it true only when every step finished.
  open_completed_ = false;
  open_completed_ = RunSteps([&] {
    // While false, PageChanged skips the preview redraw, so tab changes made during the rebuild do
    // not draw from a half-loaded base.
    workspace_.flRefresh = false;
    workspace_.OpenSettingsAndBase();
    window_.SettingsSheet()->ScalesGroup()->Bind(workspace_.base(), *scales_thread_);
    window_.SettingsSheet()->DatabaseLabel()->SetFullText(workspace_.Database());
    workspace_.language().Select(workspace_.IniFileRef());
    // Listed after the language is chosen: an older list is read in that language's code page.
    database_manager_->LoadList();
    window_.SettingsSheet()->MiscGroup()->Fill(workspace_.language());
    TranslateInterface(window_, workspace_.Database());
    TicketSettingsPanel* ticket = window_.BaseSheet()->TicketPanel();
    ticket->Preview().CreateImages();
    ticket->LoadHeaderLines();
    // TempProduct holds one entry per field of the goods table.
    workspace_.TempProduct.resize(workspace_.base().Goods().fields().size());
    window_.BaseSheet()->DisableGoodsWhenEmpty();
    window_.KeysSheet()->FillKeypad(kFallbackLayout);
    window_.BaseSheet()->FillSearchChooser();
    window_.TotalsSheet()->FillSearchChooser();
    help_window_->SetHelpFolder(HelpFolderOf(workspace_.language().LangDir()));
    window_.SettingsSheet()->DatabaseLabel()->SetFullText(workspace_.Database());
    ticket->LoadLabelSettings();
    RedrawPreview();
    window_.BaseSheet()->EnableGoodsWhenNotEmpty();
    // Every caption is in place now: the window's minimum follows them.
    window_.FitCaptions();
    workspace_.flRefresh = true;
    // The scale search starts last, once the base and the scales group are bound.
    scales_thread_->StartScalesSearch(SearchOptionsFor(workspace_));
  });
}

void Shell::RedrawPreview() {
  const bool goods_page_active =
      window_.PageControl()->currentIndex() == MainWindow::kGoodsPage;
  // Redraw returns an empty string on success; any other text is the failure.
  const QString failure =
      window_.BaseSheet()->TicketPanel()->Preview().Redraw(workspace_, goods_page_active);
  if (!failure.isEmpty()) ShowError(failure);
}

void Shell::PageChanged(int index) {
  RunSteps([&] {
    RowSet& goods = workspace_.base().Goods();
    // An open goods edit is posted on every page change, whatever page is chosen.
    if (goods.state() == RowSet::State::kEdit) goods.Post();
    if (index == MainWindow::kGoodsPage && workspace_.flRefresh) RedrawPreview();
    if (index == MainWindow::kSettingsPage) {
      window_.SettingsSheet()->ScalesGroup()->RefreshScalesList();
    }
    if (index == MainWindow::kKeypadPage) window_.BaseSheet()->ClearSearch();
    if (index == MainWindow::kTotalsPage) window_.TotalsSheet()->SetDeleteTotalsButton();
  });
}

void Shell::ShutDown() {
  // The placement is stored first, before any step that could throw.
  window_.StorePlacement(workspace_.IniFileRef());
  if (message_panel_) {
    workspace_.MessageList.append(LangText("Text", "Closing", "Saving database..."));
    message_panel_->ShowMessageWindow(100, 50, kSuccessColour, Qt::black, Qt::AlignHCenter, false,
                                      workspace_.MessageList);
  }
  window_.BaseSheet()->TicketPanel()->Preview().ReleaseImages();
  // An edit still open in the goods grid is stored, as leaving the page would store it.
  RunSteps([&] {
    RowSet& goods = workspace_.base().Goods();
    // An edit that cannot be posted is cancelled, and its changes are lost.
    if (goods.IsEditing() && !goods.Post()) goods.Cancel();
  });
  // The path is taken before the base is closed; compaction works on the closed file, and an empty
  // path skips it.
  const QString database = workspace_.base().path();
  workspace_.base().Close();
  // The scale search stops before compaction, which can take a while.
  scales_thread_->StopScalesSearch();
  if (!database.isEmpty()) {
    const QString error = CompactDatabase(database);
    if (!error.isEmpty()) ShowError(error);
  }
  if (message_panel_) message_panel_->HideMessageWindow();
}

}  // namespace quibrel
