#pragma once

#include <QFrame>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;

namespace quibrel {

class RowSet;
class TicketPreview;
class Workspace;

// The label settings of the goods page's right-hand panel and the half-size label preview below
// them. Each change is stored in its TicketLines row at once.
class TicketSettingsPanel : public QFrame {
  Q_OBJECT

 public:
  using ErrorBox = std::function<void(const QString& text)>;

  explicit TicketSettingsPanel(QWidget* parent = nullptr);
  ~TicketSettingsPanel() override;

  void Attach(Workspace& workspace);
  // A failure to store a setting is shown here.
  void SetErrorBox(ErrorBox box) { error_box_ = std::move(box); }

  // Steps of opening a base: the header lines (stored nothing, the window being rebuilt), then
  // the label size, barcode type and prefix (these three store what they show).
  void LoadHeaderLines();
  void LoadLabelSettings();

  TicketPreview& Preview() const { return *preview_; }

  QComboBox* LabelSizeCombo() const { return size_combo_; }
  QComboBox* BarcodeCombo() const { return barcode_combo_; }
  QLineEdit* PrefixEdit() const { return prefix_edit_; }
  QLineEdit* Header1Edit() const { return header1_edit_; }
  QLineEdit* Header2Edit() const { return header2_edit_; }
  QLabel* TicketImage() const { return ticket_image_; }

  void LabelSizeComboChange(int index);
  void BarcodeComboChange(int index);
  void PrefixEditChange(const QString& text);
  void Header1EditChange();
  void Header2EditChange();
  void ChangeLabelLines();

 signals:
  // The preview should be drawn again.
  void RedrawRequested();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  RowSet& TicketLines() const;
  // Stores a row and asks for a redraw when the window is not being rebuilt.
  void StoreSetting(int line, const QString& data);

  Workspace* workspace_ = nullptr;
  QComboBox* size_combo_;
  QComboBox* barcode_combo_;
  QLineEdit* prefix_edit_;
  QLineEdit* header1_edit_;
  QLineEdit* header2_edit_;
  QLabel* ticket_image_;
  std::unique_ptr<TicketPreview> preview_;
  ErrorBox error_box_;
};

}  // namespace quibrel
