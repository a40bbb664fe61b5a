// The main program carrying the test model through its passes.
#include "includes/economy_fixture.h"

namespace {

TEST_F(EconomyRun, Smoke)
{
    const auto r = run("method = euler ;\nsteps = 2 ;\n");
    std::cout << r.output;
    EXPECT_EQ(r.status, 0);
}

}  // namespace
