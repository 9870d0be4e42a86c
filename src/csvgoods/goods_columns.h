#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

#include "csvgoods/csv_reader.h"

namespace quibrel {

// What a column of a price list holds.
enum class GoodsRole { kIgnore, kPlu, kName1, kName2, kType, kPrice, kShelfLife };
inline constexpr int kGoodsRoleCount = 7;

// One role per file column, in file order.
using ColumnMap = QVector<GoodsRole>;

// The word of a role on the command line and in terminal.ini: plu, name1, name2, type, price,
// shelf-life, and - for a column to ignore.
QString RoleWord(GoodsRole role);
// The map of a comma-separated list of role words; none when a word is unknown.
std::optional<ColumnMap> ParseColumnWords(const QString& words);
QString ColumnWords(const ColumnMap& columns);
// The goods field a role fills; empty for kIgnore.
QString RoleField(GoodsRole role);
// What the mapping dialog calls a role: the goods grid's caption, or the word for ignoring.
QString RoleCaption(GoodsRole role);

// Why goods cannot be read with this map (no PLU column, two columns for one field); none when
// they can.
std::optional<QString> ColumnMapProblem(const ColumnMap& columns);

// The column names and type words of every installed language, so that a price list written
// under any of them is understood, whatever language is in use now.
class GoodsVocabulary {
 public:
  enum class Kind { kUnknown, kWeighed, kCounted };

  // The built-in English words, the goods field names and the role words.
  GoodsVocabulary();
  // Adds the [Products] captions and type words of every Lang.dat under languages_dir.
  static GoodsVocabulary Installed(const QString& languages_dir);

  // The role a header cell names, without regard to letter case or blanks around it; kIgnore
  // when it names none.
  GoodsRole RoleOfName(const QString& cell) const;
  // A type cell: the weight or count word of any language, w or c, kg or pcs.
  Kind KindOf(const QString& cell) const;

  void AddName(const QString& name, GoodsRole role);
  void AddTypeWord(const QString& word, Kind kind);

 private:
  QHash<QString, GoodsRole> names_;
  QHash<QString, Kind> type_words_;
};

// The map a header row gives, when the row is a header: at least one cell names a column and no
// cell is a number (every goods row has its PLU). Cells that name nothing are ignored.
std::optional<ColumnMap> MatchHeader(const QStringList& cells, const GoodsVocabulary& words);

// How many columns the goods rows of the table have: the header's when there is one, else the
// count most rows have.
int ColumnCount(const CsvTable& table, bool header);

}  // namespace quibrel
