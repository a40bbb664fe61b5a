// The ways out of a run, through the program that carries the test model: a callee's
// failure and the main program's own error end with the trace line "YQPROG" and exit
// status 1, their files closed; a completed run ends with its reports and status 0.
#include <algorithm>
#include <string>

#include "phases/economy_fixture.h"
#include "support/hareader.h"

namespace reports_test {

namespace {

constexpr const char* kEnded = "(The program terminated with an error.)";

TEST_F(EconomyRun, AFailingReadEndsTheRunThroughTheErrorExit)
{
    // The data file holds the household spending under another header.
    auxfixture::Model damaged = model;
    damaged.ioStatements[1].header = "HOUX";
    damaged.dataValues["HOUX"] = damaged.dataValues["HOUS"];
    auxfixture::writeDataFile(damaged, dir.file("base.har"));
    const auto r = run("method = euler ;\nsteps = 1 ;\n");
    EXPECT_RUN(r, 1, "(ERROR RETURN FROM ROUTINE: ECON01)", "(ERROR RETURN FROM ROUTINE: YQPROG)", kEnded);
    // The trace names the driver, then the main program, nothing after it.
    const std::string flat = flattened(r.output);
    EXPECT_LT(flat.find("ECON01)"), flat.find("YQPROG)"));
    // Nothing was written, so no summary file looks as if it were.
    EXPECT_FALSE(std::filesystem::exists(dir.file("sum.har")) &&
                 hareader::read(dir.file("sum.har")).find("FSHR") != nullptr);
}

TEST_F(EconomyRun, ACoefficientOutOfRangeEndsTheRunAtTheEndOfTheReads)
{
    // Negative spending gives a negative budget share, below the range of HSHR; initial
    // values out of range are errors, not warnings.
    model.dataValues["HOUS"] = {100.0f, -80.0f};
    auxfixture::writeDataFile(model, dir.file("base.har"));
    const auto r = run("method = euler ;\nsteps = 1 ;\nrange test initial values = yes ;\n");
    EXPECT_RUN(r, 1, "Values of at least one coefficient are not in the required range.", "(See the earlier message.)",
               "(E-Coeff out of range)", "(ERROR RETURN FROM ROUTINE: YQPROG)", kEnded);
    // The writes of the pass came before the check: their file is complete, and kept.
    EXPECT_TRUE(shows(r.output, "(Kept the complete file 'sum.har'.)")) << r.output;
    EXPECT_TRUE(hareader::read(dir.file("sum.har")).ok());
}

TEST_F(EconomyRun, AnErrorWhileAnOutputFileIsOpenDeletesTheIncompleteFile)
{
    // A levels shock waits for formula group 2, after the writes; it names an endogenous
    // variable, which the shock reader refuses while the summary file is still open.
    const auto r = run("method = euler ;\nsteps = 1 ;\nchange p(\"agri\") = 1 ;\n");
    EXPECT_RUN(r, 1, "(ERROR RETURN FROM ROUTINE: YQPROG)", "(Deleted incomplete file 'sum.har.", kEnded);
    EXPECT_FALSE(std::filesystem::exists(dir.file("sum.har")));
}

TEST_F(EconomyRun, ACompletedRunClosesItsFilesAndEndsWithStatusZero)
{
    const auto r = run("method = gragg ;\nsteps = 2 4 ;\n");
    EXPECT_RUN(r, 0, "(The program has completed without error.)");
    EXPECT_FALSE(shows(r.output, "possibly incomplete"));
    // The EXS and work files are gone; the summary and the log stay.
    EXPECT_TRUE(std::filesystem::exists(dir.file("sum.har")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("run.exs")));
}

// The largest minimum the LU routines reported during the run, for MMNZ and MMNZ1.
int32_t largestReportedMinimum(const std::string& output)
{
    int32_t largest = 0;
    for (const std::string& m : matches(output, "to allow LU decomposition by SP48 is \\d+"))
        largest = std::max(largest, std::stoi(m.substr(m.rfind(' ') + 1)));
    return largest;
}

TEST_F(EconomyRun, TheLhsAdviceGivesTheLargestMinimumTheLuRoutinesFound)
{
    const auto r = run("method = euler ;\nsteps = 2 ;\n");
    const int32_t least = largestReportedMinimum(r.output);
    ASSERT_GT(least, 0) << r.output;
    const std::string mmnz = std::to_string(least);
    EXPECT_RUN(r, 0, "(Minimum values for successful completion seem to be:",
               "MMNZ=" + mmnz + ", MMNZ1=" + mmnz + ", MMNZ2=0.)");
    // The store never had to grow, so there is no advice to start it larger.
    EXPECT_FALSE(shows(r.output, "ADVICE")) << r.output;
}

TEST_F(EconomyRun, AStoreThatHadToGrowBringsTheAdviceToStartItLarger)
{
    const auto r = run("method = euler ;\nsteps = 2 ;\nstart with mmnz = 20 ;\n");
    EXPECT_RUN(r, 0, "%% ADVICE. During this run MMNZ,MMNZ1 were reallocated 1 times. This may have",
               "slowed down this run considerably.", "statement of the form \"start with mmnz = <value> ;\"",
               "(see section 13.3 of ZKD-3) in your Command file.", "[Be guided by the minimum values shown just above.]");
    const std::string flat = flattened(r.output);
    EXPECT_LT(flat.find("Minimum values for successful completion"), flat.find("ADVICE")) << r.output;
}

}  // namespace

}  // namespace reports_test
