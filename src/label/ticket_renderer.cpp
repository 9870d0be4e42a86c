/*
 * Draws a scale's sample label into a LabelBitmap. Name lines go from the top and header lines
 * from the bottom of the larger size. An optional best-before line follows, then the price,
 * quantity and total fields, with or without an EAN barcode. Vertical places are 8-pixel rows: ofs
 * counts rows used from the top and ofs2 rows used from the bottom, and each drawn block advances
 * one of them so later blocks land below or above it. Texts come from LabelLanguage, and the time
 * and separators from LabelClock, so a fixed clock gives the same picture each time. The
 * quantities shown are fixed samples, 5 pieces or 2,000 kg.
 */
#include "label/ticket_renderer.h"

#include <cmath>

#include "db/goods_rules.h"
#include "db/money_format.h"
#include "i18n/lang_text.h"
#include "label/barcode.h"
#include "label/bitmap_text.h"

namespace quibrel {

namespace {

// 54 columns of 8 pixels make up the 432-pixel kLabelWidth.
constexpr int kColumns = 54;

// Nearest integer, halves to the even neighbour.
int RoundEven(double value) { return static_cast<int>(std::nearbyint(value)); }

// Left columns that centre n glyphs 16 and 12 pixels wide on the 54-column label.
int Centre2(qsizetype n) { return RoundEven((kColumns - 2.0 * n) / 2.0); }
// Example: 30 small glyphs take 45 columns, and (54 − 45) / 2 = 4.5 rounds to 4. Ten large glyphs
// give (54 − 20) / 2 = 17.
int Centre15(qsizetype n) { return RoundEven((kColumns - 1.5 * n) / 2.0); }
// The columns a text of 12-pixel glyphs takes.
int R(const QString& text) { return RoundEven(text.size() * 1.5); }

// Null or invalid values from the database read as empty text.
QString Text(const QVariant& value) {
  return value.isValid() && !value.isNull() ? value.toString() : QString();
}

QString Two(int value) { return QString::asprintf("%02d", value); }

// The first character of a locale format that is not a letter, else fallback.
QChar SeparatorOf(const QString& format, QChar fallback) {
  for (QChar c : format) {
    // Spaces are skipped along with letters, so a short format with ':' between hours and minutes
    // yields ':'.
    if (!c.isLetter() && !c.isSpace()) return c;
  }
  return fallback;
}

QString BestBeforeText(const QDateTime& when, int days, bool priced, const QLocale& locale) {
  QChar date_sep = '/', time_sep = ':';
  // Priced labels keep '/' and ':' whatever the locale; only unpriced labels take the locale's
  // separators.
  if (!priced) {
    date_sep = SeparatorOf(locale.dateFormat(QLocale::ShortFormat), '/');
    time_sep = SeparatorOf(locale.timeFormat(QLocale::ShortFormat), ':');
  }
  const QDate date = when.date();
  // Day, month and two-digit year, each zero-padded to two digits.
  QString text = Two(date.day()) + date_sep + Two(date.month()) + date_sep + Two(date.year() % 100);
  // A shelf life of one day or less, negative included, also prints the time to the second.
  if (days <= 1) {
    const QTime time = when.time();
    text += ' ' + Two(time.hour()) + time_sep + Two(time.minute()) + time_sep + Two(time.second());
  }
  return text;
}

QString Money(double amount, const QString& decimal_separator) {
  // QString::number always writes '.', so it is swapped for the configured separator: 12.5 with
  // "," gives "12,50".
  return QString::number(amount, 'f', 2).replace('.', decimal_separator);
}

}  // namespace

LabelLanguage LabelLanguage::Active(const QString& lang_dir) {
  return LabelLanguage{lang_dir,
                       CountWord(),
                       LangText("Graph", "BestBefore", "Best before"),
                       LangText("Graph", "PriceLabel", "PRICE"),
                       LangText("Graph", "WeightLabel", "WEIGHT,kg"),
                       LangText("Graph", "CountLabel", "PIECES"),
                       LangText("Graph", "TotalLabel", "TOTAL")};
}

LabelClock LabelClock::Current() {
  const MoneyFormat& money = FormatSettings();
  return LabelClock{QDateTime::currentDateTime(), money.locale, money.decimal_separator};
}

int LabelHeight(int label_size) { return label_size == 1 ? 320 : 240; }

LabelBitmap DrawTicket(const TicketSettings& settings, const LabelItem& item,
                       const LabelLanguage& language, const LabelClock& clock) {
  LabelBitmap bitmap(kLabelWidth, LabelHeight(settings.label_size));
  LabelCanvas canvas{bitmap, language.lang_dir};
  const bool large = settings.label_size == 1;
  // ofs starts at text row 1. ofs2 keeps one empty bottom row only on the larger label, whose
  // headers use it.
  int ofs = 1;
  int ofs2 = large ? 1 : 0;
  // Height in 8-pixel text rows: 40 for 40x58 and 30 for 30x58.
  const int H = bitmap.height() / 8;

  // The name at the top: one large line, or two; a line over 27 characters takes the small font
  // for both.
  const QString n1 = Text(item.name1), n2 = Text(item.name2);
  if (!n1.isEmpty()) {
    // A first line over 27 characters forces the small font on the second line too, so the two
    // lines match.
    const bool long_name = n1.size() > 27;
    if (long_name) {
      WriteText(canvas, Centre15(n1.size()), ofs, 5, 36, n1);
      ofs += 3;
    } else if (n2.isEmpty()) {
      WriteText(canvas, Centre2(n1.size()), ofs, 8, 27, n1);
      ofs += 6;
    } else {
      WriteText(canvas, Centre2(n1.size()), ofs, 6, 27, n1);
      ofs += 4;
    }
    if (!n2.isEmpty()) {
      if (n2.size() > 27 || long_name) {
        WriteText(canvas, Centre15(n2.size()), ofs, 5, 36, n2);
        ofs += 3;
      } else {
        WriteText(canvas, Centre2(n2.size()), ofs, 6, 27, n2);
        ofs += 4;
      }
    }
  }

  // The header lines at the bottom of the larger label: line 2 lowest, line 1 above it.
  const QString h1 = settings.header.line1, h2 = settings.header.line2;
  if (large && !h1.isEmpty()) {
    const bool long_header = h1.size() > 27;
    if (!h2.isEmpty()) {
      if (h2.size() <= 27 && !long_header) {
        WriteText(canvas, Centre2(h2.size()), H - ofs2 - 4, 6, 27, h2);
        ofs2 += 4;
      } else {
        WriteText(canvas, Centre15(h2.size()), H - ofs2 - 3, 5, 36, h2);
        ofs2 += 3;
      }
    }
    if (!long_header) {
      WriteText(canvas, Centre2(h1.size()), H - ofs2 - 4, 6, 27, h1);
      ofs2 += 4;
    } else {
      WriteText(canvas, Centre15(h1.size()), H - ofs2 - 3, 5, 36, h1);
      ofs2 += 3;
    }
  }

  const double price = PriceAmount(item.price);
  // A zero price, which is what PriceAmount returns here for a missing price, selects the unpriced
  // layouts below.
  const bool priced = price != 0;

  // A null shelf life means 0 days and no best-before line.
  const int days = item.shelf_life.isNull() ? 0 : item.shelf_life.toInt();
  if (days != 0) {
    const QString& title = language.best_before;
    WriteText(canvas, 0, ofs + 1, 3, 36, title);
    const QString date = BestBeforeText(clock.now.addDays(days), days, priced, clock.locale);
    // The date starts past the title by the title's length plus one, on the same row.
    WriteText(canvas, static_cast<int32_t>(title.size() + 1), ofs + 1, 3, 36, date);
    ofs += 4;
  }

  // An item counts in pieces only when its type text equals the language's count word exactly;
  // anything else is weighed.
  const bool counted = Text(item.type) == language.count_word;
  const QString q = counted ? QStringLiteral("5") : QStringLiteral("2,000");
  const QString& Q = counted ? language.count_label : language.weight_label;
  // Type 0 and any index past the layout table both mean no barcode, so the barcode lambda never
  // indexes out of range.
  const bool with_barcode =
      settings.barcode_type > 0 && settings.barcode_type < static_cast<int>(BarcodeLayouts().size());
  const auto barcode = [&] {
    const BarcodeInput input{BarcodeLayouts()[settings.barcode_type],
                             ParseBarcodePrefix(settings.prefix), item.plu.toLongLong(), counted,
                             price};
    // The barcode spans from just under the upper blocks to just above the header lines, so it
    // grows with the free space.
    WriteBarcode(canvas, 0, ofs + 1, H - ofs2 - 1, input);
  };
  // Widths are bytes on the scale; a translation too long for its field wraps as it does there.
  const auto width = [](int columns) { return static_cast<uint8_t>(columns); };

  if (priced) {
    const QString& P = language.price_label;
    const QString& S = language.total_label;
    const QString unit = Money(price, clock.decimal_separator);
    // The sample quantity multiplies the price: 3.40 counted gives 5 × 3.40 = 17.00, and weighed
    // gives 2 × 3.40 = 6.80.
    const QString total = Money((counted ? 5 : 2) * price, clock.decimal_separator);
    if (with_barcode) {
      WriteText(canvas, 27, ofs + 8, 5, 27, P);
      // The value is right-aligned in what remains of the 27 columns after its caption: "PRICE"
      // takes R = 8, so the value field starts at column 35 and is 19 wide.
      WriteTextR(canvas, 27 + R(P), ofs + 8, 5, width(27 - R(P)), unit);
      WriteText(canvas, 27, ofs + 3, 5, 27, Q);
      WriteTextR(canvas, 27 + R(Q), ofs + 3, 5, width(27 - R(Q)), q);
      WriteText(canvas, 27, ofs + 13, 5, 27, S);
      WriteTextR(canvas, 27 + R(S), ofs + 13, 5, width(27 - R(S)), total);
      barcode();
    } else {
      WriteText(canvas, 5, ofs + 7, 6, 27, P);
      // Without a barcode the captions sit at column 5 and the values right-aligned in 14 columns
      // from column 35, in the larger font.
      WriteTextR(canvas, 35, ofs + 7, 6, 14, unit);
      WriteText(canvas, 5, ofs + 2, 6, 27, Q);
      WriteTextR(canvas, 35, ofs + 2, 6, 14, q);
      WriteText(canvas, 5, ofs + 12, 6, 27, S);
      WriteTextR(canvas, 35, ofs + 12, 6, 14, total);
    }
  } else if (with_barcode) {
    // Unpriced with a barcode: the caption sits over the right half and the sample quantity is
    // written large below it.
    WriteText(canvas, 34, ofs + 3, 6, 20, Q);
    WriteTextR(canvas, 27, ofs + 8, 8, 20, q);
    barcode();
  } else {
    // Unpriced without a barcode: "5" and "2,000" get different left columns because their widths
    // differ.
    WriteText(canvas, counted ? 14 : 19, ofs + 3, 6, 20, Q);
    WriteTextR(canvas, counted ? 7 : 12, ofs + 8, 8, 20, q);
  }
  return bitmap;
}

QImage RedrawTicket(const TicketSettings& settings, const LabelItem& item,
                    const LabelLanguage& language, const LabelClock& clock) {
  return DrawTicket(settings, item, language, clock).ToImage();
}

}  // namespace quibrel
