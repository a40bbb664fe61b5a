// The display-options screen and its help pages, reached through the options menu of a
// run whose answers come from a Stored-input file.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "phases/program_fixture.h"

namespace dispopts_test {

namespace {

// Menu answers: the display options, then `answers` there, then back, finish, Johansen.
std::string displayDialogue(const std::string& answers)
{
    // The first newline after `answers` ends the last answer, so `answers` must not end with one
    // unless an extra Enter is wanted. The next empty line leaves the display screen, the one
    // after it finishes the main menu, and "j" picks the method.
    return "dto\n" + answers + "\n\n\nj\n" + testing_support::kSmallModelFileAnswers;
}

constexpr const char* kPause = "Enter <Carriage Return> to continue HELP information, or";

// The search resumes one character after each hit, so overlapping hits count too: "aa" is found
// twice in "aaa".
std::size_t count(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST_F(ProgramRun, TheScreenMarksTheOptionsInEffect)
{
    // "dpl" needs a value, given on the next line. The minus sign in "-dpn" turns an option off.
    // The screen is therefore shown three times: at the start, after the new length and after the
    // removal.
    const auto r = runStoredInput(displayDialogue("dpl\n30\n-dpn"));
    EXPECT_RUN(r, 0, "DISPLAY/TERMINAL/TEXT FILE OPTIONS", "( --> indicates those in effect )",
               "Display page length changed to 30",
               "--> DPL Change page length of display file",
               "DWS Displays, terminal writes at all steps of a multi-step sim",
               "Return to other Options : Carriage return");
    // The first screen marks only DPN, the default; after the changes only DPL. The main
    // menu marks IZ1 and STI.
    const std::string flat = flattened(r.output);
    EXPECT_EQ(count(flat, "--> DPN New page in display files only if needed"), 2u) << r.output;
    // Every option in its place, with its code and text.
    std::size_t at = r.output.find("DISPLAY/TERMINAL/TEXT FILE OPTIONS");
    // The raw output is searched, not the flattened one, because four leading blanks mean "not in
    // effect". Each search starts where the last line was found, which fixes the order. These
    // lines describe the first screen, where DPL is still unmarked.
    for (const char* line : {"    DWS Displays, terminal writes at all steps of a multi-step sim",
                             "    TWC Terminal writes in column order", "    DPW Change page width of display file",
                             "    DPL Change page length of display file",
                             "    DDC Change number of figures after decimal point in displays",
                             "--> DPN New page in display files only if needed",
                             "    D1C In display files, show 1-dimensional array as a column",
                             "    DOI In display files, omit \"identical\" row messages",
                             "    NEL No element labels on ROW_ORDER or COL_ORDER text files"}) {
        at = r.output.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << "\n" << r.output;
    }
    // DPN is marked on screens one and two, DPL on screens two and three, hence two of each.
    EXPECT_EQ(count(flat, "--> DPL"), 2u) << r.output;
    // The total of all arrows must equal the sum of the expected ones, so a mark on another option
    // would upset it. The legend contains an arrow itself and has to be counted in.
    EXPECT_EQ(count(flat, "-->"), count(flat, "--> DPN") + count(flat, "--> DPL") + count(flat, "--> IZ1") + count(flat, "--> STI") +
                                     count(flat, "( --> indicates"))
        << r.output;
}

TEST_F(ProgramRun, HelpForOneDisplayOptionShowsItsPageWithoutAPause)
{
    const auto r = runStoredInput(displayDialogue("?DPW"));
    EXPECT_RUN(r, 0, "= DPW Change page width of display file =",
               "Option DPW allows you to change the page width in DISPLAY files.",
               "Page width can vary from 70 to 200 characters.");
    // The pause belongs to the tour of all pages; a single page returns without asking.
    EXPECT_FALSE(shows(r.output, kPause)) << r.output;
    EXPECT_FALSE(shows(r.output, "Page length can be greater")) << r.output;
}

TEST_F(ProgramRun, HelpForAnUnknownDisplayOptionSaysSo)
{
    const auto r = runStoredInput(displayDialogue("?xyzw"));
    // Four letters were typed but three are quoted, since option codes are three characters long
    // and the rest is cut off.
    EXPECT_RUN(r, 0, "Either 'xyz' is not an option or help is not available yet.");
}

TEST_F(ProgramRun, HelpOnAllDisplayOptionsPausesAfterEveryPage)
{
    const auto r = runStoredInput(displayDialogue("??\n\n\n\n\n\n\n\n\n"));
    EXPECT_EQ(r.status, 0) << r.output;
    const std::string flat = flattened(r.output);
    std::size_t at = 0;
    for (const char* title :
         {"DPW Change page width of display file", "DPL Change page length of display file",
          "DDC Change number of figures after decimal point in displays", "DWS Do displays and terminal writes at all steps",
          "TWC Terminal writes in column order", "DPN New page in display files only if needed",
          "D1C In display files, show 1-dimensional array as a column",
          "DOI In display files, omit \"identical\" row messages",
          "NEL No element labels on ROW_ORDER or COL_ORDER text files"}) {
        // The leading "= " picks out a page's heading from the same words on the options screen.
        // Searching onward from the last heading fixes the page order, which differs from the
        // order on the screen.
        at = flat.find("= " + std::string(title), at);
        ASSERT_NE(at, std::string::npos) << title << "\n" << r.output;
    }
    // Nine pages give nine pauses, so the last page is followed by one as well.
    EXPECT_EQ(count(flat, kPause), 9u) << r.output;
}

TEST_F(ProgramRun, AnyKeyButEnterAtAPauseEndsTheHelp)
{
    const auto r = runStoredInput(displayDialogue("??\nx"));
    EXPECT_RUN(r, 0, "Page width can vary from 70 to 200 characters.");
    EXPECT_FALSE(shows(r.output, "= DPL Change page length of display file =")) << r.output;
    // The "x" answers the first pause, so no second page and no second pause may appear.
    EXPECT_EQ(count(flattened(r.output), kPause), 1u) << r.output;
}

}  // namespace

}  // namespace dispopts_test
