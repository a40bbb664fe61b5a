// The subset test over declared subset relations: equal sets, a chain that passes a cycle
// without following it back, a dead end left for another branch, and a chain longer than
// the caller's capacity.
#include <vector>

#include <gtest/gtest.h>

#include "command/console_fixture.h"
#include "extra/extra.h"
#include "tables/modeltables.h"

namespace subsetchain_test {

namespace {

class SubsetChain : public CleanRun {};

struct ChainCase {
    std::vector<std::pair<int32_t, int32_t>> relations;  // small set, big set
    int32_t A, B;
    bool isSubset;
    std::vector<int32_t> chain;
};

TEST_F(SubsetChain, FindsTheChainOfDeclaredSubsetsDepthFirst)
{
    // Sets a=1, b=2, c=3, d=4, e=5.
    for (const ChainCase& c : {
             ChainCase{{{1, 2}, {2, 1}, {2, 3}}, 1, 3, true, {1, 3}},
             ChainCase{{{1, 2}, {2, 4}, {1, 3}, {3, 5}}, 1, 5, true, {3, 4}},
             ChainCase{{{1, 2}}, 2, 2, true, {}},
             ChainCase{{{1, 2}, {2, 1}}, 2, 3, false, {}},
         }) {
        std::vector<int32_t> small, big;
        for (const auto& [s, b] : c.relations) {
            small.push_back(s);
            big.push_back(b);
        }
        const int32_t n = static_cast<int32_t>(small.size());
        std::vector<int32_t> chain(10, 0);
        bool isSubset = false;
        int32_t length = -1;
        Status s;
        tbsmis(c.A, c.B, {{}, n, n, vecView(small.data(), n), vecView(big.data(), n)}, isSubset, length,
               {10, "CHAIN", 0, vecView(chain.data(), 10)}, s);
        ASSERT_TRUE(s.ok()) << s.str();
        EXPECT_EQ(isSubset, c.isSubset);
        if (c.isSubset) {
            EXPECT_EQ(std::vector<int32_t>(chain.begin(), chain.begin() + length), c.chain);
        }
    }
}

TEST_F(SubsetChain, AChainLongerThanItsCapacityIsAParameterProblem)
{
    std::vector<int32_t> small{1, 2, 3}, big{2, 3, 4};
    std::vector<int32_t> chain(2, 0);
    bool isSubset = false;
    int32_t length = 0;
    Status s;
    tbsmis(1, 4, {{}, 3, 3, vecView(small.data(), 3), vecView(big.data(), 3)}, isSubset, length,
           {2, "CHAIN", 0, vecView(chain.data(), 2)}, s);
    EXPECT_EQ(s.trimmedStr(), "E-Parameter value problem");
}

}  // namespace

}  // namespace subsetchain_test
