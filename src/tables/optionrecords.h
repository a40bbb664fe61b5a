// The shared records that the option statements and the options menu set and the rest of
// the run reads: the run counters `yqpf1`, the file-open flags `yqlg1`, the display
// settings `yqdspi` and `yqdspl`, the Newton settings `newtl`, `newtr` and `newtrptlog`,
// the shock flag `sh0x`, the complementarity settings `cplog5` to `cplog8`, the
// check-on-read letters `yqchel`, the coefficient fill `yqincf`, the memory-sharing
// switches `yqmemwf`, the SP48 choices `yqmkow` and `yq48or`, `orsng` and the assertion
// setting `yqbas1`. Each record starts in the state the main program gives it. They are
// the members of one object, `OptionRecords`: the run's is the run context's `options`, and
// each function is handed the records it uses, so that a fresh run constructs them afresh.
// The complementarity run's own state is not an option: it is in
// foundation/complementaritystate.h.
#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstdint>

#include "core/ftext.h"

// Run counters: 18 words, the first 17 integers (yes/no words hold 1 or 0), the last a real.
// The first seven are where the loop nest stands and how far it runs (subinterval, pass,
// multi-step solution); the rest are settings of the run. They stay one record: nearly every
// function handed it reads words of both kinds, and two records would lengthen those lists.
struct Yqpf1Record {
    int32_t KSINT = 0;    // current subinterval
    int32_t NSUBIN = 1;   // number of subintervals
    int32_t KPASS = 0;    // current pass; 0 is the preliminary pass
    int32_t NSTEPS = 0;   // steps of the current multi-step solution
    int32_t NPASS = 0;    // passes of the current multi-step solution
    int32_t KMSTSL = 0;   // current multi-step solution
    int32_t NMSTSL = 1;   // multi-step solutions asked for
    int32_t MMRLI = 8000;
    int32_t MMRLR = 8000;
    int32_t MMRLCH = 30000;
    int32_t CPU = 0;      // report CPU times
    int32_t SVX = 0;      // select the variables of the Solution file later
    int32_t SHDONE = 0;   // the run ends after the closure
    int32_t NRP = 1;      // 1: reuse pivots
    int32_t NIR = 1;      // 1: refine solutions iteratively
    int32_t NWE = 1;      // 1: warn how well equations are solved
    int32_t USOEBC = 0;   // Equations and BCV files of an earlier run are reused
    float U = 0.1f;       // pivot threshold
    void reset() { *this = Yqpf1Record(); }
    bool operator==(const Yqpf1Record&) const = default;
};

// The 29 file-open flags: switch i is 1 while the run's file i is open.
struct Yqlg1Record {
    static constexpr int count = 29;
    std::array<int32_t, count> open{};
    int32_t& operator()(int i) { assert(i >= 1 && i <= count); return open[static_cast<std::size_t>(i - 1)]; }
    int32_t operator()(int i) const { assert(i >= 1 && i <= count); return open[static_cast<std::size_t>(i - 1)]; }
    void reset() { open.fill(0); }
    bool operator==(const Yqlg1Record&) const = default;
};

// Display file page: width, length and figures after the decimal point.
struct YqdspiRecord {
    int32_t width = 80;
    int32_t length = 58;
    int32_t decimals = 6;
    void reset() { *this = YqdspiRecord(); }
    bool operator==(const YqdspiRecord&) const = default;
};

// Display layout switches.
struct YqdsplRecord {
    int32_t newPageEach = 0;     // word 1: a new page for each displayed coefficient
    int32_t noIdentical = 0;     // word 2: suppress "identical" row messages
    int32_t oneDimAsRows = 1;    // word 3: one-dimensional arrays displayed as rows
    void reset() { *this = YqdsplRecord(); }
    bool operator==(const YqdsplRecord&) const = default;
};

// Newton's method switches: word 1 Newton in use, word 3 asked for on the Command file.
struct NewtlRecord {
    std::array<int32_t, 4> word{};
    int32_t& operator()(int i) { assert(i >= 1 && i <= 4); return word[static_cast<std::size_t>(i - 1)]; }
    void reset() { word.fill(0); }
    bool operator==(const NewtlRecord&) const = default;
};

// Newton error threshold: only equations whose residual exceeds it are reported.
struct NewtrRecord {
    float minError = 0.0f;
    void reset() { minError = 0.0f; }
    bool operator==(const NewtrRecord&) const = default;
};

// When Newton errors are reported: words 1 to 4 at the start, after each subinterval,
// after the simulation, at all stages; word 5 is kept by the Newton stage.
struct NewtrptlogRecord {
    std::array<int32_t, 5> word{1, 0, 0, 0, 0};
    int32_t& operator()(int i) { assert(i >= 1 && i <= 5); return word[static_cast<std::size_t>(i - 1)]; }
    int32_t operator()(int i) const { assert(i >= 1 && i <= 5); return word[static_cast<std::size_t>(i - 1)]; }
    void reset() { word = {1, 0, 0, 0, 0}; }
    bool operator==(const NewtrptlogRecord&) const = default;
};

// A record of one yes/no word, with its start value.
struct SwitchRecord {
    int32_t on;
    int32_t start;
    void reset() { on = start; }
    bool operator==(const SwitchRecord&) const = default;
};

// Check-on-read letters for sets, elements, coefficients and exact matches.
struct YqchelRecord {
    FText<4> letters{"wynn"};
    void reset() { letters = "wynn"; }
    bool operator==(const YqchelRecord&) const = default;
};

// Filling of newly allocated coefficient memory: switch and value.
struct YqincfRecord {
    int32_t fill = 1;
    float value = 0.0f;
    // The value for integer arrays: truncated toward zero, held within the range of a
    // 4-byte integer (a NaN gives 0).
    int32_t integerValue() const
    {
        if (std::isnan(value)) return 0;
        const double t = std::trunc(static_cast<double>(value));
        return static_cast<int32_t>(std::clamp(t, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
    }
    void reset() { *this = YqincfRecord(); }
    bool operator==(const YqincfRecord&) const = default;
};

// Memory sharing: words 1 and 2 share memory, and share the coefficient store too; two
// switches that follow the share-memory switch, and the name of the coefficient dump
// file. The work files of the sharing groups are in `yqmemwfGroups` (tables/memory.h).
struct YqmemwfRecord {
    int32_t shareMemory = 0;
    int32_t shareCoefficients = 0;
    int32_t furtherFirst = 0;
    int32_t furtherSecond = 0;
    FText<512> dumpName;
    void reset() { *this = YqmemwfRecord(); }
    bool operator==(const YqmemwfRecord&) const = default;
};

// Structural singularity: word 2 solves modified equations.
struct OrsngRecord {
    std::array<int32_t, 2> word{};
    int32_t& operator()(int i) { assert(i >= 1 && i <= 2); return word[static_cast<std::size_t>(i - 1)]; }
    int32_t operator()(int i) const { assert(i >= 1 && i <= 2); return word[static_cast<std::size_t>(i - 1)]; }
    void reset() { word.fill(0); }
    bool operator==(const OrsngRecord&) const = default;
};

// Assertion setting: 'y' failures fatal, 'w' warn, 'n' ignore; and the assertion-failure
// file: whether it is open, its unit and name, the failures shown in full and the count
// of failed assertions.
struct Yqbas1Record {
    char assertions = 'y';
    int32_t opened = 0;
    int32_t unit = 0;
    FText<512> name;
    int32_t limit = 5;
    int32_t count = 0;
    void reset() { *this = Yqbas1Record(); }
    bool operator==(const Yqbas1Record&) const = default;
};

// The SP48 variants' settings of the run, as the options leave them, and the CPU seconds
// they spend, which the run's end reports; the sparse records hold them.
struct Sp48RunRecord {
    FText<3> sp48Compress{"no"};  // compression of the SP50 analyse: "yes", "few" or "no"
    FText<8> IncreaseMMNZRateSP48{"fast"};  // growth of the LHS store: "slow", "medium", "fast", "veryfast"
    float lhsStoreGrowthCpu = 0.0f;  // CPU seconds of LHS-store enlargements inside SP48
    float sp50CompressCpu = 0.0f;    // CPU seconds of the SP50 analyse's compressions
    bool operator==(const Sp48RunRecord&) const = default;
};

// Every record of the options, as a run starts: one object holds them all for the run.
struct OptionRecords {
    Yqpf1Record yqpf1;
    Yqlg1Record yqlg1;
    YqdspiRecord yqdspi;
    YqdsplRecord yqdspl;
    NewtlRecord newtl;
    NewtrRecord newtr;
    NewtrptlogRecord newtrptlog;
    SwitchRecord sh0x{0, 0};    // shock statements allowed for a variable with no exogenous component
    SwitchRecord cplog5{1, 1};  // redo steps when a state changes during the approximate run
    SwitchRecord cplog6{1, 1};  // state/bound errors are fatal
    SwitchRecord cplog7{0, 0};  // no accurate run
    SwitchRecord cplog8{1, 1};  // subtotals on the approximate run
    YqchelRecord yqchel;
    YqincfRecord yqincf;
    YqmemwfRecord yqmemwf;
    SwitchRecord yqmkow{0, 0};  // Markowitz pivots in SP48
    SwitchRecord yq48or{0, 0};  // the original SP48 routines are used
    OrsngRecord orsng;
    Yqbas1Record yqbas1;
    bool operator==(const OptionRecords&) const = default;
};
