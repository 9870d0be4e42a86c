/*
 * Maps price-list columns to goods roles. A fixed role table ties each role to its command-line
 * word and its goods grid column, and the role fields, captions and role-word lists are all
 * derived from it. GoodsVocabulary collects header names and type words under a trimmed,
 * case-folded key, and MatchHeader and the importer's type check look words up there. Installed
 * adds the captions of every language pack on top of the built-in English words. ColumnMapProblem
 * and ColumnCount judge a map and a table before any goods row is read.
 */
#include "csvgoods/goods_columns.h"

#include <QDir>
#include <map>

#include "db/goods_rules.h"
#include "i18n/ini_file.h"
#include "i18n/lang_text.h"

namespace quibrel {

namespace {

struct RoleInfo {
  GoodsRole role;
  const char* word;
  int grid_column;  // -1 for kIgnore
};

// InfoOf indexes this table by the enum's value, so its entries must stay in GoodsRole's
// declaration order; grid_column indexes GoodsColumns().
constexpr RoleInfo kRoles[kGoodsRoleCount] = {
    {GoodsRole::kIgnore, "-", -1},          {GoodsRole::kPlu, "plu", 0},
    {GoodsRole::kName1, "name1", 1},        {GoodsRole::kName2, "name2", 2},
    {GoodsRole::kType, "type", 3},          {GoodsRole::kPrice, "price", 4},
    {GoodsRole::kShelfLife, "shelf-life", 5},
};

const RoleInfo& InfoOf(GoodsRole role) { return kRoles[static_cast<int>(role)]; }

// Names are both stored and looked up through this key, so " PRICE " and "price" meet.
QString Key(const QString& text) { return text.trimmed().toCaseFolded(); }

// A cell such as " 1203 " parses as a whole number, so MatchHeader takes its row for goods, not a
// header.
bool IsWholeNumber(const QString& cell) {
  bool ok = false;
  cell.trimmed().toLongLong(&ok);
  return ok;
}

}  // namespace

QString RoleWord(GoodsRole role) { return QString::fromLatin1(InfoOf(role).word); }

// Each word is trimmed and compared without regard to case, so "PLU, name1,-" gives kPlu, kName1,
// kIgnore. An empty word such as the middle one in "plu,,price" matches no role, so the whole list
// is refused.
std::optional<ColumnMap> ParseColumnWords(const QString& words) {
  ColumnMap columns;
  for (const QString& word : words.split(',')) {
    const RoleInfo* found = nullptr;
    for (const RoleInfo& info : kRoles) {
      if (word.trimmed().compare(QLatin1String(info.word), Qt::CaseInsensitive) == 0) found = &info;
    }
    if (found == nullptr) return std::nullopt;
    columns << found->role;
  }
  return columns;
}

QString ColumnWords(const ColumnMap& columns) {
  QStringList words;
  for (GoodsRole role : columns) words << RoleWord(role);
  return words.join(',');
}

// kIgnore has grid column -1, which is answered with an empty string instead of indexing
// GoodsColumns().
QString RoleField(GoodsRole role) {
  const int column = InfoOf(role).grid_column;
  return column < 0 ? QString() : QString::fromLatin1(GoodsColumns()[column].field);
}

QString RoleCaption(GoodsRole role) {
  const int column = InfoOf(role).grid_column;
  if (column < 0) return LangText("Import", "Ignore", "(ignore)");
  return GoodsColumnCaption(column);
}

// kIgnore may repeat freely. Other roles are checked in table order, so only the first duplicated
// role is named.
std::optional<QString> ColumnMapProblem(const ColumnMap& columns) {
  if (!columns.contains(GoodsRole::kPlu)) {
    return LangText("Import", "NoPluColumn", "No column is read as PLU");
  }
  for (const RoleInfo& info : kRoles) {
    if (info.role != GoodsRole::kIgnore && columns.count(info.role) > 1) {
      return LangText("Import", "TwoColumns", "Two columns are read as %1")
          .arg(RoleCaption(info.role));
    }
  }
  return std::nullopt;
}

// Each role is reachable by its role word, its field name and its default caption. QHash::insert
// replaces, so a later name with the same key wins.
GoodsVocabulary::GoodsVocabulary() {
  for (const RoleInfo& info : kRoles) {
    if (info.role == GoodsRole::kIgnore) continue;
    const GoodsColumn& column = GoodsColumns()[info.grid_column];
    AddName(QString::fromLatin1(info.word), info.role);
    AddName(QString::fromLatin1(column.field), info.role);
    AddName(QString::fromUtf8(column.default_caption), info.role);
  }
  for (const char* word : {"weight", "w", "kg"}) AddTypeWord(QString::fromLatin1(word), Kind::kWeighed);
  for (const char* word : {"count", "c", "pcs"}) AddTypeWord(QString::fromLatin1(word), Kind::kCounted);
}

GoodsVocabulary GoodsVocabulary::Installed(const QString& languages_dir) {
  GoodsVocabulary words;
  const QDir dir(languages_dir);
  // Language folders are taken in name order, so when two packs use one caption for different
  // roles, the later folder's role wins.
  for (const QString& code : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
    const IniFile pack(dir.filePath(code + "/Lang.dat"));
    // A folder without a readable Lang.dat is skipped.
    if (!pack.loaded()) continue;
    for (const RoleInfo& info : kRoles) {
      if (info.role == GoodsRole::kIgnore) continue;
      const GoodsColumn& column = GoodsColumns()[info.grid_column];
      // Captions a pack lacks come back empty, and AddName drops them.
      words.AddName(pack.ReadString("Products", column.caption_key, QString()), info.role);
    }
    words.AddTypeWord(pack.ReadString("Products", "Weight", QString()), Kind::kWeighed);
    words.AddTypeWord(pack.ReadString("Products", "Count", QString()), Kind::kCounted);
  }
  return words;
}

void GoodsVocabulary::AddName(const QString& name, GoodsRole role) {
  if (!Key(name).isEmpty()) names_.insert(Key(name), role);
}

void GoodsVocabulary::AddTypeWord(const QString& word, Kind kind) {
  const QString key = Key(word);
  if (key.isEmpty()) return;
  // A word that one language uses for weighed goods and another for counted ones says nothing.
  const auto found = type_words_.constFind(key);
  // Once a word is kUnknown it stays so: for "t", weighed in one pack and counted in another,
  // KindOf answers kUnknown and the importer refuses that type cell. Adding the same word again
  // with the same kind keeps it.
  type_words_.insert(key, found != type_words_.cend() && *found != kind ? Kind::kUnknown : kind);
}

GoodsRole GoodsVocabulary::RoleOfName(const QString& cell) const {
  return names_.value(Key(cell), GoodsRole::kIgnore);
}

GoodsVocabulary::Kind GoodsVocabulary::KindOf(const QString& cell) const {
  return type_words_.value(Key(cell), Kind::kUnknown);
}

// Returns nothing at the first numeric cell. For "plu;price;price" the second price column is
// demoted, giving kPlu, kPrice, kIgnore.
std::optional<ColumnMap> MatchHeader(const QStringList& cells, const GoodsVocabulary& words) {
  ColumnMap columns;
  bool names_one = false;
  for (const QString& cell : cells) {
    if (IsWholeNumber(cell)) return std::nullopt;
    GoodsRole role = words.RoleOfName(cell);
    // A second column of the same name is left for the operator to choose.
    if (role != GoodsRole::kIgnore && columns.contains(role)) role = GoodsRole::kIgnore;
    names_one = names_one || role != GoodsRole::kIgnore;
    columns << role;
  }
  if (!names_one) return std::nullopt;
  return columns;
}

// With a header, trailing empty header cells do not count. Otherwise the most common filled-cell
// count is used; the map iterates counts in ascending order and >= replaces, so 3 rows of 4 cells
// and 3 rows of 5 give 5.
int ColumnCount(const CsvTable& table, bool header) {
  if (table.records.isEmpty()) return 0;
  if (header) return FilledCellCount(table.records.first().cells);
  std::map<int, int> rows_with;
  for (const CsvRecord& record : table.records) ++rows_with[FilledCellCount(record.cells)];
  int columns = 0, rows = 0;
  for (const auto& [count, with] : rows_with) {
    if (with >= rows) {
      columns = count;
      rows = with;
    }
  }
  return columns;
}

}  // namespace quibrel
