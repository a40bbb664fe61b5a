// The display-options screen and its help pages (yqdxo1, yqhxo1): the nine options that
// govern display files and writes to the terminal and text files, with "-->" against
// those in effect. No shared records.
#include "command/dispscreens.h"

#include <string>
#include <string_view>
#include <vector>

#include "command/basicscreens.h"
#include "command/statementtable.h"
#include "command/zkpbop.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"

namespace {

// The table is built on the first call and lives until the program ends, so callers may hold the
// returned reference. An option must have an entry here to get help: `yqhxo1` searches this list
// alone, and a code it does not find gets the "not an option" message.
const std::vector<HelpPage>& displayPages()
{
    // The order here differs from that of the screen, which starts with DWS and TWC. The titles of
    // DPW, DPL and DDC are spelled out again in `yqdxo1`, so a change of wording has to be made in
    // both places.
    static const std::vector<HelpPage> pages = {
        {"dpw", "DPW", "Change page width of display file", 6,
         {"Option DPW allows you to change the page width in DISPLAY files.", "",
          "Page width can vary from 70 to 200 characters."}},
        {"dpl", "DPL", "Change page length of display file", 6,
         {"Option DPL allows you to change the page length in DISPLAY files.", "",
          "Page length can be greater than or equal to 20 lines."}},
        {"ddc", "DDC", "Change number of figures after decimal point in displays", 8,
         {"Option DDC allows you to change the number of figures", " after the decimal point in DISPLAY files.", "",
          "The number of figures after the decimal point can be", " between 0 and 10."}},
        {"dws", "DWS", "Do displays and terminal writes at all steps", 14,
         {"The default is to carry out DISPLAY and WRITE statements",
          "to the terminal only at the first step, but not at", "subsequent steps of a multistep simulation.", "",
          "Option DWS allows these displays and terminal writes at all", "steps.", "",
          "Used in conjunction with a LOG file, this can be useful to",
          "trace values of a coefficient during the steps of the", "simulation."}},
        {"twc", "TWC", "Terminal writes in column order", 8,
         {"Option TWC selects column order for arrays written to",
          "the terminal instead of the  default which is row order.", "",
          "Column order is the same as col_order as described", "in Chapter 6 of ZKD-4."}},
        {"dpn", "DPN", "New page in display files only if needed", 13,
         {"By default, option DPN is selected.", "This means that a page break in inserted in the",
          "Display file only when needed.", "", "If you want a new page begun each time a different",
          "coefficient is displayed, remove option DPN by", "entering \"-DPN\" at the options screen.", "",
          "[The default changed with Release 7.0.", " Before Release 7.0, DPN was not the default.]"}},
        {"d1c", "D1C", "In display files, show 1-dimensional array as a column", 9,
         {"By default, a 1-dimensional array is shown as a row", "(that is, across the page) on display files.", "",
          "If option D1C is selected, these are shown as columns", "(that is, down the page)."}},
        {"doi", "DOI", "In display files, omit \"identical\" row messages", 9,
         {"By default, if two or more rows in a displayed matrix are",
          "equal, the entries in the second and subsequent rows are",
          "not shown but a message indicating how many \"identical\" rows", "is given.",
          "If option DOI is selected, all values are shown and these",
          " \"identical\" rows messages are suppressed."}},
        {"nel", "NEL", "No element labels on ROW_ORDER or COL_ORDER text files", 11,
         {"Normally writes to ROW_ORDER and COL_ORDER text files",
          " show element names or numbers to indicate the position in", " the array of each number.",
          "(Element names are used if available, otherwise numbers are given.)", "",
          "If you select option NEL, the element names or numbers are", "omitted.",
          "This option only affects ROW_ORDER and COL_ORDER output."}},
    };
    return pages;
}

}  // namespace

// The nine flags share one type, so arguments in the wrong order still compile and put the arrow
// against the wrong option. Note that DPL comes before DPW here, while the screen lists DPW first.
void yqdxo1(int32_t DWS, int32_t TWC, int32_t DPL, int32_t DPW, int32_t DDC, int32_t DPN, int32_t D1C, int32_t DOI,
            int32_t NEL, Status& errmes)
{
    // Any flag other than 0 counts as in effect, negative values included. The two views own no
    // text, so what they point to must outlive the `lines` array.
    struct Line { int32_t flag; std::string_view code; std::string_view text; };
    // An option that is also a statement: its keyword and screen text from the table.
    const auto statement = [](int32_t flag, const StatementRow& row) {
        return Line{flag, statementKeyword(row), row.screen};
    };
    // The array order is the order on the screen. DPW, DPL and DDC carry their own text here; the
    // other six take theirs from the statement table, so a new wording there shows up here too.
    const Line lines[] = {
        statement(DWS, statementNamed("DWS")),
        statement(TWC, statementNamed("TWC")),
        {DPW, "DPW", "Change page width of display file"},
        {DPL, "DPL", "Change page length of display file"},
        {DDC, "DDC", "Change number of figures after decimal point in displays"},
        statement(DPN, statementNamed("DPN")),
        statement(D1C, statementNamed("D1C")),
        statement(DOI, statementNamed("DOI")),
        statement(NEL, statementNamed("NEL")),
    };
    // Each call does nothing once `errmes` has failed, so the calls below can follow one another
    // unchecked: the first failure silences the rest of the screen. A format with a single place
    // for text is given " " as its second text.
    const auto show = [&](TextView t1, TextView s1, TextView s2) {
        if (!errmes.failed()) zktog("t", 0, t1, "\\x", "\\x", s1, s2, " ", 0, 0, 0.0f, 0.0f, errmes);
    };
    // The two strings join into one rule of 49 + 11 = 60 plus signs.
    show("\\n\\n %s%s", std::string(49, '+'), std::string(11, '+'));
    show("\\n\\n%s%s OPTIONS", std::string(14, ' '), "DISPLAY/TERMINAL/TEXT FILE");
    show("%s ( --> indicates those in effect )\\n\\n", std::string(13, ' '), " ");
    for (const Line& l : lines) {
        // The blank marker is as wide as "-->", which keeps the codes in one column. With a
        // three-letter code the text starts after 4 + 3 + 1 + 3 + 1 = 12 characters, leaving 67 of
        // the 79; the DDC line, with 56 characters of text, takes 68.
        FText<79> line(std::string(4, ' ') + (l.flag != 0 ? "-->" : "   ") + " " + std::string(l.code) + " " +
                       std::string(l.text));
        show("%t", line, " ");
    }
    show("\\n  Select an option   :  <opt>%s", "      Deselect an option      : -<opt>", " ");
    show("  Help for an option : ?<opt>%s", "      Help on all options     : ??", " ");
    show("  Redisplay options  : /     %s", "      Return to other Options : Carriage return", " ");
    // One check serves the whole screen, because `show` leaves a failed status as it is. A status
    // that had already failed on entry also ends up here, with nothing displayed.
    if (errmes.failed()) peret("YQDCO1");
}

void yqhxo1(TextView typed, int32_t codeLength, TextRef option, Status& errmes)
{
    int32_t basic = 0;
    int32_t all = 0;
    zkibop(typed, codeLength, option, basic, all, errmes);
    if (failed("YQHXO1", errmes)) return;
    const std::vector<HelpPage>& pages = displayPages();
    // A request for all the help names no single option, so the search is skipped. Otherwise the
    // code must match a page before any page is shown.
    if (all == 0) {
        bool known = false;
        for (const HelpPage& page : pages) known = known || helpPageShows(page, option);
        if (!known) {
            // An unknown code is an answer to the user and no fault: `errmes` stays clear unless
            // writing the message itself fails, and the caller can carry on.
            zkto1(" Either '%t' is not an option or help is not available yet.", option, 0, errmes);
            if (errmes.failed()) peret("YQHXO1");
            return;
        }
    }
    int32_t stopped = 0;
    showHelpPages(pages, option, all != 0, true, stopped, "YQHXO1", errmes);
}
