#include "card/card_exchange.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDeadlineTimer>
#include <chrono>
#include <functional>
#include <future>
#include <optional>

#include "card/card_files.h"
#include "core/quibrel_error.h"
#include "core/status_sink.h"
#include "i18n/lang_text.h"
#include "protocol/event_wait.h"
#include "protocol/exchange_stop.h"
#include "scalefiles/scale_file_io.h"
#include "scalefiles/scale_files.h"
#include "workspace/workspace.h"

namespace quibrel {

namespace {

// How long each message stands so that it can be read.
constexpr int kMakingPauseMs = 1000;
constexpr int kFilePauseMs = 1000;
constexpr int kResultPauseMs = 1500;

void Show(StatusSink& sink, QStringList lines, const QColor& colour) {
  sink.ShowMessageWindow(100, 50, colour, Qt::black, Qt::AlignHCenter, false, lines);
  sink.ProcessEvents();
}

void ShowFailure(StatusSink& sink, const QString& headline, const QString& reason) {
  Show(sink, {headline, reason}, kFailureColour);
}

QString LoadFailText() { return LangText("Text", "LoadFail", "Reading failed"); }

// Runs a card read or write on a thread of its own while the window's event loop turns, so that a
// slow card freezes nothing. A stop request reaches the work between its pieces; once the work
// has ended, a stop ends the command.
CardIo OffTheWindowThread(StatusSink& sink, const std::function<CardIo(const StopRequest*)>& io) {
  const StopRequest* stop = sink.stop();
  std::future<CardIo> running = std::async(std::launch::async, io, stop);
  WaitUntil(
      [&] { return running.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
      QDeadlineTimer(QDeadlineTimer::Forever), nullptr);
  CardIo result = running.get();
  ThrowIfStopped(stop);
  return result;
}

// Reads the card file whole, puts it in the export folder under local_name and imports it.
// Returns the reason when any step failed; the base and the local file are then as they were.
QString CopyAndImport(Workspace& workspace, StatusSink& sink, const QString& drive,
                      const QString& card_name, const QString& local_name,
                      const std::function<void()>& import) {
  const CardIo read = OffTheWindowThread(
      sink, [&](const StopRequest* stop) { return ReadCardFile(drive, card_name, stop); });
  if (!read.ok()) return CardReadFailureText(read);
  const ProgramFolder& folder = workspace.folder();
  const bool had_local = QFileInfo::exists(ScaleFileForReading(folder, local_name));
  std::optional<QByteArray> previous;
  if (had_local) {
    try {
      previous = ReadScaleFile(folder, local_name);
    } catch (const QuibrelError&) {
      // An unreadable local copy has nothing worth keeping.
    }
  }
  try {
    WriteScaleFile(folder, local_name, read.bytes);
    import();
  } catch (const QuibrelError& error) {
    // A malformed card file must not cost the local copy either.
    try {
      if (previous) {
        WriteScaleFile(folder, local_name, *previous);
      } else if (!had_local) {
        QFile::remove(ScaleFileForReading(folder, local_name));
      }
    } catch (const QuibrelError&) {
      // The import's reason is the one the operator needs; the local copy is only a copy.
    }
    // The import names the local copy; the operator looks for the card's file.
    return QDir::toNativeSeparators(CardPath(drive, card_name)) + QStringLiteral(": ") +
           error.text();
  }
  return QString();
}

}  // namespace

bool CardReport::ok() const { return FailedNames().isEmpty(); }

QStringList CardReport::FailedNames() const {
  QStringList names;
  for (const CardFileResult& file : files) {
    if (!file.error.isEmpty()) names << file.name;
  }
  return names;
}

CardReport WriteFilesToCard(Workspace& workspace, StatusSink& sink, const QString& drive) {
  Show(sink, {LangText("Text", "MakingFile1", "Goods file making...")}, kProgressColour);
  MakeBaseFile(workspace);
  sink.Pause(kMakingPauseMs);
  Show(sink, {LangText("Text", "MakingFile2", "Ticket file making...")}, kProgressColour);
  MakeZirkFile(workspace);
  sink.Pause(kMakingPauseMs);
  Show(sink, {LangText("Text", "MakingFile3", "Keypad file making...")}, kProgressColour);
  MakeKeypadFileForCard(workspace);
  sink.Pause(kMakingPauseMs);

  Show(sink, {LangText("Text", "Saving", "Saving in progress...")}, kProgressColour);
  CardReport report;
  sink.OfferStop(true);
  for (const QString& name : {kGoodsFileName, kTicketFileName, kKeypadFileName}) {
    QString error;
    try {
      const QByteArray bytes = ReadScaleFile(workspace.folder(), name);
      const CardIo written = OffTheWindowThread(sink, [&](const StopRequest* stop) {
        return WriteCardFile(drive, name, bytes, stop);
      });
      if (!written.ok()) error = CardWriteFailureText(written);
    } catch (const ExchangeStopped&) {
      throw;
    } catch (const QuibrelError& failure) {
      error = failure.text();
    }
    report.files.push_back({name, error});
    // The files after a failed one are not tried: a card that refused one will refuse the rest.
    if (!error.isEmpty()) break;
  }
  // The files are on the card (or not); what follows only reports it.
  sink.OfferStop(false);
  if (report.ok()) {
    Show(sink, {LangText("Text", "SaveCompleted", "Saving completed successfully")},
         kSuccessColour);
  } else {
    ShowFailure(sink, LangText("Text", "SaveFail", "Saving failed"), report.files.last().error);
  }
  sink.ProcessEvents();
  sink.Pause(kResultPauseMs);
  sink.HideMessageWindow();
  return report;
}

CardReport ReadFilesFromCard(Workspace& workspace, StatusSink& sink, const QString& drive,
                             const QString& keypad) {
  Show(sink, {LangText("Text", "LoadingProducts", "Reading in progress...")}, kProgressColour);
  struct Step {
    QString name;
    std::function<void()> import;
  };
  const Step steps[] = {
      {kGoodsFileName, [&] { ProductsToBase(workspace, &sink); }},
      {kTicketFileName, [&] { ZirkToBase(workspace); }},
      {kKeypadFileName, [&] { KeypadToBase(workspace, kCardSource, keypad, &sink); }},
  };
  CardReport report;
  // A stop ends the load between files, or during a read before anything of that file is used;
  // each file already imported stays.
  sink.OfferStop(true);
  for (const Step& step : steps) {
    const QString error =
        CopyAndImport(workspace, sink, drive, step.name, step.name, step.import);
    report.files.push_back({step.name, error});
    if (!error.isEmpty()) ShowFailure(sink, LoadFailText(), error);
    sink.ProcessEvents();
    sink.Pause(kFilePauseMs);
  }
  sink.OfferStop(false);
  sink.HideMessageWindow();
  return report;
}

CardReport ReadTotalsFromCard(Workspace& workspace, StatusSink& sink, const QString& drive) {
  Show(sink, {LangText("Text", "LoadingTotals", "Reading in progress...")}, kProgressColour);
  sink.OfferStop(true);
  const QString error = CopyAndImport(workspace, sink, drive, kCardTotalsFileName,
                                      kTotalsFileName,
                                      [&] { TotalsToBase(workspace, kCardSource); });
  sink.OfferStop(false);
  CardReport report;
  report.files.push_back({kCardTotalsFileName, error});
  if (error.isEmpty()) {
    Show(sink, {LangText("Text", "LoadCompleted", "Reading completed successfully")},
         kSuccessColour);
  } else {
    ShowFailure(sink, LoadFailText(), error);
  }
  sink.ProcessEvents();
  sink.Pause(kResultPauseMs);
  sink.HideMessageWindow();
  return report;
}

}  // namespace quibrel
