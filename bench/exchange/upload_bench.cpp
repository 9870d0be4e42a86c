// The goods file of 100,000 goods (about 6 MB) sent to the scale emulator as the upload sends it,
// with every wait on the event loop, against the bare PutBlock round trip on the same line (a
// blocking socket, no event loop). The longest gap between two turns of the event loop is given
// for the upload and for an upload to a scale that never answers. The download side: the same
// file fetched in GetBlock requests by the block receiver against the bare GetBlock round trip,
// over loopback and a pty, and the import of the 100,000 goods that arrived. Run by hand:
//   build/<dir>/bench/bench_upload
#include <benchmark/benchmark.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "core/status_sink.h"
#include "exchange/file_senders.h"
#include "protocol/block_receiver.h"
#include "scalefiles/scale_files.h"
#include "workspace/workspace.h"
#include "protocol/block_sender.h"
#include "protocol/com_unit.h"
#include "protocol/emulator_process.h"
#include "protocol/frame.h"
#include "protocol/scale_link.h"
#include "protocol/serial_transport.h"
#include "protocol/tcp_transport.h"
#include "scalefiles/goods_file.h"
#include "support/bench_folder.h"
#include "support/bench_main.h"
#include "support/scale_emulator.h"

namespace {

using namespace quibrel;

constexpr int kGoods = 100000;
// Over a serial line every reply ends with the line's 100 ms quiet gap: a part of the file is
// enough to see the cost per block.
constexpr int kSerialBlocks = 100;

// A sink that skips the pauses, as the command line does, and draws nothing.
class QuietSink : public StatusSink {
 public:
  void ShowMessageWindow(int, int, const QColor&, const QColor&, Qt::Alignment, bool,
                         QStringList& sList) override {
    sList.clear();
  }
  void HideMessageWindow() override {}
  void ProcessEvents() override { QCoreApplication::processEvents(); }
  void Pause(int) override {}
  void ShowProgress(int) override {}
  void SetProgress(int) override {}
  void HideProgress() override {}
};

// The longest time between two wake-ups of the event loop while this lives, in milliseconds.
class TurnGap {
 public:
  TurnGap() {
    since_.start();
    connection_ = QObject::connect(QAbstractEventDispatcher::instance(),
                                   &QAbstractEventDispatcher::awake, [this] { Turn(); });
  }
  ~TurnGap() { QObject::disconnect(connection_); }
  double Longest() {
    Turn();
    return static_cast<double>(longest_ns_) / 1e6;
  }

 private:
  void Turn() {
    const qint64 now = since_.nsecsElapsed();
    longest_ns_ = std::max(longest_ns_, now - last_ns_);
    last_ns_ = now;
  }
  QElapsedTimer since_;
  qint64 last_ns_ = 0;
  qint64 longest_ns_ = 0;
  QMetaObject::Connection connection_;
};

const QString& GoodsFile(qint64* blocks) {
  static QTemporaryDir dir;
  static const QString path = [] {
    QByteArray bytes;
    for (int plu = 1; plu <= kGoods; ++plu) {
      GoodsFileRecord record;
      record.plu = plu;
      record.price = plu % 10000;
      record.name1 = "Goods item number " + QByteArray::number(plu);
      bytes += EncodeGoodsRecord(record);
    }
    const QString file_path = dir.filePath("products.dat");
    QFile file(file_path);
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
    return file_path;
  }();
  *blocks = BlockCount(QFile(path).size());
  return path;
}

// The first kSerialBlocks blocks of the goods file, written to path: enough over a serial line to
// see the cost per block.
bool WriteGoodsPart(const QString& path) {
  qint64 all_blocks = 0;
  QFile whole(GoodsFile(&all_blocks));
  QFile part(path);
  if (!whole.open(QIODevice::ReadOnly) || !part.open(QIODevice::WriteOnly)) return false;
  return part.write(whole.read(static_cast<qint64>(kSerialBlocks) * kBlockBytes)) > 0;
}

// A ScaleLink over COM1 on the pty of a scale emulator of its own.
struct EmulatorPtyLink {
  // Opens the line; false, with the benchmark skipped, when the emulator or its pty did not.
  bool Open(benchmark::State& state) {
    if (!emulator.ok()) {
      state.SkipWithError(emulator.failure().toStdString().c_str());
      return false;
    }
    SerialDeviceMap map;
    map.Set(1, emulator.serial_path());
    com.SetDeviceMap(map);
    com.ComPort = 1;
    if (emulator.serial_path().isEmpty() ||
        !com.OpenComm(kCommQueueSize, kCommQueueSize, kCommBaud)) {
      state.SkipWithError("the pty did not open");
      return false;
    }
    // The transport takes the line's timings when it is made, so only once the line is open.
    serial = std::make_unique<SerialTransport>(com, kDefaultReplyTimeoutMs);
    link.SetTransport(serial.get());
    return true;
  }

  testing::EmulatorProcess emulator{{}, true};
  ComUnit com;
  std::unique_ptr<SerialTransport> serial;
  ScaleLink link;
};

// The goods file sent whole over the link each iteration, with the time per block and the
// longest gap between the event loop's turns.
void TimeGoodsUpload(benchmark::State& state, ScaleLink& link, const QString& path, double blocks) {
  QuietSink sink;
  TurnGap gap;
  for (auto _ : state) {
    if (SendFileBlocks(link, sink, path, GoodsSender()) != GoodsResult::kSent) {
      state.SkipWithError("the goods file was stopped");
    }
  }
  state.counters["longest_turn_gap_ms"] = gap.Longest();
  state.counters["s_per_block"] = benchmark::Counter(
      blocks, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_UploadGoodsTcp(benchmark::State& state) {
  qint64 blocks = 0;
  const QString& path = GoodsFile(&blocks);
  bench::EmulatorTcpLink line;
  if (!line.Connect(state)) return;
  TimeGoodsUpload(state, line.link, path, static_cast<double>(blocks));
  state.counters["blocks"] = static_cast<double>(blocks);
}
BENCHMARK(BM_UploadGoodsTcp)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// A blocking socket to the emulator that sends each frame at once; false, with the benchmark
// skipped, when it did not connect.
bool ConnectBare(benchmark::State& state, const testing::EmulatorProcess& emulator,
                 QTcpSocket& socket) {
  socket.connectToHost("127.0.0.1", emulator.port());
  if (!emulator.ok() || !socket.waitForConnected(3000)) {
    state.SkipWithError("scale-emulator did not start");
    return false;
  }
  socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
  return true;
}

// Sends a frame on a blocking socket and reads its whole reply; empty when none came in time.
QByteArray RoundTrip(QTcpSocket& socket, const QByteArray& frame) {
  socket.write(frame);
  socket.waitForBytesWritten(5000);
  QByteArray reply;
  while (ReplyFrameLength(reply) < 0 || reply.size() < ReplyFrameLength(reply)) {
    if (!socket.waitForReadyRead(5000)) break;
    reply += socket.readAll();
  }
  return reply;
}

void BM_BarePutBlockTcp(benchmark::State& state) {
  testing::EmulatorProcess emulator;
  QTcpSocket socket;
  if (!ConnectBare(state, emulator, socket)) return;
  QByteArray data(kPutBlockHeaderBytes + kBlockBytes, 'b');
  std::uint16_t number = 0;
  for (auto _ : state) {
    number = static_cast<std::uint16_t>(number % 60000 + 1);
    auto* fields = reinterpret_cast<std::uint8_t*>(data.data());
    fields[0] = kFileGoods;
    PutU16(fields + 1, 60000);
    PutU16(fields + 3, number);
    PutU16(fields + 5, kBlockBytes);
    const QByteArray reply =
        RoundTrip(socket, BuildFrame(kCmdPutBlock, fields, static_cast<int>(data.size())));
    if (IsNoReply(reply)) state.SkipWithError("no reply to PutBlock");
  }
}
BENCHMARK(BM_BarePutBlockTcp)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A scale that takes the connection and never answers: the reply read waits its whole limit, and
// the event loop must keep turning meanwhile.
void BM_SilentScaleReplyWait(benchmark::State& state) {
  bench::EmulatorTcpLink line({"--silent"}, 2000);
  if (!line.Connect(state)) return;
  TurnGap gap;
  for (auto _ : state) {
    line.link.Send(kCmdHello, 0);
    line.link.ReadReply();
  }
  state.counters["longest_turn_gap_ms"] = gap.Longest();
}
BENCHMARK(BM_SilentScaleReplyWait)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void BM_UploadGoodsPty(benchmark::State& state) {
  EmulatorPtyLink line;
  QTemporaryDir dir;
  const QString path = dir.filePath("part.dat");
  if (!WriteGoodsPart(path)) {
    state.SkipWithError("the part of the goods file was not written");
    return;
  }
  if (!line.Open(state)) return;
  TimeGoodsUpload(state, line.link, path, kSerialBlocks);
}
BENCHMARK(BM_UploadGoodsPty)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void BM_BarePutBlockPty(benchmark::State& state) {
  EmulatorPtyLink line;
  if (!line.Open(state)) return;
  ScaleLink& link = line.link;
  const QByteArray block(kBlockBytes, 'b');
  std::uint16_t number = 0;
  for (auto _ : state) {
    number = static_cast<std::uint16_t>(number % 60000 + 1);
    link.SendToCom(kCmdPutBlock,
                   link.PreparePutBlock(kFileGoods, 60000, number, block.constData(), kBlockBytes));
    link.ReadReply();
    if (IsNoReply(link.LocalBuf)) state.SkipWithError("no reply to PutBlock");
  }
}
BENCHMARK(BM_BarePutBlockPty)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

void BM_DownloadGoodsTcp(benchmark::State& state) {
  qint64 blocks = 0;
  const QString& path = GoodsFile(&blocks);
  bench::EmulatorTcpLink line;
  QFile::copy(path, line.emulator.FilePath("products.dat"));
  if (!line.Connect(state)) return;
  QuietSink sink;
  QTemporaryDir export_dir;
  TurnGap gap;
  for (auto _ : state) {
    const ReceivedFile file =
        ReceiveFileBlocks(line.link, sink, export_dir.path(), {"products.dat", kFileGoods, {}});
    if (!file.complete) state.SkipWithError("the goods file did not arrive whole");
  }
  state.counters["longest_turn_gap_ms"] = gap.Longest();
  state.counters["blocks"] = static_cast<double>(blocks);
  state.counters["s_per_block"] = benchmark::Counter(
      static_cast<double>(blocks),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DownloadGoodsTcp)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_BareGetBlockTcp(benchmark::State& state) {
  qint64 blocks = 0;
  const QString& path = GoodsFile(&blocks);
  testing::EmulatorProcess emulator;
  QFile::copy(path, emulator.FilePath("products.dat"));
  QTcpSocket socket;
  if (!ConnectBare(state, emulator, socket)) return;
  std::uint8_t data[kGetBlockDataBytes] = {kFileGoods, 0, 0, 0, 0};
  std::uint16_t number = 0;
  for (auto _ : state) {
    number = static_cast<std::uint16_t>(number % blocks + 1);
    PutU16(data + 3, number);
    const QByteArray reply = RoundTrip(socket, BuildFrame(kCmdGetBlock, data, kGetBlockDataBytes));
    if (IsNoReply(reply)) state.SkipWithError("no reply to GetBlock");
  }
}
BENCHMARK(BM_BareGetBlockTcp)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_DownloadGoodsPty(benchmark::State& state) {
  EmulatorPtyLink line;
  if (!WriteGoodsPart(line.emulator.FilePath("products.dat"))) {
    state.SkipWithError("the part of the goods file was not written");
    return;
  }
  if (!line.Open(state)) return;
  QuietSink sink;
  QTemporaryDir export_dir;
  for (auto _ : state) {
    const ReceivedFile file =
        ReceiveFileBlocks(line.link, sink, export_dir.path(), {"products.dat", kFileGoods, {}});
    if (!file.complete) state.SkipWithError("the goods file did not arrive whole");
  }
  state.counters["s_per_block"] =
      benchmark::Counter(kSerialBlocks, benchmark::Counter::kIsIterationInvariantRate |
                                            benchmark::Counter::kInvert);
}
BENCHMARK(BM_DownloadGoodsPty)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

// The import that follows a download: 100,000 goods replacing the goods list.
void BM_ImportDownloadedGoods(benchmark::State& state) {
  qint64 blocks = 0;
  const QString& path = GoodsFile(&blocks);
  bench::BenchWorkspace folder;
  QFile::copy(path, folder.Export("products.dat"));
  for (auto _ : state) {
    ProductsToBase(*folder.workspace);
  }
}
BENCHMARK(BM_ImportDownloadedGoods)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return quibrel::bench::RunBenchmarks(argc, argv, quibrel::bench::BenchApplication::kCore);
}
