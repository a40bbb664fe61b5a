// The basic-options screen and the help tools shared by every options screen (zkdbop,
// zkbhm, zkbbm, zkbhop, zkdbsl): the menu of the six basic options with "-->" against
// those in effect, help pages built in 79-column lines and written as one block, the
// pause between pages, and the choice of debug switches at the terminal. Reads the
// recovery mode (run flag 1).
#include "command/basicscreens.h"

#include <algorithm>
#include <string>

#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "foundation/msgarrays.h"
#include "foundation/runflags.h"
#include "text/answers.h"

namespace {

// Width of the help lines, used both for the page array and for the heading rule.
constexpr int32_t kHelpWidth = 79;

// Both texts are three characters wide, so the option columns stay aligned whether or not an
// option is in effect.
TextView mark(bool on)
{
    return on ? TextView("-->") : TextView("   ");
}

// One message of up to three pieces with two texts.
void show(TextView t1, TextView t2, TextView s1, TextView s2, Status& errmes)
{
    // Does nothing once a message has failed, so zkdbop can write a run of lines and test for
    // failure once at the end.
    if (!errmes.failed()) zktog("t", 0, t1, t2, "\\x", s1, s2, " ", 0, 0, 0.0f, 0.0f, errmes);
}

// The pages are built at the first call and shared afterwards. The number in each page is its full
// line count: three heading lines, the body, and in some pages nothing more or one blank line. BPR
// has 3 + 8 = 11. When a body line is added this number must grow too, or writePage drops the end
// of the text.
const std::vector<HelpPage>& basicPages()
{
    static const std::vector<HelpPage> pages = {
        {"bat", "BAT", "Run in batch", 15,
         {"If you are running in any mode where it is not possible to",
          "make corrections to invalid input, choose option BAT.", "",
          "After encountering invalid input, the program will give an", "error message and then stop.", "",
          "If you select option STI, SIF or ASI then BAT is selected", "as well.", "",
          "Further details are given in VORTANE Document", "                    ZKD-1 Section 5.3."}},
        {"bpr", "BPR", "Brief Prompts", 11,
         {"With option BPR, the amount of screen output is reduced in", "some places within the program.",
          "For example, this affects prompts where sets of variables",
          "are being chosen. If you are familiar with this program",
          "and do not need full prompts, select option BPR.", "", "Further details are given in VORTANE Document",
          "                    ZKD-1 Section 5.4."}},
        {"log", "LOG", "Output to a log file", 18,
         {"If you choose the option LOG, you will be asked", "the name of the LOG file to be created.", "",
          "The program will record in the  LOG file all output", "to the screen.", "",
          "If you are running the program interactively, output will", "go to both the log file and the screen.", "",
          "If you are running the program from a Stored-input file,",
          "you can choose whether or not there is screen output as", "well as to the log file.", "",
          "Further details are given in VORTANE Document", "                    ZKD-1 Section 5.3.3."}},
        {"sti", "STI", "Take inputs from a Stored-input file", 14,
         {"The program takes all its inputs from a Stored-input",
          "file. This is a text file containing input responses in",
          "just the order and format that they would be given if the", "program was running interactively.", "",
          "The program will run to completion (provided the data",
          "on the file are correct) and only returns control to the", "terminal once it has finished running.", "",
          "Further details are given in VORTANE Document", "                    ZKD-1 Section 5.3."}},
        {"sif", "SIF", "Store inputs on a file", 15,
         {"The program stores all your terminal inputs on a text file",
          "called a Stored-input file. You will be asked for the name", "of this newly created file.", "",
          "To rerun the program with the same inputs, choose option STI.",
          "You can also edit the file before using it to change some", "of your inputs.",
          "Adding comments (starting with !) after your responses",
          "helps you read and edit the Stored-input file later.", "",
          "Further details are given in VORTANE Document", "                    ZKD-1 Section 5.3."}},
        {"asi", "ASI", "Add to a Stored-Input file", 17,
         {"A Stored-input file is a text file containing input",
          "responses normally given to a program from the terminal.", "",
          "If you choose ASI and give the name of an incomplete",
          "Stored-input file,the program takes its inputs from this",
          "file. When the program comes to  the end of this file, it",
          "transfers control to you so you can continue running the", "program interactively.", "",
          "Your responses will be added to the end of the Stored-input", "file to create a complete new file.", "",
          "Further details are given in VORTANE Document", "                    ZKD-1 Section 5.3."}},
    };
    return pages;
}

// Builds a page in 79-column lines and writes it through the array writer.
void writePage(const HelpPage& page, Status& errmes)
{
    TextArray lines(kHelpWidth, page.lines);
    zkbhm(TextView(page.code), TextView(page.title), kHelpWidth, lines, errmes);
    if (errmes.failed()) return;
    int32_t row = 3;
    for (std::string_view text : page.body) {
        if (++row > page.lines) break;
        // An empty entry uses up its row without writing to it, which gives the blank line between
        // paragraphs. The indent of 11 leaves 68 columns for the text.
        if (!text.empty()) lines(row) = std::string(11, ' ') + std::string(text);
    }
    zktoac("t", 0, page.lines, lines, 1, page.lines, errmes);
}

}  // namespace

// The menu is written in two parts, "top" with the options and "bot" with the instructions, so
// that a caller can put further lines between them. The flags for the options are read only for
// the top part, and any other part is a fault.
void zkdbop(TextView title, TextView part, int32_t batch, int32_t briefPrompts, char stiState, int32_t storeInputs,
            int32_t logFlag, Status& errmes)
{
    if (sameText(part, "top")) {
        show("\\n\\n %s%s", "\\x", std::string(49, '+'), std::string(11, '+'), errmes);
        show("\\n\\n%s%s OPTIONS", "\\x", std::string(19, ' '), title, errmes);
        show("%s ( --> indicates those in effect )", "\\x", std::string(13, ' '), " ", errmes);
        // Each message holds one line of the menu with two options side by side. STI is marked for
        // state 'u' and ASI for state 'a', so the two are not marked together.
        show("\\n  %s BAT Run in batch         ", " %s STI Take inputs from a Stored-input file", mark(batch != 0),
             mark(stiState == 'u'), errmes);
        show("  %s BPR Brief prompts        ", " %s SIF Store inputs on a file", mark(briefPrompts != 0),
             mark(storeInputs != 0), errmes);
        show("  %s LOG Output to log file   ", " %s ASI Add to incomplete Stored-input file", mark(logFlag != 0),
             mark(stiState == 'a'), errmes);
    } else if (sameText(part, "bot")) {
        show("\\n Select an option   :  <opt>%s", "\\x", "      Deselect an option      : -<opt>", " ", errmes);
        show(" Help for an option : ?<opt>%s", "\\x", "      Help on all options     : ??", " ", errmes);
        show(" Redisplay options  : /%s\\n", "\\x", "           Finish option selection : Carriage return", " ",
             errmes);
    } else {
        return fault::fail("ZKDBOP", "E-Unexpected PART", errmes, fault::internal);
    }
    if (errmes.failed()) peret("ZKDBOP");
}

// Fills the first three lines of a help page: a blank line, a rule with the code and title set
// into it, and another blank line. Later lines are not touched.
void zkbhm(TextView code, TextView title, int32_t width, TextArray& lines, Status& errmes)
{
    if (lines.count() < 3 || width < 3 || width > lines.len()) {
        return fault::fail("ZKBHM", "E-Help heading does not fit", errmes, fault::internal);
    }
    lines(1).blank();
    lines(3).blank();
    std::string rule(static_cast<std::size_t>(width), ' ');
    // The rule runs from column 2 to width - 1, so the first and last columns stay blank.
    for (int32_t i = 2; i <= width - 1; ++i) rule[static_cast<std::size_t>(i - 1)] = '=';
    const std::string label = " " + code.str() + "  " + title.str() + " ";
    // The label is 4 characters longer than code and title together, so from column 16 it ends at
    // their sum plus 19. For BAT and "Run in batch" that is 3 + 12 + 19 = 34, well within 79. A
    // label that would reach the last column starts at column 6 instead.
    const int32_t from = code.len() + title.len() + 19 < width ? 16 : 6;
    // The second condition cuts off a label that is too long even from column 6, which keeps the
    // writes inside the rule.
    for (std::size_t i = 0; i < label.size() && from - 1 + static_cast<int32_t>(i) < width; ++i) {
        rule[static_cast<std::size_t>(from - 1) + i] = label[i];
    }
    // For a long title the rest of the rule is blanked, so "=" remains only in columns 2 to 5,
    // ahead of the label.
    if (from == 6) {
        for (std::size_t i = static_cast<std::size_t>(from - 1) + label.size(); i < rule.size(); ++i) rule[i] = ' ';
    }
    lines(2) = rule;
}

// Waits for one answer between help pages. A blank answer, as from a bare carriage return, sets
// stop to 0, and another character sets it to 1. After a failure stop keeps the value it came
// with.
void zkbbm(int32_t& stop, Status& errmes)
{
    zkto(" ", errmes);
    if (!errmes.failed()) zkto1(" ======================================%s", std::string(39, '='), 0, errmes);
    for (TextView line : {TextView(" "), TextView(" Enter <Carriage Return> to continue HELP information, or"),
                          TextView(" any other key to stop HELP information.")}) {
        if (!errmes.failed()) zkto(line, errmes);
    }
    FText<1> answer;
    if (!errmes.failed()) zkincs(answer, errmes);
    if (failed("ZKBBM", errmes)) return;
    stop = answer[0] != ' ' ? 1 : 0;
}

bool helpPageShows(const HelpPage& page, TextView code)
{
    // A page may answer to several codes separated by blanks. The added blanks make the search
    // match whole codes, so "st" does not find "sti".
    const std::string codes = " " + std::string(page.codes) + " ";
    const std::string wanted = " " + code.trimmedStr() + " ";
    // A blank code matches no page, whatever blanks the page's own list contains.
    return trimmedLength(code) > 0 && codes.find(wanted) != std::string::npos;
}

// Shows either the first page that answers to the code, without a pause, or all pages with a pause
// after each. A code that fits no page shows nothing and is not an error here. stopped tells the
// caller whether the user broke off.
void showHelpPages(const std::vector<HelpPage>& pages, TextView code, bool all, bool pauseAfterLast,
                   int32_t& stopped, TextView name, Status& errmes)
{
    stopped = 0;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (!all && !helpPageShows(pages[i], code)) continue;
        writePage(pages[i], errmes);
        if (failed(name, errmes)) return;
        if (!all) return;
        // The pause after the last page makes sense only if the caller has more help to follow,
        // which it says through pauseAfterLast.
        if (!pauseAfterLast && i + 1 == pages.size()) return;
        zkbbm(stopped, errmes);
        if (failed(name, errmes)) return;
        if (stopped != 0) return;
    }
}

void zkbhop(TextView code, int32_t all, Status& errmes)
{
    int32_t stopped = 0;
    // No pause is asked for after the last page, since the closing line below follows at once.
    // That line also appears when the user stopped early or the code fitted no page.
    showHelpPages(basicPages(), code, all != 0, false, stopped, "ZKBHOP", errmes);
    // showHelpPages was given this method's name and has already passed it on with the failure, so
    // peret is not called a second time.
    if (errmes.failed()) return;
    zkto("\\n End of help - Returned to main menu\\n", errmes);
    if (errmes.failed()) peret("ZKBHOP");
}

// Asks how many debug switches are wanted, then for their numbers, and sets those switches to 1.
// Switches from an earlier choice do not survive, as all within range are cleared first.
void zkdbsl(int32_t nswitches, VecView<int32_t> switches, Status& errmes)
{
    // The smaller of the two sizes bounds the clearing, the question and the check of the numbers,
    // so no switch outside the array is written.
    const int32_t size = std::min<int32_t>(nswitches, static_cast<int32_t>(switches.size()));
    zkto("\\n Setting DEBUG options", errmes);
    if (failed("ZKDBSL", errmes)) return;
    // Cleared before the questions, so that an answer of 0 leaves them all off.
    for (int32_t i = 1; i <= size; ++i) switches(i) = 0;
    int32_t count = 0;
    zkto("\\n Enter the total number of DEBUG options:", errmes);
    if (!errmes.failed()) zkbet(0, std::min<int32_t>(size, 100), count, errmes);
    if (failed("ZKDBSL", errmes)) return;
    if (count == 0) return;
    Vec<int32_t> numbers;
    if (numbers.allocate({count}) != 0) {
        zkaerr(1, errmes);
        return peretm("ZKDBSL", errmes);
    }
    zkto("\\n Enter the list of DEBUG numbers:", errmes);
    if (!errmes.failed()) zkinia(count, numbers, 1, count, 1, errmes);
    if (failed("ZKDBSL", errmes)) return;
    for (int32_t i = 1; i <= count; ++i) {
        const int32_t n = numbers(i);
        // A number given twice does no harm, as its switch is simply set to 1 again.
        if (n >= 1 && n <= size) {
            switches(n) = 1;
            continue;
        }
        zkto1(" DEBUG option number %i is %s", "invalid and has been ignored.", n, errmes);
        bool recovery = true;
        // Whether a wrong number may be passed over depends on the recovery mode. With recovery
        // the loop goes on to the next number. Without it the method ends in a fault, and the
        // switches set before the wrong number remain set.
        if (!errmes.failed()) zkrec(recovery, errmes);
        if (failed("ZKDBSL", errmes)) return;
        if (!recovery) {
            return fault::fail("ZKDBSL", "E-Unexpected input in non-recovery mode", errmes, fault::plain);
        }
    }
}
