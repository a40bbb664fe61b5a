// The integer constants of the platform, by key.
#include "foundation/constants.h"

#include <string_view>

#include "foundation/fault.h"

// Answers a key by comparing it with the rows of a small fixed table in order and writing the
// first match's number to value. When no row matches it raises an internal fault.
void zkbnf1(TextView key, int32_t& value, Status& errmes)
{
    struct Constant {
        std::string_view key;
        int32_t value;
    };
    static constexpr Constant kConstants[] = {
        {"ff", 12},        {"mmrli", 8000},   {"mmrlr", 8000},
        {"mmrlch", 30000}, {"mmrdr", 200},    {"tab", 9},
        {"page width", 80}, {"page length", 58}, {"chprl", 4},
        {"chpi", 4},       {"machf", 6},      {"mxrecl", 32000},
        {"max read length", 512}, {"case-sensitive file names", 1}, {"ctrlz", 26},
        {"dirsep", '/'},  // the directory separator of this platform
    };
    for (const Constant& c : kConstants) {
        if (sameText(key, c.key)) {
            value = c.value;
            return;
        }
    }
    // Reached only after every row failed to match, so value still holds what the caller put
    // there.
    fault::fail("ZKBNF1", "E-Unexpected key", errmes, fault::internal);
}
