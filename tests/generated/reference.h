// A second evaluation of the 80 formulas of the first two formula drivers, written from
// the formulas alone: plain loops over flat column-major vectors at the fixture's set
// sizes and maps, a single-precision running total for every SUM, every other expression
// in double precision rounded once. The tests compare the program's results with it bit
// for bit.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace reference {

// Coefficient number -> its values at the fixture's set sizes.
using Store = std::map<int32_t, std::vector<float>>;

// Evaluates formula k (1..80) on `s`, creating its result when absent.
void evaluate(int32_t k, Store& s);
// Evaluates formulas first..last in order.
void evaluateRange(int32_t first, int32_t last, Store& s);
// The number of values of coefficient c (1..114) at the fixture's set sizes.
int64_t valueCount(int32_t c);

}  // namespace reference
