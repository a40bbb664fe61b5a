// The finder of operations, docs/operations.md, is the script's output for the current
// sources, and it finds operations by their names where the sources define them.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "support/support.h"

namespace {

using testing_support::readText;
using testing_support::TempDir;

TEST(OperationsFinder, IsCurrent)
{
    if (std::system("python3 --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is not available";
    TempDir dir;
    const std::string source = VASK_SOURCE_DIR;
    const std::string command = "python3 " + source + "/scripts/operations " + dir.file("operations.md");
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(readText(dir.file("operations.md")), readText(source + "/docs/operations.md"))
        << "docs/operations.md is out of date: run scripts/operations";
}

TEST(OperationsFinder, GivesFolderFileAndComment)
{
    const std::string finder = readText(std::string(VASK_SOURCE_DIR) + "/docs/operations.md");
    for (const char* row : {"| `opsfpn` | command | `src/command/openfile.cpp` | The general opener:",
                            "| `zvinc1::allcs` | tables | `src/tables/modeltables.cpp` |",
                            "| `hahmd0` | harray | `src/harray/descriptor.cpp` | Number of elements of the array"}) {
        EXPECT_NE(finder.find(row), std::string::npos) << row;
    }
}

}  // namespace
