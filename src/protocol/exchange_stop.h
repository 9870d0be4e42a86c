#pragma once

#include <atomic>

#include "core/quibrel_error.h"

namespace quibrel {

// The operator's (or a signal's) request to end the running exchange. Set from the Stop button
// or from a signal handler (a lock-free flag, so that is safe), read at every wait of the exchange.
class StopRequest {
 public:
  void Request() { requested_.store(true, std::memory_order_relaxed); }
  bool Requested() const { return requested_.load(std::memory_order_relaxed); }
  void Clear() { requested_.store(false, std::memory_order_relaxed); }

 private:
  std::atomic<bool> requested_{false};
};

// Thrown by a wait once a stop was requested; the command catches it, closes the line, skips the
// visits not yet made and says that the operator stopped it.
class ExchangeStopped : public QuibrelError {
 public:
  ExchangeStopped();
};

// Throws ExchangeStopped when stop is given and has been requested.
inline void ThrowIfStopped(const StopRequest* stop) {
  if (stop != nullptr && stop->Requested()) throw ExchangeStopped();
}

}  // namespace quibrel
