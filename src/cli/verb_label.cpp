/*
 * Implements the label and ticket verbs. label positions the goods list on the --plu item, or on
 * the first row, and draws that item with RedrawTicket from the stored ticket settings. It always
 * saves the picture to the LabelBmpPath location and, when given, also to --out. ticket show
 * prints the stored settings. ticket set checks every option before preparing the workspace,
 * collects the changes as ticket lines, stores them in one transaction and prints the result.
 * PrepareLabelWork is called on each path before the base is read.
 */
#include <QFileInfo>
#include <QRegularExpression>
#include <tuple>

#include "cli/cli_verb.h"
#include "db/goods_base.h"
#include "db/goods_rules.h"
#include "db/header_lines.h"
#include "db/money_format.h"
#include "i18n/lang_text.h"
#include "label/barcode.h"
#include "label/label_file.h"
#include "label/ticket_renderer.h"
#include "label/ticket_settings.h"
#include "workspace/workspace.h"

namespace quibrel {
namespace {

// The label is drawn in the operator's language and locale, as the window draws it.
void PrepareLabelWork(Workspace& workspace) {
  workspace.language().Select(workspace.IniFileRef());
  FillFormatSettings();
}

int RunLabel(CliContext& context) {
  CliArguments arguments(context.arguments);
  const bool plu_given = arguments.HasOption("plu");
  const QString plu_text = arguments.Option("plu");
  const QString out = arguments.Option("out");
  arguments.ExpectEnd();
  bool plu_ok = false;
  // toLongLong fails on the empty text of an absent option, but plu_ok only counts when --plu was
  // given.
  const qint64 plu = plu_text.toLongLong(&plu_ok);
  if (plu_given && !plu_ok) throw CliUsageError{"--plu needs a number"};
  const QString suffix = QFileInfo(out).suffix().toLower();
  // The suffix is compared lowercased, so .PNG passes. An empty --out skips this check and also
  // skips the second save.
  if (!out.isEmpty() && suffix != "bmp" && suffix != "png") {
    throw CliUsageError{"--out names a .bmp or .png file"};
  }

  Workspace& workspace = context.workspace;
  PrepareLabelWork(workspace);
  RowSet& goods = workspace.base().Goods();
  // CurrentLabelItem reads the item at the row set's current position. That position comes from
  // Locate here, or from First when no PLU is given.
  if (plu_given && !goods.Locate("PLU", plu)) {
    PrintError(QStringLiteral("No goods item has PLU %1").arg(plu));
    return 1;
  }
  if (!plu_given) goods.First();
  const QImage label =
      RedrawTicket(ReadTicketSettings(workspace.base().TicketLines()), CurrentLabelItem(goods),
                   LabelLanguage::Active(workspace.language().LangDir()));
  // The LabelBmpPath copy is written on every run; --out only adds a second copy.
  SaveLabelPicture(label, LabelBmpPath(workspace.folder()));
  if (!out.isEmpty()) SaveLabelPicture(label, out);
  PrintLine(QStringLiteral("label: %1 x %2 written to %3%4")
                .arg(label.width())
                .arg(label.height())
                .arg(LabelBmpPath(workspace.folder()), out.isEmpty() ? QString() : " and " + out));
  return 0;
}

QString BarcodeName(int type) {
  const std::vector<QString>& layouts = BarcodeLayouts();
  // Type 0 prints the translated word for no barcode. A type outside the layout list prints '?',
  // and index 0 of BarcodeLayouts is never used here.
  if (type == 0) return LangText("Products", "BarcodeNo", "No");
  return type > 0 && type < static_cast<int>(layouts.size()) ? layouts[type] : QStringLiteral("?");
}

void PrintTicketSettings(Workspace& workspace) {
  const TicketSettings settings = ReadTicketSettings(workspace.base().TicketLines());
  // An out-of-range stored size prints '?' with the raw number beside it, so a bad value stays
  // visible.
  const QString size = settings.label_size >= 0 && settings.label_size < LabelSizeNames().size()
                           ? LabelSizeNames()[settings.label_size]
                           : QStringLiteral("?");
  PrintLine(QStringLiteral("size: %1 (%2)").arg(size).arg(settings.label_size));
  PrintLine(QStringLiteral("barcode: %1 (%2)").arg(settings.barcode_type).arg(
      BarcodeName(settings.barcode_type)));
  // An empty stored prefix prints as 0.
  PrintLine("prefix: " + (settings.prefix.isEmpty() ? QStringLiteral("0") : settings.prefix));
  PrintLine("header1: " + settings.header.line1);
  PrintLine("header2: " + settings.header.line2);
}

int RunTicketShow(CliContext& context) {
  CliArguments(context.arguments).ExpectEnd();
  PrepareLabelWork(context.workspace);
  PrintTicketSettings(context.workspace);
  return 0;
}

int RunTicketSet(CliContext& context) {
  CliArguments arguments(context.arguments);
  struct Change {
    TicketLine line;
    QString data;
  };
  std::vector<Change> changes;
  if (arguments.HasOption("size")) {
    // The size must equal one of LabelSizeNames exactly; the index of that name is what gets
    // stored.
    const int index = static_cast<int>(LabelSizeNames().indexOf(arguments.Option("size")));
    if (index < 0) throw CliUsageError{"--size is " + LabelSizeNames().join(" or ")};
    changes.push_back({kLabelSizeLine, QString::number(index)});
  }
  if (arguments.HasOption("barcode")) {
    bool ok = false;
    const int type = arguments.Option("barcode").toInt(&ok);
    if (!ok || type < 0 || type >= static_cast<int>(BarcodeLayouts().size())) {
      throw CliUsageError{QStringLiteral("--barcode is 0 to %1").arg(BarcodeLayouts().size() - 1)};
    }
    changes.push_back({kBarcodeTypeLine, QString::number(type)});
  }
  // A bad prefix or a too-long header sets refused instead of throwing, so all such problems are
  // printed before exit 1. Size and barcode errors throw at once.
  bool refused = false;
  if (arguments.HasOption("prefix")) {
    const QString prefix = arguments.Option("prefix");
    static const QRegularExpression digits(QStringLiteral("^[0-9]{0,2}$"));
    if (!digits.match(prefix).hasMatch()) {
      PrintError(LangText("Text", "PrefixDigits",
                          "The barcode prefix takes digits only, %1 at most.")
                     .arg(kPrefixMaxLength));
      refused = true;
    }
    // The prefix change is queued even when refused, but the early return at refused means it is
    // never stored.
    changes.push_back({kPrefixLine, NormalisePrefix(prefix)});
  }
  const bool header1_given = arguments.HasOption("header1");
  const bool header2_given = arguments.HasOption("header2");
  const QString header1 = arguments.Option("header1");
  const QString header2 = arguments.Option("header2");
  arguments.ExpectEnd();
  // Header lengths are counted in QString characters against kHeaderMaxLength, and only for
  // headers that were given.
  for (const auto& [given, text, name] : {std::tuple{header1_given, header1, "header1"},
                                          std::tuple{header2_given, header2, "header2"}}) {
    if (given && text.size() > kHeaderMaxLength) {
      PrintError(LangText("Text", "TextTooLong", "%1 can hold at most %2 characters")
                     .arg(QString::fromLatin1(name))
                     .arg(kHeaderMaxLength));
      refused = true;
    }
  }
  if (refused) return 1;

  Workspace& workspace = context.workspace;
  PrepareLabelWork(workspace);
  RowSet& lines = workspace.base().TicketLines();
  // Both header lines are stored as one encoded line, so the current header is read first to keep
  // a line that was not given. For example, --header2 X alone keeps line1.
  if (header1_given || header2_given) {
    HeaderLines header = ReadTicketSettings(lines).header;
    if (header1_given) header.line1 = header1;
    if (header2_given) header.line2 = header2;
    changes.push_back({kHeaderLine, EncodeHeader(header)});
  }
  // This is checked only after the other checks pass and the workspace is prepared; with no
  // options given, it is a usage error.
  if (changes.empty()) throw CliUsageError{"say what to set"};
  // All changes are written inside one transaction on the ticket lines and committed together
  // before the settings are printed back.
  GoodsBase::Transaction transaction(workspace.base(), {&lines});
  for (const Change& change : changes) StoreTicketLine(lines, change.line, change.data);
  transaction.Commit();
  PrintTicketSettings(workspace);
  return 0;
}

int RunTicket(CliContext& context) {
  if (context.arguments.isEmpty()) throw CliUsageError{"say show or set"};
  const QString action = context.arguments.takeFirst();
  if (action == "show") return RunTicketShow(context);
  if (action == "set") return RunTicketSet(context);
  throw CliUsageError{"unknown ticket action '" + action + "'"};
}

const CliVerbRegistration kLabel(
    "label",
    {"label [--plu N] [--out FILE]",
     "draw the sample label of an item to Label.bmp (and FILE, .bmp or .png)", true, RunLabel});

const CliVerbRegistration kTicket(
    "ticket",
    {"ticket show | set [--size 30x58|40x58] [--barcode 0..5] [--prefix N] [--header1 TEXT] "
     "[--header2 TEXT]",
     "show or store the label settings as the goods page does", true, RunTicket});

}  // namespace
}  // namespace quibrel
