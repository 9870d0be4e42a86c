/*
 * A table model over the totals that keeps only a few blocks of rows in memory. Reload builds a
 * TotalsReader, reads the first block plus one row, and so learns whether the count is known. If
 * it is not, rows grow through fetchMore while a count runs, either through TotalsCounter or, with
 * no base path, on this thread. data() reaches rows through BlockAt, which reads missing blocks
 * and evicts the least recently used. ticket_ ties each count to its Reload, and changing_ blocks
 * nested fetches and counts while rows are being announced.
 */
#include "totals/totals_model.h"

#include "core/quibrel_error.h"
#include "totals/totals_dates.h"

namespace quibrel {

namespace {

constexpr int kLastColumn = 8, kReadColumn = 9;

const char* const kDefaultTitles[] = {"Scales",      "PLU",      "Name",
                                      "Type",        "Day qty.", "Day transactions",
                                      "Month qty.",  "Month transactions",
                                      "Last transaction", "Read at"};

bool IsNumberColumn(int column) { return column == 1 || (column >= 4 && column <= 7); }

}  // namespace

TotalsModel::TotalsModel(QObject* parent, int block_size, int blocks_kept)
    : QAbstractTableModel(parent), block_size_(block_size), blocks_kept_(std::max(blocks_kept, 2)) {
  for (const char* title : kDefaultTitles) titles_ << QString::fromLatin1(title);
  connect(&counter_, &TotalsCounter::Counted, this, &TotalsModel::Counted);
  connect(&counter_, &TotalsCounter::Failed, this,
          [this](quint64 ticket, const QString& text) {
            // A failure from an outdated count is dropped by the same ticket check that Counted
            // uses.
            if (ticket == ticket_) emit ReadFailed(text);
          });
}

TotalsModel::~TotalsModel() { counter_.Cancel(); }

void TotalsModel::SetConnection(const QSqlDatabase& connection, const QString& base_path) {
  connection_ = connection;
  base_path_ = base_path;
  Reload();
}

void TotalsModel::SetFilter(const TotalsFilter& filter) {
  filter_ = filter;
  Reload();
}

void TotalsModel::StopCounting() {
  // The ticket is raised first, so any result already queued from the cancelled count fails the
  // check in Counted.
  ++ticket_;
  counter_.Cancel();
}

void TotalsModel::Reload() {
  StopCounting();
  // changing_ stays set through the reset, so canFetchMore refuses and Counted ignores results
  // while views query again.
  changing_ = true;
  beginResetModel();
  blocks_.clear();
  block_use_.clear();
  row_count_ = 0;
  count_known_ = true;
  reader_.reset();
  QString failure;
  if (connection_.isOpen()) {
    reader_ = std::make_unique<TotalsReader>(connection_, filter_);
    try {
      // One row more than a block tells whether the list goes on, without counting it.
      Block first = reader_->After(nullptr, block_size_ + 1);
      // Example with block size 256: 257 rows back means more exist, so the extra row is dropped
      // and a count starts. 200 rows back means the list holds exactly 200.
      count_known_ = first.size() <= block_size_;
      if (!count_known_) first.resize(block_size_);
      row_count_ = static_cast<int>(first.size());
      Keep(0, std::move(first));
    } catch (const QuibrelError& error) {
      failure = error.text();
      row_count_ = 0;
      count_known_ = true;
    }
  }
  endResetModel();
  changing_ = false;
  // Counting starts only after changing_ is cleared, because a count made on this thread calls
  // Counted at once and would otherwise be ignored.
  if (!count_known_) StartCount();
  emit ListChanged();
  if (!failure.isEmpty()) emit ReadFailed(failure);
}

void TotalsModel::StartCount() {
  ++ticket_;
  if (base_path_.isEmpty()) {
    try {
      Counted(ticket_, reader_->Count());
    } catch (const QuibrelError& error) {
      emit ReadFailed(error.text());
    }
    return;
  }
  counter_.Start(base_path_, filter_, ticket_);
}

void TotalsModel::Counted(quint64 ticket, qint64 count) {
  if (ticket != ticket_ || count_known_ || changing_) return;
  count_known_ = true;
  // Counts above the int range are clipped, since the model counts rows as int. If the count is
  // not above the rows already shown, nothing is inserted, but the count still becomes known.
  const int total = static_cast<int>(std::min<qint64>(count, std::numeric_limits<int>::max()));
  if (total > row_count_) {
    changing_ = true;
    beginInsertRows({}, row_count_, total - 1);
    row_count_ = total;
    endInsertRows();
    changing_ = false;
  }
  emit ListChanged();
}

void TotalsModel::Keep(qint64 block, Block rows) {
  // The block moves to the end of block_use_, then blocks are evicted from the front. Example with
  // two kept: keeping 0, 1, then 2 drops block 0.
  blocks_.insert(block, std::move(rows));
  block_use_.removeOne(block);
  block_use_.append(block);
  while (block_use_.size() > blocks_kept_) blocks_.remove(block_use_.takeFirst());
}

const TotalsModel::Block* TotalsModel::BlockAt(qint64 block) {
  auto found = blocks_.constFind(block);
  if (found != blocks_.constEnd()) {
    block_use_.removeOne(block);
    block_use_.append(block);
    return &*found;
  }
  if (reader_ == nullptr) return nullptr;
  try {
    Keep(block, ReadBlock(block));
  } catch (const QuibrelError& error) {
    emit ReadFailed(error.text());
    return nullptr;
  }
  // Keep has just placed this block last in block_use_, so it was not evicted and the reference
  // holds until the next Keep.
  return &blocks_[block];
}

TotalsModel::Block TotalsModel::ReadBlock(qint64 block) {
  const qint64 start = block * block_size_;
  // The last block may be short: with 600 rows and block size 256, block 2 wants 600 - 512 = 88
  // rows.
  const int wanted = static_cast<int>(std::min<qint64>(block_size_, row_count_ - start));
  if (wanted <= 0) return {};
  // From a neighbour's key: one index step, wherever the block lies.
  auto before = blocks_.constFind(block - 1);
  // Only a full previous block is used, because only then is its last row the row just before
  // start.
  if (before != blocks_.constEnd() && before->size() == block_size_) {
    return reader_->After(&before->last(), wanted);
  }
  auto after = blocks_.constFind(block + 1);
  if (after != blocks_.constEnd() && !after->isEmpty()) {
    return reader_->Before(&after->first(), wanted);
  }
  // From the nearer end; the last rows cost no walk at all.
  const qint64 rows_after = row_count_ - (start + wanted);
  // Example: 10000 rows at block size 256; block 38 starts at 9728 and wants 256. Only 16 rows lie
  // after it, so it is read backwards from the end at offset 16. This needs a known count.
  if (count_known_ && rows_after < start) return reader_->AtOffset(rows_after, wanted, true);
  return reader_->AtOffset(start, wanted, false);
}

const TotalsRow* TotalsModel::RowAt(int position) {
  if (position < 0 || position >= row_count_) return nullptr;
  const Block* block = BlockAt(position / block_size_);
  const int offset = position % block_size_;
  if (block == nullptr || offset >= block->size()) return nullptr;
  return &(*block)[offset];
}

QVector<qint64> TotalsModel::IdsAt(const QList<QPair<int, int>>& ranges) {
  QVector<qint64> ids;
  for (const auto& [first, last] : ranges) {
    if (first > last || first < 0 || last >= row_count_) continue;
    // A long range is read from the key of the row before it, in one query per range.
    const TotalsRow* before = first > 0 ? RowAt(first - 1) : nullptr;
    if (first > 0 && before == nullptr) {
      throw QuibrelError(QStringLiteral("The totals before row %1 could not be read").arg(first));
    }
    // The key is copied: reading the range may drop the block it came from.
    const std::optional<TotalsRow> start_key =
        before != nullptr ? std::optional<TotalsRow>(*before) : std::nullopt;
    const QVector<TotalsRow> rows =
        reader_->After(start_key ? &*start_key : nullptr, last - first + 1);
    for (const TotalsRow& row : rows) ids << row.id;
  }
  return ids;
}

int TotalsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : row_count_;
}

int TotalsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(TotalsColumns().size());
}

QVariant TotalsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= row_count_ || index.column() >= columnCount()) return {};
  if (role == Qt::TextAlignmentRole) {
    return QVariant::fromValue(IsNumberColumn(index.column()) ? Qt::AlignRight | Qt::AlignVCenter
                                                              : Qt::AlignLeft | Qt::AlignVCenter);
  }
  if (role != Qt::DisplayRole) return {};
  // Fetching a block is the cache's business, not a change the grid can see.
  const TotalsRow* row = const_cast<TotalsModel*>(this)->RowAt(index.row());
  if (row == nullptr) return {};
  const QVariant& value = row->values[index.column()];
  if (index.column() == kLastColumn || index.column() == kReadColumn) {
    return moment_text_(value);
  }
  return value.isNull() ? QVariant() : value;
}

QVariant TotalsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
      section < titles_.size()) {
    return titles_[section];
  }
  return QAbstractTableModel::headerData(section, orientation, role);
}

bool TotalsModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                                int role) {
  if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::EditRole) ||
      section < 0 || section >= titles_.size()) {
    return false;
  }
  titles_[section] = value.toString();
  emit headerDataChanged(orientation, section, section);
  return true;
}

bool TotalsModel::canFetchMore(const QModelIndex& parent) const {
  // Views ask for more while a reset or the rows of the last fetch are being announced.
  return !parent.isValid() && !count_known_ && reader_ != nullptr && !changing_;
}

void TotalsModel::fetchMore(const QModelIndex& parent) {
  if (!canFetchMore(parent)) return;
  // The next block is read from the key of the last row shown, with one extra row to learn whether
  // the list ends there.
  const TotalsRow* last = RowAt(row_count_ - 1);
  if (last == nullptr) return;
  const TotalsRow key = *last;
  Block more;
  try {
    more = reader_->After(&key, block_size_ + 1);
  } catch (const QuibrelError& error) {
    emit ReadFailed(error.text());
    return;
  }
  const bool ends = more.size() <= block_size_;
  if (!ends) more.resize(block_size_);
  if (!more.isEmpty()) {
    const int added = static_cast<int>(more.size());
    changing_ = true;
    beginInsertRows({}, row_count_, row_count_ + added - 1);
    // row_count_ is a block boundary here, because fetches only add full blocks until the end is
    // reached.
    Keep(row_count_ / block_size_, std::move(more));
    row_count_ += added;
    endInsertRows();
    changing_ = false;
  }
  if (ends) {
    // Once the end is reached the count is no longer needed, so the count in progress is stopped
    // and its result discarded.
    StopCounting();
    count_known_ = true;
    emit ListChanged();
  }
}

}  // namespace quibrel
