#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "db/row_set.h"
#include "exchange/visit.h"

namespace quibrel {

class GoodsBase;
class Workspace;

// What the upload takes from the base, read before the first visit: the scale names and the maker
// of the keypad file a scale gets.
struct UploadSource {
  QHash<QString, QString> scale_names;
  // Writes keyboard.dat for the scale with that identifier: the layout the scales table assigns
  // to it, or the first one.
  std::function<void(const QString& identifier)> make_keypad_file;
};

// The upload's view of the workspace's base. The keypad file maker leaves the keypads list on the
// row where it found it.
UploadSource UploadSourceFor(Workspace& workspace);
// The names of the scales table rows, by identifier.
QHash<QString, QString> ScaleNamesOf(GoodsBase& base);

// The goods file (products.dat) and the ticket file (Zirk.dat) must be in the export folder.
// Visits every entry of Scales whose ticked flag is set, in order: an identifier beginning with C
// over its serial port, any other over TCP. Each visit sends Hello, the goods file, the ticket
// file and the keypad file of the layout the scales table assigns to that scale (made just
// before), and reports on the status sink. A scale that cannot be reached is reported and
// skipped. Errors (the scale closed the connection, a file cannot be read or made) throw
// QuibrelError and end the upload there: the scales not yet visited are not visited. So does a
// stop (ExchangeStopped). The result holds one outcome per entry of Scales.
std::vector<VisitOutcome> TransmitFiles(ExchangeContext& context, const UploadSource& source,
                                        const QStringList& Scales, const std::vector<bool>& ticked);

// The upload's visit of one scale (TCP or serial by its identifier).
VisitOutcome VisitForUpload(ExchangeContext& context, const UploadSource& source,
                            const QString& identifier);

// The lines of an upload visit, read from the language file when shown.
QString TransmitDataLine(const QString& name, const QString& identifier);
QString TransmitCompletedLine(const QString& name, const QString& identifier);

// The keypad layout a scale gets: the layout the scales table names for the identifier, or the
// first layout when the scale has no row, no layout or the name of one that no longer exists.
// Makes it current in the keypads list for as long as this lives; the list goes back to the row
// it was on when this ends, however the visit ends.
class ScaleKeypadChoice {
 public:
  ScaleKeypadChoice(GoodsBase& base, const QString& identifier);
  ~ScaleKeypadChoice();
  ScaleKeypadChoice(const ScaleKeypadChoice&) = delete;
  ScaleKeypadChoice& operator=(const ScaleKeypadChoice&) = delete;

 private:
  RowSet& keypads_;
  RowSet::Bookmark former_;
};

}  // namespace quibrel
