// The levels solver of the test model (economy_levels.h) against the closed form of the
// standard closure (economy_answer.h), and against the model's own identities for closures
// the closed form does not cover.
#include <cmath>

#include <gtest/gtest.h>

#include "phases/economy_answer.h"
#include "phases/economy_levels.h"

namespace economy_levels_test {

namespace {

using economylevels::Closure;

TEST(EconomyLevels, AgreesWithTheClosedFormOfTheStandardClosure)
{
    struct Case {
        double labour, capital, numeraire;
    };
    const auto base = economylevels::baseEconomy();
    for (const Case& c : {Case{10, 0, 0}, Case{-30, 25, 5}, Case{200, 0, -50}}) {
        SCOPED_TRACE(std::to_string(c.labour) + " " + std::to_string(c.capital) + " " + std::to_string(c.numeraire));
        const Closure closure{{{"xfs", 0}, {"pnum", 0}},
                              {{"xfs", 1, c.labour}, {"xfs", 2, c.capital}, {"pnum", 0, c.numeraire}}};
        for (bool linear : {false, true}) {
            const auto got = linear ? economylevels::linearAnswer(base, closure) : economylevels::exactAnswer(base, closure);
            ASSERT_TRUE(got.solved) << got.failure;
            const auto want = economyanswer::answer({c.labour, c.capital}, c.numeraire, linear);
            for (const auto& [name, values] : want) {
                ASSERT_EQ(got.percent.at(name).size(), values.size()) << name;
                for (size_t k = 0; k < values.size(); ++k)
                    EXPECT_NEAR(got.percent.at(name)[k], values[k], 1e-9 * (1 + std::abs(values[k]))) << name << k;
            }
            if (linear) continue;
            const double income = want.at("y")[0];
            const auto payments = economyanswer::updatedFactorPayments(income);
            const auto spending = economyanswer::updatedSpending(income);
            for (size_t k = 0; k < payments.size(); ++k) EXPECT_NEAR(got.payments[k], payments[k], 1e-9);
            for (size_t k = 0; k < spending.size(); ++k) EXPECT_NEAR(got.spending[k], spending[k], 1e-9);
        }
    }
}

TEST(EconomyLevels, SwappedClosureHitsItsTargetAndKeepsTheIdentities)
{
    // Output of the first sector fixed at +5 per cent in place of labour supply: labour
    // supply then adjusts; capital and the numeraire stay.
    const auto base = economylevels::baseEconomy();
    const Closure swapped{{{"x", 1}, {"xfs", 2}, {"pnum", 0}}, {{"x", 1, 5}}};
    const auto a = economylevels::exactAnswer(base, swapped);
    ASSERT_TRUE(a.solved) << a.failure;
    const auto& r = a.percent;
    EXPECT_NEAR(r.at("x")[0], 5, 1e-12);
    EXPECT_NEAR(r.at("xfs")[1], 0, 1e-12);
    EXPECT_NEAR(r.at("pnum")[0], 0, 1e-12);
    // The same levels come back from the standard closure given the labour supply found.
    const auto back = economylevels::exactAnswer(base, economylevels::standardClosure(r.at("xfs")[0]));
    ASSERT_TRUE(back.solved);
    for (const auto& [name, values] : r)
        for (size_t k = 0; k < values.size(); ++k) EXPECT_NEAR(back.percent.at(name)[k], values[k], 1e-9) << name << k;
}

TEST(EconomyLevels, RefusesClosuresWithoutAnAnswer)
{
    const auto base = economylevels::baseEconomy();
    for (const Closure& c : {Closure{{{"xfs", 0}}, {}},                              // one short
                             Closure{{{"xfs", 0}, {"pnum", 0}}, {{"y", 0, 1}}},     // an endogenous shock
                             Closure{{{"xfs", 0}, {"nope", 0}}, {}},                // no such variable
                             Closure{{{"xfs", 0}, {"xfs", 3}}, {}},                 // no such component
                             Closure{{{"p", 0}, {"pnum", 0}}, {{"pnum", 0, 10}}}})  // singular
        EXPECT_FALSE(economylevels::exactAnswer(base, c).solved);
}

}  // namespace

}  // namespace economy_levels_test
