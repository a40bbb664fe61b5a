// Statement-group scheduling on the small model loaded from its Auxiliary files: the groups
// each kind of pass carries out and the coefficients it calculates, the last SET/SUBSET
// group and the last group before the shocks, and the offsets of the condensed system.
#include <string>

#include "tables/tables_fixture.h"

namespace schedule_test {

using auxfixture::Model;
using auxfixture::smallModel;

namespace {

// The switches of an ordinary run of the small model, on the first step.
GroupSchedulePass firstStep()
{
    GroupSchedulePass p;
    p.DOWR = p.DODS = p.DOAS = true;
    p.DSMOD = p.WRMOD = p.ASMOD = true;
    p.EQSOLV = p.MODSIM = p.EQSOL0 = true;
    p.NIGMOD = 12;
    p.NUCS = 5;
    return p;
}

}  // namespace

class ScheduleTest : public TablesTest {
protected:
    // Loads the model afresh; no variable selects its needed coefficients.
    void load(const Model& m)
    {
        loadAfresh(m);
        for (int32_t v = 1; v <= modelTables.description.zvinc1.NUMVC; ++v) modelTables.pass.marks.smnd(v) = "n";
    }
    // Schedules the pass; the do-it letters of the groups and the calculate letters of
    // the coefficients.
    void schedule(const GroupSchedulePass& pass, std::string& doig, std::string& cscalc)
    {
        Status errmes;
        yqrftd(modelTables.description, modelTables.pass.marks, pass, axtUnit, errmes);
        ASSERT_FALSE(errmes.failed()) << errmes.str() << output();
        doig = letters(modelTables.pass.marks.doig, modelTables.description.zvinc5.NUMIG);
        cscalc = letters(modelTables.pass.marks.cscalc, modelTables.description.zvinc1.NUMCS);
    }
};

TEST_F(ScheduleTest, EachKindOfPassCarriesOutWhatItNeeds)
{
    // Groups: 1 rd V1BAS, 2 rd MAPIR (a set mapping tied to a set), 3 st, 4 ss, 5-7 fm SALES,
    // TOTSALES, SHR, 8 wr SALES, 9 ds SHR, 10 zd SHR, 11 assertion on SHR, 12 fm AVE (post-sim).
    load(smallModel());
    struct Case {
        const char* pass;
        GroupSchedulePass switches;
        const char* doig;
        const char* cscalc;
    };
    GroupSchedulePass prelim = firstStep();
    prelim.PRELIM = true;
    prelim.KPASS = 0;
    GroupSchedulePass first = firstStep();
    first.rangeTest = 'w';  // the range-tested V1BAS is calculated
    first.dolevl = true;    // V1BAS holds the levels of x
    GroupSchedulePass later = firstStep();
    later.KPASS = 2;
    later.EQSOLV = false;
    GroupSchedulePass post1 = firstStep();
    post1.KSINT = 2;
    post1.POSTSIMPASS1 = true;
    post1.DOAS = false;
    GroupSchedulePass post2 = post1;
    post2.POSTSIMPASS1 = false;
    post2.POSTSIMPASS2 = true;
    GroupSchedulePass post3 = post1;
    post3.POSTSIMPASS1 = false;
    post3.POSTSIMPASS3 = true;
    const Case cases[] = {
        // The set needs V1BAS; the assertion and the write run once what they use is calculated.
        {"preliminary", prelim, "yynnyyyynnyn", "yyyyyn"},
        {"first step", first, "yynnyyyyynyn", "yyyyyn"},
        // The set mapping is read on the first pass only; displays and writes only on the first step.
        {"later step", later, "ynnnyyynnnyn", "yyyynn"},
        {"post-simulation pass 1", post1, "ynnnyyynnnnn", "yyyynn"},
        {"post-simulation pass 2", post2, "nnnnnnnnnnnn", "nnnnnn"},
        {"post-simulation pass 3", post3, "nnnnnnnnnnny", "ynnnny"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pass);
        std::string doig, cscalc;
        schedule(c.switches, doig, cscalc);
        EXPECT_EQ(doig, c.doig);
        EXPECT_EQ(cscalc, c.cscalc);
    }
}

TEST_F(ScheduleTest, NeedsMarkTheCoefficientsTheySay)
{
    load(smallModel());
    std::string doig, cscalc;
    GroupSchedulePass p = firstStep();
    p.DOWR = p.DODS = p.DOAS = false;
    p.EQSOLV = false;
    p.EQSOL0 = false;
    schedule(p, doig, cscalc);
    EXPECT_EQ(cscalc, "yyyyyn");  // only the zero-divide default needs SHR

    // Values wanted: every coefficient up to NUCS that is not left out of the outputs; with
    // ALLCSV all of them.
    load(smallModel());
    p.VALWNT = true;
    schedule(p, doig, cscalc);
    EXPECT_EQ(cscalc, "yyyyyn");
    p.ALLCSV = true;
    schedule(p, doig, cscalc);
    EXPECT_EQ(cscalc, "yyyyyy");
}

TEST_F(ScheduleTest, ExtraDisplaysNeedTheRunsSwitchButNotTheModels)
{
    load(smallModel());
    GroupSchedulePass p = firstStep();
    p.DSMOD = false;  // the model itself has no displays
    std::string doig, cscalc;
    schedule(p, doig, cscalc);
    EXPECT_EQ(doig[8], 'n');
    p.NIGMOD = 8;  // the display is an extra statement
    schedule(p, doig, cscalc);
    EXPECT_EQ(doig[8], 'y');
    p.DODS = false;
    schedule(p, doig, cscalc);
    EXPECT_EQ(doig[8], 'n');
}

TEST_F(ScheduleTest, AWriteOfValuesDoesNotMakeItsCoefficientCalculated)
{
    Model m = smallModel();
    m.groups = {{"rd", {1}}, {"fm", {2, 1}}, {"wr", {2}}};
    m.reads = {{1, "1BAS"}};
    m.coefficients[1].neededWhenSolving = 'n';
    for (const char kind : {'c', 'v'}) {
        SCOPED_TRACE(kind);
        m.writes = {{2, "SALE", kind}};
        load(m);
        GroupSchedulePass p = firstStep();
        p.NIGMOD = 3;
        std::string doig, cscalc;
        schedule(p, doig, cscalc);
        EXPECT_EQ(doig, kind == 'c' ? "yyy" : "nny");
    }
}

TEST_F(ScheduleTest, ReadsOfOneHeaderAreDoneTogetherOnTheFirstStep)
{
    Model m = smallModel();
    m.coefficients[1].neededWhenSolving = 'n';
    m.coefficients[2].neededWhenSolving = 'y';  // TOTSALES is needed, so SALES is read
    m.reads = {{1, "1BAS"}, {1, "SALE"}};
    struct Case {
        int32_t secondOfFirst;
        const char* doig;
    };
    for (const Case& c : {Case{4, "yyy"}, Case{5, "nyy"}}) {
        SCOPED_TRACE(c.secondOfFirst);
        m.groups = {{"rd", {1, c.secondOfFirst}}, {"rd", {2, 4}}, {"fm", {3, 2}}};
        load(m);
        GroupSchedulePass p = firstStep();
        p.NIGMOD = 3;
        std::string doig, cscalc;
        schedule(p, doig, cscalc);
        EXPECT_EQ(doig, c.doig);
    }
}

// A formula without a coefficient of its own (c1 = -1) runs on the preliminary pass, or on
// post-simulation pass 2 when it is a post-simulation statement, and needs all its uses.
TEST_F(ScheduleTest, FormulasWithoutTheirOwnCoefficientRunOnThePreliminaryPass)
{
    Model m = smallModel();
    m.reads = {{1, "1BAS"}};
    struct Case {
        const char* pass;
        char postsim;
        const char* doig;
    };
    GroupSchedulePass prelim = firstStep();
    prelim.PRELIM = true;
    prelim.KPASS = 0;
    prelim.NIGMOD = 2;
    GroupSchedulePass first = firstStep();
    first.NIGMOD = 2;
    GroupSchedulePass post2 = first;
    post2.KSINT = 2;
    post2.POSTSIMPASS2 = true;
    const std::pair<GroupSchedulePass, Case> cases[] = {
        {prelim, {"preliminary", 'n', "yy"}},
        {prelim, {"preliminary, post-simulation formula", 'y', "nn"}},
        {first, {"first step", 'n', "nn"}},
        {post2, {"post-simulation pass 2", 'y', "ny"}},
    };
    for (const auto& [pass, c] : cases) {
        SCOPED_TRACE(c.pass);
        m.groups = {{"rd", {1}}, {"fm", {-1, 1}, c.postsim}};
        load(m);
        std::string doig, cscalc;
        schedule(pass, doig, cscalc);
        EXPECT_EQ(doig, c.doig);
        EXPECT_EQ(cscalc[0], c.doig[1]);  // V1BAS is calculated exactly when the formula runs
    }
}

TEST_F(ScheduleTest, RefusesInconsistentSwitchesAndGroups)
{
    load(smallModel());
    GroupSchedulePass p = firstStep();
    p.PRELIM = true;
    p.DOALLI = true;
    Status errmes;
    yqrftd(modelTables.description, modelTables.pass.marks, p, axtUnit, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-PRELIM/DOALLI problem");

    // A formula group whose own coefficient is no coefficient.
    modelTables.description.zvinc5.csrig(5) = 0;  // group 5's first entry
    errmes.clear();
    yqrftd(modelTables.description, modelTables.pass.marks, firstStep(), axtUnit, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-Unexpected CSNO here");

    // A write whose value letter is neither 'c' nor 'v'.
    modelTables.description.zvinc5.csrig(5) = 2;
    modelTables.description.zvinc5.wrvltp(1) = "x";
    errmes.clear();
    yqrftd(modelTables.description, modelTables.pass.marks, firstStep(), axtUnit, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-Expect WRVLTP to be c or v");
}

// The pass is scheduled from the description it is handed into the marks it is handed.
TEST_F(ScheduleTest, SchedulesTheRecordsItIsHanded)
{
    load(smallModel());
    const ModelDescription& model = modelTables.description;
    PassMarks& marks = modelTables.pass.marks;
    GroupSchedulePass later = firstStep();
    later.KPASS = 2;
    later.EQSOLV = false;
    Status errmes;
    yqrftd(model, marks, later, axtUnit, errmes);
    ASSERT_FALSE(errmes.failed()) << errmes.str() << output();
    EXPECT_EQ(letters(marks.doig, model.zvinc5.NUMIG), "ynnnyyynnnyn");
    EXPECT_EQ(letters(marks.cscalc, model.zvinc1.NUMCS), "yyyynn");

    FText<2> kind;
    int32_t count = 0;
    bool shock1 = false;
    yqlssw(model.zvinc5, 12, true, false, kind, count, shock1, errmes);
    EXPECT_EQ(kind.trimmedStr(), "wr");
    EXPECT_EQ(count, 8);
    EXPECT_FALSE(errmes.failed()) << errmes.str();
}

TEST_F(ScheduleTest, FindsTheLastSetGroupAndTheLastGroupBeforeTheShocks)
{
    load(smallModel());
    FText<2> kind;
    int32_t count = 0;
    bool close1 = false;
    Status errmes;
    yqlss(modelTables.description.zvinc5, 12, kind, count, close1, errmes);
    EXPECT_EQ(kind.trimmedStr(), "ss");
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(close1);
    // The set groups come from extra statements.
    yqlss(modelTables.description.zvinc5, 3, kind, count, close1, errmes);
    EXPECT_FALSE(close1);

    bool shock1 = false;
    yqlssw(modelTables.description.zvinc5, 12, true, false, kind, count, shock1, errmes);
    EXPECT_EQ(kind.trimmedStr(), "wr");  // the write to a new text file
    EXPECT_EQ(count, 8);
    EXPECT_TRUE(shock1);
    yqlssw(modelTables.description.zvinc5, 7, true, false, kind, count, shock1, errmes);
    EXPECT_FALSE(shock1);
    yqlssw(modelTables.description.zvinc5, 12, true, true, kind, count, shock1, errmes);
    EXPECT_EQ(kind.trimmedStr(), "dn");
    EXPECT_EQ(count, 13);

    modelTables.description.zvinc5.wrfln(1) = 1;  // the write goes to the old Header Array file instead
    yqlssw(modelTables.description.zvinc5, 12, true, false, kind, count, shock1, errmes);
    EXPECT_EQ(kind.trimmedStr(), "ss");
    EXPECT_EQ(count, 1);
    EXPECT_FALSE(errmes.failed());

    modelTables.description.zvinc5.igtp(3) = "fm";
    modelTables.description.zvinc5.igtp(4) = "fm";
    yqlss(modelTables.description.zvinc5, 12, kind, count, close1, errmes);
    EXPECT_EQ(kind.trimmedStr(), "1");
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(close1);
}

TEST_F(ScheduleTest, LaysOutTheColumnsAndRowsOfTheCondensedSystem)
{
    load(smallModel());
    const int32_t components[] = {6, 24, 1, 2, 2};  // p, x, xtot (b), f, xo (o)
    for (int32_t v = 1; v <= 5; ++v) modelTables.pass.layout.zvinc1.ncp(v) = components[v - 1];
    const int32_t rowsOf[] = {24, 6, 1};  // E_x, E_p, E_xtot (b)
    for (int32_t e = 1; e <= 3; ++e) modelTables.pass.layout.zvinc1.neq(e) = rowsOf[e - 1];
    int32_t columns = 0, rows = 0;
    Status errmes;
    yqrcbf(modelTables.description.zvinc1, modelTables.pass.layout, columns, rows, errmes);
    ASSERT_FALSE(errmes.failed());
    EXPECT_EQ(entries(modelTables.pass.layout.zvinc1.colbf, 5), (std::vector<int32_t>{0, 6, 30, 30, 32}));
    EXPECT_EQ(columns, 32);
    EXPECT_EQ(entries(modelTables.pass.layout.zvinc1.rowbf, 3), (std::vector<int32_t>{0, 24, 30}));
    EXPECT_EQ(rows, 30);

    // No condensed variable among several: no columns, no error; a single one: an error.
    for (int32_t v = 1; v <= 5; ++v) modelTables.description.zvinc1.vcstat(v) = "b";
    yqrcbf(modelTables.description.zvinc1, modelTables.pass.layout, columns, rows, errmes);
    EXPECT_FALSE(errmes.failed());
    EXPECT_EQ(columns, 0);
    modelTables.description.zvinc1.NUMVC = 1;
    yqrcbf(modelTables.description.zvinc1, modelTables.pass.layout, columns, rows, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-No vectors in condensed system");
}

}  // namespace schedule_test
