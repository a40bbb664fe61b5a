// The lane kernels compiled twice, for the x86-64 baseline and for AVX2, the processor
// choosing between them when the program runs (shared/lanes.h says what the lanes are).
//
// AVX2 holds a block of four double-precision lanes in one register where the baseline
// needs two. It leaves out fused multiply-add (a separate extension, never enabled here),
// so each operation rounds as the baseline's does and both give the same bits. There is
// no 512-bit copy: on a processor with AVX-512 it measured no faster than this one (the
// lanes are few, 33 or 34 for the widest kernels, and the kernels convert to and from
// double precision at every rounded pass).
#pragma once

namespace generated {

#if defined(__x86_64__)
// Calls kernel() with everything it calls inlined here, so that its loops are compiled for
// AVX2. Only for a processor that has it.
template <class Kernel>
[[gnu::target("avx2"), gnu::flatten]] void runForAvx2(const Kernel& kernel)
{
    kernel();
}
#endif

// Calls kernel(), compiled for AVX2 when the processor has it.
template <class Kernel>
void runLanes(const Kernel& kernel)
{
#if defined(__x86_64__)
    if (__builtin_cpu_supports("avx2")) return runForAvx2(kernel);
#endif
    kernel();
}

}  // namespace generated
