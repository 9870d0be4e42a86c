#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

namespace quibrel {

class RowSet;

// The goods list as a price list for other programs: the visible rows in their order, the
// columns in the given order of goods grid columns (all six in grid order when empty), a header
// of field names, fields separated by semicolons and quoted where needed, lines ended by CR LF,
// UTF-8 with a byte-order mark. Prices are plain decimal numbers with a point. Throws
// QuibrelError when a stored price is not a number, naming its PLU.
QByteArray GoodsCsv(const RowSet& goods, const QVector<int>& grid_columns = {});

// Writes GoodsCsv to the file, replacing it only when the whole file was written. Throws
// QuibrelError naming the file when it cannot be written.
void ExportGoodsCsv(const RowSet& goods, const QString& path,
                    const QVector<int>& grid_columns = {});

}  // namespace quibrel
