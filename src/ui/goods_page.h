#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "db/row_set.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace quibrel {

class ProductsGrid;
class TicketSettingsPanel;
class Workspace;

// The goods page: the goods grid with its toolbar and search bar, and on the right the panel
// that holds the label settings and preview.
class GoodsPage : public QWidget {
  Q_OBJECT

 public:
  // Yes/No question with the warning icon; true for Yes.
  using QuestionBox = std::function<bool(const QString& caption, const QString& text)>;
  // OK box with the error icon.
  using ErrorBox = std::function<void(const QString& caption, const QString& text)>;

  explicit GoodsPage(QWidget* parent = nullptr);

  // Binds the page to the workspace's goods row set and installs the checks every stored item
  // passes. Done once; the row set stays the same object when another base is opened.
  void Attach(Workspace& workspace);

  // Steps of opening a base.
  void DisableGoodsWhenEmpty();
  void FillSearchChooser();
  void EnableGoodsWhenNotEmpty();
  // Leaving for the keypad page: the filter off, its text and the search text empty.
  void ClearSearch();
  // Asks for the label preview of the current item, unless the window is being rebuilt.
  void RequestPreviewRedraw();

  // Opens a written document in the word processor; false when no program took it.
  using DocumentOpener = std::function<bool(const QString& file)>;
  // An OK box that tells the operator something.
  using NoticeBox = std::function<void(const QString& caption, const QString& text)>;

  void SetQuestionBox(QuestionBox box) { question_box_ = std::move(box); }
  void SetDocumentOpener(DocumentOpener opener) { document_opener_ = std::move(opener); }
  void SetNoticeBox(NoticeBox box) { notice_box_ = std::move(box); }
  void SetErrorBox(ErrorBox box) { error_box_ = std::move(box); }

  ProductsGrid* Grid() const { return grid_; }
  QLineEdit* SearchEdit() const { return search_edit_; }
  QComboBox* SearchCombo() const { return search_combo_; }
  QToolButton* AddProductButton() const { return add_button_; }
  QToolButton* CopyProductButton() const { return copy_button_; }
  QToolButton* DeleteProductButton() const { return delete_button_; }
  QToolButton* TransmitProductsButton() const { return transmit_button_; }
  QToolButton* ReceiveProductsButton() const { return receive_button_; }
  QToolButton* ProductsToWordButton() const { return word_button_; }
  QToolButton* ProductsToCardButton() const { return to_card_button_; }
  QToolButton* ProductsFromCardButton() const { return from_card_button_; }
  // Price lists from and for other programs.
  QToolButton* ImportProductsButton() const { return import_button_; }
  QToolButton* ExportCsvButton() const { return csv_button_; }
  // The right-hand panel for the label settings and preview.
  TicketSettingsPanel* TicketPanel() const { return ticket_panel_; }

  void AddProductButtonClick();
  void CopyProductButtonClick();
  void DeleteProductButtonClick();
  void SearchEditChange(const QString& text);
  void SearchComboChange(int position);
  void ProductsGridTitleClick(int column);
  void ProductsGridCellClick();
  // Export: the goods the list shows, in its order, as a new document in the word processor.
  // Returns the file written, empty when writing failed.
  QString ProductsToWordButtonClick();

 signals:
  // The label preview should show the current goods item again.
  void PreviewRedrawRequested();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QToolButton* MakeButton(const char* name, const QString& text, int icon);
  bool ProductsDataSetFilterRecord(const RowSet::Values& values) const;
  bool SearchEditKeyPress(QKeyEvent* event);
  qint64 LargestPlu(RowSet& goods) const;
  // The PLU that follows largest, as the PLU cell would take it typed: past the field's range it
  // is refused with the field's range message, and there is none.
  std::optional<QVariant> PluAfter(qint64 largest);
  // The longest search text the field at position allows to be typed.
  void ApplySearchLimit(int position);
  void ShowRefusal(const QString& text);
  RowSet& Goods() const;

  Workspace* workspace_ = nullptr;
  ProductsGrid* grid_;
  QLineEdit* search_edit_;
  QComboBox* search_combo_;
  QLabel* find_label1_;
  QLabel* find_label2_;
  QToolButton* add_button_;
  QToolButton* copy_button_;
  QToolButton* delete_button_;
  QToolButton* transmit_button_;
  QToolButton* receive_button_;
  QToolButton* word_button_;
  QToolButton* to_card_button_;
  QToolButton* from_card_button_;
  QToolButton* import_button_;
  QToolButton* csv_button_;
  TicketSettingsPanel* ticket_panel_;

  QuestionBox question_box_;
  ErrorBox error_box_;
  DocumentOpener document_opener_;
  NoticeBox notice_box_;
  // The search text in upper case, as the filter compares it.
  QString search_upper_;
  bool filling_chooser_ = false;
};

}  // namespace quibrel
