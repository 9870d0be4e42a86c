// The goods page's Import and Export list buttons as the operator uses them: the mapping
// dialog, the refused rows and the choice to store the others, the summary on the status panel
// and the mapping remembered for the next file.
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <gtest/gtest.h>

#include "csvgoods/import_memory.h"
#include "goods/goods_fixture.h"
#include "i18n/ini_file.h"
#include "support/recording_status_sink.h"
#include "ui/goods_csv_commands.h"
#include "ui/goods_page.h"
#include "ui/import_dialog.h"
#include "ui/products_grid.h"

namespace quibrel {
namespace {

using testing::GoodsBaseFixture;

// Every outside interaction is routed to the fixture. Both error boxes append to errors_, both
// file choosers return file_, and the dialog runner plays operator_ and then reports whether the
// dialog was accepted. A test therefore sets file_ (through Offer) and operator_ before it clicks
// a page button.
class GoodsCsvPageTest : public GoodsBaseFixture {
 protected:
  void SetUp() override {
    page_.Attach(workspace_);
    page_.SetErrorBox([this](const QString&, const QString& text) { errors_ << text; });
    commands_.SetErrorBox([this](const QString& text) { errors_ << text; });
    commands_.SetOpenFileChooser([this](const QString&) { return file_; });
    commands_.SetSaveFileChooser([this](const QString&) { return file_; });
    commands_.SetDialogRunner([this](ImportDialog& dialog) {
      operator_(dialog);
      return dialog.result() == QDialog::Accepted;
    });
    // A fixed size gives the pictures saved under QUIBREL_PICTURES the same dimensions on each
    // run.
    page_.resize(894, 540);
    page_.show();
  }

  // Writes the file the open dialog will pick.
  void Offer(const QByteArray& bytes) {
    folder_.WriteFile("prices.csv", bytes);
    file_ = folder_.Path("prices.csv");
  }

  static QStringList Listed(const QListWidget* list) {
    QStringList lines;
    for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
    return lines;
  }

  GoodsPage page_;
  testing::RecordingStatusSink status_;
  // Members are built in declaration order, so page_ and status_ exist before commands_ takes
  // references to them.
  GoodsCsvCommands commands_{workspace_, page_, status_};
  QString file_;
  std::function<void(ImportDialog&)> operator_;
  QStringList errors_;
};

TEST_F(GoodsCsvPageTest, RefusedRowsAreListedAndStoredOnlyWhenTheOperatorSaysSo) {
  Seed({{1, "Old"}});
  Offer("Code;Name (line 1);Price\n2;Milk;2,5\n3;Tea;10000\n");
  operator_ = [&](ImportDialog& dialog) {
    // Price and name are named; the till's "Code" is not.
    EXPECT_TRUE(dialog.HeaderCheck()->isChecked());
    EXPECT_EQ(dialog.Columns(),
              (ColumnMap{GoodsRole::kIgnore, GoodsRole::kName1, GoodsRole::kPrice}));
    EXPECT_EQ(dialog.DelimiterCombo()->currentData().toInt(), int(';'));
    EXPECT_EQ(dialog.PreviewGrid()->rowCount(), 3);  // the choosers and two goods rows
    EXPECT_EQ(dialog.PreviewGrid()->verticalHeaderItem(2)->text(), "3");  // the file's line

    dialog.ImportButton()->click();
    EXPECT_EQ(dialog.MessageLabel()->text(), "No column is read as PLU");
    dialog.SetColumn(0, GoodsRole::kPlu);
    dialog.ImportButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(dialog.MessageLabel()->text(), "Rows refused: 1. Nothing was stored.");
    EXPECT_EQ(Listed(dialog.RefusedList()), QStringList{"line 3: Incorrect price: 10000"});
    EXPECT_FALSE(dialog.ImportGoodRowsButton()->isHidden());
    EXPECT_EQ(dialog.ImportGoodRowsButton()->text(), "Import the rows that pass (1)");
    EXPECT_EQ(StoredRows(), QStringList{"1|Old||weight|1,00 |0"});
    // A picture for a person to look at, on request.
    if (qEnvironmentVariableIsSet("QUIBREL_PICTURES")) {
      dialog.grab().save(qEnvironmentVariable("QUIBREL_PICTURES") + "/import-dialog.png");
    }

    // Changing the map makes the list stale: it goes, and so does the offer.
    dialog.SetColumn(1, GoodsRole::kName2);
    EXPECT_TRUE(dialog.RefusedList()->isHidden());
    EXPECT_TRUE(dialog.ImportGoodRowsButton()->isHidden());
    dialog.SetColumn(1, GoodsRole::kName1);
    dialog.ImportButton()->click();
    dialog.ImportGoodRowsButton()->click();
  };
  page_.ImportProductsButton()->click();
  EXPECT_EQ(StoredRows(), (QStringList{"1|Old||weight|1,00 |0", "2|Milk||weight|2,50 |0"}));
  ASSERT_NE(status_.LastShow(), nullptr);
  EXPECT_EQ(status_.LastShow()->lines,
            QStringList{"Import: 1 added, 0 updated, 0 unchanged, 1 refused"});
  EXPECT_FALSE(status_.visible());

  // The next file from the same till is read the same way without mapping it again.
  const IniFile ini(folder_.Path("System/terminal.ini"));
  EXPECT_EQ(ini.ReadString("Import", "Columns", ""), "plu,name1,price");
  Offer("CODE;Name (line 1);Price\n2;Milk;3\n");
  operator_ = [&](ImportDialog& dialog) {
    EXPECT_EQ(dialog.Columns(),
              (ColumnMap{GoodsRole::kPlu, GoodsRole::kName1, GoodsRole::kPrice}));
    dialog.ImportButton()->click();
  };
  page_.ImportProductsButton()->click();
  EXPECT_EQ(StoredRows().last(), "2|Milk||weight|3,00 |0");
}

TEST_F(GoodsCsvPageTest, TheDelimiterAndEncodingFoundCanBeOverridden) {
  Offer("PLU;\xD6\xE5\xED\xE0\n1;2,5\n");  // PLU;Цена in Windows-1251
  operator_ = [&](ImportDialog& dialog) {
    EXPECT_EQ(dialog.EncodingCombo()->currentData().toInt(), int(CsvEncoding::kLegacy));
    EXPECT_EQ(dialog.Columns(), (ColumnMap{GoodsRole::kPlu, GoodsRole::kPrice}));

    dialog.EncodingCombo()->setCurrentIndex(
        dialog.EncodingCombo()->findData(int(CsvEncoding::kUtf8)));
    EXPECT_EQ(dialog.MessageLabel()->text(),
              "Line 1 is not UTF-8 text; read the file in the legacy code page");
    EXPECT_FALSE(dialog.ImportButton()->isEnabled());

    dialog.EncodingCombo()->setCurrentIndex(
        dialog.EncodingCombo()->findData(int(CsvEncoding::kLegacy)));
    dialog.DelimiterCombo()->setCurrentIndex(dialog.DelimiterCombo()->findData(int(',')));
    EXPECT_EQ(dialog.Table().records[1].cells, (QStringList{"1;2", "5"}));
    dialog.DelimiterCombo()->setCurrentIndex(dialog.DelimiterCombo()->findData(int(';')));
    dialog.ImportButton()->click();
  };
  page_.ImportProductsButton()->click();
  EXPECT_EQ(StoredRows(), QStringList{"1|||weight|2,50 |0"});
  EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
}

// Seeded as PLU 4, 9, 5 and sorted ascending, the file lists 4, 5, 9. Dragging section 4 to the
// front puts Price first in the header and in every row. Prices are written with a point, so "2,50
// " becomes 2.50.
TEST_F(GoodsCsvPageTest, ExportListWritesTheListAsShownInTheGridsColumnOrder) {
  Seed({{4, "Milk", "2,50 "}, {9, "Tea", "1,00 "}, {5, "Salt", "0,30 "}});
  goods().SetSort("PLU", Qt::AscendingOrder);
  page_.Grid()->horizontalHeader()->moveSection(4, 0);  // the operator put Price first
  file_ = folder_.Path("Export/list.csv");
  if (qEnvironmentVariableIsSet("QUIBREL_PICTURES")) {
    page_.grab().save(qEnvironmentVariable("QUIBREL_PICTURES") + "/goods-page.png");
  }
  page_.ExportCsvButton()->click();
  EXPECT_EQ(folder_.ReadFile("Export/list.csv"),
            "\xEF\xBB\xBFPrice;PLU;ZirkName1;ZirkName2;Type;ZirkDuringDate\r\n"
            "2.50;4;Milk;;weight;0\r\n0.30;5;Salt;;weight;0\r\n1.00;9;Tea;;weight;0\r\n");
  ASSERT_NE(status_.LastShow(), nullptr);
  EXPECT_EQ(status_.LastShow()->lines, QStringList{"The list was written to " + file_});

  // A folder that does not exist makes the export fail with exactly one error, and that error
  // starts with the path it tried.
  file_ = folder_.Path("no such folder/list.csv");
  page_.ExportCsvButton()->click();
  ASSERT_EQ(errors_.size(), 1);
  EXPECT_TRUE(errors_[0].startsWith(file_ + " could not be written")) << errors_[0].toStdString();
}

}  // namespace
}  // namespace quibrel
