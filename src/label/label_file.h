#pragma once

#include <QImage>
#include <QString>

namespace quibrel {

class ProgramFolder;

// "Label.bmp" beside the program: the last label drawn, at printer resolution.
QString LabelBmpPath(const ProgramFolder& folder);

// Writes the picture as a BMP (or, by the name's suffix, PNG) file, replacing any earlier one in
// one step. Throws QuibrelError naming the file when it cannot be written.
void SaveLabelPicture(const QImage& label, const QString& path);

}  // namespace quibrel
