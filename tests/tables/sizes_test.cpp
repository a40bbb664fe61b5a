/*
 * Checks how sizes and offsets are worked out from the model description and the set sizes. The
 * description is read-only input; dimensions, store positions and column offsets are written into
 * the layout, which later operations read, so the order of calls matters: yqbpre marks what yqapr1
 * then places. The tests run on a small model with the sets COM (3 elements) and REG (2 elements).
 * Several of them damage one table entry first and expect a status message and no result.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tables/memory.h"
#include "tables/memory_fixture.h"
#include "tables/modeltables.h"
#include "tables/tables.h"

namespace sizes_test {


// The model and layout members refer to the fixture's own tables, so a change a test makes through
// modelTables is seen by the next call.
class SizesTest : public MemoryTest {
protected:
    void SetUp() override
    {
        // The base set-up has to run before the small model is built on it.
        MemoryTest::SetUp();
        buildSmallModel();
    }
    int32_t size(const char* kind, int32_t n, Status& s)
    {
        // No component count can be -99, so a call that leaves the result alone is not mistaken
        // for an empty set's 0.
        int32_t result = -99;
        yqcvsiz(model, layout, std::string_view(kind), n, result, s);
        return result;
    }
    // The records the operations are handed, of the fixture's tables.
    const Zvinc1Description& model = modelTables.description.zvinc1;
    ModelLayout& layout = modelTables.pass.layout;
};

TEST_F(SizesTest, ComponentCountsStartAtThePointersOwnEntry)
{
    struct Case {
        const char* kind;
        int32_t number, expected;
    };
    // The count is the product of the set sizes: coefficient 1 is COM x REG, 3 x 2 = 6, and
    // coefficient 3 has no arguments, which gives 1. Variable 3 is missing because it is refused
    // in a later test.
    for (const Case& c : {Case{"cs", 1, 6}, Case{"cs", 2, 2}, Case{"cs", 3, 1}, Case{"cs", 4, 3}, Case{"vc", 1, 3},
                          Case{"vc", 2, 6}, Case{"vc", 4, 1}}) {
        Status s;
        EXPECT_EQ(size(c.kind, c.number, s), c.expected) << c.kind << c.number;
        EXPECT_FALSE(s.failed()) << s.str();
    }
}

TEST_F(SizesTest, EmptySetGivesNoComponentsAndNegativeSizeFails)
{
    Status s;
    // A size of 0 is legal and makes the product 0 without an error; only a negative size is
    // refused.
    modelTables.pass.layout.zvinc5.ssz(2) = 0;
    EXPECT_EQ(size("cs", 1, s), 0);
    EXPECT_FALSE(s.failed());
    modelTables.pass.layout.zvinc5.ssz(2) = -1;
    size("cs", 1, s);
    EXPECT_EQ(s.trimmedStr(), "E-Set size should not be negative");
}

TEST_F(SizesTest, RefusesNumbersKindsAndVariablesOutsideTheModel)
{
    struct Case {
        const char* kind;
        int32_t number;
        const char* status;
    };
    // The model has four coefficients and four variables, so 0 and 5 lie just outside. Variable 3
    // is a valid number, but it is neither condensed nor backsolved for, so it fails with a
    // message of its own.
    for (const Case& c : {Case{"cs", 0, "E - csno out of range"}, Case{"cs", 5, "E - csno out of range"},
                          Case{"vc", 5, "E - vcno out of range"}, Case{"vc", 3, "E-Bad variable number"},
                          Case{"eq", 1, "E-bad csvctp (cs/vc)"}}) {
        Status s;
        size(c.kind, c.number, s);
        EXPECT_EQ(s.trimmedStr(), c.status) << c.kind << c.number;
    }
    EXPECT_TRUE(shows("Variable z number 3 not in condensed model or backsolved for"));
    EXPECT_TRUE(shows("YQCVSIZ"));
}

// The variable's own message comes first; the internal-error notice and the trace follow it.
TEST_F(SizesTest, VariableOutsideTheModelIsNamedBeforeTheNotice)
{
    Status s;
    size("vc", 3, s);
    EXPECT_EQ(s.trimmedStr(), "E-Bad variable number");
    const std::string out = output();
    const auto message = out.find("Variable z number 3 not in condensed model or backsolved for");
    const auto notice = out.find("A fatal error has occurred while running this program.");
    const auto trace = out.find("YQCVSIZ");
    // The three ASSERTs come before the comparisons because npos is the largest value: a missing
    // notice would otherwise satisfy message < notice.
    ASSERT_NE(message, std::string::npos) << out;
    ASSERT_NE(notice, std::string::npos) << out;
    ASSERT_NE(trace, std::string::npos) << out;
    EXPECT_LT(message, notice) << out;
    EXPECT_LT(notice, trace) << out;
}

TEST_F(SizesTest, CorruptArgumentListsAreRefusedNotRead)
{
    Status s;
    modelTables.description.zvinc1.csstn(1) = 9;  // no such set
    size("cs", 1, s);
    EXPECT_TRUE(s.failed());
    s.clear();
    // The set number is put right first, so that the bad pointer is the only damage when the next
    // call fails.
    modelTables.description.zvinc1.csstn(1) = 1;
    modelTables.description.zvinc1.csstnp(1) = 4;  // two arguments from entry 4 run past the list
    size("cs", 1, s);
    EXPECT_TRUE(s.failed());
    s.clear();
    // Coefficient 3 has no arguments in the small model; eight of them cannot fit in the argument
    // list from any starting entry.
    modelTables.description.zvinc1.csnind(3) = 8;
    size("cs", 3, s);
    EXPECT_TRUE(s.failed());
}

TEST_F(SizesTest, PreliminaryLayoutPlacesOnlyMarkedCoefficients)
{
    Status s;
    // The values 77 and 5 are there to be overwritten, which shows that yqbpre resets the totals
    // itself.
    int32_t reals = 77, integers = 77, NSSMP = 5, third = 0, psReals = 0, psIntegers = 0;
    yqbpre(model, layout, 1, 0, reals, integers, NSSMP, s);
    EXPECT_EQ(reals, 0);
    EXPECT_EQ(NSSMP, 0);
    EXPECT_EQ(modelTables.pass.layout.zvinc1.cswkst(1), 0);
    EXPECT_EQ(modelTables.pass.layout.zvinc1.cswkst(3), -1);
    // Both dimensions that V uses are marked -1 until yqapr1 sizes them, and the unused third is
    // already 1.
    EXPECT_EQ(modelTables.pass.layout.zvinc1.csdim(1, 1), -1);
    EXPECT_EQ(modelTables.pass.layout.zvinc1.csdim(1, 2), -1);
    EXPECT_EQ(modelTables.pass.layout.zvinc1.csdim(1, 3), 1);

    // V takes 3 x 2 = 6 reals and N takes 2 integers. The two kinds have separate stores, so both
    // coefficients start at position 1.
    yqapr1(model, layout, 1, third, {reals, integers}, {psReals, psIntegers}, 0, s);
    ASSERT_FALSE(s.failed()) << s.str();
    EXPECT_EQ(third, 1);
    EXPECT_EQ(reals, 6);
    EXPECT_EQ(integers, 2);
    EXPECT_EQ(modelTables.pass.layout.zvinc1.cswkst(1), 1);
    EXPECT_EQ(modelTables.pass.layout.zvinc1.cswkst(2), 1);
    EXPECT_EQ(modelTables.pass.layout.zvinc1.cswkst(3), 0);   // still marked -1: no place on the preliminary pass
    EXPECT_EQ(modelTables.pass.layout.zvinc1.cswkst(4), -1);  // post-simulation: not laid out now
    EXPECT_EQ(modelTables.pass.layout.zvinc1.csdim(1, 1), 3);
    EXPECT_EQ(modelTables.pass.layout.zvinc1.csdim(1, 2), 2);
    EXPECT_EQ(modelTables.pass.layout.zvinc1.csdim(1, 7), 1);
    EXPECT_EQ(modelTables.pass.layout.zvinc5.ssmpst(2), 1);

    yqapr1(model, layout, 0, third, {reals, integers}, {psReals, psIntegers}, 4, s);  // the -1 mark is not honoured now
    ASSERT_FALSE(s.failed()) << s.str();
    EXPECT_EQ(modelTables.pass.layout.zvinc1.cswkst(4), 1);
    // Coefficient 4 belongs to the post-simulation part, and its 3 values are counted in that
    // part's own total, leaving reals at 6.
    EXPECT_EQ(psReals, 3);
    EXPECT_EQ(reals, 6);
    // The last argument of yqapr1 is an offset for the set mappings: the first mapping started at
    // 1 with offset 0 and starts at 5 with offset 4.
    EXPECT_EQ(modelTables.pass.layout.zvinc5.ssmpst(2), 5);
}

// Of the flag pairs used in these tests, 1 and 0 make yqbpre prepare the layout. The pairs 1, 1
// and 0, 0 leave totals and positions as they were, so a layout kept from before survives.
TEST_F(SizesTest, PreparationDoesNothingWhenABcvFileIsReused)
{
    Status s;
    int32_t reals = 77, integers = 77, NSSMP = 5;
    modelTables.pass.layout.zvinc1.cswkst(1) = 12;
    yqbpre(model, layout, 1, 1, reals, integers, NSSMP, s);
    yqbpre(model, layout, 0, 0, reals, integers, NSSMP, s);
    EXPECT_EQ(reals, 77);
    EXPECT_EQ(NSSMP, 5);
    EXPECT_EQ(modelTables.pass.layout.zvinc1.cswkst(1), 12);
}

TEST_F(SizesTest, UnexpectedCoefficientTypeFails)
{
    Status s;
    int32_t reals = 0, integers = 0, third = 0, ps1 = 0, ps2 = 0;
    modelTables.description.zvinc1.cstp(1) = "x";
    yqapr1(model, layout, 1, third, {reals, integers}, {ps1, ps2}, 0, s);
    EXPECT_EQ(s.trimmedStr(), "E-Unexpected CSTP");
}

TEST_F(SizesTest, CondensedTotalsAndLevels)
{
    Status s;
    int32_t rows = 0, components = 0, largest = 0;
    yqapr2(model, layout, true, rows, components, largest, s);
    ASSERT_FALSE(s.failed()) << s.str();
    // Rows are 3 for E1 plus 2 for E2. Components are 3 for x plus 1 for w, since the backsolved y
    // is not counted there; y does give the largest size, 3 x 2 = 6.
    EXPECT_EQ(rows, 5);
    EXPECT_EQ(components, 4);
    EXPECT_EQ(largest, 6);
    EXPECT_EQ(modelTables.pass.layout.zvinc1.vcdim(2, 1), 3);
    EXPECT_EQ(modelTables.pass.layout.zvinc1.vcdim(2, 2), 2);
    EXPECT_EQ(modelTables.pass.layout.zvinc1.vcdim(4, 1), 1);

    int32_t columns = 0;
    yqpreq(model, layout, 100, 100, columns, rows, s);
    ASSERT_FALSE(s.failed()) << s.str();
    EXPECT_EQ(columns, 4);
    EXPECT_EQ(rows, 5);
    EXPECT_EQ(modelTables.pass.layout.zvinc1.ncp(3), 0);  // not sized
    // The offset is the number of columns before the variable. Only the 3 of x come before w, as y
    // and z take none.
    EXPECT_EQ(modelTables.pass.layout.zvinc1.colbf(4), 3);

    int32_t levels = 0;
    yqlevc(model, layout, levels, s);
    ASSERT_FALSE(s.failed()) << s.str();
    EXPECT_EQ(levels, 4);
    EXPECT_EQ(modelTables.pass.layout.zvinc1.vclvc1(1).str(), "y");
    EXPECT_EQ(modelTables.pass.layout.zvinc1.vclvc1(2).str(), "n");
    // These letters are packed over the condensed and backsolved variables. With z left out, entry
    // 3 belongs to w, variable 4.
    EXPECT_EQ(modelTables.pass.layout.zvinc1.vclvc1(3).str(), "y");
}

TEST_F(SizesTest, LevelsCountMustMatchCondensedAndBacksolved)
{
    Status s;
    modelTables.description.zvinc1.vclev(1) = modelTables.description.zvinc1.vclev(4) = 0;
    // Only y is backsolved for, so a stated number of 2 cannot agree with what yqlevc counts.
    modelTables.description.zvinc1.NUMBVC = 2;
    int32_t levels = 0;
    yqlevc(model, layout, levels, s);
    EXPECT_EQ(s.trimmedStr(), "E-Unexpected KBVC");
    EXPECT_TRUE(shows("YQLVEC"));
}

// The layout is formed in the records handed in. V is COM x REG (6 reals), N is REG (2
// integers); x (COM) and w are condensed; E1 (COM) and E2 (REG) give 5 rows; x and w have
// levels.
TEST_F(SizesTest, LaysOutTheRecordsItIsHanded)
{
    Status s;
    int32_t reals = 0, integers = 0, NSSMP = 0, third = 0, psReals = 0, psIntegers = 0;
    yqbpre(model, layout, 1, 0, reals, integers, NSSMP, s);
    yqapr1(model, layout, 1, third, {reals, integers}, {psReals, psIntegers}, 0, s);
    int32_t rows = 0, components = 0, largest = 0, columns = 0, levels = 0, size = 0;
    yqapr2(model, layout, true, rows, components, largest, s);
    yqpreq(model, layout, 100, 100, columns, rows, s);
    yqlevc(model, layout, levels, s);
    yqcvsiz(model, layout, "vc", 2, size, s);
    ASSERT_FALSE(s.failed()) << s.str();
    EXPECT_EQ(reals, 6);
    EXPECT_EQ(integers, 2);
    EXPECT_EQ(layout.zvinc1.cswkst(2), 1);
    EXPECT_EQ(layout.zvinc1.csdim(1, 2), 2);
    EXPECT_EQ(rows, 5);
    EXPECT_EQ(components, 4);
    EXPECT_EQ(columns, 4);
    EXPECT_EQ(layout.zvinc1.colbf(4), 3);
    EXPECT_EQ(levels, 4);
    EXPECT_EQ(size, 6);  // y is COM x REG
    // Six values fit into one piece, and the result is one more than the number of pieces.
    EXPECT_EQ(yqcsmr(model, layout, 1, s), 2);
}

TEST_F(SizesTest, BothTooSmallExtentsAreReportedBeforeTheSummary)
{
    Status s;
    int32_t columns = 0, rows = 0;
    // Each extent is one short: 3 columns where 4 are needed and 4 rows where 5 are needed. Both
    // are reported before the call fails, so a user can correct them together.
    yqpreq(model, layout, 3, 4, columns, rows, s);
    EXPECT_EQ(s.trimmedStr(), "E-At least one of MMNROW,MMNCOL is too small");
    const std::string out = output();
    const auto rowReport = out.find("'MMNROW'");
    const auto columnReport = out.find("'MMNCOL'");
    const auto summary = out.find("%% At least one of the parameters MMNROW,MMNCOL");
    ASSERT_NE(rowReport, std::string::npos) << out;
    ASSERT_NE(columnReport, std::string::npos) << out;
    ASSERT_NE(summary, std::string::npos) << out;
    EXPECT_LT(rowReport, columnReport);
    EXPECT_LT(columnReport, summary);
    // The search starts at the summary, so that the same words in an earlier report do not count.
    EXPECT_NE(out.find("has a value which is too small.", summary), std::string::npos);
}

TEST_F(SizesTest, SimulationResultsFollowTheVariables)
{
    Status s;
    modelTables.description.zvinc1.vcstat(3) = "B";  // in the results, with zeros
    // Start positions follow from the sizes: x fills 1 to 3, y 4 to 9, z 10 and 11, and w 12.
    setInts(modelTables.pass.layout.zvinc1.vcwkst, {1, 4, 10, 12});
    Vec<float> endsol, simres;
    endsol.allocate({20});
    simres.allocate({20});
    for (int i = 1; i <= 20; ++i) endsol(i) = static_cast<float>(i);
    // No expected result is -1, so an entry that still holds it was not written, as entry 13
    // shows.
    std::fill(simres.begin(), simres.end(), -1.0f);
    yqetsp(model, layout, endsol, simres, s);
    ASSERT_FALSE(s.failed()) << s.str();
    EXPECT_EQ(simres(1), 1.0f);
    EXPECT_EQ(simres(9), 9.0f);
    // The end-of-solution array has no values for z. Its two results become zero and the source
    // position does not move, which is why w takes value 10 and not 12.
    EXPECT_EQ(simres(10), 0.0f);
    EXPECT_EQ(simres(11), 0.0f);
    EXPECT_EQ(simres(12), 10.0f);  // w takes the next end-of-solution value
    EXPECT_EQ(simres(13), -1.0f);

    // The three results of x end at 3, so y has to start at 4; a start of 5 would leave a gap and
    // is refused.
    modelTables.pass.layout.zvinc1.vcwkst(2) = 5;
    yqetsp(model, layout, endsol, simres, s);
    EXPECT_EQ(s.trimmedStr(), "E-VCWKST/SimResStart problem");
}

TEST_F(SizesTest, SimulationResultsMustFitTheirArrays)
{
    Status s;
    // Without z the results need 3 + 6 + 1 = 10 entries, more than the 5 that simres has.
    setInts(modelTables.pass.layout.zvinc1.vcwkst, {1, 4, 0, 10});
    Vec<float> endsol, simres;
    endsol.allocate({20});
    simres.allocate({5});
    yqetsp(model, layout, endsol, simres, s);
    EXPECT_TRUE(s.failed());
}

TEST_F(SizesTest, PiecesOfACoefficient)
{
    struct Case {
        int32_t com, reg, expected;
    };
    // V is COM x REG: everything within 180 values gives 2; otherwise pieces + 1.
    for (const Case& c : {Case{3, 2, 2}, Case{181, 1, 3}, Case{10, 50, 4}, Case{200, 3, 7}, Case{0, 5, 2}}) {
        Status s;
        modelTables.pass.layout.zvinc5.ssz(1) = c.com;
        modelTables.pass.layout.zvinc5.ssz(2) = c.reg;
        EXPECT_EQ(yqcsmr(model, layout, 1, s), c.expected) << c.com << " x " << c.reg;
        EXPECT_FALSE(s.failed());
    }
    Status s;
    EXPECT_EQ(yqcsmr(model, layout, 3, s), 2);  // no arguments
}

// The list of sets has no pointers into it; where a block begins is the sum of the counts before
// it. Block 3 starts after 1 + 0 entries, so it takes sets 1 and 2 and has 3 x 2 = 6 components.
TEST_F(SizesTest, BlockSizesWalkTheListByRunningSums)
{
    Status s;
    Vec<int32_t> counts, sets, sizes;
    counts.allocate({3});
    sets.allocate({3});
    sizes.allocate({3});
    setInts(counts, {1, 0, 2});
    setInts(sets, {2, 1, 2});
    TextArray letters(1, 3);
    setLetters(letters, "yny");
    yqobsz(3, counts, sets, letters, modelTables.pass.layout.zvinc5.ssz, sizes, s);
    ASSERT_FALSE(s.failed()) << s.str();
    EXPECT_EQ(sizes(1), 2);
    // The letter "n" leaves the block out with size 0; an included block without sets would be an
    // empty product.
    EXPECT_EQ(sizes(2), 0);
    EXPECT_EQ(sizes(3), 6);

    // The letters have to be "y" or "n". Here the second block is the faulty one, so the check is
    // not limited to the first entry.
    letters(2) = "x";
    yqobsz(3, counts, sets, letters, modelTables.pass.layout.zvinc5.ssz, sizes, s);
    EXPECT_EQ(s.trimmedStr(), "E-Unexpected OBINCH");
}

}  // namespace sizes_test
