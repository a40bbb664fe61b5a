// The run set-up through the real program on the small model: the framed notice of what
// the run can do, the post-simulation statements ignored when there is no simulation,
// and the subinterval options that several subintervals refuse.
#include <string>

#include "phases/program_fixture.h"

namespace setup_test {

namespace {

constexpr const char* kSteps = "method = gragg ;\nsteps = 2 4 6 ;\n";

TEST_F(ProgramRun, TheRunSetUpFramesWhatTheRunCanDo)
{
    const auto r = runCommandFile(kSteps);
    const std::string frame(50, '+');
    EXPECT_RUN(r, 0, frame + " This program was written by the VORTANE program FRIND as described in the Information file",
               "This run of the FRIND-generated program o can create the Equations file",
               "o can carry out multi-step simulations " + frame);
}

TEST_F(ProgramRun, PostSimulationStatementsAreIgnoredWithoutASimulation)
{
    const auto r = runCommandFile(std::string(kSteps) + "NEQ = yes ;\n");
    EXPECT_RUN(r, 0, "%%WARNING. Are not doing a simulation so the postsim statements will be ignored.");
}

TEST_F(ProgramRun, SubintervalSolutionOptionsNeedOneSubinterval)
{
    const auto r = runCommandFile(std::string(kSteps) + "subintervals = 2 ;\nSSL = all ;\n");
    EXPECT_RUN(r, 1, "Options SSL and SUP (see section 7.7.1 of ZKD-3) are not allowed when you have more than one subinterval.",
               "(E-SSL/SUP incompatible with more than one subinterval)", "(ERROR RETURN FROM ROUTINE: YQPROG)");
}

}  // namespace

}  // namespace setup_test
