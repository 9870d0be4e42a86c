#pragma once

#include <QString>

#include "label/ticket_renderer.h"

namespace quibrel {

class RowSet;

// The rows of TicketLines by ID.
enum TicketLine { kLabelSizeLine = 1, kPrefixLine = 2, kBarcodeTypeLine = 3, kHeaderLine = 4 };

constexpr int kHeaderMaxLength = 36;
constexpr int kPrefixMaxLength = 2;

// The label size entries, by index.
const QStringList& LabelSizeNames();

// The settings the ticket lines hold; a missing row reads as empty.
TicketSettings ReadTicketSettings(const RowSet& ticket_lines);
// A list index as a row holds it: decimal, 0 when null, empty or not a number.
int TicketIndex(const QString& data);

// Moves to the row and overwrites its Data; throws QuibrelError when the base refuses the write
// or the row is missing.
void StoreTicketLine(RowSet& ticket_lines, TicketLine line, const QString& data);
// The prefix text as it is stored: the number it reads as, 0 when empty or not a number.
QString NormalisePrefix(const QString& text);

// The current goods row as a label item; an empty item when there is none.
LabelItem CurrentLabelItem(const RowSet& goods);

}  // namespace quibrel
