#pragma once

namespace quibrel::testing {

// One totals record: PLU 12345, weighed, 10 kg in 5 sales today, 500 kg in 42 this month, last
// sale 2011-03-15 17:00.
inline const char* const kTotalsRecordHex =
    "39300000 0000 00 00 102700000000 0500 20a107000000 2a00 0b030f11";

}  // namespace quibrel::testing
