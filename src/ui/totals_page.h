#pragma once

#include <QWidget>
#include <functional>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QTableView;
class QToolButton;

namespace quibrel {

class MomentEdit;
class StatusSink;
class TotalsModel;
class Workspace;

// The totals page: the list of sales totals read from scales and cards, narrowed by a period of
// the last sale and a search in one column, sorted by one column, deleted and exported. The list
// is read from the database as the grid scrolls (TotalsModel), never held whole.
class TotalsPage : public QWidget {
  Q_OBJECT

 public:
  // Yes/No question with the warning icon; true for Yes.
  using QuestionBox = std::function<bool(const QString& caption, const QString& text)>;
  // A message in a box with the caption given.
  using MessageBox = std::function<void(const QString& caption, const QString& text)>;
  // Opens a written workbook for the operator; false when no program took it.
  using DocumentOpener = std::function<bool(const QString& file)>;

  explicit TotalsPage(QWidget* parent = nullptr);
  ~TotalsPage() override;

  // Shows the totals of the workspace's base and follows it when rows come or go or another
  // base is opened. Done once.
  void Attach(Workspace& workspace);
  // Where the export reports its progress; the window's status panel.
  void SetStatus(StatusSink* status) { status_ = status; }

  // Opening a base: the search chooser holds the titles of the first three columns, PLU chosen.
  void FillSearchChooser();
  // Enables the delete command exactly when the list shown is not empty.
  void SetDeleteTotalsButton();
  // Empties the four period fields and the search text, so the whole table shows; done before
  // totals are brought in from a scale or a card.
  void ClearFilter();
  // The toolbar.
  QHBoxLayout* ToolBarLayout() const { return toolbar_layout_; }
  // Collects the totals of the chosen scales; enabled once the first scale search has ended.
  QToolButton* DownloadTotalsButton() const { return download_button_; }
  // Reads the totals a scale left on a memory card; enabled by the card commands.
  QToolButton* LoadTotalsButton() const { return load_button_; }

  void ChangeTotalsFilter();
  void TotalsSearchComboChange(int position);
  void TotalsGridTitleClick(int column);
  void DeleteTotalsButtonClick();
  void ExportTotalsButtonClick();

  void SetQuestionBox(QuestionBox box) { question_box_ = std::move(box); }
  void SetMessageBox(MessageBox box) { message_box_ = std::move(box); }
  void SetDocumentOpener(DocumentOpener opener) { document_opener_ = std::move(opener); }

  QTableView* Grid() const { return grid_; }
  TotalsModel* Model() const { return model_; }
  MomentEdit* Date1() const { return date1_; }
  MomentEdit* Time1() const { return time1_; }
  MomentEdit* Date2() const { return date2_; }
  MomentEdit* Time2() const { return time2_; }
  QLineEdit* SearchEdit() const { return search_edit_; }
  QComboBox* SearchCombo() const { return search_combo_; }
  QToolButton* DeleteButton() const { return delete_button_; }
  QToolButton* ExportButton() const { return export_button_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FitColumns();
  QString SearchField() const;
  QList<QPair<int, int>> SelectedRanges() const;
  void DeleteRows(const QList<QPair<int, int>>& ranges);
  QString WriteWorkbook();
  void ShowReadFailure(const QString& text);

  Workspace* workspace_ = nullptr;
  StatusSink* status_ = nullptr;
  TotalsModel* model_;
  QTableView* grid_;
  QHBoxLayout* toolbar_layout_;
  QToolButton* download_button_;
  QToolButton* load_button_;
  QToolButton* delete_button_;
  QToolButton* export_button_;
  MomentEdit* date1_;
  MomentEdit* time1_;
  MomentEdit* date2_;
  MomentEdit* time2_;
  QLineEdit* search_edit_;
  QComboBox* search_combo_;
  QuestionBox question_box_;
  MessageBox message_box_;
  DocumentOpener document_opener_;
  bool filling_chooser_ = false;
};

}  // namespace quibrel
