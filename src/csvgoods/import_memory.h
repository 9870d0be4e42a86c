#pragma once

#include <QString>
#include <QStringList>

#include "csvgoods/goods_columns.h"
#include "csvgoods/goods_import.h"

namespace quibrel {

class IniFile;

// The last import's choices, kept in terminal.ini [Import] so that the next price list from the
// same program is read the same way without mapping it again.
struct ImportMemory {
  QString columns;     // role words, as ColumnWords writes them
  QStringList header;  // the header row the columns were chosen for; empty when none
  ImportMode mode = ImportMode::kUpdate;
  QString folder;      // where the last price list came from

  static ImportMemory Read(const IniFile& ini);
  void Write(IniFile& ini) const;
};

// How the mapping dialog starts for a file.
struct ImportPreset {
  bool header = false;
  ColumnMap columns;  // one role per file column
};
// A first row equal to the remembered header takes the remembered columns; a first row that
// names columns gives them; a file without a header takes the remembered columns, or the goods
// grid's order when nothing is remembered.
ImportPreset PresetFor(const CsvTable& table, const GoodsVocabulary& words,
                       const ImportMemory& memory);

}  // namespace quibrel
