#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryFile>

#include "core/quibrel_error.h"
#include "db/goods_document.h"
#include "db/goods_rules.h"
#include "i18n/lang_text.h"
#include "ui/goods_page.h"
#include "ui/open_as_new_document.h"

namespace quibrel {

QString GoodsPage::ProductsToWordButtonClick() {
  // The word processor opens the file as a new, untitled document and the operator saves it
  // where they like, so ours is only a temporary file that outlives this program.
  QTemporaryFile temporary(QDir::tempPath() + "/Quibrel goods XXXXXX.docx");
  temporary.setAutoRemove(false);
  const QString caption = LangText("Products", "Export", "Export");
  if (!temporary.open()) {
    error_box_(LangText("Text", "ErrorData", "Error"),
               DocumentNotWrittenText(temporary.fileTemplate(), temporary.errorString()));
    return QString();
  }
  const QString file = temporary.fileName();
  temporary.close();

  QStringList captions;
  for (int column = 0; column < kGoodsColumnCount; ++column) captions << GoodsColumnCaption(column);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try {
    WriteGoodsDocument(file, Goods(), captions);
  } catch (const QuibrelError& error) {
    QApplication::restoreOverrideCursor();
    QFile::remove(file);
    error_box_(LangText("Text", "ErrorData", "Error"), error.text());
    return QString();
  }
  QApplication::restoreOverrideCursor();
  if (!document_opener_(file)) notice_box_(caption, NoOfficeProgramText(file));
  return file;
}

}  // namespace quibrel
