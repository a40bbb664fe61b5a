// The commit of a set of outputs on its own: all or nothing when a rename fails; and the
// records of commits left part-way, written here from the record's form alone, settled only
// where everything in them proves them commits of this kind, every other file left as it was.
#include "runfiles/outputcommit.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/slots.h"
#include "phases/foundationslots.h"
#include "support/support.h"

namespace outputcommit_test {

namespace {

namespace fs = std::filesystem;
using testing_support::readText;
using testing_support::writeText;

class OutputCommit : public ::testing::Test {
protected:
    testing_support::TempDir dir;

    // An output `name` written complete under its temporary name.
    outputcommit::Output staged(const std::string& name, const std::string& content) const
    {
        const std::string temporary = dir.file(name + ".1.part");
        writeText(temporary, content);
        struct stat made {};
        stat(temporary.c_str(), &made);
        return {dir.file(name), temporary, dir.file(name), made.st_dev, made.st_ino};
    }
    std::vector<std::string> names() const
    {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(dir.path())) found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    }
};

TEST_F(OutputCommit, EveryOutputReplacesItsEarlierFileAndNothingElseStays)
{
    writeText(dir.file("a"), "earlier a");
    const std::vector<outputcommit::Output> set = {staged("a", "new a"), staged("b", "new b")};
    outputcommit::Failure failure;
    EXPECT_EQ(outputcommit::commitTogether(set, failure), outputcommit::Result::done);
    EXPECT_EQ(readText(dir.file("a")), "new a");
    EXPECT_EQ(readText(dir.file("b")), "new b");
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "b"}));
}

// A folder at the last output's name refuses the whole set before any rename: the earlier
// file of the first stays, the second gets none, and no second link or record is left.
// (A rename that fails part-way is the whole runs' to test: tests/includes.)
TEST_F(OutputCommit, AFolderAtAFinalNameRefusesTheWholeSetBeforeAnyRename)
{
    writeText(dir.file("a"), "earlier a");
    fs::create_directory(dir.file("c"));
    const std::vector<outputcommit::Output> set = {staged("a", "new a"), staged("b", "new b"), staged("c", "new c")};
    outputcommit::Failure failure;
    EXPECT_EQ(outputcommit::commitTogether(set, failure), outputcommit::Result::refused);
    EXPECT_EQ(failure.name, dir.file("c"));
    EXPECT_EQ(failure.reason, "is no longer a regular file");
    EXPECT_EQ(readText(dir.file("a")), "earlier a");
    EXPECT_FALSE(fs::exists(dir.file("b")));
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "a.1.part", "b.1.part", "c", "c.1.part"}));
}

// The record of a commit as its form has it, written by the tests alone: every byte but a
// printable one of ASCII (and the backslash) as "\xHH"; a file's identity its device,
// inode, size and time of last change of content.
std::string recordWord(const std::string& word)
{
    std::string out;
    for (const char c : word) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte > ' ' && byte < 0x7f && c != '\\') {
            out += c;
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", byte);
            out += hex;
        }
    }
    return out;
}
std::string recordIdentity(const std::string& path)
{
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return "-";
    return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + ":" + std::to_string(st.st_size) + ":" +
           std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec);
}

// Every file under `folder`, by its path below it, with its content ("<link>" for a link).
std::map<std::string, std::string> filesUnder(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().lexically_relative(folder).string();
        if (entry.is_symlink()) files[name] = "<link>";
        else if (entry.is_regular_file() && entry.file_size() > (1u << 20)) files[name] = std::to_string(entry.file_size());
        else if (entry.is_regular_file()) files[name] = readText(entry.path().string());
        else if (!entry.is_directory()) files[name] = "<special>";
    }
    return files;
}

// What the settling said of each name: "<what> <last part of the name>".
std::vector<std::string>* heard = nullptr;
void hear(outputcommit::Settled what, const std::string& name, const std::string& why)
{
    static const char* const kinds[] = {"completed", "undone", "kept new", "changed", "left"};
    EXPECT_EQ(why.empty(), what != outputcommit::Settled::recordLeft) << why;
    heard->push_back(std::string(kinds[static_cast<int>(what)]) + " " + fs::path(name).filename().string());
}

// The uses the run settling a record makes of names, by their last part.
const std::map<std::string, outputcommit::RunUse>* uses = nullptr;
outputcommit::RunUse useOf(const std::string& name)
{
    const auto it = uses->find(fs::path(name).filename().string());
    return it == uses->end() ? outputcommit::RunUse::none : it->second;
}

// A set of outputs the commit of process 4242 left part-way in the folder "w": each earlier
// file under its final name and its second name ("<name>.4242.was"), each new one under its
// temporary name ("<name>.4242.part"), the first `renamed` renamed into place; its record
// "<first>.4242.commit", line by line; a bystander beside them and a folder "elsewhere" with
// a file of the user's.
struct LeftSet {
    testing_support::TempDir dir;
    fs::path at = dir.path() / "w";
    std::vector<std::string> lines;
    std::string first;

    LeftSet(const std::vector<std::string>& outputs, int renamed)
    {
        first = outputs[0];
        fs::create_directory(at);
        fs::create_directory(dir.path() / "elsewhere");
        writeText(file("notes.txt"), "a bystander");
        writeText((dir.path() / "elsewhere" / "thesis.txt").string(), "the user's thesis");
        lines = {"VASK output commit", "process 4242", "record . " + recordWord(outputs[0] + ".4242.commit")};
        for (std::size_t i = 0; i < outputs.size(); ++i) {
            const std::string& name = outputs[i];
            writeText(file(name), "earlier " + name);
            fs::create_hard_link(file(name), file(name + ".4242.was"));
            writeText(file(name + ".4242.part"), "new " + name);
            lines.push_back("output . " + recordWord(name) + " " + recordWord(name + ".4242.part") + " " +
                            recordWord(name + ".4242.was") + " " + recordIdentity(file(name + ".4242.part")) + " " +
                            recordIdentity(file(name)));
            if (static_cast<int>(i) < renamed) fs::rename(file(name + ".4242.part"), file(name));
        }
        lines.push_back("end");
        writeRecord();
    }
    std::string file(const std::string& name) const { return (at / name).string(); }
    std::string record() const { return file(first + ".4242.commit"); }
    void writeRecord() const
    {
        std::string text;
        for (const std::string& line : lines) text += line + "\n";
        fs::remove(record());
        writeText(record(), text);
    }
    // The line of output `n` (from 0) with its word `w` (from 0) replaced.
    void replaceWord(std::size_t n, std::size_t w, const std::string& word)
    {
        std::string& line = lines[3 + n];
        std::size_t from = 0;
        for (std::size_t k = 0; k < w; ++k) from = line.find(' ', from) + 1;
        line.replace(from, line.find(' ', from) - from, word);
        writeRecord();
    }
};

struct LeftRow {
    const char* name;
    int renamed;                                  // outputs renamed before the kill
    std::function<void(LeftSet&)> since;          // what befell the folder or the record since
    std::map<std::string, std::string> changed;   // the files of "w" that change, their contents after ("" gone)
    std::vector<std::string> said;
    std::map<std::string, outputcommit::RunUse> runUses{};
    std::vector<std::string> outputs{"a", "b"};
};

const std::string kGone = "";
const std::map<std::string, std::string> kCompleted = {{"a", "new a"},     {"b", "new b"},   {"a.4242.was", kGone},
                                                       {"b.4242.was", kGone}, {"a.4242.part", kGone}, {"b.4242.part", kGone},
                                                       {"a.4242.commit", kGone}};
const std::vector<std::string> kLeft = {"left a.4242.commit"};

// Each row a set a killed commit left, and what befell it since: settled when everything in
// its record proves it a commit of this kind whose files are as it left them, else the record
// named and every file left as it was; nothing beyond the files the record names is touched.
const std::vector<LeftRow> kLeftRows = {
    {"every output there, one renamed: completed", 1, {}, kCompleted, {"completed a", "completed b"}},
    {"none renamed yet: completed", 0, {}, kCompleted, {"completed a", "completed b"}},
    {"the folder moved since: completed where it lies", 1,
     [](LeftSet& s) {
         fs::rename(s.at, s.dir.path() / "moved");
         s.at = s.dir.path() / "moved";
     },
     kCompleted, {"completed a", "completed b"}},
    {"blanks, control characters and a backslash in the names: completed", 1, {},
     {{"a b", "new a b"}, {"c\td\r\ne\\", "new c\td\r\ne\\"}, {"a b.4242.was", kGone}, {"c\td\r\ne\\.4242.was", kGone},
      {"c\td\r\ne\\.4242.part", kGone}, {"a b.4242.commit", kGone}},
     {"completed a b", "completed c\td\r\ne\\"}, {}, {"a b", "c\td\r\ne\\"}},
    {"a temporary file lost: undone", 1, [](LeftSet& s) { fs::remove(s.file("b.4242.part")); },
     {{"a", "earlier a"}, {"a.4242.was", kGone}, {"b.4242.was", kGone}, {"a.4242.commit", kGone}},
     {"undone a", "undone b"}},
    {"the second names deleted: the output whose earlier file is gone is kept", 1,
     [](LeftSet& s) {
         fs::remove(s.file("a.4242.was"));
         fs::remove(s.file("b.4242.part"));
     },
     {{"a.4242.was", kGone}, {"b.4242.was", kGone}, {"a.4242.commit", kGone}}, {"kept new a", "undone b"}},
    {"a file of the user's put at an output's name: it stays, the set undone", 1,
     [](LeftSet& s) {
         fs::remove(s.file("b"));
         writeText(s.file("b"), "mine");
     },
     {{"a", "earlier a"}, {"a.4242.was", kGone}, {"b.4242.part", kGone}, {"b.4242.was", kGone}, {"a.4242.commit", kGone}},
     {"undone a", "changed b"}},
    {"an output in another folder", 1,
     [](LeftSet& s) {
         writeText((s.dir.path() / "elsewhere" / "thesis.txt.4242.part").string(), "x");
         s.lines.insert(s.lines.end() - 1, "output ../elsewhere thesis.txt thesis.txt.4242.part - " +
                                               recordIdentity((s.dir.path() / "elsewhere" / "thesis.txt.4242.part").string()) +
                                               " -");
         s.writeRecord();
     },
     {}, kLeft},
    {"a temporary name of no commit's form", 1, [](LeftSet& s) { s.replaceWord(1, 3, "notes.txt"); }, {}, kLeft},
    {"a second name of another process", 1, [](LeftSet& s) { s.replaceWord(1, 4, "b.999.was"); }, {}, kLeft},
    {"a second name in another folder", 1, [](LeftSet& s) { s.replaceWord(1, 4, "..\\x2fb.4242.was"); }, {}, kLeft},
    {"its copy not listed", 1,
     [](LeftSet& s) {
         s.lines[2] = "record . b.4242.commit";
         s.writeRecord();
     },
     {}, kLeft},
    {"a second copy in another folder that is not there", 1,
     [](LeftSet& s) {
         s.lines.insert(s.lines.begin() + 3, "record ../elsewhere thesis.txt.4242.commit");
         s.writeRecord();
     },
     {}, kLeft},
    {"cut before its end line", 1,
     [](LeftSet& s) {
         s.lines.pop_back();
         s.writeRecord();
     },
     {}, kLeft},
    {"cut in the middle of a line", 1, [](LeftSet& s) { fs::resize_file(s.record(), fs::file_size(s.record()) - 9); }, {},
     kLeft},
    {"emptied", 1, [](LeftSet& s) { fs::resize_file(s.record(), 0); }, {}, kLeft},
    {"far too long", 1, [](LeftSet& s) { fs::resize_file(s.record(), 1u << 30); }, {}, kLeft},
    {"a FIFO at its name", 1,
     [](LeftSet& s) {
         fs::remove(s.record());
         ASSERT_EQ(::mkfifo(s.record().c_str(), 0600), 0);
     },
     {}, kLeft},
    {"a link at its name", 1,
     [](LeftSet& s) {
         const std::string text = readText(s.record());
         fs::remove(s.record());
         writeText(s.file("real"), text);
         fs::create_symlink("real", s.record());
     },
     {}, kLeft},
    {"an output this run reads", 1, {}, {}, kLeft, {{"a", outputcommit::RunUse::other}}},
    {"a temporary name a file of this run", 1, {}, {}, kLeft, {{"b.4242.part", outputcommit::RunUse::output}}},
    {"an output that is an output of this run too: completed", 1, {}, kCompleted, {"completed a", "completed b"},
     {{"a", outputcommit::RunUse::output}, {"b", outputcommit::RunUse::output}}},
};

TEST(OutputCommitLeft, ARecordIsSettledOnlyWhenItProvesACommitOfThisKind)
{
    for (const LeftRow& row : kLeftRows) {
        SCOPED_TRACE(row.name);
        LeftSet set(row.outputs, row.renamed);
        if (row.since) row.since(set);
        const auto before = filesUnder(set.dir.path());
        std::vector<std::string> said;
        heard = &said;
        uses = &row.runUses;
        foundationSlots().settledCommitReport.fill(hear);
        foundationSlots().runUse.fill(useOf);
        outputcommit::settleCommitsLeftIn(set.at.string() + "/");
        foundationSlots().settledCommitReport.empty();
        fillFoundationSlots();
        EXPECT_EQ(said, row.said);
        auto expected = before;
        const std::string folder = set.at.filename().string() + "/";
        for (const auto& [name, content] : row.changed) {
            if (content.empty()) expected.erase(folder + name);
            else expected[folder + name] = content;
        }
        EXPECT_EQ(filesUnder(set.dir.path()), expected);
    }
}

// A record another user wrote in a folder both may write is named and left, with every file
// it names, however right its content.
TEST(OutputCommitLeft, ARecordOfAnotherUserIsLeft)
{
    if (::geteuid() != 0) GTEST_SKIP() << "only root can give a record another owner here";
    LeftSet set({"a", "b"}, 1);
    ASSERT_EQ(::chown(set.record().c_str(), 65534, 65534), 0);
    const auto before = filesUnder(set.dir.path());
    std::vector<std::string> said;
    heard = &said;
    foundationSlots().settledCommitReport.fill(hear);
    outputcommit::settleCommitsLeftIn(set.at.string() + "/");
    foundationSlots().settledCommitReport.empty();
    EXPECT_EQ(said, kLeft);
    EXPECT_EQ(filesUnder(set.dir.path()), before);
}

}  // namespace

}  // namespace outputcommit_test
