// The pass set-up in the program that carries the test model: where the entries of the
// exogenous columns go while the equations are built, and whether zero entries are kept.
#include <string>
#include <vector>

#include "phases/economy_fixture.h"

namespace passsettings_test {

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

TEST_F(EconomyRun, ZeroEntriesAreKeptOnLaterStepsOnlyWhenAsked)
{
    // No capital in agriculture: its cost share and its employment share are zero.
    auxfixture::Model noCapital = model;
    noCapital.dataValues["FINP"] = {40.0f, 0.0f, 60.0f, 20.0f};
    noCapital.dataValues["HOUS"] = {40.0f, 80.0f};
    auxfixture::writeDataFile(noCapital, dir.file("base.har"));
    struct Case {
        std::string statements;
        std::string nonzeros;
    } const cases[] = {
        {"", "There are now 36 nonzeros"},
        {"KZ2 = yes ;\n", "There are now 38 nonzeros"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statements);
        const auto r = run("method = euler ;\nsteps = 2 ;\n" + c.statements);
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(storedNonzeros(r.output), std::vector<std::string>{c.nonzeros}) << r.output;
    }
}

}  // namespace passsettings_test
