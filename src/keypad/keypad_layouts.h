#pragma once

#include <QString>
#include <QVector>
#include <optional>

#include "core/quibrel_error.h"

namespace quibrel {

class GoodsBase;
class RowSet;

inline constexpr int kKeysPerLayout = 33;
// Layout numbers travel to the scale as one byte.
inline constexpr int kFirstLayout = 1;
inline constexpr int kLastLayout = 255;
// Layout 1 is what a scale without a layout of its own receives, what a download without a
// known layout fills and what a newly opened base shows; it is never deleted.
inline constexpr int kFallbackLayout = 1;
inline constexpr int kMaxLayoutNameLength = 50;

// Key k of layout n is the Keys row with ID n * 100 + k.
constexpr int KeyRowId(int layout, int key) { return layout * 100 + key; }

// A refused request (no such layout, layout 1 deleted, no number left, a bad name). The text
// names what is wrong; nothing was changed.
class KeypadRefusal : public QuibrelError {
 public:
  using QuibrelError::QuibrelError;
};

// The layouts and their keys in a goods base. Every key is reached by its row ID, never by its
// position: once a layout has been deleted the positions of the later layouts no longer match
// their numbers. Whole-layout changes and adding or deleting a layout are one transaction each.
class KeypadLayouts {
 public:
  explicit KeypadLayouts(GoodsBase& base) : base_(base) {}

  // The PLUs on keys 1 to 33 of a layout (0 for an empty key, also for a null one). Throws
  // QuibrelError when a key row is missing.
  QVector<qint64> KeyPlus(int layout) const;
  // Puts a PLU on one key; 0 clears it.
  void SetKey(int layout, int key, qint64 plu);
  // Sets all 33 keys to no goods.
  void EraseKeypad(int layout);
  // Clears the layout and puts the goods on its keys in the order the goods row set shows them;
  // with fewer than 33 goods the other keys stay empty. Returns how many keys got goods.
  int AutoFillKeypad(int layout, const RowSet& goods);

  bool LayoutExists(int layout) const;
  // A layout by number ("3") or else by name (the first with that name).
  std::optional<int> FindLayout(const QString& number_or_name) const;
  QString LayoutName(int layout) const;
  // The number a new layout gets: one past the highest, or the lowest free one when 255 is
  // taken; none when all of 1 to 255 are.
  std::optional<int> NextLayoutNumber() const;
  // Adds a layout with 33 empty keys and makes it current; an empty name gives "Keypad N".
  // Returns its number. Throws KeypadRefusal when no number is left or the name is bad.
  int AddLayout(const QString& name = QString());
  // Deletes a layout and its key rows. Throws KeypadRefusal for layout 1 and unknown layouts.
  void DeleteLayout(int layout);
  // Throws KeypadRefusal for an unknown layout or a bad name.
  void RenameLayout(int layout, const QString& name);
  // The refusal for a name that cannot be stored (empty or too long), or none.
  static std::optional<QString> CheckLayoutName(const QString& name);

 private:
  // The positions in the keys row set of keys 1 to 33; throws when one is missing.
  QVector<int> KeyPositions(int layout) const;
  void WriteKeys(int layout, const QVector<qint64>& plus);
  int LayoutPosition(int layout) const;  // -1 when there is none

  GoodsBase& base_;
};

}  // namespace quibrel
