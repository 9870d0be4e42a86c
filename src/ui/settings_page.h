#pragma once

#include <QWidget>

class QVBoxLayout;

namespace quibrel {

class BaseManagerGroup;
class ElidedLabel;
class LanguageGroup;
class ScalesSettingsGroup;

// The settings page: the goods base in use, the interface language and the known scales.
class SettingsPage : public QWidget {
  Q_OBJECT

 public:
  explicit SettingsPage(QWidget* parent = nullptr);

  // The base in use and the list of bases (ManagerGroup).
  BaseManagerGroup* ManagerGroup() const { return manager_group_; }
  ElidedLabel* DatabaseLabel() const;
  // The language list and its label (MiscGroup).
  LanguageGroup* MiscGroup() const { return misc_group_; }
  // The known scales with their refresh and delete buttons (ScalesGroup).
  ScalesSettingsGroup* ScalesGroup() const { return scales_group_; }
  // Where the page's groups stack, top to bottom.
  QVBoxLayout* GroupsLayout() const { return groups_layout_; }

 private:
  BaseManagerGroup* manager_group_;
  LanguageGroup* misc_group_;
  ScalesSettingsGroup* scales_group_;
  QVBoxLayout* groups_layout_;
};

}  // namespace quibrel
