// The guard of the one form of a fault found in place, scripts/fault-helpers --guard, on small
// trees of its own: a tree that writes fault::fail and fault::refused where it finds a fault
// passes; a local helper of any of the old spellings, static, inline or in a namespace, fails
// naming its line, and a member function or a call of one of those names is no helper.
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/support.h"

namespace faulthelpers_test {

namespace {

using testing_support::runGuard;
using testing_support::TempDir;

using Sources = std::vector<std::pair<std::string, std::string>>;  // path under src/, text

// The home of the form and its users: calls, a member and a parse note that only share a name.
const Sources kOneForm = {
    {"foundation/fault.h",
     "namespace fault {\ninline void fail(TextView routine, TextView text, Status& errmes, bool notice = false)\n{\n}\n"
     "inline bool refused(TextView routine, TextView text, Status& errmes, bool notice = false)\n{\n}\n}\n"},
    {"harray/files.cpp",
     "void read(Status& errmes)\n{\n    if (bad) return fault::fail(kName, \"E-Bad\", errmes, true);\n    fail(kName);\n}\n"
     "bool Reporter::fail(TextView status)\n{\n}\nbool misread(Parse& p)\n{\n}\n"},
    {"text/words.h", "struct Binder {\n    void fail(TextView text);\n};\n"}};

struct GuardCase {
    const char* name;
    Sources added;  // beside kOneForm
    int status;
    std::vector<std::string> shown;  // lines the guard must show
};

std::string totals(int helpers)
{
    return "Fault helpers: " + std::to_string(helpers) +
           " local beside src/foundation/fault.h (write fault::fail or fault::refused at the place that finds the "
           "fault)";
}

const GuardCase kGuardCases[] = {
    {"one form", {}, 0, {totals(0)}},
    {"a static helper",
     {{"sparse/lu.cpp", "// the pivots\nstatic void internalError(TextView status, Status& errmes)\n{\n}\n"}},
     1,
     {"Local fault helper: src/sparse/lu.cpp:2: static void internalError(TextView status, Status& errmes)",
      totals(1)}},
    {"a helper declared in a header and defined in its source",
     {{"harray/wtype.h", "namespace mrec {\nbool fail(TextView status, TextView name, bool notice, Status& errmes);\n}\n"},
      {"harray/wtype.cpp", "namespace mrec {\nbool fail(TextView status, TextView name, bool notice, Status& errmes)\n{\n}\n}\n"}},
     1,
     {"Local fault helper: src/harray/wtype.cpp:2: bool fail(TextView status, TextView name, bool notice, Status& errmes)",
      "Local fault helper: src/harray/wtype.h:2: bool fail(TextView status, TextView name, bool notice, Status& errmes);",
      totals(2)}},
    {"one helper forwarding to the form",
     {{"command/runs.cpp",
       "void fail(TextView text, Status& errmes, bool notice = false) { fault::fail(kName, text, errmes, notice); }\n"}},
     1,
     {"Local fault helper: src/command/runs.cpp:1: void fail(TextView text, Status& errmes, bool notice = false) { "
      "fault::fail(kName, text, errmes, notice); }",
      totals(1)}},
    {"an inline helper of another spelling",
     {{"simulation/internal.h", "inline void internalFault(TextView routine, TextView status, Status& errmes)\n{\n}\n"}},
     1,
     {"Local fault helper: src/simulation/internal.h:1: inline void internalFault(TextView routine, TextView status, "
      "Status& errmes)",
      totals(1)}},
};

TEST(FaultHelpersGuard, FailsOnEveryLocalFaultHelperBesideTheOneForm)
{
    if (std::system("python3 --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is not available";
    for (const GuardCase& c : kGuardCases) {
        SCOPED_TRACE(c.name);
        Sources sources = kOneForm;
        sources.insert(sources.end(), c.added.begin(), c.added.end());
        TempDir dir;
        const auto [status, shown] = runGuard("fault-helpers", sources, dir);
        EXPECT_EQ(status, c.status) << shown;
        for (const std::string& line : c.shown)
            EXPECT_NE(shown.find(line + "\n"), std::string::npos) << line << "\n" << shown;
    }
}

}  // namespace

}  // namespace faulthelpers_test
