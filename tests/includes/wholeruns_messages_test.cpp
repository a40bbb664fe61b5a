// Whole runs of the mistakes a user makes and of the files a user hands over as the guide
// shows them (wholerun.h): each refusal says what is wrong, in the statement it points at,
// and a run that reads a file as the guide writes it gets the levels answer.
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "includes/wholerun.h"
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
    {.name = "TooManyValuesOnTheShockFilePointAtTheStatement",
     .cmf = "{files}" + kFactorsExogenous + "shock xfs(\"lab\") = file shocks.txt ;\n" + kGragg,
     .files = {{"shocks.txt", "2 real ;\n10 5\n"}},
     .status = 1,
     .shows = {kStatementEight, "Expected 1 values but found 2.", "(E-Error reading shocks)"}},
};
WHOLE_RUN_TABLE(ShockFiles, kShockFiles);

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
