// Whole runs under the debug option that times the LU decompositions in the store as it is
// (177): the timing ends the run without leaving its work files, and a store too small for
// the timing stops the run saying what the Command file needs.
#include <string>
#include <vector>

#include "phases/wholerun.h"
#include "support/support.h"
#include "support/textmatch.h"

namespace wholeruns_debugkeeps_test {

namespace {

using wholerun::Row;

constexpr const char* kGragg = "method = gragg ;\nsteps = 2 4 6 ;\n";
constexpr const char* kTooSmall = "%% The LHS store is too small for the LU decompositions timed";

const std::vector<Row> kRows = {
    // The timing ends the run: its work files go.
    {.name = "TimingWithSharedMemoryLeavesNoWorkFile",
     .cmf = std::string("{files}{closure}share_memory yes ;\ndebug options = 177 ;\n") + kGragg,
     .status = 1,
     .shows = {"%% Debug option 177 times the LU decompositions and then stops the run, which solves nothing."},
     .kept = {"sum.har", "run.slc"},
     .gone = {"run.sl4", "upd.har"}},
    // A store too small for one of the six decompositions: the run stops before the
    // comparison, on a "%%" line naming the statement that makes room.
    {.name = "TimingInAStoreTooSmallSaysWhatItNeeds",
     .cmf = std::string("{files}{closure}start with MMNZ = 100 ;\ndebug options = 177 ;\n") + kGragg,
     .status = 1,
     .shows = {kTooSmall, "under debug option 177, which may not grow it. Include a statement",
               "(E-Need to redo testing since MMNZ not large enough)"},
     .hides = {"CPU for LU decomp of LHS using SP48 was", "internal program error"},
     .kept = {"sum.har", "run.slc"},
     .gone = {"run.sl4", "upd.har"}},
};
WHOLE_RUN_TABLE(DebugKeeps, kRows);

// The length the timing asks for: "start with MMNZ = N ;" of its "%%" line, 0 when none.
int advisedLength(const std::string& output)
{
    const std::vector<std::string> found = matches(output, "\"start with MMNZ = [0-9]+ ;\"");
    if (found.empty()) return 0;
    return std::stoi(found.front().substr(found.front().find('=') + 1));
}

class TimingAdvice : public EconomyRun {};

// Each rerun with the length advised gets further: the advice grows, and within a few
// reruns all six decompositions are timed. Every store asked for, SP28's included, holds
// at least twice the LHS's 38 entries.
TEST_F(TimingAdvice, FollowingTheAdviceTheSixDecompositionsAreTimed)
{
    for (const char* solver : {"", "-m28"}) {
        SCOPED_TRACE(solver);
        int length = 40;
        bool timed = false;
        for (int rerun = 0; rerun < 4 && !timed; ++rerun) {
            std::vector<std::string> words = {"-deb=177"};
            if (*solver != '\0') words.push_back(solver);
            const auto r = run("start with MMNZ = " + std::to_string(length) + " ;\n" + kGragg, words);
            ASSERT_EQ(r.status, 1) << r.output;
            timed = shows(r.output, "CPU for LU decomp of transpose via SP48 and Markowitz was");
            if (timed) break;
            ASSERT_TRUE(shows(r.output, kTooSmall)) << r.output;
            const int advised = advisedLength(r.output);
            EXPECT_GT(advised, length);
            EXPECT_GE(advised, 2 * 38);
            length = advised;
        }
        EXPECT_TRUE(timed) << "still too small at " << length;
    }
}

}  // namespace

}  // namespace wholeruns_debugkeeps_test
