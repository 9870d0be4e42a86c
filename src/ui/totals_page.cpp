#include "ui/totals_page.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "i18n/lang_text.h"
#include "ui/tool_bar.h"

namespace quibrel {

TotalsPage::TotalsPage(QWidget* parent) : QWidget(parent) {
  setObjectName("TotalsSheet");
  download_button_ = MakeToolButton(this, "DownloadTotalsButton",
                                    LangText("Totals", "Download", "Download"),
                                    QStyle::SP_ArrowDown);
  download_button_->setEnabled(false);
  load_button_ = MakeToolButton(this, "LoadTotalsButton", LangText("Totals", "Load", "Read"),
                                QStyle::SP_DialogOpenButton);
  // Enabled once the card commands are attached.
  load_button_->setEnabled(false);

  auto* toolbar = new QHBoxLayout;
  toolbar->setContentsMargins(0, 0, 0, 0);
  toolbar->addWidget(download_button_);
  toolbar->addWidget(load_button_);
  toolbar->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(toolbar);
  layout->addStretch(1);
}

}  // namespace quibrel
