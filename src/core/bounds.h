// The bounds check of a 1-based index: asserted in debug builds, and kept on whatever
// NDEBUG says with VASK_BOUNDS_CHECKS (the tests' build, the sanitizer build), so that a
// test run stops at the first index out of bounds with the check and its place.
#pragma once

#include <cassert>

#ifdef VASK_BOUNDS_CHECKS
#include <cstdio>
#include <cstdlib>

// Shows the failed bounds check with its place and ends the program.
[[noreturn]] inline void boundsCheckFailed(const char* check, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: index out of bounds: %s\n", file, line, check);
    std::abort();
}
#define VASK_BOUNDS(check) ((check) ? void(0) : boundsCheckFailed(#check, __FILE__, __LINE__))
#else
#define VASK_BOUNDS(check) assert(check)
#endif
