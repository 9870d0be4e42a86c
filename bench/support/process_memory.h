#pragma once

namespace quibrel::bench {

// This process's resident memory now (VmRSS), in kilobytes; -1 when it cannot be read.
long ResidentKilobytes();

// The largest resident memory the running process pid has reached so far (VmHWM), in kilobytes;
// -1 once it has gone. The kernel's figure for finished children is no use here: it counts the
// bench's own pages, which a child holds between fork and exec.
long HighWaterKilobytes(long long pid);

}  // namespace quibrel::bench
