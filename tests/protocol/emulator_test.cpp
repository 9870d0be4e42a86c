/*
 * Runs the scale-emulator through EmulatorProcess and drives it with the real ScaleLink over TCP,
 * serial and UDP. The tests check that files uploaded block by block land in its folder and come
 * back on download, and that its fault options cause refusals, silence, closed connections and
 * false lengths that the link reports. They also check that it answers discovery and that its
 * totals generator writes sane records. Visit pairs one TcpTransport with one ScaleLink, the way a
 * single upload or download session uses them.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <optional>
#include <QNetworkDatagram>
#include <QUdpSocket>

#include "core/quibrel_error.h"
#include "protocol/com_unit.h"
#include "protocol/emulator_process.h"
#include "protocol/frame.h"
#include "protocol/scale_link.h"
#include "protocol/serial_transport.h"
#include "protocol/tcp_transport.h"
#include "support/temp_program_folder.h"

namespace quibrel {
namespace {

using testing::EmulatorProcess;

// Gives the same bytes for a seed on every run, and different seeds give different contents, so a
// block sent in the wrong place shows in the comparison; seed 1 starts 1, 32, 63.
QByteArray Pattern(int size, int seed) {
  QByteArray bytes(size, '\0');
  for (int i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 31 + seed) & 0xFF);
  return bytes;
}

// One visit's worth of link and TCP client against the emulator.
struct Visit {
  // The transport is connected before the link is given it; the connect result is kept rather than
  // asserted, so each test can ASSERT on it itself.
  explicit Visit(const EmulatorProcess& scale, int reply_timeout_ms = 2000)
      : tcp(reply_timeout_ms) {
    connected = tcp.Connect("127.0.0.1", scale.port());
    link.SetTransport(&tcp);
  }
  // Sends a whole file as the upload does; returns the reply code of each block (-1: no reply).
  std::vector<int> Put(std::uint8_t type, const QByteArray& file) {
    std::vector<int> codes;
    // Rounds up: with 1024-byte blocks, 1025 bytes make 2 blocks and 1024 make 1; an empty file
    // makes 0 blocks, so nothing is sent.
    const int count = static_cast<int>((file.size() + kBlockBytes - 1) / kBlockBytes);
    for (int number = 1; number <= count; ++number) {
      // mid stops at the end of the file, so the last block may be shorter, e.g. 1 byte of 1025.
      const QByteArray block = file.mid((number - 1) * kBlockBytes, kBlockBytes);
      link.Send(kCmdPutBlock, link.PreparePutBlock(type, static_cast<std::uint16_t>(count),
                                                   static_cast<std::uint16_t>(number),
                                                   block.constData(),
                                                   static_cast<int>(block.size())));
      link.ReadReply();
      // Every block is sent even after a missing reply, so a two-block file always yields two
      // codes.
      codes.push_back(IsNoReply(link.LocalBuf) ? -1 : ReplyCode(link.LocalBuf));
    }
    return codes;
  }
  // Fetches a file as the download does; nullopt when the scale says it is absent.
  std::optional<QByteArray> Get(std::uint8_t type) {
    QByteArray file;
    for (int number = 1;; ++number) {
      link.Send(kCmdGetBlock, link.PrepareGetBlock(type, static_cast<std::uint16_t>(number)));
      link.ReadPatientReply();
      // Silence part-way returns the bytes gathered so far; only the explicit absent code gives
      // nullopt.
      if (IsNoReply(link.LocalBuf)) return file;
      if (ReplyCode(link.LocalBuf) == kReplyAbsent) return std::nullopt;
      const BlockReply block = ParseBlockReply(link.LocalBuf);
      file += block.bytes;
      // The count announced in each reply ends the loop; an empty file is answered as one block of
      // no bytes, so the loop ends after block 1.
      if (number == block.block_count) return file;
    }
  }

  TcpTransport tcp;
  ScaleLink link;
  bool connected = false;
};

TEST(ScaleEmulatorTest, StoresAndServesFilesByType) {
  EmulatorProcess scale;
  ASSERT_TRUE(scale.ok()) << scale.failure().toStdString();
  Visit visit(scale);
  ASSERT_TRUE(visit.connected);

  visit.link.Send(kCmdHello, 0);
  visit.link.ReadReply();
  // A greeting must get some reply before any file traffic is tried.
  EXPECT_FALSE(IsNoReply(visit.link.LocalBuf));

  struct Case {
    std::uint8_t type;
    const char* name;
    QByteArray file;
  };
  const Case cases[] = {
      {kFileGoods, "products.dat", Pattern(1025, 1)},  // 1024 + 1
      {kFileTicket, "Zirk.dat", Pattern(1024, 2)},     // exactly one block
      {kFileKeypad, "keyboard.dat", Pattern(3000, 3)},
  };
  for (const Case& c : cases) {
    const std::vector<int> codes = visit.Put(c.type, c.file);
    // A successful block is answered with the PutBlock command code itself.
    EXPECT_EQ(codes, std::vector<int>(codes.size(), kCmdPutBlock)) << c.name;
    // The file on disk is read directly, so a download that merely echoes the upload would not
    // hide a bad stored file.
    EXPECT_EQ(scale.ReadFile(c.name), c.file) << c.name;
    EXPECT_EQ(visit.Get(c.type), c.file) << c.name;
  }
  // A later, shorter upload replaces the file whole.
  visit.Put(kFileKeypad, "short");
  EXPECT_EQ(scale.ReadFile("keyboard.dat"), "short");
  // Nothing of a totals file yet: absent, 0x46 at offset 5.
  EXPECT_EQ(visit.Get(kFileTotals), std::nullopt);
  // Get leaves the absent reply in LocalBuf, so its code can still be checked afterwards.
  EXPECT_EQ(ReplyCode(visit.link.LocalBuf), kReplyAbsent);
}

TEST(ScaleEmulatorTest, ServesFilesPutInItsFolderAnySpelling) {
  EmulatorProcess scale;
  ASSERT_TRUE(scale.ok()) << scale.failure().toStdString();
  // These names use different capitals from those the uploads create; the emulator is expected to
  // serve them anyway.
  scale.WriteFile("Products.dat", Pattern(10, 4));
  scale.WriteFile("Totals.dat", QByteArray());
  Visit visit(scale);
  EXPECT_EQ(visit.Get(kFileGoods), Pattern(10, 4));
  // An empty file is one block of no bytes, so the reader's loop ends.
  visit.link.Send(kCmdGetBlock, visit.link.PrepareGetBlock(kFileTotals, 1));
  // A single request and read, not Get, so the block fields of the one reply can be checked.
  visit.link.ReadReply();
  const BlockReply block = ParseBlockReply(visit.link.LocalBuf);
  EXPECT_EQ(block.block_count, 1);
  EXPECT_EQ(block.byte_count, 0);
}

TEST(ScaleEmulatorTest, FaultOptions) {
  // 1500 bytes make two blocks of 1024 and 476 bytes.
  const QByteArray two_blocks = Pattern(1500, 5);
  {
    EmulatorProcess scale({"--refuse-goods"});
    ASSERT_TRUE(scale.ok()) << scale.failure().toStdString();
    Visit visit(scale);
    // Every block of the refused type is refused and no file is created, while another type is
    // still accepted.
    EXPECT_EQ(visit.Put(kFileGoods, two_blocks), (std::vector<int>{kReplyRefused, kReplyRefused}));
    EXPECT_FALSE(QFile::exists(scale.FilePath("products.dat")));
    EXPECT_EQ(visit.Put(kFileTicket, two_blocks), (std::vector<int>{kCmdPutBlock, kCmdPutBlock}));
  }
  for (const char* option : {"--short-replies", "--silent"}) {
    EmulatorProcess scale({option});
    ASSERT_TRUE(scale.ok()) << scale.failure().toStdString();
    // A 300 ms reply limit keeps these expected timeouts short.
    Visit visit(scale, 300);
    visit.link.Send(kCmdHello, 0);
    visit.link.ReadReply();
    EXPECT_TRUE(IsNoReply(visit.link.LocalBuf)) << option;
    // Both options look like silence to the link: -1 for each of the two blocks, with no
    // exception.
    EXPECT_EQ(visit.Put(kFileGoods, two_blocks), (std::vector<int>{-1, -1})) << option;
  }
  {
    EmulatorProcess scale({"--close-after", "1"});
    ASSERT_TRUE(scale.ok()) << scale.failure().toStdString();
    Visit visit(scale);
    // A connection that ends during the upload is expected to surface as QuibrelError out of Put
    // rather than as -1 codes.
    EXPECT_THROW(visit.Put(kFileTicket, two_blocks), QuibrelError);
  }
  {
    EmulatorProcess scale({"--lie-length"});
    ASSERT_TRUE(scale.ok()) << scale.failure().toStdString();
    // The emulator needs a file to serve, or the false length would never be sent.
    scale.WriteFile("Zirk.dat", Pattern(100, 6));
    Visit visit(scale);
    EXPECT_THROW(visit.Get(kFileTicket), QuibrelError);
  }
  {
    EmulatorProcess scale({"--delay", "150"});
    ASSERT_TRUE(scale.ok()) << scale.failure().toStdString();
    // A 150 ms delay stays well within the 2000 ms reply limit, so both blocks still succeed.
    Visit visit(scale, 2000);
    EXPECT_EQ(visit.Put(kFileTicket, two_blocks), (std::vector<int>{kCmdPutBlock, kCmdPutBlock}));
  }
}

TEST(ScaleEmulatorTest, AnswersDiscoveryWithItsFamily) {
  EmulatorProcess scale({"--family", "2"});
  ASSERT_TRUE(scale.ok()) << scale.failure().toStdString();
  QUdpSocket udp;
  ASSERT_TRUE(udp.bind(QHostAddress::LocalHost, 0));
  // Something that is not a Discover request gets nothing; the request gets 34 bytes.
  udp.writeDatagram(QByteArray::fromHex("f855ce0100808000"), QHostAddress::LocalHost,
                    scale.port());
  udp.writeDatagram(DiscoverFrame(), QHostAddress::LocalHost, scale.port());
  ASSERT_TRUE(udp.waitForReadyRead(3000));
  const QNetworkDatagram reply = udp.receiveDatagram();
  ASSERT_EQ(reply.data().size(), 34);
  // Byte 16 carries the family given with --family.
  EXPECT_EQ(reply.data()[16], 2);
  EXPECT_FALSE(udp.waitForReadyRead(300));
}

TEST(ScaleEmulatorTest, AnswersOnItsSerialLine) {
  EmulatorProcess scale({}, /*serial=*/true);
  ASSERT_TRUE(scale.ok()) << scale.failure().toStdString();
  ASSERT_FALSE(scale.serial_path().isEmpty());
  SerialDeviceMap map;
  // Maps COM port 4 to the pty path, so ComUnit opens the emulator's line by port number.
  map.Set(4, scale.serial_path());
  ComUnit com(map);
  CommTimeouts timeouts;
  timeouts.ReadTotalTimeoutConstant = 1500;
  com.SetTimeouts(timeouts);
  com.ComPort = 4;
  ASSERT_TRUE(com.OpenComm(kCommQueueSize, kCommQueueSize, kCommBaud));
  SerialTransport serial(com, 1500);
  ScaleLink link;
  link.SetTransport(&serial);

  // The discovery probe writes the bare frame and reads once.
  const QByteArray discover = DiscoverFrame();
  // 8 bytes is the whole Discover frame; it is written raw, bypassing ScaleLink.
  com.SendCommBuff(reinterpret_cast<const std::uint8_t*>(discover.constData()), 8);
  QByteArray probe(kCommReadBlock, '\0');
  // A single read is expected to bring the whole 34-byte answer, as over UDP.
  EXPECT_EQ(com.ReadCommBuff(reinterpret_cast<std::uint8_t*>(probe.data())), 34);

  const QByteArray file = Pattern(1024, 7);
  // The whole 1024-byte file goes as block 1 of 1.
  link.SendToCom(kCmdPutBlock, link.PreparePutBlock(kFileKeypad, 1, 1, file.constData(), 1024));
  link.ReadReply();
  ASSERT_FALSE(IsNoReply(link.LocalBuf));
  EXPECT_EQ(ReplyCode(link.LocalBuf), kCmdPutBlock);
  // A repeated attempt of the same block does no harm.
  link.ResendLast();
  link.ReadReply();
  // After the resend the file still equals the one block, not two copies.
  EXPECT_EQ(scale.ReadFile("keyboard.dat"), file);

  link.SendToCom(kCmdGetBlock, link.PrepareGetBlock(kFileKeypad, 1));
  link.ReadPatientReply();
  EXPECT_EQ(ParseBlockReply(link.LocalBuf).bytes, file);
  com.CloseComm();
}

TEST(ScaleEmulatorTest, MakesPlausibleTotals) {
  // Two goods records (PLU 1234 and 77) in the goods file layout: PLU, length, then the rest.
  QByteArray goods;
  for (std::uint32_t plu : {1234u, 77u}) {
    QByteArray record(6 + 47, '\0');
    // The PLU is written low byte first: 1234 (0x04D2) becomes D2 04 00 00.
    for (int i = 0; i < 4; ++i) record[i] = static_cast<char>((plu >> (8 * i)) & 0xFF);
    record[4] = 47;
    goods += record;
  }
  QTemporaryDir dir;
  {
    QFile file(dir.filePath("products.dat"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(goods);
  }
  // Started directly rather than through EmulatorProcess; Totals.dat is expected to exist once the
  // first output appears, and only the file matters, so the process is then killed.
  QProcess maker;
  maker.start(testing::BuiltExecutable("scale-emulator"),
              {"--dir", dir.path(), "--port", "0", "--totals", "5"});
  ASSERT_TRUE(maker.waitForReadyRead(5000));
  maker.kill();
  maker.waitForFinished();

  QFile totals(dir.filePath("Totals.dat"));
  ASSERT_TRUE(totals.open(QIODevice::ReadOnly));
  const QByteArray bytes = totals.readAll();
  // Five records of 28 bytes, as asked with --totals 5.
  ASSERT_EQ(bytes.size(), 5 * 28);
  for (int r = 0; r < 5; ++r) {
    const QByteArray record = bytes.mid(r * 28, 28);
    // Only the low two bytes are read; both PLUs fit in 16 bits.
    const std::uint32_t plu = static_cast<std::uint8_t>(record[0]) |
                              (static_cast<std::uint8_t>(record[1]) << 8);
    EXPECT_TRUE(plu == 1234 || plu == 77) << "record " << r;
    // Bytes 24 to 26 hold year since 2000, month and day, and byte 27 an hour that must be below
    // 24.
    const QDate last(2000 + record[24], record[25], record[26]);
    EXPECT_TRUE(last.isValid()) << "record " << r;
    EXPECT_LE(last, QDate::currentDate());
    EXPECT_LT(static_cast<int>(record[27]), 24);
    EXPECT_LE(GetU16(record, 14), GetU16(record, 22)) << "day sales within the month's";
  }
}

}  // namespace
}  // namespace quibrel
