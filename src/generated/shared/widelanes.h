// The lane kernels compiled twice, for the x86-64 baseline and for AVX2, the processor
// choosing between them when the program runs (shared/lanes.h says what the lanes are).
//
// AVX2 holds a block of four double-precision lanes in one register where the baseline
// needs two. It leaves out fused multiply-add (a separate extension, never enabled here),
// so each operation rounds as the baseline's does and both give the same bits; so does
// AVX-512, which the contraction switched off keeps from fusing too. Only the margin
// updates, the twins' bracket sums (groupend/bracketsteps.h) and the equations' margin
// prices (equations/lanegroup.h) have an AVX-512 copy (runLaneWidths), in blocks of eight
// lanes, one register: the updates' 34 flow sources then take 5 passes over the sources
// where four lanes took 9, and that driver's time fell by about a quarter; the brackets'
// 34 lanes likewise take 5 blocks where they took 9, and their CPU time fell by about a
// fifth. The margin updates' four-lane code compiled for AVX-512 measured no faster than
// the AVX2 copy. The copy taken is the process's lane path (core/lanepaths.h), which
// the tests and the bench can force.
#pragma once

#include <type_traits>

#include "core/lanepaths.h"

namespace generated {

#if defined(__x86_64__)
// Calls kernel() with everything it calls inlined here, so that its loops are compiled for
// AVX2. Only for a processor that has it.
template <class Kernel>
[[gnu::target("avx2"), gnu::flatten]] void runForAvx2(const Kernel& kernel)
{
    kernel();
}
// The same for AVX-512 (its foundation subset, whose vectors hold eight double-precision
// lanes).
template <class Kernel>
[[gnu::target("avx512f"), gnu::flatten]] void runForAvx512(const Kernel& kernel)
{
    kernel();
}
#endif

// Calls kernel(), compiled for AVX2 unless the lane path is the baseline's.
template <class Kernel>
void runLanes(const Kernel& kernel)
{
#if defined(__x86_64__)
    if (lanePath() != LanePath::scalar) return runForAvx2(kernel);
#endif
    kernel();
}

// A kernel's number of lanes to a block, as a type.
template <int W>
using LaneWidth = std::integral_constant<int, W>;

// Calls kernel(LaneWidth<8>()) compiled for AVX-512 on the AVX-512 lane path, else
// kernel(LaneWidth<4>()) as runLanes calls a kernel.
template <class Kernel>
void runLaneWidths(const Kernel& kernel)
{
#if defined(__x86_64__)
    if (lanePath() == LanePath::avx512) return runForAvx512([&] { kernel(LaneWidth<8>()); });
#endif
    runLanes([&] { kernel(LaneWidth<4>()); });
}

}  // namespace generated
