// The copies of the lane kernels a process runs (the dispatch of the generated code's,
// generated/shared/widelanes.h, and of the sparse LU's matrix products, sparse/blas.cpp):
// the x86-64 baseline's, the AVX2 copies, or the AVX2 copies with the eight-lane AVX-512
// ones where a kernel has them. A process takes the
// best its processor runs. For the tests and the bench only, the environment variable
// VASK_TEST_LANES = scalar, avx2 or avx512 forces one, so that each copy can be seen at
// work on a host that has more: the program refuses a value it does not know, or a copy
// the processor cannot run, at start-up, with a message and exit status 1 (a test
// program at its first lane kernel). Every copy gives the same bits.
#pragma once

#include <string>
#include <string_view>

enum class LanePath { scalar, avx2, avx512 };  // each runs on a processor that runs the next

inline constexpr std::string_view kLanePathNames[] = {"scalar", "avx2", "avx512"};

// The best path the processor runs: every path up to it runs too.
LanePath bestLanePath();

// A value of VASK_TEST_LANES taken, or refused with the reason.
struct LanePathChoice {
    LanePath path = LanePath::scalar;
    std::string problem{};  // empty when taken
};
// What VASK_TEST_LANES = `asked` (null: unset) chooses where `best` is the best path the
// processor runs.
LanePathChoice chooseLanePath(const char* asked, LanePath best);

// The path the lane kernels take: the variable is read at the first call, and a refused
// value ends the process there with its problem on standard error and status 1.
LanePath lanePath();

// For the tests: the lane kernels take `path` (one the processor runs) while this lives.
class ForcedLanePath {
public:
    explicit ForcedLanePath(LanePath path);
    ~ForcedLanePath();
    ForcedLanePath(const ForcedLanePath&) = delete;
    ForcedLanePath& operator=(const ForcedLanePath&) = delete;

private:
    LanePath before_;
};
