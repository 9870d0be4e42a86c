/*
 * Tests downloads from scales through ReceiveFiles and ReceiveTotals, against an emulator process
 * or a pseudo-terminal serial scale. The ReceiveTest fixture first builds the scale's goods,
 * ticket and keypad files from 100 goods, then empties the base and adds three local goods. After
 * a download, the PLU list then shows whether the goods file was imported (PLUs 1 to 100) or not
 * (501 to 503). Each test builds an ExchangeContext from the fixture's link, status sink and a
 * TcpTransport, visits one or more addresses, and checks the outcome of each visit, the lines
 * shown and what the base holds afterwards.
 */
#include <gtest/gtest.h>

#include <QSqlQuery>

#include "core/quibrel_error.h"
#include "db/goods_base.h"
#include "exchange/download.h"
#include "exchange/upload_fixture.h"
#include "protocol/com_unit.h"
#include "protocol/emulator_process.h"
#include "protocol/scale_link.h"
#include "scalefiles/scale_files.h"

namespace quibrel {
namespace {

using testing::EmulatorProcess;

// The PLUs of the goods list, in its order.
QList<qint64> Plus(GoodsBase& base) {
  QList<qint64> plus;
  // The field index is looked up once and rows are read in record order, because callers compare
  // the result with ordered lists such as kLocal and Range(1, 100).
  RowSet& goods = base.Goods();
  const int field = goods.FieldIndex("PLU");
  for (int row = 0; row < goods.RecordCount(); ++row) plus << goods.ValueAt(row, field).toLongLong();
  return plus;
}

class ReceiveTest : public testing::UploadTest {
 protected:
  // The scale's files are made from 100 goods of this base; the base then keeps 3 other goods,
  // so what a download imports shows.
  void SetUp() override {
    UploadTest::SetUp();
    // These 100 goods exist only to build the scale's files; they are deleted again below.
    for (int plu = 1; plu <= 100; ++plu) AddGoods(plu, QString("Scale goods %1").arg(plu), "2.00");
    MakeBaseFile(workspace());
    MakeZirkFile(workspace());
    MakeKeypadFileForScales(workspace());
    // The exports are read before the goods are deleted, so the byte arrays keep the 100-goods
    // contents that the emulators are later given.
    scale_goods_ = ReadExport(kGoodsFileName);
    scale_ticket_ = ReadExport(kTicketFileName);
    scale_keypad_ = ReadExport(kKeypadFileName);
    ASSERT_GT(scale_goods_.size(), 4 * 1024);  // five blocks or more
    // From here on the base holds only PLUs 501, 502 and 503, the list kLocal expects when nothing
    // is imported.
    base().Goods().DeleteAll();
    for (int plu = 501; plu <= 503; ++plu) AddGoods(plu, QString("Local %1").arg(plu), "1.00");
  }

  // The context's reply timeout is taken from the transport, so each test sets both with the
  // single value passed to TcpTransport.
  ExchangeContext Context(TcpTransport& tcp, quint16 port) {
    return ExchangeContext{link_, status_, tcp, SharedComUnit(), workspace().MessageList,
                           workspace().folder(), {}, nullptr, tcp.reply_timeout(), port};
  }

  ScaleLink link_;
  QByteArray scale_goods_;
  QByteArray scale_ticket_;
  QByteArray scale_keypad_;
};

// These are the goods SetUp leaves in the base; a download that imports nothing must leave exactly
// these.
const QList<qint64> kLocal{501, 502, 503};

// Both ends are included, so Range(1, 100) has 100 entries in ascending order.
QList<qint64> Range(int first, int last) {
  QList<qint64> plus;
  for (int plu = first; plu <= last; ++plu) plus << plu;
  return plus;
}

// goods and keypad choose whether the emulator holds products.dat and keyboard.dat; goods_replaced
// says whether the base must end with PLUs 1 to 100 instead of kLocal.
struct DownloadCase {
  const char* name;
  bool goods;
  bool keypad;
  QStringList options;
  QStringList lines;  // after "Connecting..." and the downloading line
  VisitOutcome outcome;
  bool goods_replaced;
};

class ReceiveFilesTest : public ReceiveTest, public ::testing::WithParamInterface<DownloadCase> {};

TEST_P(ReceiveFilesTest, ImportsOnlyWhatArrivedWhole) {
  const DownloadCase& c = GetParam();
  EmulatorProcess scale(c.options);
  ASSERT_TRUE(scale.ok()) << scale.failure().toStdString();
  if (c.goods) scale.WriteFile("products.dat", scale_goods_);
  // The ticket file is given to the emulator in every case; only the goods and keypad files vary.
  scale.WriteFile("Zirk.dat", scale_ticket_);
  if (c.keypad) scale.WriteFile("keyboard.dat", scale_keypad_);
  AddScaleRow("Deli", "127.0.0.1", QVariant());

  // A 300 ms reply timeout keeps the cases in which the emulator falls silent short.
  TcpTransport tcp(300);
  ExchangeContext context = Context(tcp, scale.port());
  const auto outcomes = ReceiveFiles(context, DownloadTargetFor(workspace(), status_),
                                     {"127.0.0.1"}, {true});
  EXPECT_EQ(outcomes, std::vector<VisitOutcome>{c.outcome});
  EXPECT_EQ(ShownLines(), QStringList({"Connecting...|progress",
                                       "Downloading data (Deli, IP:127.0.0.1)|progress"}) +
                              c.lines);
  EXPECT_EQ(Plus(base()), c.goods_replaced ? Range(1, 100) : kLocal);
  if (c.goods_replaced) {
    // When the goods were imported, the export file written by the download must match the scale's
    // bytes exactly.
    EXPECT_EQ(ReadExport(kGoodsFileName), scale_goods_);  // the same file, in its letter case
  }
}

// The final line of a download that completed, with its colour after the bar.
const QString kCompleted = "Downloading completed (Deli, IP:127.0.0.1)|success";

INSTANTIATE_TEST_SUITE_P(
    Scales, ReceiveFilesTest,
    ::testing::Values(
        DownloadCase{"AllThree", true, true, {}, {kCompleted}, VisitOutcome::kCompleted, true},
        DownloadCase{"NoGoodsFile", false, true, {}, {"Base file is absent|failure", kCompleted},
                     VisitOutcome::kCompleted, false},
        DownloadCase{"NoKeypadFile", true, false, {}, {}, VisitOutcome::kStopped, true},
        // Two goods blocks come, then nothing: the goods stay, the other files are still asked
        // for (and get no answer either).
        DownloadCase{"FallsSilentAfterTwoBlocks",
                     true,
                     true,
                     {"--silent-after", "2"},
                     {"File not received completely: Products.dat|failure"},
                     VisitOutcome::kStopped,
                     false}),
    [](const auto& info) { return std::string(info.param.name); });

// Closing mid-file makes ReceiveFiles throw rather than return an outcome; the base still holds
// the local goods and the transport has been disconnected.
TEST_F(ReceiveTest, ConnectionClosedMidFileEndsTheDownloadAndKeepsTheGoods) {
  EmulatorProcess scale({"--close-after", "2"});
  ASSERT_TRUE(scale.ok()) << scale.failure().toStdString();
  scale.WriteFile("products.dat", scale_goods_);
  TcpTransport tcp(2000);
  ExchangeContext context = Context(tcp, scale.port());
  EXPECT_THROW(ReceiveFiles(context, DownloadTargetFor(workspace(), status_), {"127.0.0.1"},
                            {true}),
               QuibrelError);
  EXPECT_EQ(Plus(base()), kLocal);
  EXPECT_FALSE(tcp.IsConnected());
}

// A serial scale that never answers costs each file one request (asked again only while the
// patient read lasts), then the next file is asked for.
TEST_F(ReceiveTest, SilentSerialScaleIsAskedForEachFileInTurn) {
  // The pty scale answers every frame with nothing, so every request ends in a timeout.
  testing::PtyScale scale([](const QByteArray&) { return QByteArray(); });
  SerialDeviceMap map;
  // Slot 6 of the map points at the pseudo-terminal, which the visit to "COM6" below uses.
  map.Set(6, scale.path());
  ComUnit com(map);
  TcpTransport tcp(100);
  ExchangeContext context{link_, status_, tcp, com, workspace().MessageList, workspace().folder(),
                          {}, nullptr, 100, 0};
  // With no patient read, each file gets a single request before the next file is asked for.
  context.patient_read_ms = 0;
  EXPECT_EQ(ReceiveFiles(context, DownloadTargetFor(workspace(), status_), {"COM6"}, {true}),
            std::vector<VisitOutcome>{VisitOutcome::kStopped});
  // Hello, then one GetBlock for block 1 of each file in order.
  QStringList asked;
  for (const QByteArray& frame : scale.frames()) {
    // Byte 5 of a frame is compared with the hello command; the other frames are summarised as the
    // byte at 6 and the 16-bit value at offset 9, which the expectation below lists in request
    // order.
    asked << (static_cast<std::uint8_t>(frame[5]) == kCmdHello
                  ? QString("hello")
                  : QString("%1:%2").arg(static_cast<int>(frame[6])).arg(GetU16(frame, 9)));
  }
  EXPECT_EQ(asked, (QStringList{"hello", "1:1", "9:1", "6:1"}));
  EXPECT_EQ(Plus(base()), kLocal);
  // The serial port must be closed once the visit ends, even though no reply ever came.
  EXPECT_FALSE(com.IsOpen());
}

// Totals rows by scale identifier.
QMap<QString, int> TotalsRows(GoodsBase& base) {
  QMap<QString, int> rows;
  QSqlQuery query(base.connection());
  // Rows are counted per value of the IP column, so each scale's totals must be stored under its
  // own address.
  query.exec("SELECT IP, COUNT(*) FROM Totals GROUP BY IP");
  while (query.next()) rows[query.value(0).toString()] = query.value(1).toInt();
  return rows;
}

TEST_F(ReceiveTest, TotalsOfEveryReachableScaleWithTheirOwnIdentifiers) {
  EmulatorProcess first({"--listen", "127.0.42.11", "--totals", "4"});
  ASSERT_TRUE(first.ok()) << first.failure().toStdString();
  const QString port = QString::number(first.port());
  // All three emulators listen on the first one's port, since the context carries a single port
  // for every address visited.
  EmulatorProcess second({"--listen", "127.0.42.12", "--port", port, "--totals", "6"});
  ASSERT_TRUE(second.ok()) << second.failure().toStdString();
  // This emulator has no totals, which gives the "Totals is absent" line and a kStopped outcome.
  EmulatorProcess without({"--listen", "127.0.42.14", "--port", port});
  ASSERT_TRUE(without.ok()) << without.failure().toStdString();

  TcpTransport tcp(1000);
  ExchangeContext context = Context(tcp, first.port());
  const auto outcomes = ReceiveTotals(
      context, DownloadTargetFor(workspace(), status_),
      {"127.0.42.11", "127.0.42.13", "127.0.42.12", "127.0.42.14"}, {true, true, true, true});
  // Nobody listens on 127.0.42.13: its failure line, and the loop goes on.
  EXPECT_EQ(outcomes, (std::vector<VisitOutcome>{VisitOutcome::kCompleted,
                                                 VisitOutcome::kConnectionFailed,
                                                 VisitOutcome::kCompleted,
                                                 VisitOutcome::kStopped}));
  EXPECT_EQ(TotalsRows(base()), (QMap<QString, int>{{"127.0.42.11", 4}, {"127.0.42.12", 6}}));
  EXPECT_TRUE(ShownLines().contains("Connection failed to scales (127.0.42.13)|failure"));
  EXPECT_TRUE(ShownLines().contains("Totals is absent|failure"));
}

}  // namespace
}  // namespace quibrel
