/*
 * Sends the three upload files from the export folder to a scale through the link. Each file has
 * one static BlockSenderConfig, and each entry point checks that the link's transport is of the
 * kind it names before SendFileBlocks sends anything.
 */
#include "exchange/file_senders.h"

#include "core/program_folder.h"
#include "core/quibrel_error.h"
#include "i18n/lang_text.h"
#include "protocol/scale_link.h"
#include "scalefiles/scale_files.h"

namespace quibrel {

// Built once, on the first call, as a function-local static. Only the goods file uses the goods
// reply rule, and only the keypad config sets its last member.
const BlockSenderConfig& GoodsSender() {
  static const BlockSenderConfig config{kGoodsFileName, kFileGoods, ReplyRule::kGoods, false};
  return config;
}

const BlockSenderConfig& TicketSender() {
  static const BlockSenderConfig config{kTicketFileName, kFileTicket, ReplyRule::kNotExamined,
                                        false};
  return config;
}

const BlockSenderConfig& KeypadSender() {
  static const BlockSenderConfig config{kKeypadFileName, kFileKeypad, ReplyRule::kNotExamined,
                                        true};
  return config;
}

// Throws when the link has no transport, or one of the other kind. For example, serial true on a
// TCP transport gives the NotSerial message.
void RequireTransport(const ScaleLink& link, bool serial) {
  if (link.transport() == nullptr || link.transport()->IsSerial() != serial) {
    throw QuibrelError(
        serial ? LangText("Link", "NotSerial", "The serial port of the scale is not open")
               : LangText("Link", "NotTcp", "No network connection to the scale is open"));
  }
}

GoodsResult SendExportFile(ScaleLink& link, StatusSink& status, const ProgramFolder& folder,
                           const BlockSenderConfig& config) {
  // ScaleFileForReading finds the config's file name in the folder before the blocks are sent.
  return SendFileBlocks(link, status, ScaleFileForReading(folder, config.file_name), config);
}

GoodsResult SendPLUFile(ScaleLink& link, StatusSink& status, const ProgramFolder& folder) {
  // Checked before anything goes out, so a refused call writes nothing to the line.
  RequireTransport(link, false);
  return SendExportFile(link, status, folder, GoodsSender());
}

GoodsResult SendPLUFileToCom(ScaleLink& link, StatusSink& status, const ProgramFolder& folder) {
  RequireTransport(link, true);
  return SendExportFile(link, status, folder, GoodsSender());
}

void SendTextFile(ScaleLink& link, StatusSink& status, const ProgramFolder& folder) {
  RequireTransport(link, false);
  // The ticket and keypad senders discard the GoodsResult; only the goods result reaches the
  // caller.
  SendExportFile(link, status, folder, TicketSender());
}

void SendTextFileToCom(ScaleLink& link, StatusSink& status, const ProgramFolder& folder) {
  RequireTransport(link, true);
  SendExportFile(link, status, folder, TicketSender());
}

void SendKeypadFile(ScaleLink& link, StatusSink& status, const ProgramFolder& folder) {
  RequireTransport(link, false);
  SendExportFile(link, status, folder, KeypadSender());
}

void SendKeypadFileToCom(ScaleLink& link, StatusSink& status, const ProgramFolder& folder) {
  RequireTransport(link, true);
  SendExportFile(link, status, folder, KeypadSender());
}

}  // namespace quibrel
