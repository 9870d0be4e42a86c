/*
 * Builds the label settings panel: size and barcode combos, a digits-only prefix edit, two header
 * edits, and the fixed-size preview label drawn by a TicketPreview. Each change handler writes its
 * value to the matching TicketLines row through StoreTicketLine. Failures are shown through
 * error_box_, and RedrawRequested is emitted while workspace_->flRefresh is true. Attach must come
 * before the Load methods, which reach the ticket lines through workspace_. The Load methods only
 * set the widgets; their change signals do the storing.
 */
#include "ui/ticket_settings_panel.h"

#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "core/quibrel_error.h"
#include "db/header_lines.h"
#include "i18n/lang_text.h"
#include "label/barcode.h"
#include "label/ticket_settings.h"
#include "ui/ticket_preview.h"
#include "workspace/workspace.h"

namespace quibrel {

namespace {

QLabel* Caption(const char* name, const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  return label;
}

// Looks up the row whose ID equals the line's number and returns its Data; a null value becomes
// the empty string.
QString DataOf(const RowSet& ticket_lines, TicketLine line) {
  const QVariant data = ticket_lines.Lookup("ID", static_cast<int>(line), "Data");
  return data.isNull() ? QString() : data.toString();
}

}  // namespace

TicketSettingsPanel::TicketSettingsPanel(QWidget* parent) : QFrame(parent) {
  setObjectName("TicketPanel");
  setFrameShape(QFrame::StyledPanel);

  size_combo_ = new QComboBox(this);
  size_combo_->setObjectName("LabelSizeCombo");
  size_combo_->addItems(LabelSizeNames());
  barcode_combo_ = new QComboBox(this);
  barcode_combo_->setObjectName("BarcodeCombo");
  for (const QString& layout : BarcodeLayouts()) barcode_combo_->addItem(layout);
  // Only the first entry's text is replaced, with the translated "No"; the other entries keep the
  // names BarcodeLayouts gives.
  barcode_combo_->setItemText(0, LangText("Products", "BarcodeNo", "No"));
  prefix_edit_ = new QLineEdit(this);
  prefix_edit_->setObjectName("PrefixEdit");
  prefix_edit_->setMaxLength(kPrefixMaxLength);
  // eventFilter screens key presses on this edit before the edit sees them.
  prefix_edit_->installEventFilter(this);
  // Pasted text is held to digits as well.
  prefix_edit_->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), prefix_edit_));
  header1_edit_ = new QLineEdit(this);
  header1_edit_->setObjectName("Header1Edit");
  header1_edit_->setMaxLength(kHeaderMaxLength);
  header2_edit_ = new QLineEdit(this);
  header2_edit_->setObjectName("Header2Edit");
  header2_edit_->setMaxLength(kHeaderMaxLength);

  ticket_image_ = new QLabel(this);
  ticket_image_->setObjectName("TicketImage");
  // Half of the 432 × 320 label of the larger size.
  ticket_image_->setFixedSize(216, 160);
  ticket_image_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // preview_ is destroyed with the panel's members, before Qt deletes the child label it refers
  // to.
  preview_ = std::make_unique<TicketPreview>(*ticket_image_);

  auto* form = new QFormLayout;
  form->setContentsMargins(0, 0, 0, 0);
  form->addRow(Caption("SizeLabel", LangText("Products", "LabelSize", "Label size"), this),
               size_combo_);
  form->addRow(Caption("BarcodeLabel", LangText("Products", "BarcodeType", "Barcode type"), this),
               barcode_combo_);
  form->addRow(
      Caption("PrefixLabel", LangText("Products", "BarcodePrefix", "Barcode prefix"), this),
      prefix_edit_);
  form->setRowWrapPolicy(QFormLayout::WrapLongRows);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->addLayout(form);
  layout->addWidget(Caption("InfoLabel", LangText("Ticket", "Info", "Information"), this));
  layout->addWidget(header1_edit_);
  layout->addWidget(header2_edit_);
  layout->addSpacing(6);
  layout->addWidget(ticket_image_, 0, Qt::AlignHCenter);
  layout->addStretch(1);

  // The default is a modal critical message box; SetErrorBox can replace it.
  error_box_ = [this](const QString& text) {
    QMessageBox::critical(this, LangText("Text", "ErrorData", "Error"), text);
  };

  connect(size_combo_, &QComboBox::currentIndexChanged, this, &TicketSettingsPanel::LabelSizeComboChange);
  connect(barcode_combo_, &QComboBox::currentIndexChanged, this,
          &TicketSettingsPanel::BarcodeComboChange);
  connect(prefix_edit_, &QLineEdit::textChanged, this, &TicketSettingsPanel::PrefixEditChange);
  connect(header1_edit_, &QLineEdit::textChanged, this, &TicketSettingsPanel::Header1EditChange);
  connect(header2_edit_, &QLineEdit::textChanged, this, &TicketSettingsPanel::Header2EditChange);
}

// Defined here, where TicketPreview is a complete type, as the unique_ptr member needs.
TicketSettingsPanel::~TicketSettingsPanel() = default;

void TicketSettingsPanel::Attach(Workspace& workspace) { workspace_ = &workspace; }

RowSet& TicketSettingsPanel::TicketLines() const { return workspace_->base().TicketLines(); }

void TicketSettingsPanel::StoreSetting(int line, const QString& data) {
  // With no attached, open base there is nowhere to store, so the change is dropped without a
  // message.
  if (workspace_ == nullptr || !workspace_->base().IsOpen()) return;
  try {
    StoreTicketLine(TicketLines(), static_cast<TicketLine>(line), data);
  } catch (const QuibrelError& error) {
    error_box_(error.text());
    return;
  }
  // While flRefresh is false the value is still stored, but no redraw is requested.
  if (workspace_->flRefresh) emit RedrawRequested();
}

void TicketSettingsPanel::LabelSizeComboChange(int index) {
  // -1: the stored index was not one of the list's; nothing to store.
  if (index >= 0) StoreSetting(kLabelSizeLine, QString::number(index));
}

void TicketSettingsPanel::BarcodeComboChange(int index) {
  // Same rule as the size combo: index -1 stores nothing.
  if (index >= 0) StoreSetting(kBarcodeTypeLine, QString::number(index));
}

void TicketSettingsPanel::PrefixEditChange(const QString& text) {
  // A longer prefix read from a scale is shown whole; once edited, two digits are the limit.
  if (text.size() <= kPrefixMaxLength) prefix_edit_->setMaxLength(kPrefixMaxLength);
  // The stored form is NormalisePrefix of the text, not the text as typed.
  StoreSetting(kPrefixLine, NormalisePrefix(text));
}

void TicketSettingsPanel::Header1EditChange() {
  // Header edits store only while flRefresh is true, so the setText calls of LoadHeaderLines store
  // nothing while the flag is down.
  if (workspace_ != nullptr && workspace_->flRefresh) ChangeLabelLines();
}

void TicketSettingsPanel::Header2EditChange() {
  if (workspace_ != nullptr && workspace_->flRefresh) ChangeLabelLines();
}

void TicketSettingsPanel::ChangeLabelLines() {
  if (workspace_ == nullptr || !workspace_->base().IsOpen()) return;
  // Nothing else redraws while the lines are stored; the redraw below comes always.
  struct Rebuilding {
    bool& flag;
    explicit Rebuilding(bool& f) : flag(f) { flag = false; }
    ~Rebuilding() { flag = true; }
  } rebuilding(workspace_->flRefresh);
  try {
    // Both edits go into the one header row together, so changing either line rewrites both.
    StoreTicketLine(TicketLines(), kHeaderLine,
                    EncodeHeader(HeaderLines{header1_edit_->text(), header2_edit_->text()}));
  } catch (const QuibrelError& error) {
    error_box_(error.text());
    return;
  }
  emit RedrawRequested();
}

void TicketSettingsPanel::LoadHeaderLines() {
  const HeaderLines lines = DecodeHeader(DataOf(TicketLines(), kHeaderLine));
  header1_edit_->setText(lines.line1);
  header2_edit_->setText(lines.line2);
}

void TicketSettingsPanel::LoadLabelSettings() {
  const RowSet& lines = TicketLines();
  // TicketIndex turns the stored text into a combo index; setCurrentIndex emits
  // currentIndexChanged only when the index actually changes, so an unchanged size or barcode type
  // is not stored again.
  size_combo_->setCurrentIndex(TicketIndex(DataOf(lines, kLabelSizeLine)));
  barcode_combo_->setCurrentIndex(TicketIndex(DataOf(lines, kBarcodeTypeLine)));
  QString prefix = DataOf(lines, kPrefixLine);
  // A base without a stored prefix shows and stores "00".
  if (prefix.isEmpty()) prefix = QStringLiteral("00");
  // The limit is widened before setText, so a longer stored prefix is not cut; for example, limit
  // 2 and stored "12345" give limit 5.
  prefix_edit_->setMaxLength(std::max<int>(kPrefixMaxLength, static_cast<int>(prefix.size())));
  // Setting the text stores the prefix again in its normal form; the same text stores it too.
  if (prefix_edit_->text() == prefix) {
    PrefixEditChange(prefix);
  } else {
    prefix_edit_->setText(prefix);
  }
}

bool TicketSettingsPanel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == prefix_edit_ && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    // Only digits and Backspace are typed; keys without a character (arrows, Delete) move.
    if (!text.isEmpty() && key->key() != Qt::Key_Backspace && key->key() != Qt::Key_Delete &&
        !(text.size() == 1 && text[0] >= '0' && text[0] <= '9')) {
      return true;
    }
  }
  // Other objects and events get QFrame's default handling.
  return QFrame::eventFilter(watched, event);
}

}  // namespace quibrel
