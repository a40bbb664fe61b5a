// The closure operations one by one, on tables set up in the test: the classification of
// closure and shock statements, the endogenous complement of an exogenous list, the two
// shapes of a choice and the conversions between them, one item of a choice (restricted
// and additive-shock forms), component positions and the compact listing.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "closure/closure.h"
#include "command/cmdfile_fixture.h"
#include "foundation/runflags.h"
#include "tables/memory.h"
#include "tables/modeltables.h"

namespace closurelists_test {

namespace {

// Calls the closure routines directly on small tables and checks the counts, lists, marks and
// messages they leave. This base holds the tables and the status; the derived fixtures fill in one
// variable, a complementarity or two sets, and their tests then change single values. A choice has
// two shapes here: a count per variable with a list for the partly chosen ones, or one letter per
// component. The status is kept from call to call, so a test clears it after an expected failure
// before checking a further call.
class ClosurePieces : public CommandFileRun {
protected:
    void SetUp() override
    {
        CommandFileRun::SetUp();
        zksrec(false);
    }
    ModelTables modelTables;
    Status errmes;
};

struct Classified {
    std::string statements;
    int32_t closure, shocks, levels;
};

TEST_F(ClosurePieces, StatementsAreClassifiedAndLeftUntaken)
{
    // The shocks flag needs a closure statement too: a lone shock gives 0, 0, 0. An ashock sets
    // it, but a tshock does not. The levels flag is set by a change statement or by a shock with
    // rate%, in either case of letters, but not by uniform or by an ashock with rate%.
    for (const Classified& c : {
             Classified{"shock p = 1 ;\n", 0, 0, 0},
             Classified{"rest endogenous ;\n", 1, 0, 0},
             Classified{"exogenous p ;\nchange p = 1 ;\n", 1, 1, 1},
             Classified{"exogenous p ;\nshock p = uniform 1 ;\n", 1, 1, 0},
             Classified{"exogenous p ;\nshock p = 1 ;\nshock f = RATE% 3 ;\n", 1, 1, 1},
             Classified{"exogenous p ;\nashock p = rate% 3 ;\n", 1, 1, 0},
             Classified{"exogenous p ;\ntshock p = 1 ;\n", 1, 0, 0},
         }) {
        ASSERT_FALSE(read(c.statements).failed()) << c.statements;
        // Starting from -1 makes a flag that yqclos never sets fail the comparison, since the
        // expected values are 0 or 1.
        int32_t closure = -1, shocks = -1, levels = -1;
        yqclos(closure, shocks, levels, zkcm, errmes);
        ASSERT_TRUE(errmes.ok()) << errmes.str();
        EXPECT_EQ(closure, c.closure) << c.statements;
        EXPECT_EQ(shocks, c.shocks) << c.statements;
        EXPECT_EQ(levels, c.levels) << c.statements;
        // Classifying must not use the statements up, so the entry of each one has to be positive
        // still when yqclos returns.
        for (int32_t i = 1; i <= zkcm.ncmst; ++i) EXPECT_GT(zkcm.cmst(i), 0) << c.statements << " statement " << i;
    }
}

// Condensed variables of `tables` with the given component counts.
void condensed(ModelTables& tables, const std::vector<int32_t>& components, Status& errmes, int32_t listLength = 20)
{
    const int32_t n = static_cast<int32_t>(components.size());
    // The allocations come before the writes below, which fill one name and one component count
    // per variable. listLength bounds the component lists, so a test that lists more than 20
    // components has to pass a larger value.
    zvinc1::allcvc(tables, n, errmes);
    zvinc5::allmli(tables.pass.closure, tables.pass.simulation, listLength, errmes);
    tables.description.zvinc1.NUMCVC = n;
    for (int32_t v = 1; v <= n; ++v) {
        tables.pass.layout.zvinc1.cvcnam(v) = TextView("v" + std::to_string(v));
        tables.pass.layout.zvinc1.cvcncp(v) = components[static_cast<std::size_t>(v - 1)];
    }
}

TEST_F(ClosurePieces, EndogenousListIsTheComplementOfTheExogenousOne)
{
    condensed(modelTables, {5, 3, 2}, errmes);
    // v1 has 2 of its 5 components exogenous and v2 all 3. Only v1 is partly exogenous, so exlst
    // holds its 2 and 4 and nothing for v2.
    modelTables.pass.closure.excmp(1) = 2;
    modelTables.pass.closure.excmp(2) = 3;
    modelTables.pass.closure.excmp(3) = 0;
    modelTables.pass.closure.exlst(1) = 2;
    modelTables.pass.closure.exlst(2) = 4;
    ClosureRecord clstat;
    clstat.nexo = 2;
    std::vector<int32_t> work(5, 0);
    opptr(modelTables.description, modelTables.pass.layout, modelTables.pass.closure, modelTables.pass.simulation,
          vecView(work.data(), 5), clstat, errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    // The counts are what is left over: 5 - 2 = 3, 3 - 3 = 0 and 2 - 0 = 2.
    EXPECT_EQ((std::vector<int32_t>{modelTables.pass.closure.endcmp(1), modelTables.pass.closure.endcmp(2), modelTables.pass.closure.endcmp(3)}),
              (std::vector<int32_t>{3, 0, 2}));
    // nendo is the length of the list, not the number of endogenous components. v3 is wholly
    // endogenous and adds no entries, which leaves the 3 of v1 although 5 components are
    // endogenous.
    ASSERT_EQ(clstat.nendo, 3);
    EXPECT_EQ((std::vector<int32_t>{modelTables.pass.closure.endlst(1), modelTables.pass.closure.endlst(2), modelTables.pass.closure.endlst(3)}),
              (std::vector<int32_t>{1, 3, 5}));
}

TEST_F(ClosurePieces, MarksAndListsConvertBothWays)
{
    const std::vector<int32_t> components{3, 1, 4, 2};
    // The cases are nothing chosen, everything chosen, and two mixtures of whole, partial and
    // unchosen variables.
    for (const std::vector<int32_t>& pointers : {std::vector<int32_t>{0, 0, 0, 0}, std::vector<int32_t>{3, 1, 4, 2},
                                                 std::vector<int32_t>{1, 1, 3, 0}, std::vector<int32_t>{2, 0, 1, 1}}) {
        // The partly chosen variables' last components, increasing within each.
        std::vector<int32_t> list;
        for (std::size_t v = 0; v < components.size(); ++v) {
            // A count of 0 or of all components says everything by itself, so such a variable has
            // no list entries.
            if (pointers[v] == 0 || pointers[v] == components[v]) continue;
            // For counts 1, 1, 3, 0 the first variable gives component 3, the second is whole, and
            // the third gives 2, 3 and 4, so the list is 3, 2, 3, 4.
            for (int32_t c = components[v] - pointers[v] + 1; c <= components[v]; ++c) list.push_back(c);
        }
        // The extra zero keeps the vector from being empty when no variable is partly chosen, as
        // in the first two cases. The comparison below leaves it out again.
        list.push_back(0);
        TextArray marks(1, 12);
        std::vector<int32_t> ptr = pointers, comps = components;
        ssltc('y', 'n', vecView(ptr.data(), 4), vecView(list.data(), static_cast<int64_t>(list.size())),
              vecView(comps.data(), 4), 10, 4, 12, 2, marks, errmes);
        ASSERT_TRUE(errmes.ok()) << errmes.str();
        // Filled with -1, which is no component number, so that a place counted in written but not
        // filled cannot match the list.
        std::vector<int32_t> back(12, -1);
        int32_t written = 0;
        ssctl('y', 2, marks, 4, vecView(comps.data(), 4), 0, vecView(ptr.data(), 4), 12, "MMLIST", 0,
              vecView(back.data(), 12), written, errmes);
        ASSERT_TRUE(errmes.ok()) << errmes.str();
        EXPECT_EQ(std::vector<int32_t>(back.begin(), back.begin() + written),
                  std::vector<int32_t>(list.begin(), list.end() - 1));
    }
    // Counts that disagree with the marks are an internal fault.
    TextArray marks(1, 10);
    for (int i = 1; i <= 10; ++i) marks(i) = "n";
    // One component of the first variable is marked, while the count passed for it is 2.
    marks(2) = "y";
    std::vector<int32_t> comps = components, ptr{2, 0, 0, 0}, back(12, 0);
    int32_t written = 0;
    ssctl('y', 1, marks, 4, vecView(comps.data(), 4), 0, vecView(ptr.data(), 4), 12, "MMLIST", 0,
          vecView(back.data(), 12), written, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-Count mismatch");
}

// One variable v1 of 6 components for the choices below.
class ChoiceOfOneVariable : public ClosurePieces {
protected:
    // The item looks at the fixture's members through views of one entry, so a test sets eligible
    // or reads pointer directly and the item sees the same number. The members must therefore live
    // as long as the item. Mark and mode are left to the tests.
    void SetUp() override
    {
        ClosurePieces::SetUp();
        names = TextArray(15, 1);
        names(1) = "v1";
        levels = TextArray(12, 1);
        marks = TextArray(1, 6);
        restrict = TextArray(1, 6);
        item.vars.nvar = 1;
        item.vars.names = names;
        item.vars.levelsNames = levels;
        item.vars.components = vecView(&count, 1);
        item.blockOffsets = vecView(&offset, 1);
        item.name = "v1";
        item.marks = &marks;
        item.pointers = vecView(&pointer, 1);
        item.description = "shocked";
        item.restrictMarks = &restrict;
        item.restrictDescription = "exogenous";
        item.eligible = vecView(&eligible, 1);
    }
    // The text must have at least six letters, one for each component of v1, since the loop reads
    // six without checking the length.
    void set(TextArray& t, const std::string& letters)
    {
        for (int i = 1; i <= 6; ++i) t(i) = std::string(1, letters[static_cast<std::size_t>(i - 1)]);
    }
    std::string letters(const TextArray& t) const
    {
        std::string s;
        for (int i = 1; i <= 6; ++i) s += t(i)[0];
        return s;
    }
    // Returns only what this call printed, so a search in the text cannot find a message of an
    // earlier call. The outcome and the status stay in the fixture.
    std::string choose()
    {
        const std::size_t before = output().size();
        cai1v2(item, outcome, errmes);
        return output().substr(before);
    }
    TextArray names, levels, marks, restrict;
    int32_t count = 6, offset = 0, pointer = 0, eligible = 0;
    std::vector<int32_t> numbers{5, 3};
    ChoiceItem item;
    ChoiceOutcome outcome;
};

TEST_F(ChoiceOfOneVariable, ListedComponentsAreReportedInIncreasingOrder)
{
    set(marks, "nnnynn");
    item.mark = 'y';
    item.description = "summed over";
    // Mode 's' makes the item take the components in numbers; the tests that leave the mode alone
    // choose without a list.
    item.mode = 's';
    item.numbers = vecView(numbers.data(), 2);
    item.count = 2;
    const std::string said = choose();
    ASSERT_TRUE(outcome.success) << said << errmes.str();
    // Components 3 and 5 join component 4, which was marked beforehand and stays marked. The count
    // starts from 0 and grows by the two new ones only, giving 2. The numbers were given as 5, 3
    // but must be printed in increasing order.
    EXPECT_EQ(letters(marks), "nnyyyn");
    EXPECT_EQ(pointer, 2);
    EXPECT_NE(said.find("have been chosen to be summed over :\n  3, 5"), std::string::npos) << said;
}

TEST_F(ChoiceOfOneVariable, RestrictionLimitsTheChoiceToEligibleComponents)
{
    set(restrict, "xnxnnx");
    // The number of eligible components is passed apart from the marks and has to agree with them:
    // the letters xnxnnx hold three.
    eligible = 3;
    set(marks, "nnnnnn");
    item.restricted = true;
    item.mark = 'y';
    std::string said = choose();
    ASSERT_TRUE(outcome.success) << said << errmes.str();
    // With no list given, the choice is the eligible components 1, 3 and 6. As that is 3 of 6, the
    // message must not speak of all components.
    EXPECT_EQ(letters(marks), "ynynny");
    EXPECT_EQ(outcome.chosen, 3);
    EXPECT_EQ(said.find("All components"), std::string::npos) << said;

    // A listed component that is not eligible refuses the whole item, changing nothing.
    set(marks, "nnnnnn");
    // The first choice left a count of 3 here, so it is set back together with the marks.
    // Otherwise the check for 0 could not tell whether the refused item changed it.
    pointer = 0;
    item.mode = 's';
    item.numbers = vecView(numbers.data(), 2);
    item.count = 2;
    errmes.clear();
    said = choose();
    EXPECT_EQ(errmes.trimmedStr(), "E-Unexpected input in non-recovery mode");
    // Component 3 is eligible and would have been accepted alone, yet it stays unmarked because 5
    // in the same list is refused.
    EXPECT_EQ(letters(marks), "nnnnnn");
    EXPECT_EQ(pointer, 0);
    EXPECT_NE(said.find("Component number 5 of variable 'v1' is not exogenous"), std::string::npos) << said;
}

TEST_F(ChoiceOfOneVariable, AVariableWithNoEligibleComponentIsRefusedUnlessAllowed)
{
    set(restrict, "nnnnnn");
    set(marks, "nnnnnn");
    eligible = 0;
    item.restricted = true;
    std::string said = choose();
    EXPECT_EQ(errmes.trimmedStr(), "E-Unexpected input in non-recovery mode");
    EXPECT_NE(said.find("No components of 'v1' are exogenous."), std::string::npos) << said;
    EXPECT_NE(said.find("Hence none can be chosen to be shocked."), std::string::npos) << said;
    // With noneExogenousOk set, the same item succeeds with nothing chosen. The two descriptions
    // are tried in turn because the outcome must not depend on the wording.
    for (const char* description : {"summed over", "shocked"}) {
        errmes.clear();
        item.description = std::string_view(description);
        item.noneExogenousOk = true;
        said = choose();
        EXPECT_TRUE(outcome.success && errmes.ok()) << description << said;
        EXPECT_EQ(outcome.chosen, 0);
        EXPECT_EQ(letters(marks), "nnnnnn");
    }
}

TEST_F(ChoiceOfOneVariable, AdditiveShocksLeaveTheirOwnMarks)
{
    set(marks, "nyatnn");
    item.mark = 'a';
    item.tempMark = '?';
    std::string said = choose();
    ASSERT_TRUE(outcome.success) << said << errmes.str();
    // Components 2 to 4 already carry a shock mark, y, a or t, and take the capital of the new
    // mark, while the unchosen ones turn from n to N. Only the a under component 3 was an ashock
    // before, so 1 counts as already chosen.
    EXPECT_EQ(letters(marks), "NAAANN");
    EXPECT_EQ(outcome.chosen, 3);
    EXPECT_EQ(outcome.already, 1);
    EXPECT_NE(said.find("chosen to be \"ashocked\""), std::string::npos) << said;
    // A tshock counts an existing ashock as already chosen.
    set(marks, "nyatnn");
    item.mark = 't';
    said = choose();
    // Here both the a and the t count as already chosen, which makes 2; the plain shock y does
    // not.
    EXPECT_EQ(letters(marks), "NTTTNN");
    EXPECT_EQ(outcome.already, 2);
    // Any other mark under a chosen component is an internal fault.
    set(marks, "nqnnnn");
    errmes.clear();
    // The mark 't' is still set from the step before, and the letter q under component 2 is none
    // of n, y, a and t.
    choose();
    EXPECT_EQ(errmes.trimmedStr(), "E-Unexpected SUBSET case 0");
}

TEST_F(ClosurePieces, PositionsAndCompactListing)
{
    std::vector<int32_t> positions{2, 3}, sizes{3, 4};
    // With no positions the result is 1, the place of a scalar. For positions 2, 3 in sizes 3, 4
    // the first index runs fastest, so the place is 2 + 3 * (3 - 1) = 8.
    EXPECT_EQ(tbdfor(0, vecView(positions.data(), 2), vecView(sizes.data(), 2), errmes), 1);
    EXPECT_EQ(tbdfor(2, vecView(positions.data(), 2), vecView(sizes.data(), 2), errmes), 2 + 3 * 2);
    tbdfor(11, vecView(positions.data(), 2), vecView(sizes.data(), 2), errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-NOT YET IMPLEMENTED");
    EXPECT_TRUE(shows("Not implemented for N = 11."));

    errmes.clear();
    std::vector<int32_t> list{1, 2, 3, 5, 7, 8, 9, 10};
    const std::size_t before = output().size();
    prcmp(0, vecView(list.data(), 8), 8, 1, 80, errmes);
    // Neighbouring numbers are joined: 1, 2, 3 become 1 - 3 and 7 to 10 become 7 - 10, while 5
    // stands alone.
    EXPECT_EQ(output().substr(before), "  1 - 3, 5, 7 - 10\n");
    // The same list with 3 as the last argument in place of 80 leaves too little room even for the
    // first part.
    prcmp(0, vecView(list.data(), 8), 8, 1, 3, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-No room to write next part");
}

}  // namespace

namespace {

// Variables "$del_Comp", cv, ev (condensed) and bv (backsolved); one complementarity.
class Complementarity : public ClosurePieces {
protected:
    void SetUp() override
    {
        ClosurePieces::SetUp();
        zvinc1::allvc(modelTables, 4, errmes);
        const char* names[4] = {"$del_Comp", "cv", "ev", "bv"};
        const char* status[4] = {"c", "c", "c", "b"};
        for (int32_t i = 1; i <= 4; ++i) {
            modelTables.description.zvinc1.vcnam(i) = std::string_view(names[i - 1]);
            modelTables.description.zvinc1.vcstat(i) = std::string_view(status[i - 1]);
        }
        modelTables.description.zvinc1.NUMVC = 4;
        // The helper names the condensed variables v1 to v3, so the next line puts the model's
        // names over them. bv is backsolved and gets no place among them.
        condensed(modelTables, {1, 2, 2}, errmes);
        for (int32_t v = 1; v <= 3; ++v) modelTables.pass.layout.zvinc1.cvcnam(v) = modelTables.description.zvinc1.vcnam(v);
        // The offsets are running sums of the component counts 1, 2, 2, so the marks of v start at
        // colbfc(v) + 1: place 1, then 2 and 4, five marks in all.
        modelTables.pass.closure.colbfc(1) = 0;
        modelTables.pass.closure.colbfc(2) = 1;
        modelTables.pass.closure.colbfc(3) = 3;
        zvinc5::allmnc(modelTables.pass.closure, modelTables.pass.simulation, 5, errmes);
        zvcomp::yqalcp(modelTables.description.zvcomp, "p", 1, errmes);
        modelTables.description.zvcomp.NUMCP = 1;
        // The entries are places in the list of all four variables, not among the condensed ones;
        // the second test relies on this when it points to bv as 4.
        modelTables.description.zvcomp.cpint(7, 1) = 2;  // cv exogenous
        modelTables.description.zvcomp.cpint(4, 1) = 3;  // ev endogenous
        ASSERT_TRUE(errmes.ok()) << errmes.str();
    }
    std::string marks() const
    {
        std::string s;
        for (int i = 1; i <= 5; ++i) s += modelTables.pass.closure.sbset1(i)[0];
        return s;
    }
};

TEST_F(Complementarity, SystemVariablesAreForcedBeforeTheStatements)
{
    yqcpbc(modelTables.description, modelTables.pass.layout, modelTables.pass.closure, true, errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    // Place 1 is $del_Comp, places 2 and 3 are cv and places 4 and 5 are ev. The counts must
    // follow the marks, hence 2 exogenous for cv and 2 endogenous for ev.
    EXPECT_EQ(marks(), "xxxnn");
    EXPECT_EQ(modelTables.pass.closure.excmp(2), 2);
    EXPECT_EQ(modelTables.pass.closure.endcmp(3), 2);
    EXPECT_TRUE(shows(" (All components of complementarity variable \"$del_Comp\""));
    EXPECT_TRUE(shows("automatically set endogenous.)"));

    // Without complementarities every mark is "u" and every count 0.
    modelTables.description.zvcomp.NUMCP = 0;
    // The tables still hold the marks and counts of the first call, so this also shows that they
    // are reset. The false flag, refused when there is a complementarity, is accepted here.
    yqcpbc(modelTables.description, modelTables.pass.layout, modelTables.pass.closure, false, errmes);
    EXPECT_EQ(marks(), "uuuuu");
    EXPECT_EQ(modelTables.pass.closure.excmp(2), 0);
}

TEST_F(Complementarity, ForcingNeedsACommandFileAndCondensedVariables)
{
    yqcpbc(modelTables.description, modelTables.pass.layout, modelTables.pass.closure, false, errmes);
    // The refusal comes from the false flag alone, as the tables are those that the test above
    // accepts.
    EXPECT_EQ(errmes.trimmedStr(), "E-Command file must be used");
    errmes.clear();
    modelTables.description.zvcomp.cpint(4, 1) = 4;  // bv is backsolved
    yqcpbc(modelTables.description, modelTables.pass.layout, modelTables.pass.closure, true, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-Complementarity variable condensed out");
    EXPECT_TRUE(shows("But variable \"bv\" is not in the condensed system."));
}

}  // namespace

namespace {

// Sets REG (10) and COM (37); condensed variables a, b (REG*COM, fully endogenous), c
// (REG*COM, 200 endogenous components) and d (COM*REG, exogenous) named v1 to v4; three condensed
// equations over REG*COM.
class ClosureListing : public ClosurePieces {
protected:
    void SetUp() override
    {
        ClosurePieces::SetUp();
        zvinc5::allst(modelTables, "p", 2, errmes);
        modelTables.pass.layout.zvinc5.NUMST = 2;
        modelTables.pass.layout.zvinc5.stnm(1) = "REG";
        modelTables.pass.layout.zvinc5.stnm(2) = "COM";
        modelTables.pass.layout.zvinc5.ssz(1) = 10;
        modelTables.pass.layout.zvinc5.ssz(2) = 37;
        // Each variable has 10 * 37 = 370 components. The list length of 400 leaves room for the
        // 200 endogenous and 170 exogenous entries written below.
        condensed(modelTables, {370, 370, 370, 370}, errmes, 400);
        zvinc1::allcvs(modelTables, 8, errmes);
        // Two set numbers for each variable: the first three take REG then COM, the fourth COM
        // then REG. The order makes a different type, although both have size 370.
        const int32_t sets[8] = {1, 2, 1, 2, 1, 2, 2, 1};
        for (int32_t k = 1; k <= 8; ++k) modelTables.pass.layout.zvinc1.cvcstn(k) = sets[k - 1];
        for (int32_t v = 1; v <= 4; ++v) modelTables.pass.layout.zvinc1.cvcnin(v) = 2;
        const int32_t endo[4] = {370, 370, 200, 0};
        for (int32_t v = 1; v <= 4; ++v) {
            modelTables.pass.closure.endcmp(v) = endo[v - 1];
            modelTables.pass.closure.excmp(v) = 370 - endo[v - 1];
        }
        // Only v3 is partly endogenous, so the lists belong to it alone: 1 to 200 endogenous and
        // 201 to 370 exogenous. Together they cover its 370 components without overlap.
        for (int32_t k = 1; k <= 200; ++k) modelTables.pass.closure.endlst(k) = k;
        for (int32_t k = 1; k <= 170; ++k) modelTables.pass.closure.exlst(k) = 200 + k;
        zvinc1::alleq(modelTables, 3, errmes);
        zvinc1::alleqs(modelTables.description.zvinc1, 6, errmes);
        modelTables.description.zvinc1.NUMEQ = 3;
        for (int32_t e = 1; e <= 3; ++e) {
            modelTables.description.zvinc1.eqstat(e) = "c";
            modelTables.description.zvinc1.eqnind(e) = 2;
            // Each equation owns two entries of eqstn, so the three start at 1, 3 and 5.
            modelTables.description.zvinc1.eqstnp(e) = 2 * e - 1;
            modelTables.description.zvinc1.eqstn(2 * e - 1) = 1;
            modelTables.description.zvinc1.eqstn(2 * e) = 2;
        }
        ASSERT_TRUE(errmes.ok()) << errmes.str();
    }
};

TEST_F(ClosureListing, TypesCompareEquationsWithEndogenousComponents)
{
    const std::size_t before = output().size();
    enecl(modelTables.description, modelTables.pass.layout, modelTables.pass.closure, errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    const std::string said = output().substr(before);
    // The searches below start from these headings, so that text of one type is not looked for
    // ahead of its own section.
    const std::size_t regCom = said.find("! REG*COM  [Size: 10x37=370.]");
    const std::size_t comReg = said.find("! COM*REG  [Size: 37x10=370.]");
    ASSERT_TRUE(regCom != std::string::npos && comReg != std::string::npos) << said;
    // Three equations of 370 make 1110, against 370 + 370 + 200 = 940 endogenous components. The
    // two totals differ, which brings the warning.
    EXPECT_NE(said.find("! 3 equations\n ! 2 variables with ALL components endogenous\n ! 1 var with SOME endog "
                        "components. (Total these endog comps is 200.)\n ! Total equations here is 1110. Total endog "
                        "comps here is 940.\n  ?? Possible closure problem here ??",
                        regCom),
              std::string::npos)
        << said;
    EXPECT_NE(said.find(" v3\n  1 - 200\n", regCom), std::string::npos) << said;
    // d's type has no equations and no endogenous component: its counts agree.
    EXPECT_NE(said.find(" There may be a problem with the following 1 argument types:\n   REG*COM\n  Of course"),
              std::string::npos)
        << said;
    EXPECT_NE(said.find("! 0 equations\n ! 0 variables with ALL components endogenous\n Exogenous\n v4\n  ;", comReg),
              std::string::npos)
        << said;
}

}  // namespace

}  // namespace closurelists_test
