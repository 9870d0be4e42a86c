/*
 * Keeps the last import's column roles, header row, mode and folder in the Import section of an
 * ini file, and turns them into the starting mapping for a new price list. PresetFor tries three
 * sources in order: a first row equal to the remembered header, a first row whose cells
 * MatchHeader recognises, and then either the remembered map of a headerless file or a fixed
 * default order. Each result is fitted to the column count ColumnCount gives for the table.
 */
#include "csvgoods/import_memory.h"

#include "i18n/ini_file.h"

namespace quibrel {

namespace {

constexpr char kSection[] = "Import";
// Header cells are kept on one line; a tab does not occur in a header cell of a file that
// someone maps by hand, and if it does the header is simply not recognised again.
constexpr char16_t kHeaderSeparator = u'\t';

// Compares cell by cell, trimmed and without letter case, so "PLU " matches "plu"; a different
// number of cells never matches.
bool SameHeader(const QStringList& a, const QStringList& b) {
  if (a.size() != b.size()) return false;
  for (qsizetype i = 0; i < a.size(); ++i) {
    if (a[i].trimmed().compare(b[i].trimmed(), Qt::CaseInsensitive) != 0) return false;
  }
  return true;
}

// Pads with kIgnore when the file has more columns than the map and drops the roles past count
// when it has fewer: a six-role map on a four-column file keeps its first four roles.
ColumnMap Fitted(ColumnMap columns, int count) {
  columns.resize(count, GoodsRole::kIgnore);
  return columns;
}

}  // namespace

ImportMemory ImportMemory::Read(const IniFile& ini) {
  ImportMemory memory;
  memory.columns = ini.ReadString(kSection, "Columns", QString());
  const QString header = ini.ReadString(kSection, "Header", QString());
  // An empty stored header stays an empty list instead of one empty cell, and PresetFor reads an
  // empty list as a map chosen for a file without a header.
  if (!header.isEmpty()) memory.header = header.split(kHeaderSeparator);
  // Any Mode value other than replace, in any letter case, reads as update.
  memory.mode = ini.ReadString(kSection, "Mode", "update").compare("replace", Qt::CaseInsensitive) == 0
                    ? ImportMode::kReplace
                    : ImportMode::kUpdate;
  memory.folder = ini.ReadString(kSection, "Folder", QString());
  return memory;
}

void ImportMemory::Write(IniFile& ini) const {
  ini.WriteString(kSection, "Columns", columns);
  ini.WriteString(kSection, "Header", header.join(kHeaderSeparator));
  ini.WriteString(kSection, "Mode", mode == ImportMode::kReplace ? "replace" : "update");
  ini.WriteString(kSection, "Folder", folder);
}

ImportPreset PresetFor(const CsvTable& table, const GoodsVocabulary& words,
                       const ImportMemory& memory) {
  ImportPreset preset;
  const std::optional<ColumnMap> remembered =
      memory.columns.isEmpty() ? std::nullopt : ParseColumnWords(memory.columns);
  const QStringList first = table.records.isEmpty() ? QStringList() : table.records[0].cells;
  if (remembered && !memory.header.isEmpty() &&
      SameHeader(first.mid(0, FilledCellCount(first)), memory.header)) {
    preset.header = true;
    preset.columns = Fitted(*remembered, ColumnCount(table, true));
    return preset;
  }
  if (std::optional<ColumnMap> named = MatchHeader(first, words)) {
    preset.header = true;
    preset.columns = Fitted(*named, ColumnCount(table, true));
    return preset;
  }
  ColumnMap columns;
  // A remembered map that was chosen for a file with a header is not used here; the default order
  // is taken instead.
  if (remembered && memory.header.isEmpty()) {
    columns = *remembered;
  } else {
    columns = {GoodsRole::kPlu,  GoodsRole::kName1, GoodsRole::kName2,
               GoodsRole::kType, GoodsRole::kPrice, GoodsRole::kShelfLife};
  }
  preset.columns = Fitted(columns, ColumnCount(table, false));
  return preset;
}

}  // namespace quibrel
