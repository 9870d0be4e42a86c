/*
 * Tests ReceiveFileBlocks, which fetches a file from a scale block by block through a ScaleLink
 * and puts it into an export folder. The first test drives a separate emulator process over TCP
 * and counts each frame written. The others use ScriptedScale, a Transport whose reply is built
 * from the block number of the last request, to make replies the emulator gives only on request.
 * Each test checks the ReceivedFile result, the absent callback and that no partial file is left.
 */
#include "protocol/block_receiver.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "core/quibrel_error.h"
#include "protocol/emulator_process.h"
#include "protocol/frame.h"
#include "protocol/scale_link.h"
#include "protocol/tcp_transport.h"
#include "support/recording_status_sink.h"

namespace quibrel {
namespace {

using testing::EmulatorProcess;
using testing::RecordingStatusSink;

// Byte i is (7i + seed) & 0xFF; seed 3 gives 3, 10, 17…, so sizes and seeds give contents that
// tell files apart.
QByteArray Bytes(int size, int seed) {
  QByteArray bytes(size, '\0');
  for (int i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + seed) & 0xFF);
  return bytes;
}

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  // The marker makes a missing file differ from every expected content, the empty one included.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

struct EmulatorCase {
  const char* name;
  int size;  // -1: the scale holds no such file
  QStringList options;
  ReceivedFile expected;
  int requests;
};

// Fetches keyboard.dat from the emulator into an export folder that already holds an old copy.
TEST(BlockReceiverTest, FetchesFromTheEmulator) {
  // Requests count frames written: 2100 bytes take three 1024-byte blocks (1024 + 1024 + 52). A
  // 0-byte file still takes one block. An absent file takes one request and calls the absent
  // action once. The scale that closes after 2 blocks gives 2048 bytes on the third request.
  const EmulatorCase cases[] = {
      {"three blocks", 2100, {}, {2100, true, false, true}, 3},
      {"exactly one block", 1024, {}, {1024, true, false, true}, 1},
      {"empty file: one block of 0 bytes", 0, {}, {0, true, false, true}, 1},
      {"absent", -1, {}, {0, false, true, true}, 1},
      {"silent scale", 100, {"--silent"}, {0, false, false, false}, 1},
      {"falls silent after 2 blocks", 5000, {"--close-after", "2"}, {2048, false, false, true}, 3},
  };
  for (const EmulatorCase& c : cases) {
    SCOPED_TRACE(c.name);
    EmulatorProcess scale(c.options);
    ASSERT_TRUE(scale.ok()) << scale.failure().toStdString();
    const QByteArray file = Bytes(std::max(c.size, 0), c.size);
    if (c.size >= 0) scale.WriteFile("keyboard.dat", file);
    QTemporaryDir export_dir;
    // The old copy's content must survive a failed fetch, become empty when the scale has no such
    // file, and be replaced when the fetch is complete.
    QFile old(export_dir.filePath("Keyboard.dat"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old keypad");
    old.close();

    TcpTransport tcp(1000);
    tcp.SetQuietGaps(50, 50);
    ASSERT_TRUE(tcp.Connect("127.0.0.1", scale.port()));
    ScaleLink link;
    link.SetTransport(&tcp);
    RecordingStatusSink status;
    int absent_actions = 0;
    int requests = 0;
    // Wraps the TCP transport and counts every frame written; setting it on the link replaces the
    // plain transport set before.
    struct Counting : Transport {
      Transport& inner;
      int& count;
      Counting(Transport& t, int& n) : inner(t), count(n) {}
      bool IsSerial() const override { return false; }
      void Write(const QByteArray& frame) override {
        ++count;
        inner.Write(frame);
      }
      QByteArray ReadReply() override { return inner.ReadReply(); }
    } counting(tcp, requests);
    link.SetTransport(&counting);
    const BlockReceiverConfig config{"keyboard.dat", kFileKeypad, [&] { ++absent_actions; }};
    ReceivedFile got;
    // Only the "falls silent" case may throw. The catch gives got that case's expected values, so
    // the shared checks below still test the request count, the old copy and leftover files.
    try {
      got = ReceiveFileBlocks(link, status, export_dir.path(), config);
    } catch (const QuibrelError& error) {
      // The emulator closing the connection is an error of the line; the file is not in place.
      EXPECT_STREQ(c.name, "falls silent after 2 blocks") << error.text().toStdString();
      got = {2048, false, false, true};
    }
    EXPECT_EQ(got.bytes, c.expected.bytes);
    EXPECT_EQ(got.complete, c.expected.complete);
    EXPECT_EQ(got.absent, c.expected.absent);
    EXPECT_EQ(requests, c.requests);
    EXPECT_EQ(absent_actions, c.expected.absent ? 1 : 0);
    const QByteArray in_place = ReadFile(export_dir.filePath("Keyboard.dat"));
    if (got.complete) {
      EXPECT_EQ(in_place, file);
    } else if (got.absent) {
      EXPECT_EQ(in_place, QByteArray());
    } else {
      EXPECT_EQ(in_place, "old keypad");
    }
    // No temporary file is left behind.
    EXPECT_EQ(QDir(export_dir.path()).entryList(QDir::Files), QStringList{"Keyboard.dat"});
    // Whatever the outcome, the progress display must be hidden at the end.
    EXPECT_FALSE(status.progress_visible());
  }
}

TEST(BlockReceiverTest, ReplyAnnouncingMoreBytesThanItHoldsIsAnError) {
  // The --lie-length emulator option makes replies announce more bytes than they carry; the error
  // leaves the export folder without any file.
  EmulatorProcess scale({"--lie-length"});
  ASSERT_TRUE(scale.ok()) << scale.failure().toStdString();
  scale.WriteFile("Totals.dat", Bytes(300, 1));
  QTemporaryDir export_dir;
  TcpTransport tcp(1000);
  ASSERT_TRUE(tcp.Connect("127.0.0.1", scale.port()));
  ScaleLink link;
  link.SetTransport(&tcp);
  RecordingStatusSink status;
  EXPECT_THROW(ReceiveFileBlocks(link, status, export_dir.path(), {"Totals.dat", kFileTotals, {}}),
               QuibrelError);
  EXPECT_TRUE(QDir(export_dir.path()).entryList(QDir::Files).isEmpty());
}

// A scale played in the test: answer gets each GetBlock's block number.
class ScriptedScale : public Transport {
 public:
  explicit ScriptedScale(std::function<QByteArray(int number)> answer) : answer_(std::move(answer)) {}
  bool IsSerial() const override { return false; }
  // The block number is read as a 16-bit value at byte 9 of the request frame, so ReadReply
  // answers the last request written.
  void Write(const QByteArray& frame) override { number_ = GetU16(frame, 9); }
  QByteArray ReadReply() override { return answer_(number_); }

 private:
  std::function<QByteArray(int)> answer_;
  int number_ = 0;
};

// Builds a GetBlock reply: file code, then 16-bit block count, block number and byte count at
// offsets 1, 3 and 5, then the bytes.
QByteArray BlockReplyFrame(int count, int number, const QByteArray& bytes) {
  QByteArray data(1, static_cast<char>(kFileGoods));
  data += QByteArray(6, '\0');
  PutU16(reinterpret_cast<std::uint8_t*>(data.data()) + 1, static_cast<std::uint16_t>(count));
  PutU16(reinterpret_cast<std::uint8_t*>(data.data()) + 3, static_cast<std::uint16_t>(number));
  PutU16(reinterpret_cast<std::uint8_t*>(data.data()) + 5, static_cast<std::uint16_t>(bytes.size()));
  data += bytes;
  return BuildFrame(kCmdGetBlock, reinterpret_cast<const std::uint8_t*>(data.constData()),
                     static_cast<int>(data.size()));
}

TEST(BlockReceiverTest, AbsentCodeAfterTheFirstBlockLeavesTheFileIncomplete) {
  // Block 1 announces 3 blocks and carries 5 bytes, and block 2 is answered absent. The result
  // counts those 5 bytes, is neither complete nor absent, still calls the absent action once and
  // writes no file.
  ScriptedScale scale([](int number) {
    return number == 1 ? BlockReplyFrame(3, 1, "first") : BuildFrame(kReplyAbsent, nullptr, 0);
  });
  ScaleLink link;
  link.SetTransport(&scale);
  RecordingStatusSink status;
  QTemporaryDir export_dir;
  int absent_actions = 0;
  const ReceivedFile got = ReceiveFileBlocks(
      link, status, export_dir.path(), {"products.dat", kFileGoods, [&] { ++absent_actions; }});
  EXPECT_EQ(got.bytes, 5);
  EXPECT_FALSE(got.complete);
  EXPECT_FALSE(got.absent);
  EXPECT_EQ(absent_actions, 1);
  EXPECT_TRUE(QDir(export_dir.path()).entryList(QDir::Files).isEmpty());
}

// A scale that announces 0 blocks never reaches the last one: past block 65535 is an error.
TEST(BlockReceiverTest, BlockNumberPast65535IsAnError) {
  int asked = 0;
  // Every reply announces 0 blocks and echoes the number asked, so the receiver keeps asking until
  // the number passes 65535 and throws.
  ScriptedScale scale([&](int number) {
    asked = number;
    return BlockReplyFrame(0, number, "x");
  });
  ScaleLink link;
  link.SetTransport(&scale);
  RecordingStatusSink status;
  QTemporaryDir export_dir;
  EXPECT_THROW(ReceiveFileBlocks(link, status, export_dir.path(), {"products.dat", kFileGoods, {}}),
               QuibrelError);
  EXPECT_EQ(asked, 65535);
  EXPECT_TRUE(QDir(export_dir.path()).entryList(QDir::Files).isEmpty());
}

}  // namespace
}  // namespace quibrel
