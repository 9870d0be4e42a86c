/*
 * Adds a locale-aware prefix test to an open SQLite connection used through Qt's SQL layer.
 * SqliteHandle digs the native sqlite3 handle out of the Qt driver. RegisterTextFolding installs
 * StartsWith under the name quibrel_starts_with, together with a heap locale that SQLite owns and
 * frees through DeleteLocale.
 */
#include "db/text_folding.h"

#include <QLocale>
#include <QSqlDriver>
#include <QString>
#include <sqlite3.h>

#include "core/quibrel_error.h"

namespace quibrel {

namespace {

// The arguments are value, upper_search and n; an n of 0 or less matches every row, so an empty
// search hides nothing. Example: for value "молоко" and n 3, "мол" is upper-cased to "МОЛ" and
// equals "МОЛ".
void StartsWith(sqlite3_context* context, int, sqlite3_value** arguments) {
  const auto* locale = static_cast<const QLocale*>(sqlite3_user_data(context));
  const int n = sqlite3_value_int(arguments[2]);
  const auto* search = reinterpret_cast<const char*>(sqlite3_value_text(arguments[1]));
  const QString upper_search = QString::fromUtf8(search, sqlite3_value_bytes(arguments[1]));
  if (n <= 0) {
    sqlite3_result_int(context, 1);
    return;
  }
  QString value;
  if (sqlite3_value_type(arguments[0]) != SQLITE_NULL) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(arguments[0]));
    value = QString::fromUtf8(text, sqlite3_value_bytes(arguments[0]));
  }
  sqlite3_result_int(context, locale->toUpper(value.left(n)) == upper_search ? 1 : 0);
}

void DeleteLocale(void* locale) { delete static_cast<QLocale*>(locale); }

}  // namespace

sqlite3* SqliteHandle(const QSqlDatabase& connection) {
  if (!connection.isOpen() || connection.driver() == nullptr) return nullptr;
  const QVariant handle = connection.driver()->handle();
  // Any other driver reports a different type name, so a non-SQLite connection yields null rather
  // than a wrong cast.
  if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) return nullptr;
  return *static_cast<sqlite3* const*>(handle.constData());
}

void RegisterTextFolding(const QSqlDatabase& connection) {
  sqlite3* handle = SqliteHandle(connection);
  if (handle == nullptr) {
    throw QuibrelError(QStringLiteral("The goods base has no SQLite connection to search in"));
  }
  // The locale is copied for the connection: the function runs on whichever thread owns it.
  const int result = sqlite3_create_function_v2(
      handle, "quibrel_starts_with", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, new QLocale(),
      &StartsWith, nullptr, nullptr, &DeleteLocale);
  if (result != SQLITE_OK) {
    throw QuibrelError(QStringLiteral("The search function could not be registered: %1")
                           .arg(QString::fromUtf8(sqlite3_errmsg(handle))));
  }
}

}  // namespace quibrel
