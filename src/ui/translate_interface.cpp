/*
 * Sets the main window's fixed captions from the active language. TranslateInterface walks
 * CaptionTable in order, gets each entry's text from LangText and sends it either to a grid's
 * column header, through the grid's model, or to the named control's own caption. Controls are
 * found by objectName anywhere under the window, and an entry whose control or grid model is
 * absent is skipped without error. After the table it sets the window title, the two type pick
 * lists, the barcode list's entries and the help button's tip.
 */
#include "ui/translate_interface.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVariant>

#include "core/version.h"
#include "i18n/lang_text.h"
#include "label/barcode.h"

namespace quibrel {

// The table is a function-local static, built on the first call and returned by reference for the
// rest of the run. Grid entries count columns from 1; SetColumnTitle turns, for example,
// {"TotalsGrid", 10, ...} into header section 9 of the grid's model.
const std::vector<CaptionEntry>& CaptionTable() {
  static const std::vector<CaptionEntry> table = {
      {"BaseSheet", 0, "Main", "Products", "Products"},
      {"KeysSheet", 0, "Main", "Keys", "Keys"},
      {"TotalsSheet", 0, "Main", "Totals", "Totals"},
      {"SettingsSheet", 0, "Main", "Settings", "Settings"},
      {"AddProductButton", 0, "Products", "New", "New"},
      {"DeleteProductButton", 0, "Products", "Delete", "Delete"},
      {"CopyProductButton", 0, "Products", "Copy", "Copy"},
      {"ProductsToWordButton", 0, "Products", "Export", "Export"},
      {"TransmitProductsButton", 0, "Products", "Upload", "Upload"},
      {"ReceiveProductsButton", 0, "Products", "Download", "Download"},
      {"ProductsToCardButton", 0, "Products", "Save", "Save"},
      {"ProductsFromCardButton", 0, "Products", "Load", "Load"},
      {"ImportProductsButton", 0, "Products", "Import", "Import"},
      {"ExportCsvButton", 0, "Products", "ExportCsv", "Export list"},
      {"ProductsGrid", 1, "Products", "PLU", "PLU"},
      {"ProductsGrid", 2, "Products", "Name1", "Name (line 1)"},
      {"ProductsGrid", 3, "Products", "Name2", "Name (line 2)"},
      {"ProductsGrid", 4, "Products", "Type", "Type"},
      {"ProductsGrid", 5, "Products", "Price", "Price"},
      {"ProductsGrid", 6, "Products", "ShelfLife", "Shelf life"},
      {"FindLabel1", 0, "Products", "Find", "Find"},
      {"FindLabel2", 0, "Products", "In", "in"},
      {"SizeLabel", 0, "Products", "LabelSize", "Label size"},
      {"BarcodeLabel", 0, "Products", "BarcodeType", "Barcode type"},
      {"PrefixLabel", 0, "Products", "BarcodePrefix", "Barcode prefix"},
      {"InfoLabel", 0, "Ticket", "Info", "Information"},
      {"AutoFillKeypadButton", 0, "Keys", "Auto", "Autofill"},
      {"ClearKeypadButton", 0, "Keys", "Clear", "Clear"},
      {"TransmitKeypadButton", 0, "Keys", "Upload", "Upload"},
      {"ReceiveKeypadButton", 0, "Keys", "Download", "Download"},
      {"KeypadToCardButton", 0, "Keys", "Save", "Save"},
      {"KeypadFromCardButton", 0, "Keys", "Load", "Load"},
      {"AddLayoutButton", 0, "Keys", "AddLayout", "Add layout"},
      {"DeleteLayoutButton", 0, "Keys", "DeleteLayout", "Delete layout"},
      {"KeyProductsGrid", 1, "Keys", "PLU", "PLU"},
      {"KeyProductsGrid", 2, "Keys", "Name1", "Name (line 1)"},
      {"KeyProductsGrid", 3, "Keys", "Name2", "Name (line 2)"},
      {"KeyProductsGrid", 4, "Keys", "Type", "Type"},
      {"KeyProductsGrid", 5, "Keys", "Price", "Price"},
      {"KeyProductsGrid", 6, "Keys", "ShelfLife", "Shelf life"},
      {"DownloadTotalsButton", 0, "Totals", "Download", "Download"},
      {"LoadTotalsButton", 0, "Totals", "Load", "Read"},
      {"ExportTotalsButton", 0, "Totals", "Export", "Export"},
      {"DeleteTotalsButton", 0, "Totals", "Delete", "Delete"},
      {"TotalsGrid", 1, "Totals", "Scales", "Scales"},
      {"TotalsGrid", 2, "Totals", "PLU", "PLU"},
      {"TotalsGrid", 3, "Totals", "Name", "Name"},
      {"TotalsGrid", 4, "Totals", "Type", "Type"},
      {"TotalsGrid", 5, "Totals", "DayWeight", "Day qty."},
      {"TotalsGrid", 6, "Totals", "DayNum", "Day transactions"},
      {"TotalsGrid", 7, "Totals", "MonthWeight", "Month qty."},
      {"TotalsGrid", 8, "Totals", "MonthNum", "Month transactions"},
      {"TotalsGrid", 9, "Totals", "Last", "Last transaction"},
      {"TotalsGrid", 10, "Totals", "Read", "Read at"},
      {"TotalsRangeLabel", 0, "Totals", "Range", "Period"},
      {"TotalsFindLabel1", 0, "Totals", "Find", "Find"},
      {"TotalsFindLabel2", 0, "Totals", "In", "in"},
      {"ScalesGroup", 0, "Settings", "Scales", "Scales settings"},
      {"RefreshScalesButton", 0, "Settings", "Refresh", "Refresh"},
      {"DeleteScalesButton", 0, "Settings", "Delete", "Delete"},
      {"ScalesGrid", 1, "Settings", "Num", "#"},
      {"ScalesGrid", 2, "Settings", "Name", "Name"},
      {"ScalesGrid", 3, "Settings", "Connection", "Connection"},
      {"ScalesGrid", 4, "Settings", "State", "State"},
      {"ScalesGrid", 5, "Settings", "Keypad", "Keypad"},
      {"ManagerGroup", 0, "Settings", "Manager", "Bases manager"},
      {"OpenBaseButton", 0, "Settings", "Open", "Open"},
      {"CreateBaseButton", 0, "Settings", "Create", "Create"},
      {"DeleteBaseButton", 0, "Settings", "Delete", "Delete"},
      {"CopyBaseButton", 0, "Settings", "Copy", "Copy"},
      {"BaseLabel", 0, "Settings", "ConnectedBase", "Current database"},
      {"BaseListLabel", 0, "Settings", "List", "Previously used database"},
      {"MiscGroup", 0, "Settings", "Misc", "Miscellaneous settings"},
      {"LangLabel", 0, "Settings", "Language", "Language"},
      {"OpenDialog", 0, "Misc", "OpenDialog", "Open database"},
      {"SaveDialog", 0, "Misc", "SaveDialog", "Create new database"},
  };
  return table;
}

namespace {

// A page of a tab widget is captioned by its tab, not by a text of its own.
QTabWidget* PageControlOf(QWidget* widget) {
  // A QTabWidget keeps its pages in an inner QStackedWidget, so a page's parent is that stack and
  // the stack's parent is the tab widget. Both hops are checked, and indexOf confirms the widget
  // really is one of the tabs' pages; any other widget yields null.
  QWidget* stack = widget->parentWidget();
  if (qobject_cast<QStackedWidget*>(stack) == nullptr) return nullptr;
  auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget());
  return tabs != nullptr && tabs->indexOf(widget) >= 0 ? tabs : nullptr;
}

void SetCaption(QWidget* widget, const QString& text) {
  // The tab page is tested first because a page is a plain widget that none of the later branches
  // would caption. A widget of none of these kinds that is not a window keeps its text unchanged.
  if (QTabWidget* tabs = PageControlOf(widget)) {
    tabs->setTabText(tabs->indexOf(widget), text);
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    button->setText(text);
  } else if (auto* label = qobject_cast<QLabel*>(widget)) {
    label->setText(text);
  } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
    group->setTitle(text);
  } else if (widget->isWindow()) {
    widget->setWindowTitle(text);
  }
}

void SetColumnTitle(QWidget& window, const char* grid_name, int column, const QString& text) {
  // The header text lives in the model, so a grid that has no model yet gets no title.
  auto* grid = window.findChild<QAbstractItemView*>(grid_name);
  if (grid == nullptr || grid->model() == nullptr) return;
  grid->model()->setHeaderData(column - 1, Qt::Horizontal, text, Qt::DisplayRole);
}

// Goods files compare with and store these words by position: weighed first, counted second.
void SetTypePickList(QWidget& window, const char* grid_name, const char* section) {
  QWidget* grid = window.findChild<QWidget*>(grid_name);
  if (grid == nullptr) return;
  // The list holds exactly two words, weight then count, and readers of the property rely on that
  // position; each grid gets the words of its own language section.
  grid->setProperty("typePickList", QStringList{LangText(section, "Weight", "weight"),
                                                LangText(section, "Count", "count")});
}

void FillBarcodeCombo(QWidget& window) {
  auto* combo = window.findChild<QComboBox*>("BarcodeCombo");
  if (combo == nullptr) return;
  // The current index is remembered before the list is cleared, because clearing resets it.
  const int current = combo->currentIndex();
  // Signals are blocked so clearing and refilling the list does not reach handlers of its index
  // change; the earlier blocked state is put back afterwards, not simply switched off.
  const bool blocked = combo->blockSignals(true);
  combo->clear();
  // The list shows the layouts themselves; entry 0 (no barcode) is shown as [Products] BarcodeNo.
  for (const QString& layout : BarcodeLayouts()) combo->addItem(layout);
  combo->setItemText(0, LangText("Products", "BarcodeNo", "No"));
  // The barcode type is loaded into the list later; until then it keeps the one it showed.
  combo->setCurrentIndex(current < 0 ? 0 : current);
  combo->blockSignals(blocked);
}

// The main window's help button shows a sign; the word is its tip.
void SetHelpButtonTip(QWidget& window) {
  // The help button is the tab widget's top-right corner widget; with no tab widget or no corner
  // widget nothing is set.
  auto* tabs = window.findChild<QTabWidget*>("PageControl");
  QWidget* help = tabs != nullptr ? tabs->cornerWidget(Qt::TopRightCorner) : nullptr;
  if (help != nullptr) help->setToolTip(LangText("Message", "HelpButton", "Help"));
}

}  // namespace

// Grid entries (column above 0) go straight to the grid path, while every other entry is looked up
// as any QWidget by its objectName.
void TranslateInterface(QWidget& window, const QString& database) {
  for (const CaptionEntry& entry : CaptionTable()) {
    const QString text = LangText(entry.section, entry.key, entry.default_text);
    if (entry.column > 0) {
      SetColumnTitle(window, entry.object_name, entry.column, text);
    } else if (QWidget* widget = window.findChild<QWidget*>(entry.object_name)) {
      SetCaption(widget, text);
    }
  }
  // With database "shop.db" the title reads "<CaptionZirk text> (v<version>) - [shop.db]"; the
  // database string is shown as passed.
  window.setWindowTitle(LangText("Misc", "CaptionZirk", "Quibrel") + " (v" + GetFullVersion() +
                        ") - [" + database + "]");
  SetTypePickList(window, "ProductsGrid", "Products");
  SetTypePickList(window, "KeyProductsGrid", "Keys");
  FillBarcodeCombo(window);
  SetHelpButtonTip(window);
}

}  // namespace quibrel
