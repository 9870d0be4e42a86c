#pragma once

#include <QLocale>

#include "db/money_format.h"

namespace quibrel::testing {

// Sets the user's locale for one test and puts the previous one back.
class LocaleScope {
 public:
  explicit LocaleScope(const char* name) : previous_(QLocale()) {
    QLocale::setDefault(QLocale(name));
    FillFormatSettings();
  }
  ~LocaleScope() {
    QLocale::setDefault(previous_);
    FillFormatSettings();
  }

 private:
  QLocale previous_;
};

}  // namespace quibrel::testing
