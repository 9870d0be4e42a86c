#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <mutex>
#include <thread>

#include "totals/totals_filter.h"

struct sqlite3;

namespace quibrel {

// Counts the rows of a totals list on a thread of its own, over a read-only connection of its
// own, so a count of millions never holds up the window. A new start or a cancel interrupts the
// count in progress; only the latest start reports.
class TotalsCounter : public QObject {
  Q_OBJECT

 public:
  explicit TotalsCounter(QObject* parent = nullptr);
  ~TotalsCounter() override;

  void Start(const QString& base_path, const TotalsFilter& filter, quint64 ticket);
  // Interrupts the count in progress and waits for its thread; its result is never reported.
  void Cancel();

 signals:
  // Emitted from the counting thread; receivers on other threads get it queued.
  void Counted(quint64 ticket, qint64 count);
  void Failed(quint64 ticket, const QString& text);

 private:
  void Count(QString base_path, TotalsFilter filter, quint64 ticket);

  std::thread thread_;
  std::mutex mutex_;
  sqlite3* handle_ = nullptr;  // guarded by mutex_
  std::atomic<bool> cancelled_{false};
};

}  // namespace quibrel
