// Choosing shocked components among the exogenous at the terminal, answers replayed: each
// menu answer and line command, the listings and help, and the refusals of a batch run and
// of recovery mode.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "closure/shock_fixture.h"

namespace interactive_test {

namespace {

// choose() replays a set of answers through chss, with the exogenous components as the eligible
// ones, and the tests then compare the stored choice, its order and the console text. The closure
// tables are not reset between calls in one test, so these tests also depend on each choice
// replacing the one before.
class InteractiveChoiceRun : public ShockStatements {
protected:
    // Exogenous: x 2, 4, 5; y all; z; w all; k (10 components).
    ChoiceResult choose(const std::string& letters, const std::string& answers)
    {
        type(answers);
        before_ = output().size();
        errmes.clear();
        InteractiveChoice c;
        c.eligibleKind = "exogenous";
        c.description = "shocked";
        // The letters are the menu answers on offer. They also decide whether anything is asked: a
        // single "a" or "n" is carried out without a prompt, and without "n" an empty choice is
        // not accepted.
        c.letters = TextView(letters);
        c.vars = condensedVariables(modelTables.description, modelTables.pass.layout);
        // The exogenous choice limits what can be shocked, and the result goes to shcomp and shlst
        // in the same form: a count for each variable, and component numbers only for variables
        // chosen in part. For x that is the count 3 and the list 2, 4, 5.
        c.restrictPointers = modelTables.pass.closure.excmp;
        c.restrictList = modelTables.pass.closure.exlst;
        c.pointers = modelTables.pass.closure.shcomp;
        c.list = modelTables.pass.closure.shlst;
        c.capacity = 20;
        c.capacityName = "MMLIST";
        c.keepOrder = true;
        // One slot for each of the six variables. It receives variable numbers in the order they
        // were chosen, while shcomp stays in variable order.
        c.order = vecView(order_.data(), static_cast<int64_t>(order_.size()));
        c.model = &modelTables.description;
        c.layout = &modelTables.pass.layout;
        c.subsetMaps = &modelTables.pass.coefficients.zvinc6;
        ChoiceResult result;
        chss(c, result, errmes);
        // The length has to follow the list into the shock record, or the record would still
        // describe the previous choice.
        closureRecords.shkstat.nshlst = result.listLength;
        return result;
    }
    std::vector<int32_t> order(const ChoiceResult& r) const
    {
        // Only the first r.ordered entries belong to this choice. order_ is not cleared between
        // calls, so later slots may hold numbers from an earlier one.
        return {order_.begin(), order_.begin() + r.ordered};
    }
    bool says(const std::string& text) { return said().find(text) != std::string::npos; }
    std::vector<int32_t> order_ = std::vector<int32_t>(6, 0);
};

TEST_F(InteractiveChoiceRun, OnlyLetterGivesTheWholeRestrictingChoiceUnasked)
{
    const ChoiceResult r = choose("a", "");
    ASSERT_TRUE(errmes.ok()) << said();
    EXPECT_EQ(r.total, 10);
    // The counts add up to the total of 10: 3 + 3 + 1 + 2 + 0 + 1. Only x needs list entries,
    // because just 3 of its 5 components are exogenous; the others are chosen whole or not at all.
    EXPECT_EQ(shcomp(), (std::vector<int32_t>{3, 3, 1, 2, 0, 1}));
    EXPECT_EQ(shlst(), (std::vector<int32_t>{2, 4, 5}));
    EXPECT_FALSE(says("CHOICE OF WHICH")) << said();
    EXPECT_FALSE(says("Total number (of components)"));
}

struct Answered {
    std::string answers;
    std::vector<int32_t> shcomp;
    std::vector<int32_t> shlst;
    std::vector<int32_t> order;
};

TEST_F(InteractiveChoiceRun, EachAnswerChoosesItsComponents)
{
    // The order column differs from variable order where the answers do: naming z and then y gives
    // 3, 2, although shcomp still has y in place 2 and z in place 3.
    for (const Answered& c : {
             Answered{"1\ny\n", {0, 3, 0, 0, 0, 0}, {}, {2}},
             Answered{"f\n2\nz\ny\n", {0, 3, 1, 0, 0, 0}, {}, {3, 2}},
             Answered{"m\n", {0, 0, 1, 0, 0, 1}, {}, {3, 6}},
             // x some (2 and 4), y none, z all, w which then none, k none.
             Answered{"s\ns\n2\n2 4\nn\na\nw\nn\nn\n", {2, 0, 1, 0, 0, 0}, {2, 4}, {1, 3}},
             Answered{"L\na y z\nc\nf\n", {0, 3, 1, 0, 0, 0}, {}, {2, 3}},
             Answered{"L\ns x\n2\n2 5\nf\n", {2, 0, 0, 0, 0, 0}, {2, 5}, {1}},
             // An empty answer is the lists dialogue; its m chooses the variables without
             // arguments (here all of them), the menu's m those of one component.
             Answered{"\nm\nf\n", {3, 3, 1, 2, 0, 1}, {2, 4, 5}, {1, 2, 3, 4, 6}},
             Answered{"w\nm\n", {0, 0, 1, 0, 0, 1}, {}, {3, 6}},
         }) {
        const ChoiceResult r = choose("amn1fsLw", c.answers);
        ASSERT_TRUE(errmes.ok()) << c.answers << "\n" << said();
        EXPECT_EQ(shcomp(), c.shcomp) << c.answers;
        EXPECT_EQ(shlst(), c.shlst) << c.answers;
        EXPECT_EQ(order(r), c.order) << c.answers;
    }
    // Three names are the fewest that bring out all three prompts: first, next and last. The total
    // is y 3 + z 1 + k 1 = 5.
    choose("amn1fsLw", "f\n3\ny\nz\nk\n");
    EXPECT_TRUE(says(" Enter the NAME of the first vector to be shocked.")) << said();
    EXPECT_TRUE(says(" Enter the NAME of the next vector to be shocked."));
    EXPECT_TRUE(says(" Enter the NAME of the last vector to be shocked."));
    EXPECT_TRUE(says("Total number (of components) chosen to\n    be shocked is 5."));
    // The w only lists what is eligible and returns to the menu, so a second answer is needed to
    // end the choice; n then chooses nothing.
    choose("amn1fsLw", "w\nn\n");
    EXPECT_TRUE(says(" Just 3 of the 5 components of 'x'")) << said();
    EXPECT_TRUE(says(" All 3 components of 'y'"));
    EXPECT_TRUE(says("You will now be asked again to choose the\n       shocked variables."));
}

TEST_F(InteractiveChoiceRun, LineCommandsListAndHelp)
{
    // One help line can ask about several commands. The unknown x is reported without ending the
    // batch run, so the commands after it still work. The total of 3 counts the components of y,
    // not variables.
    choose("L", "? a q x\na y\nc\nf\n");
    ASSERT_TRUE(errmes.ok()) << said();
    EXPECT_TRUE(says("TO CHOOSE ALL exogenous COMPONENTS OF A VARIABLE")) << said();
    EXPECT_TRUE(says("TO QUIT THIS ATTEMPT AT CHOOSING A SET OF VARIABLES"));
    EXPECT_TRUE(says("There is no command called 'x'."));
    EXPECT_TRUE(says("TOTAL NUMBER OF shocked VARIABLES (SO FAR) IS 3."));
    choose("L", "a\nf\n");
    EXPECT_TRUE(says("No variables specified. (No change made.)")) << said();
    EXPECT_EQ(errmes.trimmedStr(), "E-Unexpected input in non-recovery mode");
    choose("L", "a (NOSUCH)\n");
    EXPECT_TRUE(errmes.failed()) << said();
}

struct RefusedChoice {
    std::string letters;
    std::string answers;
    std::string status;
    std::string line;
};

TEST_F(InteractiveChoiceRun, BatchRunsEndAtABadAnswer)
{
    // None of these runs has recovery mode on, so the first unacceptable answer ends the choice
    // with a failed status. Giving up with q counts as one too, whereas recovery mode asks whether
    // the user is sure.
    for (const RefusedChoice& c : {
             RefusedChoice{"amn1fsLw", "L\nzz\n", "E - Error in non-recovery mode", "This is not one of the expected commands."},
             RefusedChoice{"amn1fsLw", "1\nnone\n", "E-Unexpected input in non-recovery mode", "'none' is not one of the variables."},
             RefusedChoice{"amn1fsLw", "f\n2\ny\ny\n", "E - Error in non-recovery mode", "This is a repetition since vector 'y' has"},
             RefusedChoice{"amn1fsLw", "L\nq\n", "E-Unexpected input in non-recovery mode", "Please make your choice again."},
             RefusedChoice{"am1fsLw", "x\n", "E-Unexpected choice in batch", ""},
         }) {
        choose(c.letters, c.answers);
        EXPECT_NE(errmes.str().find(c.status), std::string::npos) << c.answers << "\n" << errmes.str() << said();
        EXPECT_TRUE(says(c.line)) << c.answers << "\n" << said();
    }
    // Nothing chosen where one is needed: asked again, in a batch run too.
    choose("am1fsLw", "L\nf\na\n");
    // The f finishes with nothing chosen and n is not among the letters, so the menu comes back
    // and takes the a. Unlike a bad answer this leaves no error.
    EXPECT_TRUE(errmes.ok()) << said();
    EXPECT_TRUE(says("This is not a valid choice since there must be at least one."));
}

TEST_F(InteractiveChoiceRun, NoVectorVariablesToChooseIsARefusedChoice)
{
    // With every count at zero nothing is eligible, so f is refused before it needs an answer;
    // that is why none is typed.
    for (int32_t v = 1; v <= modelTables.description.zvinc1.NUMCVC; ++v) modelTables.pass.closure.excmp(v) = 0;
    choose("f", "");
    EXPECT_EQ(errmes.trimmedStr(), "E - Error in non-recovery mode");
    EXPECT_TRUE(says("There are no exogenous vector variables available for selection.")) << said();
}

TEST_F(InteractiveChoiceRun, RecoveryModeAsksAgain)
{
    zksrec(true);
    // The second y is a repetition and brings the menu back. Then q is taken back with n, and the
    // line commands go on to choose z. The y accepted before the repetition must not survive, so
    // only z is in the result.
    choose("amn1fsLw", "f\n2\ny\ny\nL\nq\nn\na z\nf\n");
    ASSERT_TRUE(errmes.ok()) << said();
    EXPECT_TRUE(says("Please make your choice again."));
    EXPECT_TRUE(says("Are you sure [y/n] ?"));
    EXPECT_EQ(shcomp(), (std::vector<int32_t>{0, 0, 1, 0, 0, 0}));
    // The single letter n asks nothing and also clears the z chosen just before.
    choose("n", "");
    EXPECT_TRUE(errmes.ok());
    EXPECT_EQ(shcomp(), (std::vector<int32_t>{0, 0, 0, 0, 0, 0})) << "none is a valid choice where allowed";
}

}  // namespace

}  // namespace interactive_test
