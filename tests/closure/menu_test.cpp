// The closure menu of an interactive run: all exogenous, all endogenous, giving up (with
// and without the question whether the user is sure), and a menu answer refused in a
// batch run.
#include <string>

#include <gtest/gtest.h>

#include "closure/menu_fixture.h"

namespace menu_test {

namespace {

TEST_F(ClosureMenu, AllEndogenousIsValidWhenEveryComponentHasAnEquation)
{
    const std::string said = settle("n\nu\n", 10, true);
    ASSERT_TRUE(errmes.ok()) << said << errmes.str();
    EXPECT_FALSE(clstat.gaveUp);
    EXPECT_NE(said.find("How do you want to start specifying your closure ?"), std::string::npos);
    EXPECT_NE(said.find("there are 0 exogenous and 10 endogenous.]"), std::string::npos) << said;
    EXPECT_NE(said.find("(Completed specifying a closure.)"), std::string::npos);
    EXPECT_EQ(modelTables.pass.closure.endcmp(1), 6);
    EXPECT_EQ(clstat.nexo + clstat.nendo, 0);
}

TEST_F(ClosureMenu, AllExogenousThatIsNotValidCanBeGivenUp)
{
    // Not valid: start again, then all exogenous is not valid either, give up and be sure.
    const std::string said = settle("x\ns\nx\ng\ny\n", 7, true);
    ASSERT_TRUE(errmes.ok()) << said << errmes.str();
    EXPECT_TRUE(clstat.gaveUp);
    EXPECT_NE(said.find("(You require 7 more endogenous.)"), std::string::npos) << said;
    EXPECT_NE(said.find("Are you sure?"), std::string::npos);
    EXPECT_EQ(modelTables.pass.closure.excmp(1), 6);
    EXPECT_EQ(clstat.nexo, 0);
}

TEST_F(ClosureMenu, GivingUpCanBeTakenBackInRecoveryMode)
{
    std::string said = settle("g\nn\nn\nu\n", 10, true);
    ASSERT_TRUE(errmes.ok()) << said;
    EXPECT_FALSE(clstat.gaveUp);
    EXPECT_NE(said.find("(Completed specifying a closure.)"), std::string::npos);
    // Without recovery the run gives up at once.
    said = settle("g\n", 10, false);
    EXPECT_TRUE(clstat.gaveUp);
    EXPECT_EQ(said.find("Are you sure?"), std::string::npos);
    // An answer outside the menu ends a batch run.
    said = settle("q\n", 10, false);
    EXPECT_TRUE(errmes.failed());
}

TEST_F(ClosureMenu, AnInvalidCommandFileClosureIsListedByKindForItsOtherCaller)
{
    ASSERT_FALSE(read("exogenous v2 v3 1 v1 6 ;\nrest endogenous ;\n").failed());
    zkscmf(true);
    const std::string said = settle("", 7, false, "sg");
    EXPECT_EQ(errmes.trimmedStr(), "E - Error in batch mode");
    const std::size_t exo = said.find("Exogenous\n");
    const std::size_t endo = said.find("Endogenous\n");
    ASSERT_TRUE(exo != std::string::npos && endo != std::string::npos && exo < endo) << said;
    EXPECT_NE(said.find(" v1\n  6\n v2\n v3\n  1\n  ;", exo), std::string::npos) << said;
    EXPECT_NE(said.find(" v1\n  1 - 5\n v3\n  2\n  ;", endo), std::string::npos) << said;
}

}  // namespace

}  // namespace menu_test
