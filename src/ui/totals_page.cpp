#include "ui/totals_page.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "i18n/lang_text.h"

namespace quibrel {

TotalsPage::TotalsPage(QWidget* parent) : QWidget(parent) {
  setObjectName("TotalsSheet");
  load_button_ = new QToolButton(this);
  load_button_->setObjectName("LoadTotalsButton");
  load_button_->setText(LangText("Totals", "Load", "Read"));
  load_button_->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
  load_button_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  load_button_->setAutoRaise(true);
  load_button_->setEnabled(false);

  auto* toolbar = new QHBoxLayout;
  toolbar->setContentsMargins(0, 0, 0, 0);
  toolbar->addWidget(load_button_);
  toolbar->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(toolbar);
  layout->addStretch(1);
}

}  // namespace quibrel
