/*
 * Reads and changes keypad layouts held in two row sets of the goods base: KeyPads, with one row
 * per layout, and Keys, with 33 rows per layout. Rows in both are found by ID through a linear
 * scan in FindId. KeyPositions turns a layout into the 33 row positions that KeyPlus reads and
 * WriteKeys overwrites; EraseKeypad and AutoFillKeypad only build PLU lists for WriteKeys. Two
 * steps count on both row sets being read in ID order: the next-row shortcut in KeyPositions, and
 * the highest number that AddLayout takes from the last row. For that reason AddLayout requeries
 * after filling a gap.
 */
#include "keypad/keypad_layouts.h"

#include <algorithm>

#include "core/quibrel_error.h"
#include "db/goods_base.h"
#include "db/row_set.h"
#include "i18n/lang_text.h"

namespace quibrel {

namespace {

// The row ID is read from field 0 in both the Keys and the KeyPads row sets.
constexpr int kIdField = 0;

QString MissingKey(int layout, int key) {
  return LangText("Text", "KeyMissing", "Keypad layout %1 has no key %2 in the goods base.")
      .arg(layout)
      .arg(key);
}

KeypadRefusal UnknownLayout(int layout) {
  return KeypadRefusal(LangText("Keys", "NoLayout", "There is no keypad layout %1.").arg(layout));
}

// The first position at or after from whose ID is id; -1 when none.
int FindId(const RowSet& rows, qint64 id, int from = 0) {
  // A negative start is raised to 0, and a start past the end finds nothing.
  for (int position = std::max(from, 0); position < rows.RecordCount(); ++position) {
    if (rows.ValueAt(position, kIdField).toLongLong() == id) return position;
  }
  return -1;
}

}  // namespace

QVector<int> KeypadLayouts::KeyPositions(int layout) const {
  const RowSet& keys = base_.Keys();
  QVector<int> positions(kKeysPerLayout);
  // Key 1 is always found by scanning, and its position anchors the shortcut for keys 2 to 33;
  // layout 3 looks for rows 301 to 333.
  int position = FindId(keys, KeyRowId(layout, 1));
  if (position < 0) throw QuibrelError(MissingKey(layout, 1));
  positions[0] = position;
  for (int key = 2; key <= kKeysPerLayout; ++key) {
    // The rows read in ID order, so the next key is normally the next row.
    const qint64 id = KeyRowId(layout, key);
    if (keys.ValueAt(position + 1, kIdField).toLongLong() == id) {
      ++position;
    } else {
      // On a gap or an out-of-order row, the whole row set is scanned again from the start.
      position = FindId(keys, id);
      if (position < 0) throw QuibrelError(MissingKey(layout, key));
    }
    positions[key - 1] = position;
  }
  return positions;
}

QVector<qint64> KeypadLayouts::KeyPlus(int layout) const {
  const RowSet& keys = base_.Keys();
  const int plu_field = keys.FieldIndex("PLU");
  QVector<qint64> plus;
  plus.reserve(kKeysPerLayout);
  for (int position : KeyPositions(layout)) {
    // Negative stored PLUs are clamped to 0 as well, so callers see only 0 or a positive PLU.
    plus << std::max<qint64>(keys.ValueAt(position, plu_field).toLongLong(), 0);
  }
  return plus;
}

void KeypadLayouts::SetKey(int layout, int key, qint64 plu) {
  // Keys outside 1 to 33 are refused before any search, since KeyRowId would map key 105 of layout
  // 2 to row 305, which is key 5 of layout 3.
  if (key < 1 || key > kKeysPerLayout) throw QuibrelError(MissingKey(layout, key));
  RowSet& keys = base_.Keys();
  const int position = FindId(keys, KeyRowId(layout, key));
  if (position < 0) throw QuibrelError(MissingKey(layout, key));
  keys.MoveTo(position);
  keys.SetFieldValue("PLU", plu);
  keys.Post();
}

void KeypadLayouts::WriteKeys(int layout, const QVector<qint64>& plus) {
  RowSet& keys = base_.Keys();
  // Positions are gathered before the transaction opens, so a missing key throws before any row
  // changes.
  const QVector<int> positions = KeyPositions(layout);
  GoodsBase::Transaction transaction(base_, {&keys});
  for (int key = 0; key < kKeysPerLayout; ++key) {
    keys.MoveTo(positions[key]);
    // value returns 0 for indexes past the end, so a shorter list clears the remaining keys.
    keys.SetFieldValue("PLU", plus.value(key, 0));
    keys.Post();
  }
  // Commit is reached only after all 33 rows have been posted.
  transaction.Commit();
}

void KeypadLayouts::EraseKeypad(int layout) {
  WriteKeys(layout, QVector<qint64>(kKeysPerLayout, 0));
}

int KeypadLayouts::AutoFillKeypad(int layout, const RowSet& goods) {
  const int plu_field = goods.FieldIndex("PLU");
  // A goods row still being typed in is not stored yet and does not go on a key.
  const int unstored = goods.state() == RowSet::State::kInsert ? goods.RecNo() : -1;
  QVector<qint64> plus;
  for (int position = 0; position < goods.RecordCount() && plus.size() < kKeysPerLayout;
       ++position) {
    // With 40 goods the loop stops after 33 PLUs; with 10 goods, filled is 10 and resize pads keys
    // 11 to 33 with 0.
    if (position != unstored) plus << goods.ValueAt(position, plu_field).toLongLong();
  }
  const int filled = static_cast<int>(plus.size());
  plus.resize(kKeysPerLayout);
  WriteKeys(layout, plus);
  return filled;
}

int KeypadLayouts::LayoutPosition(int layout) const { return FindId(base_.KeyPads(), layout); }

bool KeypadLayouts::LayoutExists(int layout) const { return LayoutPosition(layout) >= 0; }

std::optional<int> KeypadLayouts::FindLayout(const QString& number_or_name) const {
  bool number = false;
  // Surrounding spaces are ignored for a number, so " 3 " finds layout 3, and a text that parses
  // as a number is never compared with names.
  const int layout = number_or_name.trimmed().toInt(&number);
  if (number) {
    if (LayoutExists(layout)) return layout;
    return std::nullopt;
  }
  const RowSet& keypads = base_.KeyPads();
  const int name_field = keypads.FieldIndex("Name");
  for (int position = 0; position < keypads.RecordCount(); ++position) {
    // Names are compared exactly, without trimming or case folding.
    if (keypads.ValueAt(position, name_field).toString() == number_or_name) {
      return keypads.ValueAt(position, kIdField).toInt();
    }
  }
  return std::nullopt;
}

QString KeypadLayouts::LayoutName(int layout) const {
  const RowSet& keypads = base_.KeyPads();
  const int position = LayoutPosition(layout);
  return position < 0 ? QString()
                      : keypads.ValueAt(position, keypads.FieldIndex("Name")).toString();
}

std::optional<int> KeypadLayouts::NextLayoutNumber() const {
  const RowSet& keypads = base_.KeyPads();
  QVector<bool> used(kLastLayout + 1, false);
  int highest = 0;
  for (int position = 0; position < keypads.RecordCount(); ++position) {
    const qint64 layout = keypads.ValueAt(position, kIdField).toLongLong();
    // IDs outside 1 to 255 mark nothing but still raise highest.
    if (layout >= kFirstLayout && layout <= kLastLayout) used[layout] = true;
    highest = static_cast<int>(std::max<qint64>(highest, layout));
  }
  // Numbers of deleted layouts are taken again only when nothing above is left, so a scale still
  // naming a deleted layout does not silently receive a new one of the same number.
  if (highest < kLastLayout) return highest + 1;
  // This is reached only when highest is 255 or more; layouts 1 to 255 with 7 deleted give 7.
  for (int layout = kFirstLayout; layout <= kLastLayout; ++layout) {
    if (!used[layout]) return layout;
  }
  return std::nullopt;
}

std::optional<QString> KeypadLayouts::CheckLayoutName(const QString& name) {
  // Whitespace-only names are refused, but the length limit counts the untrimmed text.
  if (name.trimmed().isEmpty() || name.size() > kMaxLayoutNameLength) {
    return LangText("Keys", "BadLayoutName", "A layout name has 1 to %1 characters.")
        .arg(kMaxLayoutNameLength);
  }
  return std::nullopt;
}

int KeypadLayouts::AddLayout(const QString& name) {
  const std::optional<int> number = NextLayoutNumber();
  if (!number) {
    throw KeypadRefusal(
        LangText("Keys", "NoLayoutLeft", "All layout numbers from %1 to %2 are taken.")
            .arg(kFirstLayout)
            .arg(kLastLayout));
  }
  const QString stored_name =
      name.isEmpty() ? LangText("Keys", "LayoutName", "Keypad %1").arg(*number) : name;
  if (const std::optional<QString> refusal = CheckLayoutName(stored_name)) {
    throw KeypadRefusal(*refusal);
  }
  RowSet& keypads = base_.KeyPads();
  RowSet& keys = base_.Keys();
  // A pending KeyPads edit is posted, or cancelled when posting fails, before Append is called.
  if (keypads.IsEditing() && !keypads.Post()) keypads.Cancel();
  // The last row holds the highest ID only while the rows are read in ID order.
  const int highest =
      keypads.IsEmpty() ? 0 : keypads.ValueAt(keypads.RecordCount() - 1, kIdField).toInt();
  {
    // The layout and its 33 keys exist together or not at all.
    GoodsBase::Transaction transaction(base_, {&keypads, &keys});
    keypads.Append();
    keypads.SetFieldValue("ID", *number);
    keypads.SetFieldValue("Name", stored_name);
    keypads.Post();
    for (int key = 1; key <= kKeysPerLayout; ++key) {
      keys.Append();
      keys.SetFieldValue("ID", KeyRowId(*number, key));
      keys.SetFieldValue("PLU", 0);
      keys.Post();
    }
    transaction.Commit();
  }
  // A number taken from a gap was appended at the end; the rows read in ID order again.
  if (*number < highest) {
    keys.Requery();
    keypads.Requery();
  }
  // Locate makes the new layout the current KeyPads row.
  keypads.Locate("ID", *number);
  return *number;
}

void KeypadLayouts::DeleteLayout(int layout) {
  if (layout == kFallbackLayout) {
    throw KeypadRefusal(LangText("Keys", "FirstLayoutStays",
                                 "Layout 1 cannot be deleted: scales without a layout of their "
                                 "own receive it."));
  }
  if (!LayoutExists(layout)) throw UnknownLayout(layout);
  RowSet& keypads = base_.KeyPads();
  RowSet& keys = base_.Keys();
  if (keypads.IsEditing() && !keypads.Post()) keypads.Cancel();
  GoodsBase::Transaction transaction(base_, {&keypads, &keys});
  for (int key = 1; key <= kKeysPerLayout; ++key) {
    // A key row a damaged base lacks is simply not there to delete.
    const int position = FindId(keys, KeyRowId(layout, key));
    if (position < 0) continue;
    keys.MoveTo(position);
    keys.Delete();
  }
  keypads.MoveTo(LayoutPosition(layout));
  keypads.Delete();
  transaction.Commit();
}

void KeypadLayouts::RenameLayout(int layout, const QString& name) {
  // The name is checked first, so a bad name is refused even for an unknown layout.
  if (const std::optional<QString> refusal = CheckLayoutName(name)) throw KeypadRefusal(*refusal);
  RowSet& keypads = base_.KeyPads();
  const int position = LayoutPosition(layout);
  if (position < 0) throw UnknownLayout(layout);
  keypads.MoveTo(position);
  keypads.SetFieldValue("Name", name);
  keypads.Post();
}

}  // namespace quibrel
