// The headers that give the generated code the store arrays by name are the script's
// output for the current shape tables, and each name reaches the array of its number.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "generated/stores/coefnames.h"
#include "generated/stores/updatenames.h"
#include "generated/stores/varnames.h"
#include "support/support.h"

namespace storenames_test {

namespace {

using testing_support::TempDir;
using testing_support::readText;

TEST(StoreNames, GeneratedHeadersAreCurrent)
{
    if (std::system("python3 --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is not available";
    TempDir dir;
    const std::string source = VASK_SOURCE_DIR;
    const std::string command = "python3 " + source + "/scripts/gen_store_names.py " + dir.path().string();
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (const char* header : {"coefnames.h", "updatenames.h", "varnames.h"}) {
        EXPECT_EQ(readText(dir.file(header)), readText(source + "/src/generated/stores/" + header))
            << header << " is out of date: run scripts/gen_store_names.py";
    }
}

TEST(StoreNames, EachNameIsTheArrayOfItsNumber)
{
    EXPECT_EQ(&vask_c1::C00001, &vask_c1::reals[1]);
    EXPECT_EQ(&vask_c1::C00502, &vask_c1::reals[502]);
    EXPECT_EQ(&vask_c1::C00136, &vask_c1::integers[136]);
    EXPECT_EQ(&vask_c1::C00137, &vask_c1::integers[137]);
    EXPECT_EQ(&vask_u1::U00001, &vask_u1::arrays[1]);
    EXPECT_EQ(&vask_u1::U00272, &vask_u1::arrays[272]);
    EXPECT_EQ(&vask_v1::V00002, &vask_v1::arrays[2]);
    EXPECT_EQ(&vask_v1::V00404, &vask_v1::arrays[404]);
}

}  // namespace

}  // namespace storenames_test
