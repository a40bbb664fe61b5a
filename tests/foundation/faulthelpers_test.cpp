// The guard of the one form of a fault found in place, scripts/fault-helpers --guard, on small
// trees of its own: a tree that writes fault::fail and fault::refused where it finds a fault
// passes, with bodies that only look like a helper (a check, the rule that keeps an earlier
// fault, a fault with a flag of its own, a pass-on, a second notice, another status traced);
// a helper found by its shape, whatever its name (free, static, in a namespace, one line,
// member or lambda), fails naming its line.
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

// The home of the form and its users: bodies that only look like a helper.
const Sources kOneForm = {
    {"foundation/fault.h",
     "namespace fault {\ninline void fail(TextView routine, TextView text, Status& errmes, Kind kind)\n{\n"
     "    errmes = text;\n    if (kind == internal) zkpger(0);\n    peretm(routine, errmes);\n}\n}\n"},
    {"harray/files.cpp",
     // a check, the rule that keeps an earlier fault, a fault with a flag of its own, a pass-on
     "void read(int32_t n, Status& errmes)\n{\n    if (n < 0) {\n        errmes = \"E-Bad\";\n"
     "        peretm(kName, errmes);\n    }\n}\n"
     "bool Reporter::fail(TextView status)\n{\n    if (!failed(routine, errmes)) fault::fail(routine, status, errmes, "
     "fault::plain);\n    return false;\n}\n"
     "void CommandFileReader::raise(TextView text, Status& errmes)\n{\n"
     "    fault::fail(\"CMRDF\", text, errmes, fault::plain);\n    raised_ = true;\n}\n"
     "void traced() { peret(\"SGESV\"); }\n"},
    {"extra/units.cpp",
     // the notice also on a unit of its own, and another status traced than the one set
     "void tbsint(TextView name, TextView status, int32_t unit, Status& errmes)\n{\n    errmes = status;\n"
     "    zkpger(0);\n    zkpger(unit);\n    peretm(name, errmes);\n}\n"
     "void other(Status& errmes, Status& own)\n{\n    own = \"E-Own\";\n    peretm(\"OTHER\", errmes);\n}\n"}};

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

// Helpers of every shape, none named as an earlier helper was.
const GuardCase kGuardCases[] = {
    {"one form", {}, 0, {totals(0)}},
    {"a status, the notice and the trace",
     {{"sparse/lu.cpp", "// the pivots\nstatic void anyName(TextView status, Status& errmes)\n{\n    errmes = status;\n"
                        "    zkpger(0);\n    peretm(\"SGIFLG\", errmes);\n}\n"}},
     1,
     {"Local fault helper: src/sparse/lu.cpp:2: static void anyName(TextView status, Status& errmes)", totals(1)}},
    {"a check's answer after the trace, in a namespace",
     {{"tables/sets.cpp", "namespace {\nbool readFault(std::string_view text, Status& errmes)\n{\n    errmes = text;\n"
                          "    peretm(kName, errmes);\n    return false;\n}\n}\n"}},
     1,
     {"Local fault helper: src/tables/sets.cpp:2: bool readFault(std::string_view text, Status& errmes)", totals(1)}},
    {"one line forwarding to the form",
     {{"command/runs.cpp",
       "void damaged(TextView text, Status& errmes) { fault::fail(kName, text, errmes, fault::damaged); }\n"}},
     1,
     {"Local fault helper: src/command/runs.cpp:1: void damaged(TextView text, Status& errmes) { "
      "fault::fail(kName, text, errmes, fault::damaged); }",
      totals(1)}},
    {"a member and a lambda",
     {{"simulation/internal.h",
       "struct Reader {\n    Status& errmes;\n    bool refuse(TextView status) const noexcept\n    {\n"
       "        return fault::refused(\"READER\", status, errmes, fault::plain);\n    }\n};\n"
       "inline void walk(Status& errmes)\n{\n"
       "    auto tooSmall = [&](TextView text) { fault::fail(\"WALK\", text, errmes, fault::internal); };\n"
       "    tooSmall(\"E-Text with ; and } inside\");\n}\n"}},
     1,
     {"Local fault helper: src/simulation/internal.h:3: bool refuse(TextView status) const noexcept",
      "Local fault helper: src/simulation/internal.h:10: auto tooSmall = [&](TextView text) { fault::fail(\"WALK\", "
      "text, errmes, fault::internal); };",
      totals(2)}},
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
