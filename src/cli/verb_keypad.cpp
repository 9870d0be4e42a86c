/*
 * Implements the keypad verb. The first argument names an action, and RunKeypad dispatches it
 * through a name table to one of eight Run functions. Before dispatch it selects the operator's
 * language and builds a KeypadLayouts on the workspace's goods base. Helpers turn text into a
 * layout index, a key number from 1 to kKeysPerLayout, or a PLU from 0 to the first goods column's
 * maximum, and throw CliUsageError otherwise. Layout edits go through KeypadLayouts; the goods
 * list is only read, except that autofill may set its sort order.
 */
#include <QRegularExpression>
#include <optional>

#include "cli/cli_verb.h"
#include "db/goods_base.h"
#include "db/goods_rules.h"
#include "keypad/key_goods.h"
#include "keypad/keypad_layouts.h"
#include "workspace/language.h"
#include "workspace/workspace.h"

namespace quibrel {
namespace {

// The positional arguments of an action, exactly count of them.
QStringList Positionals(const QStringList& arguments, int count, const QString& names) {
  // Any leftover --option is refused before the count is checked, so a stray option gets its own
  // message rather than a count complaint. With count 0 the names text is not used.
  for (const QString& argument : arguments) {
    if (argument.startsWith("--")) throw CliUsageError{"unexpected option " + argument};
  }
  if (arguments.size() != count) {
    throw CliUsageError{count == 0 ? QStringLiteral("no arguments are taken here")
                                   : "give " + names};
  }
  return arguments;
}

int Layout(const KeypadLayouts& layouts, const QString& text) {
  const std::optional<int> layout = layouts.FindLayout(text);
  if (!layout) throw CliUsageError{"there is no keypad layout '" + text + "'"};
  return *layout;
}

// The action's one argument, LAYOUT.
int OnlyLayoutArgument(const CliContext& context, const KeypadLayouts& layouts) {
  return Layout(layouts, Positionals(context.arguments, 1, "LAYOUT")[0]);
}

int KeyNumber(const QString& text) {
  bool ok = false;
  const int key = text.toInt(&ok);
  // toInt fails on empty or non-numeric text, so '0', '-1' and 'x' are all refused the same way.
  if (!ok || key < 1 || key > kKeysPerLayout) {
    throw CliUsageError{QStringLiteral("KEY must be a number from 1 to %1, not '%2'")
                            .arg(kKeysPerLayout)
                            .arg(text)};
  }
  return key;
}

qint64 PluNumber(const QString& text) {
  static const QRegularExpression digits(QStringLiteral("^[0-9]{1,10}$"));
  const qint64 maximum = GoodsColumns()[0].maximum;
  // The pattern allows one to ten digits with no sign or spaces, so toLongLong cannot overflow.
  // Text that does not match becomes -1, so one range check covers both bad syntax and
  // out-of-range values. 0 passes, which is what lets set clear a key.
  const qint64 plu = digits.match(text).hasMatch() ? text.toLongLong() : -1;
  if (plu < 0 || plu > maximum) {
    throw CliUsageError{
        QStringLiteral("PLU must be a whole number from 0 to %1, not '%2'").arg(maximum).arg(text)};
  }
  return plu;
}

// --sort FIELD[,desc]: a goods field by its option name (plu, name1, name2, type, price,
// shelf-life) or its column name.
void ApplySort(RowSet& goods, const QString& sort) {
  // FIELD may be the option name or the column name, in any case. ORDER may be empty, asc or desc,
  // and a third comma part is refused. For example, 'Price,DESC' sorts by Price descending, and
  // 'name1' sorts by ZirkName1 ascending.
  const QStringList parts = sort.split(',');
  const QString field = parts.value(0).trimmed();
  const QString order = parts.value(1).trimmed();
  const std::pair<const char*, const char*> names[] = {
      {"plu", "PLU"},   {"name1", "ZirkName1"}, {"name2", "ZirkName2"},
      {"type", "Type"}, {"price", "Price"},     {"shelf-life", "ZirkDuringDate"}};
  QString column;
  for (const auto& [option, name] : names) {
    if (field.compare(option, Qt::CaseInsensitive) == 0 ||
        field.compare(name, Qt::CaseInsensitive) == 0) {
      column = name;
    }
  }
  if (column.isEmpty() || parts.size() > 2 ||
      (!order.isEmpty() && order.compare("desc", Qt::CaseInsensitive) != 0 &&
       order.compare("asc", Qt::CaseInsensitive) != 0)) {
    throw CliUsageError{
        "--sort takes plu, name1, name2, type, price or shelf-life, "
        "optionally followed by ,desc; not '" +
        sort + "'"};
  }
  // Anything other than desc, which at this point can only be empty or asc, sorts ascending.
  const bool descending = order.compare("desc", Qt::CaseInsensitive) == 0;
  goods.SetSort(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// A layout name as given, or a usage error saying why it cannot be stored.
QString LayoutNameArgument(const QString& name) {
  if (const std::optional<QString> refusal = KeypadLayouts::CheckLayoutName(name)) {
    throw CliUsageError{*refusal};
  }
  return name;
}

// Prints field 0 and the Name field of each keypad row, tab-separated. The unused layouts
// parameter only matches the action table's signature.
int RunList(CliContext& context, KeypadLayouts&) {
  Positionals(context.arguments, 0, "");
  const RowSet& keypads = context.workspace.base().KeyPads();
  for (int position = 0; position < keypads.RecordCount(); ++position) {
    PrintLine(keypads.ValueAt(position, 0).toString() + '\t' +
              keypads.ValueAt(position, keypads.FieldIndex("Name")).toString());
  }
  return 0;
}

int RunShow(CliContext& context, KeypadLayouts& layouts) {
  const int layout = OnlyLayoutArgument(context, layouts);
  GoodsByPlu goods(context.workspace.base());
  const QVector<qint64> plus = layouts.KeyPlus(layout);
  // Reads plus[key - 1] for every key, so KeyPlus must give kKeysPerLayout entries. A PLU of 0 or
  // less prints a blank PLU and name, and a PLU with no goods item prints ItemNotFoundText().
  for (int key = 1; key <= kKeysPerLayout; ++key) {
    const qint64 plu = plus[key - 1];
    QString name;
    if (plu > 0) {
      const std::optional<QVariant> found = goods.Name1(plu);
      name = found ? found->toString() : ItemNotFoundText();
    }
    PrintLine(QStringLiteral("%1\t%2\t%3").arg(key).arg(plu > 0 ? QString::number(plu) : "", name));
  }
  return 0;
}

int RunSet(CliContext& context, KeypadLayouts& layouts) {
  // Arguments are checked in the order layout, key, PLU, so the first bad one is the one reported.
  // The key is written before the goods are looked up.
  const QStringList arguments = Positionals(context.arguments, 3, "LAYOUT KEY PLU");
  const int layout = Layout(layouts, arguments[0]);
  const int key = KeyNumber(arguments[1]);
  const qint64 plu = PluNumber(arguments[2]);
  layouts.SetKey(layout, key, plu);
  if (plu == 0) {
    PrintLine(QStringLiteral("keypad: layout %1 key %2 cleared").arg(layout).arg(key));
    return 0;
  }
  // Keys may be set before the goods arrive, as a download from a scale does.
  if (!GoodsByPlu(context.workspace.base()).Name1(plu)) {
    PrintError(QStringLiteral("keypad: no goods item has PLU %1 yet").arg(plu));
  }
  PrintLine(QStringLiteral("keypad: layout %1 key %2 set to PLU %3").arg(layout).arg(key).arg(plu));
  return 0;
}

int RunClear(CliContext& context, KeypadLayouts& layouts) {
  const int layout = OnlyLayoutArgument(context, layouts);
  layouts.EraseKeypad(layout);
  PrintLine(QStringLiteral("keypad: layout %1 cleared").arg(layout));
  return 0;
}

int RunAutofill(CliContext& context, KeypadLayouts& layouts) {
  CliArguments options(context.arguments);
  const bool sorted = options.HasOption("sort");
  const QString sort = options.Option("sort");
  QStringList rest = context.arguments;
  // --sort and the word after it are cut out by position before Positionals, which would otherwise
  // refuse them as an unexpected option. For example, 'autofill --sort price,desc Main' leaves
  // just 'Main'.
  if (sorted) rest.remove(rest.indexOf("--sort"), 2);
  const QStringList arguments = Positionals(rest, 1, "LAYOUT");
  const int layout = Layout(layouts, arguments[0]);
  RowSet& goods = context.workspace.base().Goods();
  // The sort is set on the base's goods row set before that row set is handed to AutoFillKeypad.
  if (sorted) ApplySort(goods, sort);
  const int filled = layouts.AutoFillKeypad(layout, goods);
  PrintLine(QStringLiteral("keypad: layout %1 filled, %2 keys with goods").arg(layout).arg(filled));
  return 0;
}

int RunAdd(CliContext& context, KeypadLayouts& layouts) {
  // Takes zero or one name. With more, Positionals is called only to throw its usage error. With
  // no name, an empty QString goes to AddLayout, and the line printed shows whatever LayoutName
  // gives for the new layout.
  if (context.arguments.size() > 1) Positionals(context.arguments, 1, "at most one NAME");
  const QString name =
      context.arguments.isEmpty() ? QString() : LayoutNameArgument(context.arguments[0]);
  const int layout = layouts.AddLayout(name);
  PrintLine(QStringLiteral("%1\t%2").arg(layout).arg(layouts.LayoutName(layout)));
  return 0;
}

int RunRename(CliContext& context, KeypadLayouts& layouts) {
  const QStringList arguments = Positionals(context.arguments, 2, "LAYOUT NAME");
  const int layout = Layout(layouts, arguments[0]);
  // The new name is checked by LayoutNameArgument before RenameLayout is called, so a refused name
  // changes nothing.
  layouts.RenameLayout(layout, LayoutNameArgument(arguments[1]));
  PrintLine(QStringLiteral("keypad: layout %1 renamed to %2").arg(layout).arg(arguments[1]));
  return 0;
}

int RunDelete(CliContext& context, KeypadLayouts& layouts) {
  const int layout = OnlyLayoutArgument(context, layouts);
  layouts.DeleteLayout(layout);
  PrintLine(QStringLiteral("keypad: layout %1 deleted").arg(layout));
  return 0;
}

int RunKeypad(CliContext& context) {
  if (context.arguments.isEmpty()) {
    throw CliUsageError{"say list, show, set, clear, autofill, add, rename or delete"};
  }
  // The action is taken off the argument list, so each Run function sees only its own arguments.
  const QString action = context.arguments.takeFirst();
  const std::pair<const char*, int (*)(CliContext&, KeypadLayouts&)> actions[] = {
      {"list", RunList},         {"show", RunShow}, {"set", RunSet},       {"clear", RunClear},
      {"autofill", RunAutofill}, {"add", RunAdd},   {"rename", RunRename}, {"delete", RunDelete}};
  for (const auto& [name, run] : actions) {
    if (action != name) continue;
    // Language selection and KeypadLayouts construction happen only after the action matched, so
    // an unknown action fails without touching the workspace.
    Workspace& workspace = context.workspace;
    // The texts ("Item not found", "Keypad N") in the operator's language, as the window has them.
    workspace.language().Select(workspace.IniFileRef());
    KeypadLayouts layouts(workspace.base());
    // A refusal (layout 1 deleted, no number left) is a failure main() reports with exit 1.
    return run(context, layouts);
  }
  throw CliUsageError{"unknown keypad action '" + action + "'"};
}

const CliVerbRegistration kKeypad(
    "keypad",
    {"keypad list | show LAYOUT | set LAYOUT KEY PLU | clear LAYOUT | "
     "autofill LAYOUT [--sort FIELD[,desc]] | add [NAME] | rename LAYOUT NAME | delete LAYOUT",
     "keypad layouts and their 33 keys (LAYOUT: number or name; PLU 0 clears a key)", true,
     RunKeypad});

}  // namespace
}  // namespace quibrel
