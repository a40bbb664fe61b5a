// The guard of the folders' floor order, scripts/folder-cycles --guard, on small trees of its
// own: a tree whose #include lines all point down the floors passes; an #include up a floor or
// across one fails naming its line, folders that include each other fail as a cycle, and so
// does a folder that no floor holds. Inside a folder, headers that include each other round a
// loop fail, naming each line of the loop; inside a room of the run foundation, so do files
// (a header and its source file as one) that include each other through their source files.
// A file of the solver half that includes a header of the model half fails whatever the
// floors; the program's entry, which joins the halves, passes.
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "support/support.h"

namespace foldercycles_test {

namespace {

using testing_support::runGuard;
using testing_support::TempDir;

using Sources = std::vector<std::pair<std::string, std::string>>;  // path under src/, text

// Every #include points down: command -> tables -> harray -> core; inside harray, its source
// above its header, and that header above the folder's other one.
const Sources kDownward = {{"core/base.h", "#pragma once\n"},
                           {"harray/blocks.h", "#include \"core/base.h\"\n"},
                           {"harray/files.h", "#include \"core/base.h\"\n#include \"harray/blocks.h\"\n"},
                           {"harray/files.cpp", "#include \"harray/files.h\"\n#include \"harray/blocks.h\"\n"},
                           {"tables/tables.h", "#include \"harray/files.h\"\n"},
                           {"command/cmd.cpp", "#include <vector>\n\n#include \"tables/tables.h\"\n"}};

struct GuardCase {
    const char* name;
    Sources added;  // beside kDownward
    int status;
    std::vector<std::string> shown;  // lines the guard must show
};

std::string totals(int folders, int upward, int inCycle, int unplaced, int inside = 0, int crossing = 0)
{
    return "Folder order: " + std::to_string(folders) + " folders on 18 floors; " + std::to_string(upward) +
           " upward #include lines, " + std::to_string(inside) + " inside a folder, " + std::to_string(inCycle) +
           " folders in a cycle, " + std::to_string(unplaced) + " folders not on a floor, " +
           std::to_string(crossing) + " from the solver half into the model half";
}

const GuardCase kGuardCases[] = {
    {"all downward", {}, 0, {totals(4, 0, 0, 0)}},
    {"up a floor",
     {{"harray/names.cpp", "// the names\n#include \"text/words.h\"\n"}, {"text/words.h", "#pragma once\n"}},
     1,
     {"Upward #include (harray up to text): src/harray/names.cpp:2: #include \"text/words.h\"", totals(5, 1, 0, 0)}},
    {"across a floor",
     {{"text/words.h", "#include \"tables/tables.h\"\n"}},
     1,
     {"Upward #include (text across to tables): src/text/words.h:1: #include \"tables/tables.h\"",
      totals(5, 1, 0, 0)}},
    {"the bottom floor includes another folder",
     {{"core/base.cpp", "#include \"core/base.h\"\n#include \"harray/files.h\"\n"}},
     1,
     {"Upward #include (core up to harray): src/core/base.cpp:2: #include \"harray/files.h\"",
      "Folders that depend on each other (2): core harray", totals(4, 1, 2, 0)}},
    {"a header includes one above it in its folder",
     {{"harray/blocks.h", "#include \"core/base.h\"\n#include \"harray/files.h\"\n"}},
     1,
     {"Upward #include inside a folder: src/harray/files.h:2: #include \"harray/blocks.h\"",
      "Upward #include inside a folder: src/harray/blocks.h:2: #include \"harray/files.h\"",
      totals(4, 0, 0, 0, 2)}},
    {"a loop of three headers on the bottom floor",
     {{"core/base.h", "#pragma once\n#include \"core/text.h\"\n"},
      {"core/text.h", "#include \"core/status.h\"\n"},
      {"core/status.h", "// the status\n#include \"core/base.h\"\n"},
      {"core/status.cpp", "#include \"core/status.h\"\n#include \"core/text.h\"\n"}},
     1,
     {"Upward #include inside a folder: src/core/base.h:2: #include \"core/text.h\"",
      "Upward #include inside a folder: src/core/status.cpp:2: #include \"core/text.h\"",
      "Upward #include inside a folder: src/core/status.h:2: #include \"core/base.h\"",
      "Upward #include inside a folder: src/core/text.h:1: #include \"core/status.h\"", totals(4, 0, 0, 0, 4)}},
    {"two files of a room include each other through their source files",
     {{"core/base.cpp", "#include \"core/base.h\"\n#include \"core/text.h\"\n"},
      {"core/text.h", "#pragma once\n#include \"core/bounds.h\"\n"},
      {"core/bounds.h", "#pragma once\n"},
      {"core/text.cpp", "#include \"core/text.h\"\n#include \"core/base.h\"\n"}},
     1,
     {"Upward #include inside a folder: src/core/base.cpp:2: #include \"core/text.h\"",
      "Upward #include inside a folder: src/core/text.cpp:2: #include \"core/base.h\"", totals(4, 0, 0, 0, 2)}},
    {"two files outside the rooms include each other through their source files",
     {{"harray/blocks.cpp", "#include \"harray/blocks.h\"\n#include \"harray/files.h\"\n"}},
     0,
     {totals(4, 0, 0, 0)}},
    {"a header includes itself",
     {{"tables/tables.h", "#include \"harray/files.h\"\n#include \"tables/tables.h\"\n"}},
     1,
     {"Upward #include inside a folder: src/tables/tables.h:2: #include \"tables/tables.h\"", totals(4, 0, 0, 0, 1)}},
    {"two folders that include each other",
     {{"tables/statements.cpp", "#include \"command/cmd.h\"\n"}, {"command/cmd.h", "#pragma once\n"}},
     1,
     {"Upward #include (tables up to command): src/tables/statements.cpp:1: #include \"command/cmd.h\"",
      "Folders that depend on each other (2): command tables", totals(4, 1, 2, 0)}},
    {"the solver half includes the model half below it",
     {{"generated/shared/context.h", "#pragma once\n"},
      {"phases/run.cpp", "#include \"tables/tables.h\"\n#include \"generated/shared/context.h\"\n"}},
     1,
     {"Solver half includes the model half (phases to generated/shared): src/phases/run.cpp:2: "
      "#include \"generated/shared/context.h\"",
      totals(6, 0, 0, 0, 0, 1)}},
    {"the program's entry joins the halves",
     {{"generated/shared/context.h", "#pragma once\n"},
      {"main.cpp", "#include \"command/cmd.h\"\n#include \"generated/shared/context.h\"\n"},
      {"command/cmd.h", "#pragma once\n"}},
     0,
     {totals(6, 0, 0, 0)}},
    {"a folder on no floor",
     {{"newplace/new.cpp", "#include \"core/base.h\"\n"}},
     1,
     {"Folder not on a floor: src/newplace (place it in FLOORS of scripts/folder-cycles)", totals(5, 0, 0, 1)}},
};

TEST(FolderCyclesGuard, FailsOnEveryIncludeUpOrAcrossTheFloorsAndOnEveryCycle)
{
    if (std::system("python3 --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "python3 is not available";
    for (const GuardCase& c : kGuardCases) {
        SCOPED_TRACE(c.name);
        Sources sources = kDownward;
        sources.insert(sources.end(), c.added.begin(), c.added.end());
        TempDir dir;
        const auto [status, shown] = runGuard("folder-cycles", sources, dir);
        EXPECT_EQ(status, c.status) << shown;
        for (const std::string& line : c.shown)
            EXPECT_NE(shown.find(line + "\n"), std::string::npos) << line << "\n" << shown;
    }
}

}  // namespace

}  // namespace foldercycles_test
