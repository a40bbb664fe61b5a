// Help screens of the options menu: one screen for a code, all of them with pauses, the
// basic options' pages, unknown codes and the options that are no longer available.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command/basicscreens.h"
#include "command/console_fixture.h"
#include "command/opthelp.h"

namespace opthelp_test {

namespace {

class OptionHelp : public CleanRun {
protected:
    // Help for `asked` (the text after "?") with `typed` as the answers at the pauses.
    Status help(const std::string& asked, const std::string& typed = "")
    {
        type(typed);
        before = output().size();
        FText<69> text(asked);
        FText<3> work;
        Status s;
        yqhop("yq", text, work, s);
        return s;
    }
    std::vector<std::string> lines()
    {
        std::vector<std::string> result;
        std::istringstream in(output().substr(before));
        for (std::string line; std::getline(in, line);) result.push_back(line);
        return result;
    }
    std::size_t count(const std::string& part)
    {
        const std::string text = output().substr(before);
        std::size_t n = 0;
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    }
    std::size_t before = 0;
};

TEST_F(OptionHelp, OneScreenForOneCode)
{
    ASSERT_FALSE(help("cpu").failed());
    const std::vector<std::string> page = lines();
    ASSERT_EQ(page.size(), 12u) << output();
    // Terminal lines begin with one blank; the rule runs from column 2 to 78 of the page.
    EXPECT_EQ(page[1], "  " + std::string(14, '=') + " CPU  Report CPU times " + std::string(40, '='));
    EXPECT_EQ(page[3], "            Option CPU reports CPU processing times  to the screen and");
    EXPECT_TRUE(isBlank(page[11])) << page[11];
    EXPECT_EQ(count("HELP information"), 0u);  // no pause for one code
}

TEST_F(OptionHelp, CodesSharingAScreen)
{
    for (const char* code : {"neq", "nas", "nsm"}) {
        ASSERT_FALSE(help(code).failed()) << code;
        EXPECT_EQ(count(" N**  Do no eq,displays,writes,assertions,updates,simulations "), 1u) << code;
        EXPECT_EQ(lines().size(), 14u) << code;
    }
    ASSERT_FALSE(help("kz2").failed());
    EXPECT_EQ(count(" IZ1 and KZ2  Zero coefficients options "), 1u);
}

TEST_F(OptionHelp, UnknownCodesAndOptionsNoLongerAvailable)
{
    ASSERT_FALSE(help("xyzw").failed());
    EXPECT_EQ(count("Either 'xyz' is not an option or help is not available yet."), 1u);
    const Status s = help("nsc");
    EXPECT_EQ(s.trimmedStr(), "E-Options NSC/NSE no longer available");
    EXPECT_EQ(count("See section 14.4 of ZKD-3."), 1u);
}

TEST_F(OptionHelp, BasicOptionsHaveTheirOwnPages)
{
    ASSERT_FALSE(help("log").failed());
    EXPECT_EQ(count(" LOG  Output to a log file "), 1u);
    EXPECT_EQ(count("If you choose the option LOG, you will be asked"), 1u);
    EXPECT_EQ(count("End of help - Returned to main menu"), 1u);
    EXPECT_EQ(lines().size(), 18u + 3u);  // the page, then an empty line, the closing line and an empty line
    ASSERT_FALSE(help("rpt").failed());
    EXPECT_EQ(count("=="), 0u);
    EXPECT_EQ(count("End of help - Returned to main menu"), 1u);
}

TEST_F(OptionHelp, AllScreensWithPauses)
{
    const Status s = help("?", std::string(40, '\n'));
    ASSERT_FALSE(s.failed()) << output();
    EXPECT_EQ(count(std::string(14, '=') + " "), 16u + 6u);  // every main and basic page heading
    EXPECT_EQ(count("Enter <Carriage Return> to continue HELP information, or"), 16u + 5u);
    EXPECT_EQ(count("End of help - Returned to main menu"), 1u);
    for (const std::string& line : lines()) EXPECT_LE(line.size(), 80u) << line;
    const std::string text = output().substr(before);
    EXPECT_LT(text.find(" EAA  Echo all activity "), text.find(" NWT  Use Newton's method "));
    EXPECT_LT(text.find(" NWT  Use Newton's method "), text.find(" BAT  Run in batch "));
}

TEST_F(OptionHelp, AnyKeyAtAPauseStops)
{
    ASSERT_FALSE(help("?", "x\n").failed());
    EXPECT_EQ(count(" EAA  Echo all activity "), 1u);
    EXPECT_EQ(count(" CPU  Report CPU times "), 0u);
    EXPECT_EQ(count("End of help"), 0u);
}

TEST_F(OptionHelp, AHeadingTooLongForColumn16StartsAtColumn6)
{
    TextArray heading(79, 3);
    Status s;
    const std::string title(60, 't');
    zkbhm("ABC", title, 79, heading, s);
    ASSERT_FALSE(s.failed());
    EXPECT_EQ(heading(2).trimmedStr(), " ==== ABC  " + title);
    TextArray small(79, 2);
    zkbhm("ABC", "title", 79, small, s);
    EXPECT_TRUE(s.failed());
}

}  // namespace

}  // namespace opthelp_test
