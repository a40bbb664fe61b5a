// Whole runs of mistakes whose messages must send the user the right way (wholerun.h): a
// statement given twice, a component named twice in the closure, an empty data file or one
// cut short, a text shock file short of values or without its first line, subtotals with a reused
// Equations file, an AVC file without the UDC file, another model's Auxiliary files; then the
// command line's mistakes and the test tools' refusals of a file of the wrong kind. Each keeps the system's own text
// and adds the "%%" line that says what is wrong and what to do.
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "phases/wholerun.h"
#include "support/habytes.h"
#include "support/hareader.h"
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


constexpr const char* kInternal = "internal program error";

// The subtotal column of the Solution file: every result 0.
void expectZeroSubtotal(const std::filesystem::path& dir)
{
    const hareader::File solution = hareader::read((dir / "run.sl4").string());
    const hareader::Array* column = solution.find("001S");
    ASSERT_NE(column, nullptr);
    ASSERT_FALSE(column->reals.empty());
    for (float value : column->reals) EXPECT_EQ(value, 0.0f);
}

// --- Arrays stored other than in full --------------------------------------------------

// A Header Array file of two arrays over the two factors, written from the file format: "XFS "
// stored sparse ("SPSE": its descriptor, then the records of its own layout, the count of its
// nonzero values and a record of their positions and values, each led by four blanks as every
// record of an array after its header), then "XFT " stored in full, a 2 x 1 real matrix.
std::string sparseShocks()
{
    const std::vector<Bytes> records = {
        Fields().text("XFS ").bytes(),
        descriptor("RE", "Factor supplies stored sparse", {2, 1, 1, 1, 1, 1, 1}, "    ", "SPSE"),
        Fields().text("    ").i32(2).bytes(),
        Fields().text("    ").i32(1).i32(2).i32(1).i32(2).f32(10.0f).f32(5.0f).bytes(),
        Fields().text("XFT ").bytes(),
        descriptor("2R", "Factor supplies in full", {2, 1}),
        Fields().text("    ").i32(1).i32(2).i32(1).i32(1).i32(2).i32(1).i32(1).f32(10.0f).f32(5.0f).bytes(),
    };
    const Bytes bytes = framed(records);
    return std::string(bytes.begin(), bytes.end());
}

// The three lines that name the file, the header and the storage and say what to do.
std::vector<std::string> storedSparse(const std::string& file, const std::string& header)
{
    return {"%% File '" + file + "' holds the array at header '" + header + "' stored as 'SPSE',",
            "but this program reads arrays stored in full ('FULL') only.",
            "[Write that array to the file again in full storage.]", "(E-UNEXPECTED STORAGE METHOD)"};
}

const std::vector<Row> kSparseRows = {
    {.name = "AShockFileArrayStoredSparseIsNamedWithTheFix",
     .cmf = "{files}" + kFactorsExogenous + "shock xfs = file sparse.har header \"XFS\" ;\n" + kJohansen,
     .files = {{"sparse.har", sparseShocks()}},
     .status = 1,
     .shows = storedSparse("sparse.har", "XFS "),
     .hides = {kInternal}},
    {.name = "AnArrayStoredSparseIsNamedWithTheFixWhenTransferred",
     .cmf = "{files}{closure}" + std::string(kJohansen) +
            "xfile sp \"sparse.har\" ;\nxfile (new) out \"out.har\" ;\nxtransfer \"XFS\" from file sp to file out ;\n",
     .files = {{"sparse.har", sparseShocks()}},
     .status = 1,
     .shows = storedSparse("sparse.har", "XFS "),
     .hides = {kInternal},
     .kept = {"sum.har"},
     .gone = {"out.har", "run.sl4", "upd.har"}},
    // The array after it, stored in full, is read as ever.
    {.name = "AnArrayStoredInFullAfterOneStoredSparseIsRead",
     .cmf = "{files}" + kFactorsExogenous + "shock xfs = file sparse.har header \"XFT\" ;\n" + kJohansen,
     .files = {{"sparse.har", sparseShocks()}},
     .kept = kOutputs,
     .check = wholerun::linear(1e-5, 1e-6),
     .closure = {{{"xfs", 0}, {"pnum", 0}}, {{"xfs", 1, 10}, {"xfs", 2, 5}}}},
};
WHOLE_RUN_TABLE(SparseArrays, kSparseRows);

class SparseArrays : public EconomyRun {
protected:
    // The file's bytes with the array at `header` stored sparse: its descriptor's storage is
    // "SPSE", its other records as they were.
    void storeSparse(const std::string& file, const std::string& header)
    {
        std::vector<Bytes> records = unframed(testing_support::readBytes(dir.file(file)));
        for (std::size_t k = 0; k + 1 < records.size(); ++k) {
            if (records[k] != Fields().text(header).bytes()) continue;
            std::memcpy(records[k + 1].data() + 6, "SPSE", 4);
            return testing_support::writeBytes(dir.file(file), framed(records));
        }
        FAIL() << "no header " << header << " on " << file;
    }
    std::string tool(const std::string& name) const
    {
        return std::filesystem::path(VASK_ECONOMY_PROGRAM).parent_path().string() + "/" + name;
    }
};

// Base data with an array stored sparse: the read names it with the fix, exit status 1, and
// the folder is as it was.
TEST_F(SparseArrays, BaseDataWithAnArrayStoredSparseAreNamedWithTheFix)
{
    storeSparse("base.har", "FINP");
    testing_support::writeText(dir.file("run.cmf"), std::string(kFiles) + kClosure + kJohansen);
    const wholerun::Snapshot before = wholerun::snapshot(dir.path());
    const auto r = testing_support::runProgram({"-cmf", "run.cmf"}, dir.path().string(), "", program());
    EXPECT_EQ(r.status, 1) << r.output;
    for (const std::string& text : storedSparse("base.har", "FINP"))
        EXPECT_TRUE(shows(r.output, text)) << "missing: " << text << "\n" << r.output;
    EXPECT_FALSE(shows(r.output, kInternal)) << r.output;
    wholerun::expectFolder(dir.path(), before, {});
}

// hadump names the array stored sparse on its line and lists the one after it; vask_results
// names it too, and calls the file what it is, a Header Array file, or reads the results of
// a Solution file one of whose other arrays is stored sparse.
TEST_F(SparseArrays, TheToolsNameTheArrayAndGoOn)
{
    testing_support::writeText(dir.file("sparse.har"), sparseShocks());
    const auto listed = testing_support::runProgram({"sparse.har"}, dir.path().string(), "", tool("hadump"));
    EXPECT_EQ(listed.status, 1) << listed.output;
    EXPECT_TRUE(shows(listed.output, "XFS  RE 2x1x1x1x1x1x1 \"Factor supplies stored sparse\" not read: stored as "
                                     "'SPSE'; the system reads arrays stored in full ('FULL') only"))
        << listed.output;
    EXPECT_TRUE(shows(listed.output, "XFT  2R 2x1 \"Factor supplies in full\" sum=15")) << listed.output;

    const auto results = testing_support::runProgram({"sparse.har", "xfs"}, dir.path().string(), "", tool("vask_results"));
    EXPECT_EQ(results.status, 1) << results.output;
    for (const char* text : {"the array at header 'XFS ' is stored as 'SPSE', not in full: it is not read",
                             "sparse.har is not a Solution file: it is a Header Array file of another kind"})
        EXPECT_TRUE(shows(results.output, text)) << results.output;
    EXPECT_FALSE(shows(results.output, "not a Header Array file")) << results.output;

    ASSERT_EQ(run(kJohansen).status, 0);
    storeSparse("run.sl4", "VDSC");
    const auto solution = testing_support::runProgram({"run.sl4", "xfs"}, dir.path().string(), "", tool("vask_results"));
    EXPECT_EQ(solution.status, 0) << solution.output;
    EXPECT_TRUE(shows(solution.output, "the array at header 'VDSC' is stored as 'SPSE'")) << solution.output;
    EXPECT_TRUE(shows(solution.output, "xfs 2 0 5 10")) << solution.output;
}

// --- The results tool's names ---------------------------------------------------------

// Variable names without regard to case; a component is no variable: the tool takes whole
// variables; a file that is not there, or a folder, is called so.
TEST_F(SparseArrays, TheResultsToolTakesNamesAsTheProgramDoes)
{
    ASSERT_EQ(run(kJohansen).status, 0);
    std::filesystem::create_directory(dir.file("results"));
    struct ToolCase {
        std::vector<std::string> words;
        int status;
        std::string shows;
    };
    const std::vector<ToolCase> cases = {
        {{"run.sl4", "XFS"}, 0, "xfs 2 0 5 10"},
        {{"run.sl4", "xfs(\"lab\")"}, 1, "xfs(\"lab\") not a variable: the tool takes whole variables (give xfs)"},
        {{"nosuch.sl4", "xfs"}, 1, "nosuch.sl4 is not found: there is no such file."},
        {{"results", "xfs"}, 1, "results is not a Solution file: it is a folder."},
    };
    for (const ToolCase& c : cases) {
        SCOPED_TRACE(c.words.front() + " " + c.words.back());
        const auto r = testing_support::runProgram(c.words, dir.path().string(), "", tool("vask_results"));
        EXPECT_EQ(r.status, c.status) << r.output;
        EXPECT_TRUE(shows(r.output, c.shows)) << r.output;
        EXPECT_FALSE(shows(r.output, "not a Header Array file")) << r.output;
    }
}

// --- Files named from the wrong place ---------------------------------------------------

class NamedFiles : public EconomyRun {};

// Base data named as a folder: the name is said to be a folder's, with the fix, and no
// guess at another application nor the low-level lines of the open; nothing is left but the
// log of the failure.
TEST_F(NamedFiles, BaseDataNamedAsAFolderAreSaidToBeAFolder)
{
    std::filesystem::create_directory(dir.file("data"));
    testing_support::writeText(dir.file("run.cmf"),
                               "file basedata = data ;\n" + kDataFiles + kFactorsExogenous + "shock xfs(\"lab\") = 10 ;\n" +
                                   kJohansen);
    const wholerun::Snapshot before = wholerun::snapshot(dir.path());
    const auto r = testing_support::runProgram({"-cmf", "run.cmf"}, dir.path().string(), "", program());
    EXPECT_EQ(r.status, 1) << r.output;
    for (const char* text :
         {"%% 'data' is a folder, not a file: name the file itself (a file in that folder, perhaps).",
          "**UNABLE TO OPEN FILE 'data'.", "(The system's reason: Is a directory.)", "(E-File not opened)"})
        EXPECT_TRUE(shows(r.output, text)) << "missing: " << text << "\n" << r.output;
    for (const char* text : {"IOSTAT", "Kirro", "in another application"})
        EXPECT_FALSE(shows(r.output, text)) << text << "\n" << r.output;
    wholerun::expectFolder(dir.path(), before, {"zkxx1.log"});
}

// A Command file in another folder naming its data file without a folder: the name is taken
// from the current folder, which is said, with both folders and the fix; nothing is left but
// the log of the failure.
TEST_F(NamedFiles, ANameNotInTheCurrentFolderIsSaidToBeTakenFromIt)
{
    std::filesystem::create_directory(dir.file("sub"));
    std::filesystem::copy_file(dir.file("base.har"), dir.file("sub/data.har"));
    testing_support::writeText(dir.file("sub/run.cmf"), "file basedata = data.har ;\n" + kDataFiles +
                                                            kFactorsExogenous + "shock xfs(\"lab\") = 10 ;\n" + kJohansen);
    const wholerun::Snapshot before = wholerun::snapshot(dir.path());
    const auto r = testing_support::runProgram({"-cmf", "sub/run.cmf"}, dir.path().string(), "", program());
    EXPECT_EQ(r.status, 1) << r.output;
    const std::string here = std::filesystem::canonical(dir.path()).string();
    for (const std::string& text :
         {"%% There is no 'data.har' in the current folder '" + here + "'.",
          std::string("Names are taken from the current folder, not from the folder of the Command file, '"),
          std::string("[Run the program from that folder, or name the file from this one.]"),
          std::string("**UNABLE TO OPEN FILE 'data.har'."), std::string("(E-File not opened)")})
        EXPECT_TRUE(shows(r.output, text)) << "missing: " << text << "\n" << r.output;
    EXPECT_TRUE(shows(compacted(r.output), compacted("/sub'."))) << r.output;
    wholerun::expectFolder(dir.path(), before, {"zkxx1.log"});
}

// --- The closure, the shocks, the log and the model's name -----------------------------

const std::vector<Row> kFurtherRows = {
    {.name = "AClosureWithoutRestEndogenousNamesWhatIsLeftAndTheFix",
     .cmf = "{files}exogenous xfs pnum ;\nshock xfs(\"lab\") = 10 ;\n" + std::string(kJohansen),
     .status = 1,
     .shows = {"%% 13 components of 6 variables are neither exogenous nor endogenous:",
               "p (2 components), x (2 components), xh (2 components), xf (4 components),",
               "pf (2 components), y (1 component).",
               "[Add \"rest endogenous ;\" after the closure's statements, or name them in an exogenous or "
               "endogenous statement.]",
               "%% Not all variables have been specified exogenous or endogenous.",
               "(E-not all variables specified exogenous or endogenous)"}},
    {.name = "AShockTooLargeForARealIsSaidToBeSo",
     .cmf = "{files}" + kFactorsExogenous + "shock xfs(\"lab\") = 1e40 ;\n" + kJohansen,
     .status = 1,
     .shows = {"%% The shock value '1e40' is too large for a 4-byte real,",
               "whose largest size is about 3.4E+38: give a smaller shock.", "Shock value input '1e40' not as expected.",
               "(E-problem converting character to real in shock command)"}},
    {.name = "AUniformShockTooLargeForARealIsSaidToBeSo",
     .cmf = "{files}" + kFactorsExogenous + "shock xfs = uniform -2e39 ;\n" + kJohansen,
     .status = 1,
     .shows = {"%% The shock value '-2e39' is too large for a 4-byte real,",
               "%% Expected a real number but found '-2e39'."}},
    // Refused before either log is made: the failure goes to the temporary log.
    {.name = "ALogOnTheCommandLineAndInTheCommandFileIsRefusedBeforeEitherIsMade",
     .cmf = "{files}{closure}" + std::string(kJohansen) + "log file = yes ;\n",
     .words = {"-log", "x.log"},
     .status = 1,
     .shows = {"%% The command line names a log file (\"-log\", \"-lon\" or \"-los\"),",
               "and so does statement number 10 (\"log file = ...\").",
               "[Give one of them: drop the log from the command line, or the statement.]", "(E-Log command invalid)"},
     .kept = {"zkxx1.log"},
     .gone = {"x.log", "run.log"}},
    {.name = "StepsInAJohansenRunAreSaidToBeIgnored",
     .cmf = "{files}{closure}" + std::string(kJohansen) + "steps = 2 4 6 ;\n",
     .shows = {"Ignoring request for steps since doing a Johansen solution."},
     .kept = kOutputs,
     .check = wholerun::linear(1e-5, 1e-6)},
    // A request that cannot take effect is checked all the same.
    {.name = "StepsInAJohansenRunAreCheckedAllTheSame",
     .cmf = "{files}{closure}" + std::string(kJohansen) + "steps = 2 x ;\n",
     .status = 1,
     .shows = {"Semantic error in Command file statement number 10", "Integer number of steps expected but not found.",
               "(E-integer steps expected)"},
     .hides = {"Ignoring request for steps"},
     .kept = {"zkxx1.log"}},
    {.name = "ASubtotalOverAnUnshockedExogenousVariableIsSaidToBeZeros",
     .cmf = "{files}{closure}subtotal pnum = numeraire ;\n" + std::string(kJohansen),
     .shows = {"%%WARNING. Subtotal number 1 sums over components none of which is shocked:",
               "its results are a column of zeros.", "[Name shocked components in the subtotal statement.]"},
     .kept = kOutputs,
     .check = wholerun::linear(1e-5, 1e-6),
     .inspect = expectZeroSubtotal},
    {.name = "ASubtotalOverAShockedVariableDrawsNoWarning",
     .cmf = "{files}{closure}subtotal xfs = labour ;\n" + std::string(kJohansen),
     .hides = {"Subtotal number 1 sums over components none of which is shocked"},
     .kept = kOutputs,
     .check = wholerun::linear(1e-5, 1e-6)},
    {.name = "AModelNameLongerThanEightCharactersIsSaidToBeCut",
     .cmf = "{files}{closure}" + std::string(kJohansen) + "model = ORANIGRD2 ;\n",
     .shows = {"(The model's name 'ORANIGRD2' is cut to its first 8 characters, 'ORANIGRD':",
               "the name recorded on the Solution and Equations files.)", "(Model is 'ORANIGRD'."},
     .kept = kOutputs,
     .check = wholerun::linear(1e-5, 1e-6)},
};
WHOLE_RUN_TABLE(FurtherGuidance, kFurtherRows);

}  // namespace

}  // namespace wholeruns_guidance_test
