/*
 * Wraps a masked line edit as an optional date or time. The text is parsed in the fixed formats
 * below on every read, so an empty or half-typed field gives no value, and setting no value clears
 * the field.
 */
#include "ui/moment_edit.h"

namespace quibrel {

namespace {
constexpr char kDateFormat[] = "dd/MM/yyyy";
constexpr char kTimeFormat[] = "HH:mm:ss";
}  // namespace

MomentEdit::MomentEdit(Kind kind, QWidget* parent) : QLineEdit(parent), kind_(kind) {
  // The mask lets only digits into the positions the formats expect, with underscore shown for
  // each blank position.
  setInputMask(kind == Kind::kDate ? QStringLiteral("99/99/9999;_") : QStringLiteral("99:99:99;_"));
  setClearButtonEnabled(true);
  // Room for the digits, the marks and the clear button.
  setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 40);
}

std::optional<QDate> MomentEdit::Date() const {
  // A field of the other kind answers nullopt and never a converted value.
  if (kind_ != Kind::kDate) return std::nullopt;
  const QDate date = QDate::fromString(text(), kDateFormat);
  return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

std::optional<QTime> MomentEdit::Time() const {
  if (kind_ != Kind::kTime) return std::nullopt;
  const QTime time = QTime::fromString(text(), kTimeFormat);
  return time.isValid() ? std::optional<QTime>(time) : std::nullopt;
}

bool MomentEdit::HasValue() const {
  return kind_ == Kind::kDate ? Date().has_value() : Time().has_value();
}

void MomentEdit::SetDate(const std::optional<QDate>& date) {
  if (date) {
    setText(date->toString(kDateFormat));
  } else {
    clear();
  }
}

void MomentEdit::SetTime(const std::optional<QTime>& time) {
  if (time) {
    setText(time->toString(kTimeFormat));
  } else {
    clear();
  }
}

}  // namespace quibrel
