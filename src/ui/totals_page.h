#pragma once

#include <QWidget>

class QToolButton;

namespace quibrel {

// The totals page of the main window.
class TotalsPage : public QWidget {
  Q_OBJECT

 public:
  explicit TotalsPage(QWidget* parent = nullptr);

  // Collects the totals of the chosen scales; enabled once the first scale search has ended.
  QToolButton* DownloadTotalsButton() const { return download_button_; }
  // Reads the totals a scale left on a memory card; enabled by the card commands.
  QToolButton* LoadTotalsButton() const { return load_button_; }

 private:
  QToolButton* download_button_;
  QToolButton* load_button_;
};

}  // namespace quibrel
