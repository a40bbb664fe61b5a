// The subtotals of a run in the program that carries the test model: counted at the set-up,
// chosen from the "subtotal" statements once the shocks are known, recorded on a work file
// of their own, and the run that sums over nothing refused.
#include <filesystem>
#include <string>

#include "includes/economy_fixture.h"

namespace {

constexpr const char* kTwoSubtotals =
    "method = gragg ;\nsteps = 2 4 ;\nsubtotal xfs(\"lab\") = labour supply ;\nsubtotal pnum = numeraire ;\n";

TEST_F(EconomyRun, SubtotalsAreChosenOnceTheShocksAreKnownAndSolvedWithEveryPass)
{
    const auto r = run(kTwoSubtotals);
    EXPECT_RUN(r, 0, "SHOCKED VARIABLES DEFINING SUBTOTAL NUMBER 1", "(Subtotal description is 'labour supply'.)",
               "SHOCKED VARIABLES DEFINING SUBTOTAL NUMBER 2", "(Subtotal description is 'numeraire'.)",
               "(Number of subtotal columns is 2.)");
    const std::string flat = flattened(r.output);
    EXPECT_LT(flat.find("(Total number of nonzero shocks is 1.)"), flat.find("SUBTOTAL NUMBER 1")) << r.output;
    // Chosen once, on the first step, though both solutions solve every subtotal column.
    EXPECT_EQ(matches(r.output, "Number of subtotal columns is").size(), 1u) << r.output;
    EXPECT_EQ(matches(r.output, "Beginning the backsolve after pass").size(), 8u) << r.output;
}

TEST_F(EconomyRun, TheSubtotalWorkFileNeverTakesTheSolutionFilesName)
{
    const auto r = run(kTwoSubtotals);
    EXPECT_RUN(r, 0, "(Opened new file '" + dir.file("run.sbt") + "'.)");
    // A work file: gone at the end of the run.
    EXPECT_FALSE(std::filesystem::exists(dir.file("run.sbt")));
}

TEST_F(EconomyRun, ARunWithoutSubtotalStatementsChoosesNone)
{
    const auto r = run("method = euler ;\nsteps = 2 ;\n");
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_FALSE(shows(r.output, "Number of subtotal columns")) << r.output;
    EXPECT_FALSE(shows(r.output, ".sbt'")) << r.output;
}

TEST_F(EconomyRun, ASubtotalThatSumsOverNothingEndsTheRun)
{
    const auto r = run("method = euler ;\nsteps = 2 ;\nsubtotal = nothing ;\n");
    EXPECT_RUN(r, 1, "No exogenous components chosen to be summed over.", "(E-Nothing summed over)",
               "(ERROR RETURN FROM ROUTINE: YQPROG)");
    EXPECT_FALSE(shows(r.output, "Beginning the backsolve")) << r.output;
}

TEST_F(EconomyRun, SubtotalsCannotComeFromTheEquationsOfAnEarlierRun)
{
    const std::string method = "method = euler ;\nsteps = 2 ;\n";
    ASSERT_EQ(run(method + "equations file = old ;\nBCV file = old ;\n").status, 0);
    const auto r = run(method + "use equations file old ;\nuse bcv file old ;\nsubtotal xfs = factor supplies ;\n");
    EXPECT_RUN(r, 1, "(E-Subtotals and reusing old Eq file not compatible)", "(ERROR RETURN FROM ROUTINE: YQPROG)");
    EXPECT_FALSE(shows(r.output, "Beginning pass number 1")) << r.output;
}

}  // namespace
