/*
 * Sends the export folder's files to each ticked scale over TCP or its serial port.
 * UploadSourceFor reads scale names from the base and prepares a keypad-file maker. TransmitFiles
 * builds a per-scale plan and hands it to RunVisit. The plan's body sends goods, ticket and keypad
 * files in turn. ScaleKeypadChoice makes the scale's layout current in the keypads list while its
 * file is made, then puts the list back.
 */
#include "exchange/upload.h"

#include "core/program_folder.h"
#include "db/goods_base.h"
#include "exchange/file_senders.h"
#include "i18n/lang_text.h"
#include "protocol/scale_link.h"
#include "scalefiles/scale_files.h"
#include "workspace/workspace.h"

namespace quibrel {

// The first row for an identifier gives its name; later rows with the same identifier are ignored.
// Field indices are looked up once before the loop.
QHash<QString, QString> ScaleNamesOf(GoodsBase& base) {
  QHash<QString, QString> names;
  const RowSet& scales = base.Scales();
  const int ip = scales.FieldIndex("IP");
  const int name = scales.FieldIndex("Name");
  // Read in place: the scales list stays on its row.
  for (int row = 0; row < scales.RecordCount(); ++row) {
    const QString identifier = scales.ValueAt(row, ip).toString();
    if (!names.contains(identifier)) names.insert(identifier, scales.ValueAt(row, name).toString());
  }
  return names;
}

UploadSource UploadSourceFor(Workspace& workspace) {
  UploadSource source;
  source.scale_names = ScaleNamesOf(workspace.base());
  source.make_keypad_file = [&workspace](const QString& identifier) {
    // Lives until the closure returns, so MakeKeypadFileForScales runs with this scale's layout
    // current. Its destructor then restores the keypads list's row.
    ScaleKeypadChoice keypad(workspace.base(), identifier);
    MakeKeypadFileForScales(workspace);
  };
  return source;
}

QString TransmitDataLine(const QString& name, const QString& identifier) {
  return LangText("Text", "TransmitData", "Uploading data") + " (" + name + " <" + identifier +
         ">)";
}

QString TransmitCompletedLine(const QString& name, const QString& identifier) {
  return LangText("Text", "TransmitCompleted", "Uploading completed") + " (" + name + " <" +
         identifier + ">)";
}

ScaleKeypadChoice::ScaleKeypadChoice(GoodsBase& base, const QString& identifier)
    : keypads_(base.KeyPads()) {
  // Takes the layout name from the scales row whose IP matches. A null or empty name leaves layout
  // null, and so selects the first keypad.
  QVariant layout = base.Scales().Lookup("IP", identifier, "Keypad");
  // The bookmark is taken before any Locate or First moves the list, so the destructor can return
  // to it.
  former_ = keypads_.GetBookmark();
  if (!layout.isNull() && !layout.toString().isEmpty()) {
    // Turns the layout's name into its ID. A name no keypad row has yields a null value, and First
    // is chosen.
    layout = keypads_.Lookup("Name", layout, "ID");
  } else {
    layout = QVariant();
  }
  if (layout.isNull() || !keypads_.Locate("ID", layout)) keypads_.First();
}

ScaleKeypadChoice::~ScaleKeypadChoice() {
  // With no bookmark there is nothing to return to, and the list stays on the chosen layout.
  if (former_ != RowSet::kNoBookmark) keypads_.GotoBookmark(former_);
}

namespace {

VisitPlan UploadPlan(ExchangeContext& context, const UploadSource& source,
                     const QString& identifier) {
  VisitPlan plan;
  plan.connected_line = TransmitDataLine;
  plan.completed_line = TransmitCompletedLine;
  // Upload visits pause 1000 ms after closing and 2000 ms at the end, whether completed or not.
  plan.after_close_pause_ms = kDisconnectPauseMs;
  plan.end_pause_completed_ms = kVisitEndPauseMs;
  plan.end_pause_not_completed_ms = kVisitEndPauseMs;
  // The three files, in order, whatever became of the goods file.
  plan.body = [&context, &source, identifier](bool serial) {
    const ProgramFolder& folder = context.folder;
    ScaleLink& link = context.link;
    StatusSink& status = context.status;
    const GoodsResult result =
        serial ? SendPLUFileToCom(link, status, folder) : SendPLUFile(link, status, folder);
    if (serial) {
      SendTextFileToCom(link, status, folder);
    } else {
      SendTextFile(link, status, folder);
    }
    // The keypad file is made per scale, after the ticket file and just before it is sent, since
    // each scale may have its own layout.
    source.make_keypad_file(identifier);
    if (serial) {
      SendKeypadFileToCom(link, status, folder);
    } else {
      SendKeypadFile(link, status, folder);
    }
    // Completion depends only on the goods file having gone; the ticket and keypad results do not
    // count.
    return result == GoodsResult::kSent;
  };
  return plan;
}

}  // namespace

VisitOutcome VisitForUpload(ExchangeContext& context, const UploadSource& source,
                            const QString& identifier) {
  return RunVisit(context, identifier, UploadPlan(context, source, identifier));
}

// Builds a fresh plan for each scale, because the body needs that scale's identifier to make its
// keypad file.
std::vector<VisitOutcome> TransmitFiles(ExchangeContext& context, const UploadSource& source,
                                        const QStringList& Scales,
                                        const std::vector<bool>& ticked) {
  context.scale_names = source.scale_names;
  std::vector<VisitOutcome> outcomes(static_cast<size_t>(Scales.size()), VisitOutcome::kNotVisited);
  for (int i = 0; i < Scales.size(); ++i) {
    if (static_cast<size_t>(i) >= ticked.size() || !ticked[static_cast<size_t>(i)]) continue;
    outcomes[static_cast<size_t>(i)] = VisitForUpload(context, source, Scales[i]);
  }
  return outcomes;
}

}  // namespace quibrel
