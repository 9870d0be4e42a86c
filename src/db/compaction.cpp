#include "db/compaction.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include "i18n/lang_text.h"

namespace quibrel {

namespace {

// VACUUM rewrites the whole file: minutes for a base of gigabytes. It is worth that only when
// deletions have left a good share of the file unused.
constexpr double kFreeShareWorthCompacting = 0.25;

// -1 when the pragma could not be read.
qint64 PragmaNumber(QSqlQuery& query, const QString& pragma) {
  if (!query.exec("PRAGMA " + pragma) || !query.next()) return -1;
  return query.value(0).toLongLong();
}

}  // namespace

QString CompactDatabase(const QString& path) {
  if (!QFileInfo(path).isFile()) {
    return LangText("Database", "Missing", "The goods base %1 does not exist.").arg(path);
  }
  const QString name = "compaction-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
  QString error;
  {
    QSqlDatabase connection = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    connection.setDatabaseName(path);
    connection.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=3000"));
    if (!connection.open()) {
      error = connection.lastError().text();
    } else {
      QSqlQuery query(connection);
      const qint64 pages = PragmaNumber(query, QStringLiteral("page_count"));
      const qint64 free_pages = PragmaNumber(query, QStringLiteral("freelist_count"));
      // When the counts cannot be read, compact as before rather than leave waste behind.
      const bool worth_it = pages <= 0 || free_pages < 0 ||
                            static_cast<double>(free_pages) > kFreeShareWorthCompacting * pages;
      if (worth_it && !query.exec(QStringLiteral("VACUUM"))) error = query.lastError().text();
      query.finish();
      connection.close();
    }
  }
  QSqlDatabase::removeDatabase(name);
  if (error.isEmpty()) return QString();
  return LangText("Database", "CompactFailed", "The goods base %1 could not be compacted: %2")
      .arg(path, error);
}

}  // namespace quibrel
