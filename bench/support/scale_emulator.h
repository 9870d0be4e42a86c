#pragma once

#include <QStringList>
#include <benchmark/benchmark.h>

#include "protocol/emulator_process.h"
#include "protocol/scale_link.h"
#include "protocol/tcp_transport.h"

namespace quibrel::bench {

// A ScaleLink over loopback TCP to a scale emulator of its own, started with options (--silent:
// it never answers).
struct EmulatorTcpLink {
  explicit EmulatorTcpLink(const QStringList& options = {},
                           int reply_timeout_ms = kDefaultReplyTimeoutMs);
  // Connects the link; false, with the benchmark skipped, when the emulator did not start.
  bool Connect(benchmark::State& state);

  testing::EmulatorProcess emulator;
  TcpTransport tcp;
  ScaleLink link;
};

}  // namespace quibrel::bench
