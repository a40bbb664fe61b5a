// The pass set-up in the program that carries the test model: where the entries of the
// exogenous columns go while the equations are built.
#include <string>
#include <vector>

#include "includes/economy_fixture.h"

namespace {

// The nonzeros the equations of each later pass stored, in order.
std::vector<std::string> storedNonzeros(const std::string& output)
{
    return matches(output, "There are now \\d+ nonzeros");
}

TEST_F(EconomyRun, ExogenousColumnsGoToTheShockSideUnlessDebugOption12KeepsThem)
{
    // The LHS holds the 38 entries of the endogenous columns; the exogenous columns add
    // xfs (two factors, E_fac) and pnum (E_num).
    struct Case {
        std::string statements;
        std::string nonzeros;
    } const cases[] = {
        {"method = euler ;\nsteps = 2 ;\n", "There are now 38 nonzeros"},
        {"method = euler ;\nsteps = 2 ;\ndebug options = 12 ;\n", "There are now 41 nonzeros"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statements);
        const auto r = run(c.statements);
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(storedNonzeros(r.output), std::vector<std::string>{c.nonzeros}) << r.output;
    }
}

}  // namespace
