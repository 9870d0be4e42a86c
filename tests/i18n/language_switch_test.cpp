// The language as the operator meets it: the window's first start, a pick in the language list
// and the texts, pick lists and character set that follow.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>
#include <gtest/gtest.h>

#include "app/shell.h"
#include "core/status_sink.h"
#include "i18n/ini_file.h"
#include "i18n/scale_charset.h"
#include "support/temp_program_folder.h"
#include "ui/goods_page.h"
#include "ui/keypad_page.h"
#include "ui/language_group.h"
#include "ui/main_window.h"
#include "ui/message_panel.h"
#include "ui/settings_page.h"
#include "workspace/workspace.h"

namespace quibrel {
namespace {

using testing::TempProgramFolder;

// Fixture that builds a workspace, main window and shell over a temporary program folder with a
// chosen LANG. Messages the shell would show as errors are collected in errors_ instead. The
// members are declared so that shell_ is destroyed before window_ and workspace_, which it was
// built on.
class LanguageSwitchTest : public ::testing::Test {
 protected:
  // expected_errors: the messages the start may show, in order.
  void Start(const char* lang_variable, const QStringList& expected_errors = {}) {
    // Either of these would take precedence over LANG in POSIX locale lookup, so they are removed
    // and LANG alone decides what the start-up sees.
    for (const char* name : {"LC_ALL", "LC_MESSAGES"}) qunsetenv(name);
    qputenv("LANG", lang_variable);
    // Settings are written only when none exist, so a test that puts its own terminal.ini, or a
    // folder at that path, before Start keeps it.
    if (!QFileInfo::exists(folder_.Path("System/terminal.ini"))) folder_.WriteSettings();
    workspace_ = std::make_unique<Workspace>(folder_.folder());
    window_ = std::make_unique<MainWindow>();
    // The shell takes the workspace and the window, so both must exist first.
    shell_ = std::make_unique<Shell>(*workspace_, *window_);
    shell_->SetErrorPresenter([this](const QString& text) { errors_ << text; });
    shell_->SetNoticePause(0);
    shell_->StartUp();
    // The messages are compared as a whole list, in order; on a mismatch the joined texts are
    // printed.
    ASSERT_EQ(errors_, expected_errors) << errors_.join("; ").toStdString();
    // Cleared so that Pick's check sees only messages raised after the start.
    errors_.clear();
  }
  void TearDown() override {
    // shell_ is set only once Start has run, so a test that never started has no window to close.
    if (shell_) window_->close();
    // LANG goes back to the value captured when the fixture was built, or is removed if it was
    // unset then, so later tests in the process see the original environment.
    if (had_lang_) {
      qputenv("LANG", saved_lang_);
    } else {
      qunsetenv("LANG");
    }
  }

  QComboBox* LangCombo() const { return window_->SettingsSheet()->MiscGroup()->LangCombo(); }
  // What the operator does: open the list and pick an entry.
  void Pick(const QString& code) {
    // findText matches exactly and case-sensitively by default and gives -1 when the code is not
    // listed, hence the assertion.
    const int index = LangCombo()->findText(code);
    ASSERT_GE(index, 0) << code.toStdString();
    LangCombo()->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which Qt emits only for user interaction, so it is
    // emitted here by hand to match a real pick.
    emit LangCombo()->activated(index);
    // Any message raised by the switch fails the pick.
    ASSERT_TRUE(errors_.isEmpty()) << errors_.join("; ").toStdString();
  }
  QString StoredLanguage() const {
    return IniFile(folder_.Path("System/terminal.ini")).ReadString("Global", "Language", "<none>");
  }
  QString PageTab(int index) const { return window_->PageControl()->tabText(index); }
  // For a person to look at: QUIBREL_SCREENSHOT_DIR receives the settings page as a picture.
  void GrabSettingsPage(const QString& name) const {
    const QString dir = qEnvironmentVariable("QUIBREL_SCREENSHOT_DIR");
    // Without the variable no picture is taken and the window keeps its size and page.
    if (dir.isEmpty()) return;
    // A fixed size gives every picture the same dimensions.
    window_->resize(894, 562);
    window_->PageControl()->setCurrentIndex(MainWindow::kSettingsPage);
    window_->SettingsSheet()->grab().save(dir + '/' + name + ".png");
  }

  TempProgramFolder folder_;
  std::unique_ptr<Workspace> workspace_;
  std::unique_ptr<MainWindow> window_;
  std::unique_ptr<Shell> shell_;
  QStringList errors_;
  // Captured at construction, before Start changes LANG, so TearDown can put it back.
  QByteArray saved_lang_ = qgetenv("LANG");
  bool had_lang_ = qEnvironmentVariableIsSet("LANG");
};

TEST_F(LanguageSwitchTest, FirstStartUnderARussianLocalePicksRussianAndStoresIt) {
  Start("ru_RU.UTF-8");
  // With a ru_RU locale and no stored choice, the first start both selects RUS and writes it to
  // terminal.ini.
  EXPECT_EQ(StoredLanguage(), "RUS");
  EXPECT_EQ(LangCombo()->currentText(), "RUS");
  EXPECT_EQ(PageTab(MainWindow::kGoodsPage), QString::fromUtf8("Товары"));
  // u2a now gives 0xC6 for Ж.
  EXPECT_EQ(u2a(u'Ж'), 0xC6);
}

TEST_F(LanguageSwitchTest, FirstStartElsewherePicksEnglishAndListsEveryPack) {
  // No DEU pack exists among the listed codes, so the German locale falls back to ENG.
  Start("de_DE.UTF-8");
  EXPECT_EQ(StoredLanguage(), "ENG");
  EXPECT_EQ(LangCombo()->currentText(), "ENG");
  QStringList listed;
  for (int i = 0; i < LangCombo()->count(); ++i) {
    listed << LangCombo()->itemText(i);
    // Every entry must carry its flag icon; the message names the entry that lacked one.
    EXPECT_FALSE(LangCombo()->itemIcon(i).isNull()) << listed.last().toStdString();
  }
  // The packs are listed in alphabetical order of their codes.
  EXPECT_EQ(listed, QStringList({"AZE", "ENG", "FRA", "LAV", "RUS"}));
  EXPECT_EQ(PageTab(MainWindow::kSettingsPage), "Settings");
  EXPECT_TRUE(window_->windowTitle().startsWith("Quibrel (v"));
  // The title ends with the database path in square brackets.
  EXPECT_TRUE(window_->windowTitle().endsWith(" - [" + workspace_->Database() + "]"));
}

TEST_F(LanguageSwitchTest, SwitchingRussianToEnglishRecaptionsAndStoresEnglish) {
  Start("ru_RU.UTF-8");
  // These hold the Russian start in place first, so the English captions checked later come from
  // the switch.
  ASSERT_EQ(PageTab(MainWindow::kKeypadPage), QString::fromUtf8("Клавиатура"));
  ASSERT_EQ(window_->findChild<QLabel*>("LangLabel")->text(), QString::fromUtf8("Язык"));
  // Pictures are taken only when QUIBREL_SCREENSHOT_DIR is set.
  GrabSettingsPage("settings-RUS");
  Pick("ENG");
  GrabSettingsPage("settings-ENG");
  EXPECT_TRUE(shell_->LastOpenCompleted());
  EXPECT_EQ(StoredLanguage(), "ENG");
  EXPECT_EQ(LangCombo()->currentText(), "ENG");
  const char* expected_tabs[] = {"Products", "Keys", "Totals", "Settings"};
  // All four tabs, in page order 0 to 3.
  for (int page = 0; page < 4; ++page) EXPECT_EQ(PageTab(page), expected_tabs[page]);
  EXPECT_EQ(window_->findChild<QLabel*>("LangLabel")->text(), "Language");
  EXPECT_EQ(window_->findChild<QGroupBox*>("MiscGroup")->title(), "Miscellaneous settings");
  // English's identifier 1033 has no code page of its own: the Cyrillic set stays.
  EXPECT_EQ(workspace_->language().LanguageID(), 1033);
  // Ж still maps to 0xC6 after the switch to English.
  EXPECT_EQ(u2a(u'Ж'), 0xC6);
}

TEST_F(LanguageSwitchTest, EachPickSwitchesTheCharacterSetAndTheTypeListsKeepTwoWords) {
  Start("en_GB.UTF-8");
  // Each row holds a pack code, the two words its type lists must show, and a letter with the byte
  // u2a must give for it under that pack.
  const struct {
    const char* code;
    const char* weight;
    const char* count;
    char16_t letter;
    unsigned char byte;
  } picks[] = {
      {"FRA", "au poids", "à la pièce", u'é', 0xE9},
      {"AZE", "çəki", "ədəd", u'ə', 0xE6},
      {"LAV", "sverama", "gabala", u'ā', 0xE2},
      {"RUS", "весовой", "штучный", u'Ж', 0xC6},
  };
  // The pages' own grids, or a stand-in where a page has none yet.
  const auto grid = [this](const char* name, QWidget* page) {
    // Looks the name up anywhere below the window.
    QWidget* found = window_->findChild<QWidget*>(name);
    if (found == nullptr) {
      // When no widget has that name, an empty one is made a child of the page, which owns and
      // deletes it; it only carries the property checked below.
      found = new QWidget(page);
      found->setObjectName(name);
    }
    return found;
  };
  QWidget* goods_grid = grid("ProductsGrid", window_->BaseSheet());
  QWidget* key_grid = grid("KeyProductsGrid", window_->KeysSheet());
  // The picks run in order from an English start, so each switch starts from the previous pack
  // rather than from English.
  for (const auto& pick : picks) {
    SCOPED_TRACE(pick.code);
    Pick(pick.code);
    EXPECT_EQ(StoredLanguage(), pick.code);
    const QStringList expected{QString::fromUtf8(pick.weight), QString::fromUtf8(pick.count)};
    // Both grids must receive the same two-word list after each pick.
    EXPECT_EQ(goods_grid->property("typePickList").toStringList(), expected);
    EXPECT_EQ(key_grid->property("typePickList").toStringList(), expected);
    // For example, after FRA the letter é must give 0xE9.
    EXPECT_EQ(u2a(pick.letter), pick.byte);
  }
}

// Counts how often a status panel comes up.
class PanelShowCounter : public QObject {
 public:
  int shows = 0;

 protected:
  // Installed on the application, this filter sees every object's events and counts only the Show
  // events of message panels.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && qobject_cast<TMessagePanel*>(watched) != nullptr) ++shows;
    // Returning false lets every event go on to its target unchanged.
    return false;
  }
};

TEST_F(LanguageSwitchTest, ASettingsFileThatCannotBeWrittenIsReportedOnceAndPicksStillHold) {
  // A folder where the settings file should be: it reads as empty and takes no write.
  ASSERT_TRUE(QDir().mkpath(folder_.Path("System/terminal.ini")));
  // Installed before Start so that shows during start-up are counted.
  PanelShowCounter counter;
  qApp->installEventFilter(&counter);
  Start("en_GB.UTF-8");
  // Base and Language both failed during start-up; one notice, once the panel exists.
  EXPECT_EQ(counter.shows, 1);
  const MessageLabel* label = shell_->MessagePanel()->Label();
  EXPECT_TRUE(label->text().contains(folder_.Path("System/terminal.ini")))
      << label->text().toStdString();
  // The notice names the settings path and says it could not be saved, on the failure colour.
  EXPECT_TRUE(label->text().contains("could not be saved")) << label->text().toStdString();
  EXPECT_EQ(label->Background(), kFailureColour);
  // The panel came up once but is no longer visible when start-up returns.
  EXPECT_FALSE(shell_->MessagePanel()->isVisible());

  for (const auto& [code, tab] : {std::pair{"FRA", "Articles"}, std::pair{"RUS", "Товары"}}) {
    SCOPED_TRACE(code);
    Pick(code);
    EXPECT_EQ(LangCombo()->currentText(), code);
    EXPECT_EQ(PageTab(MainWindow::kGoodsPage), QString::fromUtf8(tab));
    // The workspace's settings in memory still take each code, even though the file cannot store
    // it.
    EXPECT_EQ(workspace_->IniFileRef().ReadString("Global", "Language", ""), code);
  }
  // Neither pick brings the panel up again.
  EXPECT_EQ(counter.shows, 1) << "reported once in the run";
  // The database path is still derived from the program folder, in native separators.
  EXPECT_EQ(workspace_->Database(), QDir::toNativeSeparators(folder_.Path("Data/Base.db")));
  // Removed before the counter, a local, goes out of scope.
  qApp->removeEventFilter(&counter);
}

TEST_F(LanguageSwitchTest, BrokenLanguageFoldersNeverStopTheWindow) {
  // A flag that does not load leaves the entry without an icon, checked below.
  folder_.WriteFile("Languages/ENG/Flag.bmp", "this is not a picture");
  // The text is 5000 0xFF bytes, then a section header without its closing bracket and a key with
  // an unterminated quote.
  folder_.WriteFile("Languages/FRA/Lang.dat", QByteArray(5000, '\xff') + "\n[Main\nProducts=\"x");
  QDir(folder_.Path("Languages/LAV")).removeRecursively();
  // A plain file replaces the LAV folder, so LAV is not listed.
  folder_.WriteFile("Languages/LAV", "a file where a folder should be");
  // The stored code XYZ has no folder of its own.
  folder_.WriteSettings("[Global]\nLanguage=XYZ\n");
  Start("ru_RU.UTF-8");
  // The stored code has no folder: English, and that is stored.
  EXPECT_EQ(StoredLanguage(), "ENG");
  EXPECT_EQ(LangCombo()->findText("LAV"), -1);
  const int eng = LangCombo()->findText("ENG");
  ASSERT_GE(eng, 0);
  EXPECT_TRUE(LangCombo()->itemIcon(eng).isNull());
  Pick("FRA");
  EXPECT_TRUE(shell_->LastOpenCompleted());
  // The text after the garbage still counts; its unterminated quote stays.
  EXPECT_EQ(PageTab(MainWindow::kGoodsPage), "\"x");
  // Ж still maps to 0xC6 after the damaged FRA pack is picked.
  EXPECT_EQ(u2a(u'Ж'), 0xC6);
}

TEST_F(LanguageSwitchTest, NoLanguageFolderLeavesEnglishDefaultsAndStoresNothing) {
  // With the whole language folder gone, no pack can be listed.
  QDir(folder_.Path("Languages")).removeRecursively();
  // Without a language folder there are no scale fonts: the label preview says so, once.
  Start("ru_RU.UTF-8", {"The font file fontm8x16.bmp is missing or cannot be read."});
  EXPECT_TRUE(shell_->LastOpenCompleted());
  EXPECT_EQ(StoredLanguage(), "<none>");
  EXPECT_EQ(LangCombo()->count(), 0);
  // English captions remain even with no pack at all.
  EXPECT_EQ(PageTab(MainWindow::kGoodsPage), "Products");
  EXPECT_EQ(u2a(u'Ж'), 0xC6);
}

}  // namespace
}  // namespace quibrel
