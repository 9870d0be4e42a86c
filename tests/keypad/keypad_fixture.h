#pragma once

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QStringList>

#include "goods/goods_fixture.h"
#include "keypad/keypad_layouts.h"

namespace quibrel::testing {

// A fresh base from the template (layouts 1 to 5, 33 empty keys each) with helpers that read the
// keys from the file itself, not from the row sets.
class KeypadFixture : public GoodsBaseFixture {
 protected:
  // The PLU stored in one Keys row; -1 when the row does not exist.
  qint64 StoredPlu(int id) {
    QSqlQuery query(base().connection());
    query.prepare("SELECT PLU FROM Keys WHERE ID = ?");
    query.addBindValue(id);
    EXPECT_TRUE(query.exec());
    return query.next() ? query.value(0).toLongLong() : -1;
  }

  // The 33 stored PLUs of a layout, by ID.
  QVector<qint64> StoredLayout(int layout) {
    QVector<qint64> plus;
    for (int key = 1; key <= kKeysPerLayout; ++key) plus << StoredPlu(KeyRowId(layout, key));
    return plus;
  }

  // Every Keys row as "ID=PLU", in ID order.
  QStringList StoredKeys() {
    QSqlQuery query(base().connection());
    EXPECT_TRUE(query.exec("SELECT ID, PLU FROM Keys ORDER BY ID"));
    QStringList rows;
    while (query.next()) rows << query.value(0).toString() + "=" + query.value(1).toString();
    return rows;
  }

  // The layouts as "ID:Name", in ID order.
  QStringList StoredLayouts() {
    QSqlQuery query(base().connection());
    EXPECT_TRUE(query.exec("SELECT ID, Name FROM KeyPads ORDER BY ID"));
    QStringList rows;
    while (query.next()) rows << query.value(0).toString() + ":" + query.value(1).toString();
    return rows;
  }

  // Every layout owns exactly its 33 rows n*100+1 to n*100+33, and no other rows exist.
  void ExpectEveryLayoutHas33Keys() {
    QSqlQuery query(base().connection());
    ASSERT_TRUE(query.exec("SELECT ID FROM KeyPads ORDER BY ID"));
    QStringList expected;
    while (query.next()) {
      for (int key = 1; key <= kKeysPerLayout; ++key) {
        expected << QString::number(KeyRowId(query.value(0).toInt(), key));
      }
    }
    QStringList ids;
    for (const QString& row : StoredKeys()) ids << row.section('=', 0, 0);
    EXPECT_EQ(ids, expected);
  }

  // Makes the next write to Keys row id fail inside the database.
  void FailWritesTo(int id) {
    QSqlQuery query(base().connection());
    ASSERT_TRUE(query.exec(QString("CREATE TRIGGER FailKey BEFORE UPDATE ON Keys WHEN NEW.ID = %1 "
                                   "BEGIN SELECT RAISE(ABORT, 'disk full'); END")
                               .arg(id)));
  }
};

}  // namespace quibrel::testing
