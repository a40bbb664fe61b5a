#pragma once
#include <cstdint>
#include <functional>
#include <map>

// Declared here, defined in tricky.cpp; the labels sit on this declaration.
// Read: a, b, c, d, e, f, g, h (the sizes), i. Written: j, k, errmes.
void labelledInHeader(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f, int32_t g, int32_t h,
                      int32_t i, int32_t& j, int32_t& k, int32_t& errmes);

// A declaration alone is no definition: not counted.
void declaredOnly(int, int, int, int, int, int, int, int, int, int, int);

namespace outer {
struct Holder {
    // Read: a, b, c, d, e, f, g, h, i, j.
    // Work space: w.
    Holder(int a, int b, int c, int d, int e, int f, int g, int h, int i, int j, int w)
        : first{a}, second(b + c + d + e + f + g + h + i + j + w)
    {
    }
    int first;
    int second;
};
}  // namespace outer
