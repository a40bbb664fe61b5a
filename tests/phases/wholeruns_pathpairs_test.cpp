// Paths of a run that meet another path or an output: the residual report of the unscaled
// system with the later right-hand sides, a UDC file with the sets of the
// Solution file, the listings with backsolved variables, an Equations file saved without a
// simulation, an updated formula initial data file the run names itself, and a redo of
// automatic accuracy after a solution made unusable. Each is a whole run of the test model
// (and, for the Equations file and the listings, of the synthetic description) from a
// Command file, checked from outside: its exit status, the lines shown, the files it keeps,
// its results against the levels answer, and its outputs against those of the plain run
// (bit for bit where the path must not change them) read by the tests' own Header Array
// reader.
#include <cctype>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "phases/economy_fixture.h"
#include "phases/wholerun.h"
#include "support/hareader.h"
#include "support/vaskcondition.h"
#include "support/vaskequations.h"
#include "support/vaskmodel.h"

namespace wholeruns_pathpairs_test {

namespace {

namespace fs = std::filesystem;

using wholerun::kOutputs;
using wholerun::Row;

constexpr const char* kCompleted = "(The program has completed without error.)";
constexpr const char* kJohansen = "{files}{closure}method = johansen ;\n";

// The plain run of `statements` in the same folder, beside the row's own run: its Solution
// file plain.sl4, its summary psum.har and its updated data pupd.har.
void runPlain(const fs::path& dir, const std::string& statements)
{
    std::string cmf = wholerun::expand(std::string("{files}{closure}") + statements + "solution file = plain ;\n");
    cmf = std::regex_replace(cmf, std::regex("sum\\.har"), "psum.har");
    cmf = std::regex_replace(cmf, std::regex("upd\\.har"), "pupd.har");
    testing_support::writeText((dir / "plain.cmf").string(), cmf);
    const auto r = testing_support::runProgram({"-cmf", "plain.cmf"}, dir.string(), "", (dir / "economy").string());
    ASSERT_EQ(r.status, 0) << "the plain run failed:\n" << r.output;
}

// Every array of `file` the same bits as in the plain run's `plainFile`.
void expectAsThePlainRun(const fs::path& dir, const std::string& plainFile, const std::string& file)
{
    EXPECT_EQ(hareader::bitDepartures((dir / plainFile).string(), (dir / file).string(), {}), "")
        << file << " against the plain run's " << plainFile;
}

// The headers of the sets, their elements and the subsets on a Solution file.
const std::vector<std::string> kSetHeaders = {"STNM", "SSZ ", "STLB", "SIST", "STIM", "ELST", "STEL",
                                              "STTP", "SSLS", "SSBS", "SSIO", "SSMS", "SSMP"};

// The Solution file has every set header, names the model's sets and holds their elements,
// and is the plain Johansen run's bit for bit.
void expectSetsOnTheSolutionFile(const fs::path& dir)
{
    const hareader::File sl4 = hareader::read((dir / "run.sl4").string());
    ASSERT_TRUE(sl4.ok()) << sl4.problems.front();
    for (const std::string& header : kSetHeaders) EXPECT_NE(sl4.find(header), nullptr) << header;
    const hareader::Array* names = sl4.find("STNM");
    ASSERT_NE(names, nullptr);
    std::vector<std::string> trimmed;
    for (const std::string& s : names->strings) trimmed.push_back(s.substr(0, s.find_last_not_of(' ') + 1));
    EXPECT_EQ(trimmed, (std::vector<std::string>{"FAC", "MOB", "SECT"}));
    const hareader::Array* elements = sl4.find("STEL");
    ASSERT_NE(elements, nullptr);
    std::string all;
    for (const std::string& s : elements->strings) all += s + " ";
    for (const char* e : {"lab", "cap", "agri", "manu"}) EXPECT_NE(all.find(e), std::string::npos) << e;
    runPlain(dir, "method = johansen ;\n");
    expectAsThePlainRun(dir, "plain.sl4", "run.sl4");
}

// Each variable line of a listing gives as its component count the product of the sizes
// of its argument sets, as the listing's own set lines give them (a set line: its number in
// columns 1-5, the size in 19-24; a variable line: the count in 23-32, the number of
// arguments in 34-38, then the argument sets seven to a line).
void expectComponentCounts(const fs::path& dir, const std::string& file)
{
    std::istringstream text(testing_support::readText((dir / file).string()));
    std::map<int, long> sizes;
    std::string line;
    while (std::getline(text, line) && line != "#VARIABLES") {
        if (line.size() > 24 && line[5] == ' ' && std::isdigit(static_cast<unsigned char>(line[4])))
            sizes[std::stoi(line.substr(0, 5))] = std::stol(line.substr(18, 6));
    }
    ASSERT_FALSE(sizes.empty()) << file;
    int listed = 0;
    std::getline(text, line);
    const int variables = std::stoi(line);
    while (listed < variables && std::getline(text, line)) {
        if (line.size() < 40) continue;  // the exogenous components of a partly exogenous variable
        const std::string name = line.substr(6, 15);
        const long components = std::stol(line.substr(22, 10));
        int arguments = std::stoi(line.substr(33, 5));
        long product = 1;
        while (arguments > 0 && std::getline(text, line)) {
            std::istringstream sets(line);
            for (int set = 0; arguments > 0 && sets >> set; --arguments) product *= sizes.at(set);
        }
        EXPECT_EQ(components, product) << file << ": " << name;
        ++listed;
    }
    EXPECT_EQ(listed, variables) << file;
}

void expectListingCounts(const fs::path& dir)
{
    expectComponentCounts(dir, "svi.txt");
    expectComponentCounts(dir, "cli.txt");
}

constexpr const char* kListings = "SVI file = svi.txt ;\nclosure information file = cli.txt ;\n";

// The Equations file of a run without a simulation holds what a simulation's holds.
void expectThePlainRunsEquations(const fs::path& dir)
{
    runPlain(dir, "method = johansen ;\nequations file = peq ;\n");
    expectAsThePlainRun(dir, "peq.eq4", "eq.eq4");
}

const std::vector<std::string> kEquationsOnly = {"eq.eq4", "sum.har"};
constexpr const char* kSavesEquations = "(New Equations file is 'eq.eq4'.)";
constexpr const char* kEquationsKept = "E-EQS should be kept";

// A run without a simulation that saves its Equations and BCV files for a later run.
const wholerun::File kSavingRun{"save.cmf",
                                "auxiliary files = economy ;\nfile basedata = base.har ;\nfile summary = sum0.har ;\n"
                                "{closure}method = johansen ;\nsimulation = no ;\nequations file = old ;\n"
                                "bcv file = old ;\n"};

const std::string kGraggAutomatic =
    "{files}{closure}method = gragg ;\nsteps = 2 4 6 ;\nextrapolation accuracy file = yes ;\n"
    "automatic accuracy = yes ;\n";
const std::vector<std::string> kOutputsWithLog = wholerun::plus(wholerun::kOutputsWithXac, {"run.aal"});

// The subinterval and solution "-csiflud=" ends unusable: each must be redone and the run
// reach the answer.
Row unusableSolution(const std::string& name, const std::string& subintervalAndSolution)
{
    return {.name = name,
            .cmf = kGraggAutomatic,
            .words = {"-csiflud=" + subintervalAndSolution},
            .shows = {"[CONTSI,RTSIOK set false after this KMSTSL (command line).]", "Redoing subinterval number",
                      kCompleted},
            .hides = {"already connected", "E-Unable to open a header update file"},
            .kept = kOutputsWithLog,
            .check = wholerun::claimed()};
}

// Scaled equations, with the numeraire shocked too and a subtotal for each shock.
constexpr const char* kScaledSubtotals = "steps = 2 4 6 ;\nscale equations = yes ;\nshock pnum = 2 ;\n"
                                         "subtotal xfs = supplies ;\nsubtotal pnum = numeraire ;\n";

economylevels::Closure numeraireUp()
{
    economylevels::Closure c = economylevels::standardClosure();
    c.shocks.push_back({"pnum", 0, 2.0});
    return c;
}

// The run's Solution file and updated data are the plain run's without the debug option.
void expectThePlainScaledRunsResults(const fs::path& dir)
{
    runPlain(dir, kScaledSubtotals);
    expectAsThePlainRun(dir, "plain.sl4", "run.sl4");
    expectAsThePlainRun(dir, "pupd.har", "upd.har");
}

const std::vector<Row> kRows = {
    // The residuals of the unscaled system (debug option 10) are formed from the kept entries
    // unscaled, which are put back as they were: the subtotals, refined against those entries
    // after the cumulative column, are the bits they are without the report.
    {.name = "ResidualsOfTheUnscaledSystemLeaveTheResults",
     .cmf = std::string("{files}{closure}") + kScaledSubtotals + "debug options = 10 ;\n",
     .shows = {"[Above relates to scaled problem, below to original.]", kCompleted},
     .kept = kOutputs,
     .check = wholerun::exact(1e-5, 1e-6),
     .closure = numeraireUp(),
     .inspect = expectThePlainScaledRunsResults},
    // A UDC file (and with it the first pass of the post-simulation job) leaves the sets on
    // the Solution file, which only a third pass of the job would otherwise write.
    {.name = "AUdcFileLeavesTheSetsOnTheSolutionFile",
     .cmf = std::string(kJohansen) + "UDC file = yes ;\n",
     .kept = wholerun::plus(kOutputs, {"run.udc"}),
     .check = wholerun::linear(1e-5),
     .inspect = expectSetsOnTheSolutionFile},
    {.name = "AUdcFileOnTheCommandLineLeavesTheSetsOnTheSolutionFile",
     .cmf = kJohansen,
     .words = {"-udc"},
     .kept = wholerun::plus(kOutputs, {"run.udc"}),
     .check = wholerun::linear(1e-5),
     .inspect = expectSetsOnTheSolutionFile},
    {.name = "AnAvcFileLeavesTheSetsOnTheSolutionFile",
     .cmf = std::string(kJohansen) + "UDC file = yes ;\nAVC file = yes ;\n",
     .kept = wholerun::plus(kOutputs, {"run.udc", "run.avc"}),
     .check = wholerun::linear(1e-5),
     .inspect = expectSetsOnTheSolutionFile},
    // The listings count the components of backsolved variables as of the others, with and
    // without a simulation.
    {.name = "TheListingsCountEveryVariablesComponents",
     .cmf = std::string(kJohansen) + kListings,
     .kept = wholerun::plus(kOutputs, {"svi.txt", "cli.txt"}),
     .check = wholerun::linear(1e-5),
     .inspect = expectListingCounts},
    {.name = "TheListingsOfARunWithoutASimulationCountEveryVariablesComponents",
     .cmf = std::string(kJohansen) + "simulation = no ;\n" + kListings,
     .shows = {kCompleted},
     .kept = {"sum.har", "svi.txt", "cli.txt"},
     .inspect = expectListingCounts},
    // A run without a simulation saves the Equations file a simulation would save, however
    // the simulation is refused, with memory shared or not.
    {.name = "ARunWithoutASimulationSavesTheEquationsFile",
     .cmf = std::string(kJohansen) + "simulation = no ;\nequations file = eq ;\n",
     .shows = {kSavesEquations, kCompleted},
     .hides = {kEquationsKept},
     .kept = kEquationsOnly,
     .inspect = expectThePlainRunsEquations},
    {.name = "NoSimulationOnTheCommandLineSavesTheEquationsFile",
     .cmf = std::string(kJohansen) + "equations file = eq ;\n",
     .words = {"-nosim"},
     .shows = {kSavesEquations, kCompleted},
     .hides = {kEquationsKept},
     .kept = kEquationsOnly,
     .inspect = expectThePlainRunsEquations},
    {.name = "NoSimulationWithMemorySharedSavesTheEquationsFile",
     .cmf = std::string(kJohansen) + "equations file = eq ;\n",
     .words = {"-nosim", "-shm"},
     .shows = {kSavesEquations, kCompleted},
     .hides = {kEquationsKept, "Memory sharing not relevant"},
     .kept = kEquationsOnly,
     .inspect = expectThePlainRunsEquations},
    // The files saved without a simulation serve a later simulation.
    {.name = "EquationsAndBcvFilesSavedWithoutASimulationServeALaterOne",
     .cmf = std::string(kJohansen) + "use equations file old ;\nuse bcv file old ;\n",
     .files = {kSavingRun},
     .before = {"save.cmf"},
     .shows = {kCompleted},
     .kept = {"run.sl4", "upd.har"},
     .check = wholerun::linear(1e-5)},
    // The updated formula initial data file the run names itself is in the plan of its files,
    // and is written and kept for the post-simulation job.
    {.name = "SuiWithAUdcFileNamesItsOwnFormulaInitialFile",
     .cmf = std::string(kJohansen) + "SUI = yes ;\nUDC file = yes ;\n",
     .shows = {"Saving updated formula(initial) data", "run-suifil.ud0", kCompleted},
     .hides = {"E-New file not in the plan"},
     .kept = wholerun::plus(kOutputs, {"run.udc", "run-suifil.ud0"}),
     .check = wholerun::linear(1e-5)},
    // A solution made unusable leaves the data files of its last step closed: the redo of
    // its subinterval opens them anew.
    unusableSolution("UnusableFirstSolutionIsRedone", "1,1"),
    unusableSolution("UnusableSecondSolutionIsRedone", "1,2"),
    unusableSolution("UnusableThirdSolutionIsRedone", "1,3"),
    unusableSolution("UnusableSolutionOfTheSecondSubintervalIsRedone", "2,2"),
};
WHOLE_RUN_TABLE(PathPairs, kRows);

// The synthetic description's Johansen run without a simulation saves the Equations file of
// the same run with one, every equation's entries added; its listing gives each variable
// (the backsolved ones among them) the product of its sets' sizes.
TEST(DescriptionPathPairs, ARunWithoutASimulationSavesTheEquationsAndListsEveryVariable)
{
    constexpr vaskfixture::DescriptionPart kParts[] = {vaskfixture::formulaSide, vaskequations::equationSide};
    const testing_support::TempDir dir;
    const std::string at = dir.path().string();
    vaskcondition::writeDescription(vaskfixture::describe(kParts), at);
    fs::copy_file(VASK_PROGRAM, at + "/vask");
    const std::string johansen = testing_support::readText(at + "/johansen.cmf");
    testing_support::writeText(at + "/plain.cmf", johansen + "equations file = plain ;\n");
    testing_support::writeText(at + "/nosim.cmf",
                               johansen + "simulation = no ;\nequations file = eq ;\nSVI file = svi.txt ;\n");
    for (const char* cmf : {"plain.cmf", "nosim.cmf"}) {
        const auto r = testing_support::runProgram({"-cmf", cmf}, at, "", at + "/vask");
        EXPECT_RUN(r, 0, kCompleted);
    }
    EXPECT_FALSE(fs::exists(dir.path() / "nosim.sl4"));
    expectAsThePlainRun(dir.path(), "plain.eq4", "eq.eq4");
    expectComponentCounts(dir.path(), "svi.txt");
}

}  // namespace

}  // namespace wholeruns_pathpairs_test
