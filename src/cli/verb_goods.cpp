/*
 * Implements the goods verb: list, add and delete are handled here, while import and export are
 * passed to their own functions. Each action first prepares the workspace as the window does: the
 * language from the ini file, the number formats, and flRefresh so that the goods check applies.
 * Add converts every option through its field's input rule, fills in the window's defaults for
 * what is missing, and lets the before-post check on the goods rows refuse the item; the refusal
 * text is captured and printed.
 */
#include <optional>

#include "cli/cli_verb.h"
#include "cli/goods_export.h"
#include "cli/goods_work.h"
#include "cli/verb_goods_csv.h"
#include "db/goods_base.h"
#include "db/goods_rules.h"
#include "db/money_format.h"
#include "workspace/language.h"
#include "workspace/workspace.h"

namespace quibrel {

void PrepareGoodsWork(Workspace& workspace) {
  workspace.language().Select(workspace.IniFileRef());
  FillFormatSettings();
  // With flRefresh set, the goods rows get the same check they get in the window.
  workspace.flRefresh = true;
}

namespace {

QString FieldText(const QVariant& value) {
  // Null or invalid values print as an empty field, so a missing value never shows up as some
  // placeholder text.
  return (!value.isValid() || value.isNull()) ? QString() : value.toString();
}

int RunGoodsList(CliContext& context) {
  CliArguments(context.arguments).ExpectEnd();
  PrepareGoodsWork(context.workspace);
  RowSet& goods = context.workspace.base().Goods();
  QVector<int> fields;
  // Field indexes are looked up once, in GoodsColumns order, so every output line has its columns
  // in that order, separated by tabs.
  for (const GoodsColumn& column : GoodsColumns()) fields << goods.FieldIndex(column.field);
  for (int position = 0; position < goods.RecordCount(); ++position) {
    QStringList line;
    for (int field : fields) line << FieldText(goods.ValueAt(position, field));
    PrintLine(line.join('\t'));
  }
  return 0;
}

// The typed value of one option through the field's input rule; none when refused (the
// message is then on stderr).
std::optional<QVariant> OptionValue(CliArguments& arguments, const char* option,
                                    const char* field, bool* given) {
  *given = arguments.HasOption(option);
  // An absent option gives empty text, which still goes through the input rule; *given, set above
  // before Option removes the flag, keeps the absence known.
  const QString text = arguments.Option(option);
  QVariant value;
  // The rule returns a refusal text, or nothing after storing the typed value.
  if (const std::optional<QString> refusal = ConvertGoodsInput(field, text, &value)) {
    PrintError(*refusal);
    return std::nullopt;
  }
  return value;
}

int RunGoodsAdd(CliContext& context) {
  CliArguments arguments(context.arguments);
  struct Input {
    const char* option;
    const char* field;
    bool given = false;
    QVariant value;
  };
  Input inputs[] = {{"plu", "PLU", false, {}},         {"name1", "ZirkName1", false, {}},
                    {"name2", "ZirkName2", false, {}},  {"type", "Type", false, {}},
                    {"price", "Price", false, {}},      {"shelf-life", "ZirkDuringDate", false, {}}};
  bool refused = false;
  // Each option is converted even after one is refused, so every bad value is reported in a single
  // run.
  for (Input& input : inputs) {
    const std::optional<QVariant> value =
        OptionValue(arguments, input.option, input.field, &input.given);
    if (!value) refused = true;
    if (value) input.value = *value;
  }
  // Leftover arguments are a usage error, which takes precedence over the exit 1 for refused
  // values.
  arguments.ExpectEnd();
  if (refused) return 1;

  Workspace& workspace = context.workspace;
  PrepareGoodsWork(workspace);
  GoodsBase& base = workspace.base();
  RowSet& goods = base.Goods();

  // The defaults of a new item in the window.
  if (!inputs[0].given) {
    // The default PLU is one above the largest in use: with PLUs 5 and 12 it is 13, and on an
    // empty table it is 1.
    qint64 largest = 0;
    const int plu = goods.FieldIndex("PLU");
    for (int position = 0; position < goods.RecordCount(); ++position) {
      largest = std::max(largest, goods.ValueAt(position, plu).toLongLong());
    }
    // Once the largest PLU has reached the column's maximum, no higher number is available and the
    // add fails.
    if (largest >= GoodsColumns()[0].maximum) {
      PrintError(QStringLiteral("No PLU is left above %1").arg(largest));
      return 1;
    }
    inputs[0].value = static_cast<int>(largest + 1);
  }
  if (!inputs[3].given) inputs[3].value = WeightWord();
  // The default price is zero written with the locale's separator, for example "0,00" where the
  // separator is a comma.
  if (!inputs[4].given) inputs[4].value = "0" + FormatSettings().decimal_separator + "00";
  if (!inputs[5].given) inputs[5].value = 0;

  QString refusal;
  // The installed check stores its refusal text in refusal, so a failed Post can print why.
  goods.SetBeforePost(MakeGoodsBeforePost(
      base, [] { return true; }, [] { return WeightWord(); },
      [&refusal](const QString& text) { refusal = text; }));
  goods.Append();
  // Names that were not given are set to empty strings, not to a null value.
  if (!inputs[1].given) inputs[1].value = QStringLiteral("");
  if (!inputs[2].given) inputs[2].value = QStringLiteral("");
  // Every field is set, whether given or defaulted, before the row is posted.
  for (const Input& input : inputs) goods.SetFieldValue(input.field, input.value);
  if (!goods.Post()) {
    PrintError(refusal);
    return 1;
  }
  // The PLU is read back from the stored row, so a defaulted PLU is shown too.
  PrintLine(QStringLiteral("goods: PLU %1 stored").arg(FieldText(goods.FieldByName("PLU"))));
  return 0;
}

int RunGoodsDelete(CliContext& context) {
  CliArguments arguments(context.arguments);
  // Presence is checked first, because an absent option would otherwise be converted from empty
  // text.
  if (!arguments.HasOption("plu")) throw CliUsageError{"--plu is required"};
  bool given = false;
  const std::optional<QVariant> plu = OptionValue(arguments, "plu", "PLU", &given);
  arguments.ExpectEnd();
  if (!plu) return 1;
  // An empty --plu value that the rule turns into null is treated as a usage error.
  if (plu->isNull()) throw CliUsageError{"--plu needs a number"};
  PrepareGoodsWork(context.workspace);
  RowSet& goods = context.workspace.base().Goods();
  // Locate makes the matching row current, and that is the row Delete removes.
  if (!goods.Locate("PLU", *plu)) {
    PrintError(QStringLiteral("No goods item has PLU %1").arg(plu->toLongLong()));
    return 1;
  }
  goods.Delete();
  PrintLine(QStringLiteral("goods: PLU %1 deleted").arg(plu->toLongLong()));
  return 0;
}

int RunGoods(CliContext& context) {
  if (context.arguments.isEmpty()) throw CliUsageError{"say list, add, delete, import or export"};
  // The action word is taken off, so each action sees only its own arguments.
  const QString action = context.arguments.takeFirst();
  if (action == "list") return RunGoodsList(context);
  if (action == "add") return RunGoodsAdd(context);
  if (action == "delete") return RunGoodsDelete(context);
  if (action == "import") return RunGoodsImport(context);
  if (action == "export") return RunGoodsExport(context);
  throw CliUsageError{"unknown goods action '" + action + "'"};
}

const CliVerbRegistration kGoods(
    "goods",
    {"goods list | add [--plu N] [--name1 T] [--name2 T] [--type T] [--price T] "
     "[--shelf-life D] | delete --plu N | import FILE [--mode update|replace] "
     "[--delimiter ','|';'|tab] [--encoding utf-8|legacy] "
     "[--columns plu,name1,name2,type,price,shelf-life,-] [--skip-refused] | export FILE.csv|FILE.docx",
     "list, add (checked as the window checks), delete, import or export goods items", true,
     RunGoods});

}  // namespace
}  // namespace quibrel
