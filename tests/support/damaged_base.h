#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "db/goods_base.h"

namespace quibrel::testing {

// Adds count goods with long names to a base file, so that they run over many pages. Returns the
// file size before, where the pages of the new goods begin.
inline qint64 FillGoodsOverManyPages(const QString& path, int count) {
  const qint64 size_before = QFileInfo(path).size();
  GoodsBase base;
  base.Open(path);
  GoodsBase::Transaction transaction(base, {&base.Goods()});
  for (int plu = 1; plu <= count; ++plu) {
    base.Goods().Append();
    base.Goods().SetFieldValue("PLU", plu);
    base.Goods().SetFieldValue("ZirkName1", QString(30, 'n'));
    EXPECT_TRUE(base.Goods().Post());
  }
  transaction.Commit();
  return size_before;
}

// Overwrites with garbage every page of a base file that starts later than one page past
// keep_bytes, and counts the file as changed, so that a connection already open reads it anew.
inline void DamagePagesAfter(const QString& path, qint64 keep_bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  QByteArray bytes = file.readAll();
  const int page_size =
      (static_cast<unsigned char>(bytes[16]) << 8) | static_cast<unsigned char>(bytes[17]);
  ASSERT_GT(bytes.size(), keep_bytes + 4 * page_size) << "too few pages to damage";
  for (qint64 at = keep_bytes + page_size; at < bytes.size(); ++at) {
    bytes[at] = static_cast<char>((at * 131) ^ 0x5A);
  }
  bytes[27] = static_cast<char>(bytes[27] + 1);  // the file change counter
  ASSERT_TRUE(file.seek(0));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

}  // namespace quibrel::testing
