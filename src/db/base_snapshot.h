#pragma once

#include <QString>
#include <optional>

namespace quibrel {

// The extension goods bases carry.
inline constexpr char kBaseExtension[] = ".db";

// NAME as the file name of a goods base: ".db" is appended unless the name already ends in
// exactly ".db" (Shop gives Shop.db, Shop.DB gives Shop.DB.db).
QString WithBaseExtension(const QString& name);

// Removes the files SQLite keeps beside the base at path while it writes (a rollback journal, a
// write-ahead log and its index). Left behind by a crash, they belong to the old content of that
// name: SQLite would play them back into whatever base next takes the name, and damage it.
// Returns the reason when one could not be removed.
std::optional<QString> RemoveLeftoverJournals(const QString& path);

// Writes a consistent copy of the goods base source to target, replacing target. The copy is
// SQLite's own (VACUUM INTO), not the file's bytes, so it never holds half of a write another
// connection is making, and committed changes still in a write-ahead log are in it. The copy is
// made beside target and renamed over it at the end, so a failure leaves target as it was; the
// journals of target's old content go just before.
// Returns the reason when it failed.
std::optional<QString> SnapshotBase(const QString& source, const QString& target);

}  // namespace quibrel
