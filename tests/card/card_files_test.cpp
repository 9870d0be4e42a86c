/*
 * Checks the single-file card functions on a temporary folder: WriteCardFile, ReadCardFile and the
 * texts that describe their failures. A write that fails part-way, cannot open its temporary file
 * (named by CardTemporaryName) or is stopped must keep the previous file and leave no extra entry
 * in the folder. Reads find a name in any letter case, a stopped read returns no bytes, and a
 * missing file is reported with the system's reason.
 */
#include "card/card_files.h"
#include "protocol/exchange_stop.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QDir>
#include <csignal>

#include "card_folder.h"

namespace quibrel {
namespace {

class CardFilesTest : public ::testing::Test {
 protected:
  QString Card() const { return card_.path(); }
  void Put(const QString& name, const QByteArray& bytes) { card_.Put(name, bytes); }
  QByteArray Get(const QString& name) const { return card_.Get(name); }
  QStringList Entries() const {
    // AllEntries without . and .. so a leftover temporary file or folder would show up.
    return QDir(card_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
  }

  testing::CardFolder card_;
};

TEST_F(CardFilesTest, AWriteReplacesTheFileAndLeavesNothingElse) {
  Put("products.dat", "old");
  EXPECT_TRUE(WriteCardFile(Card(), "products.dat", "new bytes").ok());
  EXPECT_EQ(Get("products.dat"), "new bytes");
  EXPECT_EQ(Entries(), QStringList{"products.dat"});
}

// The card fills up (here: the file size limit) in the middle of the new file.
TEST_F(CardFilesTest, AWriteThatFailsHalfWayKeepsThePreviousFile) {
  Put("products.dat", "the file the scale read last time");
  // 64 KB, far over the 4096-byte file size limit set below.
  const QByteArray large(64 * 1024, 'x');
  rlimit previous{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
  // With SIGXFSZ ignored, a write past the limit fails with "File too large" instead of the signal
  // ending the test process.
  const auto previous_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit = previous;
  limit.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  const CardIo written = WriteCardFile(Card(), "products.dat", large);
  // The old limit and handler come back straight after the write, before the test reads any file.
  setrlimit(RLIMIT_FSIZE, &previous);
  std::signal(SIGXFSZ, previous_handler);

  EXPECT_FALSE(written.ok());
  EXPECT_EQ(CardWriteFailureText(written), "The file " +
                                               QDir::toNativeSeparators(card_.FilePath("products.dat")) +
                                               " could not be written: File too large");
  EXPECT_EQ(Get("products.dat"), "the file the scale read last time");
  EXPECT_EQ(Entries(), QStringList{"products.dat"});
}

TEST_F(CardFilesTest, AWriteThatCannotStartKeepsThePreviousFile) {
  Put("Zirk.dat", "old ticket");
  // A directory at the temporary name keeps the write from opening its temporary file.
  ASSERT_TRUE(QDir(Card()).mkdir(CardTemporaryName("Zirk.dat")));
  EXPECT_FALSE(WriteCardFile(Card(), "Zirk.dat", "new").ok());
  EXPECT_EQ(Get("Zirk.dat"), "old ticket");
  // A folder that does not exist fails the same way.
  EXPECT_FALSE(WriteCardFile(Card() + "/no such folder", "Zirk.dat", "new").ok());
}

TEST_F(CardFilesTest, AStopLeavesTheCardAsItWas) {
  Put("keyboard.dat", "the previous keypad file");
  StopRequest stop;
  // Stop is requested before either call, so the write and the read both come back stopped.
  stop.Request();
  const CardIo written = WriteCardFile(Card(), "keyboard.dat", QByteArray(200000, 'k'), &stop);
  EXPECT_TRUE(written.stopped);
  EXPECT_FALSE(written.ok());
  EXPECT_EQ(Get("keyboard.dat"), "the previous keypad file");
  EXPECT_EQ(Entries(), QStringList{"keyboard.dat"});

  const CardIo read = ReadCardFile(Card(), "keyboard.dat", &stop);
  EXPECT_TRUE(read.stopped);
  // No bytes, although keyboard.dat exists on the card.
  EXPECT_TRUE(read.bytes.isEmpty());
}

// The card holds SUMMARY.DAT in upper case while the read asks for summary.dat.
TEST_F(CardFilesTest, ReadsFindAnyLetterCaseAndNameWhatIsMissing) {
  Put("SUMMARY.DAT", "totals");
  const CardIo found = ReadCardFile(Card(), "summary.dat");
  EXPECT_TRUE(found.ok());
  EXPECT_EQ(found.bytes, "totals");

  const CardIo missing = ReadCardFile(Card(), "Zirk.dat");
  EXPECT_FALSE(missing.ok());
  EXPECT_EQ(CardReadFailureText(missing),
            "The file " + QDir::toNativeSeparators(card_.FilePath("Zirk.dat")) +
                " could not be read: No such file or directory");
}

}  // namespace
}  // namespace quibrel
