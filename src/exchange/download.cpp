/*
 * Brings files from each ticked scale into the export folder and imports them into the workspace's
 * base. ReceiveFiles and ReceiveTotals hand VisitEach a body that calls Fetch once per file.
 * VisitEach runs one RunVisit per ticked scale, using a plan built by DownloadPlan. Fetch receives
 * one file through the context's link, then either shows why it was not used or calls the import
 * closure from the DownloadTarget. The target's closures and the context must outlive the call,
 * because they are captured by reference.
 */
#include "exchange/download.h"

#include "core/status_sink.h"
#include "db/goods_base.h"
#include "exchange/upload.h"
#include "i18n/lang_text.h"
#include "protocol/block_receiver.h"
#include "protocol/frame.h"
#include "scalefiles/scale_files.h"
#include "workspace/workspace.h"

namespace quibrel {

namespace {

// The names a download writes in the export folder (the same files as the upload's, whatever
// their letter case).
const QString kReceivedGoods = QStringLiteral("Products.dat");
const QString kReceivedTicket = QStringLiteral("Zirk.dat");
const QString kReceivedKeypad = QStringLiteral("Keyboard.dat");
const QString kReceivedTotals = QStringLiteral("Totals.dat");

// Builds the action a received file runs when the scale says it holds no such file: one line in
// the failure colour and a 2000 ms pause. It captures context by reference, so it must not outlive
// it.
std::function<void()> AbsentLine(ExchangeContext& context, QString (*text)()) {
  return [&context, text] {
    context.Show(text(), kFailureColour);
    context.status.Pause(kAbsentPauseMs);
  };
}

// Read from the language file on each call, so the absent line follows the current language.
QString NoBaseText() { return LangText("Text", "NoBase", "Base file is absent"); }
QString NoTotalsText() { return LangText("Text", "NoTotals", "Totals is absent"); }

// Fetches one file; imports it when it arrived whole with at least one byte. True when imported.
bool Fetch(ExchangeContext& context, const BlockReceiverConfig& config,
           const std::function<void()>& import, DownloadReport* report) {
  // Writes into the export folder under the config's file name. The result tells whether the file
  // came whole, was said absent, was answered at all, and how many bytes it held.
  const ReceivedFile file =
      ReceiveFileBlocks(context.link, context.status, context.folder.ExportDir(), config);
  // Counts only files the scale did not call absent. A scale that says absent is not counted, but
  // one that stays silent with zero bytes is.
  if (!file.complete && !file.absent && report != nullptr) ++report->files_not_whole;
  if (!file.complete) {
    // Some of it came, but not all that was announced: say so, and keep the table as it was.
    if (file.bytes > 0 || (file.answered && !file.absent)) {
      // Shown when part of the file came, or when the scale answered without saying absent. An
      // absent reply with zero bytes shows nothing here; only the config's absent action runs.
      context.Show(FileIncompleteLine(config.file_name), kFailureColour);
      context.status.Pause(kMessagePauseMs);
    }
    return false;
  }
  // A whole but empty file is not imported and returns false, so an empty keypad file leaves the
  // visit without its completion line.
  if (file.bytes == 0) return false;
  import();
  return true;
}

// The plan for a download visit: no pause after closing, and an end pause only when the visit
// completed (1000 ms). The body ignores the serial flag, since the receiver goes through whatever
// transport the link holds.
VisitPlan DownloadPlan(const std::function<bool(const QString&)>& body_for,
                       const QString& identifier) {
  VisitPlan plan;
  plan.connected_line = ReceiveDataLine;
  plan.completed_line = ReceiveCompletedLine;
  plan.after_close_pause_ms = 0;
  plan.end_pause_completed_ms = kCompletedPauseMs;
  plan.end_pause_not_completed_ms = 0;
  plan.body = [body_for, identifier](bool) { return body_for(identifier); };
  return plan;
}

// Scale names are copied into the context before any visit, so every line can name its scale. An
// entry whose ticked flag is false, or that lies beyond ticked's end, stays kNotVisited. For
// example, three scales with ticked {true} visit only the first.
std::vector<VisitOutcome> VisitEach(ExchangeContext& context, const DownloadTarget& target,
                                    const QStringList& Scales, const std::vector<bool>& ticked,
                                    const std::function<bool(const QString&)>& body_for) {
  context.scale_names = target.scale_names;
  std::vector<VisitOutcome> outcomes(static_cast<size_t>(Scales.size()), VisitOutcome::kNotVisited);
  for (int i = 0; i < Scales.size(); ++i) {
    if (static_cast<size_t>(i) >= ticked.size() || !ticked[static_cast<size_t>(i)]) continue;
    outcomes[static_cast<size_t>(i)] =
        RunVisit(context, Scales[i], DownloadPlan(body_for, Scales[i]));
  }
  return outcomes;
}

}  // namespace

QString ReceiveDataLine(const QString& name, const QString& identifier) {
  return LangText("Text", "ReceiveData", "Downloading data") + " (" + name + ", IP:" +
         identifier + ")";
}

QString ReceiveCompletedLine(const QString& name, const QString& identifier) {
  // The same punctuation as the line that opened the visit.
  return LangText("Text", "ReceiveCompleted", "Downloading completed") + " (" + name + ", IP:" +
         identifier + ")";
}

QString FileIncompleteLine(const QString& file_name) {
  return LangText("Text", "FileIncomplete", "File not received completely: %1").arg(file_name);
}

DownloadTarget DownloadTargetFor(Workspace& workspace, StatusSink& status) {
  DownloadTarget target;
  target.scale_names = ScaleNamesOf(workspace.base());
  // The closures capture workspace and status by reference; the target must not be used after
  // either ends.
  target.import_goods = [&workspace, &status] {
    const GoodsImportReport report = ProductsToBase(workspace, &status);
    (void)report;  // refusals were reported through the sink
  };
  target.import_ticket = [&workspace] { ZirkToBase(workspace); };
  target.import_keypad = [&workspace, &status](const QString& identifier) {
    KeypadToBase(workspace, identifier, QString(), &status);
  };
  target.import_totals = [&workspace](const QString& identifier) {
    TotalsToBase(workspace, identifier);
  };
  return target;
}

std::vector<VisitOutcome> ReceiveFiles(ExchangeContext& context, const DownloadTarget& target,
                                       const QStringList& Scales, const std::vector<bool>& ticked,
                                       DownloadReport* report) {
  // Goods, ticket and keypad are each asked for whatever became of the one before. Only the
  // keypad's Fetch result decides whether the visit completes.
  return VisitEach(context, target, Scales, ticked,
                   [&context, &target, report](const QString& identifier) {
                     // Only the goods file has an absent action; the ticket and keypad files pass
                     // an empty one.
                     Fetch(context, {kReceivedGoods, kFileGoods, AbsentLine(context, NoBaseText)},
                           target.import_goods, report);
                     Fetch(context, {kReceivedTicket, kFileTicket, {}}, target.import_ticket,
                           report);
                     return Fetch(
                         context, {kReceivedKeypad, kFileKeypad, {}},
                         [&target, &identifier] { target.import_keypad(identifier); }, report);
                   });
}

std::vector<VisitOutcome> ReceiveTotals(ExchangeContext& context, const DownloadTarget& target,
                                        const QStringList& Scales, const std::vector<bool>& ticked,
                                        DownloadReport* report) {
  return VisitEach(
      context, target, Scales, ticked, [&context, &target, report](const QString& identifier) {
        // The scale's identifier reaches TotalsToBase through the import closure, which Fetch
        // calls synchronously, so capturing it by reference holds.
        return Fetch(context, {kReceivedTotals, kFileTotals, AbsentLine(context, NoTotalsText)},
                     [&target, &identifier] { target.import_totals(identifier); }, report);
      });
}

}  // namespace quibrel
