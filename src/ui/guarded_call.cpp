/*
 * Runs work that Qt calls into under a catch for QuibrelError and std::exception, then shows the
 * caught text in an error box. Tests can replace that box through a process-wide function slot.
 * GuardedRowSetModel sends its edits through the same guard.
 */
#include "ui/guarded_call.h"

#include <QMessageBox>
#include <QWidget>
#include <exception>

#include "core/quibrel_error.h"
#include "i18n/lang_text.h"

namespace quibrel {

namespace {

// A function-local static, built on first use, so a box set by SetGuardedErrorBox holds for the
// whole process.
std::function<void(QWidget*, const QString&)>& ErrorBox() {
  static std::function<void(QWidget*, const QString&)> box;
  return box;
}

void ShowErrorBox(QWidget* parent, const QString& text) {
  if (ErrorBox()) {
    ErrorBox()(parent, text);
    return;
  }
  QMessageBox::critical(parent, LangText("Text", "ErrorData", "Error"), text);
}

}  // namespace

bool RunGuarded(QWidget* parent, const std::function<void()>& work) {
  QString text;
  try {
    work();
    return true;
  } catch (const QuibrelError& error) {
    text = error.text();
  } catch (const std::exception& error) {
    // Any other standard exception's what() text is decoded from the local 8-bit encoding.
    text = QString::fromLocal8Bit(error.what());
  }
  // Shown outside the handler: the box runs an event loop of its own.
  ShowErrorBox(parent, text);
  return false;
}

void SetGuardedErrorBox(std::function<void(QWidget* parent, const QString& text)> box) {
  ErrorBox() = std::move(box);
}

bool GuardedRowSetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  bool changed = false;
  // The box's parent is the model's parent only when that is a widget; when the edit throws,
  // changed stays false.
  RunGuarded(qobject_cast<QWidget*>(QObject::parent()),
             [&] { changed = SetDataUnguarded(index, value, role); });
  return changed;
}

}  // namespace quibrel
