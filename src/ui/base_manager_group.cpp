/*
 * Builds the settings group for choosing a database: labels, the list of bases used before, and
 * four buttons. The buttons stay disabled until Attach connects them to a DatabaseManager. Each
 * action asks its question through file_dialog_ or question_box_, function members that default to
 * Qt dialogs and can be replaced with the setters. The work is then handed to the manager inside
 * Run, which shows a refusal through error_box_. The list is refilled from the manager on Attach
 * and on each ListChanged.
 */
#include "ui/base_manager_group.h"

#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/quibrel_error.h"
#include "i18n/lang_text.h"
#include "ui/elided_label.h"
#include "ui/guarded_call.h"
#include "workspace/database_manager.h"

namespace quibrel {

namespace {

QString BaseFilter() { return LangText("Misc", "BaseFilter", "Goods base") + " (*.db)"; }

// Open dialogs start in the folder, and save dialogs start at preset_name inside it.
QString RunFileDialog(QWidget* parent, const BaseManagerGroup::FileDialogRequest& request) {
  if (!request.save) {
    return QFileDialog::getOpenFileName(parent, request.title, request.folder, request.filter);
  }
  return QFileDialog::getSaveFileName(
      parent, request.title, QDir(request.folder).filePath(request.preset_name), request.filter);
}

}  // namespace

BaseManagerGroup::BaseManagerGroup(QWidget* parent)
    : QGroupBox(parent),
      base_label_(new QLabel(this)),
      database_label_(new ElidedLabel(this)),
      list_label_(new QLabel(this)),
      list_box_(new QListWidget(this)) {
  setObjectName("ManagerGroup");
  setTitle(LangText("Settings", "Manager", "Bases manager"));
  base_label_->setObjectName("BaseLabel");
  base_label_->setText(LangText("Settings", "ConnectedBase", "Current database"));
  database_label_->setObjectName("DatabaseLabel");
  list_label_->setObjectName("BaseListLabel");
  list_label_->setText(LangText("Settings", "List", "Previously used database"));
  list_box_->setObjectName("DatabaseListBox");
  list_box_->setSelectionMode(QAbstractItemView::SingleSelection);
  // A list's mouse events arrive at its viewport, so the double-click filter is installed there.
  list_box_->viewport()->installEventFilter(this);

  open_button_ = MakeButton("OpenBaseButton", "Open", "Open");
  create_button_ = MakeButton("CreateBaseButton", "Create", "Create");
  delete_button_ = MakeButton("DeleteBaseButton", "Delete", "Delete");
  copy_button_ = MakeButton("CopyBaseButton", "Copy", "Copy");

  auto* buttons = new QHBoxLayout;
  for (QPushButton* button : {open_button_, create_button_, delete_button_, copy_button_}) {
    buttons->addWidget(button);
  }
  buttons->addStretch(1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(base_label_);
  layout->addWidget(database_label_);
  layout->addWidget(list_label_);
  layout->addWidget(list_box_, 1);
  layout->addLayout(buttons);

  file_dialog_ = [this](const FileDialogRequest& request) { return RunFileDialog(this, request); };
  question_box_ = [this](const QString& caption, const QString& text) {
    return QMessageBox(QMessageBox::NoIcon, caption, text, QMessageBox::Yes | QMessageBox::No, this)
               .exec() == QMessageBox::Yes;
  };
  error_box_ = [this](const QString& text) {
    QMessageBox::critical(this, LangText("Text", "ErrorData", "Error"), text);
  };
}

QPushButton* BaseManagerGroup::MakeButton(const char* name, const char* key, const char* text) {
  auto* button = new QPushButton(LangText("Settings", key, text), this);
  button->setObjectName(name);
  // Nothing to do before a base is open and the manager attached.
  button->setEnabled(false);
  return button;
}

void BaseManagerGroup::Attach(DatabaseManager& manager) {
  manager_ = &manager;
  connect(manager_, &DatabaseManager::ListChanged, this, &BaseManagerGroup::ShowList);
  connect(open_button_, &QPushButton::clicked, this,
          Guarded(this, [this] { OpenBaseButtonClick(); }));
  connect(create_button_, &QPushButton::clicked, this,
          Guarded(this, [this] { CreateBaseButtonClick(); }));
  connect(delete_button_, &QPushButton::clicked, this,
          Guarded(this, [this] { DeleteBaseButtonClick(); }));
  connect(copy_button_, &QPushButton::clicked, this,
          Guarded(this, [this] { CopyBaseButtonClick(); }));
  for (QPushButton* button : {open_button_, create_button_, delete_button_, copy_button_}) {
    button->setEnabled(true);
  }
  ShowList();
}

void BaseManagerGroup::ShowList() {
  // Rebuilds the whole list each time. Without a manager, the list stays empty.
  list_box_->clear();
  if (manager_ != nullptr) list_box_->addItems(manager_->List());
}

QString BaseManagerGroup::SelectedPath() const {
  const QList<QListWidgetItem*> selected = list_box_->selectedItems();
  return selected.isEmpty() ? QString() : selected.first()->text();
}

QString BaseManagerGroup::DialogFolder() const {
  // Uses the label's full path rather than the shortened text it shows, so dialogs open in the
  // current base's folder.
  return QFileInfo(database_label_->FullText()).absolutePath();
}

// Only QuibrelError is caught and shown; any other exception leaves Run.
void BaseManagerGroup::Run(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const QuibrelError& error) {
    error_box_(error.text());
  }
}

bool BaseManagerGroup::eventFilter(QObject* watched, QEvent* event) {
  // Any double click on the list counts, also on its empty part: the selected entry, if any, is
  // the one opened.
  if (watched == list_box_->viewport() && event->type() == QEvent::MouseButtonDblClick &&
      manager_ != nullptr) {
    DatabaseListBoxDblClick();
    return true;
  }
  return QGroupBox::eventFilter(watched, event);
}

void BaseManagerGroup::OpenBaseButtonClick() {
  const QString chosen = file_dialog_({false, LangText("Misc", "OpenDialog", "Open database"),
                                       BaseFilter(), DialogFolder(), QString()});
  // An empty result means the dialog was cancelled, and nothing is done.
  if (chosen.isEmpty()) return;
  Run([&] { manager_->OpenBase(chosen); });
}

void BaseManagerGroup::CreateBaseButtonClick() {
  const QString chosen = file_dialog_(
      {true, LangText("Misc", "SaveDialog", "Create new database"), BaseFilter(), DialogFolder(),
       DatabaseManager::CreatePresetName(QDateTime::currentDateTime())});
  if (chosen.isEmpty()) return;
  Run([&] { manager_->CreateBase(chosen); });
}

void BaseManagerGroup::DatabaseListBoxDblClick() {
  const QString entry = SelectedPath();
  // When nothing is selected, the empty path still goes to OpenFromList.
  Run([&] { manager_->OpenFromList(entry); });
}

void BaseManagerGroup::DeleteBaseButtonClick() {
  const QList<QListWidgetItem*> selected = list_box_->selectedItems();
  if (selected.isEmpty()) {
    manager_->ReportNotSelected();
    return;
  }
  // Forget takes the row index, so the row is read before the question opens. The question shows
  // the caption, the path and the closing text on separate CRLF lines.
  const int index = list_box_->row(selected.first());
  const QString entry = selected.first()->text();
  const QString caption = LangText("Text", "DeleteBase1", "Delete selected base");
  const QString text =
      caption + "\r\n" + entry + "\r\n" + LangText("Text", "DeleteBase2", "from the list?");
  if (!question_box_(caption, text)) return;
  Run([&] { manager_->Forget(index); });
}

void BaseManagerGroup::CopyBaseButtonClick() {
  const QString source = SelectedPath();
  if (source.isEmpty()) {
    manager_->ReportNotSelected();
    return;
  }
  // The copy dialog opens in the source's own folder, with the manager's preset name for the copy.
  const QString chosen =
      file_dialog_({true, LangText("Misc", "CopyDialog", "Copy database to..."), BaseFilter(),
                    QFileInfo(source).absolutePath(), DatabaseManager::CopyPresetName(source)});
  if (chosen.isEmpty()) return;
  Run([&] { manager_->CopyBase(source, chosen); });
}

}  // namespace quibrel
