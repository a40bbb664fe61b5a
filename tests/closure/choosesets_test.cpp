// Choices of components from the statements of a keyword phrase, on the model of the shock
// tests with the exogenous components eligible: subtotals taken one per call with their
// descriptions, retained components accumulated over statements, "%" commands, the
// default when no statement is given, and the refusals.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "closure/shock_fixture.h"

namespace choosesets_test {

namespace {

// Drives cmchss over the tables of the shock fixture and checks the counts per variable, the
// component list, the description and the messages it leaves. Each test goes through choose, which
// reads new statements if given, clears the status, describes the choice and returns the counts. A
// call without new statements carries on with those left by the calls before it, so the order of
// calls within a test matters. A variable chosen whole shows only in its count and adds nothing to
// the list.
class ChooseSets : public ShockStatements {
protected:
    void SetUp() override
    {
        ShockStatements::SetUp();
        modelTables.pass.closure.oncomp(1) = 5;  // the default choice: all of x
    }
    // Takes one choice of `phrase` from the statements read before (`statements` when given).
    std::vector<int32_t> choose(const std::string& phrase, char defaultLetter, const std::string& statements = "")
    {
        // An empty string leaves the statements as the previous call left them, which is how a
        // test reaches the second subtotal after the first.
        if (!statements.empty()) {
            EXPECT_TRUE(read(statements).ok());
        }
        before_ = output().size();
        errmes.clear();
        SetChoice c;
        c.restriction = "exogenous";
        c.phrase = TextView(phrase_ = phrase);
        c.defaultLetter = defaultLetter;
        c.vars = condensedVariables(modelTables.description, modelTables.pass.layout);
        c.restrictPointers = modelTables.pass.closure.excmp;
        c.restrictList = modelTables.pass.closure.exlst;
        // The default is taken as it stands, not cut down to exogenous components: letter 'd'
        // yields 5 for x, of which only 3 are exogenous.
        c.defaultPointers = modelTables.pass.closure.oncomp;
        c.defaultList = modelTables.pass.closure.endlst;
        c.pointers = modelTables.pass.closure.shcomp;
        c.list = modelTables.pass.closure.shlst;
        c.capacity = 20;
        c.capacityName = "MMLIST";
        cmchss(c, modelTables.description, modelTables.pass, zkcm, closureRecords.shkstat.nshlst, total, description,
               errmes);
        return shcomp();
    }
    std::string phrase_;
    FText<20> description;
    int32_t total = 0;
};

TEST_F(ChooseSets, SubtotalsAreTakenOnePerCallWithTheirDescriptions)
{
    // x gives its exogenous components 2, 4 and 5 and y all 3 of its own, so the list holds x's
    // three only while the total is 3 + 3 = 6.
    EXPECT_EQ(choose("subtotal", '?', "subtotal x y = first one ;\nsubtotal z = second ;"),
              (std::vector<int32_t>{3, 3, 0, 0, 0, 0}));
    ASSERT_TRUE(errmes.ok()) << said();
    EXPECT_EQ(description.trimmedStr(), "first one");
    EXPECT_EQ(shlst(), (std::vector<int32_t>{2, 4, 5}));
    EXPECT_NE(said().find("Total number (of components) chosen to\n    be summed over is 6."), std::string::npos)
        << said();
    EXPECT_EQ(choose("subtotal", '?'), (std::vector<int32_t>{0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(description.trimmedStr(), "second");
    // Both subtotals have been taken by now, and with letter '?' a missing statement is an error
    // instead of a default.
    choose("subtotal", '?');
    EXPECT_EQ(errmes.trimmedStr(), "E-set not specified");
}

struct Chosen {
    std::string statements;
    char defaultLetter;
    std::vector<int32_t> pointers;
};

TEST_F(ChooseSets, ItemsPercentCommandsAndDefaults)
{
    // The default letter matters only when no statement has the phrase: an empty XAC-retained
    // statement chooses nothing even with 'a'. Otherwise 'a' takes all exogenous components, 'n'
    // none and 'd' the default lists. %none drops what came before it, so x is lost and only w's 2
    // remain.
    for (const Chosen& c : {
             Chosen{"XAC-retained x ;\nXAC-retained y 1 3 ;", 'n', {3, 2, 0, 0, 0, 0}},
             Chosen{"XAC-retained x %none w ;", 'n', {0, 0, 0, 2, 0, 0}},
             Chosen{"XAC-retained %all ;", 'n', {3, 3, 1, 2, 0, 1}},
             Chosen{"XAC-retained %MACRO ;", 'n', {3, 3, 1, 2, 0, 1}},
             Chosen{"XAC-retained ;", 'a', {0, 0, 0, 0, 0, 0}},
             Chosen{"shock x = 1 ;", 'a', {3, 3, 1, 2, 0, 1}},
             Chosen{"shock x = 1 ;", 'n', {0, 0, 0, 0, 0, 0}},
             Chosen{"shock x = 1 ;", 'd', {5, 0, 0, 0, 0, 0}},
         }) {
        EXPECT_EQ(choose("XAC-retained", c.defaultLetter, c.statements), c.pointers) << c.statements;
        EXPECT_TRUE(errmes.ok()) << c.statements << "\n" << said();
    }
}

struct RefusedSet {
    std::string statements;
    std::string status;
};

TEST_F(ChooseSets, RefusalsStopTheRun)
{
    // Choosing y twice is refused whether the first choice came from %all or from an earlier
    // statement. Component 1 of x is refused because it is not exogenous.
    for (const RefusedSet& c : {
             RefusedSet{"XAC-retained %all y ;", "E-NOTNEW > 0 after CHAI1V called."},
             RefusedSet{"XAC-retained y ;\nXAC-retained y 2 ;", "E-NOTNEW > 0 after CHAI1V called."},
             RefusedSet{"XAC-retained %bogus ;", "E-Unknown % command"},
             RefusedSet{"XAC-retained x 1 ;", "E-Unexpected input in non-recovery mode"},
             RefusedSet{"XAC-retained q ;", "E-Unexpected input in non-recovery mode"},
         }) {
        choose("XAC-retained", 'n', c.statements);
        EXPECT_EQ(errmes.trimmedStr(), c.status) << c.statements << "\n" << said();
    }
    choose("subtotal", 'n', "subtotal y = a description much too long for the room ;");
    EXPECT_EQ(errmes.trimmedStr(), "E-Subtotal too long");
    EXPECT_NE(said().find("(Subtotal descriptions cannot exceed 20 characters.)"), std::string::npos) << said();
}

}  // namespace

}  // namespace choosesets_test
