// The verbal description: from the Command file (one line, several lines, missing,
// repeated) and typed at the terminal, with the solution-method and Command-file lines.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "closure/closure.h"
#include "command/cmdfile_fixture.h"
#include "runfiles/cmdline.h"
#include "foundation/runflags.h"

namespace description_test {

namespace {

// The tests share one pattern: set the mode and method, let sgvdcf (Command file) or vbdsc
// (terminal) fill d, then compare d line by line. method, d and errmes live as long as one test,
// so a second call in the same test starts from what the first one left there.
class Description : public CommandFileRun {
protected:
    void SetUp() override
    {
        CommandFileRun::SetUp();
        // The file line in the expected texts depends on this flag as well as on the name: the
        // typed test switches it off, leaves cmfName set and expects no such line.
        zkscmf(true);
        zkcmdl.cmfName = TextView("run.cmf");
        method.method = "gragg";
        method.solutions = 3;
        method.steps = vecView(steps.data(), 3);
    }
    void TearDown() override
    {
        // zkcmdl outlives the fixture, so the name is blanked again or it would carry over into
        // the tests that follow.
        zkcmdl.cmfName = TextView(" ");
        CommandFileRun::TearDown();
    }
    std::vector<std::string> lines() const
    {
        std::vector<std::string> v;
        // The lines count from 1. Leading blanks are kept, which is why the first test expects " A
        // test run" with its blank.
        for (int32_t k = 1; k <= d.count; ++k) v.push_back(d.lines(k).trimmedStr());
        return v;
    }
    std::vector<std::string> fromCommandFile(const std::string& statements)
    {
        EXPECT_TRUE(read(statements).ok());
        // Clearing here means that callers see only the status of sgvdcf, not one left by an
        // earlier description in the same test.
        errmes.clear();
        sgvdcf(method, zkcm, d, errmes);
        return lines();
    }
    std::vector<int32_t> steps{2, 4, 6};
    SolutionMethod method;
    VerbalDescription d;
    Status errmes;
};

TEST_F(Description, CommandFileTextKeepsItsLinesAndGetsTheMethodAndFile)
{
    EXPECT_EQ(fromCommandFile("verbal description = A test run ;"),
              (std::vector<std::string>{" A test run", "[Solution method is gragg. Steps = 2,4,6.]", "[CMF file: run.cmf]"}));
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    EXPECT_TRUE(shows("VERBAL DESCRIPTION IS AS FOLLOWS:"));
    // The text starts on the line after the equals sign and gives no blank first line: two text
    // lines, the method and the file make 4.
    const auto two = fromCommandFile("verbal description =\nfirst line\nsecond line ;");
    ASSERT_EQ(two.size(), 4u) << errmes.str();
    EXPECT_EQ(two[0], "first line");
    EXPECT_EQ(two[1], "second line");
    EXPECT_EQ(fromCommandFile("verbal description = ;")[0], "") << "an empty text is one blank line";
}

TEST_F(Description, MissingOrRepeatedDescriptionIsRefused)
{
    fromCommandFile("method = euler ;");
    EXPECT_EQ(errmes.trimmedStr(), "E-no verbal description");
    EXPECT_TRUE(shows("Verbal description missing."));
    fromCommandFile("verbal description = one ;\nverbal description = two ;");
    EXPECT_EQ(errmes.trimmedStr(), "E-Repeated verbal description");
}

struct MethodLine {
    std::string method;
    int32_t NS;
    bool automatic;
    std::string line;
};

TEST_F(Description, SolutionMethodLine)
{
    // The step counts stay 2, 4, 6 throughout, yet johansen shows none. NS = 3 adds the
    // subintervals, and automatic accuracy takes their place even though NS is still 3.
    for (const MethodLine& c : {MethodLine{"johansen", 1, false, "[Solution method is johansen.]"},
                                MethodLine{"euler", 3, false, "[Solution method is euler. Steps = 2,4,6. 3 subintervals.]"},
                                MethodLine{"euler", 3, true, "[Solution method is euler. Steps = 2,4,6. Automatic accuracy.]"}}) {
        method.method = TextView(c.method);
        method.NS = c.NS;
        method.automaticAccuracy = c.automatic;
        EXPECT_EQ(fromCommandFile("verbal description = x ;")[1], c.line);
    }
}

TEST_F(Description, LongCommandFileNameContinuesOnTheNextLine)
{
    // The opening "[CMF file: " takes 11 characters, so 68 more fill a line of 79 exactly and the
    // closing bracket no longer fits.
    const std::string name(68, 'n');
    zkcmdl.cmfName = TextView(name);
    const auto v = fromCommandFile("verbal description = x ;");
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[2], "[CMF file: " + name);
    EXPECT_EQ(v[3], "]");
}

TEST_F(Description, TypedDescriptionEndsAtTheEndLine)
{
    zkscmf(false);
    const std::string longLine(100, 'w');
    type("line one\n" + longLine + "\n**END\n");
    vbdsc(method, d, errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    // The 100 characters are cut to 79 and the rest is dropped, not continued. The end line itself
    // is not stored.
    EXPECT_EQ(lines(), (std::vector<std::string>{"line one", longLine.substr(0, 79),
                                                 "[Solution method is gragg. Steps = 2,4,6.]"}));
    // The end line is recognised in lower case too. With no text before it only the method line is
    // left, so the second call replaces the earlier description instead of adding to it.
    type("**end\n");
    vbdsc(method, d, errmes);
    EXPECT_EQ(lines(), (std::vector<std::string>{"[Solution method is gragg. Steps = 2,4,6.]"}));
}

}  // namespace

}  // namespace description_test
