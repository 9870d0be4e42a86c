#pragma once

#include <QString>
#include <QStringList>

namespace quibrel {

class RowSet;

// The widths of the six goods columns in the document, in points.
inline constexpr int kGoodsDocumentWidths[] = {60, 130, 130, 40, 60, 80};

// Writes the goods the list shows, in the list's order, as a word-processor document (.docx,
// WordprocessingML): two empty paragraphs, then a table of six columns whose first row holds
// captions and every further row one goods item (PLU, both names, type, price as stored, shelf
// life), each cell as wide as its column. The list's current row is not moved. Throws
// QuibrelError naming the file when it cannot be written.
void WriteGoodsDocument(const QString& file, const RowSet& goods, const QStringList& captions);

// The message for a document that could not be written, naming the file and the reason.
QString DocumentNotWrittenText(const QString& file, const QString& reason);

}  // namespace quibrel
