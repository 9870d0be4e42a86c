/*
 * Picks a goods export writer by the output file's extension and runs it. GoodsExportFormats holds
 * a fixed table of extension, description and write function. RunGoodsExport makes the path
 * absolute and takes the matching entry. It then selects the workspace language and fills the
 * format settings before writing, and afterwards reports the goods list's record count.
 */
#include <QDir>
#include <QFileInfo>

#include "cli/cli_verb.h"
#include "cli/goods_export.h"
#include "cli/verb_goods_csv.h"
#include "db/goods_document.h"
#include "db/goods_rules.h"
#include "db/money_format.h"
#include "workspace/workspace.h"

namespace quibrel {

namespace {

void WriteDocx(Workspace& workspace, const QString& file) {
  QStringList captions;
  // One caption per goods column, in column order, passed to WriteGoodsDocument with the goods
  // list.
  for (int column = 0; column < kGoodsColumnCount; ++column) captions << GoodsColumnCaption(column);
  WriteGoodsDocument(file, workspace.base().Goods(), captions);
}

}  // namespace

const std::vector<GoodsExportFormat>& GoodsExportFormats() {
  static const std::vector<GoodsExportFormat> formats = {
      {".docx", "word-processor document", WriteDocx},
      {".csv", "price list for other programs", WriteGoodsCsv},
  };
  return formats;
}

int RunGoodsExport(CliContext& context) {
  if (context.arguments.size() != 1) throw CliUsageError{"say the file to write"};
  const QString file = QFileInfo(context.arguments.first()).absoluteFilePath();
  const GoodsExportFormat* chosen = nullptr;
  QStringList known;
  for (const GoodsExportFormat& format : GoodsExportFormats()) {
    known << format.extension + " (" + format.name + ")";
    // The loop does not stop at a match and ignores case, so REPORT.CSV counts as .csv. No name
    // can end in both .docx and .csv, so at most one entry matches.
    if (file.endsWith(format.extension, Qt::CaseInsensitive)) chosen = &format;
  }
  if (chosen == nullptr) {
    throw CliUsageError{"the file must end in " + known.join(" or ")};
  }
  Workspace& workspace = context.workspace;
  // Captions in the operator's language, prices as the window stores them.
  workspace.language().Select(workspace.IniFileRef());
  FillFormatSettings();
  chosen->write(workspace, file);
  PrintLine(QStringLiteral("goods: %1 items written to %2")
                .arg(workspace.base().Goods().RecordCount())
                .arg(QDir::toNativeSeparators(file)));
  return 0;
}

}  // namespace quibrel
