#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace quibrel {

class StatusSink;
class Workspace;

// What became of each card file a command tried, in the order tried.
struct CardFileResult {
  QString name;
  QString error;  // empty when the file was copied (and imported, for a load)
};
struct CardReport {
  QVector<CardFileResult> files;
  bool ok() const;
  QStringList FailedNames() const;
};

// The card work behind the card dialog, for the window and the command line alike. Each runs
// after the operator has chosen the drive (any folder serves) and reports through the sink in the
// panel's colours; a status line that failed names the file and why. Card reads and writes run
// off the window's thread while its event loop turns. While the card is read or written the sink
// offers Stop: a stop requested through the sink's exchange throws ExchangeStopped, and leaves
// every card file and every import whole (done or not done).

// Makes the goods, ticket and keypad files (the keypad from the layout current in the keypads
// list) and copies products.dat, Zirk.dat and keyboard.dat to the drive, stopping at the first
// that fails. A file that could not be made throws QuibrelError before anything is copied.
CardReport WriteFilesToCard(Workspace& workspace, StatusSink& sink, const QString& drive);

// Reads products.dat, Zirk.dat and keyboard.dat from the drive, each on its own: the whole card
// file is read before the local copy is replaced, and then imported all or nothing. The keys go
// to the layout named keypad. A missing, unreadable or malformed file is reported and leaves the
// base as it was. The caller reopens the base afterwards so that every view shows the new data.
CardReport ReadFilesFromCard(Workspace& workspace, StatusSink& sink, const QString& drive,
                             const QString& keypad);

// Reads summary.dat from the drive and appends its records to the totals as coming from the card.
CardReport ReadTotalsFromCard(Workspace& workspace, StatusSink& sink, const QString& drive);

}  // namespace quibrel
