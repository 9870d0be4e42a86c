#pragma once

#include <QString>

namespace quibrel {

// Compacts a closed goods base in place when free pages make up more than a quarter of the file;
// otherwise it leaves the file alone, so a large base without deletions closes at once. SQLite's
// VACUUM rewrites the file atomically, so a failure (read-only folder, full disk) leaves the base
// as it was. Returns the error text, or an empty text on success (also when nothing was done).
QString CompactDatabase(const QString& path);

}  // namespace quibrel
