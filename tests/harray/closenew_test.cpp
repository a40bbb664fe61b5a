// Closing a new Header Array file: each duplicate-header policy (delete, keep, warn,
// ignore) on a file with duplicates, the report of duplicate groups, closing with
// "delete", the policy's own checks, and the summary the stop of the run repeats.
#include <filesystem>
#include <string>
#include <vector>

#include "runfiles/startstop.h"
#include "harray/modelrecords.h"
#include "harray_fixture.h"

namespace closenew_test {

namespace {

// Closes new files of one-element integer arrays with clnwhf and checks what the duplicate policy
// makes of them: the status, whether the file survives, and the printed report. zkdphs sets the
// policy letter in zkrun.flag(16), and flag(18) turns to 'y' when a close meets duplicates under a
// policy other than 'i'. Headers that differ in case alone count as duplicates. Both flags outlive
// a close, so tests that depend on them set them first, and the stop of the run goes by them when
// it decides on its summary.
class CloseNew : public HarrayTest {
protected:
    void SetUp() override
    {
        // zkdphsFile is reset as well, so that nothing an earlier test left in it reaches this
        // one.
        HarrayTest::SetUp();
        zkdphsFile.reset();
    }
    // A new file holding one small integer array under each header, left open.
    int32_t fileWithHeaders(const std::vector<std::string>& headers, const std::string& name = "t.har")
    {
        const int32_t unit = openOn(file(name), unitio::Disposition::New);
        int32_t one = 1;
        Status written;
        for (const std::string& h : headers) putiv(unit, h, vecView(&one, 1), 1, 1, 1, 1, "x", written);
        EXPECT_TRUE(written.ok());
        return unit;
    }
    // The blank second letter leaves flag(18) as it stands, so a test that needs 'n' there has to
    // set it itself.
    void setPolicy(char letter)
    {
        char occurred = ' ';
        zkdphs("s", letter, occurred, 0, errmes);
        ASSERT_TRUE(errmes.ok());
    }
    // What the stop of the run shows on the terminal (it ends the process with status 0).
    std::string stopAndShow()
    {
        const std::string terminal = file("terminal.txt");
        // The stop runs in a child process, so the test itself goes on afterwards; the child's
        // terminal text comes back through a file.
        EXPECT_EXIT(
            {
                unitio::setTerminalOutput(std::fopen(terminal.c_str(), "w"));
                Status blank;
                zkstop(blank);
            },
            ::testing::ExitedWithCode(0), "");
        return testing_support::readText(terminal);
    }
    static int count(const std::string& text, const std::string& what)
    {
        int n = 0;
        // The search resumes one character further on, so overlapping matches count too: "aa" is
        // found twice in "aaa".
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    }
};

// Here kept tells whether the file still exists after the close, seen is the value of flag(18)
// then, and an empty line means that no such text is looked for.
struct PolicyCase {
    char policy;
    std::string status;
    bool kept;
    char seen;
    std::string line;
};

TEST_F(CloseNew, EachPolicyDeletesKeepsWarnsOrIgnores)
{
    const std::vector<PolicyCase> cases = {
        {'d', "E-Duplicate headers", false, 'y', "This new Header Array file deleted because of the above errors."},
        {'k', "E-Duplicate headers", true, 'y', "This new Header Array file kept despite the above errors."},
        {'w', "W-Duplicate headers", true, 'y', "(Headers above are on file"},
        {'i', "", true, 'n', ""},
    };
    for (const PolicyCase& c : cases) {
        errmes.clear();
        zkrun.flag(18) = 'n';
        setPolicy(c.policy);
        // Output piles up over the cases, so only what comes after this point belongs to the
        // current one.
        const std::size_t before = output().size();
        const int32_t unit = fileWithHeaders({"ABCD", "EFGH", "abcd"}, "dup.har");
        // The caller asks to keep the file in all four cases, so its removal under 'd' is the
        // policy's doing.
        clnwhf(unit, "keep", errmes);
        EXPECT_EQ(errmes.trimmedStr(), c.status) << c.policy;
        EXPECT_EQ(std::filesystem::exists(file("dup.har")), c.kept) << c.policy;
        // The unit must be closed even where the status is an error.
        EXPECT_FALSE(unitio::isConnected(unit)) << c.policy;
        EXPECT_EQ(zkrun.flag(18), c.seen) << c.policy;
        const std::string shown = output().substr(before);
        if (!c.line.empty()) {
            EXPECT_NE(shown.find(c.line), std::string::npos) << c.policy << shown;
        }
        EXPECT_EQ(shown.find("%%WARNING.   This Header Array file") != std::string::npos, c.policy != 'i') << shown;
    }
}

TEST_F(CloseNew, DuplicatesAreReportedOnceForEachGroupWithAllPositions)
{
    setPolicy('w');
    // AAAA stands at positions 1, 3 and 5 and BBBB at 2 and 6, which makes two groups; CCCC at 4
    // is alone and must not be listed.
    const int32_t unit = fileWithHeaders({"AAAA", "BBBB", "aaaa", "CCCC", "AAAA", "bbbb"});
    clnwhf(unit, "keep", errmes);
    EXPECT_EQ(errmes.trimmedStr(), "W-Duplicate headers");
    const std::string shown = output();
    EXPECT_EQ(count(shown, "**** Below are details of two (or more) identical headers. ***"), 2) << shown;
    EXPECT_EQ(count(shown, "%%WARNING.   This Header Array file contains two or more"), 1);
    for (const char* line : {"       1                  AAAA", "       3                  aaaa",
                             "       5                  AAAA", "       2                  BBBB",
                             "       6                  bbbb"}) {
        EXPECT_NE(shown.find(line), std::string::npos) << line << shown;
    }
    EXPECT_EQ(shown.find("       4                  CCCC"), std::string::npos);
    EXPECT_NE(shown.find("**** END OF WARNING about duplicate headers.  ********"), std::string::npos);
    // The count goes up by file and not by group: two groups in one file give one warning.
    int32_t warnings = 0;
    zkwrn("hm", warnings);
    EXPECT_EQ(warnings, 1);
}

TEST_F(CloseNew, DeleteStatusAndEmptyFilesCloseWithoutChecks)
{
    // The file does hold duplicates, yet closing it with the delete status, given here in
    // capitals, brings neither an error nor a warning.
    const int32_t dup = fileWithHeaders({"ABCD", "ABCD"}, "gone.har");
    clnwhf(dup, "DELETE", errmes);
    EXPECT_TRUE(errmes.ok());
    EXPECT_FALSE(std::filesystem::exists(file("gone.har")));
    EXPECT_EQ(output().find("WARNING"), std::string::npos);

    const int32_t empty = fileWithHeaders({}, "empty.har");
    clnwhf(empty, "keep", errmes);
    EXPECT_TRUE(errmes.ok());
    EXPECT_TRUE(std::filesystem::exists(file("empty.har")));
}

TEST_F(CloseNew, PolicyLettersAndActionsAreChecked)
{
    // The last two members are flags 16 and 18 after the call. In the second case the policy
    // becomes 'k' although the call fails, because the first letter is stored before the second is
    // refused. An unknown policy letter leaves 'd' in place, and a blank second letter is accepted
    // and leaves 'n'.
    struct Case { std::string action; char fat, occ; std::string status; char policy, seen; };
    const std::vector<Case> cases = {
        {"s", 'x', 'n', "E-Unexpected DUPFAT value to set", 'd', 'n'},
        {"s", 'k', 'q', "E-Unexpected DUPOCC value to set", 'k', 'n'},
        {"s", 'w', ' ', "", 'w', 'n'},
        {"z", 'd', 'n', "E-Unexpected ACTION=z", 'd', 'n'},
    };
    for (const Case& c : cases) {
        errmes.clear();
        zkrun.flag(16) = 'd';
        zkrun.flag(18) = 'n';
        // zkdphs can write to both letters, as the query below shows, so it gets copies of the
        // case's own.
        char fat = c.fat;
        char occ = c.occ;
        zkdphs(c.action, fat, occ, 0, errmes);
        EXPECT_EQ(errmes.trimmedStr(), c.status) << c.action << c.fat << c.occ;
        EXPECT_EQ(zkrun.flag(16), c.policy) << c.action << c.fat;
        EXPECT_EQ(zkrun.flag(18), c.seen) << c.action << c.occ;
    }
    // A query repairs letters that are not a policy or a flag.
    errmes.clear();
    zkrun.flag(16) = '?';
    char fat = ' ';
    char occ = ' ';
    // The query answers through its two letter arguments: the unusable '?' comes back as 'd',
    // together with an error status.
    zkdphs("?", fat, occ, 0, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-Unexpected value in ZKRCON(16:16)");
    EXPECT_EQ(fat, 'd');
    EXPECT_EQ(occ, 'n');
}

TEST_F(CloseNew, StopRepeatsTheWarningNamingTheFirstFile)
{
    setPolicy('w');
    clnwhf(fileWithHeaders({"ABCD", "abcd"}, "first.har"), "keep", errmes);
    // The second file has duplicates too, but the stop must print a single summary and name the
    // first file.
    clnwhf(fileWithHeaders({"WXYZ", "WXYZ"}, "second.har"), "keep", errmes);
    EXPECT_EQ(errmes.trimmedStr(), "W-Duplicate headers");
    const std::string shown = stopAndShow();
    EXPECT_EQ(count(shown, " %%WARNING. There have been duplicate headers on at least one file."), 1) << shown;
    EXPECT_NE(shown.find(" First such file is\n " + file("first.har") + "\n"), std::string::npos) << shown;
    EXPECT_NE(shown.find(" See the LOG file (if is one) for details."), std::string::npos);
    EXPECT_NE(shown.find("'Have been duplicate headers')"), std::string::npos) << shown;
}

TEST_F(CloseNew, StopSaysNothingWhenThePolicyIsNotWarn)
{
    setPolicy('i');
    clnwhf(fileWithHeaders({"ABCD", "abcd"}), "keep", errmes);
    // Closing under 'i' leaves this flag at 'n', so it is set by hand: the stop must stay silent
    // because of the policy, not because no duplicates were noted.
    zkrun.flag(18) = 'y';
    EXPECT_EQ(stopAndShow().find("duplicate headers"), std::string::npos);
}

}  // namespace

}  // namespace closenew_test
