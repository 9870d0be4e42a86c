#pragma once

#include <QDateTime>
#include <QImage>
#include <QLocale>
#include <QString>
#include <QVariant>

#include "db/header_lines.h"
#include "label/label_bitmap.h"

namespace quibrel {

// The label settings as the ticket-lines rows hold them.
struct TicketSettings {
  int label_size = 0;    // 0 "30x58", 1 "40x58"
  int barcode_type = 0;  // index into BarcodeLayouts(); 0 no barcode
  QString prefix;        // the stored text; empty counts as 0
  HeaderLines header;
};

// The goods item whose sample label is drawn, as the goods row holds it (nulls allowed).
struct LabelItem {
  QVariant plu;
  QVariant name1;
  QVariant name2;
  QVariant type;
  QVariant price;
  QVariant shelf_life;  // days
};

// What the label takes from the language: the folder of its fonts, the word that marks a
// counted item, and the texts printed on the label.
struct LabelLanguage {
  QString lang_dir;
  QString count_word;
  QString best_before;
  QString price_label;
  QString weight_label;
  QString count_label;
  QString total_label;

  // The active language's texts ([Graph] and the goods type word) with the fonts of lang_dir.
  static LabelLanguage Active(const QString& lang_dir);
};

// What the drawing depends on besides settings, item and language: the moment the best-before
// date counts from, the locale of the date separators of an unpriced label, and the decimal
// separator of money values.
struct LabelClock {
  QDateTime now = QDateTime::currentDateTime();
  QLocale locale;
  QString decimal_separator = QStringLiteral(",");

  // Now, with the user's locale and money format.
  static LabelClock Current();
};

constexpr int kLabelWidth = 432;

// The picture height of a label size: 240 for 30x58, 320 for 40x58, else the 30x58 height.
int LabelHeight(int label_size);

// Draws the sample label of an item at printer resolution: 432 pixels wide, 8 pixels a
// millimetre, the scale's fonts and the EAN-13 barcode. Throws QuibrelError when a font file
// is missing or damaged or the prefix is not a number.
LabelBitmap DrawTicket(const TicketSettings& settings, const LabelItem& item,
                       const LabelLanguage& language, const LabelClock& clock);

// The same as a 1-bit picture.
QImage RedrawTicket(const TicketSettings& settings, const LabelItem& item,
                    const LabelLanguage& language, const LabelClock& clock = LabelClock::Current());

}  // namespace quibrel
