#pragma once

#include <QString>
#include <cstdint>
#include <functional>

namespace quibrel {

class ScaleLink;
class StatusSink;

// One file's way from the scale. The download and the totals download fetch four files with the
// same steps; they differ only in these settings.
struct BlockReceiverConfig {
  QString file_name;  // written in the export folder under this name
  std::uint8_t file_type = 0;
  // What happens when the scale says it does not hold the file (0x46): a message and a pause,
  // or nothing. Runs after the progress bar is hidden.
  std::function<void()> absent_action;
};

// What one file's fetching brought.
struct ReceivedFile {
  qint64 bytes = 0;       // file bytes that arrived
  bool complete = false;  // every block the scale announced arrived; only then is the file in place
  bool absent = false;    // the scale said it holds no such file
  bool answered = false;  // the scale answered at least one request
};

// Fetches the file in GetBlock requests over the link's transport: Send and a TCP reply read,
// or SendToCom and the serial patient read. Block 1 is asked first; each reply gives the block
// total and the bytes of its block; blocks are asked until the number reaches the total. A reply
// too short to count (no reply) or the absent code ends the file; the absent action runs for the
// latter. A byte count of 0 writes nothing but counts as a block.
//
// The bytes go into a temporary file in export_dir (made when missing); only when every announced
// block has arrived does it replace the file of that name. A file that stopped part-way is
// removed and the file of that name is left as it was. When the scale says at the first request
// that it holds no such file, an empty file is left under the name.
//
// Throws QuibrelError when a reply announces more file bytes than it holds, when the block number
// would pass 65535, when the file cannot be written, and when the line fails; the partial file is
// removed then too (and when the exchange is stopped).
ReceivedFile ReceiveFileBlocks(ScaleLink& link, StatusSink& status, const QString& export_dir,
                               const BlockReceiverConfig& config);

}  // namespace quibrel
