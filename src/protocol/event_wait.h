#pragma once

#include <QDeadlineTimer>
#include <functional>

namespace quibrel {

class StopRequest;

// No wait of an exchange keeps the event loop from turning for longer than this.
inline constexpr int kWaitSliceMs = 50;

// Every wait of an exchange: the connect, each reply read, each serial read, the serial port
// lock and the pauses. It runs the thread's event loop, so the window repaints, the status
// panel's bar moves and its Stop button is heard, while waiting until done() holds or the deadline
// has passed. done() is asked before the first turn and after every turn; the loop wakes for any
// event (socket data, a timer) and at least every slice_ms. Returns true when done() held, false
// at the deadline. Throws ExchangeStopped as soon as stop is requested, before done() is asked.
bool WaitUntil(const std::function<bool()>& done, QDeadlineTimer deadline,
               const StopRequest* stop, int slice_ms = kWaitSliceMs);

// A pause of the given length under the same rules.
void WaitPause(int milliseconds, const StopRequest* stop);

}  // namespace quibrel
