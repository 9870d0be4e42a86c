/*
 * Starts a scale emulator of its own and connects a ScaleLink to it over loopback TCP. Connect
 * must succeed before the link is used, since only then is the transport set on it.
 */
#include "support/scale_emulator.h"

namespace quibrel::bench {

EmulatorTcpLink::EmulatorTcpLink(const QStringList& options, int reply_timeout_ms)
    : emulator(options), tcp(reply_timeout_ms) {}

bool EmulatorTcpLink::Connect(benchmark::State& state) {
  if (!emulator.ok()) {
    state.SkipWithError(emulator.failure().toStdString().c_str());
    return false;
  }
  // The emulator's port is the one it reports, so each link reaches its own emulator.
  if (!tcp.Connect("127.0.0.1", emulator.port())) {
    state.SkipWithError("scale-emulator did not take the connection");
    return false;
  }
  link.SetTransport(&tcp);
  return true;
}

}  // namespace quibrel::bench
