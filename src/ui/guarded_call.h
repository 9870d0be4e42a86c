#pragma once

#include <QString>
#include <functional>
#include <type_traits>
#include <utility>

#include "db/row_set_model.h"

class QWidget;

namespace quibrel {

// Where Qt calls into our code (a slot, a model method, a timer), an exception must not unwind
// through Qt's own frames. Every such entry point runs its work through RunGuarded: a QuibrelError
// (a write the base refused, a malformed reply) or any other std::exception ends that piece of
// work, its text is shown in the error box, and the window goes on. QApplication::notify stays
// only as the last net.
//
//   connect(button, &QToolButton::clicked, this, Guarded(this, [this] { AddProductButtonClick(); }));
//
// Returns true when the work ran to its end.
bool RunGuarded(QWidget* parent, const std::function<void()>& work);

// A slot that runs callable through RunGuarded, with the signal's arguments when it takes them.
template <class Callable>
auto Guarded(QWidget* parent, Callable callable) {
  return [parent, callable = std::move(callable)](auto&&... args) {
    RunGuarded(parent, [&] {
      if constexpr (std::is_invocable_v<const Callable&, decltype(args)...>) {
        callable(std::forward<decltype(args)>(args)...);
      } else {
        callable();
      }
    });
  };
}

// The error box: a critical message box captioned [Text] ErrorData. Tests record the text
// instead; an empty function restores the box.
void SetGuardedErrorBox(std::function<void(QWidget* parent, const QString& text)> box);

// The grids' model: an edit whose storing fails shows the error box and leaves the grid usable.
class GuardedRowSetModel : public RowSetModel {
 public:
  using RowSetModel::RowSetModel;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

 protected:
  // The edit itself, for models that add to it (a grid that stores each edit at once).
  virtual bool SetDataUnguarded(const QModelIndex& index, const QVariant& value, int role) {
    return RowSetModel::setData(index, value, role);
  }
};

}  // namespace quibrel
