#pragma once

#include "protocol/block_sender.h"

namespace quibrel {

class ProgramFolder;
class ScaleLink;
class StatusSink;

// The three files of an upload and how each is sent.
const BlockSenderConfig& GoodsSender();
const BlockSenderConfig& TicketSender();
const BlockSenderConfig& KeypadSender();

// Sends the file of the export folder that config names (in whatever letter case it exists).
GoodsResult SendExportFile(ScaleLink& link, StatusSink& status, const ProgramFolder& folder,
                           const BlockSenderConfig& config);

// The named entry points of the visits, over TCP (Send) or the open serial port (SendToCom). Each
// refuses a transport of the other kind, so a visit cannot write to the wrong line.
GoodsResult SendPLUFile(ScaleLink& link, StatusSink& status, const ProgramFolder& folder);
GoodsResult SendPLUFileToCom(ScaleLink& link, StatusSink& status, const ProgramFolder& folder);
void SendTextFile(ScaleLink& link, StatusSink& status, const ProgramFolder& folder);
void SendTextFileToCom(ScaleLink& link, StatusSink& status, const ProgramFolder& folder);
void SendKeypadFile(ScaleLink& link, StatusSink& status, const ProgramFolder& folder);
void SendKeypadFileToCom(ScaleLink& link, StatusSink& status, const ProgramFolder& folder);

// Throws QuibrelError unless the link writes to a line of the kind asked for.
void RequireTransport(const ScaleLink& link, bool serial);

}  // namespace quibrel
