#include "label/label_file.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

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

  // Written beside the target and renamed over it: a reader never sees half a picture. The label
  // is redrawn on every click, so it is not forced to disk as a document would be.
  const QString absolute = QFileInfo(path).absoluteFilePath();
  QFile part(absolute + ".part");
  QString failure;
  if (!part.open(QIODevice::WriteOnly | QIODevice::Truncate) || part.write(bytes) != bytes.size()) {
    failure = part.errorString();
  }
  if (failure.isEmpty() && !part.flush()) failure = part.errorString();
  part.close();
  if (failure.isEmpty() &&
      std::rename(QFile::encodeName(part.fileName()).constData(),
                  QFile::encodeName(absolute).constData()) != 0) {
    failure = QString::fromLocal8Bit(std::strerror(errno));
  }
  if (!failure.isEmpty()) {
    part.remove();
    throw QuibrelError(LangText("Text", "LabelNotWritten",
                                "The label picture %1 could not be written: %2")
                           .arg(absolute, failure));
  }
}

}  // namespace quibrel
