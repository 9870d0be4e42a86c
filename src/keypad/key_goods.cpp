/*
 * Turns a keypad key and its PLU into the text the key shows. KeyDisplayText returns the not-set
 * text for PLUs below 1; otherwise it asks GoodsByPlu for the name, and each GoodsByPlu lookup
 * runs one fresh single-row query on the base's connection.
 */
#include "keypad/key_goods.h"

#include <QSqlError>
#include <QSqlQuery>

#include "core/quibrel_error.h"
#include "db/goods_base.h"
#include "i18n/lang_text.h"

namespace quibrel {

std::optional<QVariant> GoodsByPlu::Name1(qint64 plu) {
  // Preparing costs microseconds; a kept statement would outlive a reopened base.
  QSqlQuery query(base_.connection());
  query.setForwardOnly(true);
  // ORDER BY ID makes the item with the lowest ID win when several items share a PLU.
  query.prepare(QStringLiteral("SELECT ZirkName1 FROM Products WHERE PLU = ? ORDER BY ID LIMIT 1"));
  query.addBindValue(plu);
  if (!query.exec()) {
    throw QuibrelError(
        QStringLiteral("The goods could not be read: %1").arg(query.lastError().text()));
  }
  if (!query.next()) return std::nullopt;
  return query.value(0);
}

QString KeyPrefix(int key) { return QStringLiteral("#%1 ").arg(key); }

QString ItemNotSetText() { return LangText("Keys", "NotSet", "Item not set"); }

QString ItemNotFoundText() { return LangText("Keys", "NotFOund", "Item not found"); }

QString KeyDisplayText(int key, qint64 plu, GoodsByPlu& goods) {
  if (plu < 1) return KeyPrefix(key) + ItemNotSetText();
  const std::optional<QVariant> name = goods.Name1(plu);
  // A stored item whose name is null shows the same text as a missing item.
  if (!name || name->isNull()) return KeyPrefix(key) + ItemNotFoundText();
  return KeyPrefix(key) + name->toString();
}

}  // namespace quibrel
