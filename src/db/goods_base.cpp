/*
 * Opens a goods base file over a named QSqlDatabase connection, checks it, and keeps row sets for
 * its tables on that connection. Open first runs OpenConnection, which refuses a missing path, a
 * folder, a file without the SQLite header, a base another program is writing to, and a base
 * missing a required table or column; only then are the row sets opened. A failure in either stage
 * closes everything before the exception is rethrown. Transaction brackets a change: it starts a
 * database transaction and disables the listed row sets' controls. Commit stores the change and
 * enables them again, while the destructor of an uncommitted one rolls back, rereads and enables
 * them.
 */
#include "db/goods_base.h"

#include <atomic>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include "core/quibrel_error.h"
#include "i18n/lang_text.h"

namespace quibrel {

namespace {

// Waited for when another program holds the file, before the base is refused.
std::atomic<int> busy_timeout_ms{3000};

// Columns each table must hold; CheckTables looks for them without letter case.
const QStringList kTicketFields{"ID", "Data"};
const QStringList kKeyPadFields{"ID", "Name"};
const QStringList kKeyFields{"ID", "PLU"};
const QStringList kScalesFields{"ID", "Name", "IP", "State", "Keypad"};

QString NotABase(const QString& path, const QString& reason) {
  return LangText("Database", "NotABase", "%1 is not a goods base: %2").arg(path, reason);
}

}  // namespace

// Read at each connection open, so a new timeout applies only to connections opened afterwards.
int GoodsBase::BusyTimeout() { return busy_timeout_ms.load(); }

void GoodsBase::SetBusyTimeout(int milliseconds) { busy_timeout_ms.store(milliseconds); }

const QStringList& GoodsBase::GoodsFields() {
  static const QStringList fields{"ID",   "PLU",   "ZirkName1",     "ZirkName2",
                                  "Type", "Price", "ZirkDuringDate"};
  return fields;
}

// Each instance gets its own connection name, so the throwaway base in Probe never shares a
// connection with an open base.
GoodsBase::GoodsBase()
    : connection_name_("goods-base-" + QUuid::createUuid().toString(QUuid::WithoutBraces)),
      goods_("Products", GoodsFields(), true),
      ticket_lines_("TicketLines", kTicketFields, false),
      keypads_("KeyPads", kKeyPadFields, false),
      keys_("Keys", kKeyFields, false),
      scales_("ScalesSettings", kScalesFields, true) {}

// The handle is released before removeDatabase, so Qt does not find the connection still in use.
GoodsBase::~GoodsBase() {
  Close();
  connection_ = QSqlDatabase();
  if (QSqlDatabase::contains(connection_name_)) QSqlDatabase::removeDatabase(connection_name_);
}

void GoodsBase::Open(const QString& path) {
  OpenConnection(path);
  try {
    // path_ is set before the row sets open; Close clears it again when one of them throws.
    path_ = path;
    goods_.Open(connection_);
    ticket_lines_.Open(connection_);
    keypads_.Open(connection_);
    keys_.Open(connection_);
    scales_.Open(connection_);
    totals_.Open(connection_);
  } catch (...) {
    Close();
    throw;
  }
}

// Runs all the checks of OpenConnection on a throwaway instance and lets its QuibrelError through,
// without opening row sets or touching this program's open base.
void GoodsBase::Probe(const QString& path) {
  GoodsBase probe;
  probe.OpenConnection(path);
  probe.Close();
}

void GoodsBase::OpenConnection(const QString& path) {
  // Closing first lets a base that is already open be opened again under another path.
  Close();
  const QFileInfo info(path);
  if (!info.exists()) {
    throw QuibrelError(
        LangText("Database", "Missing", "The goods base %1 does not exist.").arg(path));
  }
  if (info.isDir()) throw QuibrelError(NotABase(path, LangText("Database", "IsFolder", "it is a folder.")));
  CheckIsSqliteFile(path);

  // The connection is registered once per instance and reused when the base is reopened.
  if (!QSqlDatabase::contains(connection_name_)) {
    QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_name_);
  }
  connection_ = QSqlDatabase::database(connection_name_, false);
  connection_.setDatabaseName(path);
  connection_.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(BusyTimeout()));
  if (!connection_.open()) {
    const QString reason = connection_.lastError().text();
    throw QuibrelError(NotABase(path, reason));
  }
  try {
    CheckNotLocked();
    CheckTables();
  } catch (...) {
    Close();
    throw;
  }
}

void GoodsBase::Close() {
  goods_.Close();
  ticket_lines_.Close();
  keypads_.Close();
  keys_.Close();
  scales_.Close();
  totals_.Close();
  if (connection_.isOpen()) connection_.close();
  path_.clear();
}

void GoodsBase::CheckIsSqliteFile(const QString& path) const {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    throw QuibrelError(NotABase(path, file.errorString()));
  }
  // An SQLite file starts with these 16 bytes, including the closing NUL that the explicit length
  // keeps; a file shorter than 16 bytes reads fewer bytes and is refused as well.
  if (file.read(16) != QByteArray("SQLite format 3\0", 16)) {
    throw QuibrelError(
        NotABase(path, LangText("Database", "NotSqlite", "it is not a database file.")));
  }
}

void GoodsBase::CheckTables() const {
  const std::vector<std::pair<QString, QStringList>> required{
      {"Products", GoodsFields()},
      {"TicketLines", kTicketFields},
      {"KeyPads", kKeyPadFields},
      {"Keys", kKeyFields},
      {"ScalesSettings", kScalesFields},
      {"Totals", TotalsTable::Fields()}};
  for (const auto& [table, fields] : required) {
    // The table names are our own constants, never text from outside.
    QSqlQuery query(connection_);
    if (!query.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table))) {
      throw QuibrelError(NotABase(connection_.databaseName(), query.lastError().text()));
    }
    QStringList present;
    while (query.next()) present << query.value(1).toString().toLower();  // cid, name, ...
    if (present.isEmpty()) {
      throw QuibrelError(NotABase(
          connection_.databaseName(),
          LangText("Database", "NoTable", "the table %1 is missing.").arg(table)));
    }
    for (const QString& field : fields) {
      if (!present.contains(field.toLower())) {
        throw QuibrelError(NotABase(
            connection_.databaseName(),
            LangText("Database", "NoColumn", "the table %1 has no column %2.").arg(table, field)));
      }
    }
  }
}

void GoodsBase::CheckNotLocked() const {
  QSqlQuery query(connection_);
  // BEGIN IMMEDIATE takes the write lock at once, so it fails after the busy timeout while another
  // connection holds that lock; the ROLLBACK below gives the lock back.
  if (!query.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
    throw QuibrelError(LangText("Database", "Locked",
                                "The goods base %1 is in use by another program.")
                           .arg(connection_.databaseName()));
  }
  query.exec(QStringLiteral("ROLLBACK"));
}

// Leaves out the row with id itself, so a row being edited is not counted as its own duplicate; 0
// means no other row has this PLU.
int GoodsBase::DuplicatePluCount(qint64 plu, qint64 id) {
  QSqlQuery query(connection_);
  query.prepare(
      QStringLiteral("SELECT count(*) AS NumCount FROM Products WHERE PLU = ? AND ID <> ?"));
  query.addBindValue(plu);
  query.addBindValue(id);
  if (!query.exec() || !query.next()) {
    throw QuibrelError(QStringLiteral("The goods could not be counted: %1")
                           .arg(query.lastError().text()));
  }
  return query.value(0).toInt();
}

GoodsBase::Transaction::Transaction(GoodsBase& base, std::initializer_list<RowSet*> row_sets)
    : base_(base), row_sets_(row_sets) {
  // A count of the totals running on another connection would hold the commit up.
  base_.totals_.Changing();
  if (!base_.connection_.transaction()) {
    throw QuibrelError(QStringLiteral("The goods base could not start a change: %1")
                           .arg(base_.connection_.lastError().text()));
  }
  // The controls stay disabled until Commit or the destructor enables them again.
  for (RowSet* row_set : row_sets_) row_set->DisableControls();
}

void GoodsBase::Transaction::Commit() {
  // A second Commit does nothing, and after a successful one the destructor does nothing either.
  if (done_) return;
  if (!base_.connection_.commit()) {
    throw QuibrelError(QStringLiteral("The goods base could not store the change: %1")
                           .arg(base_.connection_.lastError().text()));
  }
  // done_ is set only after the commit succeeds, so a failed commit leaves the rollback and the
  // rereading to the destructor.
  done_ = true;
  for (RowSet* row_set : row_sets_) row_set->EnableControls();
  base_.totals_.Changed();
}

GoodsBase::Transaction::~Transaction() {
  if (done_) return;
  base_.connection_.rollback();
  for (RowSet* row_set : row_sets_) {
    try {
      // Each row set is read again to match the rolled-back file; a failure is swallowed because
      // an exception leaving a destructor would end the program.
      row_set->Requery();
    } catch (...) {
      // The rows in memory stay as they were; the file itself was rolled back.
    }
    row_set->EnableControls();
  }
  // Called whether the change was stored or rolled back.
  base_.totals_.Changed();
}

}  // namespace quibrel
