/*
 * Picks which copy of the lane kernels the process runs and keeps the pick in one function-local
 * static. The first use reads the environment variable, has chooseLanePath judge it against the
 * processor's best, and exits if a problem comes back. Later calls return the stored path, which
 * ForcedLanePath overwrites for its lifetime.
 */
#include "core/lanepaths.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace {

// The path of the process: the environment's choice, read once, or the tests' forced one.
LanePath& processPath()
{
    static LanePath path = [] {
        const LanePathChoice choice = chooseLanePath(std::getenv("VASK_TEST_LANES"), bestLanePath());
        if (!choice.problem.empty()) {
            std::fprintf(stderr, "%s\n", choice.problem.c_str());
            std::exit(1);
        }
        return choice.path;
    }();
    return path;
}

}  // namespace

LanePath bestLanePath()
{
#if defined(__x86_64__)
    // The AVX-512 path runs the other kernels' AVX2 copies.
    if (__builtin_cpu_supports("avx2")) return __builtin_cpu_supports("avx512f") ? LanePath::avx512 : LanePath::avx2;
#endif
    return LanePath::scalar;
}

LanePathChoice chooseLanePath(const char* asked, LanePath best)
{
    if (asked == nullptr) return {best};
    const std::string text = asked;
    for (std::size_t p = 0; p < std::size(kLanePathNames); ++p) {
        if (kLanePathNames[p] != text) continue;
        const auto path = static_cast<LanePath>(p);
        // The enum's order ranks the paths: avx512 (2) asked where the best is avx2 (1) is
        // refused.
        if (path > best) return {best, "VASK_TEST_LANES = \"" + text + "\": this processor cannot run those lane kernels."};
        return {path};
    }
    std::string names;
    for (const std::string_view name : kLanePathNames) names += (names.empty() ? "" : ", ") + std::string(name);
    return {best, "VASK_TEST_LANES = \"" + text + "\": not one of " + names + "."};
}

LanePath lanePath() { return processPath(); }

// Calling lanePath() first settles the environment's choice, so the destructor has a path to
// restore.
ForcedLanePath::ForcedLanePath(LanePath path) : before_(lanePath()) { processPath() = path; }

ForcedLanePath::~ForcedLanePath() { processPath() = before_; }
