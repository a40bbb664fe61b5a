// The closure step run as the program runs it: the validity summary, the completed
// closure, the pivot threshold and the saved Environment file read back independently.
#include "closure/closure_fixture.h"

namespace {

TEST_F(ClosureStep, ValidClosureIsCompletedSavedAndGivesTheThreshold)
{
    const auto r = run("exogenous s f 1 ;\nrest endogenous ;\nsave environment file env1 ;\n");
    EXPECT_RUN(r, 0, "CHOICE OF ECONOMIC ENVIRONMENT", "[ Current closure is valid, namely,",
               "there are 3 exogenous and 7 endogenous.]", kCompleted,
               "(Value of pivot parameter U to be used is  0.10000000.)");
    const auto e = saved("env1.en4");
    ASSERT_TRUE(e.ok) << r.output;
    EXPECT_EQ(e.names, (std::vector<std::string>{"p", "s", "f"}));
    EXPECT_EQ(e.components, (std::vector<int32_t>{6, 2, 2}));
    EXPECT_EQ(e.exoPointers, (std::vector<int32_t>{0, 2, 1}));
    EXPECT_EQ(e.exoList, (std::vector<int32_t>{1}));
    EXPECT_EQ(e.endoPointers, (std::vector<int32_t>{6, 0, 1}));
    EXPECT_EQ(e.endoList, (std::vector<int32_t>{2}));
}

}  // namespace
