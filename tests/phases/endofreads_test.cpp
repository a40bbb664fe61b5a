// After the preliminary pass in the program that carries the test model: the Equations
// file of an earlier run checked against the model as its BCV file sizes it.
#include <string>

#include "phases/economy_fixture.h"

namespace endofreads_test {

namespace {

TEST_F(EconomyRun, AnEquationsFileOfOtherSetSizesIsRefusedAfterThePreliminaryPass)
{
    const std::string method = "method = euler ;\nsteps = 2 ;\n";
    ASSERT_EQ(run(method + "equations file = two ;\nBCV file = two ;\n").status, 0);
    // The same model on data with one sector.
    auxfixture::Model oneSector = model;
    oneSector.sets[economy::kSect - 1].size = 1;
    oneSector.sets[economy::kSect - 1].elements = {"agri"};
    oneSector.dataValues = {{"FINP", {40.0f, 60.0f}}, {"HOUS", {100.0f}}};
    auxfixture::writeDataFile(oneSector, dir.file("base.har"));
    ASSERT_EQ(run(method + "equations file = one ;\nBCV file = one ;\n").status, 0);

    const auto r = run(method + "use equations file one ;\nuse bcv file two ;\n");
    EXPECT_RUN(r, 1, "Is count mismatch between some features of the",
               "Equations file being used and the Auxiliary files.",
               "(E-Eq file not compatible with Auxiliary files)", "(ERROR RETURN FROM ROUTINE: YQPROG)");
    EXPECT_FALSE(shows(r.output, "Beginning pass number 1")) << r.output;
}

}  // namespace

}  // namespace endofreads_test
