// Whole runs of mistakes whose messages must send the user the right way (wholerun.h): a
// statement given twice, a component named twice in the closure, an empty data file or one
// cut short, a text shock file short of values or without its first line, subtotals with a reused
// Equations file, an AVC file without the UDC file, another model's Auxiliary files; then the
// command line's mistakes and the test tools' refusals of a file of the wrong kind. Each keeps the system's own text
// and adds the "%%" line that says what is wrong and what to do.
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "phases/wholerun.h"
#include "support/support.h"
#include "support/textmatch.h"
#include "support/vaskequations.h"
#include "support/vaskmodel.h"

namespace wholeruns_guidance_test {

namespace {

using wholerun::kOutputs;
using wholerun::Row;

constexpr const char* kJohansen = "method = johansen ;\n";
const std::string kDataFiles = "auxiliary files = economy ;\nfile summary = sum.har ;\n"
                               "updated file basedata = upd.har ;\nverbal description = test ;\n";
const std::string kFactorsExogenous = "exogenous xfs pnum ;\nrest endogenous ;\n";

// A run that keeps the Equations and BCV files of the standard closure for later runs.
const wholerun::File kSaveEquations = {
    "save.cmf", "auxiliary files = economy ;\nfile basedata = base.har ;\nfile summary = sum0.har ;\n"
                "updated file basedata = upd0.har ;\nverbal description = saved ;\n"
                "exogenous xfs pnum ;\nrest endogenous ;\nshock xfs(\"lab\") = 10 ;\nmethod = johansen ;\n"
                "equations file = eq ;\nBCV file = eq ;\n"};

const std::vector<Row> kRows = {
    // The system's own text stays; the "%%" line says that the statement may appear once and
    // which statement repeats which.
    {.name = "AMethodGivenTwiceIsSaidToBeAllowedOnce",
     .cmf = "{files}{closure}method = johansen ;\nmethod = gragg ;\nsteps = 2 4 6 ;\n",
     .status = 1,
     .shows = {"Semantic error in Command file statement number 10",
               "Found more than one command beginning with 'method'",
               "%% Statement number 10 repeats statement number 9: a statement beginning 'method' may appear only "
               "once in a Command file. Keep one of them.",
               "(E-Repeated command not allowed here)"},
     .hides = {"This should not happen."},
     .kept = {"zkxx1.log"}},
    {.name = "ASolutionFileGivenTwiceIsSaidToBeAllowedOnce",
     .cmf = "solution file = a ;\n{files}{closure}solution file = b ;\n" + std::string(kJohansen),
     .status = 1,
     .shows = {"%% Statement number 10 repeats statement number 1: a statement beginning 'solution file' may "
               "appear only once in a Command file.",
               "(E-Repeated command not allowed here)"},
     .kept = {"zkxx1.log"}},
    {.name = "ASecondVerbalDescriptionIsSaidToBeAllowedOnce",
     .cmf = "{files}{closure}verbal description = a second one ;\n" + std::string(kJohansen),
     .status = 1,
     .shows = {"%% Statement number 9 repeats statement number 5: a statement beginning 'verbal description' "
               "may appear only once in a Command file."},
     .kept = {"zkxx1.log"}},
    // The same components made exogenous twice: the status the system gives stays, after
    // a line that says what to do.
    {.name = "AComponentNamedTwiceInTheClosureIsSaidToBeNamedOnce",
     .cmf = "{files}exogenous xfs pnum ;\nexogenous xfs ;\nrest endogenous ;\nshock xfs(\"lab\") = 10 ;\n" +
            std::string(kJohansen),
     .status = 1,
     .shows = {"Semantic error in Command file statement number 7",
               "%% Some components of 'xfs' have been specified more than once.",
               "%% Statement number 7 names components of 'xfs' that an earlier statement made exogenous or "
               "endogenous the same way: name each component once in the closure.",
               "(E-Components specified more than once)"},
     .hides = {"NOTNEW"}},
    {.name = "AnEmptyDataFileIsSaidToBeEmpty",
     .cmf = "file basedata = empty.har ;\n" + kDataFiles + "{closure}" + kJohansen,
     .files = {{"empty.har", ""}},
     .status = 1,
     .shows = {"%% File 'empty.har' is empty: it holds no arrays.", "There is no header 'SECT' on the file.",
               "(E-HEADER NOT FOUND)"}},
    // One value where the file says two: the count asked for and the count found.
    {.name = "ATextShockFileShortOfValuesSaysHowManyCame",
     .cmf = "{files}" + kFactorsExogenous + "shock xfs = file shocks.txt ;\n" + kJohansen,
     .files = {{"shocks.txt", "2 real ;\n10\n"}},
     .status = 1,
     .shows = {"Error reading from file.", "%% Expecting 2 real numbers but the file ends after 1.",
               "Semantic error in Command file statement number 8", "(E-Error reading shocks)"}},
    // No line saying how much data follow: the statement is named, no empty "Line:" shown.
    {.name = "ATextShockFileWithoutItsFirstLineSaysWhatItMustBegin",
     .cmf = "{files}" + kFactorsExogenous + "shock xfs = file shocks.txt ;\n" + kJohansen,
     .files = {{"shocks.txt", "10 5\n"}},
     .status = 1,
     .shows = {"End of file reached unexpectedly while reading data from a text file.",
               "Semantic error in Command file statement number 8",
               "%% A text shock file begins with a line saying how much data follow, as \"2 real ;\" before two "
               "values.",
               "(E-Error reading shocks)"},
     .hides = {"Line:"}},
    {.name = "SubtotalsWithAReusedEquationsFileAreSaidToNeedTheRunsOwnEquations",
     .cmf = "{files}use equations file eq ;\n" + kFactorsExogenous +
            "shock xfs(\"lab\") = 10 ;\nsubtotal xfs = labour ;\n" + kJohansen,
     .files = {kSaveEquations},
     .before = {"save.cmf"},
     .status = 1,
     .shows = {"%% Subtotals are worked out from the equations of the run itself, not from a reused Equations "
               "file: drop the subtotal statements or the reuse of the Equations file.",
               "(E-Subtotals and reusing old Eq file not compatible)"}},
    {.name = "AnAvcFileWithoutTheUdcFileIsRefused",
     .cmf = "{files}{closure}AVC file = yes ;\n" + std::string(kJohansen),
     .status = 1,
     .shows = {"%% Can only write AVC file if producing both SLC and UDC files.", "(E-AVC/SLC/UDC problem)"},
     .kept = {"zkxx1.log"}},
};
WHOLE_RUN_TABLE(Guidance, kRows);

// --- A data file cut short ---------------------------------------------------------------

class CutData : public EconomyRun {};

// The base data without the end of their last array: the first read that meets the cut
// (the file's opening) names the file and the array, once, before the reader's own lines,
// and the run ends there with status 1, neither going on nor meeting the cut again; it
// leaves nothing but what was there and the log of the failure.
TEST_F(CutData, TheDamagedArrayIsNamedOnceAtTheFirstRead)
{
    const std::string plain = testing_support::readText(dir.file("base.har"));
    testing_support::writeText(dir.file("base.har"), plain.substr(0, plain.size() - 40));
    testing_support::writeText(dir.file("run.cmf"), std::string(kFiles) + kClosure + kJohansen);
    const wholerun::Snapshot before = wholerun::snapshot(dir.path());
    const auto r = testing_support::runProgram({"-cmf", "run.cmf"}, dir.path().string(), "", program());
    EXPECT_EQ(r.status, 1) << r.output;
    const std::string flat = flattened(r.output);
    const std::string named = flattened("%% File 'base.har' is damaged: the data at header 'HOUS' cannot be read.");
    const std::size_t first = flat.find(named);
    ASSERT_NE(first, std::string::npos) << r.output;
    EXPECT_EQ(flat.find(named, first + 1), std::string::npos) << "named twice:\n" << r.output;
    const std::string stop = "**STOP since error during read";
    EXPECT_LT(first, flat.find(stop)) << r.output;
    EXPECT_EQ(flat.find(stop, flat.find(stop) + 1), std::string::npos) << "stopped twice:\n" << r.output;
    EXPECT_EQ(flat.find("Despite that, continue executing the program."), std::string::npos) << r.output;
    EXPECT_NE(flat.find("(E-Read error)"), std::string::npos) << r.output;
    wholerun::expectFolder(dir.path(), before, {"zkxx1.log"});
}

// --- Another model's Auxiliary files ----------------------------------------------------

class OtherModels : public EconomyRun {};

// vask given the test model's Auxiliary files, and vask_economy the synthetic VASK
// description's: each says first, before it asks for any logical file of theirs (the
// Command file names none of the test model's SUMMARY file), that the files describe
// another model, naming both and the count that differs; exit status 1, every file of the
// folder as it was and nothing new but the log of the failure.
TEST_F(OtherModels, AreSaidToDescribeAnotherModelBeforeAnythingIsAsked)
{
    constexpr vaskfixture::DescriptionPart kParts[] = {vaskfixture::formulaSide, vaskequations::equationSide};
    std::filesystem::copy_file(VASK_PROGRAM, dir.file("vask"));
    auxfixture::writeAuxiliaryFiles(vaskfixture::describe(kParts).model, dir.file("vaskdesc"));
    const struct {
        std::string program, auxiliary;
        std::string differs;
    } cases[] = {
        {"vask", "economy", "they give 3 sets, where its model has 25."},
        {"economy", "vaskdesc", "they give 25 sets, where its model has 3."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        testing_support::writeText(dir.file("run.cmf"), "auxiliary files = " + c.auxiliary +
                                                            " ;\nfile basedata = base.har ;\nverbal description = x ;\n" +
                                                            kClosure + kJohansen);
        const wholerun::Snapshot before = wholerun::snapshot(dir.path());
        const auto r = testing_support::runProgram({"-cmf", "run.cmf"}, dir.path().string(), "", dir.file(c.program));
        EXPECT_EQ(r.status, 1) << r.output;
        const std::string said = "%% The Auxiliary files '" + c.auxiliary + ".axs' and '" + c.auxiliary +
                                 ".axt' do not describe the model this program carries: " + c.differs;
        for (const std::string& text : {said, std::string("(E-Auxiliary files of another model)")})
            EXPECT_TRUE(shows(r.output, text)) << "missing: " << text << "\n" << r.output;
        EXPECT_FALSE(shows(r.output, "No name has been given")) << r.output;
        EXPECT_FALSE(shows(r.output, "was not made for this program")) << r.output;
        wholerun::expectFolder(dir.path(), before, {"zkxx1.log"});
        std::filesystem::remove(dir.file("zkxx1.log"));
    }
}

// --- The command line --------------------------------------------------------------------

class CommandLineMistakes : public EconomyRun {};

struct WordsCase {
    std::vector<std::string> words;
    std::vector<std::string> shows;
};

// Each refused before the Command file is run: exit status 1, the system's text and the
// line that says what to do; nothing is left but the log of the failure.
TEST_F(CommandLineMistakes, AreSaidWithWhatToDo)
{
    testing_support::writeText(dir.file("run.cmf"), std::string(kFiles) + kClosure + kJohansen);
    const std::vector<WordsCase> cases = {
        {{"-cmf", "run.cmf", "-lon", "a.log", "-los", "b.log"},
         {"%% \"-lon\" and \"-los\" each name the one log file: give one of them, once.",
          "%% \"-lon\" appears twice on the command line.", "(E-Repeated key on command line)"}},
        {{"-cmf=run.cmf"},
         {"%% \"-cmf=run.cmf\" joins a key and its file name with \"=\": write them as two words: -cmf run.cmf",
          "(E-Options on command line allowed only if also have \"-cmf\")"}},
        {{"-sti", "run.cmf"},
         {"Invalid option code", "%% 'auxiliary files = economy ;' is not an option code.",
          "%% That is a Command-file statement: run a Command file with -cmf, not -sti.",
          "(E-Unexpected input in non-recovery mode)"}},
    };
    for (const WordsCase& c : cases) {
        SCOPED_TRACE(c.words.front());
        const wholerun::Snapshot before = wholerun::snapshot(dir.path());
        const auto r = testing_support::runProgram(c.words, dir.path().string(), "", program());
        EXPECT_EQ(r.status, 1) << r.output;
        for (const std::string& text : c.shows) EXPECT_TRUE(shows(r.output, text)) << "missing: " << text << "\n" << r.output;
        std::set<std::string> made;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            const std::string name = entry.path().filename().string();
            if (!before.contains(name)) made.insert(name);
        }
        for (const std::string& name : made) EXPECT_TRUE(name.starts_with("zkxx")) << name;
        wholerun::expectFolder(dir.path(), before, made);
        for (const std::string& name : made) std::filesystem::remove(dir.file(name));
    }
}

// --- The test tools ---------------------------------------------------------------------

// vask_results names a file that is no Solution file as what it is, and hadump an empty file
// as empty; both end with status 1.
TEST_F(CommandLineMistakes, TheToolsNameAFileOfTheWrongKind)
{
    ASSERT_EQ(run(kJohansen).status, 0);
    testing_support::writeText(dir.file("empty.har"), "");
    const std::string tools = std::filesystem::path(VASK_ECONOMY_PROGRAM).parent_path().string() + "/";
    struct ToolCase {
        std::string tool;
        std::vector<std::string> words;
        std::string shows;
    };
    const std::vector<ToolCase> cases = {
        {"vask_results", {"upd.har", "xfs"},
         "upd.har is not a Solution file: it is a Header Array file of another kind (data, perhaps)."},
        {"vask_results", {"run.slc", "xfs"}, "run.slc is not a Solution file: it is a file of another kind"},
        {"vask_results", {"run.cmf", "xfs"}, "run.cmf is not a Solution file: it is not a Header Array file"},
        {"vask_results", {"empty.har", "xfs"}, "empty.har is not a Solution file: it is empty."},
        {"hadump", {"empty.har"}, "E-The file is empty: it holds no arrays"},
    };
    for (const ToolCase& c : cases) {
        SCOPED_TRACE(c.tool + " " + c.words.front());
        const auto r = testing_support::runProgram(c.words, dir.path().string(), "", tools + c.tool);
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_TRUE(shows(r.output, c.shows)) << r.output;
    }
    const auto good = testing_support::runProgram({"run.sl4", "xfs"}, dir.path().string(), "", tools + "vask_results");
    EXPECT_EQ(good.status, 0) << good.output;
}

}  // namespace

}  // namespace wholeruns_guidance_test
