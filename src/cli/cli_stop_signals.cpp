#include "cli/cli_stop_signals.h"

#include <csignal>

#include "protocol/exchange_stop.h"

namespace quibrel {

namespace {

StopRequest* signal_stop = nullptr;

void OnStopSignal(int) {
  // A lock-free atomic store: safe in a signal handler.
  if (signal_stop != nullptr) signal_stop->Request();
}

}  // namespace

void StopOnSignals(StopRequest& stop) {
  signal_stop = &stop;
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

}  // namespace quibrel
