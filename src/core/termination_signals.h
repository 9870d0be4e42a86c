#pragma once

namespace quibrel {

// From now on SIGINT and SIGTERM call handler instead of ending the program. Interrupted system
// calls resume, so a blocking read or write elsewhere does not fail with EINTR. The handler must
// do only async-signal-safe work.
void OnTerminationSignals(void (*handler)(int));

}  // namespace quibrel
