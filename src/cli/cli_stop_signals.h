#pragma once

namespace quibrel {

class StopRequest;

// From now on SIGINT and SIGTERM request the stop of the running exchange instead of killing the
// program: its next wait ends it, the line is closed and the verb exits 1. The request lives for
// the rest of the run.
void StopOnSignals(StopRequest& stop);

}  // namespace quibrel
