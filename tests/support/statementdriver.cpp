// The group-order driver of the statement executors for the tests.
#include "support/statementdriver.h"

#include <algorithm>

namespace auxfixture {

namespace {

// READ, WRITE and DISPLAY statements of group g, each one call of yqscrs.
std::string runIoGroup(const Model& m, int32_t g, YqscrsArguments& io)
{
    const auto statements = static_cast<int32_t>(
        std::count_if(m.ioStatements.begin(), m.ioStatements.end(), [g](const IoStatement& s) { return s.group == g; }));
    for (int32_t n = 1; n <= statements; ++n) {
        Status s;
        yqscrs("yq", 1, io, s);
        if (s.failed()) return "group " + std::to_string(g) + ": " + s.trimmedStr();
    }
    return "";
}

}  // namespace

std::string runGroupStatements(const Model& m, YqscrsArguments& io)
{
    for (int32_t g = 1; g <= static_cast<int32_t>(m.groups.size()); ++g) {
        const std::string& kind = m.groups[static_cast<std::size_t>(g - 1)].kind;
        std::string failure;
        if (kind == "rd" || kind == "wr" || kind == "ds") failure = runIoGroup(m, g, io);
        if (!failure.empty()) return failure;
    }
    return "";
}

}  // namespace auxfixture
