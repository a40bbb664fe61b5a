// The tests' switch of the lane kernels' copies (VASK_TEST_LANES) as the program meets it:
// a value it does not know, or a path the processor cannot run, ends the run at start-up
// with the reason and exit status 1, before it writes anything.
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/lanepaths.h"
#include "phases/economy_fixture.h"

namespace laneswitch_test {

namespace {

namespace fs = std::filesystem;

class LaneSwitch : public EconomyRun {
protected:
    std::set<std::string> names() const
    {
        std::set<std::string> found;
        for (const auto& entry : fs::directory_iterator(dir.path())) found.insert(entry.path().filename().string());
        return found;
    }
};

TEST_F(LaneSwitch, AValueTheProgramCannotTakeEndsTheRunBeforeItWritesAnything)
{
    std::vector<std::string> refused = {"", "AVX2", "sse2", "avx512 "};
    if (bestLanePath() != LanePath::avx512) refused.push_back("avx512");
    for (const std::string& value : refused) {
        SCOPED_TRACE("\"" + value + "\"");
        const testing_support::ChildVariable asked("VASK_TEST_LANES", value);
        std::set<std::string> before = names();
        before.insert("run.cmf");
        const auto r = run("method = johansen ;\n");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.output, chooseLanePath(value.c_str(), bestLanePath()).problem + "\n");
        EXPECT_EQ(names(), before) << "the run left files";
    }
}

}  // namespace

}  // namespace laneswitch_test
