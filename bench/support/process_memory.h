#pragma once

namespace quibrel::bench {

// This process's resident memory now (VmRSS), in kilobytes; -1 when it cannot be read.
long ResidentKilobytes();

// The largest resident memory any finished child of this process reached, in kilobytes.
long PeakChildrenKilobytes();

}  // namespace quibrel::bench
