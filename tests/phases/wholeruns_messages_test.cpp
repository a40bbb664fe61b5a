// Whole runs of the mistakes a user makes and of the files a user hands over as the guide
// shows them (wholerun.h): each refusal says what is wrong, in the statement it points at,
// and a run that reads a file as the guide writes it gets the levels answer.
#include <sys/wait.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "command/statementtable.h"
#include "phases/wholerun.h"
#include "support/support.h"
#include "support/textmatch.h"

namespace wholeruns_messages_test {

namespace {

using wholerun::kOutputs;
using wholerun::Row;

constexpr const char* kGragg = "method = gragg ;\nsteps = 2 4 6 ;\n";
const std::string kFactorsExogenous = "exogenous xfs pnum ;\nrest endogenous ;\n";
// Labour up 10 and capital up 5 per cent.
const economylevels::Closure kBothFactors = {{{"xfs", 0}, {"pnum", 0}}, {{"xfs", 1, 10}, {"xfs", 2, 5}}};

// A run that writes its shocks to xfs, labour up 10 and capital up 5, as results of its
// post-simulation job under the three-letter header "XFS" of shocks.har.
const wholerun::File kShocksWritten = {
    "write.cmf", "auxiliary files = economy ;\nfile basedata = base.har ;\nfile summary = sum0.har ;\n"
                 "updated file basedata = upd0.har ;\nverbal description = shocks written ;\n"
                 "exogenous xfs pnum ;\nrest endogenous ;\nshock xfs(\"lab\") = 10 ;\nshock xfs(\"cap\") = 5 ;\n"
                 "method = johansen ;\nxfile (new) shocks \"shocks.har\" ;\nxpostsim (begin) ;\n"
                 "xwrite xfs to file shocks header \"XFS\" ;\nxpostsim (end) ;\n"};

// The shock statement's file refusals point at the statement (the eighth of the file).
const std::string kStatementEight = "Semantic error in Command file statement number 8";

const std::vector<Row> kShockFiles = {
    {.name = "AShortHeaderIsReadAsTheWriterPadsIt",
     .cmf = "{files}" + kFactorsExogenous + "shock xfs = file shocks.har header \"XFS\" ;\n" + kGragg,
     .files = {kShocksWritten},
     .before = {"write.cmf"},
     .hides = {"WARNING. The array at header"},  // written over the variable's own sets
     .kept = kOutputs,
     .check = wholerun::exact(1e-5, 1e-6),
     .closure = kBothFactors},
    {.name = "AHeaderArrayFileGivenAsATextShockFileIsNamedSo",
     .cmf = "{files}" + kFactorsExogenous + "shock xfs = file shocks.har ;\n" + kGragg,
     .files = {kShocksWritten},
     .before = {"write.cmf"},
     .status = 1,
     .shows = {kStatementEight, "The shock file looks like a Header Array (binary) file, not a text file:",
               "\"shocks.har\"", "file shocks.har header \"XFS\" ;", "(E-Error reading shocks)"},
     .hides = {"more than 500 characters"}},
    {.name = "AMissingShockFileGetsTheSystemsReason",
     .cmf = "{files}" + kFactorsExogenous + "shock xfs = file nosuch.txt ;\n" + kGragg,
     .status = 1,
     .shows = {"**UNABLE TO OPEN FILE 'nosuch.txt'.", "(The system's reason: No such file or directory.)",
               kStatementEight, "(E-Shock file not opened)"}},
    {.name = "AHeaderNotOnTheShockFilePointsAtTheStatement",
     .cmf = "{files}" + kFactorsExogenous + "shock xfs = file shocks.har header \"XF\" ;\n" + kGragg,
     .files = {kShocksWritten},
     .before = {"write.cmf"},
     .status = 1,
     .shows = {kStatementEight, "Header \"XF  \" not found on shock file", "(E - Header not found on shock file)"}},
    {.name = "ATextShockFileWithItsNumberPastALongLineOfBlanksIsRefused",
     .cmf = "{files}" + kFactorsExogenous + "shock xfs(\"lab\") = file shocks.txt ;\n" + kGragg,
     .files = {{"shocks.txt", "1 real ;\n" + std::string(600, ' ') + "10\n"}},
     .status = 1,
     .shows = {kStatementEight, "Line is too long. Line length should not exceed 500.", "(E-Error reading shocks)"}},
    {.name = "TooManyValuesOnTheShockFilePointAtTheStatement",
     .cmf = "{files}" + kFactorsExogenous + "shock xfs(\"lab\") = file shocks.txt ;\n" + kGragg,
     .files = {{"shocks.txt", "2 real ;\n10 5\n"}},
     .status = 1,
     .shows = {kStatementEight, "Expected 1 values but found 2.", "(E-Error reading shocks)"}},
};
WHOLE_RUN_TABLE(ShockFiles, kShockFiles);

// A line of the Command file is measured whole: a statement past the end of what the
// reader echoes (512 characters) is refused with the line, never lost.
const std::string kLongBlanks(600, ' ');

const std::vector<Row> kLongLines = {
    {.name = "AStatementAfterFiveHundredBlanksOnALineIsRefusedAsTooLong",
     .cmf = "{files}exogenous xfs pnum ;\nrest endogenous ;" + std::string(500, ' ') +
            "shock xfs(\"cap\") = 5 ;\nshock xfs(\"lab\") = 10 ;\n" + kGragg,
     .status = 1,
     .shows = {"This line of the Command file is too long.", "At most 500 characters are allowed in each line.",
               "shock xfs(\"cap\") = 5 ;'", "(E-Line too long)"},
     .hides = {"Total number of nonzero shocks"},
     .kept = {"zkxx1.log"}},
    {.name = "AStatementAfterALineOfBlanksPastTheEchoIsRefusedAsTooLong",
     .cmf = "{files}{closure}" + kLongBlanks + "method = gragg ;\nsteps = 2 4 6 ;\n",
     .status = 1,
     .shows = {"This line of the Command file is too long.", "method = gragg ;'", "(E-Line too long)"},
     .kept = {"zkxx1.log"}},
    // A read keeps 1 MiB of a line: a statement beyond that is refused as well.
    {.name = "AStatementPastTheLongestLineAReadKeepsIsRefusedAsTooLong",
     .cmf = "{files}{closure}{MiB of blanks}method = gragg ;\nsteps = 2 4 6 ;\n",
     .status = 1,
     .shows = {"This line of the Command file is too long.", "(E-Line too long)"},
     .kept = {"zkxx1.log"}},
    // What follows a "!" is no part of the line's statement text, however long.
    {.name = "CommentsPastTheEchoAreNoPartOfTheLine",
     .cmf = "{files}{closure}! " + std::string(600, 'c') + "\nmethod = gragg ; ! " + std::string(600, 'd') + "\n" +
            "steps = 2 4 6 ;\n",
     .kept = kOutputs,
     .check = wholerun::exact(1e-5, 1e-6)},
};
WHOLE_RUN_TABLE(LongLines, kLongLines);

const std::vector<Row> kMistakes = {
    {.name = "AByteOrderMarkBeforeTheFirstStatementIsSkipped",
     .cmf = "\xEF\xBB\xBF{files}{closure}" + std::string(kGragg),
     .kept = kOutputs,
     .check = wholerun::exact(1e-5, 1e-6)},
    {.name = "AShockBelowMinusOneHundredIsSaidToMakeTheLevelNegative",
     .cmf = "{files}" + kFactorsExogenous + "shock xfs(\"lab\") = -150 ;\n" + kGragg,
     .status = 1,
     .shows = {"The shock of -150.00000 per cent", "A percentage change below -100 would make the levels value negative:",
               "give a shock of more than -100 per cent.", "(E-Will not be able to partition shock)"},
     .hides = {"change the shock slightly", "midpoint method"},
     // The SLC and summary files were complete before the shock was refused.
     .kept = {"run.slc", "sum.har"}},
    // 2, 4 and 8 steps never leave the level exactly zero where a pass starts, but below it.
    {.name = "AShockBelowMinusOneHundredIsRefusedWhereAPassWouldStartBelowZero",
     .cmf = "{files}" + kFactorsExogenous + "shock xfs(\"lab\") = -150 ;\nmethod = gragg ;\nsteps = 2 4 8 ;\n",
     .status = 1,
     .shows = {"The shock of -150.00000 per cent to one of the components of 'xfs'",
               "would make that variable negative (in levels) after 2 passes of the 3-pass simulation.",
               "A percentage change below -100 would make the levels value negative:",
               "give a shock of more than -100 per cent.", "(E-Will not be able to partition shock)"},
     .hides = {"Beginning pass number 2", "Accuracy too low"},
     .kept = {"run.slc", "sum.har"}},
    // A Johansen run makes no pass from the shocked level: the linear answer stands.
    {.name = "AShockBelowMinusOneHundredStandsInAJohansenRun",
     .cmf = "{files}" + kFactorsExogenous + "shock xfs(\"lab\") = -150 ;\nmethod = johansen ;\n",
     .kept = kOutputs,
     .check = wholerun::linear(1e-5, 1e-6),
     .closure = economylevels::standardClosure(-150)},
    {.name = "ATypographicQuoteIsNamedInItsStatement",
     .cmf = "{files}" + kFactorsExogenous + "shock xfs(\u201Clab\u201D) = 10 ;\n" + kGragg,
     .status = 1,
     .shows = {"shock xfs(\u201Clab\u201D) = 10 ;", "Syntax error in Command file statement number 8",
               "A typographic quote (a word processor's) stands here: \u201C",
               "Write plain double quotes (\") around names and elements.",
               "(E-Typographic quote in Command file statement)"},
     .hides = {"Expecting a set name"},
     .kept = {"zkxx1.log"}},
    // A description may hold them: it is the user's prose.
    {.name = "ATypographicQuoteInTheVerbalDescriptionIsKept",
     .cmf = "auxiliary files = economy ;\nfile basedata = base.har ;\nfile summary = sum.har ;\n"
            "updated file basedata = upd.har ;\nverbal description = the \u2018labour\u2019 shock ;\n{closure}" +
            std::string(kGragg),
     .kept = kOutputs,
     .check = wholerun::exact(1e-5, 1e-6)},
    {.name = "ASecondVerbalDescriptionIsRefusedBeforeAnyDataAreRead",
     .cmf = "{files}{closure}verbal description = a second one ;\n" + std::string(kGragg),
     .status = 1,
     .shows = {"Semantic error in Command file statement number 9",
               "Found more than one command beginning with 'verbal description'", "(E-Repeated command not allowed here)"},
     .hides = {"Data file with logical name"},
     .kept = {"zkxx1.log"}},
    {.name = "AStrayWordOnTheCommandLineIsNamed",
     .cmf = "{files}{closure}" + std::string(kGragg),
     .words = {"-steps=2", "4", "6"},
     .status = 1,
     .shows = {"Words on the command line that are not options: 4 6",
               "(An option is one word that begins with \"-\", as in -steps=2,4,6.)",
               "(E-Found unknown options on command line)"},
     .kept = {"zkxx1.log"}},
    {.name = "ACommandFileOfCommentsAndBlanksIsSaidToHoldNoStatement",
     .cmf = "! a comment only\n\n   \n",
     .status = 1,
     .shows = {"The Command file 'run.cmf' holds no statement:", "it is empty, or holds only comments and blank lines.",
               "(E-No statement in the Command file)"},
     .hides = {"Number of steps has not been specified"},
     .kept = {"zkxx1.log"}},
    {.name = "AnEmptyCommandFileIsSaidToHoldNoStatement",
     .cmf = "",
     .status = 1,
     .shows = {"The Command file 'run.cmf' holds no statement:", "(E-No statement in the Command file)"},
     .kept = {"zkxx1.log"}},
    {.name = "ASubtotalWithoutADescriptionIsSaidToLackOne",
     .cmf = "{files}{closure}subtotal xfs(\"lab\") ;\n" + std::string(kGragg),
     .status = 1,
     .shows = {"Semantic error in Command file statement number 9",
               "A subtotal statement needs \"=\" and a description after its components,",
               "(E-Subtotal description missing)"},
     .hides = {"is not one of the variables"}},
    {.name = "ANegativeSubintervalCountIsSaidToBeNegative",
     .cmf = "{files}{closure}subintervals = -1 ;\n" + std::string(kGragg),
     .status = 1,
     .shows = {"Expected integer after \"subintervals\" (a negative number is not allowed).",
               "(E-Expected integer in Command file statement)"},
     .kept = {"zkxx1.log"}},
    {.name = "YesForTheUpdatedValuesRangeTestIsRefusedWithTheWordsAccepted",
     .cmf = "{files}{closure}range test updated values = yes ;\n" + std::string(kGragg),
     .status = 1,
     .shows = {"Expect 'updated', 'extrapolated', 'both', 'none' or 'warn'.",
               "(For 'none' write 'no'. 'yes' is a word of \"range test initial values =\" only.)",
               "(E-Unexpected range test upd values)"},
     .kept = {"zkxx1.log"}},
    {.name = "NoForTheUpdatedValuesRangeTestIsTaken",
     .cmf = "{files}{closure}range test updated values = no ;\n" + std::string(kGragg),
     .shows = {"(Will range test neither updated nor extrapolated values.)"},
     .kept = kOutputs,
     .check = wholerun::exact(1e-5, 1e-6)},
};
WHOLE_RUN_TABLE(Mistakes, kMistakes);

// --- Empty file names ------------------------------------------------------------------------

// The file statements of the statement table, each given an empty name (""), placed before
// the standard statements so that it is the first to name its file (the Auxiliary files'
// in place of theirs, which may appear once). The table's other file statements take no
// file name: a yes/no or a logical name.
const std::map<std::string_view, std::vector<std::string>> kEmptyNames = {
    {"Auxiliary files = * ;", {"Auxiliary files = \"\" ;"}},
    {"equations file = * ;", {"equations file = \"\" ;"}},
    {"solution file = * ;", {"solution file = \"\" ;"}},
    {"use environment|lu|equations|bcv file * ;", {"use equations file \"\" ;", "use bcv file \"\" ;"}},
    {"take closure from environment|lu|solution file * ;", {"take closure from environment file \"\" ;"}},
    {"modify closure from environment|lu|solution file * ;", {"modify closure from lu file \"\" ;"}},
    {"save environment|LU file * ;", {"save environment file \"\" ;", "save LU file \"  \" ;"}},
    {"display file|width|length|decimals = * ;", {"display file = \"\" ;"}},
    {"file * = * ;", {"file basedata = \"\" ;"}},
    {"updated file|terminal|formula ... ;", {"updated file basedata = \"\" ;"}},
    {"intermediate file|extra * = * ;", {"intermediate file basedata = \"\" ;"}},
    {"log file|only = * ;", {"log file = \"\" ;", "log only = \"\" ;"}},
    {"BCV file = * ;", {"BCV file = \"\" ;"}},
    {"xfile ... ;", {"xfile (new) out \"\" ;"}},
    {"closure information file = * ;", {"closure information file = \"\" ;"}},
    {"SVI file = * ;", {"SVI file = \"\" ;"}},
    {"CVL file|system_coefficients = * ;", {"CVL file = \"\" ;"}},
    {"shock ... ;", {"shock xfs = file \"\" ;"}},
};
const std::set<std::string_view> kNoFileName = {
    "extrapolation accuracy file = yes|NO ;", "slc file|system_coefficients = YES|no ;", "UDC file = * ;",
    "AVC file = * ;", "xtransfer * from file * to updated|file * ;"};

bool namesAFile(std::string_view syntax)
{
    std::istringstream words{std::string(syntax)};
    for (std::string word; words >> word;) {
        for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (word == "file" || word == "files" || word.starts_with("file|") || word == "xfile") return true;
    }
    return false;
}

class EmptyNames : public EconomyRun {};

// Every file statement of the table with "" for its name stops the run before any file is
// made, naming the statement; the folder stays as it was but for the log of the failure.
TEST_F(EmptyNames, AnEmptyFileNameIsRefusedInEveryFileStatement)
{
    for (const StatementRow& row : kStatements) {
        if (!namesAFile(row.syntax) && row.syntax != "shock ... ;") continue;
        SCOPED_TRACE(std::string(row.syntax));
        if (kNoFileName.count(row.syntax) != 0) continue;
        ASSERT_TRUE(kEmptyNames.count(row.syntax)) << "a file statement without an empty-name case";
        for (const std::string& statement : kEmptyNames.at(row.syntax)) {
            SCOPED_TRACE(statement);
            std::string files = kFiles;
            if (statement.starts_with("Auxiliary")) files.erase(0, files.find('\n') + 1);
            testing_support::writeText(dir.file("run.cmf"), statement + "\n" + files + kClosure + kGragg);
            const wholerun::Snapshot before = wholerun::snapshot(dir.path());
            const auto r = testing_support::runProgram({"-cmf", "run.cmf"}, dir.path().string(), "", program());
            EXPECT_EQ(r.status, 1) << r.output;
            for (const std::string& text : {std::string("The file name in Command file statement number 1 is empty:"),
                                            statement, std::string("(E-Empty file name)")})
                EXPECT_TRUE(shows(r.output, text)) << "missing: " << text << "\n" << r.output;
            wholerun::expectFolder(dir.path(), before, {"zkxx1.log"});
            std::filesystem::remove(dir.file("zkxx1.log"));
        }
    }
}

// A working folder the run may not write: the temporary log names the folder and the
// system's reason. The folder is one not even the superuser may write in.
TEST(UnwritableFolder, TheTemporaryLogNamesTheFolderAndTheReason)
{
    testing_support::TempDir dir;
    const std::string cmf = dir.file("run.cmf");
    testing_support::writeText(cmf, "method = johansen ;\n");
    const std::string command = "cd /proc && '" + std::string(VASK_ECONOMY_PROGRAM) + "' -cmf '" + cmf + "' 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    for (char buffer[4096]; const std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe);) output.append(buffer, got);
    const int status = pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), 1) << output;
    EXPECT_NE(flattened(output).find(flattened("(No file can be made in the folder '/proc'. The system's reason:")),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("(E-Unable to open temporary log file)"), std::string::npos) << output;
}

}  // namespace

}  // namespace wholeruns_messages_test
