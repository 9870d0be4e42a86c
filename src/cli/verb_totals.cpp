/*
 * Implements the totals verb with list, export and delete actions, which all use one TotalsFilter
 * built from --from, --to, --search, --in and --sort. Each action opens a TotalsReader on the
 * totals table's connection with that filter. list prints each row tab-separated, export writes a
 * workbook with column titles in the operator's language, and delete prints the count or, with
 * --yes, deletes the rows in a transaction.
 */
#include <QDateTime>
#include <QFileInfo>

#include "cli/cli_verb.h"
#include "db/goods_base.h"
#include "db/totals_table.h"
#include "i18n/lang_text.h"
#include "totals/totals_export.h"
#include "totals/totals_reader.h"
#include "workspace/language.h"
#include "workspace/workspace.h"

namespace quibrel {
namespace {

std::optional<QDateTime> MomentOption(CliArguments& arguments, const char* name) {
  // An absent option gives nullopt. A given value that DateFromText cannot turn into a valid
  // moment is a usage error.
  if (!arguments.HasOption(name)) return std::nullopt;
  const QString text = arguments.Option(name);
  const QDateTime moment = TotalsTable::DateFromText(text);
  if (!moment.isValid()) {
    throw CliUsageError{QStringLiteral("--%1 takes \"YYYY-MM-DD HH:MM:SS\", not '%2'")
                            .arg(name, text)};
  }
  return moment;
}

// The list's filter from the options, with the window's meaning: a start alone is also the end.
TotalsFilter FilterOption(CliArguments& arguments) {
  TotalsFilter filter;
  filter.from = MomentOption(arguments, "from");
  filter.to = EndOfPeriod(filter.from, MomentOption(arguments, "to"));
  const bool searching = arguments.HasOption("search");
  filter.search_text = arguments.Option("search");
  const QString in = arguments.Option("in").toLower();
  // Either --search or --in alone enters this check, so --search without --in fails: the empty
  // field name is not in the table.
  if (searching || !in.isEmpty()) {
    static const QHash<QString, QString> fields{
        {"scales", "Scales"}, {"plu", "PLU"}, {"name", "Name"}};
    if (!fields.contains(in)) throw CliUsageError{"--in takes scales, plu or name"};
    filter.search_field = fields.value(in);
    // An empty search text skips the number check; otherwise a PLU search must parse as a whole
    // number.
    if (filter.search_field == "PLU" && !filter.search_text.isEmpty()) {
      bool number = false;
      filter.search_text.toLongLong(&number);
      if (!number) throw CliUsageError{"a PLU is a number, not '" + filter.search_text + "'"};
    }
  }
  if (arguments.HasOption("sort")) {
    const QString sort = arguments.Option("sort");
    // The match ignores case, and the entry is stored as TotalsColumns spells it, whatever case
    // was given.
    const auto found = std::find_if(TotalsColumns().begin(), TotalsColumns().end(),
                                    [&sort](const QString& field) {
                                      return field.compare(sort, Qt::CaseInsensitive) == 0;
                                    });
    if (found == TotalsColumns().end()) {
      throw CliUsageError{"--sort takes one of " + TotalsColumns().join(", ")};
    }
    filter.sort_field = *found;
  }
  return filter;
}

// A null cell becomes empty text, so it shows as nothing between two tabs.
QString CellText(const QVariant& value) { return value.isNull() ? QString() : value.toString(); }

int RunTotalsList(CliContext& context, const TotalsFilter& filter) {
  TotalsReader reader(context.workspace.base().Totals().connection(), filter);
  reader.ForEach([](const TotalsRow& row) {
    QStringList line;
    for (const QVariant& value : row.values) line << CellText(value);
    PrintLine(line.join('\t'));
    return true;
  });
  return 0;
}

int RunTotalsExport(CliContext& context, const TotalsFilter& filter, const QString& file) {
  // The titles of the operator's language, as the window's grid shows them.
  context.workspace.language().Select(context.workspace.IniFileRef());
  // Pairs of LangText key and fallback text. Their order is the order of the workbook's column
  // titles.
  static const char* const kTitles[][2] = {
      {"Scales", "Scales"},        {"PLU", "PLU"},
      {"Name", "Name"},            {"Type", "Type"},
      {"DayWeight", "Day qty."},   {"DayNum", "Day transactions"},
      {"MonthWeight", "Month qty."}, {"MonthNum", "Month transactions"},
      {"Last", "Last transaction"}, {"Read", "Read at"}};
  TotalsExportOptions options;
  for (const auto& title : kTitles) options.titles << LangText("Totals", title[0], title[1]);
  TotalsReader reader(context.workspace.base().Totals().connection(), filter);
  const qint64 rows = ExportTotals(reader, QFileInfo(file).absoluteFilePath(), options);
  // The row count goes to stderr through PrintError, not to stdout.
  PrintError(QStringLiteral("totals: %1 rows written to %2").arg(rows).arg(file));
  return 0;
}

int RunTotalsDelete(CliContext& context, const TotalsFilter& filter, bool confirmed) {
  GoodsBase& base = context.workspace.base();
  TotalsReader reader(base.Totals().connection(), filter);
  // Without --yes, only the matching count is printed, and the exit code is 0.
  if (!confirmed) {
    PrintLine(QStringLiteral("%1 rows would be deleted; add --yes to delete them")
                  .arg(reader.Count()));
    return 0;
  }
  GoodsBase::Transaction transaction(base, {});
  const qint64 deleted = reader.DeleteAll();
  transaction.Commit();
  PrintLine(QStringLiteral("%1 rows deleted").arg(deleted));
  return 0;
}

int RunTotals(CliContext& context) {
  if (context.arguments.isEmpty()) throw CliUsageError{"say list, export or delete"};
  const QString action = context.arguments.takeFirst();
  // The arguments are read after the action word is taken off. export rebuilds them without the
  // file name, so the name is not left over for ExpectEnd.
  CliArguments arguments(context.arguments);
  if (action == "list") {
    const TotalsFilter filter = FilterOption(arguments);
    arguments.ExpectEnd();
    return RunTotalsList(context, filter);
  }
  if (action == "export") {
    // The workbook name must come first and must not look like an option.
    if (context.arguments.isEmpty() || context.arguments.first().startsWith("--")) {
      throw CliUsageError{"name the workbook to write"};
    }
    const QString file = context.arguments.first();
    arguments = CliArguments(context.arguments.mid(1));
    const TotalsFilter filter = FilterOption(arguments);
    arguments.ExpectEnd();
    return RunTotalsExport(context, filter, file);
  }
  if (action == "delete") {
    const bool confirmed = arguments.Flag("yes");
    const TotalsFilter filter = FilterOption(arguments);
    arguments.ExpectEnd();
    return RunTotalsDelete(context, filter, confirmed);
  }
  throw CliUsageError{"unknown totals action '" + action + "'"};
}

const CliVerbRegistration kTotals(
    "totals",
    {"totals list | export FILE.xlsx | delete [--yes]  [--from \"YYYY-MM-DD HH:MM:SS\"] "
     "[--to \"YYYY-MM-DD HH:MM:SS\"] [--search TEXT --in scales|plu|name] [--sort FIELD]",
     "list, export to a workbook or delete the totals the window's filter would show", true,
     RunTotals});

}  // namespace
}  // namespace quibrel
