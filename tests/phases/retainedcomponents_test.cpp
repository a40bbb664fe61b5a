// The top of the Solution file before the run's first solve: the components retained
// cumulatively as the Command file chooses them and the verbal description it must give.
#include <string>
#include <vector>

#include "phases/economy_fixture.h"

namespace retainedcomponents_test {

namespace {

// The number the chooser reports for the cumulatively-retained endogenous components.
std::vector<std::string> cumulativeCount(const std::string& output)
{
    return matches(output, "be cumulatively-retained endogenous is \\d+\\.");
}

TEST_F(EconomyRun, TheCommandFileChoosesTheCumulativelyRetainedComponents)
{
    struct Case {
        std::string statements, count;
    };
    const Case cases[] = {
        // Without a statement every endogenous component: 14 of the 17 (xfs and pnum
        // exogenous), the backsolved realy among them.
        {"method = euler ;\nsteps = 2 ;\n", "14"},
        // The prices of the two sectors.
        {"method = euler ;\nsteps = 2 ;\ncumulatively-retained endogenous p ;\n", "2"},
        {"method = euler ;\nsteps = 2 ;\ncumulatively-retained endogenous p(\"manu\") y ;\n", "2"},
        {"method = euler ;\nsteps = 2 ;\ncumulatively-retained endogenous realy ;\n", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statements);
        const auto r = run(c.statements);
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_TRUE(shows(r.output, "CUMULATIVELY-RETAINED ENDOGENOUS")) << r.output;
        EXPECT_EQ(cumulativeCount(r.output),
                  std::vector<std::string>{"be cumulatively-retained endogenous is " + c.count + "."})
            << r.output;
    }
}

TEST_F(EconomyRun, AComponentThatIsNotEndogenousCannotBeRetainedCumulatively)
{
    const auto r = run("method = euler ;\nsteps = 2 ;\ncumulatively-retained endogenous xfs ;\n");
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_TRUE(shows(r.output, "(ERROR RETURN FROM ROUTINE: YQSSIM)")) << r.output;
}

TEST_F(EconomyRun, ARunWithoutAVerbalDescriptionStopsBeforeItsFirstSolve)
{
    std::string files = kFiles;
    const std::string verbal = "verbal description = labour supply up ten per cent ;\n";
    files.erase(files.find(verbal), verbal.size());
    testing_support::writeText(dir.file("run.cmf"), files + kClosure + "method = euler ;\nsteps = 2 ;\n");
    const auto r = testing_support::runProgram({"-cmf", "run.cmf"}, dir.path().string(), "", program());
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_TRUE(shows(r.output, "Verbal description missing.")) << r.output;
    EXPECT_TRUE(shows(r.output, "(E-no verbal description)")) << r.output;
    // Nothing of the simulation is left behind as if it were a result.
    EXPECT_FALSE(std::filesystem::exists(dir.file("run.sl4")));
}

}  // namespace

}  // namespace retainedcomponents_test
