// The shock-check records of the run: what the check of accumulated solutions against the
// shocks found (`shsolcheck1`: problem texts saved, largest error, total number of
// problems; `shsolcheck2`: up to five descriptions). One object, `ShockCheckRecords`, holds
// them, so that a fresh run constructs them afresh; the check and the report are handed
// the run's.
#pragma once

#include <array>
#include <cstdint>

#include "core/ftext.h"

struct Shsolcheck1Record {
    int32_t saved = 0;
    float largestError = 0.0f;
    int32_t total = 0;
    void reset() { *this = Shsolcheck1Record(); }
    bool operator==(const Shsolcheck1Record&) const = default;
};
struct Shsolcheck2Record {
    std::array<FText<80>, 5> text;
    void reset() { *this = Shsolcheck2Record(); }
    bool operator==(const Shsolcheck2Record&) const = default;
};

// Both shock-check records, as a run starts.
struct ShockCheckRecords {
    Shsolcheck1Record shsolcheck1;
    Shsolcheck2Record shsolcheck2;
    bool operator==(const ShockCheckRecords&) const = default;
};
