/*
 * Keeps an in-memory copy of one table's rows, with a cursor, an edit buffer, sorting, filtering
 * and Qt signals for views. ReadRows loads every row in ID order into rows_, giving each a serial
 * number that acts as its bookmark. visible_ lists indices into rows_ in display order after
 * filter and sort, and cursor_ is a position in visible_. Edit, Append and Insert fill pending_,
 * and Post writes pending_ with SQL before copying it into rows_. Every move first posts a pending
 * edit through CheckBrowseMode. NotifyReset, NotifyScroll and the emits guarded by
 * ControlsDisabled send no signal while ControlsDisabled holds.
 */
#include "db/row_set.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

#include "core/quibrel_error.h"
#include "i18n/lang_text.h"

namespace quibrel {

namespace {

// Bool is not counted as a number here, so a boolean falls through to the text paths in the
// comparisons.
bool IsNumber(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
      return true;
    default:
      return false;
  }
}

bool IsNullValue(const QVariant& value) { return !value.isValid() || value.isNull(); }

QString DatabaseErrorText(const QString& table, const QSqlError& error) {
  return QStringLiteral("The table %1 could not be written: %2").arg(table, error.text());
}

}  // namespace

// Returns a negative value, 0 or a positive value. Nulls come before everything, numbers compare
// by value, and other values compare as text without letter case.
int CompareFieldValues(const QVariant& a, const QVariant& b) {
  const bool a_null = IsNullValue(a);
  const bool b_null = IsNullValue(b);
  // Both null gives 0 - 0 = 0; only a null gives 0 - 1 = -1, so it sorts first; only b null gives
  // 1 - 0 = 1.
  if (a_null || b_null) return (a_null ? 0 : 1) - (b_null ? 0 : 1);
  if (IsNumber(a) && IsNumber(b)) {
    // Doubles force a floating comparison. Two integers stay in 64-bit form, which keeps values
    // above 2^53 exact.
    if (a.typeId() == QMetaType::Double || b.typeId() == QMetaType::Double) {
      const double x = a.toDouble(), y = b.toDouble();
      return x < y ? -1 : (x > y ? 1 : 0);
    }
    const qlonglong x = a.toLongLong(), y = b.toLongLong();
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  if (IsNumber(a) != IsNumber(b)) {
    // A number compared with typed text: as numbers when the text is one.
    bool ok = false;
    // For example, 5 against the text "10" compares 5 with 10 and gives -1. Text that does not
    // parse falls through to the text comparison.
    const double other = (IsNumber(a) ? b : a).toString().toDouble(&ok);
    if (ok) {
      const double x = IsNumber(a) ? a.toDouble() : other;
      const double y = IsNumber(a) ? other : b.toDouble();
      return x < y ? -1 : (x > y ? 1 : 0);
    }
  }
  return a.toString().compare(b.toString(), Qt::CaseInsensitive);
}

// query.next() returns false both at the end and on a read error; only lastError tells the two
// apart.
void CheckReadToTheEnd(const QSqlQuery& query, const QSqlDatabase& connection,
                       const QString& table) {
  if (!query.lastError().isValid()) return;
  throw QuibrelError(LangText("Database", "Damaged",
                              "The goods base %1 is damaged: the table %2 could not be read to "
                              "its end (%3).")
                         .arg(connection.databaseName(), table, query.lastError().text()));
}

// Unlike CompareFieldValues, text is compared with letter case here, so "abc" and "ABC" are not
// equal. If either side is a number, the comparison is numeric, so 5 equals "5.0".
bool FieldValuesEqual(const QVariant& a, const QVariant& b) {
  if (IsNullValue(a) || IsNullValue(b)) return IsNullValue(a) && IsNullValue(b);
  if (IsNumber(a) || IsNumber(b)) return CompareFieldValues(a, b) == 0;
  return a.toString() == b.toString();
}

RowSet::RowSet(QString table, QStringList fields, bool auto_key, QObject* parent)
    : QObject(parent), table_(std::move(table)), fields_(std::move(fields)), auto_key_(auto_key) {}

// Matches names without letter case and returns the first match, or -1 when there is none.
int RowSet::FieldIndex(const QString& name) const {
  for (int i = 0; i < fields_.size(); ++i) {
    if (fields_[i].compare(name, Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

// Sets up the rows set with SetSort and SetFilter before opening; Rebuild puts the cursor on the
// first visible row.
void RowSet::Open(const QSqlDatabase& connection) {
  connection_ = connection;
  ReadRows();
  state_ = State::kBrowse;
  Rebuild(kNoBookmark);
  NotifyReset();
}

// Drops all rows and any unposted edit without writing anything.
void RowSet::Close() {
  rows_.clear();
  visible_.clear();
  pending_.clear();
  cursor_ = -1;
  eof_ = bof_ = true;
  state_ = State::kInactive;
  connection_ = QSqlDatabase();
  NotifyReset();
}

// Any unposted edit is dropped without being written. The cursor goes to the row whose serial
// matches the kept bookmark, or to the first row otherwise.
void RowSet::Requery() {
  if (state_ == State::kInactive) return;
  const Bookmark keep = GetBookmark();
  ReadRows();
  state_ = State::kBrowse;
  pending_.clear();
  Rebuild(keep);
  NotifyReset();
}

void RowSet::ReadRows() {
  QSqlQuery query(connection_);
  query.setForwardOnly(true);
  // Field names and the table name are quoted identifiers, so every row holds exactly
  // fields_.size() values in fields_ order.
  if (!query.exec(QStringLiteral("SELECT \"%1\" FROM \"%2\" ORDER BY ID")
                      .arg(fields_.join(QStringLiteral("\", \"")), table_))) {
    throw QuibrelError(QStringLiteral("The table %1 could not be read: %2")
                           .arg(table_, query.lastError().text()));
  }
  const int count = static_cast<int>(fields_.size());
  std::vector<Row> rows;
  while (query.next()) {
    Values values(count);
    for (int i = 0; i < count; ++i) values[i] = query.value(i);
    // Serials keep counting across reads and are never reused within this row set.
    rows.push_back(Row{next_serial_++, std::move(values), true});
  }
  // A shortened list would pass for the whole table and be sent to the scales, so the rows in
  // memory are only replaced by a complete read.
  CheckReadToTheEnd(query, connection_, table_);
  rows_ = std::move(rows);
}

// A row not yet stored, such as one being inserted, stays visible whatever the filter says; so
// does every row when filtering is off or no filter is set.
bool RowSet::Accepts(const Row& row) const {
  return !filtered_ || !filter_ || !row.stored || filter_(row.values);
}

void RowSet::Rebuild(Bookmark keep) {
  visible_.clear();
  visible_.reserve(rows_.size());
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (Accepts(rows_[i])) visible_.push_back(static_cast<int>(i));
  }
  const int sort_index = FieldIndex(sort_field_);
  // An empty or unknown sort field leaves the rows in ID order, with appended rows at the end.
  if (sort_index >= 0) SortVisible(sort_index);
  const int position = PositionOf(keep);
  // A kept row that is no longer visible sends the cursor to position 0, and an empty list gives
  // -1.
  cursor_ = visible_.empty() ? -1 : (position >= 0 ? position : 0);
  eof_ = bof_ = visible_.empty();
}

namespace {

// A field value prepared once for sorting, so that comparisons do no conversions. It orders as
// CompareFieldValues does: null first, numbers by value, text without letter case.
struct SortKey {
  int kind;  // 0 null, 1 number, 2 text
  double number;
  QString text;

  // Each key is built once per visible row, so the sort does not convert a QVariant on every
  // comparison.
  static SortKey Of(const QVariant& value) {
    if (IsNullValue(value)) return {0, 0, QString()};
    if (IsNumber(value)) return {1, value.toDouble(), QString()};
    // Text is case-folded once here, so later comparisons are plain and still ignore letter case.
    return {2, 0, value.toString().toCaseFolded()};
  }
  int Compare(const SortKey& other) const {
    if (kind != other.kind) {
      // Mixed numbers and text keep the full comparison (numeric text), which is rare.
      return kind == 0 || other.kind == 0 ? (kind == 0 ? -1 : 1) : 2;
    }
    if (kind == 1) return number < other.number ? -1 : (number > other.number ? 1 : 0);
    if (kind == 2) return text.compare(other.text);
    return 0;
  }
};

}  // namespace

void RowSet::SortVisible(int sort_index) {
  const bool descending = sort_order_ == Qt::DescendingOrder;
  // Keys are indexed by row index, not by display position; entries for hidden rows stay default
  // and are never read.
  std::vector<SortKey> keys(rows_.size());
  for (int index : visible_) keys[index] = SortKey::Of(rows_[index].values[sort_index]);
  // The stable sort keeps equal keys in their prior order, which is ID order, in both directions,
  // because descending only flips the test.
  std::stable_sort(visible_.begin(), visible_.end(), [&](int x, int y) {
    int c = keys[x].Compare(keys[y]);
    if (c == 2) c = CompareFieldValues(rows_[x].values[sort_index], rows_[y].values[sort_index]);
    return descending ? c > 0 : c < 0;
  });
}

// Linear search over the visible rows; a bookmark of a hidden or removed row gives -1.
int RowSet::PositionOf(Bookmark serial) const {
  if (serial == kNoBookmark) return -1;
  for (size_t i = 0; i < visible_.size(); ++i) {
    if (rows_[visible_[i]].serial == serial) return static_cast<int>(i);
  }
  return -1;
}

// Moves are refused when a pending edit exists and Post declines it, for example because the
// before-post hook says no.
bool RowSet::CheckBrowseMode() {
  if (!IsEditing()) return true;
  return Post();
}

void RowSet::SetCursor(int position) {
  if (visible_.empty()) {
    cursor_ = -1;
    return;
  }
  // An out-of-range position is clamped: -3 goes to row 0, and 99 in a 5-row list goes to row 4.
  // AfterScroll is emitted only if the cursor actually changed.
  const int clamped = std::clamp(position, 0, RecordCount() - 1);
  const bool moved = clamped != cursor_;
  cursor_ = clamped;
  if (moved) NotifyScroll();
}

// bof_ is true even on a non-empty list, as for a move that reached the start; eof_ is true only
// when the list is empty.
void RowSet::First() {
  if (!CheckBrowseMode()) return;
  SetCursor(0);
  bof_ = true;
  eof_ = visible_.empty();
}

void RowSet::Last() {
  if (!CheckBrowseMode()) return;
  SetCursor(RecordCount() - 1);
  eof_ = true;
  bof_ = visible_.empty();
}

// On the last row the cursor stays put and only eof_ turns true.
void RowSet::Next() {
  if (!CheckBrowseMode()) return;
  if (cursor_ + 1 < RecordCount()) {
    SetCursor(cursor_ + 1);
    eof_ = false;
  } else {
    eof_ = true;
  }
  bof_ = visible_.empty();
}

void RowSet::Prior() {
  if (!CheckBrowseMode()) return;
  if (cursor_ > 0) {
    SetCursor(cursor_ - 1);
    bof_ = false;
  } else {
    bof_ = true;
  }
  eof_ = visible_.empty();
}

void RowSet::MoveBy(int distance) {
  if (!CheckBrowseMode() || visible_.empty()) return;
  const int target = cursor_ + distance;
  SetCursor(target);
  // The flags come from the unclamped target: from position 3 of 5 rows, MoveBy(10) lands on 4
  // with eof_ true, and MoveBy(-10) lands on 0 with bof_ true.
  eof_ = target >= RecordCount();
  bof_ = target < 0;
}

void RowSet::MoveTo(int position) {
  if (!CheckBrowseMode() || visible_.empty()) return;
  SetCursor(position);
  eof_ = bof_ = false;
}

// An unknown field throws; a known field on an empty list yields a null value.
QVariant RowSet::FieldByName(const QString& name) const {
  const int field = FieldIndex(name);
  if (field < 0) throw QuibrelError(QStringLiteral("%1 has no field %2").arg(table_, name));
  if (cursor_ < 0) return QVariant();
  return ValueAt(cursor_, field);
}

QVariant RowSet::ValueAt(int position, int field) const {
  if (position < 0 || position >= RecordCount() || field < 0 || field >= fields_.size()) {
    return QVariant();
  }
  // While a row is edited or inserted, its cell values come from the edit buffer, so views show
  // unposted changes.
  if (position == cursor_ && IsEditing()) return pending_[field];
  return rows_[visible_[position]].values[field];
}

void RowSet::SetFieldValue(const QString& name, const QVariant& value) {
  const int field = FieldIndex(name);
  if (field < 0) throw QuibrelError(QStringLiteral("%1 has no field %2").arg(table_, name));
  // Setting a value starts an edit on its own. If no edit can start, because the set is inactive
  // or there is no current row, the value is silently ignored.
  if (!IsEditing()) Edit();
  if (!IsEditing()) return;
  pending_[field] = value;
  if (!ControlsDisabled()) emit RowChanged(cursor_);
}

void RowSet::SetState(State state) {
  if (state_ == state) return;
  state_ = state;
  if (!ControlsDisabled()) emit StateChanged();
}

void RowSet::Edit() {
  // Only a current row in browse state can be edited; its stored values are copied as the starting
  // point.
  if (state_ != State::kBrowse || cursor_ < 0) return;
  pending_ = rows_[visible_[cursor_]].values;
  SetState(State::kEdit);
}

// The new row is added in memory only, marked as not stored. It reaches the table on Post or
// vanishes on Cancel.
void RowSet::Append() {
  if (!CheckBrowseMode() || state_ == State::kInactive) return;
  rows_.push_back(Row{next_serial_++, Values(fields_.size()), false});
  visible_.push_back(static_cast<int>(rows_.size() - 1));
  pending_ = Values(fields_.size());
  cursor_ = RecordCount() - 1;
  eof_ = bof_ = false;
  if (!ControlsDisabled()) emit RowInserted(cursor_);
  SetState(State::kInsert);
  NotifyScroll();
}

void RowSet::Insert() {
  if (!CheckBrowseMode() || state_ == State::kInactive) return;
  const int position = std::max(cursor_, 0);
  rows_.push_back(Row{next_serial_++, Values(fields_.size()), false});
  // The new row goes to the end of rows_, but is shown at the cursor's position, pushing the
  // current row down.
  visible_.insert(visible_.begin() + position, static_cast<int>(rows_.size() - 1));
  pending_ = Values(fields_.size());
  cursor_ = position;
  eof_ = bof_ = false;
  if (!ControlsDisabled()) emit RowInserted(cursor_);
  SetState(State::kInsert);
  NotifyScroll();
}

bool RowSet::Post() {
  if (!IsEditing()) return true;
  // The hook may refuse, which leaves the edit open, or it may call Cancel, which the next line
  // detects.
  if (before_post_ && !before_post_(*this)) return false;
  if (!IsEditing()) return false;  // the hook cancelled
  const bool insert = state_ == State::kInsert;
  QVariant new_id;
  // If the write throws, the row in memory and the edit state are left unchanged, so the user can
  // correct and post again.
  WriteRow(pending_, insert, &new_id);
  Row& row = rows_[visible_[cursor_]];
  row.values = pending_;
  if (insert) {
    // For an auto-key table the database's new ID goes into field 0, so later updates and deletes
    // find the row.
    if (auto_key_) row.values[0] = new_id;
    row.stored = true;
  }
  pending_.clear();
  SetState(State::kBrowse);
  if (!ControlsDisabled()) emit RowChanged(cursor_);
  return true;
}

void RowSet::WriteRow(const Values& values, bool insert, QVariant* new_id) {
  QSqlQuery query(connection_);
  QStringList columns;
  // Field 0 is treated as ID. With fields {ID, PLU, Name}, an auto-key insert writes (PLU, Name),
  // a plain insert writes all three, and an update sets PLU and Name WHERE ID = values[0].
  const int first = (insert && auto_key_) ? 1 : (insert ? 0 : 1);
  for (int i = first; i < fields_.size(); ++i) columns << '"' + fields_[i] + '"';
  if (insert) {
    QStringList marks;
    for (int i = first; i < fields_.size(); ++i) marks << QStringLiteral("?");
    query.prepare(QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (%3)")
                      .arg(table_, columns.join(", "), marks.join(", ")));
    for (int i = first; i < fields_.size(); ++i) query.addBindValue(values[i]);
  } else {
    QStringList assignments;
    for (const QString& column : columns) assignments << column + QStringLiteral(" = ?");
    query.prepare(QStringLiteral("UPDATE \"%1\" SET %2 WHERE ID = ?")
                      .arg(table_, assignments.join(", ")));
    for (int i = first; i < fields_.size(); ++i) query.addBindValue(values[i]);
    query.addBindValue(values[0]);
  }
  if (!query.exec()) throw QuibrelError(DatabaseErrorText(table_, query.lastError()));
  if (insert && new_id != nullptr) *new_id = auto_key_ ? query.lastInsertId() : values[0];
}

// Cancelling an insert removes the unstored row completely; cancelling an edit just drops the
// buffer and redraws the row.
void RowSet::Cancel() {
  if (!IsEditing()) return;
  const bool insert = state_ == State::kInsert;
  pending_.clear();
  if (insert) {
    RemoveCurrentRow();
    SetState(State::kBrowse);
    NotifyScroll();
    return;
  }
  SetState(State::kBrowse);
  if (!ControlsDisabled()) emit RowChanged(cursor_);
}

void RowSet::Delete() {
  if (cursor_ < 0) return;
  // An unposted new row is only discarded, since the table does not hold it.
  if (state_ == State::kInsert) {
    Cancel();
    return;
  }
  const int removed_row = visible_[cursor_];
  QSqlQuery query(connection_);
  query.prepare(QStringLiteral("DELETE FROM \"%1\" WHERE ID = ?").arg(table_));
  query.addBindValue(rows_[removed_row].values[0]);
  // The table is changed first, so a failed delete throws before the row leaves memory.
  if (!query.exec()) throw QuibrelError(DatabaseErrorText(table_, query.lastError()));
  pending_.clear();
  RemoveCurrentRow();
  SetState(State::kBrowse);
  NotifyScroll();
}

// Erasing from rows_ shifts the later row indices, so every later index in visible_ is lowered by
// one.
void RowSet::RemoveCurrentRow() {
  const int removed_row = visible_[cursor_];
  const int position = cursor_;
  rows_.erase(rows_.begin() + removed_row);
  visible_.erase(visible_.begin() + position);
  for (int& index : visible_) {
    if (index > removed_row) --index;
  }
  if (!ControlsDisabled()) emit RowRemoved(position);
  // The cursor stays at the same position, or moves back when the last row went: removing position
  // 2 of 3 leaves it at 1.
  cursor_ = visible_.empty() ? -1 : std::min(position, RecordCount() - 1);
  eof_ = bof_ = visible_.empty();
}

// Any pending edit or insert is dropped first, then every table row is deleted and the in-memory
// list emptied.
void RowSet::DeleteAll() {
  Cancel();
  QSqlQuery query(connection_);
  if (!query.exec(QStringLiteral("DELETE FROM \"%1\"").arg(table_))) {
    throw QuibrelError(DatabaseErrorText(table_, query.lastError()));
  }
  rows_.clear();
  Rebuild(kNoBookmark);
  NotifyReset();
}

// Finds the first visible row whose stored value matches, ignoring unposted changes. It fails
// without moving if the pending edit cannot be posted.
bool RowSet::Locate(const QString& field, const QVariant& value) {
  const int index = FieldIndex(field);
  if (index < 0) return false;
  for (int position = 0; position < RecordCount(); ++position) {
    if (FieldValuesEqual(rows_[visible_[position]].values[index], value)) {
      if (!CheckBrowseMode()) return false;
      SetCursor(position);
      eof_ = bof_ = false;
      return true;
    }
  }
  return false;
}

// Read-only search over the visible rows; the cursor does not move. A missing field or no match
// gives a null value.
QVariant RowSet::Lookup(const QString& key_field, const QVariant& key_value,
                        const QString& result_field) const {
  const int key = FieldIndex(key_field);
  const int result = FieldIndex(result_field);
  if (key < 0 || result < 0) return QVariant();
  for (int index : visible_) {
    if (FieldValuesEqual(rows_[index].values[key], key_value)) return rows_[index].values[result];
  }
  return QVariant();
}

// A bookmark is the row's serial, so it survives sorting and filtering but not a new read of the
// table.
RowSet::Bookmark RowSet::GetBookmark() const {
  if (cursor_ < 0 || cursor_ >= RecordCount()) return kNoBookmark;
  return rows_[visible_[cursor_]].serial;
}

bool RowSet::BookmarkValid(Bookmark bookmark) const { return PositionOf(bookmark) >= 0; }

bool RowSet::GotoBookmark(Bookmark bookmark) {
  const int position = PositionOf(bookmark);
  if (position < 0 || !CheckBrowseMode()) return false;
  SetCursor(position);
  eof_ = bof_ = false;
  return true;
}

// A failed or refused post leaves the set editing, and the sort or filter change that called this
// is skipped.
bool RowSet::SettlePendingRow() {
  if (IsEditing()) Post();
  return !IsEditing();
}

void RowSet::SetSort(const QString& field, Qt::SortOrder order) {
  if (!SettlePendingRow()) return;
  sort_field_ = field;
  sort_order_ = order;
  Rebuild(GetBookmark());
  NotifyReset();
}

void RowSet::SetFilter(RowFilter filter) {
  filter_ = std::move(filter);
  if (filtered_) Refilter();
}

// Turning filtering on or off is refused while a pending edit cannot be posted.
void RowSet::SetFiltered(bool filtered) {
  if (filtered_ == filtered) return;
  if (state_ != State::kInactive && !SettlePendingRow()) return;
  filtered_ = filtered;
  Refilter();
}

void RowSet::Refilter() {
  if (state_ == State::kInactive || !SettlePendingRow()) return;
  Rebuild(GetBookmark());
  NotifyReset();
}

// Calls beyond the count are ignored; when the count returns to zero, views get one reset to catch
// up on all skipped changes.
void RowSet::EnableControls() {
  if (disabled_ == 0) return;
  if (--disabled_ == 0) NotifyReset();
}

// Views are told to reload everything and then that the cursor may have moved.
void RowSet::NotifyReset() {
  if (ControlsDisabled()) return;
  emit RowsReset();
  emit AfterScroll();
}

void RowSet::NotifyScroll() {
  if (!ControlsDisabled()) emit AfterScroll();
}

}  // namespace quibrel
