// The test model's equation driver, run on its own: the entries it adds to the LHS store
// must make the equations homogeneous of degree zero in prices (every price and nominal
// income up one per cent, nothing real moves) and of degree one in quantities (constant
// returns: every quantity and nominal income up one per cent at unchanged prices), and fill
// one row per condensed equation; with the exogenous columns split off, the shocked ones
// feed the right-hand sides of the subtotals they belong to. The shares come from the base
// data, worked out here.
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/runflags.h"
#include "phases/runstate.h"
#include "model/executors/executors.h"
#include "support/terminal_capture.h"
#include "support/economy.h"
#include "support/economymodel.h"
#include "tables/memory.h"
#include "tables/modeltables.h"

namespace economyequations_test {

namespace {

using namespace economy;

// Condensed variables in model order and their components: p, x, xh (SECT), xf (FAC x
// SECT), pf, xfs (FAC), y, pnum.
const std::vector<int32_t> kComponents{2, 2, 2, 4, 2, 2, 1, 1};
enum Kind { price, quantity, nominal };
const std::vector<Kind> kKinds{price, quantity, quantity, quantity, price, quantity, nominal, price};
constexpr int32_t kRows = 13, kColumns = 16;

class EconomyEquations : public ::testing::Test {
protected:
    void SetUp() override
    {
        zkrun.reset();
        zkruni.reset();
        Status s;
        zvinc5::allst(modelTables, "p", 3, s);
        modelTables.pass.layout.zvinc5.NUMST = 3;
        modelTables.pass.layout.zvinc5.ssz(kFac) = 2;
        modelTables.pass.layout.zvinc5.ssz(kMob) = 1;
        modelTables.pass.layout.zvinc5.ssz(kSect) = 2;
        zvinc1::allcvc(modelTables, 8, s);
        modelTables.description.zvinc1.NUMCVC = 8;
        for (int32_t v = 1; v <= 8; ++v) modelTables.pass.layout.zvinc1.cvcncp(v) = kComponents[static_cast<std::size_t>(v - 1)];
        yqmnz::allmnz2(modelTables.pass.lhs, "p", 100, 100, 100, s);
        ASSERT_FALSE(s.failed()) << s.str();
        fillShares();
        state.NCCOMP = kColumns;
        state.KSTEPA = 1;
    }
    void TearDown() override
    {
        for (int32_t k = 1; k <= kCoefficients; ++k) coefficientValues(k).deallocate();
    }

    // FSHR (cost shares), FDSHR (employment shares) and HSHR (budget shares) of the base data.
    void fillShares()
    {
        const auto payment = [](int32_t f, int32_t j) { return kFactorPayments[static_cast<std::size_t>(2 * (j - 1) + f - 1)]; };
        float output[3] = {0, 0, 0}, factor[3] = {0, 0, 0}, income = 0;
        for (int32_t f = 1; f <= 2; ++f)
            for (int32_t j = 1; j <= 2; ++j) {
                output[j] += payment(f, j);
                factor[f] += payment(f, j);
                income += payment(f, j);
            }
        for (int32_t k : {FSHR, FDSHR}) ASSERT_EQ(coefficientValues(k).allocate({2, 2, 1, 1, 1, 1, 1}), 0);
        ASSERT_EQ(coefficientValues(HSHR).allocate({2, 1, 1, 1, 1, 1, 1}), 0);
        for (int32_t f = 1; f <= 2; ++f)
            for (int32_t j = 1; j <= 2; ++j) {
                coefficientValues(FSHR)(f, j, 1, 1, 1, 1, 1) = payment(f, j) / output[j];
                coefficientValues(FDSHR)(f, j, 1, 1, 1, 1, 1) = payment(f, j) / factor[f];
            }
        for (int32_t j = 1; j <= 2; ++j) coefficientValues(HSHR)(j, 1, 1, 1, 1, 1, 1) = output[j] / income;
    }

    // The LHS applied to a vector that sets every component of the kinds given to 1.
    std::vector<double> residuals(const std::vector<Kind>& moved) const
    {
        std::vector<double> v;
        for (std::size_t i = 0; i < kComponents.size(); ++i) {
            const bool on = std::find(moved.begin(), moved.end(), kKinds[i]) != moved.end();
            v.insert(v.end(), static_cast<std::size_t>(kComponents[i]), on ? 1.0 : 0.0);
        }
        std::vector<double> r(kRows, 0.0);
        for (int32_t k = 1; k <= modelTables.pass.lhs.yqmnz.NZSTOR; ++k)
            r[static_cast<std::size_t>(modelTables.pass.lhs.yqmnz.eqrow(k) - 1)] +=
                modelTables.pass.lhs.yqmnz.eqcoef(k) * v[static_cast<std::size_t>(modelTables.pass.lhs.yqmnz.eqcol(k) - 1)];
        return r;
    }

    // What the equations are handed: the test's own tables, pass state and records.
    ModelTables modelTables;
    MainRunState state;
    RunRecords run;
    OptionRecords options;
    ComplementarityState complementarity;
    MethodRecords method;
    ModelRecords modelRecords;
    RunFileRecords runFiles;
    TerminalCapture terminal;
};

TEST_F(EconomyEquations, EntriesAreHomogeneousInPricesAndInQuantities)
{
    Status s;
    ModelPass pass = modelPass(modelTables, state, run, modelRecords, options, complementarity, method, runFiles);
    economyInterface().equations.front()(pass, s);
    ASSERT_FALSE(s.failed()) << s.str();
    // Four entries in each E_xf row, three in E_p, E_xh, E_fac and E_num, two in E_mkt.
    EXPECT_EQ(modelTables.pass.lhs.yqmnz.NZSTOR, 4 * 4 + 2 * 3 + 2 * 3 + 2 * 2 + 2 * 3 + 3);
    std::map<int32_t, int32_t> perRow;
    for (int32_t k = 1; k <= modelTables.pass.lhs.yqmnz.NZSTOR; ++k) {
        ASSERT_GE(modelTables.pass.lhs.yqmnz.eqcol(k), 1);
        ASSERT_LE(modelTables.pass.lhs.yqmnz.eqcol(k), kColumns);
        ++perRow[modelTables.pass.lhs.yqmnz.eqrow(k)];
    }
    ASSERT_EQ(perRow.size(), static_cast<std::size_t>(kRows));
    EXPECT_EQ(perRow.begin()->first, 1);
    for (const auto& [moved, what] : std::vector<std::pair<std::vector<Kind>, const char*>>{
             {{price, nominal}, "prices and income"}, {{quantity, nominal}, "quantities and income"}}) {
        const std::vector<double> r = residuals(moved);
        for (int32_t row = 1; row <= kRows; ++row)
            EXPECT_NEAR(r[static_cast<std::size_t>(row - 1)], 0.0, 1e-6) << what << ", row " << row;
    }
    // Moving prices alone, or quantities alone, breaks some equation: the entries are not all zero.
    for (const std::vector<Kind>& moved : {std::vector<Kind>{price}, std::vector<Kind>{quantity}}) {
        const std::vector<double> r = residuals(moved);
        EXPECT_TRUE(std::any_of(r.begin(), r.end(), [](double x) { return std::fabs(x) > 0.1; }));
    }
}

TEST_F(EconomyEquations, ShockedColumnsGoToTheRightHandSideOfEverySubtotalTheyBelongTo)
{
    // xfs (columns 13, 14) shocked, xfs("lab") in subtotal 1; pnum (column 16) exogenous.
    Status s;
    modelTables.pass.simulation.MSUBTO = modelTables.pass.simulation.NSUBTO = 1;
    zvinc5::allmnc(modelTables.pass.closure, modelTables.pass.simulation, kColumns + 1, s);
    zvinc5::allmnr(modelTables.pass.closure, modelTables.pass.simulation, kRows + 1, s);
    ASSERT_FALSE(s.failed()) << s.str();
    const int32_t planes = modelTables.pass.simulation.MMNCOL;
    int32_t endogenous = 0;
    for (int32_t c = 1; c <= kColumns; ++c) {
        const bool shocked = c == 13 || c == 14;
        modelTables.pass.closure.shenv(c) = shocked ? "s" : c == 16 ? "x" : "n";
        modelTables.pass.closure.shenv(c + planes) = c == 13 ? "s" : "n";
        modelTables.pass.closure.lhsmap(c) = modelTables.pass.closure.shenv(c)[0] == 'n' ? ++endogenous : 0;
        modelTables.pass.closure.xshock(c) = c == 13 ? 5.0f : c == 14 ? 2.0f : 0.0f;
    }
    state.zvotl3 = 1;
    ModelPass pass = modelPass(modelTables, state, run, modelRecords, options, complementarity, method, runFiles);
    economyInterface().equations.front()(pass, s);
    ASSERT_FALSE(s.failed()) << s.str();
    addShockedEntries(runFiles.e2wk.shocked);
    EXPECT_EQ(modelTables.pass.lhs.yqmnz.NZSTOR, 41 - 3);  // no entry of xfs or pnum on the LHS
    for (int32_t k = 1; k <= modelTables.pass.lhs.yqmnz.NZSTOR; ++k) EXPECT_LE(modelTables.pass.lhs.yqmnz.eqcol(k), endogenous);
    // E_fac(lab) is row 11, E_fac(cap) row 12: xfs enters them with coefficient 1.
    EXPECT_EQ(modelTables.pass.closure.cumcol(11, 1), 5.0f);
    EXPECT_EQ(modelTables.pass.closure.cumcol(12, 1), 2.0f);
    EXPECT_EQ(modelTables.pass.closure.cumcol(11, 2), 5.0f);
    EXPECT_EQ(modelTables.pass.closure.cumcol(12, 2), 0.0f);
    modelTables.pass.simulation = {};
    modelTables.pass.closure = {};
}

}  // namespace

}  // namespace economyequations_test
