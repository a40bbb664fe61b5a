// Set-up of complementarities: the tolerance statements of a Command file read through the
// real reader (precedence, conflicts in either order, unknown names, non-reals), the run
// switches of the approximate and the accurate run, the size of the value work area and
// the closure lists rebuilt from the approximate run's marks.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command/cmdfile_fixture.h"
#include "results/complementarity.h"
#include "tables/memory.h"
#include "tables/modeltables.h"

namespace cpsetup_test {

namespace {

// Two complementarities, "C1" and "TARIFFQUOTA".
class ComplementarityTolerances : public CommandFileRun {
protected:
    // The base fixture is set up first, because the tables filled here are combined with the
    // Command file record it provides. NUMCP is set by hand since the allocation only makes room.
    // Each cpchar entry holds three type characters followed by the name, so "UssC1" is the
    // complementarity C1; the name lookups of the tests rely on that layout.
    void SetUp() override
    {
        CommandFileRun::SetUp();
        Status s;
        zvcomp::yqalcp(modelTables.description.zvcomp, "p", 2, s);
        ASSERT_FALSE(s.failed());
        modelTables.description.zvcomp.NUMCP = 2;
        modelTables.description.zvcomp.cpchar(1) = "UssC1";
        modelTables.description.zvcomp.cpchar(2) = "LssTARIFFQUOTA";
    }
    // Reads the statements first and then lets yqcpbt turn the stored record into tolerances. A
    // failure of the reader is reported here on the spot; the returned status is that of yqcpbt
    // alone, so refusals the tests compare must come from that second step.
    Status take(const std::string& statements)
    {
        const Status read = this->read(statements);
        EXPECT_FALSE(read.failed()) << read.str();
        Status s;
        yqcpbt(modelTables.description.zvcomp, true, zkcm, s);
        return s;
    }
    // The order matters for every expected list: expression before variable tolerance, C1 before
    // TARIFFQUOTA.
    std::vector<float> tolerances() const
    {
        const ZvcompDescription& cp = modelTables.description.zvcomp;
        return {cp.cpeactol(1), cp.cpbactol(1), cp.cpeactol(2), cp.cpbactol(2)};
    }
    ModelTables modelTables;
};

// A statement with a name outranks one for all complementarities, whatever their order in the
// file. In the second case C1 gets 1e-6 for both tolerances, while TARIFFQUOTA takes 1e-4 for the
// expression and keeps the default 2e-5 for the variable, which no statement sets. Names match
// without regard to case, as c1 and tariffquota show.
TEST_F(ComplementarityTolerances, NamedStatementsBeatStatementsForAllInEitherOrder)
{
    struct Case {
        std::string statements;
        std::vector<float> expected;  // expression and variable tolerance of C1, then of TARIFFQUOTA
    };
    const std::vector<Case> cases{
        {"", {2e-5f, 2e-5f, 2e-5f, 2e-5f}},
        {"complementarity expression_tolerance = 1.0E-4 ;\ncomplementarity tolerance = 1.0E-6 c1 ;\n",
         {1e-6f, 1e-6f, 1e-4f, 2e-5f}},
        {"complementarity tolerance = 1.0E-6 C1 ;\ncomplementarity expression_tolerance = 1.0E-4 ;\n",
         {1e-6f, 1e-6f, 1e-4f, 2e-5f}},
        {"complementarity expression_tolerance = 3e-4 ;\ncomplementarity variable_tolerance = 5e-3 ;\n",
         {3e-4f, 5e-3f, 3e-4f, 5e-3f}},
        {"complementarity tolerance = 0.001 ;\ncomplementarity variable_tolerance = 0.5 tariffquota ;\n",
         {1e-3f, 1e-3f, 1e-3f, 0.5f}},
    };
    for (const Case& c : cases) {
        const Status s = take(c.statements);
        EXPECT_TRUE(s.ok()) << c.statements << s.str();
        // The comparison is exact, so a tolerance must be stored as the same single-precision
        // number as the literal, without detours that change its last bit.
        EXPECT_EQ(tolerances(), c.expected) << c.statements;
    }
}

// Plain "tolerance" sets both the expression and the variable tolerance, so it clashes with
// "expression_tolerance" of the same scope. Overlap between a general and a named statement is no
// conflict; two general ones, or two for the same name, are. The third case also shows that c1 and
// C1 count as the same name.
TEST_F(ComplementarityTolerances, ConflictsUnknownNamesAndNonRealsAreRefused)
{
    struct Case {
        std::string statements;
        std::string status;
        std::string line;
    };
    const std::vector<Case> cases{
        {"complementarity tolerance = 1e-4 ;\ncomplementarity expression_tolerance = 1e-5 ;\n",
         "E-conflict in setting complementarity tolerance", " Complementarity expression_tolerance has already been set."},
        // General statements are taken first, wherever they stand.
        {"complementarity expression_tolerance = 1e-5 ;\ncomplementarity tolerance = 1e-4 ;\n",
         "E-conflict in setting complementarity tolerance", " Complementarity expression_tolerance has already been set."},
        {"complementarity variable_tolerance = 1e-5 c1 ;\ncomplementarity variable_tolerance = 1e-4 C1 ;\n",
         "E-conflict in setting complementarity tolerance",
         " Complementarity variable_tolerance for complementarity C1"},
        {"complementarity tolerance = 1e-4 QUOTA ;\n", "E-Complementarity name not found",
         " Complementarity name \"QUOTA\" not in model"},
        {"complementarity tolerance = small ;\n", "E-real value complementarity tolerance not valid;",
         " Expected real value for complementarity tolerance"},
    };
    for (const Case& c : cases) {
        // The short status goes back to the caller while the explanation is only written to the
        // output, hence the two separate checks.
        const Status s = take(c.statements);
        EXPECT_EQ(s.trimmedStr(), c.status) << c.statements;
        EXPECT_TRUE(shows(c.line)) << c.statements << output();
    }
}

TEST(ComplementarityTolerancesWithoutCommandFile, AreAllTheDefault)
{
    ModelTables modelTables;
    ZkcmRecord zkcm;
    Status s;
    zvcomp::yqalcp(modelTables.description.zvcomp, "p", 3, s);
    modelTables.description.zvcomp.NUMCP = 3;
    // The false argument stands for a run without a Command file. The record is still at its
    // initial values, and the tolerances must nevertheless be filled for all NUMCP entries.
    yqcpbt(modelTables.description.zvcomp, false, zkcm, s);
    EXPECT_TRUE(s.ok());
    for (int32_t i = 1; i <= 3; ++i) {
        EXPECT_EQ(modelTables.description.zvcomp.cpeactol(i), 2.0E-5f);
        EXPECT_EQ(modelTables.description.zvcomp.cpbactol(i), 2.0E-5f);
    }
}

class ComplementarityRuns : public CleanRun {
protected:
    // The starting values differ from those the approximate run puts in place, so that a switch
    // that is not brought back shows up. Only the method and NMSTSL are placed in kept beforehand;
    // NSOLT and XSOLN have no copy here, so the approximate call itself has to save them.
    void SetUp() override
    {
        CleanRun::SetUp();
        s.method = "gragg";
        s.NMSTSL = 3;
        s.NSOLT = 4;
        s.XSOLN = 7;
        s.automaticAccuracy = 1;
        s.SIMNEQ = 5;
        kept.method = "gragg";  // as the run set-up keeps the user's method
        kept.NMSTSL = 3;
        s.userAutomaticAccuracy = 1;
    }
    ComplementarityRunSettings s;
    ApproximateRunKept kept;
    Status errmes;
};

// A positive number in the statement wins outright, as 5 does. Zero or a negative number means
// none was given, and the user's steps of the first solutions are added: 2+4+6 is 12 for three,
// 2+4 is 6 for two, and no solutions give 0.
TEST(ApproximateRunSteps, TheStatementElseTheUserStepsOfTheirSolutionsSummed)
{
    struct Case {
        int32_t given, solutions, steps;
    };
    const std::array<int32_t, 3> user{2, 4, 6};
    for (const Case& c : {Case{0, 3, 12}, Case{-1, 2, 6}, Case{0, 1, 2}, Case{5, 3, 5}, Case{0, 0, 0}}) {
        EXPECT_EQ(approximateRunSteps(c.given, user, c.solutions), c.steps) << c.given << " " << c.solutions;
    }
}

TEST_F(ComplementarityRuns, GraggTwoFourSixGivesTwelveEulerStepsThenComesBack)
{
    // The 12 is the sum of 2, 4 and 6 steps that approximateRunSteps gives; here it is passed in
    // directly. The call must turn Gragg with three solutions into a single Euler solution and
    // switch off automatic accuracy and the outputs.
    yqcppr("approx", 12, s, kept, errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    EXPECT_TRUE(output().find(" ===> Beginning approximate complementarity run (12-step Euler).") != std::string::npos)
        << output();
    EXPECT_EQ(s.method.trimmedStr(), "euler");
    EXPECT_EQ(s.NMSTSL, 1);
    EXPECT_EQ(s.NSOLT, 1);
    EXPECT_EQ(s.automaticAccuracy, 0);
    EXPECT_EQ(s.XSOLN, 0);
    EXPECT_EQ(s.DOWR, 0);
    EXPECT_EQ(s.DODS, 0);
    // The same s and kept must go through both calls in this order, since the accurate call
    // restores what the approximate one replaced. The step count is 0 here, as the accurate run
    // takes its steps from the user's settings.
    yqcppr("accurate", 0, s, kept, errmes);
    ASSERT_TRUE(errmes.ok());
    EXPECT_EQ(s.method.trimmedStr(), "gragg");
    EXPECT_EQ(s.NMSTSL, 3);
    EXPECT_EQ(s.NSOLT, 4);
    EXPECT_EQ(s.XSOLN, 7);
    EXPECT_EQ(s.automaticAccuracy, 1);
    // SIMNEQ is not restored: it started at 5 and has to be 0 for the accurate run.
    EXPECT_EQ(s.SIMNEQ, 0);
    EXPECT_EQ(s.DOWR, 1);
    EXPECT_EQ(s.DODS, 1);
    EXPECT_TRUE(output().find(" ===> Beginning accurate complementarity calculation.") != std::string::npos);
}

TEST_F(ComplementarityRuns, ApproximateStepsStatementAndKeptOutputSwitches)
{
    // keepWrite spares only DOWR; DODS is still switched off by the approximate run.
    s.keepWrite = 1;
    yqcppr("approx", 5, s, kept, errmes);
    EXPECT_NE(output().find("(5-step Euler)"), std::string::npos) << output();
    EXPECT_EQ(s.DOWR, 1);
    EXPECT_EQ(s.DODS, 0);
    // Fresh settings are needed because the call above has already overwritten the switches, and
    // keepWrite must not influence the second half.
    s = ComplementarityRunSettings{};
    s.accurateRunFollows = false;  // the output switches and the solution loop stay
    s.NSOLT = 2;
    yqcppr("approx", 5, s, kept, errmes);
    EXPECT_EQ(s.NSOLT, 2);
    EXPECT_EQ(s.DODS, 1);
}

// Reused files and ignored levels results are refused on the first attempt only. The third case
// has both conditions wrong but is attempt 2, and passes with an empty status.
TEST_F(ComplementarityRuns, FirstApproximateCallRefusesReusedFilesAndNoLevels)
{
    struct Case {
        bool reused, dolevl;
        int32_t attempt;
        const char* status;
    };
    for (const Case& c : {Case{true, true, 1, "E-Using old Eq/BCV not allowed with complementarities"},
                          Case{false, false, 1, "E-Ignoring levels results not allowed with complementarities"},
                          Case{true, false, 2, ""}}) {
        ComplementarityRunSettings settings;
        settings.reused = c.reused;
        settings.dolevl = c.dolevl;
        settings.attempt = c.attempt;
        // Without clearing, the failure of the case before could linger and spoil the empty status
        // expected in the third case.
        errmes.clear();
        yqcppr("approx", 1, settings, kept, errmes);
        EXPECT_EQ(errmes.trimmedStr(), c.status);
    }
    EXPECT_TRUE(output().find("Remove \"levels results = no ;\" statement from CMF file.") != std::string::npos);
    yqcppr("neither", 0, s, kept, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-Unexpected WHICH");
}

// Coefficients 1 (COM x REG, 3 x 2) and 2 (no sets); sets COM (3) and REG (2).
class ComplementarityWorkArea : public ::testing::Test {
protected:
    // Indices count from 1. csstnp gives where a coefficient's sets start in csstn: coefficient 1
    // starts at entry 1 and takes two sets, COM and REG, so it has 3 x 2 = 6 values. Coefficient 2
    // has no sets and counts as 1 value; its start, 3, lies just past the entries in use.
    void SetUp() override
    {
        Status s;
        zvinc5::allst(modelTables, "p", 2, s);
        zvinc1::allcs(modelTables, 2, s);
        zvinc1::allcss(modelTables.description.zvinc1, 2, s);
        zvcomp::yqalcp(modelTables.description.zvcomp, "p", 1, s);
        ASSERT_FALSE(s.failed());
        modelTables.pass.layout.zvinc5.NUMST = 2;
        modelTables.pass.layout.zvinc5.ssz(1) = 3;
        modelTables.pass.layout.zvinc5.ssz(2) = 2;
        modelTables.description.zvinc1.NUMCS = 2;
        modelTables.description.zvinc1.csnind(1) = 2;
        modelTables.description.zvinc1.csstnp(1) = 1;
        modelTables.description.zvinc1.csstn(1) = 1;
        modelTables.description.zvinc1.csstn(2) = 2;
        modelTables.description.zvinc1.csnind(2) = 0;
        modelTables.description.zvinc1.csstnp(2) = 3;
    }
    ModelTables modelTables;
};

// The two coefficients have sizes 6 and 1. "Bas" adds 6 + 6 for the first two fields and 6 for the
// lower bound, which is 18; "Baa" also counts the upper bound, of size 1, giving 19. "Usa" is 6 +
// 1 + 6 = 13. The second and third characters say whether the lower and upper bound is an array
// ('a').
TEST_F(ComplementarityWorkArea, LargestSumOfXEAndArrayBounds)
{
    struct Case {
        int32_t ncp;
        const char* chars;
        std::array<int32_t, 6> fields;  // cpint 1, 2, 5, 6
        int32_t size;
    };
    const std::vector<Case> cases{
        {0, "Lss", {2, 2, 0, 0}, 1},
        {1, "Lss", {2, 2, 0, 0}, 2},
        {1, "Bas", {1, 1, 1, 2}, 18},   // the upper bound is a constant: not counted
        {1, "Baa", {1, 1, 1, 2}, 19},
        {1, "Usa", {1, 2, 1, 1}, 13},   // only the upper bound is present
    };
    for (const Case& c : cases) {
        // With no complementarities the size is still 1, not 0, even though the first entry is
        // filled in.
        modelTables.description.zvcomp.NUMCP = c.ncp;
        modelTables.description.zvcomp.cpchar(1) = TextView(std::string(c.chars));
        modelTables.description.zvcomp.cpint(1, 1) = c.fields[0];
        modelTables.description.zvcomp.cpint(2, 1) = c.fields[1];
        modelTables.description.zvcomp.cpint(5, 1) = c.fields[2];
        modelTables.description.zvcomp.cpint(6, 1) = c.fields[3];
        int32_t size = 0;
        Status s;
        yqcpms(modelTables.description, modelTables.pass.layout, size, s);
        EXPECT_EQ(size, c.size) << c.chars;
    }
}

// Condensed variables of 3, 1 and 2 components; the approximate run's marks become lists.
TEST(ComplementarityClosureLists, RebuiltFromTheApproximateRunsMarks)
{
    ModelTables modelTables;
    ClosureColumns& columns = modelTables.pass.closure;
    Status s;
    zvinc1::allcvc(modelTables, 3, s);
    ASSERT_FALSE(s.failed());
    modelTables.description.zvinc1.NUMCVC = 3;
    const std::vector<int32_t> n{3, 1, 2};
    for (int32_t v = 1; v <= 3; ++v) modelTables.pass.layout.zvinc1.cvcncp(v) = n[static_cast<std::size_t>(v - 1)];
    // colbfc is the number of components before each variable, so it must be the running sum of 3,
    // 1 and 2. It is what leads from a variable's component to its place in the marks.
    columns.colbfc(1) = 0, columns.colbfc(2) = 3, columns.colbfc(3) = 4;
    // MMLIST is the capacity of the three lists and must agree with the length they are allocated
    // with in the next statement.
    modelTables.pass.simulation.MMLIST = 10;
    for (Vec<int32_t>* list : {&columns.exlst, &columns.endlst, &columns.shlst}) list->allocate({10});
    columns.cpxnap.resize(1, 6);
    columns.cpshap.resize(1, 6);
    // One character for each of the six components, in variable order. The closure splits into
    // "xnx", "n" and "xx", so variable 1 is mixed, variable 2 fully endogenous and variable 3
    // fully exogenous. The shocks split into "ynn", "n" and "yn".
    const std::string closure = "xnxnxx", shocks = "ynnnyn";
    for (int32_t c = 1; c <= 6; ++c) {
        columns.cpxnap(c)[0] = closure[static_cast<std::size_t>(c - 1)];
        columns.cpshap(c)[0] = shocks[static_cast<std::size_t>(c - 1)];
    }
    yqcpep(modelTables.description.zvinc1, modelTables.pass, s);
    ASSERT_TRUE(s.ok()) << s.str();
    EXPECT_EQ((std::vector<int32_t>{columns.excmp(1), columns.excmp(2), columns.excmp(3)}), (std::vector<int32_t>{2, 0, 2}));
    EXPECT_EQ((std::vector<int32_t>{columns.endcmp(1), columns.endcmp(2), columns.endcmp(3)}),
              (std::vector<int32_t>{1, 1, 0}));
    EXPECT_EQ((std::vector<int32_t>{columns.shcomp(1), columns.shcomp(2), columns.shcomp(3)}),
              (std::vector<int32_t>{1, 0, 1}));
    // Only partly listed variables have entries: v1's exogenous 1 and 3, endogenous 2;
    // shocked v1 component 1, v3 component 1.
    EXPECT_EQ((std::vector<int32_t>{columns.exlst(1), columns.exlst(2)}), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(columns.endlst(1), 2);
    // The list holds component numbers within the variable, so the shock of variable 3 appears as
    // 1 and not as 5, its place among all components.
    EXPECT_EQ((std::vector<int32_t>{columns.shlst(1), columns.shlst(2)}), (std::vector<int32_t>{1, 1}));
    // A mark other than those for exogenous and endogenous must stop the rebuild with an error
    // that names the character, not be taken for one of the two.
    columns.cpxnap(2)[0] = 'q';
    yqcpep(modelTables.description.zvinc1, modelTables.pass, s);
    EXPECT_EQ(s.trimmedStr(), "E-Unexpected CPXNAP character q");
}

}  // namespace

}  // namespace cpsetup_test
