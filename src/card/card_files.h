#pragma once

#include <QByteArray>
#include <QString>

namespace quibrel {

// The file names on a card: the scale keeps its files in the card's root folder and leaves its
// totals there as summary.dat.
inline const QString kCardTotalsFileName = QStringLiteral("summary.dat");

// The path of a card file: the drive's root folder and the name.
QString CardPath(const QString& drive, const QString& name);

// The whole of a card file, or the reason it could not be read. The name is found in any letter
// case, since the scale may have written it in capitals on a file system that keeps them.
struct CardRead {
  QByteArray bytes;
  QString error;  // empty when every byte was read
  bool ok() const { return error.isEmpty(); }
};
CardRead ReadCardFile(const QString& drive, const QString& name);

// Puts bytes on the card under name without ever leaving a damaged file there for the scale: they
// go to a temporary name first, are flushed to the device, and only then take the name. A card
// pulled out or full half-way keeps its previous file. Returns the reason it failed, or an empty
// text.
QString WriteCardFile(const QString& drive, const QString& name, const QByteArray& bytes);

// The temporary name a file is written under; a leftover from a failed write is overwritten by
// the next one.
QString CardTemporaryName(const QString& name);

}  // namespace quibrel
