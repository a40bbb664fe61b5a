// The run records the main program owns and the statement executors read: the debug
// switches, the preliminary-pass records, the post-simulation job and its switches. The
// main program sets them at its loop heads (phases/loopnest.h). One object holds them all
// (the run's context owns it), so that a fresh run constructs them afresh.
#pragma once

#include <array>
#include <cassert>
#include <cstdint>

#include "core/farray.h"
#include "foundation/debugoptions.h"

namespace program {
inline constexpr int32_t kDebugSwitches = kDebugSwitchCount;
}  // namespace program

// The debug switches DEBG(1..200), set by "debug options = ... ;", "-deb=" and the menu.
struct YqdebgRecord {
    std::array<int32_t, program::kDebugSwitches> DEBG{};
    int32_t& operator()(int i) { assert(i >= 1 && i <= program::kDebugSwitches); return DEBG[static_cast<std::size_t>(i - 1)]; }
    int32_t operator()(int i) const
    {
        assert(i >= 1 && i <= program::kDebugSwitches);
        return DEBG[static_cast<std::size_t>(i - 1)];
    }
    VecView<int32_t> view() { return vecView(DEBG.data(), program::kDebugSwitches); }
    // The switches a caller hands as a view of its own, those beyond it off.
    static YqdebgRecord fromView(VecView<int32_t> switches)
    {
        YqdebgRecord r;
        for (int i = 1; i <= program::kDebugSwitches && i <= switches.size(); ++i) r(i) = switches(i);
        return r;
    }
    void reset() { DEBG.fill(0); }
    bool operator==(const YqdebgRecord&) const = default;
};

// Preliminary pass: whether one is done, `PRELIM` (the current pass is pass 0), a third word.
struct YqpreiRecord {
    int32_t doPreliminary = 0;
    int32_t PRELIM = 0;
    int32_t third = 0;
    void reset() { *this = YqpreiRecord(); }
    bool operator==(const YqpreiRecord&) const = default;
};

// The post-simulation job: word 1 in progress; words 2, 3 (`POSTSIMPASS2`), 4 its passes.
struct Yqpostsim1Record {
    int32_t inProgress = 0;
    int32_t POSTSIMPASS1 = 0;
    int32_t POSTSIMPASS2 = 0;
    int32_t POSTSIMPASS3 = 0;
    void reset() { *this = Yqpostsim1Record(); }
    bool operator==(const Yqpostsim1Record&) const = default;
};

// The post-simulation switches: statements exist, the job is done, its pass 1, pass 2 and
// pass 3 are wanted.
struct Psimmod1Record {
    std::array<int32_t, 5> word{};
    int32_t& operator()(int i) { assert(i >= 1 && i <= 5); return word[static_cast<std::size_t>(i - 1)]; }
    int32_t operator()(int i) const { assert(i >= 1 && i <= 5); return word[static_cast<std::size_t>(i - 1)]; }
    void reset() { word.fill(0); }
    bool operator==(const Psimmod1Record&) const = default;
};

// Reals and integers needed in coefficient memory, measured on the preliminary pass.
struct YqtpriRecord {
    int32_t reals = 0;
    int32_t integers = 0;
    int32_t RUNTSS = 0;  // the preliminary-pass word
    void reset() { *this = YqtpriRecord(); }
    bool operator==(const YqtpriRecord&) const = default;
};

// Words of the subset-map pool in use, and the preliminary-pass word.
struct YqtpsiRecord {
    int32_t NSSMP = 0;
    int32_t preliminary = 0;
    void reset() { *this = YqtpsiRecord(); }
    bool operator==(const YqtpsiRecord&) const = default;
};

// Every run record, as a run starts: one object holds them all for the run.
struct RunRecords {
    YqdebgRecord yqdebg;
    YqpreiRecord yqprei;
    Yqpostsim1Record yqpostsim1;
    Psimmod1Record psimmod1;
    YqtpriRecord yqtpri;
    YqtpsiRecord yqtpsi;
    bool operator==(const RunRecords&) const = default;
};
