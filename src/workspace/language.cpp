/*
 * Picks and loads the interface language at run time: Select lists the language folders under the
 * program's languages directory, chooses one from the stored code, the system locale or fallbacks,
 * stores the choice, and then calls Load. Load opens that folder's Lang.dat, registers it as the
 * file LangText reads, and activates the character set named by its LanguageID. The active-file
 * registration points at this object's own member, so the destructor withdraws it. Select must run
 * before Code, LangDir or LangFile hold anything.
 */
#include "workspace/language.h"

#include <QDir>

#include "i18n/lang_text.h"
#include "i18n/scale_charset.h"

namespace quibrel {
namespace {

// Used as the LanguageID when Lang.dat has none or is absent.
constexpr int kCyrillicLanguageId = 1049;

}  // namespace

Language::Language(ProgramFolder folder) : folder_(std::move(folder)) {}

Language::~Language() {
  // Clears the registration only if it still points at this object's file, so a file registered
  // elsewhere afterwards is left alone.
  if (ActiveLangFile() == &lang_file_) SetActiveLangFile(nullptr);
}

bool Language::SystemLanguageIsRussian() {
  // The first variable that is set and not empty decides, whatever it says.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const QString value = qEnvironmentVariable(name);
    if (value.isEmpty()) continue;
    // For example, LC_ALL=en_US.UTF-8 with LANG=ru_RU gives false, because LC_ALL is checked
    // first.
    if (!value.startsWith(QLatin1String("ru"), Qt::CaseInsensitive)) return false;
    // "ru", "ru_RU.UTF-8", "ru.KOI8-R", "ru@...", but not a language such as "rup".
    return value.size() == 2 || QStringLiteral("_.@-").contains(value[2]);
  }
  // No variable set: not Russian.
  return false;
}

QStringList Language::ListLanguageFolders() const {
  // Sorted, because the order the file system returns is arbitrary here and the first folder is
  // the last fallback.
  QDir dir(folder_.LanguagesDir());
  return dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
}

QString Language::FlagPath(const QString& code) const {
  return folder_.LanguagesDir() + '/' + code + "/Flag.bmp";
}

void Language::StoreCode(IniFile& ini, const QString& code) {
  ini.WriteString("Global", "Language", code);
}

void Language::Select(IniFile& ini) {
  codes_ = ListLanguageFolders();
  QString wanted = ini.ReadString("Global", "Language", QString());
  // An empty stored value counts as no choice.
  if (wanted.isEmpty()) wanted = SystemLanguageIsRussian() ? "RUS" : "ENG";
  code_.clear();
  // Tries the wanted code, then ENG, ignoring case. For example, a stored "rus" with folders {ENG,
  // RUS} gives "RUS", the folder's own spelling, which is then stored back.
  for (const QString& candidate : {wanted, QStringLiteral("ENG")}) {
    for (const QString& code : codes_) {
      if (code.compare(candidate, Qt::CaseInsensitive) == 0) {
        code_ = code;
        break;
      }
    }
    if (!code_.isEmpty()) break;
  }
  if (code_.isEmpty() && !codes_.isEmpty()) code_ = codes_.first();
  if (code_.isEmpty()) {
    lang_dir_.clear();
  } else {
    lang_dir_ = folder_.LanguagesDir() + '/' + code_;
    if (store_) {
      store_(code_);
    } else {
      StoreCode(ini, code_);
    }
  }
  Load();
}

void Language::Load() {
  // With no language folder an empty IniFile is used, so the built-in defaults apply.
  lang_file_ = lang_dir_.isEmpty() ? IniFile() : IniFile(lang_dir_ + "/Lang.dat");
  SetActiveLangFile(&lang_file_);
  language_id_ = lang_file_.ReadInteger("Global", "LanguageID", kCyrillicLanguageId);
  InitLanguage(language_id_);
}

}  // namespace quibrel
