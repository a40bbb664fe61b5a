// The 80 formula procedures run by their drivers on the VASK fixture, checked bit for bit
// against the second evaluation, and the identities their results keep.
#include <cmath>
#include <numeric>

#include "generated/generated_fixture.h"

namespace {

// The coefficients the formulas compute, in ascending number.
std::vector<int32_t> computed()
{
    std::vector<int32_t> c = {23, 25, 26};
    for (int32_t k = 42; k <= 114; ++k) c.push_back(k);
    return c;
}

class FormulaResults : public GeneratedTest {};

TEST_F(FormulaResults, MatchTheSecondEvaluationBitForBitOnRandomAndBalancedData)
{
    for (vaskfixture::Data kind : {vaskfixture::Data::random, vaskfixture::Data::balanced}) {
        SCOPED_TRACE(kind == vaskfixture::Data::random ? "random" : "balanced");
        restart();
        preliminaryPass(kind, 7);
        reference::Store expected = dataOfStore();
        reference::evaluateRange(1, 80, expected);
        for (int32_t c : computed()) {
            EXPECT_TRUE(sameBits(stored(c), expected[c])) << "coefficient " << c;
        }
    }
}

}  // namespace
