// Whole runs of requests the program once took in silence: an empty name on the command
// line, a request that cannot take effect in the run given, a description line cut short,
// shocks from an array over another set, a timing run that kept a Solution file without
// results. Each run says what it does, and its verdict and its files agree.
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "runfiles/cmdline.h"
#include "phases/wholerun.h"
#include "support/hareader.h"
#include "support/support.h"
#include "support/textmatch.h"

namespace wholeruns_silent_test {

namespace {

using wholerun::kOutputs;
using wholerun::Row;

constexpr const char* kJohansen = "method = johansen ;\n";

class EmptyCommandLineNames : public EconomyRun {};

// Every key of the command line that takes a file name, given an empty argument (what
// "$LOG" gives with LOG unset) or a pair of quotes, stops the run before any file is made
// but the temporary log.
TEST_F(EmptyCommandLineNames, AnEmptyNameAfterAnyFileKeyIsRefused)
{
    testing_support::writeText(dir.file("run.cmf"), std::string(kFiles) + kClosure + kJohansen);
    for (const std::string& key : commandLineFileKeys()) {
        for (const std::string& name : {std::string(), std::string("\"\""), std::string(" ")}) {
            SCOPED_TRACE(key + " [" + name + "]");
            std::vector<std::string> words = {key, name};
            if (key != "-cmf" && key != "-sti") words.insert(words.end(), {"-cmf", "run.cmf"});
            const wholerun::Snapshot before = wholerun::snapshot(dir.path());
            const auto r = testing_support::runProgram(words, dir.path().string(), "", program());
            EXPECT_EQ(r.status, 1) << r.output;
            const std::string log = testing_support::readText(dir.file("zkxx1.log"));
            for (const std::string& text :
                 {"The file name after '" + key + "' on the command line is empty.", std::string("(E-Empty file name)")})
                EXPECT_TRUE(shows(log, text)) << "missing: " << text << "\n" << log;
            wholerun::expectFolder(dir.path(), before, {"zkxx1.log"});
            std::filesystem::remove(dir.file("zkxx1.log"));
        }
    }
}

class ReusedBcvFile : public EconomyRun {
protected:
    // The Command file "reuse.cmf" of a run on the data file `data` that reuses the
    // Equations and BCV files "first".
    void writeReuse(const std::string& data)
    {
        testing_support::writeText(dir.file("reuse.cmf"),
                                   "auxiliary files = economy ;\nfile basedata = " + data +
                                       " ;\nfile summary = sum2.har ;\nupdated file basedata = upd2.har ;\n"
                                       "verbal description = reused ;\n" +
                                       kClosure + kJohansen + "use equations file first ;\nuse bcv file first ;\n");
    }
};

// Data other than those the BCV file was made with are named, header by header, in a
// warning: the run solves with the BCV file's values. The same data draw no warning.
TEST_F(ReusedBcvFile, DataOtherThanTheBcvFilesAreNamedByHeader)
{
    const auto first = run(std::string(kJohansen) + "equations file = first ;\nbcv file = first ;\n");
    ASSERT_EQ(first.status, 0) << first.output;
    auxfixture::Model other = model;
    for (float& value : other.dataValues["HOUS"]) value *= 1.5f;
    auxfixture::writeDataFile(other, dir.file("other.har"));
    const std::set<std::string> made = {"reuse.sl4", "upd2.har"};
    for (const std::string data : {"other.har", "base.har"}) {
        SCOPED_TRACE(data);
        writeReuse(data);
        const wholerun::Snapshot before = wholerun::snapshot(dir.path());
        const auto r = testing_support::runProgram({"-cmf", "reuse.cmf"}, dir.path().string(), "", program());
        EXPECT_EQ(r.status, 0) << r.output;
        const std::vector<std::string> warned = {"%%WARNING. The data at header 'HOUS' of file '" + data + "'",
                                                 "differ from those the BCV file 'first.bcv' holds, which this run uses."};
        for (const std::string& text : warned)
            EXPECT_EQ(shows(r.output, text), data == "other.har") << text << "\n" << r.output;
        EXPECT_FALSE(shows(r.output, "The data at header 'FINP'")) << r.output;
        wholerun::expectFolder(dir.path(), before, made);
        for (const std::string& name : made) std::filesystem::remove(dir.file(name));
    }
}

// A request the run given cannot carry out is said on a line; the run goes on.
// The updated FORMULA(INITIAL) data file a post-simulation job takes: kept, with the
// creation information and the history of the updated data file (the economy sets no
// coefficient by a FORMULA(INITIAL), so it holds no array beyond them).
void expectFormulaInitialFileKept(const std::filesystem::path& dir)
{
    const hareader::File sui = hareader::read((dir / "fi.har").string());
    const hareader::File upd = hareader::read((dir / "upd.har").string());
    EXPECT_TRUE(sui.problems.empty()) << testing::PrintToString(sui.problems);
    std::vector<std::string> headers;
    for (const hareader::Array& a : sui.arrays) headers.push_back(a.header);
    EXPECT_EQ(headers, (std::vector<std::string>{"XXCR", "XXCD", "XXHS"}));
    for (const char* header : {"XXCR", "XXHS"}) {
        const hareader::Array* mine = sui.find(header);
        const hareader::Array* updated = upd.find(header);
        ASSERT_NE(mine, nullptr) << header;
        ASSERT_NE(updated, nullptr) << header;
        EXPECT_EQ(mine->strings, updated->strings) << header;
    }
}

const std::string kUdc = "UDC file = yes ;\n";
const std::string kFormulaInitial = "SUI = yes ;\nupdated formula initial data = fi.har ;\n";

const std::vector<Row> kIgnoredRequests = {
    {.name = "AnEquationsFileWithNoEquationsIsSaidToBeIgnored",
     .cmf = std::string("{files}{closure}") + kJohansen + "NEQ = yes ;\nequations file = neq ;\nBCV file = neq ;\n",
     .shows = {"(Doing no equations.)", "Ignoring request to write Equations file since doing no equations.",
               "Ignoring request to write BCV file since doing no equations."},
     .kept = {"sum.har"},
     .gone = {"neq.eq4", "neq.bcv"}},
    {.name = "AnUpdatedFormulaInitialFileWithoutAPostSimulationJobIsSaidNotToBeWritten",
     .cmf = std::string("{files}{closure}") + kJohansen + "SUI = yes ;\nupdated formula initial data = fi.har ;\n",
     .shows = {"Ignoring request to write updated formula initial data file since this run has no post-simulation job."},
     .kept = kOutputs,
     .gone = {"fi.har"},
     .check = wholerun::linear(1e-5, 1e-6)},
    {.name = "AnUpdatedFormulaInitialFileWithoutASimulationIsSaidNotToBeWritten",
     .cmf = std::string("{files}{closure}simulation = no ;\n") + kUdc + kFormulaInitial,
     .shows = {"Ignoring request to write updated formula initial data file since this run does no simulation."},
     .kept = {"sum.har"},
     .gone = {"fi.har"}},
    {.name = "AnUpdatedFormulaInitialFileIsWrittenForThePostSimulationJob",
     .cmf = std::string("{files}{closure}") + kJohansen + kUdc + kFormulaInitial,
     .hides = {"Ignoring request to write updated formula initial data file"},
     .kept = wholerun::plus(wholerun::kOutputs, {"run.udc", "fi.har"}),
     .check = wholerun::linear(1e-5, 1e-6),
     .inspect = expectFormulaInitialFileKept},
    {.name = "AnUpdatedFormulaInitialFileIsWrittenAtTheLastSubinterval",
     .cmf = std::string("{files}{closure}method = gragg ;\nsteps = 2 4 6 ;\nsubintervals = 2 ;\n") + kUdc +
            kFormulaInitial,
     .hides = {"Ignoring request to write updated formula initial data file"},
     .kept = wholerun::plus(wholerun::kOutputs, {"run.udc", "fi.har"}),
     .check = wholerun::exact(1e-4, 1e-5),
     .inspect = expectFormulaInitialFileKept},
};
WHOLE_RUN_TABLE(IgnoredRequests, kIgnoredRequests);

// Household spending (HOUS, over the sectors) taken as shocks to the factor supplies (over
// the factors): both sets have two elements, so the sizes agree and the values are taken in
// order, +100 and +80 per cent, but the sets are named in a warning.
const std::vector<Row> kShockSets = {
    {.name = "AShockArrayOverAnotherSetOfTheSameSizeIsNamedAndTaken",
     .cmf = "{files}exogenous xfs pnum ;\nrest endogenous ;\nshock xfs = file base.har header \"HOUS\" ;\n"
            "method = gragg ;\nsteps = 2 4 6 ;\n",
     .shows = {"%%WARNING. The array at header 'HOUS' of the shock file is over SECT,",
               "but variable 'xfs' is over FAC.", "(If you have a LOG file, search for '%%W' to see them.)"},
     .kept = kOutputs,
     .check = wholerun::exact(1e-4, 1e-5),
     .closure = {{{"xfs", 0}, {"pnum", 0}}, {{"xfs", 1, 100}, {"xfs", 2, 80}}}},
};
WHOLE_RUN_TABLE(ShockSets, kShockSets);

// The description's first line, taken on the statement's line after "=", is broken at a
// blank into lines of at most 79 characters, as the later lines are, and loses no word.
const std::string kLongFirstLine =
    "Labour supply up 10 per cent and capital supply unchanged, with the consumer price index as numeraire";

void expectDescriptionKept(const std::filesystem::path& dir)
{
    const hareader::File solution = hareader::read((dir / "run.sl4").string());
    const hareader::Array* vdsc = solution.find("VDSC");
    ASSERT_NE(vdsc, nullptr);
    ASSERT_GE(vdsc->strings.size(), 2u);
    std::string joined;
    for (std::size_t k = 0; k < 2; ++k) {
        const std::string line = vdsc->strings[k].substr(0, vdsc->strings[k].find_last_not_of(' ') + 1);
        EXPECT_LE(line.size(), 79u) << line;
        joined += (k == 0 ? "" : " ") + line;
    }
    EXPECT_EQ(joined.substr(joined.find_first_not_of(' ')), kLongFirstLine);
}

const std::vector<Row> kDescriptions = {
    {.name = "TheFirstLineOfALongDescriptionIsBrokenAtABlank",
     .cmf = "auxiliary files = economy ;\nfile basedata = base.har ;\nfile summary = sum.har ;\n"
            "updated file basedata = upd.har ;\nverbal description = " +
            kLongFirstLine + " ;\n{closure}" + kJohansen,
     .shows = {"Labour supply up 10 per cent and capital supply unchanged, with the consumer",
               "price index as numeraire"},
     .kept = kOutputs,
     .check = wholerun::linear(1e-5, 1e-6),
     .inspect = expectDescriptionKept},
};
WHOLE_RUN_TABLE(Descriptions, kDescriptions);

// Debug option 177 times the LU decompositions of the first pass and solves nothing: the
// run ends as one stopped part-way, keeping only what it completed before the pass (the
// summary and the SLC file), neither a Solution file without results nor a work file.
const std::vector<Row> kTimingRuns = {
    {.name = "TheTimingOfTheDecompositionsEndsTheRunWithoutASolutionOrWorkFiles",
     .cmf = std::string("{files}{closure}") + kJohansen,
     .words = {"-deb=177"},
     .status = 1,
     .shows = {"---> LU decomposing transpose of LHS using SP48 and Markowitz pivots",
               "CPU for LU decomp of transpose via SP48 and Markowitz was",
               "%% Debug option 177 times the LU decompositions and then stops the run, which solves nothing.",
               "(E-Stopped after timing the LU decompositions)", "(The program terminated with an error.)"},
     .hides = {"(The program has completed without error.)"},
     .kept = {"sum.har", "run.slc"},
     .gone = {"run.sl4", "upd.har"}},
};
WHOLE_RUN_TABLE(TimingRuns, kTimingRuns);

}  // namespace

}  // namespace wholeruns_silent_test
