#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QItemSelection>
#include <QList>
#include <QLocale>
#include <QSqlDatabase>
#include <QStringList>
#include <memory>

#include "totals/totals_counter.h"
#include "totals/totals_dates.h"
#include "totals/totals_reader.h"

namespace quibrel {

// The totals grid's model: a window onto the database. Rows are fetched in blocks as the grid
// asks for them and a bounded number of blocks is kept, so memory stays small on millions of
// rows. A block is reached from a neighbouring block's key, or from the nearer end of the list,
// so the last rows come as quickly as the first. Until the count is known the list grows block
// by block as the grid scrolls; the count runs on another thread.
class TotalsModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  static constexpr int kDefaultBlockSize = 256;
  static constexpr int kDefaultBlocksKept = 64;

  explicit TotalsModel(QObject* parent = nullptr, int block_size = kDefaultBlockSize,
                       int blocks_kept = kDefaultBlocksKept);
  ~TotalsModel() override;

  // Shows the totals of this connection (closed: nothing). base_path names the file for the
  // counting thread's own connection; empty counts on this thread.
  void SetConnection(const QSqlDatabase& connection, const QString& base_path);
  // A new filter or sort shows its list from the first row.
  void SetFilter(const TotalsFilter& filter);
  const TotalsFilter& filter() const { return filter_; }
  // Reads the list again (rows came or went).
  void Reload();

  bool IsEmpty() const { return row_count_ == 0; }
  bool CountKnown() const { return count_known_; }
  // The row at a position, fetched when needed; null outside the list.
  const TotalsRow* RowAt(int position);
  // The IDs of the rows at the given positions, ascending ranges of positions. Throws
  // QuibrelError when a range cannot be read.
  QVector<qint64> IdsAt(const QList<QPair<int, int>>& ranges);
  // Stops a count in progress, before the table is written to.
  void StopCounting();

  // Dates of the list as the grid shows them: dd/mm/yyyy hh:nn:ss with the locale's marks.
  void SetLocale(const QLocale& locale) { moment_text_ = MomentText(locale); }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                     int role = Qt::EditRole) override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;

 signals:
  // The list became empty or stopped being empty, or its size became known.
  void ListChanged();
  // A read failed; the text says why.
  void ReadFailed(const QString& text);

 private:
  using Block = QVector<TotalsRow>;
  const Block* BlockAt(qint64 block);
  Block ReadBlock(qint64 block);
  void Keep(qint64 block, Block rows);
  void Counted(quint64 ticket, qint64 count);
  void StartCount();

  int block_size_;
  int blocks_kept_;
  QSqlDatabase connection_;
  QString base_path_;
  TotalsFilter filter_;
  std::unique_ptr<TotalsReader> reader_;
  QStringList titles_;
  MomentText moment_text_;

  QHash<qint64, Block> blocks_;
  QList<qint64> block_use_;  // least recently used first
  int row_count_ = 0;
  bool count_known_ = true;
  bool changing_ = false;
  quint64 ticket_ = 0;
  TotalsCounter counter_;
};

}  // namespace quibrel
