/*
 * Copies a goods base under another name without touching the base in use. SnapshotBase checks the
 * source and the target, reserves an empty temporary file beside the target, fills it with VACUUM
 * INTO over a connection of its own, removes leftover journals of the target's name, and then
 * renames the temporary file over the target. Each step returns a readable reason on failure and
 * stops there. The temporary file is removed on scope exit unless the rename has succeeded.
 */
#include "db/base_snapshot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <QUuid>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "db/goods_base.h"
#include "i18n/lang_text.h"

namespace quibrel {

namespace {

// Copies through a connection of its own, so the base in use is never disturbed.
std::optional<QString> VacuumInto(const QString& source, const QString& target) {
  // A unique connection name keeps this connection apart from the open base's connection and from
  // any other snapshot made at the same time.
  const QString name = "base-snapshot-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
  std::optional<QString> reason;
  {
    QSqlDatabase connection = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    connection.setDatabaseName(source);
    // The same busy timeout as the open base waits out another writer instead of failing at once.
    connection.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(GoodsBase::BusyTimeout()));
    if (!connection.open()) {
      reason = connection.lastError().text();
    } else {
      QSqlQuery query(connection);
      query.prepare(QStringLiteral("VACUUM INTO ?"));
      query.addBindValue(target);
      if (!query.exec()) reason = query.lastError().text();
      query.finish();
      connection.close();
    }
  }
  QSqlDatabase::removeDatabase(name);
  return reason;
}

}  // namespace

std::optional<QString> RemoveLeftoverJournals(const QString& path) {
  // Stops at the first file that exists but cannot be removed; the files after it in the list are
  // not tried.
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    QFile leftover(path + QLatin1String(suffix));
    if (leftover.exists() && !leftover.remove()) {
      return LangText("Database", "JournalNotRemoved",
                      "the leftover journal %1 could not be removed: %2")
          .arg(QDir::toNativeSeparators(leftover.fileName()), leftover.errorString());
    }
  }
  return std::nullopt;
}

QString WithBaseExtension(const QString& name) {
  return name.endsWith(QLatin1String(kBaseExtension), Qt::CaseSensitive)
             ? name
             : name + QLatin1String(kBaseExtension);
}

std::optional<QString> SnapshotBase(const QString& source, const QString& target) {
  const QFileInfo source_info(source);
  if (!source_info.isFile()) {
    return LangText("Database", "SourceMissing", "%1 does not exist.").arg(source);
  }
  const QFileInfo target_info(target);
  if (target_info.isDir()) {
    return LangText("Database", "IsFolder", "it is a folder.");
  }
  // VACUUM INTO writes only into a new or empty file: an empty one reserved beside the target.
  QTemporaryFile partial(target_info.absolutePath() + "/." + target_info.fileName() +
                         ".XXXXXX.partial");
  // Closing releases the handle so that SQLite can open the file by name; the QTemporaryFile
  // object still deletes it when it goes out of scope.
  if (!partial.open()) return partial.errorString();
  partial.close();
  if (std::optional<QString> reason =
          VacuumInto(source_info.absoluteFilePath(), partial.fileName())) {
    return reason;
  }
  if (std::optional<QString> reason = RemoveLeftoverJournals(target_info.absoluteFilePath())) {
    return reason;
  }
  // QTemporaryFile creates its file readable by the owner only; the snapshot gets the permissions
  // a base made from the template gets.
  partial.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                         QFile::WriteGroup | QFile::ReadOther);
  // rename() replaces the target in one step; QFile::rename would refuse an existing one.
  if (std::rename(QFile::encodeName(partial.fileName()).constData(),
                  QFile::encodeName(target_info.absoluteFilePath()).constData()) != 0) {
    return QString::fromLocal8Bit(std::strerror(errno));
  }
  // After the rename the temporary name no longer exists, so automatic removal is turned off.
  partial.setAutoRemove(false);
  return std::nullopt;
}

}  // namespace quibrel
