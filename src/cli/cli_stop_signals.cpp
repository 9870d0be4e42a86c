#include "cli/cli_stop_signals.h"

#include "core/termination_signals.h"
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
  OnTerminationSignals(OnStopSignal);
}

}  // namespace quibrel
