#include "ui/totals_page.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "i18n/lang_text.h"

namespace quibrel {

TotalsPage::TotalsPage(QWidget* parent) : QWidget(parent) {
  setObjectName("TotalsSheet");
  download_button_ = new QToolButton(this);
  download_button_->setObjectName("DownloadTotalsButton");
  download_button_->setText(LangText("Totals", "Download", "Download"));
  download_button_->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
  download_button_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  download_button_->setAutoRaise(true);
  download_button_->setEnabled(false);

  auto* toolbar = new QHBoxLayout;
  toolbar->setContentsMargins(0, 0, 0, 0);
  toolbar->addWidget(download_button_);
  toolbar->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(toolbar);
  layout->addStretch(1);
}

}  // namespace quibrel
