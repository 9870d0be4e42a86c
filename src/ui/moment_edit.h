#pragma once

#include <QDate>
#include <QLineEdit>
#include <QTime>
#include <optional>

namespace quibrel {

// A date (dd/mm/yyyy) or time (hh:nn:ss) field that may also be empty, which a date edit cannot
// be. It has no value while empty or half typed; the clear button empties it again.
class MomentEdit : public QLineEdit {
  Q_OBJECT

 public:
  enum class Kind { kDate, kTime };
  explicit MomentEdit(Kind kind, QWidget* parent = nullptr);

  std::optional<QDate> Date() const;
  std::optional<QTime> Time() const;
  bool HasValue() const;
  void SetDate(const std::optional<QDate>& date);
  void SetTime(const std::optional<QTime>& time);

 private:
  Kind kind_;
};

}  // namespace quibrel
