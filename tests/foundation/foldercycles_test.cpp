// The guard of the folders' shape, scripts/folder-cycles --guard, on small trees of its own:
// it fails when the folders in cycles or the #include lines inside them are above the
// ceiling, asks for a lower ceiling when they are below, and fails whenever the bottom
// layer (src/foundation/) includes a header of another folder, naming the line.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/support.h"

namespace foldercycles_test {

namespace {

using testing_support::readText;
using testing_support::TempDir;
using testing_support::writeText;

using Sources = std::vector<std::pair<std::string, std::string>>;  // path under src/, text

// Folders a and b include each other: 2 folders, 3 #include lines inside the cycle.
const Sources kCycle = {{"a/a.h", "#include \"b/b.h\"\n#include \"foundation/f.h\"\n"},
                        {"a/a.cpp", "#include \"a/a.h\"\n#include \"b/b.h\"\n"},
                        {"b/b.h", "#pragma once\n"},
                        {"b/b.cpp", "#include <vector>\n\n#include \"a/a.h\"\n"},
                        {"foundation/f.h", "#pragma once\n"}};
// Folder a includes b and the bottom layer; no folder includes a.
const Sources kNoCycle = {{"a/a.cpp", "#include \"b/b.h\"\n#include \"foundation/f.h\"\n"},
                          {"b/b.h", "#include \"foundation/f.h\"\n"},
                          {"foundation/f.h", "#pragma once\n"}};
// The bottom layer includes a header of folder b (and one of its own, which is fine).
const Sources kUpward = {{"b/b.h", "#pragma once\n"},
                         {"foundation/f.h", "#pragma once\n"},
                         {"foundation/f.cpp", "#include \"foundation/f.h\"\n// the one above\n#include \"b/b.h\"\n"}};

struct GuardCase {
    const char* name;
    const Sources* sources;
    const char* ceiling;  // the ceiling file's text; null: no ceiling file
    int status;
    std::vector<std::string> shown;  // lines or parts of lines the guard must show
};

const GuardCase kGuardCases[] = {
    {"cycle at the ceiling", &kCycle, "folders 2\nlines 3\n", 0,
     {"Folder cycles: 1, 2 of 3 folders in them, 2 dependencies and 3 #include lines inside them"}},
    {"no cycle at a ceiling of none", &kNoCycle, "folders 0\nlines 0\n", 0,
     {"Folder cycles: 0, 0 of 3 folders in them"}},
    {"folders above the ceiling", &kCycle, "folders 1\nlines 3\n", 1,
     {"More folders in cycles than the ceiling (2 > 1)"}},
    {"lines above the ceiling", &kCycle, "lines 2\nfolders 2\n", 1,
     {"More #include lines inside cycles than the ceiling (3 > 2)"}},
    {"cycle below the ceiling", &kCycle, "folders 3\nlines 3\n", 0,
     {"Fewer than the ceiling: lower the ceiling to folders 2, lines 3 in scripts/folder-cycles.ceiling"}},
    {"no cycle below the ceiling", &kNoCycle, "folders 10\nlines 1141\n", 0,
     {"lower the ceiling to folders 0, lines 0"}},
    {"foundation includes another folder", &kUpward, "folders 0\nlines 0\n", 1,
     {"src/foundation/ is the bottom layer, but includes headers of other folders:",
      "  src/foundation/f.cpp:3: #include \"b/b.h\""}},
    {"no ceiling file", &kCycle, nullptr, 1, {"scripts/folder-cycles.ceiling: expected the lines"}},
    {"a ceiling file without the lines", &kCycle, "folders 2\n", 1, {"expected the lines \"folders <count>\""}},
};

TEST(FolderCyclesGuard, FailsAboveTheCeilingAndOnEveryUpwardIncludeOfTheBottomLayer)
{
    if (std::system("python3 --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is not available";
    for (const GuardCase& c : kGuardCases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        for (const auto& [path, text] : *c.sources) {
            const std::filesystem::path file = dir.path() / "src" / path;
            std::filesystem::create_directories(file.parent_path());
            writeText(file.string(), text);
        }
        std::filesystem::create_directories(dir.path() / "scripts");
        if (c.ceiling != nullptr) writeText(dir.file("scripts/folder-cycles.ceiling"), c.ceiling);
        const std::string command = "python3 " + std::string(VASK_SOURCE_DIR) + "/scripts/folder-cycles --guard --root " +
                                    dir.path().string() + " > " + dir.file("guard.out") + " 2>&1";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        const std::string shown = readText(dir.file("guard.out"));
        EXPECT_EQ(WEXITSTATUS(status), c.status) << shown;
        for (const std::string& line : c.shown) EXPECT_NE(shown.find(line), std::string::npos) << line << "\n" << shown;
        const bool asksLower = shown.find("lower the ceiling") != std::string::npos;
        EXPECT_EQ(asksLower, std::string(c.name).find("below") != std::string::npos) << shown;
    }
}

}  // namespace

}  // namespace foldercycles_test
