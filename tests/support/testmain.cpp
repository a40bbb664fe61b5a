// The main program of every test program: GoogleTest's, with each test started fresh. The
// foundation's slots are filled as the program fills them, before any test: a death test's
// child, which GoogleTest runs anew and tells of no test's start, needs them too.
#include <gtest/gtest.h>

#include "phases/foundationslots.h"
#include "support/freshstate.h"

namespace {

class FreshStart : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { testing_support::startFresh(); }
};

}  // namespace

int main(int argc, char** argv)
{
    fillFoundationSlots();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshStart);
    return RUN_ALL_TESTS();
}
