#pragma once

#include <QString>
#include <QVector>

#include "csvgoods/csv_reader.h"
#include "csvgoods/goods_columns.h"

namespace quibrel {

class GoodsBase;

enum class ImportMode {
  kUpdate,   // goods whose PLU exists get the mapped columns; new PLUs are added
  kReplace,  // the goods list becomes the file
};

struct GoodsImportRequest {
  ColumnMap columns;
  bool header = false;  // the first row names the columns and holds no goods
  ImportMode mode = ImportMode::kUpdate;
  // Store the rows that pass although others were refused. Only ever the operator's choice.
  bool store_good_rows = false;
  // The type words stored: those of the language in use.
  QString weight_word;
  QString count_word;
};

struct ImportRefusal {
  int line = 0;  // the line of the file the row starts on
  QString message;
};

struct GoodsImportReport {
  bool stored = false;  // the goods list now holds the file's rows
  int added = 0;
  int updated = 0;
  int unchanged = 0;
  int removed = 0;  // replace mode: stored goods the file does not hold
  QVector<ImportRefusal> refused;
  int Passed() const { return added + updated + unchanged; }
};

// Reads the goods rows of a price list into the goods list, all or nothing. Every row passes the
// checks of the goods grid (price, PLU range, zero and duplicate PLUs, within the file too, shelf
// life, name lines of at most 36 characters), an understood type word and a field for every
// mapped column. While any row is refused nothing is stored, unless the request says to store
// the rows that pass; then they are stored in one transaction and the goods row set is read
// again. Throws QuibrelError when the map cannot be used or the file holds no goods rows; the
// goods list is then untouched.
GoodsImportReport ImportGoods(GoodsBase& base, const CsvTable& table,
                              const GoodsVocabulary& words, const GoodsImportRequest& request);

// The status line after an import: added, updated, unchanged, refused (and removed).
QString ImportSummary(const GoodsImportReport& report, ImportMode mode);
// One refused row as the operator reads it: "line 7: PLU exists: 25".
QString RefusalLine(const ImportRefusal& refusal);

}  // namespace quibrel
