#include "label/label_file.h"

#include <QBuffer>
#include <QFileInfo>
#include <QSaveFile>

#include "core/program_folder.h"
#include "core/quibrel_error.h"
#include "i18n/lang_text.h"

namespace quibrel {

QString LabelBmpPath(const ProgramFolder& folder) { return folder.Path("Label.bmp"); }

void SaveLabelPicture(const QImage& label, const QString& path) {
  const QByteArray format = QFileInfo(path).suffix().compare("png", Qt::CaseInsensitive) == 0
                                ? QByteArrayLiteral("PNG")
                                : QByteArrayLiteral("BMP");
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  label.save(&buffer, format.constData());

  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    throw QuibrelError(LangText("Text", "LabelNotWritten",
                                "The label picture %1 could not be written: %2")
                           .arg(QFileInfo(path).absoluteFilePath(), file.errorString()));
  }
}

}  // namespace quibrel
