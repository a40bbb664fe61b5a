// Whole runs that reuse a file of an earlier run, given a file of another kind: each kind a
// run reads back (Environment, LU, Solution, Equations and BCV files) given base data, a
// file of every other kind, a text file and an empty file. Each run must end with exit
// status 1 and a plain message that names the file, says what kind it should be and what
// it is, never the internal-error notice, and leave every file as it was and none behind.
// A text file given where a Header Array file is read is named so, once.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "phases/wholerun.h"

namespace wholeruns_kinds_test {

namespace {

namespace fs = std::filesystem;

constexpr const char* kInternal = "internal program error";
constexpr const char* kTerminated = "(The program terminated with an error.)";

// A reused file: the statements that read it as `fake`, the file they open, and the
// kind named in the refusal.
struct Slot {
    const char* what;
    const char* statements;
    const char* file;
    const char* kind;
};

const Slot kSlots[] = {
    {"closure from an Environment file", "take closure from environment file fake ;\n", "fake.en4",
     "an Environment file"},
    {"closure from an LU file", "take closure from lu file fake ;\n", "fake.lu4", "an LU file"},
    {"closure from a Solution file", "take closure from solution file fake ;\n", "fake.sl4", "a Solution file"},
    {"LU decomposition", "use equations file old ;\nuse bcv file old ;\nuse lu file fake ;\n", "fake.lu4",
     "an LU file"},
    {"Equations file", "use equations file fake ;\nuse bcv file old ;\n{closure}", "fake.eq4", "an Equations file"},
    {"BCV file", "use equations file old ;\nuse bcv file fake ;\n{closure}", "fake.bcv", "a BCV file"},
};

// A file given in a slot, and what the refusal says it is.
struct Content {
    const char* file;  // written by the earlier run, or by the test
    const char* is;
};

const Content kContents[] = {
    {"base.har", "a Header Array file of another kind (data, perhaps)."},
    {"old.en4", "an Environment file."},
    {"old.lu4", "an LU file."},
    {"old.sl4", "a Solution file."},
    {"old.eq4", "an Equations file."},
    {"old.bcv", "a BCV file."},
    {"old.slc", "an SLC file."},
    {"text.txt", "not a Header Array file, or it is damaged."},
    {"empty.txt", "empty."},
};

// The statements with the standard closure and shock where "{closure}" stands, or the
// shock alone after them (a closure taken from a file).
std::string withClosure(std::string statements)
{
    const std::string closure = "{closure}";
    const std::size_t at = statements.find(closure);
    if (at != std::string::npos) return statements.replace(at, closure.size(), EconomyRun::kClosure);
    return statements + "shock xfs(\"lab\") = 10 ;\n";
}

class WrongKinds : public EconomyRun {
protected:
    // The earlier run saves a file of every kind under "old".
    void SetUp() override
    {
        EconomyRun::SetUp();
        testing_support::writeText(
            dir.file("save.cmf"),
            "auxiliary files = economy ;\nfile basedata = base.har ;\nfile summary = sum0.har ;\n"
            "updated file basedata = upd0.har ;\nverbal description = an earlier run ;\n" +
                std::string(kClosure) +
                "method = johansen ;\nequations file = old ;\nBCV file = old ;\nsave LU file old ;\n"
                "save environment file old ;\nsolution file = old ;\n");
        const auto saved = testing_support::runProgram({"-cmf", "save.cmf"}, dir.path().string(), "", program());
        ASSERT_EQ(saved.status, 0) << saved.output;
        testing_support::writeText(dir.file("text.txt"), "shock xfs = 10 ;\nnot a file of the system\n");
        testing_support::writeText(dir.file("empty.txt"), "");
    }

    // Runs the standard files with `statements` (withClosure); the run must fail with
    // status 1, show `expected` and no internal-error notice, and leave the folder as it was.
    void expectRefused(const std::string& statements, const std::vector<std::string>& expected)
    {
        testing_support::writeText(dir.file("run.cmf"),
                                   std::string(kFiles) + withClosure(statements) + "method = johansen ;\n");
        const wholerun::Snapshot before = wholerun::snapshot(dir.path());
        const auto r = testing_support::runProgram({"-cmf", "run.cmf"}, dir.path().string(), "", program());
        EXPECT_EQ(r.status, 1) << r.output;
        for (const std::string& text : wholerun::plus(expected, {kTerminated}))
            EXPECT_TRUE(shows(r.output, text)) << "missing: " << text << "\n" << r.output;
        EXPECT_FALSE(shows(r.output, kInternal)) << r.output;
        // A run that fails while it sets up its files keeps the log it names, and nothing else.
        const std::vector<std::string> logs = matches(r.output, "log file '[^']*'");
        const std::string log = logs.empty() ? "" : logs.front().substr(10, logs.front().size() - 11);
        wholerun::expectFolder(dir.path(), before, log.empty() ? std::set<std::string>{} : std::set<std::string>{log});
        if (!log.empty()) fs::remove(dir.file(log));
    }
};

// Each reused kind given base data (the mistake users make) and files of other kinds;
// between them the cases give every kind of file a run may be given.
TEST_F(WrongKinds, AFileOfAnotherKindIsRefusedNamingTheFileAndBothKinds)
{
    const std::vector<std::pair<std::size_t, std::vector<std::size_t>>> cases = {
        {0, {0, 2, 7}},  // Environment file: base data, an LU file, a text file
        {1, {0, 1, 8}},  // LU file for the closure: base data, an Environment file, an empty file
        {2, {0, 4}},     // Solution file: base data, an Equations file
        {3, {0, 1, 5}},  // LU decomposition: base data, an Environment file, a BCV file
        {4, {0, 5, 6}},  // Equations file: base data, a BCV file, an SLC file
        {5, {0, 3, 4, 7, 8}},  // BCV file: base data, a Solution and an Equations file, text, empty
    };
    for (const auto& [s, contents] : cases) {
        const Slot& slot = kSlots[s];
        for (const std::size_t c : contents) {
            const Content& content = kContents[c];
            SCOPED_TRACE(std::string(slot.what) + " given " + content.file);
            fs::copy_file(dir.file(content.file), dir.file(slot.file));
            expectRefused(slot.statements, {"%% File '" + std::string(slot.file) + "' is not " + slot.kind + ":",
                                            std::string("it is ") + content.is, "(E-File of the wrong kind)"});
            fs::remove(dir.file(slot.file));
        }
    }
}

// Each kind given its own kind is read: the runs above fail on the kind alone.
TEST_F(WrongKinds, AFileOfTheRightKindIsUsed)
{
    for (const Slot& slot : kSlots) {
        const std::string own = std::string("old") + fs::path(slot.file).extension().string();
        if (std::string(slot.kind) == "a Solution file") continue;  // it lists the backsolved variables too
        SCOPED_TRACE(slot.what);
        fs::copy_file(dir.file(own), dir.file(slot.file));
        const auto r = runWith("", withClosure(slot.statements) + "method = johansen ;\n");
        EXPECT_EQ(r.status, 0) << r.output;
        fs::remove(dir.file(slot.file));
        for (const char* name : {"run.sl4", "run.slc", "sum.har", "upd.har"}) fs::remove(dir.file(name));
    }
}

// A BCV file of another release of the system (its version array holds 3, not 2) keeps
// the system's own refusal, with the file named beside it.
TEST_F(WrongKinds, ABcvFileOfAnotherReleaseIsRefusedNamingTheFile)
{
    std::string bcv = testing_support::readText(dir.file("old.bcv"));
    // The version array is the file's first: header, descriptor, then its one data record,
    // whose value is its last four bytes, before the record's closing length.
    const std::string header("\x04\0\0\0VRNO\x04\0\0\0", 12);
    ASSERT_EQ(bcv.find(header), 0u);
    std::size_t at = header.size();
    for (int record = 0; record < 2; ++record) {
        uint32_t length = 0;
        std::memcpy(&length, bcv.data() + at, 4);
        at += 4 + length + 4;
    }
    const int32_t three = 3;
    std::memcpy(bcv.data() + at - 8, &three, 4);
    testing_support::writeText(dir.file("fake.bcv"), bcv);
    expectRefused("use equations file old ;\nuse bcv file fake ;\n{closure}",
                  {"%% This BCV file cannot be used. It must have been", "written by a different release of VORTANE.",
                   "[File is fake.bcv]", "(E-Not current BCV file)"});
}

// A text file given where a Header Array file is read (base data, a shock file read at a
// header, the file hadump lists) is named once as what it is, before any reader tries its
// records: no unit numbers, no IOSTAT, no second report.
TEST_F(WrongKinds, ATextFileGivenForAHeaderArrayFileIsNamedOnce)
{
    const std::string named = "%% File 'text.txt' does not look like a Header Array (binary) file:";
    const std::vector<std::string> said = {named, "it is a text file, perhaps, or a damaged one.",
                                           "(E-Not a Header Array file)"};
    const std::vector<std::string> internals = {"IOSTAT", "Kirro error message", "Despite that, continue", kInternal};
    const auto expectNamedOnce = [&](const testing_support::RunResult& r, const std::vector<std::string>& more) {
        EXPECT_EQ(r.status, 1) << r.output;
        for (const std::string& text : wholerun::plus(said, more))
            EXPECT_TRUE(shows(r.output, text)) << "missing: " << text << "\n" << r.output;
        for (const std::string& text : internals) EXPECT_FALSE(shows(r.output, text)) << text << "\n" << r.output;
        EXPECT_EQ(matches(r.output, "does not look like a Header Array").size(), 1u) << r.output;
    };
    {
        SCOPED_TRACE("base data");
        std::string files = kFiles;
        files.replace(files.find("base.har"), 8, "text.txt");
        testing_support::writeText(dir.file("run.cmf"), files + kClosure + "method = johansen ;\n");
        const wholerun::Snapshot before = wholerun::snapshot(dir.path());
        const auto r = testing_support::runProgram({"-cmf", "run.cmf"}, dir.path().string(), "", program());
        expectNamedOnce(r, {"(Data file with logical name 'BASEDATA')", kTerminated});
        wholerun::expectFolder(dir.path(), before, {"zkxx1.log"});
        fs::remove(dir.file("zkxx1.log"));
    }
    {
        SCOPED_TRACE("shock file read at a header");
        expectRefused("exogenous xfs pnum ;\nrest endogenous ;\nshock xfs = file text.txt header \"XFS\" ;\n",
                      wholerun::plus(said, {"Semantic error in Command file statement number 8",
                                            "(E-Shock file not opened)"}));
    }
    {
        SCOPED_TRACE("hadump");
        const fs::path hadump = fs::path(VASK_ECONOMY_PROGRAM).parent_path() / "hadump";
        const wholerun::Snapshot before = wholerun::snapshot(dir.path());
        expectNamedOnce(testing_support::runProgram({"text.txt"}, dir.path().string(), "", hadump.string()), {});
        wholerun::expectFolder(dir.path(), before, {});
    }
}

}  // namespace

}  // namespace wholeruns_kinds_test
