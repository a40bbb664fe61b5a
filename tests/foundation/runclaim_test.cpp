// The claims of a run: their names, the list of the files a run makes that each claim holds,
// what taking over the claim of an ended run deletes, and what the end of a run deletes.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "fileio/runclaim.h"
#include "fileio/unitio.h"
#include "support/support.h"

namespace runclaim_test {

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

std::string lastPartOf(const std::string& name) { return name.substr(name.rfind('/') + 1); }

TEST(ClaimName, ANameTooLongForTheSystemIsCutShortWithAHashOfTheWhole)
{
    EXPECT_EQ(claimName("/work/run/upd.har"), "/work/run/upd.har.lock");
    EXPECT_EQ(claimName("run.cmf"), "run.cmf.lock");
    const std::string fits(NAME_MAX - 5, 'a');
    EXPECT_EQ(claimName("/d/" + fits), "/d/" + fits + ".lock");
    // Names that differ only past the part kept get claims of their own; one name always the same claim.
    const std::string longer(NAME_MAX + 40, 'b');
    std::map<std::string, std::string> claims;
    for (const std::string& last : {fits + "x", longer + "1.log", longer + "2.log"}) {
        SCOPED_TRACE(last.size());
        const std::string claim = claimName("/d/" + last);
        EXPECT_EQ(claim, claimName("/d/" + last));
        EXPECT_EQ(claim.substr(0, 3), "/d/");
        EXPECT_EQ(lastPartOf(claim).size(), static_cast<std::size_t>(NAME_MAX));
        EXPECT_TRUE(claim.ends_with(".lock"));
        EXPECT_EQ(claim.substr(3, 100), last.substr(0, 100));
        claims[claim] = last;
    }
    EXPECT_EQ(claims.size(), 3u);
}

TEST(ClaimList, EveryFileComesBackFromItsLine)
{
    for (const ListedFile& file : {ListedFile{2049, 1311, "/home/me/run/upd.har.4711.part"},
                                   ListedFile{0, UINT64_MAX, "/a b/c\\d\ne\\n\\"},
                                   ListedFile{UINT64_MAX, 0, "/\xc3\xa9t\xc3\xa9.part"}}) {
        std::string line = listedLine(file);
        ASSERT_TRUE(line.ends_with("\n"));
        line.pop_back();
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        ListedFile read;
        EXPECT_TRUE(parseListedLine(line, read)) << line;
        EXPECT_EQ(read, file) << line;
    }
}

TEST(ClaimList, AnyOtherLineListsNothing)
{
    for (const char* line : {"claim of the run of process 4711", "", "made 1 2", "made 1 2 ", "made 1 2 relative/name",
                             "made 18446744073709551616 2 /a", "made -1 2 /a", "made 1  2 /a", "made 1 x /a",
                             "made 1 2 /a\\", "made 1 2 /a\\t", "Made 1 2 /a", " made 1 2 /a"}) {
        ListedFile read{7, 7, "/kept"};
        EXPECT_FALSE(parseListedLine(line, read)) << line;
        EXPECT_EQ(read, (ListedFile{7, 7, "/kept"})) << line;
    }
    ListedFile read;
    EXPECT_FALSE(parseListedLine(std::string_view("made 1 2 /a\0b", 13), read));
}

class Claims : public ::testing::Test {
protected:
    void TearDown() override
    {
        unitio::closeAll();
        releaseRunClaim();
    }
    // The files the claim file `name` lists, in order.
    static std::vector<ListedFile> listOf(const std::string& name)
    {
        std::vector<ListedFile> files;
        const int fd = ::open(name.c_str(), O_RDONLY);
        EXPECT_GE(fd, 0) << name;
        readClaimList(fd, [&](const ListedFile& file) { files.push_back(file); });
        ::close(fd);
        return files;
    }
    static ListedFile identityOf(const std::string& name)
    {
        struct stat st {};
        EXPECT_EQ(::lstat(name.c_str(), &st), 0) << name;
        return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino), name};
    }
    // The claim file a run that has ended left, listing `files`.
    static void writeEndedClaim(const std::string& name, const std::vector<ListedFile>& files)
    {
        std::string text = "claim of the run of process 999999999\n";
        for (const ListedFile& file : files) text += listedLine(file);
        testing_support::writeText(name, text);
    }
    TempDir dir;
};

// A file staged by the file layer is in the list of every claim of the run, those it makes
// later included; the claims go at the run's end.
TEST_F(Claims, EveryClaimListsTheFilesTheRunMakesUnderTemporaryNames)
{
    LeftFiles left;
    ASSERT_EQ(claimRun(dir.file("run.cmf.lock"), left), RunClaim::taken);
    unitio::OpenOptions staged;
    staged.disposition = unitio::Disposition::New;
    staged.staged = true;
    ASSERT_EQ(unitio::open(60, dir.file("upd.har"), staged), unitio::kOk);
    const std::string temporary = unitio::diskName(dir.file("upd.har"));
    ASSERT_NE(temporary, dir.file("upd.har"));
    const std::vector<ListedFile> expected{identityOf(temporary)};
    EXPECT_EQ(listOf(dir.file("run.cmf.lock")), expected);
    ASSERT_EQ(claimRun(dir.file("upd.har.lock"), left), RunClaim::taken);
    EXPECT_EQ(listOf(dir.file("upd.har.lock")), expected);
    EXPECT_TRUE(left.deleted.empty());
    unitio::closeAll();
    releaseRunClaim();
    EXPECT_FALSE(fs::exists(dir.file("run.cmf.lock")));
    EXPECT_FALSE(fs::exists(dir.file("upd.har.lock")));
}

// Taking over the claim of an ended run deletes what it lists that is still the file that run
// made, and nothing else: not a file of another identity under a listed name, a link, a file
// the run spares, nor one that only looks like a temporary file.
TEST_F(Claims, TakingOverAnEndedRunsClaimDeletesOnlyTheFilesItMade)
{
    for (const char* name : {"made.4711.part", "replaced.4711.part", "spared.4711.part", "unlisted.4711.part",
                             "target.har"})
        testing_support::writeText(dir.file(name), name);
    fs::create_symlink(dir.file("target.har"), dir.file("link.4711.part"));
    ListedFile replaced = identityOf(dir.file("replaced.4711.part"));
    replaced.inode += 1000003;
    ListedFile link = identityOf(dir.file("target.har"));
    link.path = dir.file("link.4711.part");
    writeEndedClaim(dir.file("run.cmf.lock"),
                    {identityOf(dir.file("made.4711.part")), replaced, identityOf(dir.file("spared.4711.part")), link,
                     ListedFile{1, 2, dir.file("gone.4711.part")}});
    const std::map<std::string, std::string> kept{{"replaced.4711.part", "replaced.4711.part"},
                                                  {"spared.4711.part", "spared.4711.part"},
                                                  {"unlisted.4711.part", "unlisted.4711.part"},
                                                  {"link.4711.part", "target.har"},
                                                  {"target.har", "target.har"}};
    LeftFiles left{[&](const std::string& name) { return name == dir.file("spared.4711.part"); }, {}};
    EXPECT_EQ(claimRun(dir.file("run.cmf.lock"), left), RunClaim::takenStale);
    EXPECT_EQ(left.deleted, std::vector<std::string>{dir.file("made.4711.part")});
    EXPECT_FALSE(fs::exists(dir.file("made.4711.part")));
    for (const auto& [name, content] : kept) EXPECT_EQ(testing_support::readText(dir.file(name)), content) << name;
    // The claim is this run's own now, with an empty list.
    EXPECT_TRUE(testing_support::readText(dir.file("run.cmf.lock")).starts_with("claim of the run of process "));
    EXPECT_TRUE(listOf(dir.file("run.cmf.lock")).empty());
}

// A claim is live while its lock is held, whatever its process number says: a run in another
// process-number space holds it so. Once the lock is free, its files go.
TEST_F(Claims, AClaimIsLiveWhileItsLockIsHeld)
{
    testing_support::writeText(dir.file("work-4711.swk.4711.part"), "work");
    writeEndedClaim(dir.file("run.cmf.lock"), {identityOf(dir.file("work-4711.swk.4711.part"))});
    const int holder = ::open(dir.file("run.cmf.lock").c_str(), O_RDONLY);
    ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
    LeftFiles left;
    EXPECT_EQ(claimRun(dir.file("run.cmf.lock"), left), RunClaim::held);
    EXPECT_TRUE(left.deleted.empty());
    EXPECT_EQ(testing_support::readText(dir.file("work-4711.swk.4711.part")), "work");
    EXPECT_EQ(listOf(dir.file("run.cmf.lock")).size(), 1u);
    ::close(holder);
    EXPECT_EQ(claimRun(dir.file("run.cmf.lock"), left), RunClaim::takenStale);
    EXPECT_EQ(left.deleted, std::vector<std::string>{dir.file("work-4711.swk.4711.part")});
}

// A file of a claim's name that no run made as a claim stays, and is refused: one without the
// mark (empty or not), a FIFO (which an open for reading would wait on), a folder.
TEST_F(Claims, AFileWithoutTheMarkIsNoClaim)
{
    testing_support::writeText(dir.file("made.part"), "made");
    const std::string list = listedLine(identityOf(dir.file("made.part")));
    for (const std::string& content : {std::string(), "a user's notes\n" + list}) {
        testing_support::writeText(dir.file("run.cmf.lock"), content);
        LeftFiles left;
        EXPECT_EQ(claimRun(dir.file("run.cmf.lock"), left), RunClaim::notAClaim) << content;
        EXPECT_EQ(testing_support::readText(dir.file("run.cmf.lock")), content);
    }
    EXPECT_TRUE(fs::exists(dir.file("made.part")));
    ASSERT_EQ(::mkfifo(dir.file("fifo.lock").c_str(), 0600), 0);
    fs::create_directory(dir.file("folder.lock"));
    for (const char* name : {"fifo.lock", "folder.lock"}) {
        LeftFiles left;
        EXPECT_EQ(claimRun(dir.file(name), left), RunClaim::notAClaim) << name;
        EXPECT_TRUE(fs::exists(dir.file(name))) << name;
    }
}

// The claim of another user's run proves nothing of the files it lists. (Only the superuser
// can make a file of another user.)
TEST_F(Claims, AnotherUsersClaimDeletesNothing)
{
    if (::geteuid() != 0) GTEST_SKIP() << "only the superuser can give a file to another user";
    testing_support::writeText(dir.file("theirs.part"), "theirs");
    testing_support::writeText(dir.file("mine.part"), "mine");
    ASSERT_EQ(::chown(dir.file("theirs.part").c_str(), 65534, 65534), 0);
    writeEndedClaim(dir.file("a.lock"), {identityOf(dir.file("theirs.part"))});
    writeEndedClaim(dir.file("b.lock"), {identityOf(dir.file("mine.part"))});
    ASSERT_EQ(::chown(dir.file("b.lock").c_str(), 65534, 65534), 0);
    for (const char* claim : {"a.lock", "b.lock"}) {
        LeftFiles left;
        EXPECT_EQ(claimRun(dir.file(claim), left), RunClaim::takenStale) << claim;
        EXPECT_TRUE(left.deleted.empty()) << claim;
    }
    EXPECT_TRUE(fs::exists(dir.file("theirs.part")));
    EXPECT_TRUE(fs::exists(dir.file("mine.part")));
}

// A claim is deleted as the run ends only while its name still leads to the file the run
// locked: a file that has since taken the name (another run's output renamed there) stays,
// at the ordinary end and at the end a signal forces alike.
TEST_F(Claims, AClaimWhoseNameLeadsToAnotherFileIsNotDeleted)
{
    for (const bool abort : {false, true}) {
        SCOPED_TRACE(abort ? "at the abort" : "at the end");
        LeftFiles left;
        ASSERT_EQ(claimRun(dir.file("u.har.lock"), left), RunClaim::taken);
        ASSERT_EQ(claimRun(dir.file("run.cmf.lock"), left), RunClaim::taken);
        testing_support::writeText(dir.file("other.har"), "another run's output");
        fs::rename(dir.file("other.har"), dir.file("u.har.lock"));
        if (abort) removeRunClaimFilesAtAbort();
        releaseRunClaim();
        EXPECT_EQ(testing_support::readText(dir.file("u.har.lock")), "another run's output");
        EXPECT_FALSE(fs::exists(dir.file("run.cmf.lock")));
        fs::remove(dir.file("u.har.lock"));
    }
}

}  // namespace

}  // namespace runclaim_test
