// The conditioning instrument of the synthetic description (support/vaskcondition.h)
// against answers of its own: small matrices whose 1-norm condition follows from a closed
// form or a dense inverse computed here, nearly proportional columns and rows that the
// near-null direction must name, and the test economy's Equations file written by its
// program, whose prices and incomes are nominal and whose equations are homogeneous in
// them (support/economy.h).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "phases/economy_fixture.h"
#include "support/envreader.h"
#include "support/hareader.h"
#include "support/vaskcondition.h"
#include "support/vaskequations.h"
#include "support/vaskmodel.h"

namespace vaskcondition_test {

namespace {

using Dense = std::vector<std::vector<double>>;  // by rows

CscMatrix fromDense(const Dense& a)
{
    CscMatrix m;
    m.rows = static_cast<int32_t>(a.size());
    m.cols = static_cast<int32_t>(a.front().size());
    m.Ap.push_back(0);
    for (std::size_t c = 0; c < a.front().size(); ++c) {
        for (std::size_t r = 0; r < a.size(); ++r) {
            if (a[r][c] == 0.0) continue;
            m.Ai.push_back(static_cast<int>(r));
            m.Ax.push_back(a[r][c]);
        }
        m.Ap.push_back(static_cast<int>(m.Ai.size()));
    }
    return m;
}

Dense toDense(const CscMatrix& m)
{
    Dense a(static_cast<std::size_t>(m.rows), std::vector<double>(static_cast<std::size_t>(m.cols), 0.0));
    for (std::size_t c = 0; c < a.front().size(); ++c)
        for (int k = m.Ap[c]; k < m.Ap[c + 1]; ++k) a[static_cast<std::size_t>(m.Ai[static_cast<std::size_t>(k)])][c] += m.Ax[static_cast<std::size_t>(k)];
    return a;
}

double norm1(const Dense& a)
{
    double n = 0.0;
    for (std::size_t c = 0; c < a.front().size(); ++c) {
        double sum = 0.0;
        for (const auto& row : a) sum += std::abs(row[c]);
        n = std::max(n, sum);
    }
    return n;
}

// The inverse by Gauss-Jordan elimination with partial pivoting.
Dense inverse(Dense a)
{
    const std::size_t n = a.size();
    Dense inv(n, std::vector<double>(n, 0.0));
    for (std::size_t i = 0; i < n; ++i) inv[i][i] = 1.0;
    for (std::size_t k = 0; k < n; ++k) {
        std::size_t p = k;
        for (std::size_t r = k + 1; r < n; ++r)
            if (std::abs(a[r][k]) > std::abs(a[p][k])) p = r;
        std::swap(a[k], a[p]);
        std::swap(inv[k], inv[p]);
        const double pivot = a[k][k];
        for (std::size_t c = 0; c < n; ++c) {
            a[k][c] /= pivot;
            inv[k][c] /= pivot;
        }
        for (std::size_t r = 0; r < n; ++r) {
            if (r == k || a[r][k] == 0.0) continue;
            const double f = a[r][k];
            for (std::size_t c = 0; c < n; ++c) {
                a[r][c] -= f * a[k][c];
                inv[r][c] -= f * inv[k][c];
            }
        }
    }
    return inv;
}

// The exact 1-norm condition number of `a` scaled by `s` (the instrument's scaling unless
// given).
double scaledCondition(const CscMatrix& a, const vaskcondition::Scaling& s)
{
    const Dense d = toDense(vaskcondition::scaled(a, s));
    return norm1(d) * norm1(inverse(d));
}
double scaledCondition(const CscMatrix& a) { return scaledCondition(a, vaskcondition::conditionScaling(a)); }

std::set<std::string> names(const std::vector<vaskcondition::Component>& components, std::size_t count,
                            const std::vector<vaskcondition::Block>& blocks)
{
    std::set<std::string> out;
    for (std::size_t k = 0; k < std::min(count, components.size()); ++k)
        out.insert(vaskcondition::componentName(blocks, components[k].index));
    return out;
}

// Scaling takes every column's 1-norm to 1, and leaves the condition a diagonal matrix had
// in its entries' spread at 1. The estimate of the scaled matrix is its exact 1-norm
// condition (a 2x2's from its inverse in closed form, the others from a dense inverse),
// the estimate being a lower bound that these small matrices reach.
TEST(VaskCondition, EstimatesTheConditionOfTheScaledMatrix)
{
    struct Case {
        const char* what;
        Dense a;
    };
    const std::vector<Case> cases = {
        {"diagonal 1e-6..1e6", {{1e-6, 0, 0}, {0, 1.0, 0}, {0, 0, 1e6}}},
        {"2x2 nearly singular", {{1.0, 1.0}, {1.0, 1.001}}},
        {"2x2 badly scaled", {{1e3, 2e-3}, {3e5, -4.0}}},
        {"4x4 dense", {{4, 1, 0, 2}, {1, 5e2, 2, 0}, {0, 3, 6e-3, 1}, {2, 0, 1, 7e4}}},
    };
    for (const Case& c : cases) {
        const CscMatrix a = fromDense(c.a);
        const CscMatrix s = vaskcondition::scaled(a, vaskcondition::conditionScaling(a));
        const Dense d = toDense(s);
        for (std::size_t j = 0; j < d.size(); ++j) {
            double columnSum = 0.0;
            for (std::size_t i = 0; i < d.size(); ++i) columnSum += std::abs(d[i][j]);
            EXPECT_NEAR(columnSum, 1.0, 1e-12) << c.what << " column " << j;
        }
        double exact = scaledCondition(a);
        if (d.size() == 2) {
            const double det = d[0][0] * d[1][1] - d[0][1] * d[1][0];
            exact = norm1(d) * std::max(std::abs(d[1][1]) + std::abs(d[1][0]), std::abs(d[0][1]) + std::abs(d[0][0])) /
                    std::abs(det);
        }
        const vaskcondition::Conditioning got = vaskcondition::conditioning(a, {});
        EXPECT_NEAR(got.estimate, exact, 1e-8 * exact) << c.what;
        EXPECT_EQ(got.order, static_cast<int32_t>(c.a.size())) << c.what;
    }
    EXPECT_NEAR(vaskcondition::conditioning(fromDense(cases[0].a), {}).estimate, 1.0, 1e-9);
    // Columns [1 1] and [1 1.001] scaled to unit 1-norm: ||S||_1 = 1, and the inverse's first
    // column (1.001/2.001 + 1/2) / det with det = 0.001 / (2 x 2.001).
    EXPECT_NEAR(scaledCondition(fromDense(cases[1].a)), (1.001 / 2.001 + 0.5) * 4.002 / 0.001, 1e-6);
}

// Ruiz's scaling leaves every entry of a column dense in n rows near 1, so that the 1-norm
// of the matrix grows with n as well as its inverse's: the condition with n squared. The
// columns scaled to unit 1-norm after it take one factor n away. The matrix: a block x
// that follows a scalar v row by row (x_i - v = 0), v fixed by a weighted mean of the x's
// (2v - mean(x) = b). The instrument's condition is never above Ruiz's alone, the column
// scaling to unit 1-norms being the best there is for the 1-norm (van der Sluis).
TEST(VaskCondition, ScalesAColumnDenseInManyRowsToTheWeightOfASparseOne)
{
    for (const std::size_t n : {10u, 100u, 400u}) {
        Dense a(n + 1, std::vector<double>(n + 1, 0.0));
        for (std::size_t i = 0; i < n; ++i) {
            a[i][i] = 1.0;
            a[i][n] = -1.0;
            a[n][i] = -1.0 / static_cast<double>(n) * (1.0 + 0.01 * static_cast<double>(i % 3));
        }
        a[n][n] = 2.0;
        const CscMatrix m = fromDense(a);
        const double ruiz = scaledCondition(m, vaskcondition::ruizScaling(m));
        const double ours = scaledCondition(m);
        const auto size = static_cast<double>(n);
        EXPECT_GT(ruiz, size * size / 2.0) << n;
        EXPECT_LT(ours, 4.0 * size) << n;
        EXPECT_LE(ours, ruiz) << n;
        EXPECT_NEAR(vaskcondition::conditioning(m, {}).estimate, ours, 1e-8 * ours) << n;
    }
}

// A well conditioned 5x6 LHS whose last column is exogenous, spoilt by one near
// dependence: two columns nearly proportional (the variables fep and feq), or two rows
// nearly proportional (E_b and the second row of E_a). The refusal names the pair.
TEST(VaskCondition, NamesTheBlocksOfANearDependence)
{
    const std::vector<vaskcondition::Block> equations = {{"E_a", {2}}, {"E_b", {}}, {"E_c", {}}, {"E_d", {}}};
    const std::vector<vaskcondition::Block> variables = {{"x", {2}}, {"fep", {}}, {"feq", {}}, {"z", {}}, {"w", {}}};
    const Dense base = {{5, 1, 0, 1, 2, 9}, {1, 6, 2, 0, 1, 9}, {0, 2, 7, 1, 0, 9}, {1, 0, 3, 8, 1, 9}, {2, 1, 0, 1, 9, 9}};
    EXPECT_LT(vaskcondition::conditioning(fromDense(base), {6}).estimate, 10.0);
    EXPECT_EQ(vaskcondition::conditionFault(vaskcondition::conditioning(fromDense(base), {6}), equations, variables), "");

    Dense columns = base;
    for (auto& row : columns) row[3] = -2.0 * row[2];
    columns[0][3] += 1e-10;
    const vaskcondition::Conditioning byColumns = vaskcondition::conditioning(fromDense(columns), {6});
    EXPECT_GT(byColumns.estimate, 1e8);
    EXPECT_EQ(byColumns.smallPivots, 1);
    EXPECT_EQ(names(byColumns.columns, 2, variables), (std::set<std::string>{"fep", "feq"}));
    const std::string fault = vaskcondition::conditionFault(byColumns, equations, variables);
    EXPECT_TRUE(fault.starts_with("well conditioned: ")) << fault;
    EXPECT_TRUE(fault.find("variable fep;") != std::string::npos || fault.find("variable feq;") != std::string::npos) << fault;

    Dense rows = base;
    rows[2] = base[1];
    for (double& v : rows[2]) v *= 3.0;
    rows[2][0] += 1e-10;
    const vaskcondition::Conditioning byRows = vaskcondition::conditioning(fromDense(rows), {6});
    EXPECT_GT(byRows.estimate, 1e8);
    EXPECT_EQ(names(byRows.rows, 2, equations), (std::set<std::string>{"E_a(2)", "E_b"}));
}

// An exactly singular matrix has a zero pivot: the estimate is infinite, no near-null
// vector can be solved for, and the refusal names the pivot's place.
TEST(VaskCondition, NamesTheZeroPivotOfAnExactlySingularMatrix)
{
    const vaskcondition::Conditioning c = vaskcondition::conditioning(fromDense({{1, 1}, {1, 1}}), {});
    EXPECT_TRUE(std::isinf(c.estimate)) << c.estimate;
    ASSERT_EQ(c.pivots.size(), 2u);
    EXPECT_EQ(c.pivots.front().magnitude, 0.0);
    EXPECT_EQ(c.pivots.back().magnitude, 1.0);
    EXPECT_EQ(c.smallPivots, 1);
    EXPECT_TRUE(c.columns.empty() && c.rows.empty());
    const std::string fault = vaskcondition::conditionFault(c, {{"E", {2}}}, {{"v", {2}}});
    EXPECT_TRUE(fault.find("condition estimate of inf") != std::string::npos) << fault;
    EXPECT_TRUE(fault.find("the smallest pivot (0.0e+00) is in equation E(") != std::string::npos) << fault;
}

TEST(VaskCondition, RefusesAClosureThatIsNotSquareAndAFileThatIsNoEquationsFile)
{
    const CscMatrix a = fromDense({{1, 2, 3}, {4, 5, 6}});
    EXPECT_THROW(vaskcondition::conditioning(a, {}), std::runtime_error);
    EXPECT_THROW(vaskcondition::conditioning(a, {4}), std::runtime_error);
    const testing_support::TempDir dir;
    auxfixture::writeDataFile(economy::economyModel(), dir.file("base.har"));
    try {
        vaskcondition::readEquationsFile(dir.file("base.har"));
        ADD_FAILURE() << "read a data file as an Equations file";
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(std::string(e.what()).find("not an Equations file") != std::string::npos) << e.what();
    }
}

// The test economy's Johansen run writes its whole LHS; read back it is square under the
// economy's closure (factor supplies and the numeraire exogenous) and well conditioned,
// KLU's estimate agreeing with a dense inverse; it is homogeneous in the prices and
// incomes, and tagging the output x nominal as well leaves exactly the equations that
// tie x to a real variable (E_xf: xf = x + p - pf, E_mkt: x = xh) unsatisfied.
class EconomyLhs : public EconomyRun {};

TEST_F(EconomyLhs, IsWellConditionedAndHomogeneousInItsPrices)
{
    const testing_support::RunResult r = run("method = johansen ;\nequations file = eq ;\n");
    ASSERT_EQ(r.status, 0) << r.output;
    const CscMatrix lhs = vaskcondition::readEquationsFile(dir.file("eq.eq4"));
    // FAC (lab, cap), MOB (lab), SECT (agri, manu).
    const std::vector<int32_t> size = {0, 2, 1, 2};
    const std::vector<vaskcondition::Block> equations = vaskcondition::condensedBlocks(model.equations, size);
    const std::vector<vaskcondition::Block> variables = vaskcondition::condensedBlocks(model.variables, size);
    ASSERT_EQ(lhs.rows, 13);  // E_xf 4, E_p 2, E_xh 2, E_mkt 2, E_fac 2, E_num 1
    ASSERT_EQ(lhs.cols, 16);  // p 2, x 2, xh 2, xf 4, pf 2, xfs 2, y 1, pnum 1
    EXPECT_EQ(vaskcondition::componentName(variables, 13), "xfs(1)");
    EXPECT_EQ(vaskcondition::componentName(variables, 16), "pnum");
    EXPECT_EQ(vaskcondition::componentName(equations, 4), "E_xf(2,2)");
    // The blocks are the file's own: its equation blocks and variables with their sizes.
    const hareader::File file = hareader::read(dir.file("eq.eq4"));
    for (const auto& [blocks, namesHeader, sizesHeader] :
         {std::tuple{&equations, "EQNM", "EQSZ"}, std::tuple{&variables, "VARS", "VNCP"}}) {
        const hareader::Array* blockNames = file.find(namesHeader);
        const hareader::Array* sizes = file.find(sizesHeader);
        ASSERT_TRUE(blockNames && sizes) << namesHeader;
        std::vector<std::string> fromFile, ours;
        for (std::size_t k = 0; k < blockNames->strings.size(); ++k)
            fromFile.push_back(blockNames->strings[k].substr(0, blockNames->strings[k].find(' ')) + " " +
                               std::to_string(sizes->ints.at(k)));
        for (const vaskcondition::Block& b : *blocks) ours.push_back(b.name + " " + std::to_string(b.components()));
        EXPECT_EQ(ours, fromFile) << namesHeader;
    }

    const std::vector<int32_t> exogenous = {13, 14, 16};  // xfs, pnum
    const vaskcondition::Conditioning c = vaskcondition::conditioning(lhs, exogenous);
    Dense endogenous = toDense(lhs);
    for (auto& row : endogenous) row.erase(row.begin() + 12, row.begin() + 14), row.pop_back();
    const double exact = scaledCondition(fromDense(endogenous));
    EXPECT_GE(c.estimate, 1.0);
    EXPECT_LE(c.estimate, exact * (1 + 1e-9));
    EXPECT_GE(c.estimate, exact / 3);
    EXPECT_LT(c.estimate, vaskcondition::kConditionLimit);
    EXPECT_EQ(vaskcondition::conditionFault(c, equations, variables), "");

    const auto nominal = [&variables](const std::set<std::string>& tagged) {
        std::vector<bool> out;
        for (const vaskcondition::Block& b : variables)
            out.insert(out.end(), static_cast<std::size_t>(b.components()), tagged.contains(b.name));
        return out;
    };
    const std::vector<double> residuals = vaskcondition::homogeneityResiduals(lhs, nominal({"p", "pf", "y", "pnum"}));
    EXPECT_LT(*std::max_element(residuals.begin(), residuals.end()), 1e-5);
    std::set<std::string> offenders;
    for (const vaskcondition::BlockResidual& b : vaskcondition::homogeneityOffenders(
             vaskcondition::homogeneityResiduals(lhs, nominal({"p", "pf", "y", "pnum", "x"})), equations, 1e-4)) {
        offenders.insert(b.block);
        EXPECT_EQ(b.offending, b.block == "E_xf" ? 4 : 2) << b.block;
        EXPECT_GT(b.worst, 1e-2) << b.block;
    }
    EXPECT_EQ(offenders, (std::set<std::string>{"E_xf", "E_mkt"}));
}

// The closure a run saves, as columns of its Equations file: whole variables, and single
// components after a swap (the list of an Environment file).
TEST_F(EconomyLhs, ReadsTheClosureItsRunSaved)
{
    struct Case {
        std::string closure;
        std::vector<int32_t> exogenous;
    };
    const std::vector<vaskcondition::Block> variables = vaskcondition::condensedBlocks(model.variables, {0, 2, 1, 2});
    for (const Case& c : {Case{kClosure, {13, 14, 16}},  // xfs, pnum
                          Case{std::string(kClosure) + "swap xfs(\"cap\") = pf(\"cap\") ;\n", {12, 13, 16}},
                          Case{std::string(kClosure) + "swap pnum = p(\"manu\") ;\n", {2, 13, 14}}}) {
        const testing_support::RunResult r = runWith(c.closure, "method = johansen ;\nsave environment file env ;\n");
        ASSERT_EQ(r.status, 0) << c.closure << r.output;
        EXPECT_EQ(vaskcondition::closureColumns(dir.file("env.en4"), variables), c.exogenous) << c.closure;
    }
    EXPECT_THROW(vaskcondition::closureColumns(dir.file("base.har"), variables), std::runtime_error);
}

// The synthetic description at full size, as the writer's gate measures it: the program's
// Equations file holds the whole LHS at the description's offsets, the closure its run
// saved leaves it square, and what the measurement names lies in the description (the near-null direction
// and the small pivots in endogenous columns). The estimate itself is the description's
// business; the refusal follows it.
TEST(VaskCondition, MeasuresTheDescriptionsFirstStepUnderItsClosure)
{
    constexpr vaskfixture::DescriptionPart kParts[] = {vaskfixture::formulaSide, vaskequations::equationSide};
    const vaskfixture::Description d = vaskfixture::describe(kParts);
    const vaskcondition::FirstStep step = vaskcondition::firstStep(d);
    const vaskequations::Offsets o = vaskequations::offsets(vaskequations::descriptionSets());
    ASSERT_EQ(step.lhs.rows, o.rows);
    ASSERT_EQ(step.lhs.cols, o.columns);
    ASSERT_EQ(static_cast<int32_t>(step.exogenous.size()), o.columns - o.rows);

    const vaskcondition::Conditioning c = vaskcondition::conditioning(step.lhs, step.exogenous);
    EXPECT_EQ(c.order, o.rows);
    EXPECT_GE(c.estimate, 1.0);
    const std::set<int32_t> isExogenous(step.exogenous.begin(), step.exogenous.end());
    const std::vector<vaskcondition::Block> equations = vaskcondition::equationBlocks(d);
    const std::vector<vaskcondition::Block> variables = vaskcondition::variableBlocks(d);
    for (const vaskcondition::Component& v : c.columns) {
        EXPECT_FALSE(isExogenous.contains(v.index)) << vaskcondition::componentName(variables, v.index);
        EXPECT_NE(vaskcondition::componentName(variables, v.index)[0], '#');
    }
    for (const vaskcondition::Conditioning::Pivot& p : c.pivots) {
        EXPECT_FALSE(isExogenous.contains(p.column)) << vaskcondition::componentName(variables, p.column);
        EXPECT_NE(vaskcondition::componentName(equations, p.row)[0], '#');
    }
    const std::string fault = vaskcondition::conditionFault(c, equations, variables);
    EXPECT_EQ(fault.empty(), c.estimate <= vaskcondition::kConditionLimit) << fault;
    RecordProperty("conditionEstimate", std::to_string(c.estimate));
    std::printf("The description's condition estimate: %.2e%s%s\n", c.estimate, fault.empty() ? "" : "\n", fault.c_str());
}

// The component of `results` that moves most, as "name(k)", and its move, every variable of
// `d` read but the substituted ones and those `passed` names.
std::pair<std::string, double> mostMoved(const std::map<std::string, std::vector<double>>& results,
                                         const vaskfixture::Description& d, const std::set<std::string>& passed = {})
{
    std::pair<std::string, double> most{"", 0.0};
    for (const auxfixture::Variable& v : d.model.variables) {
        if (v.status == 's' || passed.contains(v.name)) continue;
        EXPECT_TRUE(results.contains(v.name)) << v.name;
        if (!results.contains(v.name)) continue;
        const std::vector<double>& values = results.at(v.name);
        for (std::size_t k = 0; k < values.size(); ++k)
            if (std::abs(values[k]) > std::abs(most.second)) most = {v.name + "(" + std::to_string(k + 1) + ")", values[k]};
    }
    return most;
}

// Whether `fault` names the variable of `most` (its component's name in the rule's own form)
// and its move as the rule prints it.
bool namesMove(const std::string& fault, const std::string& shock, const std::pair<std::string, double>& most)
{
    char moved[32];
    std::snprintf(moved, sizeof moved, "%.4g", most.second);
    return fault.starts_with("no hypersensitive component: " + shock + " moves " + most.first.substr(0, most.first.find('('))) &&
           fault.find(std::string(" by ") + moved + " in the first step (at most 0.5 times the shock)") != std::string::npos;
}

// The sensitivity rule shocks by 1 every percentage-change variable that the closure holds
// exogenous in every component, as the program's own saved closure gives them, beside the
// example shock and the nominal shocks, and reads every component of each run, the
// backsolved ones too: under a limit of half the shock every shock breaks it, and each fault
// names the component that moves most in a Johansen run of that shock as the test's own
// reading of the run's Solution file finds it over every variable the description has. For
// the power of the import duty v122 it passes over the duty revenue, taxrevm and v334, by name.
TEST(SensitivityRule, ShocksEveryWhollyExogenousVariableAndNamesTheComponentThatMovesMost)
{
    constexpr vaskfixture::DescriptionPart kParts[] = {vaskfixture::formulaSide, vaskequations::equationSide};
    const vaskfixture::Description d = vaskfixture::describe(kParts);
    const std::vector<std::string> faults = vaskcondition::sensitivityFaults(d, 0.5);

    const testing_support::TempDir dir;
    const std::string at = dir.path().string();
    vaskcondition::writeDescription(d, at);
    std::filesystem::copy_file(VASK_PROGRAM, at + "/vask");
    const auto runShock = [&](const std::string& name, const std::string& statements) {
        testing_support::writeText(at + "/" + name + ".cmf",
                                   std::regex_replace(testing_support::readText(at + "/johansen.cmf"),
                                                      std::regex(R"(\nshock [^;]*;)"), "\n" + statements));
        EXPECT_EQ(testing_support::runProgram({"-cmf", name + ".cmf"}, at, "", at + "/vask").status, 0) << name;
        return hareader::cumulativeResults(hareader::read(at + "/" + name + ".sl4"));
    };
    runShock("closure", "shock a1lab = uniform 1 ;\nsave environment file closure ;");
    const testing_support::EnvironmentOnFile closure = testing_support::readEnvironmentFile(at + "/closure.en4");
    ASSERT_TRUE(closure.ok);
    std::vector<std::string> expected{"the example shock (1 to a1lab)"};
    for (std::size_t v = 0; v < closure.names.size(); ++v) {
        const auto variable = std::find_if(d.model.variables.begin(), d.model.variables.end(),
                                           [&](const auxfixture::Variable& x) { return x.name == closure.names[v]; });
        ASSERT_NE(variable, d.model.variables.end()) << closure.names[v];
        if (closure.exoPointers[v] == closure.components[v] && variable->type == 'p' && variable->name != "a1lab")
            expected.push_back("a shock of 1 to " + variable->name);
    }
    expected.push_back("a shock of 1 to every exogenous nominal component");
    ASSERT_EQ(faults.size(), expected.size());
    for (std::size_t k = 0; k < faults.size(); ++k)
        EXPECT_TRUE(faults[k].starts_with("no hypersensitive component: " + expected[k] + " moves ")) << faults[k];

    for (const char* shocked : {"a1marg_ij", "a3marg_i", "v122"}) {
        SCOPED_TRACE(shocked);
        const std::string shock = std::string("a shock of 1 to ") + shocked;
        const auto fault = std::find_if(faults.begin(), faults.end(),
                                        [&](const std::string& f) { return f.find(shock + " moves ") != std::string::npos; });
        ASSERT_NE(fault, faults.end());
        const std::set<std::string> passed = shocked == std::string("v122") ? std::set<std::string>{"taxrevm", "v334"}
                                                                            : std::set<std::string>{};
        const auto results = runShock(shocked, std::string("shock ") + shocked + " = uniform 1 ;");
        EXPECT_TRUE(namesMove(*fault, shock, mostMoved(results, d, passed))) << *fault;
        if (!passed.empty()) {
            EXPECT_GT(std::abs(mostMoved(results, d).second), 50.0);  // the revenue itself
        }
    }
}

}  // namespace

}  // namespace vaskcondition_test
