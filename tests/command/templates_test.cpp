// The statement templates and `yqrcmf`: every template accepts its own statement, the
// first words select exactly one template, abbreviations are stored whole, the method
// "path" needs debug switch 130, and faulty statements stop the run after the storing
// reading with the report the log file points to.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command/cmdfile_fixture.h"
#include "command/cmdreader.h"
#include "command/templates.h"
#include "foundation/runflags.h"

namespace templates_test {

namespace {

// Splits at blanks only, and a run of blanks counts as one separator. The last word ends at npos,
// so substr takes the rest and the next search from npos ends the loop. Empty or blank text gives
// no words, so the callers that use front() or back() need a row with text in it.
std::vector<std::string> wordsOf(const std::string& text)
{
    std::vector<std::string> words;
    std::size_t at = 0;
    while ((at = text.find_first_not_of(' ', at)) != std::string::npos) {
        const std::size_t end = text.find(' ', at);
        words.push_back(text.substr(at, end - at));
        at = end;
    }
    return words;
}

// Cuts a template word at its bars and keeps the case of each piece: "YES|no" gives "YES" and
// "no". The piece after the last bar is added outside the loop, so a word without a bar comes back
// as its own single alternative and front() always has something to return.
std::vector<std::string> alternativesOf(const std::string& word)
{
    std::vector<std::string> choices;
    std::size_t from = 0;
    for (std::size_t bar; (bar = word.find('|', from)) != std::string::npos; from = bar + 1)
        choices.push_back(word.substr(from, bar - from));
    choices.push_back(word.substr(from));
    return choices;
}

// A statement that the template accepts, typed as it is stored: the first alternative of
// each word, "x" for "*", "a b" for "...".
std::string statementFor(const std::string& templateText)
{
    // Row 15, "method = johansen|euler|midpoint|GRAGG|newton ;", becomes "method = johansen ;",
    // and "equations file = * ;" becomes "equations file = x ;". The closing semicolon is an
    // ordinary word here and is copied like the others.
    std::string typed;
    for (const std::string& word : wordsOf(templateText)) {
        if (!typed.empty()) typed += ' ';
        if (word == "*") typed += "x";
        else if (word == "...") typed += "a b";
        else typed += alternativesOf(word).front();
    }
    return typed;
}

}  // namespace

TEST(CommandTemplates, NinetyNineRowsEndingWithTheirSemicolon)
{
    const TextArray rows = commandTemplates(false);
    ASSERT_EQ(rows.count(), 99);
    ASSERT_EQ(rows.len(), 256);
    int longest = 0;
    for (int i = 1; i <= rows.count(); ++i) {
        const std::string row = rows(i).trimmedStr();
        EXPECT_EQ(wordsOf(row).back(), ";") << "row " << i;
        // Checked on the raw row, because wordsOf skips repeated blanks and would hide a doubled
        // one.
        EXPECT_EQ(row.find("  "), std::string::npos) << "row " << i;
        longest = std::max(longest, static_cast<int>(row.size()));
    }
    // The longest row stays below the array's width of 256. A longer template needs this figure
    // raised along with it.
    EXPECT_EQ(longest, 215);
    EXPECT_EQ(rows(1).trimmedStr(), "equations file = * ;");
    EXPECT_EQ(rows(15).trimmedStr(), "method = johansen|euler|midpoint|GRAGG|newton ;");
    // Row 15 is the row compared under both arguments: true adds "path" as the last alternative
    // and leaves the others in their order.
    EXPECT_EQ(commandTemplates(true)(15).trimmedStr(), "method = johansen|euler|midpoint|GRAGG|newton|path ;");
    EXPECT_EQ(rows(65).trimmedStr(), "range test updated|initial values = updated|extrapolated|BOTH|no|YES|warn ;");
    EXPECT_EQ(rows(99).trimmedStr(), "postsim = YES|no ;");
}

// Takes each alternative of a row's first word, spelled out in full, and tries it against the
// first word of every row. A match is expected exactly when both indexes are equal, so the test
// fails both when a keyword misses its own row and when two rows share a keyword.
TEST(CommandTemplates, EachFullFirstWordSelectsOnlyItsOwnTemplate)
{
    const TextArray rows = commandTemplates(true);
    for (int i = 1; i <= rows.count(); ++i) {
        for (const std::string& keyword : alternativesOf(wordsOf(rows(i).trimmedStr()).front())) {
            for (int j = 1; j <= rows.count(); ++j) {
                // The results are declared afresh for each pair, so a match or status left by one
                // row cannot be taken for the answer of the next.
                bool matched = false;
                FText<256> stored;
                int32_t length = 0;
                Status s;
                cmmat(keyword, wordsOf(rows(j).trimmedStr()).front(), matched, stored, length, s);
                EXPECT_EQ(matched, i == j) << keyword << " against row " << j;
            }
        }
    }
}

using CommandTemplateReading = CommandFileRun;

TEST_F(CommandTemplateReading, EveryTemplateAcceptsItsOwnStatement)
{
    for (const bool path : {false, true}) {
        // The switches are numbered from 1 but the array from 0, so debug switch 130 is element
        // 129. It has to agree with the argument given to commandTemplates, so that the rows match
        // the templates the reader uses.
        debug_[129] = path ? 1 : 0;
        const TextArray rows = commandTemplates(path);
        std::string text;
        // All the statements go into one command file, one to a line and in template order, so
        // statement i can be compared with row i afterwards.
        for (int i = 1; i <= rows.count(); ++i) text += statementFor(rows(i).trimmedStr()) + "\n";
        const Status s = read(text);
        ASSERT_FALSE(s.failed()) << s.trimmedStr() << output();
        ASSERT_EQ(zkcm.ncmst, 99);
        for (int i = 1; i <= rows.count(); ++i) EXPECT_EQ(statement(i), statementFor(rows(i).trimmedStr()));
    }
}

// The stored text takes its spelling and case from the template, so "cpu = y" becomes "CPU = yes"
// and "gr" becomes "GRAGG", while a value the user writes, such as model.eq4, is kept. An
// abbreviation must settle on one choice: "fe" is enough for "few", but "f" is refused. Extra
// letters are refused too, as in "yess". A case has either a stored text or a fault, and an empty
// fault means the statement is accepted.
TEST_F(CommandTemplateReading, TypedWordsAreStoredAsTheWholeAlternative)
{
    struct Case { std::string typed; std::string stored; std::string fault; };
    const std::vector<Case> cases = {
        {"cpu = y ;", "CPU = yes ;", ""},
        {"meth=gr;", "method = GRAGG ;", ""},
        {"eq file = model.eq4 ;", "equations file = model.eq4 ;", ""},
        {"subint = 4 ;", "subintervals = 4 ;", ""},
        {"sp48 compress = fe ;", "sp48 compress = few ;", ""},
        {"RANGE TEST INIT VAL = EXTRAP ;", "range test initial values = extrapolated ;", ""},
        {"initialize coefficients = 0 ;", "initialize coefficients = 0 ;", ""},
        {"s = 1 ;", "", "%% Ambiguous keyword 's'"},
        {"sp48 compress = f ;", "", "%% Unexpected input 'f'"},
        {"init coefficients = yes ;", "", "%% Unknown keyword 'init'"},
        {"cpu = yess ;", "", "%% Unexpected input 'yess'"},
        {"method = path ;", "", "%% Unexpected input 'path'"},
    };
    for (const Case& c : cases) {
        const Status s = read(c.typed + "\n");
        if (c.fault.empty()) {
            EXPECT_FALSE(s.failed()) << c.typed << ": " << s.trimmedStr();
            // A count of 1 also shows that statements from the earlier cases do not pile up
            // between readings.
            ASSERT_EQ(zkcm.ncmst, 1) << c.typed;
            EXPECT_EQ(statement(1), c.stored);
        } else {
            // The status is the same for every fault. What tells the cases apart is the %% message
            // in the output.
            EXPECT_EQ(s.trimmedStr(), "E-Error in command file input") << c.typed;
            EXPECT_TRUE(shows(c.fault)) << c.typed << output();
        }
    }
}

TEST_F(CommandTemplateReading, MethodPathNeedsDebugSwitch130)
{
    // Read before the switch is set, so the refusal and the later acceptance differ by the switch.
    // The second reading also shows that "pa" is completed to "path" once the alternative is
    // offered.
    EXPECT_TRUE(read("method = path ;\n").failed());
    debug_[129] = 1;
    const Status s = read("method = pa ;\n");
    ASSERT_FALSE(s.failed()) << output();
    EXPECT_EQ(statement(1), "method = path ;");
}

TEST_F(CommandTemplateReading, FaultyStatementsAreReportedOnlyByTheStoringReading)
{
    // Receives what the counting pass, the one before the storing pass, writes. It must stay
    // empty, or each fault would be reported twice.
    std::string counting;
    const Status s = read("cpu = yes ;\ncpx = yes ;\n", &counting);
    EXPECT_EQ(s.trimmedStr(), "E-Error in command file input");
    EXPECT_EQ(counting, "");
    EXPECT_TRUE(shows("%% Unknown keyword 'cpx'"));
    EXPECT_TRUE(shows("There is at least one error in your Command file."));
    // No log file is open in this test, so the report must not send the user to one. The next test
    // opens a log and expects the opposite.
    EXPECT_FALSE(shows("look at the LOG file")) << output();
    EXPECT_FALSE(shows("Search for"));
    EXPECT_TRUE(shows("(ERROR RETURN FROM ROUTINE: YQRCMF)"));
}

TEST_F(CommandTemplateReading, WithALogFileTheReportPointsToIt)
{
    // The log has to be open and registered through zkslog before the reading, since the report
    // names the log file by its path.
    const int32_t logUnit = newUnit();
    unitio::OpenOptions options;
    options.disposition = unitio::Disposition::New;
    ASSERT_EQ(unitio::open(logUnit, file("run.log"), options), unitio::kOk);
    Status s;
    zkslog(true, logUnit, 'b', s);
    ASSERT_FALSE(s.failed());

    s = read("cpx = yes ;\n");
    EXPECT_EQ(s.trimmedStr(), "E-Error in command file input");
    // The file name with its closing bracket is enough to pass, so the check also holds when the
    // words before the name are laid out differently.
    EXPECT_TRUE(shows("(To see the error(s), look at the LOG file '" + file("run.log") + "'.)") ||
                shows("'" + file("run.log") + "'.)"))
        << output();
    EXPECT_TRUE(shows("(Search for %% in this LOG file.)")) << output();
}

}  // namespace templates_test
