// The generated documents are their scripts' output for the current sources: the finder of
// operations, docs/operations.md, and the lists of statements and options of the user's
// guide, docs/guide.md. The finder finds operations by their names where the sources
// define them.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "support/support.h"

namespace operations_test {

namespace {

using testing_support::readText;
using testing_support::TempDir;

TEST(GeneratedDocuments, AreCurrent)
{
    if (std::system("python3 --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is not available";
    const std::string source = VASK_SOURCE_DIR;
    // scripts/guide also fails while a statement template or an option has no description.
    for (const std::string name : {"operations", "guide"}) {
        TempDir dir;
        const std::string command = "python3 " + source + "/scripts/" + name + " " + dir.file(name + ".md");
        ASSERT_EQ(std::system(command.c_str()), 0) << "scripts/" << name << " failed";
        EXPECT_EQ(readText(dir.file(name + ".md")), readText(source + "/docs/" + name + ".md"))
            << "docs/" << name << ".md is out of date: run scripts/" << name;
    }
}

TEST(OperationsFinder, GivesFolderFileAndComment)
{
    const std::string finder = readText(std::string(VASK_SOURCE_DIR) + "/docs/operations.md");
    for (const char* row : {"| `opsfpn` | runfiles | `src/runfiles/openfile.cpp` | The general opener:",
                            "| `zvinc1::allcs` | tables | `src/tables/modeltables.cpp` |",
                            "| `hahmd0` | harray | `src/harray/descriptor.cpp` | Number of elements of the array"}) {
        EXPECT_NE(finder.find(row), std::string::npos) << row;
    }
}

}  // namespace

}  // namespace operations_test
