// The complementarity processing with the test playing the main program: a quota on one
// flow per region in a model loaded from its Auxiliary files. Notional demand
// D = 80 + s tau (s = 30 in north, 10 in south), X = min(D, 100), E = X - D, kind 'U' with
// U = 100, so d = X - E = D; north switches at tau* = 2/3, south never. A 4-step
// approximate run, its redone step, "acc" with the closure and shock work file, "end"
// with CPINFO read back by an independent reader, the closure check and the verdicts.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command/runfiles.h"
#include "tables/optionrecords.h"
#include "fileio/unitio.h"
#include "harray/arrays7.h"
#include "harray/harray.h"
#include "results/complementarity.h"
#include "support/hareader.h"
#include "tables/memory.h"
#include "tables/tables_fixture.h"

namespace cpprocess_test {

namespace {

// North reaches the quota where 80 + 30 tau = 100, so tau = 20 / 30.
constexpr double kSwitch = 2.0 / 3.0;

// The small model with coefficients XLEV(REG) and ELEV(REG) (7, 8) holding the levels of
// x and e; condensed variables x, e, dum and d over REG; one complementarity QUOTA.
auxfixture::Model quotaModel()
{
    // The two coefficients and the variables refer to each other by 1-based number: levelsOf 1 and
    // 2 name x and e, whose levelsCoefficient 7 and 8 lead back. Changing the order of either list
    // means changing these numbers and the complementarity's fields too.
    auxfixture::Model m = auxfixture::smallModel();
    m.coefficients.push_back({.name = "XLEV", .sets = {2}, .levelsOf = 1});
    m.coefficients.push_back({.name = "ELEV", .sets = {2}, .levelsOf = 2});
    m.variables = {
        {.name = "x", .sets = {2}, .type = 'c', .neededCoefficients = {}, .levelsCoefficient = 7},
        {.name = "e", .sets = {2}, .type = 'c', .neededCoefficients = {}, .levelsCoefficient = 8},
        {.name = "dum", .sets = {2}, .type = 'c', .neededCoefficients = {}},
        {.name = "d", .sets = {2}, .type = 'c', .neededCoefficients = {}},
    };
    // The first character is the bound kind and the third the upper bound's letter, s here for a
    // constant. The name follows from the fourth, and the padding to 43 characters puts the
    // bound's own text, 100, at column 44.
    std::string text = "UssQUOTA";
    text.resize(43, ' ');
    text += "100";
    // Field 1 is X's coefficient, 7, and field 3 the complementarity variable, 1. Field 6 would
    // hold the coefficient of an array upper bound and is 0 because the bound is a constant; field
    // 9, the bound-difference variable, is 0 as well.
    m.complementarities = {{text, {7, 8, 1, 2, 0, 0, 3, 0, 0, 0, 0}}};
    return m;
}

class QuotaHarness : public TablesTest {
protected:
    void SetUp() override
    {
        TablesTest::SetUp();
        // model() is virtual and SetUp runs after construction, so a derived fixture's model is
        // the one loaded. The tables must be loaded first, since the lines below write into them.
        loadAfresh(model());
        Status s;
        modelTables.description.zvcomp.cpeactol(1) = modelTables.description.zvcomp.cpbactol(1) = 2.0E-5f;
        // The set sizes, and the sizes and places of the condensed variables, as the run's
        // set statements and sizing give them.
        const std::vector<int32_t> sizes{3, 2, 4, 2};
        for (int32_t k = 1; k <= 4; ++k) modelTables.pass.layout.zvinc5.ssz(k) = sizes[static_cast<std::size_t>(k - 1)];
        for (int32_t v = 1; v <= 4; ++v) {
            modelTables.pass.layout.zvinc1.ncp(v) = 2;
            modelTables.pass.layout.zvinc1.cvcncp(v) = 2;
            // colbfc counts the components that come before the variable's first one: 0, 2, 4 and
            // 6 here. Component k of variable v is therefore at colbfc(v) + k, which is also how
            // the level lists place e(north) third, after the two of x.
            modelTables.pass.closure.colbfc(v) = 2 * (v - 1);
            modelTables.pass.layout.zvinc1.cvcnam(v) = modelTables.description.zvinc1.vcnam(v);
        }
        modelTables.pass.simulation.MMLIST = 20;
        for (Vec<int32_t>* list : {&modelTables.pass.closure.exlst, &modelTables.pass.closure.endlst, &modelTables.pass.closure.shlst}) list->allocate({20});
        modelTables.pass.closure.shock.allocate({10});
        // x and e endogenous, dum exogenous, d exogenous and shocked by the demand growth.
        const std::vector<int32_t> exo{0, 0, 2, 2}, endo{2, 2, 0, 0}, shocked{0, 0, 0, 2};
        // For each variable the exogenous and endogenous counts add up to its 2 components. With
        // every variable wholly on one side, the component lists exlst and endlst need no entries
        // yet; they matter once a variable is split, as in the closure test below.
        for (int32_t v = 1; v <= 4; ++v) {
            modelTables.pass.closure.excmp(v) = exo[static_cast<std::size_t>(v - 1)];
            modelTables.pass.closure.endcmp(v) = endo[static_cast<std::size_t>(v - 1)];
            modelTables.pass.closure.shcomp(v) = shocked[static_cast<std::size_t>(v - 1)];
        }
        // These are the slopes s of demand, north first, so the shocks agree with the path that
        // at() computes.
        modelTables.pass.closure.shock(1) = 30;
        modelTables.pass.closure.shock(2) = 10;
        nshk = 2;
        runState.cplog1.approximate = 1;
        // moment points at the fixture's own nshk and debug, so a test sees a changed shock count
        // in nshk and can switch on a debug option after this setup. debug must keep its size, or
        // the view would be left pointing at released storage.
        moment.nshk = &nshk;
        moment.debug = vecView(debug.data(), 200);
        // The two callbacks stand for the values before and after a step. They read startValues
        // and endValues at the moment of the call, so a test has to fill these before it calls
        // yqcpsc for an action that needs them.
        moment.fromStore = [this](int32_t c, VecView<float> dest, Status&) { copy(c, startValues, dest); };
        moment.fromUpdate = [this](int32_t c, VecView<float> dest, Status&) { copy(c, endValues, dest); };
    }
    virtual auxfixture::Model model() const { return quotaModel(); }

    // X and E of both regions at the fraction tau of the run.
    static std::vector<float> at(double tau)
    {
        // v is filled region by region as X, E, X, E and reordered on return to X, X, E, E. At tau
        // = 1 north has D = 110, X = 100, E = -10 and south D = 90, X = 90, E = 0, so v is {100,
        // -10, 90, 0} and the result {100, 90, -10, 0}.
        std::vector<float> v;
        for (double s : {30.0, 10.0}) {
            const double D = 80.0 + s * tau;
            const double X = std::min(D, 100.0);
            v.push_back(static_cast<float>(X));
            v.push_back(static_cast<float>(X - D));
        }
        return {v[0], v[2], v[1], v[3]};  // XLEV north, south, ELEV north, south
    }
    static void copy(int32_t c, const std::vector<float>& values, VecView<float> dest)
    {
        // Number 7 gets the XLEV pair; any other number is answered with the ELEV pair, so a
        // request for a wrong coefficient would not be noticed here.
        const std::size_t first = c == 7 ? 0 : 2;
        dest(1) = values[first];
        dest(2) = values[first + 1];
    }

    // The approximate run of `steps` Euler steps as the main program runs it; returns the
    // steps done (redone ones counted again).
    int32_t approximateRun(int32_t steps)
    {
        // The loop body does not move the step's bounds in cpdbl itself: the two calls do, yqcpsc
        // judging the step and yqcprs preparing the next. The limit of 50 ends the test if a step
        // were redone without progress.
        runState.cplog2.measured = 1;
        runState.cpdbl.before = 0;
        runState.cpdbl.length = 1.0 / steps;
        runState.cpdbl.after = runState.cpdbl.length;
        int32_t pass = 1, done = 0;
        while (runState.cpdbl.before < 1.0 && done < 50) {
            // Both ends of the step are taken from the exact path rather than from an Euler
            // solution, so the expected switch point can be worked out by hand.
            startValues = at(runState.cpdbl.before);
            endValues = at(runState.cpdbl.before + runState.cpdbl.length);
            moment.action = "end-step";
            moment.pass = pass;
            Status s;
            yqcpsc(moment, modelTables.description, modelTables.pass, options, runState, yqslc1, s);
            EXPECT_FALSE(s.failed()) << s.str();
            if (s.failed()) break;
            ++done;
            // Keeps the first state change alone, as changeStep is zero until then. cpdbl1
            // includes the margin 1.0E-4, which is subtracted as a float widened to double so that
            // it matches the value that was added.
            if (runState.cplog2.redo != 0 && changeStep == 0) {
                changeStep = pass;
                changeFraction = runState.cpdbl.cpdbl1 - static_cast<double>(1.0E-4f);
            }
            // The flag is saved before yqcprs, which is handed runState and may change it. The end
            // of the redone step is read after that call, when the new bounds are in place, and
            // pass advances just when no redo is pending, so a repeated step keeps its number.
            const bool redoing = runState.cplog2.redo != 0;
            int32_t flag = 1, companion = 0;
            yqcprs(flag, 1.0 / steps, 0.005f, {0, companion, 0}, options, runState, moment.debug, s);
            if (redoing) redoneEnd = runState.cpdbl.after;
            if (runState.cplog2.redo == 0) ++pass;
        }
        return done;
    }

    // A new unformatted file in the run's folder on a unit of the table.
    int32_t newFile(const std::string& name)
    {
        const int32_t unit = newUnit();
        unitio::OpenOptions o;
        o.disposition = unitio::Disposition::New;
        o.form = unitio::Form::Unformatted;
        EXPECT_EQ(unitio::open(unit, file(name), o), unitio::kOk);
        return unit;
    }
    // A shock work file: the user's shocks after "SHOC" and again after "SHCI".
    int32_t shockWorkFile()
    {
        // Both keys are followed by the same nshk values from shock, which lets a test tell the
        // section rewritten by "acc" from the shocks the user gave. The unit stays open for the
        // caller to hand on as shockUnit.
        const int32_t unit = newFile("run.swk");
        Status s;
        for (const char* key : {"SHOC", "SHCI"}) {
            unitio::writeRecord(unit, key, 4);
            wr1r1b(unit, 10, modelTables.pass.closure.shock, 1, nshk, 8000, "    ", s);
        }
        EXPECT_FALSE(s.failed());
        return unit;
    }
    std::vector<float> shocksAfterShci(int32_t unit)
    {
        // The unit may stand anywhere after writing, so it is rewound before posfil looks for the
        // key. r1r1bd reports in total how many values it read, and the ten-element buffer is cut
        // to that, so the result's length is itself part of what is compared.
        Status s;
        unitio::rewind(unit);
        FText<4> buffer;
        posfil(unit, "SHCI", buffer, s);
        std::vector<float> values(10);
        int32_t total = 0;
        FText<4> tag;
        r1r1bd(unit, 10, "MMSHK", vecView(values.data(), 10), 1, total, "    ", tag, s);
        EXPECT_FALSE(s.failed()) << s.str();
        values.resize(static_cast<std::size_t>(total));
        return values;
    }

    OptionRecords options;
    ComplementarityState runState;
    Yqslc1Record yqslc1;  // the SLC file's record the calls are handed
    ComplementarityMoment moment;
    std::vector<int32_t> debug = std::vector<int32_t>(200, 0);
    std::vector<float> startValues, endValues;
    int32_t nshk = 0;
    // Zero means that no state change has been seen; step numbers start at 1.
    int32_t changeStep = 0;
    double changeFraction = 0, redoneEnd = 0;
};

TEST_F(QuotaHarness, ApproximateRunFindsTheSwitchInStepThreeAndEndsARedoneStepAtIt)
{
    const int32_t done = approximateRun(4);
    // Step 3 runs from 0.5 to 0.75, where north's demand goes from 95 to 102.5. It reaches 100
    // after 5 / 7.5 = 2/3 of the step, which happens to equal the switch point as a fraction of
    // the whole run.
    EXPECT_EQ(changeStep, 3);
    EXPECT_NEAR(changeFraction, 2.0 / 3.0, 1e-6);
    // The redone step: max(R, F) x N with R the fraction and its margin.
    EXPECT_NEAR(redoneEnd, 0.5 + 0.25 * static_cast<double>(static_cast<float>(2.0 / 3.0 + 1.0E-4f)), 1e-7);
    EXPECT_NEAR(redoneEnd, kSwitch, 1e-4);
    EXPECT_EQ(done, 6);  // four steps, the third tried twice and the rest cut short
    EXPECT_DOUBLE_EQ(runState.cpdbl.before, 1.0);
    EXPECT_NE(output().find("Numbers initially in states\n   2 and 3 are 2 and 0 respectively.]"),
              std::string::npos)
        << output();
    EXPECT_NE(output().find("[Complementarity QUOTA(north):\n    State change from 2 to 3 during this step."),
              std::string::npos);
    // South's demand ends at 90, below the quota, so it must not be reported.
    EXPECT_EQ(output().find("QUOTA(south):"), std::string::npos);
}

TEST_F(QuotaHarness, AccHoldsTheQuotaAndTheExpressionWithShocksInComponentOrder)
{
    const int32_t unit = shockWorkFile();
    // Levels are listed by condensed component, the order colbfc describes. The vector has to
    // outlive the yqcpsc call, because moment holds a view of it.
    std::vector<float> pre{80, 80, 0, 0};  // x north, south, e north, south at the subinterval's start
    moment.action = "acc";
    moment.preLevels = vecView(pre.data(), 4);
    moment.shockUnit = unit;
    endValues = at(1.0);  // X 100 and 90, E -10 and 0
    Status s;
    int32_t workArea = 0;
    yqcpms(modelTables.description, modelTables.pass.layout, workArea, s);
    EXPECT_EQ(workArea, 4);  // XLEV and ELEV, two values each; the bound is a constant
    yqcpsc(moment, modelTables.description, modelTables.pass, options, runState, yqslc1, s);
    ASSERT_TRUE(s.ok()) << s.str() << output();
    // One character per component: north ends at the quota, state 3, and south stays between the
    // bounds, state 2.
    EXPECT_EQ(modelTables.pass.marks.cpcst, "32");
    // x(north) exogenous at Q - Xpre = 20, e(south) exogenous at -Epre = 0, then d's shocks.
    EXPECT_EQ(nshk, 4);
    // The shocks follow the order of the variables, so those for x and e go in front and the
    // user's 30 and 10 move behind them. e(south) keeps its place in the list although its shock
    // is 0.
    EXPECT_EQ(shocksAfterShci(unit), (std::vector<float>{20, 0, 30, 10}));
    // dum becomes endogenous in both regions while one component each of x and e becomes
    // exogenous. The number of exogenous components thus stays at 4: 0 + 0 + 2 + 2 before, 1 + 1 +
    // 0 + 2 after.
    EXPECT_EQ((std::vector<int32_t>{modelTables.pass.closure.excmp(1), modelTables.pass.closure.excmp(2), modelTables.pass.closure.excmp(3), modelTables.pass.closure.excmp(4)}),
              (std::vector<int32_t>{1, 1, 0, 2}));
    // The entries are component numbers within their own variable: 1 is x(north) and 2 is
    // e(south).
    EXPECT_EQ((std::vector<int32_t>{modelTables.pass.closure.exlst(1), modelTables.pass.closure.exlst(2)}), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ((std::vector<int32_t>{modelTables.pass.closure.endcmp(3), modelTables.pass.closure.shcomp(1), modelTables.pass.closure.shcomp(2)}),
              (std::vector<int32_t>{2, 1, 1}));
    EXPECT_NE(output().find(" [Processing complementarity QUOTA.]"), std::string::npos);
    EXPECT_NE(output().find("  [Are 1 changing from state 2 to state 3, and"), std::string::npos);
}

// The element names of a labelled array's block, trailing blanks removed.
std::vector<std::string> blockNames(const hareader::Array& a, std::size_t block)
{
    std::vector<std::string> names;
    // For a name of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is
    // an empty string.
    for (const std::string& e : a.elementBlocks.at(block)) names.push_back(e.substr(0, e.find_last_not_of(' ') + 1));
    return names;
}

class QuotaEnd : public QuotaHarness {
protected:
    // "end" with the levels of the whole simulation.
    Status runEnd()
    {
        moment.action = "end";
        moment.preLevels = vecView(pre.data(), 4);
        moment.postLevels = vecView(post.data(), 4);
        Status s;
        yqcpsc(moment, modelTables.description, modelTables.pass, options, runState, yqslc1, s);
        return s;
    }
    // "end" on the SLC file `name`; the file as an independent reader finds it.
    hareader::File end(const std::string& name)
    {
        // The reader opens the file by name after the call, so yqcpsc must have finished and
        // closed it by then; the first test checks this through open and complete.
        yqslc1.unit = newFile(name);
        yqslc1.open = 1;
        const Status s = runEnd();
        EXPECT_TRUE(s.ok()) << s.str() << output();
        return hareader::read(file(name));
    }
    // The levels at tau = 0 and tau = 1: north goes from state 2 to state 3 and south stays in
    // state 2.
    std::vector<float> pre{80, 80, 0, 0}, post{100, 90, -10, 0};
};

TEST_F(QuotaEnd, WritesCpinfoThatAnIndependentReaderReadsBack)
{
    const hareader::File f = end("run.slc");
    EXPECT_EQ(yqslc1.open, 0);
    EXPECT_EQ(yqslc1.complete, 1);
    ASSERT_TRUE(f.ok()) << f.problems.front();
    const hareader::Array* a = f.find("C001");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->form(), "RE 2x8x1x1x1x1x1");
    EXPECT_EQ(a->trimmedLongName(), "Complementarity QUOTA");
    EXPECT_EQ(a->labelName.substr(0, 5), "QUOTA");
    ASSERT_EQ(a->setNames.size(), 2u);
    EXPECT_EQ(a->setNames[1].substr(0, 7), "$CPINFO");
    // The region varies fastest, so each pair is one column of the 2 x 8 array: states 2, 2 before
    // and 3, 2 after, then X, then E, then the bound of 100. Kind U has no lower bound, hence no
    // columns for one.
    EXPECT_EQ(a->reals, (std::vector<float>{2, 2, 3, 2, 80, 80, 100, 90, 0, 0, -10, 0, 100, 100, 100, 100}));
    ASSERT_EQ(a->elementBlocks.size(), 2u);
    EXPECT_EQ(blockNames(*a, 0), (std::vector<std::string>{"north", "south"}));
    EXPECT_EQ(blockNames(*a, 1), (std::vector<std::string>{"STATE-PRE", "STATE-POST", "VAR-PRE", "VAR-POST", "EXP-PRE",
                                                          "EXP-POST", "UB-PRE", "UB-POST"}));
    EXPECT_NE(output().find("Summary of state changes over whole simulation:"), std::string::npos);
}

TEST_F(QuotaEnd, WithoutAnSlcFileTheStatesAreStillSummarised)
{
    // yqslc1 is left as constructed, with no unit given and no file marked open.
    const Status s = runEnd();
    EXPECT_TRUE(s.ok()) << s.str();
    EXPECT_NE(output().find("[Are 1 changing from state 2 to state 3, and"), std::string::npos);
}

TEST_F(QuotaEnd, Debug181PutsThePreValuesFirst)
{
    // Index 180 of the vector is option 181 in the 1-based view that moment holds.
    debug[180] = 1;
    const hareader::File f = end("debug.slc");
    ASSERT_TRUE(f.ok()) << f.problems.front();
    const hareader::Array* a = f.find("C001");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(blockNames(*a, 1), (std::vector<std::string>{"VAR-PRE", "EXP-PRE", "UB-PRE", "STATE-PRE", "VAR-POST",
                                                          "EXP-POST", "UB-POST", "STATE-POST"}));
    // The same sixteen numbers as in the default layout, regrouped so that the eight values before
    // the simulation precede the eight after it.
    EXPECT_EQ(a->reals, (std::vector<float>{80, 80, 0, 0, 100, 100, 2, 2, 100, 90, -10, 0, 100, 100, 3, 2}));
}

TEST_F(QuotaHarness, SingularMatrixReportsEveryPreStepStateAndChangesNothing)
{
    // Demand is 102.5 in north and 87.5 in south, giving states 3 and 2. endValues stays empty, so
    // this action has to manage with the values at the start of the step.
    startValues = at(0.75);  // north already past the quota
    moment.action = "rep-states";
    Status s;
    yqcpsc(moment, modelTables.description, modelTables.pass, options, runState, yqslc1, s);
    ASSERT_TRUE(s.ok()) << s.str();
    EXPECT_NE(output().find("Complementarity QUOTA(north): Pre-step state is 3."), std::string::npos) << output();
    EXPECT_NE(output().find("Complementarity QUOTA(south): Pre-step state is 2."), std::string::npos);
    EXPECT_EQ(nshk, 2);
}

TEST_F(QuotaHarness, SummaryAfterTheAccurateRunOnlyWithSeveralSubintervals)
{
    // This agrees with the states that post gives, so no verdict about differing states gets in
    // the way of the summary.
    modelTables.pass.marks.cpcst = "32";
    std::vector<float> pre{80, 80, 0, 0}, post{100, 90, -10, 0};
    moment.action = "end-subint";
    moment.preLevels = vecView(pre.data(), 4);
    moment.postLevels = vecView(post.data(), 4);
    for (int32_t nsubin : {1, 2}) {
        moment.NSUBIN = nsubin;
        // The captured output grows from round to round. Cutting it at the length before the call
        // keeps the text of one round from answering for another.
        const std::size_t before = output().size();
        Status s;
        yqcpsc(moment, modelTables.description, modelTables.pass, options, runState, yqslc1, s);
        ASSERT_TRUE(s.ok()) << s.str();
        const std::string shown = output().substr(before);
        EXPECT_EQ(shown.find("Summary of state changes after accurate") != std::string::npos, nsubin > 1) << shown;
        EXPECT_EQ(shown.find("[Are 1 changing from state 2 to state 3, and") != std::string::npos, nsubin > 1);
    }
}

TEST_F(QuotaHarness, LevelsValuesOfOneVariablePickedOutOfTheList)
{
    // The values differ within each variable so that a swapped order shows up in the result.
    std::vector<float> levels{80, 81, 5, 6};  // x north, south, e north, south
    std::vector<float> dest(3, -1.0f);
    std::vector<int32_t> list{2, 1};
    struct Case {
        int32_t c;
        bool useList;
        int32_t n, position;
        std::vector<float> expected;
        const char* status;
    };
    const std::vector<Case> cases{
        {8, false, 2, 0, {5, 6, -1}, ""},
        {7, true, 2, 1, {-1, 81, 80}, ""},
        {1, false, 2, 0, {-1, -1, -1}, "E-Unexpected CSDIF"},  // no levels values in V1BAS
        {7, false, 2, 2, {-1, -1, -1}, "E-DRCMX too small"},
    };
    for (const Case& c : cases) {
        std::fill(dest.begin(), dest.end(), -1.0f);
        Status s;
        yqcplv(modelTables.description.zvinc1, modelTables.pass.layout, c.c, c.useList, c.n, vecView(levels.data(), 4), vecView(dest.data(), 3), c.position,
               vecView(list.data(), 2), s);
        EXPECT_EQ(s.trimmedStr(), c.status) << c.c;
        EXPECT_EQ(dest, c.expected) << c.c;
    }
}

TEST_F(QuotaHarness, ClosureCheckOfTheFirstStepNamesEveryFault)
{
    // The counts still add up to 2: component 1 of x is listed as exogenous and component 2 as
    // endogenous. The closure is thus consistent in itself and wrong just for the complementarity.
    modelTables.pass.closure.excmp(1) = 1;  // x(north) exogenous
    modelTables.pass.closure.endcmp(1) = 1;
    modelTables.pass.closure.exlst(1) = 1;
    modelTables.pass.closure.endlst(1) = 2;
    modelTables.pass.closure.shcomp(3) = 2;  // dum shocked
    // Equal values at both ends keep the step free of a state change, so the closure faults are
    // what ends the call. Both are expected in the output, though the status carries a single
    // error.
    startValues = endValues = at(0);
    moment.action = "end-step";
    moment.pass = 1;
    Status s;
    yqcpsc(moment, modelTables.description, modelTables.pass, options, runState, yqslc1, s);
    EXPECT_EQ(s.trimmedStr(), "E-Problem with closure/shocks and complementarities");
    EXPECT_NE(output().find("   variable x relevant to this complementarity must be endogenous.\n"
                            "  However, 1 such components are exogenous."),
              std::string::npos)
        << output();
    EXPECT_NE(output().find("   complementarity dummy variable dum can be shocked.\n  However, 2 components are shocked."),
              std::string::npos);
}

TEST_F(QuotaHarness, VerdictsOnTheAccurateRunAndOnARunWithoutApproximateRun)
{
    // X = 99 is below 100 and E = 0, so north is in state 2 here, while the approximate run's
    // record says 3.
    std::vector<float> pre{80, 80, 0, 0}, post{99, 90, 0, 0};  // north ends between the bounds
    moment.preLevels = vecView(pre.data(), 4);
    moment.postLevels = vecView(post.data(), 4);
    struct Case {
        const char* action;
        bool approximate, fatal, automatic;
        const char* status;
    };
    const std::vector<Case> cases{
        {"end-subint", true, true, false, "E-Problem with accurate simulation"},
        {"end-subint", true, false, false, "W-Problem with accurate simulation"},
        {"end-subint", true, true, true, ""},
        {"end", false, true, false, "E-Need to do approx and accurate runs"},
        {"end", false, false, false, "W-Need to do approx and accurate runs"},
    };
    for (const Case& c : cases) {
        // Set anew in each round, since the calls are handed the tables and may replace the
        // recorded states.
        modelTables.pass.marks.cpcst = "32";  // the approximate run left north at the quota
        // These levels agree with "32", so what remains to complain of is the missing approximate
        // run. moment's view was taken before the loop, so the values have to land in the same
        // four places.
        if (!c.approximate) post = {100, 90, -10, 0};
        options.cplog6.on = c.fatal ? 1 : 0;
        // Starts as true in each round, so a false afterwards can come from that round's call
        // alone. moment.accepted is pointed at the new variable every time.
        bool accepted = true;
        const std::string action = c.action;
        moment.action = TextView(action);
        moment.approximateWanted = moment.userApproximate = c.approximate;
        moment.automaticAccuracy = c.automatic;
        moment.accepted = &accepted;
        if (action == "end") yqslc1.unit = newFile("v.slc");
        Status s;
        yqcpsc(moment, modelTables.description, modelTables.pass, options, runState, yqslc1, s);
        EXPECT_EQ(s.trimmedStr(), c.status) << c.action << c.fatal << c.automatic;
        EXPECT_EQ(accepted, !c.automatic);
    }
    EXPECT_NE(output().find("State 2 after accurate\n    simulation is different from state 3 after approx"),
              std::string::npos);
    EXPECT_NE(output().find("[Because of errors reported earlier, will reduce subinterval length.]"),
              std::string::npos);
    EXPECT_NE(output().find("\"complementarity do_approx_run = no ;\""), std::string::npos);
}

}  // namespace

namespace {

// Damaged complementarity tables end the loading with the Table file named as damaged.
class QuotaTables : public TablesTest {};

TEST_F(QuotaTables, DamagedComplementarityTablesAreRefusedOnLoading)
{
    struct Case {
        const char* what;
        std::vector<int32_t> fields;  // CPIN on the file (empty: as described)
        std::string text;             // CPCH on the file (empty: as described)
        const char* line;
    };
    // The undamaged text serves as the base: the cases replace its first character or its first
    // three and keep the name and the bound.
    const std::string quota = quotaModel().complementarities[0].text;
    const std::vector<Case> cases{
        {"a bound kind outside L, U and B", {}, "X" + quota.substr(1), "Entry 1 of header \"CPCH (kind)\""},
        {"an upper-bound letter outside s and a", {}, "Usq" + quota.substr(3), "\"CPCH (upper bound)\""},
        {"X's coefficient beyond the coefficients", {99, 8, 1, 2, 0, 0, 3, 0, 0, 0, 0}, "",
         "Field 1 of complementarity 1 (header \"CPIN\")"},
        {"no complementarity variable", {7, 8, 0, 2, 0, 0, 3, 0, 0, 0, 0}, "", "Field 3 of complementarity 1"},
        {"a negative bound-difference variable", {7, 8, 1, 2, 0, 0, 3, 0, -1, 0, 0}, "", "Field 9 of complementarity 1"},
        {"an array bound without its coefficient", {7, 8, 1, 2, 0, 0, 3, 0, 0, 0, 0}, "Usa" + quota.substr(3),
         "Field 6 of complementarity 1"},
    };
    for (const Case& c : cases) {
        auxfixture::Model m = quotaModel();
        if (!c.fields.empty()) m.integersOnFile["CPIN"] = c.fields;
        if (!c.text.empty()) m.textsOnFile["CPCH"] = {c.text};
        // Each case starts from a cleared run and its own files, so a table refused in one case
        // cannot influence the next. The search below likewise starts at before, to pass over the
        // messages of earlier cases.
        resetRun();
        writeModel(m);
        const std::size_t before = output().size();
        Status errmes;
        loadModel(errmes);
        EXPECT_EQ(errmes.trimmedStr(), "E-Damaged Auxiliary Table file") << c.what;
        EXPECT_NE(output().find(c.line, before), std::string::npos) << c.what << output().substr(before);
    }
}

TEST_F(QuotaHarness, ABoundTextThatIsNoNumberStopsTheCallWithoutACrash)
{
    std::string text = "UssQUOTA";
    text.resize(43, ' ');
    // The third-last character is a digit but the next is the letter O, so the text cannot be
    // converted. It is put into the loaded tables directly, which makes the conversion during the
    // step the point of failure.
    modelTables.description.zvcomp.cpchar(1) = TextView(text + "1O0");
    startValues = endValues = at(0);
    moment.action = "end-step";
    moment.pass = 2;
    Status s;
    yqcpsc(moment, modelTables.description, modelTables.pass, options, runState, yqslc1, s);
    EXPECT_EQ(s.trimmedStr(), "E-Error converting UB to real");
}

}  // namespace

namespace {

// The quota over MARG (manuf, serv), a subset of COM, with X's levels XLEV over COM: the
// complementarity's components are X's components 2 and 3 when MARG's map keeps COM's order.
class SubsetQuota : public QuotaHarness {
protected:
    auxfixture::Model model() const override
    {
        // Indices 6 and 7 are coefficients 7 and 8. XLEV and x move to set 1, COM, while ELEV and
        // the other three variables move to set 4, MARG, so X has 3 components and the
        // complementarity 2.
        auxfixture::Model m = quotaModel();
        m.coefficients[6].sets = {1};
        m.coefficients[7].sets = {4};
        m.variables[0].sets = {1};
        for (std::size_t v = 1; v < 4; ++v) m.variables[v].sets = {4};
        return m;
    }
    void SetUp() override
    {
        QuotaHarness::SetUp();
        const std::vector<int32_t> n{3, 2, 2, 2};
        for (int32_t v = 1; v <= 4; ++v) {
            modelTables.pass.layout.zvinc1.ncp(v) = modelTables.pass.layout.zvinc1.cvcncp(v) = n[static_cast<std::size_t>(v - 1)];
            // With three components in x the places before each variable become 0, 3, 5 and 7
            // instead of the 0, 2, 4 and 6 set by the base class.
            modelTables.pass.closure.colbfc(v) = v == 1 ? 0 : 3 + 2 * (v - 2);
        }
        // Entry k of ssmp is the number within COM of MARG's element k, and ssmpst(1) says that
        // this map starts at entry 1. The entries are left for each test to fill before the call.
        modelTables.pass.coefficients.zvinc6.ssmp.allocate({2});
        modelTables.pass.layout.zvinc5.ssmpst(1) = 1;
        // The 500 belongs to the COM element outside MARG and lies far above the quota. Taking X
        // by position instead of through the map would pair it with manuf and give a wrong state.
        moment.fromStore = [](int32_t c, VecView<float> dest, Status&) { fill(c, {500, 80, 90}, dest); };
        moment.fromUpdate = [](int32_t c, VecView<float> dest, Status&) { fill(c, {500, 80, 120}, dest); };
        moment.action = "end-step";
        moment.pass = 2;
    }
    static void fill(int32_t c, const std::vector<float>& x, VecView<float> dest)
    {
        // XLEV gets three values and any other coefficient two zeros, matching the sizes of COM
        // and MARG.
        for (int32_t k = 1; k <= (c == 7 ? 3 : 2); ++k) dest(k) = c == 7 ? x[static_cast<std::size_t>(k - 1)] : 0.0f;
    }
};

TEST_F(SubsetQuota, ComponentsOfXFollowTheSubsetMap)
{
    modelTables.pass.coefficients.zvinc6.ssmp(1) = 2;
    modelTables.pass.coefficients.zvinc6.ssmp(2) = 3;
    Status s;
    yqcpsc(moment, modelTables.description, modelTables.pass, options, runState, yqslc1, s);
    ASSERT_TRUE(s.ok()) << s.str() << output();
    // serv (COM's third element) goes from 90 to 120, past the quota; manuf stays at 80.
    EXPECT_NE(output().find("[Complementarity QUOTA(serv):"), std::string::npos) << output();
    EXPECT_EQ(output().find("QUOTA(manuf):"), std::string::npos);
}

TEST_F(SubsetQuota, ElementsOutOfOrderAreRefusedWithTheirExplanation)
{
    // The map sends MARG's first element to COM's third and its second to COM's second, so the
    // subset runs against COM's order and the call has to stop with an error.
    modelTables.pass.coefficients.zvinc6.ssmp(1) = 3;
    modelTables.pass.coefficients.zvinc6.ssmp(2) = 2;
    Status s;
    yqcpsc(moment, modelTables.description, modelTables.pass, options, runState, yqslc1, s);
    EXPECT_EQ(s.trimmedStr(), "E-Element order problem for a Complementarity");
    for (const char* line : {"%% Complementarity \"QUOTA\".", "The Complementarity Variable \"XLEV\" has 1 arguments.",
                             "(see section 4.14 of ZKD-2).", "of the elements in the relevant subset.]"}) {
        EXPECT_NE(output().find(line), std::string::npos) << line << output();
    }
}

}  // namespace

}  // namespace cpprocess_test
