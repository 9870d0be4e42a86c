#pragma once

#include <QString>
#include <QVariant>
#include <optional>

namespace quibrel {

class GoodsBase;

// Finds the goods item on a key by its PLU through the goods table's PLU index, so that showing a
// layout costs the same on a list of ten goods and of a hundred thousand.
class GoodsByPlu {
 public:
  explicit GoodsByPlu(GoodsBase& base) : base_(base) {}

  // Name line 1 of the first stored goods item with this PLU (a null value when the item has
  // none); nothing when no item has the PLU. Throws QuibrelError when the base cannot be read.
  std::optional<QVariant> Name1(qint64 plu);

 private:
  GoodsBase& base_;
};

// "#5 ": how the display names key 5.
QString KeyPrefix(int key);
// The display text for a key: the prefix and name line 1 of its goods, or the prefix and "Item
// not set" for an empty key, or "Item not found" when no goods item has the PLU (or the item has
// no name line 1).
QString KeyDisplayText(int key, qint64 plu, GoodsByPlu& goods);
QString ItemNotSetText();
QString ItemNotFoundText();

}  // namespace quibrel
