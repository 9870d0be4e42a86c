#pragma once

#include <QSqlDatabase>

struct sqlite3;

namespace quibrel {

// SQLite's own upper() and LIKE fold only ASCII letters, so a search for "мол" would never find
// "МОЛОКО". This registers on the connection the SQL function
//   quibrel_starts_with(value, upper_search, n)
// which is 1 when the first n characters of value, upper-cased in the user's locale, equal
// upper_search (the search text upper-cased the same way; n is its length before). A null value
// counts as empty text. Every connection that filters totals registers it. Throws QuibrelError.
void RegisterTextFolding(const QSqlDatabase& connection);

// The raw SQLite handle of an open Qt connection, or null.
sqlite3* SqliteHandle(const QSqlDatabase& connection);

}  // namespace quibrel
