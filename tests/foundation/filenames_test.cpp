// File suffixes, temporary names and the operations that take file names apart.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "command/console_fixture.h"
#include "runfiles/filenames.h"
#include "fileio/unitio.h"
#include "support/support.h"

namespace filenames_test {

using testing_support::writeText;

// The match is on the whole codeword and its case: "SLN" and the shortened "sl" are both refused.
// The length comes back as 4 even then, so a caller must test the status and not the length.
TEST(FileSuffix, FoundByExactCodeword)
{
    struct Case { std::string codeword; std::string suffix; bool known; };
    for (const Case& c : {Case{"sln", ".sl4", true}, Case{"tablix_print", ".pi5", true}, Case{"inx", ".inx", true},
                          Case{"ud9", ".ud9", true}, Case{"SLN", "", false}, Case{"sl", "", false}}) {
        FText<4> suffix;
        int32_t length = 0;
        Status s;
        zksuf(c.codeword, suffix, length, s);
        EXPECT_EQ(length, 4) << c.codeword;
        if (c.known) {
            EXPECT_FALSE(s.failed()) << c.codeword;
            EXPECT_EQ(suffix.str(), c.suffix) << c.codeword;
        } else {
            EXPECT_EQ(s.trimmedStr(), "E-Unknown codeword") << c.codeword;
        }
    }
}

using TemporaryName = CleanRun;

// The second call moves on to 2 because the first one left a file of that name in the folder. The
// expected names hold just where no zkxx file with this suffix exists at the start.
TEST_F(TemporaryName, TakesTheFirstFreeCounterAndClaimsIt)
{
    FText<512> first, second;
    Status s;
    zktmpn(".uwk", first, s);
    zktmpn(".uwk", second, s);
    ASSERT_FALSE(s.failed());
    EXPECT_EQ(first.trimmedStr(), "zkxx1.uwk");
    EXPECT_EQ(second.trimmedStr(), "zkxx2.uwk");
    EXPECT_TRUE(unitio::fileExists("zkxx1.uwk"));  // claimed, so never handed out twice
}

TEST_F(TemporaryName, SkipsExistingFilesAndTheNameToAvoid)
{
    writeText("zkxx1.uwk", "data");
    FText<512> name;
    Status s;
    zktmpn(".uwk", name, s);
    EXPECT_EQ(name.trimmedStr(), "zkxx2.uwk");
    // The counter runs for each suffix by itself, so zkxx1.uwk does not block zkxx1.log. What
    // rules out 1 here is the name to avoid, which is compared without regard to case and need not
    // exist as a file.
    zktmn2(".log", "ZKXX1.log", name, s);
    EXPECT_EQ(name.trimmedStr(), "zkxx2.log");
    EXPECT_EQ(testing_support::readText("zkxx1.uwk"), "data");
}

// Killed runs leave their files behind: once the 99 counters are taken, "zkxxx" comes next
// and then the counters from 100 on, each claimed, so that no name is handed out twice.
TEST_F(TemporaryName, AfterTheNinetyNineComeZkxxxAndTheCountersBeyond)
{
    for (int k = 1; k <= 99; ++k) {
        std::string stem = "zkxxx";
        const std::string digits = std::to_string(k);
        // The digits overwrite the end of the stem, which keeps its five characters: 7 gives
        // "zkxx7" and 42 gives "zkx42".
        stem.replace(5 - digits.size(), digits.size(), digits);
        writeText(stem + ".uwk", "");
    }
    for (const char* expected : {"zkxxx.uwk", "zk100.uwk", "zk101.uwk"}) {
        FText<512> name;
        Status s;
        zktmpn(".uwk", name, s);
        EXPECT_FALSE(s.failed()) << s.str();
        EXPECT_EQ(name.trimmedStr(), expected);
        EXPECT_TRUE(unitio::fileExists(expected));
    }
    FText<512> avoiding;
    Status s;
    // The loop above has claimed 100 and 101, so 102 would be next. It is the name to avoid, in
    // capitals, and the search goes on to 103.
    zktmn2(".uwk", "ZK102.uwk", avoiding, s);
    EXPECT_EQ(avoiding.trimmedStr(), "zk103.uwk");
}

// A folder that refuses new files refuses every name: the search ends at once with
// "zkxxx", which the caller's open then refuses.
TEST_F(TemporaryName, AFolderThatRefusesFilesGivesZkxxx)
{
    const auto run = std::filesystem::current_path();
    const auto gone = run / "gone";
    std::filesystem::create_directory(gone);
    std::filesystem::current_path(gone);
    std::filesystem::remove(gone);  // the current folder is gone: nothing can be created in it
    FText<512> name;
    Status s;
    zktmn2(".log", " ", name, s);
    // The current folder belongs to the whole process, so it is put back before the checks and
    // before later tests use relative paths.
    std::filesystem::current_path(run);
    EXPECT_FALSE(s.failed()) << s.str();
    EXPECT_EQ(name.trimmedStr(), "zkxxx.log");
}

TEST_F(TemporaryName, ConvertedCopyGoesToTheTempDirectoryWithTheStartDay)
{
    // The day fills three digits and the counter four: day 45 with counter 1 gives "g0450001".
    zkruni(49) = 45;
    FText<512> name;
    Status s;
    unsetenv("TEMP");
    zklahtmn(".tmg", name, s);
    EXPECT_EQ(name.trimmedStr(), "./g0450001.tmg");
    zklahtmn(".tmg", name, s);
    EXPECT_EQ(name.trimmedStr(), "./g0450002.tmg");

    testing_support::TempDir temp;
    // The blanks at the end of TEMP must be dropped before the slash and the name are joined on.
    // The counter starts again at 0001, since it depends on the files in the new folder.
    setenv("TEMP", (temp.path().string() + "   ").c_str(), 1);
    zklahtmn(".tmg", name, s);
    // TEMP is cleared before the ASSERT, which leaves the test at once when it fails and would
    // pass the setting on to later tests.
    unsetenv("TEMP");
    ASSERT_FALSE(s.failed());
    EXPECT_EQ(name.trimmedStr(), temp.file("g0450001.tmg"));

    zkruni(49) = 0;
    zklahtmn(".tmg", name, s);
    EXPECT_EQ(s.trimmedStr(), "E-Unexpected DAYNO");
}

// Unlike zktmn2, which gives "zkxxx" and a good status in a folder that refuses files, zklahtmn
// reports the failure itself.
TEST_F(TemporaryName, ATempDirectoryThatRefusesFilesIsAnError)
{
    zkruni(49) = 200;
    setenv("TEMP", "no/such/folder", 1);
    FText<512> name;
    Status s;
    zklahtmn(".tmg", name, s);
    unsetenv("TEMP");
    EXPECT_EQ(s.trimmedStr(), "E-Cannot find new temporary file name");
}

TEST(FileNameParts, LastSuffixReplaced)
{
    struct Case { std::string name; std::string suffix; std::string result; };
    // The last dot counts wherever it stands, also in a folder part. In "../run/sim" it is the
    // second character, so "." is kept and the result is "..log". A name with no dot gets the
    // suffix added.
    for (const Case& c : {Case{"sim.cmf", ".log", "sim.log"}, Case{"../run/sim", ".log", "..log"},
                          Case{"noext", ".sl4", "noext.sl4"}}) {
        FText<40> out;
        Status s;
        zkcfe(c.name, c.suffix, out, s);
        EXPECT_FALSE(s.failed());
        EXPECT_EQ(out.trimmedStr(), c.result) << c.name;
    }
    // The result "simulation.log" needs 14 characters. A target of 6 gives an error instead of a
    // cut name.
    FText<6> tooShort;
    Status s;
    zkcfe("simulation.cmf", ".log", tooShort, s);
    EXPECT_EQ(s.trimmedStr(), "E-NEWFN not long enough");
}

TEST(FileNameParts, ShortSuffixReplacedOnlyWhenTheNewOneFits)
{
    struct Case { std::string name; std::string suffix; bool changed; std::string result; };
    // A suffix of four characters may replace the shorter ".s", but the five of ".sl44" may not,
    // while ".sl45" may replace ".sl44". A name without a dot and a new suffix of a lone dot give
    // no change and no result to rely on.
    for (const Case& c : {Case{"model.sl4", ".sl5", true, "model.sl5"}, Case{"model.s", ".sl4", true, "model.sl4"},
                          Case{"model.s", ".sl44", false, ""}, Case{"model.sl44", ".sl45", true, "model.sl45"}, Case{"model", ".sl4", false, ""},
                          Case{"model.sl4", ".", false, ""}}) {
        FText<20> out;
        bool changed = true;
        Status s;
        zkdfln(c.name, c.suffix, changed, out, s);
        EXPECT_EQ(changed, c.changed) << c.name << c.suffix;
        if (c.changed) {
            EXPECT_EQ(out.trimmedStr(), c.result);
        }
    }
    FText<20> out;
    bool changed = false;
    Status s;
    // A new suffix that does not begin with a dot is an error in the status, not just an unchanged
    // name.
    zkdfln("model.sl4", "sl5", changed, out, s);
    EXPECT_EQ(s.trimmedStr(), "E-Expect . at start of NWSUFF");
}

TEST(FileNameParts, EnclosingQuotesAndSuffixRemoved)
{
    struct Case { std::string name; std::string suffix; std::string unquoted; std::string bare; };
    // Quotes go only as a pair at both ends with something between them, so a lone pair stays. The
    // suffix is matched in either case and stays where removing it would leave an empty name.
    for (const Case& c : {Case{"\"a b.cmf\"", ".cmf", "a b.cmf", "a b"}, Case{"\"\"", ".cmf", "\"\"", "\"\""},
                          Case{"\"a b\" c", ".cmf", "\"a b\" c", "\"a b\" c"}, Case{"MODEL.SL4", ".sl4", "MODEL.SL4", "MODEL"},
                          Case{".sl4", ".sl4", ".sl4", ".sl4"}, Case{"\"unclosed", ".cmf", "\"unclosed", "\"unclosed"}}) {
        FText<30> name(c.name);
        Status s;
        zkomq(name, s);
        EXPECT_EQ(name.trimmedStr(), c.unquoted) << c.name;
        // zkomq changes the name in place, so it is set afresh to show that zkomsf takes off the
        // quotes as well as the suffix.
        name = c.name;
        zkomsf(name, c.suffix, s);
        EXPECT_EQ(name.trimmedStr(), c.bare) << c.name;
        EXPECT_FALSE(s.failed());
    }
    Status s;
    // A blank name has length 1, not 0. Blanks inside a name count and those at its end do not.
    EXPECT_EQ(nlfnam("   ", s), 1);
    EXPECT_EQ(nlfnam("ab c  ", s), 4);
}

}  // namespace filenames_test
