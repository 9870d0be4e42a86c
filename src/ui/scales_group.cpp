/*
 * Builds the scales settings box: a grid over the base's Scales row set, with Refresh and Delete
 * buttons beneath it. Bind must run before either button does anything, because it supplies the
 * base and a function that returns the published scales snapshot. Refresh passes that snapshot to
 * RefreshScalesTable and enables Delete according to the current row. It then gives the grid the
 * keypad names as a pick list. Delete asks for confirmation, through question_ when it is set, and
 * removes the current row.
 */
#include "ui/scales_group.h"

#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "db/goods_base.h"
#include "db/row_set.h"
#include "discovery/scales_table.h"
#include "discovery/scales_thread.h"
#include "i18n/lang_text.h"
#include "ui/guarded_call.h"
#include "ui/scales_grid.h"

namespace quibrel {
namespace {

// Returns true only when the user picks Yes; any other answer, No included, gives false.
bool AskWithMessageBox(QWidget* parent, const QString& caption, const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Yes | QMessageBox::No, parent);
  return box.exec() == QMessageBox::Yes;
}

}  // namespace

ScalesSettingsGroup::ScalesSettingsGroup(QWidget* parent)
    : QGroupBox(parent),
      grid_(new ScalesGrid(this)),
      refresh_button_(new QPushButton(this)),
      delete_button_(new QPushButton(this)) {
  setObjectName("ScalesGroup");
  setTitle(LangText("Settings", "Scales", "Scales settings"));
  refresh_button_->setObjectName("RefreshScalesButton");
  refresh_button_->setText(LangText("Settings", "Refresh", "Refresh"));
  delete_button_->setObjectName("DeleteScalesButton");
  delete_button_->setText(LangText("Settings", "Delete", "Delete"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(refresh_button_);
  buttons->addWidget(delete_button_);
  buttons->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(grid_, 1);
  layout->addLayout(buttons);
  connect(refresh_button_, &QPushButton::clicked, this,
          Guarded(this, [this] { RefreshScalesList(); }));
  connect(delete_button_, &QPushButton::clicked, this,
          Guarded(this, [this] { DeleteScalesButtonClick(); }));
}

// The lambda keeps a reference to search, so the thread must outlive this group or a later Bind.
void ScalesSettingsGroup::Bind(GoodsBase& base, TScalesThread& search) {
  Bind(base, [&search] { return search.Scales(); });
}

void ScalesSettingsGroup::Bind(GoodsBase& base, std::function<ScalesSnapshot()> published) {
  // The comparison is made before base_ is overwritten, so it shows whether the grid needs a new
  // row set; rebinding the same base only swaps the snapshot source.
  const bool same = base_ == &base;
  base_ = &base;
  published_ = std::move(published);
  // The row set object lives as long as the base; reopening the base keeps the grid's model.
  if (!same) grid_->SetRowSet(base.Scales());
}

void ScalesSettingsGroup::RefreshScalesList() {
  // Does nothing until Bind has supplied both a base and a snapshot source.
  if (!base_ || !published_) return;
  // The snapshot is taken under the search's lock, so the search need not be held meanwhile.
  RefreshScalesTable(*base_, published_());
  RowSet& scales = base_->Scales();
  // Delete stays disabled on an empty list and on a current row whose Name is null.
  delete_button_->setEnabled(!scales.IsEmpty() && !scales.FieldByName("Name").isNull());
  QStringList names;
  const RowSet& keypads = base_->KeyPads();
  // The column index is looked up once, and names are collected in record order, so the pick list
  // follows the KeyPads order.
  const int name = keypads.FieldIndex("Name");
  for (int position = 0; position < keypads.RecordCount(); ++position) {
    names.append(keypads.ValueAt(position, name).toString());
  }
  grid_->SetKeypadPickList(names);
}

void ScalesSettingsGroup::DeleteScalesButtonClick() {
  if (!base_) return;
  RowSet& scales = base_->Scales();
  // On an empty list the click only disables the button, since there is no row to ask about.
  if (scales.IsEmpty()) {
    delete_button_->setEnabled(false);
    return;
  }
  // The question names the current row's Name and IP, between the two translated phrases, each
  // part on its own CR LF line.
  const QString text = LangText("Text", "DeleteScales", "Delete scales") + "\r\n" +
                       scales.FieldByName("Name").toString() + " IP: " +
                       scales.FieldByName("IP").toString() + "\r\n" +
                       LangText("Text", "FromList", "from list?");
  const QString caption = LangText("Text", "DeleteScalesConfirmation", "Delete Scales");
  // When question_ is set it replaces the modal box, so the confirmation can be answered without a
  // dialog.
  const bool yes = question_ ? question_(caption, text) : AskWithMessageBox(this, caption, text);
  if (!yes) return;
  scales.Delete();
  // The button is disabled only when the deletion leaves the list empty.
  if (scales.IsEmpty()) delete_button_->setEnabled(false);
}

}  // namespace quibrel
