#pragma once

#include <QByteArray>
#include <QString>

namespace quibrel {

class StopRequest;

// The file names on a card: the scale keeps its files in the card's root folder and leaves its
// totals there as summary.dat.
inline const QString kCardTotalsFileName = QStringLiteral("summary.dat");

// The path of a card file: the drive's root folder and the name.
QString CardPath(const QString& drive, const QString& name);

// Card files are read and written in pieces, so that a slow card can be waited for off the
// window's thread and a stop request is heard between pieces. These functions use no text of
// the language packs and may run on any thread; CardFailureText makes the operator's line.

struct CardIo {
  QString path;      // the card file
  QString reason;    // why it failed, as the system says; empty on success
  bool stopped = false;  // a stop request ended it; nothing was changed on the card
  QByteArray bytes;  // a read: the whole file
  bool ok() const { return reason.isEmpty() && !stopped; }
};

// The whole of a card file. The name is found in any letter case, since the scale may have
// written it in capitals on a file system that keeps them.
CardIo ReadCardFile(const QString& drive, const QString& name, const StopRequest* stop = nullptr);

// Puts bytes on the card under name without ever leaving a damaged file there for the scale: they
// go to a temporary name first, are flushed to the device, and only then take the name. A card
// pulled out or full half-way, or a stop, keeps the card's previous file.
CardIo WriteCardFile(const QString& drive, const QString& name, const QByteArray& bytes,
                     const StopRequest* stop = nullptr);

// "The file ... could not be read: reason" (or written).
QString CardReadFailureText(const CardIo& read);
QString CardWriteFailureText(const CardIo& write);

// The temporary name a file is written under; a leftover from a failed write is overwritten by
// the next one.
QString CardTemporaryName(const QString& name);

}  // namespace quibrel
