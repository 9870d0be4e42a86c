/*
 * Downloads one file from the scale, block by block, into a QSaveFile in the export folder. Each
 * pass requests the next block number with RequestBlock, which picks the TCP or the serial
 * send-and-read pair. The reply lands in link.LocalBuf and is classed as no reply, absent or a
 * data block. The block count in block 1's reply sets the progress range, and the loop ends when
 * the number reaches that count. Only a complete file, or an absent first reply with no bytes, is
 * committed; every other ending cancels the temporary file.
 */
#include "protocol/block_receiver.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include "core/quibrel_error.h"
#include "core/status_sink.h"
#include "i18n/lang_text.h"
#include "protocol/block_sender.h"
#include "protocol/frame.h"
#include "protocol/scale_link.h"

namespace quibrel {

namespace {

[[noreturn]] void ThrowUnwritable(const QString& path, const QString& reason) {
  throw QuibrelError(
      LangText("Link", "FileUnwritable", "Cannot write the file %1: %2").arg(path, reason));
}

// The file of that name in the folder, in whatever letter case it exists there already.
QString ExistingOrNew(const QDir& dir, const QString& name) {
  for (const QString& entry : dir.entryList(QDir::Files)) {
    // The match ignores case, so asking for "A.TXT" overwrites an existing "a.txt" instead of
    // adding a second file.
    if (entry.compare(name, Qt::CaseInsensitive) == 0) return dir.filePath(entry);
  }
  return dir.filePath(name);
}

void RequestBlock(ScaleLink& link, std::uint8_t type, std::uint16_t number) {
  const int num = link.PrepareGetBlock(type, number);
  // A serial line gets SendToCom and the patient read, and TCP gets Send and the plain read. Both
  // leave the reply in LocalBuf.
  if (link.transport() != nullptr && link.transport()->IsSerial()) {
    link.SendToCom(kCmdGetBlock, num);
    link.ReadPatientReply();
  } else {
    link.Send(kCmdGetBlock, num);
    link.ReadReply();
  }
}

}  // namespace

ReceivedFile ReceiveFileBlocks(ScaleLink& link, StatusSink& status, const QString& export_dir,
                               const BlockReceiverConfig& config) {
  if (link.transport() == nullptr) {
    throw QuibrelError(LangText("Link", "NoConnection", "No connection to a scale is open"));
  }
  QDir dir(export_dir);
  // mkpath gives no reason, so the message names the folder with an empty reason.
  if (!dir.exists() && !QDir().mkpath(export_dir)) ThrowUnwritable(export_dir, QString());
  const QString path = ExistingOrNew(dir, config.file_name);

  // QSaveFile writes beside the file and renames only on commit: whatever ends the transfer
  // early (an error, a stop) discards it when it goes out of scope.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) ThrowUnwritable(path, file.errorString());

  ReceivedFile result;
  status.ShowProgress(0);
  // The bar goes however the transfer ends.
  struct HideBar {
    StatusSink& status;
    // Runs on every exit, throws included, so the bar never stays on screen.
    ~HideBar() { status.HideProgress(); }
  } hide_bar{status};
  qint64 number = 1;
  for (;;) {
    // Block numbers travel as 16 bits; going past kMaxBlocks would wrap the cast below to 0.
    if (number > kMaxBlocks) {
      throw QuibrelError(LangText("Link", "TooManyBlocks",
                                  "The scale sends more than 65535 blocks of the file %1")
                             .arg(config.file_name));
    }
    RequestBlock(link, config.file_type, static_cast<std::uint16_t>(number));
    // A silent scale ends the loop without setting answered, so the caller can tell silence from
    // an absent file.
    if (IsNoReply(link.LocalBuf)) break;
    result.answered = true;
    if (ReplyCode(link.LocalBuf) == kReplyAbsent) {
      status.HideProgress();
      // Only an absent reply to block 1 marks the file absent. A later one leaves the file
      // incomplete, and it is cancelled below.
      if (number == 1) result.absent = true;
      if (config.absent_action) config.absent_action();
      break;
    }
    const BlockReply block = ParseBlockReply(link.LocalBuf);
    // Block 1's reply carries the total, so the range is set only then; until then the bar runs
    // with 0.
    if (number == 1) status.ShowProgress(block.block_count);
    if (file.write(block.bytes) != block.bytes.size()) ThrowUnwritable(path, file.errorString());
    result.bytes += block.bytes.size();
    status.SetProgress(static_cast<int>(number));
    status.ProcessEvents();
    if (number == block.block_count) {
      result.complete = true;
      break;
    }
    ++number;
  }
  // An absent first reply commits the empty temporary file, replacing any earlier file of that
  // name with an empty one.
  if (result.complete || (result.absent && result.bytes == 0)) {
    if (!file.commit()) ThrowUnwritable(path, file.errorString());
  } else {
    file.cancelWriting();
  }
  return result;
}

}  // namespace quibrel
