// The component-choice answers and line commands on a small table of three variables
// (u, v, w of 3, 4 and 2 components; candidates: u 1 and 3, v 2 and 4, w all): the macro
// answer, the which answer and listings of partly eligible variables, the names asked for
// by the one-or-few answer, the some answer with brief prompts, and the help.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "closure/choices.h"
#include "command/console_fixture.h"
#include "foundation/runflags.h"
#include "tables/modeltables.h"

namespace choices_test {

namespace {

// Each test gets a fresh dialogue `d` whose views and pointers refer to the fixture's own vectors
// and text arrays, so a choice made through `d` shows up directly in `chosen` and `marks`. Keep
// those vectors at their sizes, as a reallocation would leave the views in `d` dangling.
class Choices : public CleanRun {
protected:
    void SetUp() override
    {
        CleanRun::SetUp();
        zksrec(true);
        // Full prompts are set again for each test, since one test below switches them off.
        zksfpr(true);
        const char* n[] = {"u", "v", "w"};
        for (int32_t k = 1; k <= 3; ++k) names(k) = TextView(std::string_view(n[k - 1]));
        d.vars.nvar = 3;
        d.vars.names = names;
        d.vars.components = vecView(components.data(), 3);
        d.vars.argCounts = vecView(args.data(), 3);
        d.blockOffsets = vecView(offsets.data(), 3);
        d.candidates = vecView(candidates.data(), 3);
        d.candidateList = vecView(candidateList.data(), 4);
        for (int32_t c = 1; c <= 9; ++c) {
            candidateMarks(c) = TextView(std::string(1, candidateText[static_cast<std::size_t>(c - 1)]));
            marks(c) = TextView("n");
        }
        d.candidateMarks = &candidateMarks;
        d.marks = &marks;
        d.chosen = vecView(chosen.data(), 3);
        d.candidateWord = "exogenous";
        d.choiceWord = "shocked";
        d.work = vecView(work.data(), 9);
        d.model = &modelTables.description;
        d.layout = &modelTables.pass.layout;
        d.subsetMaps = &modelTables.pass.coefficients.zvinc6;
    }
    // Text printed since the last `mark()`, or all output when there was none; without a new mark,
    // a search could match the text of an earlier call.
    std::string said() { return output().substr(before); }
    void mark() { before = output().size(); }

    TextArray names{15, 3};
    // Component c of variable k sits at position offsets(k) + c of the nine marks: component 4 of
    // v is at 3 + 4 = 7.
    std::vector<int32_t> components{3, 4, 2}, args{0, 0, 0}, offsets{0, 3, 7}, candidates{2, 2, 2};
    // Component numbers count within their own variable: 1, 3 belong to u and 2, 4 to v. As w is
    // wholly eligible, it has no entries here.
    std::vector<int32_t> candidateList{1, 3, 2, 4}, chosen{0, 0, 0}, work = std::vector<int32_t>(9, 0);
    // One letter per component, u then v then w: yny, nyny, yy. These must agree with `candidates`
    // and `candidateList`.
    std::string candidateText = "ynyny" "nyyy";
    TextArray candidateMarks{1, 9}, marks{1, 9};
    ChoiceDialogue d;
    Status errmes;
    std::size_t before = 0;
    ModelTables modelTables;
};

TEST_F(Choices, MacroAnswerTakesOneComponentCandidates)
{
    // Only the first variable has both one component and one candidate; the third has a candidate
    // but three components, so it is passed over. The starting 9s and the 7 show that the call
    // overwrites every result.
    std::vector<int32_t> comps{1, 1, 3}, cands{1, 0, 1}, choice(3, 9);
    int32_t second = 7, count = 0;
    mcptr(3, vecView(comps.data(), 3), vecView(cands.data(), 3), vecView(choice.data(), 3), second, count);
    EXPECT_EQ(choice, (std::vector<int32_t>{1, 0, 0}));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(second, 0);
    zroptr(3, vecView(choice.data(), 3), count);
    EXPECT_EQ(choice, (std::vector<int32_t>{0, 0, 0}));
}

TEST_F(Choices, WhichListsEachVariablesOwnCandidates)
{
    mark();
    avlc("exogenous", 2, d, errmes);
    EXPECT_NE(said().find(" Just 2 of the 4 components of variable 'v' are\n    exogenous. These are components numbered:\n  2, 4"),
              std::string::npos)
        << said();
    mark();
    avlc("original", 3, d, errmes);
    EXPECT_NE(said().find(" Variable 'w' has 2 components."), std::string::npos) << said();
    mark();
    whichc(0, d, errmes);
    // The total adds the candidates 2 + 2 + 2, not the nine components.
    EXPECT_NE(said().find("TOTAL NUMBER OF exogenous VARIABLES IS 6."), std::string::npos) << said();
    EXPECT_NE(said().find(" Just 2 of the 4 components of 'v'\n  -- namely components:\n  2, 4"), std::string::npos)
        << said();
    EXPECT_NE(said().find(" All 2 components of 'w'"), std::string::npos);
}

TEST_F(Choices, OneOrFewNamesThenSomeComponents)
{
    mark();
    // The answer is queued before the call that reads it.
    type("w\n");
    bool ok = false;
    chfew(d, 1, ok, errmes);
    ASSERT_TRUE(ok) << said();
    EXPECT_NE(said().find(" Enter the NAME of the vector to be shocked."), std::string::npos) << said();
    EXPECT_EQ(said().find("Type in the NUMBER"), std::string::npos) << "a preset number asks no count";
    EXPECT_EQ(chosen, (std::vector<int32_t>{0, 0, 2}));
    // Brief prompts; x is refused and asked again, then u some (1), v none, w all already chosen.
    zksfpr(false);
    // The first answer left w chosen, so both the counts and the component marks are cleared
    // before the next dialogue.
    chosen = {0, 0, 0};
    for (int32_t c = 1; c <= 9; ++c) marks(c) = TextView("n");
    mark();
    // After the refused x, the lines s, 1, 1 serve u, n serves v and a serves w, which gives the
    // counts 1, 0, 2.
    type("x\ns\n1\n1\nn\na\n");
    chsome(d, ok, errmes);
    ASSERT_TRUE(errmes.ok()) << said() << errmes.str();
    EXPECT_TRUE(ok);
    EXPECT_NE(said().find("In each case enter A(ll)/S(ome)/N(one)/W(hich) to say which"), std::string::npos) << said();
    EXPECT_EQ(chosen, (std::vector<int32_t>{1, 0, 2}));
}

TEST_F(Choices, HelpForListedCommands)
{
    mark();
    chhlp("? a q x", 2, "exogenous", "shocked", "asmwcfq?", errmes);
    const std::string s = said();
    const std::size_t a = s.find("TO CHOOSE ALL exogenous COMPONENTS OF A VARIABLE");
    const std::size_t q = s.find("TO QUIT THIS ATTEMPT AT CHOOSING A SET OF VARIABLES");
    const std::size_t x = s.find("There is no command called 'x'.");
    // The npos tests are needed besides the order: npos is the largest value, so a missing last
    // text would still satisfy q < x.
    EXPECT_TRUE(a != std::string::npos && q != std::string::npos && x != std::string::npos && a < q && q < x) << s;
}

}  // namespace

}  // namespace choices_test
