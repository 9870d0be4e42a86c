/*
 * Counts the totals that match a filter on a worker thread, through its own read-only SQLite
 * connection. The result is reported by the Counted or Failed signal, tagged with the caller's
 * ticket. Start cancels any running count first, so at most one thread runs at a time. Cancel
 * interrupts the running query through the shared handle and then joins the thread.
 */
#include "totals/totals_counter.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QUuid>
#include <sqlite3.h>

#include "core/quibrel_error.h"
#include "db/text_folding.h"
#include "totals/totals_reader.h"

namespace quibrel {

TotalsCounter::TotalsCounter(QObject* parent) : QObject(parent) {}

// Joining here keeps the worker from outliving the object it writes to.
TotalsCounter::~TotalsCounter() { Cancel(); }

void TotalsCounter::Start(const QString& base_path, const TotalsFilter& filter, quint64 ticket) {
  Cancel();
  cancelled_ = false;
  thread_ = std::thread(&TotalsCounter::Count, this, base_path, filter, ticket);
}

void TotalsCounter::Cancel() {
  {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
    // handle_ is set and cleared under the same mutex in Count, so the interrupt reaches only a
    // connection that is still open.
    if (handle_ != nullptr) sqlite3_interrupt(handle_);
  }
  if (thread_.joinable()) thread_.join();
}

void TotalsCounter::Count(QString base_path, TotalsFilter filter, quint64 ticket) {
  // A unique name per run keeps this connection apart from every other connection in the process.
  const QString name = "totals-count-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
  qint64 count = -1;
  QString error;
  {
    QSqlDatabase connection = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    connection.setDatabaseName(base_path);
    connection.setConnectOptions(
        QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=3000"));
    if (!connection.open()) {
      error = connection.lastError().text();
    } else {
      try {
        RegisterTextFolding(connection);
        {
          std::lock_guard lock(mutex_);
          handle_ = SqliteHandle(connection);
        }
        // The sort does not change a count.
        filter.sort_field.clear();
        if (!cancelled_) count = TotalsReader(connection, filter).Count();
      } catch (const QuibrelError& failure) {
        error = failure.text();
      }
      {
        std::lock_guard lock(mutex_);
        handle_ = nullptr;
      }
      connection.close();
    }
  }
  // The inner scope has already destroyed the QSqlDatabase object, so no handle to the connection
  // is still in use when it is removed.
  QSqlDatabase::removeDatabase(name);
  // A cancelled count emits nothing, neither a result nor an error.
  if (cancelled_) return;
  if (count >= 0) {
    emit Counted(ticket, count);
  } else {
    emit Failed(ticket, error);
  }
}

}  // namespace quibrel
