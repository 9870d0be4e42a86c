#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>

#include "bases_fixture.h"
#include "db/base_history.h"
#include "db/base_snapshot.h"
#include "db/database_file_choice.h"

namespace quibrel {
namespace {

TEST(BaseHistoryTest, ReadsUtf8AndOlderListsInTheLanguagesCodePage) {
  struct Case {
    const char* name;
    QByteArray bytes;
    int language_id;
    QStringList entries;
  };
  const Case cases[] = {
      {"UTF-8, CR LF", "/srv/Магазин.db\r\n/srv/B.db\r\n", 1049, {"/srv/Магазин.db", "/srv/B.db"}},
      {"UTF-8 with BOM, LF, empty lines", "\xEF\xBB\xBF/a.db\n\n/b.db", 1033, {"/a.db", "/b.db"}},
      {"cp1251", "/srv/\xCC\xE0\xE3\xE0\xE7\xE8\xED.db\r\n", 1049, {"/srv/Магазин.db"}},
      {"cp1257", "/srv/Pre\xE8u.db\r\n", 1062, {"/srv/Preču.db"}},
      {"empty", "", 1049, {}},
  };
  QTemporaryDir dir;
  const QString path = dir.filePath("History.log");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.bytes);
    file.close();
    BaseHistory history(path, c.language_id);
    history.Load();
    EXPECT_EQ(history.Entries(), c.entries);
  }

  // Written back as UTF-8 with CR LF, whatever it was read as.
  BaseHistory history(path, 1049);
  history.Append("/srv/Магазин.db");
  history.Append("/b.db");
  ASSERT_TRUE(history.Save());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QString("/srv/Магазин.db\r\n/b.db\r\n").toUtf8());
}

TEST(BaseHistoryTest, ListsABaseOnceWhateverItsLetterCase) {
  BaseHistory history("unused", 1049);
  EXPECT_TRUE(history.AppendIfMissing("/srv/Shop.db"));
  EXPECT_FALSE(history.AppendIfMissing("/SRV/shop.DB"));
  EXPECT_TRUE(history.AppendIfMissing("/srv/Shop.db.db"));
  EXPECT_EQ(history.IndexOf("/srv/SHOP.db"), 0);
  EXPECT_EQ(history.Entries().size(), 2);
}

// A second program writes to the base while it is copied.
class SnapshotTest : public ::testing::Test {
 protected:
  SnapshotTest() : folder_(false) {
    source_ = folder_.Path("Data/Base.db");
    EXPECT_TRUE(QFile::copy(folder_.Path("System/Default.db"), source_));
    QFile(source_).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    writer_ = QSqlDatabase::addDatabase("QSQLITE", name_);
    writer_.setDatabaseName(source_);
    EXPECT_TRUE(writer_.open());
  }
  ~SnapshotTest() override {
    writer_.close();
    writer_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(name_);
  }

  void Exec(const QString& sql) {
    QSqlQuery query(writer_);
    ASSERT_TRUE(query.exec(sql)) << sql.toStdString();
  }
  void Insert(int from, int count) {
    for (int plu = from; plu < from + count; ++plu) {
      Exec(QStringLiteral("INSERT INTO Products (PLU, ZirkName1) VALUES (%1, 'item')").arg(plu));
    }
  }
  // The goods a copy holds, read as the window would open it.
  static int GoodsIn(const QString& path) {
    GoodsBase base;
    base.Open(path);
    return base.Goods().RecordCount();
  }

  testing::TempProgramFolder folder_;
  QString name_ = "writer-" + QUuid::createUuid().toString();
  QSqlDatabase writer_;
  QString source_;
};

TEST_F(SnapshotTest, ACopyTakenWhileAWriteIsOpenHoldsOnlyWhatWasCommitted) {
  Insert(1, 10);
  Exec("BEGIN IMMEDIATE");
  Insert(100, 500);
  const QString copy = folder_.Path("Copy.db");
  EXPECT_EQ(SnapshotBase(source_, copy), std::nullopt);
  Exec("COMMIT");
  EXPECT_EQ(GoodsIn(copy), 10);
  EXPECT_EQ(GoodsIn(source_), 510);
}

TEST_F(SnapshotTest, ACopyHoldsCommittedChangesStillInTheWriteAheadLog) {
  Exec("PRAGMA journal_mode=WAL");
  Exec("PRAGMA wal_autocheckpoint=0");
  Insert(1, 25);
  // The file's own bytes do not have them yet: copying them would lose the items.
  const QString bytes_copy = folder_.Path("Bytes.db");
  ASSERT_TRUE(QFile::copy(source_, bytes_copy));
  EXPECT_EQ(GoodsIn(bytes_copy), 0);

  const QString copy = folder_.Path("Copy.db");
  EXPECT_EQ(SnapshotBase(source_, copy), std::nullopt);
  EXPECT_EQ(GoodsIn(copy), 25);
}

TEST_F(SnapshotTest, AFailedCopyLeavesTheTargetAsItWasAndNothingBeside) {
  const QString target = folder_.Path("Data/Target.db");
  folder_.WriteFile("Data/Target.db", "kept");
  folder_.WriteFile("Data/Broken.db", "not a database");
  for (const QString& source : {folder_.Path("Data/Gone.db"), folder_.Path("Data/Broken.db")}) {
    SCOPED_TRACE(source.toStdString());
    EXPECT_NE(SnapshotBase(source, target), std::nullopt);
    EXPECT_EQ(folder_.ReadFile("Data/Target.db"), "kept");
  }
  EXPECT_EQ(QDir(folder_.Path("Data")).entryList(QDir::Files | QDir::Hidden),
            (QStringList{"Base.db", "Broken.db", "Target.db"}));

  // A good copy replaces it.
  Insert(1, 3);
  EXPECT_EQ(SnapshotBase(source_, target), std::nullopt);
  EXPECT_EQ(GoodsIn(target), 3);
}

// A crash in the middle of a write leaves the base beside its rollback journal. Whatever base
// next takes that name, a copy or a new one made at start-up, must not get the old content's
// pages played back into it.
TEST_F(SnapshotTest, ABaseMadeWhereACrashLeftAJournalIsNotRolledBackByIt) {
  Insert(1, 10);
  Exec("PRAGMA cache_size = 5");  // the write spills into the file before it commits
  Exec("BEGIN IMMEDIATE");
  for (int plu = 100; plu < 3100; ++plu) {
    Exec(QStringLiteral("INSERT INTO Products (PLU, ZirkName1) VALUES (%1, '%2')")
             .arg(plu)
             .arg(QString(30, QChar('a' + plu % 26))));
  }
  // What the crash leaves: the base and its journal as they are in the middle of the write.
  const QString image = folder_.Path("Image.db");
  ASSERT_TRUE(QFile::copy(source_, image));
  ASSERT_TRUE(QFile::copy(source_ + "-journal", image + "-journal"));
  Exec("ROLLBACK");
  Insert(5000, 50);
  const auto leave_crash_image = [&](const QString& base, bool with_base) {
    QFile::remove(base);
    if (with_base) {
      ASSERT_TRUE(QFile::copy(image, base));
    }
    QFile(base).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(QFile::copy(image + "-journal", base + "-journal"));
  };

  // The journal is a live one: opened as it stands, the image rolls back to its 10 goods.
  const QString opened = folder_.Path("Opened.db");
  leave_crash_image(opened, true);
  EXPECT_EQ(GoodsIn(opened), 10);

  const QString target = folder_.Path("Data/Target.db");
  leave_crash_image(target, true);
  EXPECT_EQ(SnapshotBase(source_, target), std::nullopt);
  EXPECT_FALSE(QFile::exists(target + "-journal"));
  EXPECT_EQ(GoodsIn(target), 60);

  // A program folder whose default base was deleted after the crash: start-up makes a new one
  // from the template.
  testing::TempProgramFolder other(false);
  const ProgramFolder folder = other.folder();
  leave_crash_image(folder.DefaultBase(), false);
  const DatabaseFileChoice choice = ChooseDatabaseFile(QString(), folder);
  ASSERT_TRUE(choice.problem.isEmpty()) << choice.problem.toStdString();
  EXPECT_FALSE(QFile::exists(folder.DefaultBase() + "-journal"));
  EXPECT_EQ(GoodsIn(folder.DefaultBase()), 0);
}

}  // namespace
}  // namespace quibrel
