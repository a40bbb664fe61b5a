// The interactive closure: chosen variable by variable, and modified with the closure
// editor's line commands (set, swap, which, help, save, finish, abort), answers replayed.
#include <string>

#include <gtest/gtest.h>

#include "closure/menu_fixture.h"
#include "support/envreader.h"

namespace editor_test {

namespace {

bool has(const std::string& said, const std::string& part) { return said.find(part) != std::string::npos; }

TEST_F(ClosureMenu, PromptsChooseTheExogenousAndTheRestIsEndogenous)
{
    // v2 exogenous in full, then v3 component 2: R = 7 of 10.
    const std::string said = settle("p\nf\n2\nv2\nv3\nm\nsn v3\nsxs v3\n1\n2\nf\nu\n", 7, true);
    ASSERT_TRUE(errmes.ok()) << said << errmes.str();
    EXPECT_TRUE(has(said, "CHOICE OF WHICH original VARIABLES YOU WANT")) << said;
    EXPECT_TRUE(has(said, "(Starting modifying your current closure.)"));
    EXPECT_TRUE(has(said, "(Finished specifying closure.)"));
    EXPECT_TRUE(has(said, "(Completed specifying a closure.)"));
    EXPECT_EQ(modelTables.pass.closure.excmp(2), 2);
    EXPECT_EQ(modelTables.pass.closure.excmp(3), 1);
    EXPECT_EQ(modelTables.pass.closure.endcmp(1), 6);
    EXPECT_EQ(modelTables.pass.closure.endcmp(3), 1);
    EXPECT_EQ(clstat.nexo, 1);
    EXPECT_EQ(modelTables.pass.closure.exlst(1), 2);
    EXPECT_EQ(modelTables.pass.closure.endlst(1), 1);
}

TEST_F(ClosureMenu, EditorSwapsListsHelpsAndSaves)
{
    // All exogenous (invalid for R = 8): modify; v1 endogenous, swap v2 and v3 twice.
    const std::string said = settle(
        "x\n\nsn v1\nsw v2\nsw nosuch v2\nsw v1 v2\nsn v3\nsw v2 v3\nwx\nwn v1 v3\n?\n?sx\nhelp\nsavefile\nmod\nf\nu\n", 8,
        true);
    ASSERT_TRUE(errmes.ok()) << said << errmes.str();
    EXPECT_TRUE(has(said, "Only one variable specified.")) << said;
    EXPECT_TRUE(has(said, "There is no variable called 'nosuch'.\n (No change made.)"));
    EXPECT_TRUE(has(said, "'v1' does not have the same number of components as 'v2'."));
    EXPECT_TRUE(has(said, "All 2 component(s) of variable 'v2' set endogenous."));
    EXPECT_TRUE(has(said, "All 2 component(s) of variable 'v3' set exogenous."));
    EXPECT_TRUE(has(said, "None of the 2 component(s) of 'v2' are exogenous."));
    EXPECT_TRUE(has(said, "All of the 6 component(s) of 'v1' are endogenous."));
    EXPECT_TRUE(has(said, "sw <v1> <v2>"));
    EXPECT_TRUE(has(said, "To set ALL components of a variable exogenous."));
    EXPECT_TRUE(has(said, "This is not one of the expected commands."));
    EXPECT_TRUE(has(said, "(Environment saved.)"));
    EXPECT_EQ(modelTables.pass.closure.excmp(2), 0);
    EXPECT_EQ(modelTables.pass.closure.excmp(3), 2);
    const auto saved = testing_support::readEnvironmentFile(file("mod.en4"));
    ASSERT_TRUE(saved.ok);
    EXPECT_EQ(saved.exoPointers, (std::vector<int32_t>{0, 0, 2}));
    EXPECT_EQ(saved.endoPointers, (std::vector<int32_t>{6, 2, 0}));
}

TEST_F(ClosureMenu, AbortingAndFinishingAnInvalidClosure)
{
    // "a" then "n" goes on; "f" on an invalid closure stays; "a" gives up: back to the menu.
    std::string said = settle("x\nm\na\nn\nf\na\ny\nn\nu\n", 10, true);
    ASSERT_TRUE(errmes.ok()) << said << errmes.str();
    EXPECT_TRUE(has(said, "(Continuing to modify your current closure.)")) << said;
    EXPECT_TRUE(has(said, "you must use the 'a' command to finish closure selection.)"));
    EXPECT_TRUE(has(said, "(Giving up attempt to specify closure.)"));
    EXPECT_TRUE(has(said, "(Completed specifying a closure.)"));
    // A batch run ends at a command it cannot carry out.
    for (const std::string answers : {"x\nm\nnonsense\n", "x\nm\nf\n", "x\nm\nsave\n"}) {
        errmes.clear();
        said = settle(answers, 10, false);
        EXPECT_EQ(errmes.trimmedStr(), "E - Error in non-recovery mode") << answers << said;
    }
    errmes.clear();
    said = settle("x\nm\na\n", 10, false);
    EXPECT_TRUE(has(said, "(Aborting in non-recovery mode)")) << said << errmes.str();
}

}  // namespace

}  // namespace editor_test
