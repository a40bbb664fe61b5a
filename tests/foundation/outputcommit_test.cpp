// The commit of a set of outputs on its own: all or nothing when a rename fails, and the
// records of commits left part-way settled only where they name the files of their own folder.
#include "foundation/outputcommit.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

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

// Records that are not whole records of this folder's outputs are left as they are, and so is
// every file they name: here one that would complete a set in another folder, the identity of
// its file given right.
TEST_F(OutputCommit, ARecordOfAnotherFolderOrOfOtherContentIsPassedOver)
{
    const testing_support::TempDir other;
    writeText(other.file("out"), "someone's file");
    writeText(other.file("out.1.part"), "another file");
    struct stat st {};
    ASSERT_EQ(stat(other.file("out.1.part").c_str(), &st), 0);
    const std::string id = std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
    const std::string record = dir.file("x.1.commit");
    writeText(record, "VASK output commit\nrecord " + record + "\noutput " + other.file("out.1.part") + " " +
                          other.file("out") + " - " + id + " -\nend\n");
    writeText(dir.file("notes.commit"), "a file of the user's\n");
    outputcommit::settleCommitsLeftIn(dir.path().string() + "/");
    EXPECT_EQ(readText(other.file("out")), "someone's file");
    EXPECT_EQ(readText(other.file("out.1.part")), "another file");
    EXPECT_EQ(names(), (std::vector<std::string>{"notes.commit", "x.1.commit"}));
}

// A commit that ended part-way with an output lost: the output renamed gives way to its
// earlier file, and an earlier file moved aside (where the file system makes no second
// links) takes its name back.
TEST_F(OutputCommit, AnUndoneSetPutsBackEveryEarlierFileLinkedOrMovedAside)
{
    const auto id = [](const std::string& path) {
        struct stat st {};
        return stat(path.c_str(), &st) == 0 ? std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) : "-";
    };
    writeText(dir.file("a.1.was"), "earlier a");  // a renamed: its earlier file under its second name
    writeText(dir.file("a"), "new a");
    writeText(dir.file("b.1.was"), "earlier b");  // b moved aside, its temporary file lost
    const std::string record = dir.file("a.1.commit");
    writeText(record, "VASK output commit\nrecord " + record + "\noutput " + dir.file("a.1.part") + " " + dir.file("a") +
                          " " + dir.file("a.1.was") + " " + id(dir.file("a")) + " " + id(dir.file("a.1.was")) +
                          "\noutput " + dir.file("b.1.part") + " " + dir.file("b") + " " + dir.file("b.1.was") +
                          " 1:1 " + id(dir.file("b.1.was")) + "\nend\n");
    outputcommit::settleCommitsLeftIn(dir.path().string() + "/");
    EXPECT_EQ(readText(dir.file("a")), "earlier a");
    EXPECT_EQ(readText(dir.file("b")), "earlier b");
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "b"}));
}

}  // namespace

}  // namespace outputcommit_test
