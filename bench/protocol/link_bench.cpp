// A full-block PutBlock and the GetBlock of the same block, each with its reply, against the
// scale emulator over loopback. Run by hand: build/<dir>/bench/bench_link
#include <benchmark/benchmark.h>

#include "protocol/frame.h"
#include "protocol/scale_link.h"
#include "support/bench_main.h"
#include "support/scale_emulator.h"

namespace {

using namespace quibrel;

// Each iteration stores one full block and reads it back, so both round trips are inside the timed
// loop. A missing PutBlock reply, or a GetBlock reply whose byte count is not kBlockBytes, marks
// the run with an error.
void BM_FullBlockPutAndGet(benchmark::State& state) {
  bench::EmulatorTcpLink line;
  // When Connect returns false it has already skipped the benchmark with a reason, so returning
  // here leaves no figure.
  if (!line.Connect(state)) return;
  ScaleLink& link = line.link;
  QByteArray block(kBlockBytes, 'b');
  for (auto _ : state) {
    link.Send(kCmdPutBlock, link.PreparePutBlock(kFileTicket, 1, 1, block.constData(), 1024));
    link.ReadReply();
    if (IsNoReply(link.LocalBuf)) state.SkipWithError("no reply to PutBlock");
    link.Send(kCmdGetBlock, link.PrepareGetBlock(kFileTicket, 1));
    link.ReadReply();
    if (ParseBlockReply(link.LocalBuf).byte_count != kBlockBytes) {
      state.SkipWithError("short block");
    }
  }
}
// A Hello without a payload times the bare request and reply round trip over loopback, the floor
// under the block figures.
void BM_Hello(benchmark::State& state) {
  bench::EmulatorTcpLink line;
  if (!line.Connect(state)) return;
  ScaleLink& link = line.link;
  for (auto _ : state) {
    link.Send(kCmdHello, 0);
    link.ReadReply();
  }
}
BENCHMARK(BM_Hello)->UseRealTime();

void BM_GetOnly(benchmark::State& state) {
  bench::EmulatorTcpLink line;
  if (!line.Connect(state)) return;
  ScaleLink& link = line.link;
  QByteArray block(kBlockBytes, 'b');
  // The block is stored once before the loop, so each iteration times only the GetBlock round
  // trip; its reply is not checked here.
  link.Send(kCmdPutBlock, link.PreparePutBlock(kFileTicket, 1, 1, block.constData(), 1024));
  link.ReadReply();
  for (auto _ : state) {
    link.Send(kCmdGetBlock, link.PrepareGetBlock(kFileTicket, 1));
    link.ReadReply();
  }
}
BENCHMARK(BM_GetOnly)->UseRealTime();

// Five repetitions, reporting only their aggregates rather than each run.
BENCHMARK(BM_FullBlockPutAndGet)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return quibrel::bench::RunBenchmarks(argc, argv, quibrel::bench::BenchApplication::kCore);
}
