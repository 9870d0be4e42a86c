/*
 * Runs the goods import verb: it reads the options into a GoodsImportRequest and CsvOptions, reads
 * the named file whole, parses it as CSV, picks the column roles and hands everything to
 * ImportGoods, then prints each refusal and a summary. Every option is parsed and ExpectEnd is
 * checked before the workspace is prepared, so a usage error stops the run before any work. The
 * export side only passes the base's goods list and the file name on to ExportGoodsCsv.
 */
#include "cli/verb_goods_csv.h"

#include <QFile>

#include "cli/cli_verb.h"
#include "cli/goods_work.h"
#include "core/quibrel_error.h"
#include "csvgoods/csv_reader.h"
#include "csvgoods/goods_columns.h"
#include "csvgoods/goods_export.h"
#include "csvgoods/goods_import.h"
#include "db/goods_rules.h"
#include "i18n/text_decoding.h"
#include "workspace/workspace.h"

namespace quibrel {

namespace {

ImportMode ModeOption(CliArguments& arguments) {
  const QString mode = arguments.Option("mode");
  // An empty --mode value falls back to update; any word other than update or replace is a usage
  // error.
  if (mode.isEmpty() || mode == "update") return ImportMode::kUpdate;
  if (mode == "replace") return ImportMode::kReplace;
  throw CliUsageError{"--mode is update or replace, not '" + mode + "'"};
}

char DelimiterOption(CliArguments& arguments) {
  const QString delimiter = arguments.Option("delimiter");
  // An empty value gives 0, meaning no delimiter was chosen here. A ',' or ';' passes through as
  // its Latin-1 byte, and both the word tab and a literal tab give '\t'.
  if (delimiter.isEmpty()) return 0;
  if (delimiter == "," || delimiter == ";") return delimiter[0].toLatin1();
  if (delimiter == "tab" || delimiter == "\t") return '\t';
  throw CliUsageError{"--delimiter is ',', ';' or tab, not '" + delimiter + "'"};
}

CsvEncoding EncodingOption(CliArguments& arguments) {
  // The value is lowered first, so UTF-8 and Utf8 also match. The error message quotes the lowered
  // text.
  const QString encoding = arguments.Option("encoding").toLower();
  if (encoding.isEmpty()) return CsvEncoding::kAuto;
  if (encoding == "utf-8" || encoding == "utf8") return CsvEncoding::kUtf8;
  if (encoding == "legacy") return CsvEncoding::kLegacy;
  throw CliUsageError{"--encoding is utf-8 or legacy, not '" + encoding + "'"};
}

std::optional<ColumnMap> ColumnsOption(CliArguments& arguments) {
  // Presence is tested with HasOption, so an absent --columns yields nullopt and leaves the roles
  // to the header. A --columns that ParseColumnWords cannot parse is a usage error.
  if (!arguments.HasOption("columns")) return std::nullopt;
  const QString words = arguments.Option("columns");
  std::optional<ColumnMap> columns = ParseColumnWords(words);
  if (!columns) {
    throw CliUsageError{"--columns lists plu, name1, name2, type, price, shelf-life or - for each "
                        "column, not '" + words + "'"};
  }
  return columns;
}

QByteArray ReadWholeFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    throw QuibrelError(QStringLiteral("%1 could not be read: %2").arg(path, file.errorString()));
  }
  // An oversized file gives kMaxCsvFileBytes + 1 bytes, so the result is longer than the limit
  // exactly when the file is, without loading the rest of it.
  if (file.size() > kMaxCsvFileBytes) return file.read(kMaxCsvFileBytes + 1);
  return file.readAll();
}

}  // namespace

int RunGoodsImport(CliContext& context) {
  CliArguments arguments(context.arguments);
  GoodsImportRequest request;
  request.mode = ModeOption(arguments);
  CsvOptions options;
  options.delimiter = DelimiterOption(arguments);
  options.encoding = EncodingOption(arguments);
  const std::optional<ColumnMap> columns = ColumnsOption(arguments);
  // Without --skip-refused, one refused row means nothing is stored, as the messages at the end
  // explain.
  request.store_good_rows = arguments.Flag("skip-refused");
  const QString path = arguments.TakeArgument("file");
  arguments.ExpectEnd();

  Workspace& workspace = context.workspace;
  PrepareGoodsWork(workspace);
  options.legacy_code_page = AnsiCodePageOfLanguage(workspace.language().LanguageID());
  const CsvTable table = ReadCsv(ReadWholeFile(path), options);
  const GoodsVocabulary words = GoodsVocabulary::Installed(workspace.folder().LanguagesDir());

  // The first record is tried as a header even when --columns is given, so request.header still
  // records whether the file starts with a named header row.
  const std::optional<ColumnMap> named =
      table.records.isEmpty() ? std::nullopt : MatchHeader(table.records[0].cells, words);
  request.header = named.has_value();
  // Priority is --columns first, then the header's roles. A non-empty file with neither is refused
  // with exit 1 before ImportGoods runs.
  if (columns) {
    request.columns = *columns;
  } else if (named) {
    request.columns = *named;
  } else if (!table.records.isEmpty()) {
    PrintError(QStringLiteral("The file has no header row that names its columns; say what each "
                              "column holds with --columns plu,name1,name2,type,price,shelf-life,-"));
    return 1;
  } else {
    request.columns = {GoodsRole::kPlu};  // the import says the file holds no goods
  }
  request.weight_word = WeightWord();
  request.count_word = CountWord();

  const GoodsImportReport report = ImportGoods(workspace.base(), table, words, request);
  for (const ImportRefusal& refusal : report.refused) {
    PrintError(QStringLiteral("line %1: %2").arg(refusal.line).arg(refusal.message));
  }
  PrintLine(ImportSummary(report, request.mode));
  // Exit 0 only when the report says rows were stored. Otherwise the message tells apart the case
  // where nothing was refused or no row passed from the case where refusals blocked passing rows.
  // For example, with 3 rows refused and 7 passed, it says --skip-refused would store the 7.
  if (report.stored) return 0;
  if (report.refused.isEmpty() || report.Passed() == 0) {
    PrintError(QStringLiteral("Nothing was stored: no row passed the checks"));
  } else {
    PrintError(QStringLiteral("Nothing was stored: %1 rows were refused (--skip-refused stores "
                              "the %2 rows that pass)")
                   .arg(report.refused.size())
                   .arg(report.Passed()));
  }
  return 1;
}

void WriteGoodsCsv(Workspace& workspace, const QString& file) {
  ExportGoodsCsv(workspace.base().Goods(), file);
}

}  // namespace quibrel
