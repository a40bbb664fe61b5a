// `zkoaie`: prints a slice of an integer array as message lines of at most five values,
// each one blank and the value right-justified in 10 characters (asterisks when wider),
// to the terminal, a unit or both. Only the plain form is built: the labelled form of
// integer text data is refused. No shared records.
#include "text/text.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "foundation/errtrace.h"
#include "foundation/msgarrays.h"

namespace {

constexpr int kPerLine = 5;
constexpr int kDigits = 10;

std::string integerField(int32_t value)
{
    char digits[16];
    const int n = std::snprintf(digits, sizeof digits, "%*d", kDigits, value);
    return " " + (n > kDigits ? std::string(kDigits, '*') : std::string(digits));
}

}  // namespace

void zkoaie(TextView dest, int32_t unit, int32_t dim, ArrayView<int32_t, 1> array, int32_t first, int32_t n,
            int32_t step, bool labelled, bool, bool, TextView, TextView, int32_t, int32_t, int32_t, int32_t, TextView,
            ArrayView<int32_t, 1>, int32_t, const TextArray&, Status& errmes)
{
    if (labelled) {
        zkncal("ZKOAIE", errmes);
        return peret("ZKOAIE");
    }
    if (!checkSlice("ZKOAIE", std::min<int64_t>(dim, array.size()), first, n, step, errmes)) return;
    for (int32_t firstValue = 1; firstValue <= n; firstValue += kPerLine) {
        const int count = std::min(kPerLine, n - firstValue + 1);
        std::string line;
        for (int j = 0; j < count; ++j) line += integerField(array(first + static_cast<int64_t>(firstValue - 1 + j) * step));
        writeArrayLine(dest, unit, line, errmes);
        if (errmes.failed()) return peret("ZKOAIE");
    }
}
