/*
 * Moves label settings between the TicketLines rows, keyed by ID, and the TicketSettings and
 * LabelItem structs the renderer takes. Reading goes through Lookup and turns nulls and
 * non-numbers into empty text or 0, so a missing row never fails a redraw. Writing needs Locate to
 * succeed first, then Edit, SetFieldValue and Post in that order.
 */
#include "label/ticket_settings.h"

#include <QStringList>

#include "core/quibrel_error.h"
#include "db/header_lines.h"
#include "db/row_set.h"
#include "i18n/lang_text.h"

namespace quibrel {

namespace {

QVariant LineData(const RowSet& ticket_lines, TicketLine line) {
  // Reads the Data field of the row whose ID is the line's number.
  return ticket_lines.Lookup("ID", static_cast<int>(line), "Data");
}

QString Text(const QVariant& value) {
  return value.isValid() && !value.isNull() ? value.toString() : QString();
}

}  // namespace

const QStringList& LabelSizeNames() {
  static const QStringList names = {QStringLiteral("30x58"), QStringLiteral("40x58")};
  return names;
}

int TicketIndex(const QString& data) {
  bool ok = false;
  // Surrounding spaces are ignored, so " 1 " reads 1, while "x" or "" reads 0.
  const int index = data.trimmed().toInt(&ok);
  return ok ? index : 0;
}

TicketSettings ReadTicketSettings(const RowSet& ticket_lines) {
  TicketSettings settings;
  settings.label_size = TicketIndex(Text(LineData(ticket_lines, kLabelSizeLine)));
  settings.barcode_type = TicketIndex(Text(LineData(ticket_lines, kBarcodeTypeLine)));
  settings.prefix = Text(LineData(ticket_lines, kPrefixLine));
  // The header row holds both header lines in one text, which DecodeHeader splits.
  settings.header = DecodeHeader(Text(LineData(ticket_lines, kHeaderLine)));
  return settings;
}

void StoreTicketLine(RowSet& ticket_lines, TicketLine line, const QString& data) {
  // A missing row would otherwise take the value into whichever row is current.
  if (!ticket_lines.Locate("ID", static_cast<int>(line))) {
    throw QuibrelError(LangText("Text", "TicketLineNotStored",
                                "The goods base has no ticket line %1; the label setting was "
                                "not stored.")
                           .arg(static_cast<int>(line)));
  }
  ticket_lines.Edit();
  ticket_lines.SetFieldValue("Data", data);
  // Post writes the edit; a refusal by the base reaches the caller from there.
  ticket_lines.Post();
}

QString NormalisePrefix(const QString& text) {
  bool ok = false;
  // "07" is stored as "7", and "" or "ab" as "0".
  const qint64 number = text.toLongLong(&ok);
  return QString::number(ok ? number : 0);
}

LabelItem CurrentLabelItem(const RowSet& goods) {
  // An empty goods set gives all-null QVariants, which the renderer reads as empty text, zero
  // price and no shelf life.
  if (goods.IsEmpty()) return LabelItem{};
  return LabelItem{goods.FieldByName("PLU"),   goods.FieldByName("ZirkName1"),
                   goods.FieldByName("ZirkName2"), goods.FieldByName("Type"),
                   goods.FieldByName("Price"), goods.FieldByName("ZirkDuringDate")};
}

}  // namespace quibrel
