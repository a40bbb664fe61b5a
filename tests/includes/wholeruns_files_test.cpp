// The files of a run, as a user's folder sees them: whole runs of the test model's program
// on Command files whose files collide, that fail part-way, that run out of room or that
// share the folder with another run. Every run must leave each file that was in the folder
// byte for byte as it was, and of the files it made only the complete outputs.
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "includes/economy_fixture.h"
#include "support/hareader.h"

namespace {

namespace fs = std::filesystem;

using Snapshot = std::map<std::string, std::vector<unsigned char>>;

constexpr const char* kTerminated = "(The program terminated with an error.)";
constexpr const char* kGragg2 = "method = gragg ;\nsteps = 2 ;\n";

class FilesOfARun : public EconomyRun {
public:
    struct Case {
        std::string what;
        std::string statements;  // after the files and the closure
        std::vector<std::string> shown{};
        int status = 1;
        std::set<std::string> made{};  // the new files the run leaves, all complete
        std::string closure = kClosure;
        std::string files = kFiles;  // the statements naming the data files
        std::function<void(FilesOfARun&)> prepare{};
    };

    std::string path(const std::string& name) const { return dir.file(name); }

    Snapshot snapshot() const
    {
        Snapshot files;
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            if (entry.is_regular_file())
                files[entry.path().filename().string()] = testing_support::readBytes(entry.path().string());
        }
        return files;
    }

    // Every file of `before` unchanged, and besides them exactly `made`.
    void expectFolder(const Snapshot& before, const std::set<std::string>& made)
    {
        const Snapshot after = snapshot();
        for (const auto& [name, bytes] : before) {
            const auto it = after.find(name);
            if (it == after.end()) {
                ADD_FAILURE() << "input deleted: " << name;
                continue;
            }
            EXPECT_TRUE(it->second == bytes) << "input changed: " << name;
        }
        std::set<std::string> added;
        for (const auto& entry : after) {
            if (!before.count(entry.first)) added.insert(entry.first);
        }
        EXPECT_EQ(added, made);
    }

    testing_support::RunResult runCmf(const std::string& text, const std::string& cmf = "run.cmf")
    {
        testing_support::writeText(dir.file(cmf), text);
        return testing_support::runProgram({"-cmf", cmf}, dir.path().string(), "", program());
    }

    // Runs each case in the same folder, which it leaves as it found it.
    void runCases(const std::vector<Case>& cases)
    {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            testing_support::writeText(dir.file("run.cmf"), c.files + c.closure + c.statements);
            if (c.prepare) c.prepare(*this);
            const Snapshot before = snapshot();
            const auto r = testing_support::runProgram({"-cmf", "run.cmf"}, dir.path().string(), "", program());
            EXPECT_EQ(r.status, c.status) << r.output;
            std::vector<std::string> shown = c.shown;
            if (c.status == 1) shown.push_back(kTerminated);
            for (const std::string& text : shown) EXPECT_TRUE(shows(r.output, text)) << "missing: " << text << "\n" << r.output;
            EXPECT_FALSE(shows(r.output, "A fatal error has occurred")) << r.output;
            expectFolder(before, c.made);
            for (const std::string& name : c.made) {
                if (name.size() > 4 && name.substr(name.size() - 4) != ".log") {
                    EXPECT_TRUE(hareader::read(path(name)).ok()) << name;
                }
            }
            for (const Snapshot::value_type& entry : snapshot()) {
                if (!before.count(entry.first) || entry.first == "run.cmf") fs::remove(dir.file(entry.first));
            }
        }
    }

    // The real arrays of a data file by header, read by the test's own reader.
    std::map<std::string, std::vector<float>> dataArrays(const std::string& name)
    {
        const hareader::File file = hareader::read(dir.file(name));
        EXPECT_TRUE(file.ok()) << name;
        std::map<std::string, std::vector<float>> arrays;
        for (const hareader::Array& a : file.arrays) {
            if (!a.reals.empty()) arrays[a.header] = a.reals;
        }
        EXPECT_FALSE(arrays.empty()) << name;
        return arrays;
    }
};

// A run refused this early keeps the temporary log that caught its output, as its only log.
const std::set<std::string> kTemporaryLog = {"zkxx1.log"};

// "<file> is named for two uses" with both uses.
std::vector<std::string> collision(const std::string& file, const std::string& first, const std::string& second)
{
    return {"The file '" + file + "' is named for two uses in this run: as " + first + " and as " + second + ".",
            "(E-File name conflict)"};
}

constexpr const char* kBase = "the data file of logical file 'basedata'";

TEST_F(FilesOfARun, OutputsThatCollideWithAnInputOrEachOtherAreRefusedBeforeAnythingIsWritten)
{
    runCases({
        {.what = "the SLC file of the Solution file named as the base data",
         .statements = "solution file = data ;\n",
         .shown = collision("data.slc", kBase, "the SLC file"),
         .made = kTemporaryLog,
         .files = "auxiliary files = economy ;\nfile basedata = data.slc ;\nfile summary = sum.har ;\n"
                  "updated file basedata = upd.har ;\n",
         .prepare = [](FilesOfARun& t) { fs::copy_file(t.path("base.har"), t.path("data.slc")); }},
        {.what = "the log file named as the base data",
         .statements = "log file = base.har ;\n",
         .shown = collision("base.har", kBase, "the log file"),
         .made = kTemporaryLog},
        {.what = "the log file named as an Auxiliary file",
         .statements = "log file = economy.axt ;\n",
         .shown = collision("economy.axt", "a file this run reads", "the log file"),
         .made = kTemporaryLog},
        {.what = "the updated data named as the base data",
         .statements = "",
         .shown = collision("base.har", kBase, "the updated file of logical file 'basedata'"),
         .made = kTemporaryLog,
         .files = "auxiliary files = economy ;\nfile basedata = base.har ;\nfile summary = sum.har ;\n"
                  "updated file basedata = base.har ;\n"},
        {.what = "the Solution file and a new data file",
         .statements = "solution file = sum ;\n",
         .shown = collision("sum.sl4", "the data file of logical file 'summary'", "the Solution file"),
         .made = kTemporaryLog,
         .files = "auxiliary files = economy ;\nfile basedata = base.har ;\nfile summary = sum.sl4 ;\n"
                  "updated file basedata = upd.har ;\n"},
        {.what = "the SLC file and the updated data",
         .statements = "",
         .shown = collision("run.slc", "the updated file of logical file 'basedata'", "the SLC file"),
         .made = kTemporaryLog,
         .files = "auxiliary files = economy ;\nfile basedata = base.har ;\nfile summary = sum.har ;\n"
                  "updated file basedata = run.slc ;\n"},
        {.what = "the Solution file and a new file of an extra statement",
         .statements = "xfile (new, header) out = run.sl4 ;\nxwrite pnum to file out ;\n",
         .shown = collision("run.sl4", "the file of the extra statement's logical file 'out'", "the Solution file"),
         .made = kTemporaryLog},
        {.what = "another spelling of the base data's name",
         .statements = "log file = ./sub/../base.har ;\n",
         .shown = collision("base.har", kBase, "the log file"),
         .made = kTemporaryLog,
         .prepare = [](FilesOfARun& t) { fs::create_directory(t.path("sub")); }},
    });
}

TEST_F(FilesOfARun, AFailedRunLeavesOnlyItsCompleteOutputs)
{
    constexpr const char* kEmptyRow = "exogenous p pnum ;\nrest endogenous ;\nshock pnum = 10 ;\n";
    runCases({
        // Too few exogenous: the run stops in its first pass, after creating the updated
        // data (empty) and the summary file (its creation information only).
        {.what = "a run that fails before writing its data files",
         .statements = kGragg2,
         .shown = {"(You require 1 more exogenous.)", "(Deleted incomplete file 'sum.har'.)",
                   "(Deleted incomplete file 'upd.har'.)"},
         .closure = "exogenous xfs ;\nrest endogenous ;\nshock xfs(\"lab\") = 10 ;\n"},
        // The closure leaves the numeraire's row empty: the summary file and the SLC file
        // are complete before the equations are solved, and stay.
        {.what = "a run that fails after completing some outputs",
         .statements = kGragg2,
         .shown = {"structurally singular (see sections 15.1 and 15.2 of ZKD-3)"},
         .made = {"run.slc", "sum.har"},
         .closure = kEmptyRow},
        {.what = "a complete Equations file stays",
         .statements = std::string(kGragg2) + "equations file = eq ;\n",
         .shown = {"(New Equations file is 'eq.eq4'.)"},
         .made = {"eq.eq4", "run.slc", "sum.har"},
         .closure = kEmptyRow},
        {.what = "a complete run",
         .statements = kGragg2,
         .status = 0,
         .made = {"run.sl4", "run.slc", "upd.har", "sum.har"}},
    });
}

TEST_F(FilesOfARun, APostSimulationJobNeverDeletesTheFinalUpdatedData)
{
    const auto plain = runCmf(std::string(kFiles) + kClosure + kGragg2);
    ASSERT_EQ(plain.status, 0) << plain.output;
    const auto expected = dataArrays("upd.har");
    fs::remove(dir.file("upd.har"));
    const auto r = runCmf(std::string(kFiles) + kClosure + kGragg2 +
                          "xpostsim (begin) ;\nxset PS size 3 ;\nxpostsim (end) ;\n");
    ASSERT_TRUE(fs::exists(dir.file("upd.har"))) << r.output;
    EXPECT_EQ(dataArrays("upd.har"), expected) << r.output;
}

TEST_F(FilesOfARun, TwoRunsShareAFolder)
{
    // A small LHS store makes each run park it on its work file while the store grows.
    const auto cmf = [](const std::string& name) {
        return "auxiliary files = economy ;\nfile basedata = base.har ;\nfile summary = " + name +
               "-sum.har ;\nupdated file basedata = " + name + "-upd.har ;\nverbal description = shared folder ;\n" + kClosure + kGragg2 +
               "start with mmnz = 20 ;\n";
    };
    testing_support::writeText(dir.file("a.cmf"), cmf("a"));
    testing_support::writeText(dir.file("b.cmf"), cmf("b"));
    const auto alone = testing_support::runProgram({"-cmf", "a.cmf"}, dir.path().string(), "", program());
    ASSERT_EQ(alone.status, 0) << alone.output;
    // The store grows through the work file that each run names for itself.
    ASSERT_TRUE(shows(alone.output, "(Opened new file 'zkxxx-")) << alone.output;
    const auto expected = dataArrays("a-upd.har");
    for (const char* name : {"a-upd.har", "a-sum.har", "a.sl4", "a.slc"}) fs::remove(dir.file(name));
    const Snapshot before = snapshot();

    const std::string both = "(./economy -cmf a.cmf </dev/null >a.out 2>&1; echo $? >a.rc) &\n"
                             "(./economy -cmf b.cmf </dev/null >b.out 2>&1; echo $? >b.rc) &\nwait\n";
    testing_support::runProgram({"-c", both}, dir.path().string(), "", "/bin/sh");
    for (const std::string name : {"a", "b"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(testing_support::readText(dir.file(name + ".rc")), "0\n")
            << testing_support::readText(dir.file(name + ".out"));
        EXPECT_EQ(dataArrays(name + "-upd.har"), expected);
        EXPECT_TRUE(shows(testing_support::readText(dir.file(name + ".out")), "(Opened new file 'zkxxx-"));
    }
    expectFolder(before, {"a.out", "a.rc", "a-upd.har", "a-sum.har", "a.sl4", "a.slc", "b.out", "b.rc", "b-upd.har",
                          "b-sum.har", "b.sl4", "b.slc"});
}

// Each file the run writes may grow to a few blocks only: the first write past that fails
// as on a full disk. The run says which file had no room, and leaves only what it had
// completed before.
TEST_F(FilesOfARun, ARunOutOfRoomSaysSoAndLeavesOnlyCompleteFiles)
{
    struct Room {
        int blocks;
        std::string file;             // the file that meets the limit
        std::set<std::string> made;   // complete before it
    };
    testing_support::writeText(dir.file("run.cmf"), std::string(kFiles) + kClosure + kGragg2);
    for (const Room& room : {Room{4, "sum.har", {}}, Room{16, dir.file("run.slc"), {"sum.har"}}}) {
        SCOPED_TRACE(room.blocks);
        const Snapshot before = snapshot();
        const auto r = testing_support::runProgram(
            {"-c", "ulimit -f " + std::to_string(room.blocks) + "; exec ./economy -cmf run.cmf"}, dir.path().string(),
            "", "/bin/sh");
        EXPECT_EQ(r.status, 1) << r.output;
        for (const std::string& text : {"%% There is no room left to write the file '" + room.file + "': File too large.",
                                        std::string(kTerminated)})
            EXPECT_TRUE(shows(r.output, text)) << "missing: " << text << "\n" << r.output;
        EXPECT_FALSE(shows(r.output, "A fatal error has occurred")) << r.output;
        expectFolder(before, room.made);
        for (const std::string& name : room.made) fs::remove(dir.file(name));
    }
}

}  // namespace
