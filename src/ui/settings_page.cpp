/*
 * Stacks the base manager, language and scales groups top to bottom. The first and last groups
 * share spare height with stretch 1, while the language group keeps its natural height;
 * DatabaseLabel forwards to the manager group.
 */
#include "ui/settings_page.h"

#include <QVBoxLayout>

#include "ui/base_manager_group.h"
#include "ui/language_group.h"
#include "ui/scales_group.h"

namespace quibrel {

SettingsPage::SettingsPage(QWidget* parent)
    : QWidget(parent),
      manager_group_(new BaseManagerGroup(this)),
      misc_group_(new LanguageGroup(this)),
      scales_group_(new ScalesSettingsGroup(this)),
      groups_layout_(new QVBoxLayout(this)) {
  setObjectName("SettingsSheet");
  groups_layout_->addWidget(manager_group_, 1);
  groups_layout_->addWidget(misc_group_);
  groups_layout_->addWidget(scales_group_, 1);
}

ElidedLabel* SettingsPage::DatabaseLabel() const { return manager_group_->DatabaseLabel(); }

}  // namespace quibrel
