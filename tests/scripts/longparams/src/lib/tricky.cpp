#include "lib/tricky.h"

#include <array>

/* A commented-out definition does not count:
void commented(int a, int b, int c, int d, int e, int f, int g, int h, int i, int j, int k) {}
*/

void labelledInHeader(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f, int32_t g, int32_t h,
                      int32_t i, int32_t& j, int32_t& k, int32_t& errmes)
{
    j = a + b + c + d + e + f + g + h + i;
    k = j;
    errmes = 0;
}

namespace {

// Template arguments with commas, defaults with parentheses and braces, function types.
// Read: m, values, n, callback, pick, scale,
// shift, text, quote, more.
template <typename T, int N = (3 > 2)>
int tricky(const std::map<int, std::array<T, N>>& m, const std::array<int, 2 + 1>& values, int n,
           const std::function<void(int, int)>& callback, int (*pick)(int, int), float scale = float(1.5),
           int shift = std::max(1, 2), const char* text = "(,", char quote = ',', int more = sizeof(int[3]),
           int unnamedToo = 0)
{
    int braces[2] = {1, 2};
    return static_cast<int>(m.size()) + values[0] + n + pick(1, 2) + braces[shift] + (callback ? 1 : 0) +
           static_cast<int>(scale) + text[0] + quote + more + unnamedToo;
}

}  // namespace

// Read: a, b, c, d, e. Written: f, g, h, i.
// (k is not after a label: this function is unlabelled.)
static void unlabelled(int a, int b, int c, int d, int e, int f, int g, int h, int i, int k, int)
{
    (void)(a + b + c + d + e + f + g + h + i + k);
}

// Ten parameters: not over the limit.
void ten(int a, int b, int c, int d, int e, int f, int g, int h, int i, int j)
{
    (void)(a + b + c + d + e + f + g + h + i + j);
}
