// Whole runs of the economy with limits on the sales of its sectors (complementarities):
// floors, quotas and both, constant or given by bound variables, on paths that bind,
// release, pass from one bound through the interior to the other or stay put, under the
// run settings and complementarity statements of the Command file. The limits do not feed
// back into the economy, so its results are the plain economy's; each limit's sales are the
// output held within its bounds (economy_levels.h), and the runner also checks each run's
// state changes, its final summary, the CPINFO arrays and the final levels against the
// final states (wholerun.h).
#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "phases/wholerun.h"

namespace wholeruns_limits_test {

namespace {

using economy::SalesLimit;
using wholerun::kOutputs;
using wholerun::Row;

constexpr const char* kGragg = "method = gragg ;\nsteps = 2 4 6 ;\n";
// Labour supply down 10 per cent: the output of both sectors falls.
constexpr const char* kLabourDown = "exogenous xfs pnum ;\nrest endogenous ;\nshock xfs(\"lab\") = -10 ;\n";

// The standard closure with the bound variables exogenous and shocked, as Command-file
// statements and as the answer's closure.
std::string boundClosure(double lower, double upper)
{
    return "exogenous xfs pnum xlb xub ;\nrest endogenous ;\nshock xfs(\"lab\") = 10 ;\nshock xlb = " +
           std::to_string(lower) + " ;\nshock xub = " + std::to_string(upper) + " ;\n";
}
economylevels::Closure boundAnswerClosure(double lower, double upper)
{
    economylevels::Closure c = economylevels::standardClosure();
    c.exogenous.insert(c.exogenous.end(), {{"xlb", 0}, {"xub", 0}});
    c.shocks.insert(c.shocks.end(), {{"xlb", 0, lower}, {"xub", 0, upper}});
    return c;
}

// The name of the variable of each cumulatively-retained component of a Solution file, in
// order: each variable's components start where its PCUM entry says.
std::vector<std::string> variableOfEachComponent(const hareader::File& sl4, size_t count)
{
    const hareader::Array* names = sl4.find("VARS");
    const hareader::Array* starts = sl4.find("PCUM");
    std::vector<std::string> variable(count);
    if (!names || !starts) return variable;
    for (size_t v = 0; v < starts->ints.size() && v < names->strings.size(); ++v) {
        std::string name = names->strings[v];
        name.erase(name.find_last_not_of(' ') + 1);
        for (size_t i = static_cast<size_t>(std::max(starts->ints[v], 1)) - 1; starts->ints[v] >= 1 && i < count; ++i)
            variable[i] = name;
    }
    return variable;
}

// What the subtotal columns of a run's Solution file show: how many there are, which of
// them add up to another (within rounding) and each move the results, and which is the
// approximate run's solution: near the cumulative results, as near as its 12 Euler steps
// a subinterval allow, and no nearer. Columns are numbered from 1; column 0 is the
// cumulative results. The parts are added up over the economy's own variables: the
// limits' variables also move with the states that the accurate run imposes, which no
// subtotal covers.
struct SubtotalColumns {
    int columns = 0;
    std::vector<int> parts{};
    int whole = 0;
    int approximate = 0;
};
std::function<void(const std::filesystem::path&)> subtotalColumns(const SubtotalColumns& want)
{
    return [want](const std::filesystem::path& dir) {
        const hareader::File sl4 = hareader::read((dir / "run.sl4").string());
        const hareader::Array* stls = sl4.find("STLS");
        const hareader::Array* cums = sl4.find("CUMS");
        ASSERT_TRUE(stls && cums);
        ASSERT_EQ(stls->ints.at(0), want.columns);
        const size_t n = cums->reals.size();
        std::vector<std::vector<float>> column{cums->reals};
        for (int k = 1; k <= want.columns; ++k) {
            const std::string header = std::string(k < 10 ? "00" : "0") + std::to_string(k) + "S";
            const hareader::Array* subtotal = sl4.find(header);
            ASSERT_TRUE(subtotal) << header;
            ASSERT_EQ(subtotal->reals.size(), n) << header;
            column.push_back(subtotal->reals);
        }
        std::set<std::string> economy;
        for (const auto& [name, components] : economylevels::variables(economylevels::baseEconomy()))
            economy.insert(name);
        const std::vector<std::string> variable = variableOfEachComponent(sl4, n);
        std::vector<float> largest(column.size(), 0.0f);
        for (size_t i = 0; i < n && !want.parts.empty(); ++i) {
            if (!economy.count(variable[i])) continue;
            const float whole = column.at(static_cast<size_t>(want.whole))[i];
            double sum = 0.0;
            for (int k : want.parts) {
                const float part = column.at(static_cast<size_t>(k))[i];
                sum += part;
                largest[static_cast<size_t>(k)] = std::max(largest[static_cast<size_t>(k)], std::abs(part));
            }
            EXPECT_NEAR(sum, whole, 2e-5 * std::max(1.0f, std::abs(whole))) << variable[i] << ", component " << i + 1;
        }
        for (int k : want.parts) EXPECT_GT(largest[static_cast<size_t>(k)], 1.0f) << "subtotal " << k << " moves nothing";
        if (want.approximate == 0) return;
        const std::vector<float>& approximate = column.at(static_cast<size_t>(want.approximate));
        float apart = 0.0f;
        for (size_t i = 0; i < n; ++i) {
            const float total = cums->reals[i];
            EXPECT_NEAR(approximate[i], total, 2e-2 * std::max(1.0f, std::abs(total))) << "component " << i + 1;
            apart = std::max(apart, std::abs(approximate[i] - total));
        }
        EXPECT_GT(apart, 1e-3f) << "the accurate run's results in place of the approximate run's";
    };
}

// The accurate run held the sales on the quota of 84.354 that the output, 84.3502 in the
// end, falls short of: CPINFO shows state 2 before and after, the sales on the quota and
// the slack the difference.
void salesHeldOnTheQuota(const std::filesystem::path& dir)
{
    const double output = economylevels::exactAnswer(economylevels::baseEconomy(), economylevels::standardClosure())
                              .spending.at(1);
    const hareader::File slc = hareader::read((dir / "run.slc").string());
    const hareader::Array* info = slc.find("C001");
    ASSERT_TRUE(info);
    ASSERT_EQ(info->reals.size(), 8u);
    EXPECT_EQ(info->reals[0], 2.0f);
    EXPECT_EQ(info->reals[1], 2.0f);
    EXPECT_NEAR(info->reals[3], 84.354, 1e-4);
    EXPECT_NEAR(info->reals[5], 84.354 - output, 1e-4);
}

// A run without a simulation works out the formulas of the base data alone: the summary
// holds the economy's base cost and budget shares.
void summaryHoldsTheBaseShares(const std::filesystem::path& dir)
{
    const std::vector<float>& pay = economy::kFactorPayments;  // lab.agri, cap.agri, lab.manu, cap.manu
    const double output[2] = {pay[0] + pay[1], pay[2] + pay[3]}, income = output[0] + output[1];
    const hareader::File sum = hareader::read((dir / "sum.har").string());
    const hareader::Array* cost = sum.find("FSHR");
    const hareader::Array* budget = sum.find("HSHR");
    ASSERT_TRUE(cost && budget);
    ASSERT_EQ(cost->reals.size(), 4u);
    ASSERT_EQ(budget->reals.size(), 2u);
    for (size_t k = 0; k < 4; ++k) EXPECT_NEAR(cost->reals[k], pay[k] / output[k / 2], 1e-6) << "FSHR " << k + 1;
    for (size_t j = 0; j < 2; ++j) EXPECT_NEAR(budget->reals[j], output[j] / income, 1e-6) << "HSHR " << j + 1;
}

// The Equations file holds the linear equations at the base data over every condensed
// column, exogenous ones too: each row of the economy's own equations (those without a
// column of a limit's variables; 13, as in the plain economy) holds for the first-order
// answer.
void equationsFileHoldsTheLinearEquations(const std::filesystem::path& dir)
{
    const hareader::File eq = hareader::read((dir / "eq.eq4").string());
    ASSERT_TRUE(eq.ok()) << eq.problems.front();
    const hareader::Array* names = eq.find("VARS");
    const hareader::Array* counts = eq.find("VNCP");
    const hareader::Array* rows = eq.find("NROW");
    const hareader::Array* values = eq.find("NONZ");
    const hareader::Array* positions = eq.find("RPOS");
    const hareader::Array* starts = eq.find("CPTR");
    ASSERT_TRUE(names && counts && rows && values && positions && starts);
    const economylevels::Answer linear =
        economylevels::linearAnswer(economylevels::baseEconomy(), economylevels::standardClosure());
    // The answer of each column in order; NaN for a limit's variable.
    std::vector<double> x;
    ASSERT_EQ(names->strings.size(), counts->ints.size());
    for (size_t v = 0; v < names->strings.size(); ++v) {
        const std::string name = names->strings[v].substr(0, names->strings[v].find_last_not_of(' ') + 1);
        const auto it = linear.percent.find(name);
        for (int32_t k = 0; k < counts->ints[v]; ++k)
            x.push_back(it == linear.percent.end() ? std::nan("") : it->second.at(static_cast<size_t>(k)));
    }
    const int32_t entries = static_cast<int32_t>(values->reals.size());
    std::vector<int32_t> start = starts->ints;
    if (start.size() == x.size()) start.push_back(entries + 1);
    ASSERT_EQ(start.size(), x.size() + 1);
    ASSERT_EQ(start.back(), entries + 1);
    ASSERT_EQ(positions->ints.size(), values->reals.size());
    const int32_t nrow = rows->ints.at(0);
    std::vector<double> sum(static_cast<size_t>(nrow), 0.0), scale(sum);
    std::vector<bool> limit(sum.size(), false);
    for (size_t c = 0; c < x.size(); ++c) {
        for (int32_t e = start[c]; e < start[c + 1]; ++e) {
            const int32_t r = positions->ints.at(static_cast<size_t>(e - 1)) - 1;
            ASSERT_TRUE(r >= 0 && r < nrow) << "row " << r + 1;
            if (std::isnan(x[c])) {
                limit[static_cast<size_t>(r)] = true;
                continue;
            }
            const double term = values->reals.at(static_cast<size_t>(e - 1)) * x[c];
            sum[static_cast<size_t>(r)] += term;
            scale[static_cast<size_t>(r)] += std::abs(term);
        }
    }
    int economyRows = 0;
    for (size_t r = 0; r < sum.size(); ++r) {
        if (limit[r]) continue;
        ++economyRows;
        EXPECT_LE(std::abs(sum[r]), 1e-6 * scale[r]) << "row " << r + 1;
    }
    EXPECT_EQ(economyRows, 13);
}

// The UDC file holds the coefficients of the updated data as the updated data hold them
// (the runner judges those against the answer), the limit's levels among them.
void udcFileHoldsTheUpdatedData(const std::filesystem::path& dir)
{
    const hareader::File udc = hareader::read((dir / "run.udc").string());
    const hareader::File updated = hareader::read((dir / "upd.har").string());
    ASSERT_TRUE(udc.ok() && updated.ok());
    const auto coefficient = [&udc](const std::string& name) -> const hareader::Array* {
        for (const hareader::Array& a : udc.arrays)
            if (a.trimmedLongName() == name) return &a;
        return nullptr;
    };
    for (const auto& [name, header] : std::vector<std::pair<std::string, std::string>>{
             {"FACINP", "FINP"}, {"HOUS", "HOUS"}, {"XQUOTA", "XQUO"}, {"EQUOTA", "EQUO"}}) {
        const hareader::Array* value = coefficient(name);
        const hareader::Array* data = updated.find(header);
        ASSERT_TRUE(value && data) << name;
        EXPECT_EQ(value->reals, data->reals) << name;
    }
}

// Labour supply up 10 per cent and the numeraire 5, each shock a subtotal.
constexpr const char* kTwoShocks =
    "exogenous xfs pnum ;\nrest endogenous ;\nshock xfs(\"lab\") = 10 ;\nshock pnum = 5 ;\n"
    "subtotal xfs = labour supply ;\nsubtotal pnum = numeraire ;\n";
economylevels::Closure twoShocksClosure()
{
    economylevels::Closure c = economylevels::standardClosure();
    c.shocks.push_back({"pnum", 0, 5});
    return c;
}

// Base outputs: agri 100, manu 80; after labour +10 per cent about 105.44 and 84.35, after
// -10 per cent about 94.31 and 75.45.
const std::vector<Row> kLimits = {
    {.name = "QuotaBindsWithComplementarityOptions",
     .cmf = std::string("{files}{closure}complementarity steps_approx_run = 12 ;\ncomplementarity redo_steps = yes ;\n") +
            kGragg,
     .shows = {"State change from 2 to 3"},
     .kept = kOutputs,
     .check = wholerun::exact(1e-5, 1e-5),
     .limits = {{.kind = 'U', .upper = 82.0f}}},
    // Without the margin past a change of state (debug option 183), and with a redone step
    // taken without a change (187), a step starts on the quota and finds its change at its very
    // start: with no least fraction its redo would have no length, so the step stands as done.
    {.name = "QuotaMetAtTheStartOfAStepWithNoLeastFraction",
     .cmf = std::string("{files}{closure}complementarity redo_step_min_fraction = 0 ;\ndebug options = 183 187 ;\n") +
            kGragg,
     .shows = {"Occurs after -0.0000000 part of the step."},
     .kept = kOutputs,
     .check = wholerun::exact(1e-5, 1e-5),
     .limits = {{.kind = 'U', .upper = 82.0f}}},
    {.name = "FloorReleasedAsOutputRisesWithTolerancesOfItsOwn",
     .cmf = std::string("{files}{closure}complementarity expression_tolerance = 1e-5 QUOTA ;\n"
                        "complementarity variable_tolerance = 2e-5 ;\ncomplementarity redo_step_min_fraction = 0.2 ;\n") +
            kGragg,
     .shows = {"redo_step_min_fraction set at 0.2"},
     .kept = kOutputs,
     .check = wholerun::exact(1e-5, 1e-5),
     .limits = {{.kind = 'L', .lower = 82.0f}}},
    {.name = "FloorBindsAsOutputFallsOverTwoSubintervals",
     .cmf = std::string("{files}") + kLabourDown + kGragg + "subintervals = 2 ;\n",
     .kept = kOutputs,
     .check = wholerun::exact(1e-5, 1e-5),
     .closure = economylevels::standardClosure(-10),
     .limits = {{.kind = 'L', .lower = 78.0f}}},
    {.name = "QuotaReleasedUnderAutomaticAccuracy",
     .cmf = std::string("{files}") + kLabourDown + kGragg + "automatic accuracy = yes ;\n",
     .kept = wholerun::plus(kOutputs, {"run.aal"}),
     .check = wholerun::exact(1e-5, 1e-5),
     .closure = economylevels::standardClosure(-10),
     .limits = {{.kind = 'U', .upper = 79.0f}}},
    {.name = "TwoBoundsFromTheFloorThroughToTheQuota",
     .cmf = std::string("{files}{closure}") + kGragg + "extrapolation accuracy file = yes ;\n",
     .kept = wholerun::kOutputsWithXac,
     .check = wholerun::claimed(),
     .limits = {{.kind = 'B', .lower = 81.0f, .upper = 83.0f}}},
    {.name = "FloorReleasedUnderEulerExtrapolation",
     .cmf = "{files}{closure}method = euler ;\nsteps = 4 8 12 ;\nextrapolation accuracy file = yes ;\n",
     .kept = wholerun::kOutputsWithXac,
     .check = wholerun::claimed(),
     .limits = {{.kind = 'L', .lower = 83.0f}}},
    {.name = "TwoBoundsNeitherReachedWithoutApproximateRun",
     .cmf = std::string("{files}{closure}complementarity do_approx_run = no ;\ncomplementarity tolerance = 1e-4 ;\n"
                        "complementarity report_state_changes = no ;\n") +
            kGragg,
     .shows = {"Will not do approx run for complementarities"},
     .hides = {"Beginning approximate complementarity run", "State change from"},
     .kept = kOutputs,
     .check = wholerun::exact(1e-5, 1e-5),
     .limits = {{.kind = 'B', .lower = 70.0f, .upper = 90.0f}}},
    {.name = "TwoQuotasBindInOneStep",
     .cmf = std::string("{files}{closure}complementarity redo_steps = no ;\n") + kGragg,
     // The second limit's change follows the first's at the end of the same step.
     .shows = {"Occurs after", "part of the step.] [Complementarity QUOTA2:"},
     .hides = {"Redoing this step"},
     .kept = kOutputs,
     .check = wholerun::exact(1e-5, 1e-5),
     .limits = {{.kind = 'U', .upper = 102.9f}, {.kind = 'U', .upper = 82.3f}}},
    // Bounds given by variables: the floor falls to 79.38 and the quota to 82.17 while the
    // output rises through both.
    {.name = "BoundVariablesPassedFromTheFloorToTheQuota",
     .cmf = "{files}" + boundClosure(-2, -1) + kGragg,
     .kept = kOutputs,
     .check = wholerun::exact(1e-5, 1e-5),
     .closure = boundAnswerClosure(-2, -1),
     .limits = {{.kind = 'B', .lower = 81.0f, .upper = 83.0f, .byVariable = true}}},
    // A floor at 90 raised to 94.5 holds the sales on it all the way.
    {.name = "SalesFollowARisingFloorVariable",
     .cmf = "{files}" + boundClosure(5, 0) + kGragg,
     .hides = {"State change from"},
     .kept = kOutputs,
     .check = wholerun::exact(1e-5, 1e-5),
     .closure = boundAnswerClosure(5, 0),
     .limits = {{.kind = 'B', .lower = 90.0f, .upper = 120.0f, .byVariable = true}}},
    // A quota of 104 on the sales of each sector binds on agri (100 to 105.44) alone; manu
    // (80 to 84.35) stays below it.
    {.name = "OneQuotaOverEverySectorBindsOnOne",
     .cmf = std::string("{files}{closure}") + kGragg,
     .kept = kOutputs,
     .check = wholerun::exact(1e-5, 1e-5),
     .limits = {{.kind = 'U', .upper = 104.0f, .overSectors = true}}},
    // A floor of 90 and a quota of 102 over both sectors: agri passes through the quota,
    // manu stays on the floor.
    {.name = "TwoBoundsOverEverySectorInDifferentStates",
     .cmf = std::string("{files}{closure}") + kGragg + "subintervals = 2 ;\n",
     .kept = kOutputs,
     .check = wholerun::exact(1e-5, 1e-5),
     .limits = {{.kind = 'B', .lower = 90.0f, .upper = 102.0f, .overSectors = true}}},
    // A quota of 84.354 between the exact output of manu, 84.3502, and the 84.358 that the
    // 12 Euler steps of the approximate run reach: the approximate run ends on the quota,
    // the accurate run, holding the sales on it, ends below it.
    {.name = "AccurateRunEndingInAnotherStateStops",
     .cmf = std::string("{files}{closure}") + kGragg,
     .status = 1,
     .shows = {"State 2 after accurate simulation is different from state 3 after approx run",
               "(so complementarity simulation has not worked)", "Stopping because of errors reported earlier",
               "[Keeping Solution file to help you anlayse the problem.]"},
     // The Solution file, which the run keeps for the analysis, and the summary file; not the
     // updated data, as the accurate run did not complete.
     .kept = {"run.sl4", "sum.har"},
     .limits = {{.kind = 'U', .upper = 84.354f}}},
    {.name = "AccurateRunEndingInAStateCloseEnough",
     .cmf = std::string("{files}{closure}complementarity expression_tolerance = 0.01 ;\n") + kGragg,
     .shows = {"State 2 after accurate simulation is different from state 3 after approx run, but states are "
               "sufficiently close to be ok."},
     .kept = kOutputs,
     .limits = {{.kind = 'U', .upper = 84.354f}},
     .inspect = salesHeldOnTheQuota},
    // Under automatic accuracy the subinterval is redone shorter, from the closure it began
    // with, until the runs agree; the quota never binds.
    {.name = "AccurateRunEndingInAnotherStateRedoneShorter",
     .cmf = std::string("{files}{closure}automatic accuracy = yes ;\nsubintervals = 1 ;\n") + kGragg,
     .shows = {"State 2 after accurate simulation is different from state 3 after approx run",
               "[Because of errors reported earlier, will reduce subinterval length.]", "Redoing subinterval number 1."},
     .kept = wholerun::plus(kOutputs, {"run.aal"}),
     .check = wholerun::exact(1e-5, 1e-5),
     .limits = {{.kind = 'U', .upper = 84.354f}}},
    // Without the accurate run the 40-step Euler approximate run gives the results.
    {.name = "ApproximateRunIsTheResultWithoutAccurateRun",
     .cmf = "{files}{closure}method = euler ;\nsteps = 40 ;\ncomplementarity do_acc_run = no ;\n",
     .shows = {"Will not do accurate run for complementarities"},
     .kept = kOutputs,
     .check = wholerun::exact(3e-3, 3e-3),
     .limits = {{.kind = 'U', .upper = 82.0f}}},
    {.name = "StateChangeWithoutApproximateRunStops",
     .cmf = std::string("{files}{closure}complementarity do_approx_run = no ;\n") + kGragg,
     .status = 1,
     .shows = {"Stopping because of state changes reported earlier."},
     // The simulation completed its files before the states were judged: they are kept.
     .kept = kOutputs,
     .limits = {{.kind = 'U', .upper = 82.0f}}},
    {.name = "StateChangeWithoutApproximateRunWarnsWhenNotFatal",
     .cmf = std::string("{files}{closure}complementarity do_approx_run = no ;\n"
                        "complementarity state/bound_error = warn ;\n") +
            kGragg,
     .shows = {"(State/bound errors for complementarities will not be fatal.)",
               "Not stopping despite state changes noted earlier"},
     .kept = kOutputs,
     .limits = {{.kind = 'U', .upper = 82.0f}}},
    // The approximate run's solution as the last subtotal, after that of the labour supply.
    {.name = "ApproximateRunAsTheLastSubtotal",
     .cmf = std::string("{files}{closure}subtotal xfs = labour supply ;\ncomplementarity subtotals = approximate ;\n"
                        "complementarity approx_as_subtot = last ;\n") +
            kGragg,
     .shows = {"(Approximate solution will be last subtotal.)", "(Subtotals will be calculated on approximate run.)"},
     .kept = kOutputs,
     .check = wholerun::exact(1e-5, 1e-5),
     .limits = {{.kind = 'U', .upper = 82.0f}},
     .inspect = subtotalColumns({.columns = 2, .parts = {1}, .whole = 2, .approximate = 2})},
    // The approximate run's subtotals over several subintervals: each subinterval's
    // accurate run takes its cumulative results on from the work files after them, and the
    // subtotals add up over the subintervals as the cumulative results do. A subtotal of
    // the labour supply, the only shock, with the approximate run's solution first (as it
    // is by default), or the approximate run's solution alone.
    {.name = "SubtotalsOfTheApproximateRunOverTwoSubintervals",
     .cmf = std::string("{files}{closure}subtotal xfs = labour supply ;\nsubintervals = 2 ;\n") + kGragg,
     .shows = {"(Approximate solution will be first subtotal.)"},
     .kept = kOutputs,
     .check = wholerun::exact(1e-5, 1e-5),
     .limits = {{.kind = 'U', .upper = 82.0f}},
     .inspect = subtotalColumns({.columns = 2, .parts = {2}, .whole = 1, .approximate = 1})},
    // The second subinterval is redone (forced to fail once): from the accumulations of the
    // first, which the work files still hold.
    {.name = "SubtotalsOfTheApproximateRunUnderAutomaticAccuracy",
     .cmf = std::string("{files}{closure}subtotal xfs = labour supply ;\nautomatic accuracy = yes ;\n") + kGragg,
     .words = {"-aaflsi=2"},
     .shows = {"Redoing subinterval number 2."},
     .kept = wholerun::plus(kOutputs, {"run.aal"}),
     .check = wholerun::exact(1e-5, 1e-5),
     .limits = {{.kind = 'U', .upper = 82.0f}},
     .inspect = subtotalColumns({.columns = 2, .parts = {2}, .whole = 1, .approximate = 1})},
    {.name = "ApproximateRunAsTheOnlySubtotalOverTwoSubintervals",
     .cmf = std::string("{files}{closure}complementarity approx_as_subtot = last ;\nsubintervals = 2 ;\n") + kGragg,
     .kept = kOutputs,
     .check = wholerun::exact(1e-5, 1e-5),
     .limits = {{.kind = 'U', .upper = 82.0f}},
     .inspect = subtotalColumns({.columns = 1, .approximate = 1})},
    {.name = "ApproximateRunAsTheOnlySubtotalUnderAutomaticAccuracy",
     .cmf = std::string("{files}{closure}complementarity approx_as_subtot = first ;\nautomatic accuracy = yes ;\n") +
            kGragg,
     .kept = wholerun::plus(kOutputs, {"run.aal"}),
     .check = wholerun::exact(1e-5, 1e-5),
     .limits = {{.kind = 'U', .upper = 82.0f}},
     .inspect = subtotalColumns({.columns = 1, .approximate = 1})},
    // Two shocks, each its own subtotal, over three subintervals: taken from the approximate
    // run they add up to its solution, taken from the accurate run to the cumulative results.
    {.name = "ApproximateRunSubtotalsOfTwoShocksAddUpToItsSolution",
     .cmf = "{files}" + std::string(kTwoShocks) + "complementarity approx_as_subtot = last ;\nsubintervals = 3 ;\n" +
            kGragg,
     .kept = kOutputs,
     .check = wholerun::exact(1e-5, 1e-5),
     .closure = twoShocksClosure(),
     .limits = {{.kind = 'U', .upper = 82.0f}},
     .inspect = subtotalColumns({.columns = 3, .parts = {1, 2}, .whole = 3, .approximate = 3})},
    {.name = "AccurateRunSubtotalsOfTwoShocksAddUpToTheCumulativeResults",
     .cmf = "{files}" + std::string(kTwoShocks) + "complementarity subtotals = accurate ;\nsubintervals = 2 ;\n" + kGragg,
     .shows = {"(Subtotals will be calculated on accurate run.)"},
     .kept = kOutputs,
     .check = wholerun::exact(1e-5, 1e-5),
     .closure = twoShocksClosure(),
     .limits = {{.kind = 'U', .upper = 82.0f}},
     .inspect = subtotalColumns({.columns = 2, .parts = {1, 2}, .whole = 0})},
    // A run without a simulation has no complementarity run (it started the approximate
    // run, with no levels values to start from, and crashed, leaving its temporary files).
    {.name = "NoSimulationOfTheLimitedEconomy",
     .cmf = "{files}{closure}method = johansen ;\nsimulation = no ;\n",
     .hides = {"Beginning approximate complementarity run"},
     .kept = {"sum.har"},
     .limits = {{.kind = 'U', .upper = 82.0f}},
     .inspect = summaryHoldsTheBaseShares},
    {.name = "NoSimulationOfTheLimitedEconomyOnTheCommandLine",
     .cmf = std::string("{files}{closure}") + kGragg,
     .words = {"-nosim"},
     .hides = {"Beginning approximate complementarity run"},
     .kept = {"sum.har"},
     .limits = {{.kind = 'U', .upper = 82.0f}},
     .inspect = summaryHoldsTheBaseShares},
    // The Equations file is written once, on the first pass of the approximate run (the
    // accurate run's first pass wrote it again: the internal-error notice).
    {.name = "EquationsFileOfTheLimitedEconomyUnderJohansen",
     .cmf = "{files}{closure}method = johansen ;\nequations file = eq ;\n",
     .shows = {"State change from 2 to 3"},
     .kept = wholerun::plus(kOutputs, {"eq.eq4"}),
     .check = wholerun::linear(1e-5, 1e-5),
     .limits = {{.kind = 'U', .upper = 82.0f}},
     .inspect = equationsFileHoldsTheLinearEquations},
    {.name = "EquationsFileOfTheLimitedEconomyUnderGragg",
     .cmf = std::string("{files}{closure}equations file = eq ;\n") + kGragg,
     .shows = {"State change from 2 to 3"},
     .kept = wholerun::plus(kOutputs, {"eq.eq4"}),
     .check = wholerun::exact(1e-5, 1e-5),
     .limits = {{.kind = 'U', .upper = 82.0f}},
     .inspect = equationsFileHoldsTheLinearEquations},
    {.name = "EquationsFileOfTheLimitedEconomyInOneEulerStep",
     .cmf = "{files}{closure}method = euler ;\nsteps = 1 ;\nequations file = eq ;\n",
     .hides = {"State change from"},
     .kept = wholerun::plus(kOutputs, {"eq.eq4"}),
     .check = wholerun::linear(1e-5, 1e-5),
     .limits = {{.kind = 'U', .upper = 90.0f}},
     .inspect = equationsFileHoldsTheLinearEquations},
    // Three solutions or automatic accuracy with the extra pass of a UDC file or a
    // post-simulation job: the final shock check takes the run's own closure from the shock
    // work file, not the one the accurate run switched in memory (it ended in the
    // internal-error notice and lost the SLC file).
    {.name = "UdcFileOfTheLimitedEconomyExtrapolated",
     .cmf = std::string("{files}{closure}udc file = yes ;\n") + kGragg,
     .shows = {"State change from 2 to 3", "[Finished the Post-sim Job.]"},
     .kept = wholerun::plus(kOutputs, {"run.udc"}),
     .check = wholerun::exact(1e-5, 1e-5),
     .limits = {{.kind = 'U', .upper = 82.0f}},
     .inspect = udcFileHoldsTheUpdatedData},
    {.name = "UdcOptionOfTheLimitedEconomyUnderAutomaticAccuracy",
     .cmf = std::string("{files}{closure}automatic accuracy = yes ;\n") + kGragg,
     .words = {"-udc"},
     .shows = {"State change from 2 to 3", "[Finished the Post-sim Job.]"},
     .kept = wholerun::plus(kOutputs, {"run.aal", "run.udc"}),
     .check = wholerun::exact(1e-5, 1e-5),
     .limits = {{.kind = 'U', .upper = 82.0f}},
     .inspect = udcFileHoldsTheUpdatedData},
    {.name = "PostsimJobOfTheLimitedEconomyExtrapolated",
     .cmf = std::string("{files}{closure}xpostsim (begin) ;\nxdisplay xf ;\nxpostsim (end) ;\n") + kGragg,
     .shows = {"State change from 2 to 3", "[Finished the Post-sim Job.]"},
     .kept = wholerun::plus(kOutputs, {"run.dis"}),
     .check = wholerun::exact(1e-5, 1e-5),
     .limits = {{.kind = 'U', .upper = 82.0f}}},
    {.name = "UdcFileOfTheLimitedEconomyWhereTheQuotaDoesNotBind",
     .cmf = std::string("{files}{closure}udc file = yes ;\n") + kGragg,
     .hides = {"State change from"},
     .kept = wholerun::plus(kOutputs, {"run.udc"}),
     .check = wholerun::exact(1e-5, 1e-5),
     .limits = {{.kind = 'U', .upper = 90.0f}},
     .inspect = udcFileHoldsTheUpdatedData},
    // Two solutions of 2 and 4 Gragg steps: an approximate run of six Euler steps, whose
    // fractions of 1/6 add up to just below the whole (it went on to a seventh step of
    // 1e-16 and stopped on the update files of a step that was never planned).
    {.name = "TwoSolutionsOfTheLimitedEconomyWhereTheQuotaDoesNotBind",
     .cmf = "{files}{closure}method = gragg ;\nsteps = 2 4 ;\n",
     .shows = {"Beginning approximate complementarity run (6-step Euler)"},
     .hides = {"State change from", "Beginning pass number 7"},
     .kept = kOutputs,
     .check = wholerun::exact(1e-5, 1e-5),
     .limits = {{.kind = 'U', .upper = 90.0f}}},
};
WHOLE_RUN_TABLE(Limits, kLimits);

}  // namespace

}  // namespace wholeruns_limits_test
