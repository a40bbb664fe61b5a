// Whole runs of the test model on pairs of statements that cannot go together, or on a
// request that cannot take effect in the run given (wholerun.h): each pair is refused at
// the start on a "%%" line naming the statements, before any output is made, and each
// request that cannot take effect is said on a line, its value checked all the same. The
// runs that complete are judged against the model's levels answer; the files of an
// earlier run that this run does not write stay byte for byte.
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "phases/wholerun.h"
#include "support/support.h"

namespace wholeruns_crossings_statements_test {

namespace {

using wholerun::kOutputs;
using wholerun::Row;

constexpr const char* kGragg = "method = gragg ;\nsteps = 2 4 6 ;\n";

// An earlier run that keeps its Equations and BCV files "old" for the rows to reuse.
const wholerun::File kSavingRun = {
    "save.cmf", "auxiliary files = economy ;\nfile basedata = base.har ;\nfile summary = sum0.har ;\n"
                "updated file basedata = upd0.har ;\nverbal description = an earlier run ;\n{closure}"
                "method = euler ;\nsteps = 2 ;\nequations file = old ;\nBCV file = old ;\n"};
constexpr const char* kReuse = "use equations file old ;\n";

// A row refused before any output is made: exit status 1, the lines given, nothing kept but the log.
Row refused(std::string name, std::string cmf, std::vector<std::string> shows, std::vector<std::string> words = {})
{
    return {.name = std::move(name),
            .cmf = std::move(cmf),
            .words = std::move(words),
            .status = 1,
            .shows = std::move(shows),
            .kept = {"zkxx1.log"}};
}

// The same on a run that reuses the earlier run's Equations and BCV files.
Row refusedReusing(std::string name, std::string cmf, std::vector<std::string> shows,
                   std::vector<std::string> words = {})
{
    Row row = refused(std::move(name), "{files}{closure}" + std::string(kReuse) + cmf + kGragg, std::move(shows),
                      std::move(words));
    row.files = {kSavingRun};
    row.before = {"save.cmf"};
    return row;
}

// A run that reuses the earlier run's files and writes a UDC file: the coefficient values of
// the updated data, as any run writes them (the factor payments as the updated data hold
// them, judged against the answer); the SLC file of the start, which such a run cannot
// fill, it does not keep, and says so.
Row udcReusing(std::string name, std::string cmf, std::vector<std::string> words = {})
{
    Row row = refusedReusing(std::move(name), std::move(cmf), {}, std::move(words));
    row.status = 0;
    row.shows = {"(A run that reuses a BCV file works out no coefficients: it keeps no SLC file and does none of the "
                 "model's WRITEs.)",
                 "(Writing post-simulation values of all Coefficients to UDC file.)"};
    row.kept = {"run.sl4", "upd.har", "run.udc"};
    row.gone = {"run.slc"};
    row.check = wholerun::exact(1e-5, 1e-6);
    row.inspect = [](const std::filesystem::path& dir) {
        const hareader::File udc = hareader::read((dir / "run.udc").string());
        const hareader::Array* payments = udc.find("0001");
        ASSERT_TRUE(payments);
        EXPECT_EQ(payments->trimmedLongName(), "FACINP");
        EXPECT_EQ(payments->reals, wholerun::dataArrays((dir / "upd.har").string()).at("FINP"));
    };
    return row;
}
const std::vector<std::string> kNoSimulationWithReusedEquations = {
    "%% Cannot use Equations file when not doing a simulation.",
    "[Remove \"use equations file\", or \"simulation = no ;\" and \"-nosim\".]",
    "(E-Cannot use Equations file without simulation)"};
const std::vector<std::string> kUdcWithoutUpdatedData = {
    "%% Cannot write UDC file since you are not writing updated data.",
    "[Remove \"nud = yes ;\" or the UDC file request (\"udc file = yes ;\", \"-udc\").]",
    "(E-Must do updated data for UDC file)"};
const std::vector<std::string> kBcvWithoutSimulation = {
    "%% Cannot write BCV file when not doing a simulation.", "[Add \"equations file\", or remove \"BCV file\".]",
    "(E-Cannot write BCV file without simulation)"};

// The outputs exogenous, shocked by a levels statement on the reused files.
constexpr const char* kOutputsExogenous = "exogenous x pnum ;\nrest endogenous ;\n";
Row levelsShockReusing(std::string name, const std::string& shock)
{
    Row row = refusedReusing(std::move(name), "", {});
    row.cmf = "{files}" + std::string(kOutputsExogenous) + kReuse + shock + kGragg;
    return row;
}
Row levelsShockRefused(std::string name, const std::string& shock, const std::string& word)
{
    Row row = levelsShockReusing(std::move(name), shock);
    row.shows = {"%% Cannot use \"" + word + "\" statement when using existing Equations/BCV files.",
                 "[Its levels values are not worked out then: shock \"x\" with a \"shock\" statement.]",
                 "(E-Levels shock with existing BCV file)"};
    row.hides = {"not calculated"};
    row.kept = {};  // the Command file's log named no temporary one by then
    return row;
}
Row percentChangeReusing()
{
    Row row = levelsShockReusing("PercentChangeOfPercentageChangeVariableOnReusedFiles",
                                 "percent_change x(\"agri\") = 10 ;\n");
    row.status = 0;
    row.kept = {"run.sl4", "upd.har"};
    row.check = wholerun::exact(1e-5, 1e-6);
    row.closure = {{{"x", 0}, {"pnum", 0}}, {{"x", 1, 10.0}}};
    return row;
}

const std::vector<Row> kPairRows = {
    // A levels shock needs the levels values a reused BCV file does not work out: refused,
    // naming the statement (it ended in the internal-error notice); a percentage change of
    // a percentage-change variable needs none.
    levelsShockRefused("FinalLevelOnReusedFilesIsRefused", "final_level x(\"agri\") = 110 ;\n", "final_level"),
    levelsShockRefused("ChangeOnReusedFilesIsRefused", "change x(\"manu\") = -4 ;\n", "change"),
    percentChangeReusing(),
    // A UDC file holds the coefficients of the updated data, which the run works out
    // whether or not it reuses a BCV file (the pair was refused).
    udcReusing("UdcFileWithReusedBcvWritesItsValues", "udc file = yes ;\n"),
    udcReusing("UdcOptionWithReusedBcvWritesItsValues", "", {"-udc"}),
    // An AVC file averages the SLC file's values with the UDC file's: without an SLC file
    // it is refused, as with "slc file = no ;" (the pair failed after the simulation).
    refusedReusing("UdcAndAvcFilesWithReusedBcvAreRefused", "udc file = yes ;\navc file = yes ;\n",
                   {"%% Can only write AVC file if producing both SLC and UDC files.", "(E-AVC/SLC/UDC problem)"}),
    // A reused Equations file serves a simulation only (it failed with a read error).
    refusedReusing("ReusedEquationsWithoutSimulationAreRefused", "simulation = no ;\nsave environment file env ;\n",
                   kNoSimulationWithReusedEquations),
    refusedReusing("ReusedEquationsWithNosimAreRefused", "", kNoSimulationWithReusedEquations, {"-nosim"}),
    // A run that reuses an Equations file writes neither file anew (passed over before).
    refusedReusing("NewEquationsFileWithReusedEquationsIsRefused", "equations file = new ;\n",
                   {"%% Cannot write new Equations file when using existing Equations file.",
                    "[Remove \"equations file\" or \"use equations file\".]",
                    "(E-Cannot write and use Equations file)"}),
    refusedReusing("NewBcvFileWithReusedEquationsIsRefused", "BCV file = new ;\n",
                   {"%% Cannot write new BCV file when using existing Equations file.",
                    "[Its BCV file is reused: remove \"BCV file\" (\"use BCV file\" names it).]",
                    "(E-Cannot write BCV file and use Equations file)"}),
    // The UDC file needs the updated data (it failed after the simulation).
    refused("UdcFileWithoutUpdatedDataIsRefused", std::string("{files}{closure}NUD = yes ;\nudc file = yes ;\n") + kGragg,
            kUdcWithoutUpdatedData),
    refused("UdcOptionWithoutUpdatedDataIsRefused", std::string("{files}{closure}NUD = yes ;\n") + kGragg,
            kUdcWithoutUpdatedData, {"-udc"}),
    // A BCV file is completed by a simulation or with the Equations file (it was deleted
    // as incomplete while the run said it completed).
    refused("BcvFileWithoutSimulationIsRefused", "{files}{closure}BCV file = new ;\nsimulation = no ;\n",
            kBcvWithoutSimulation),
    refused("BcvFileWithNosimIsRefused", "{files}{closure}BCV file = new ;\n", kBcvWithoutSimulation, {"-nosim"}),
    {.name = "BcvFileWithEquationsFileWithoutSimulationIsWritten",
     .cmf = "{files}{closure}BCV file = new ;\nequations file = new ;\nsimulation = no ;\n",
     .kept = {"new.bcv", "new.eq4", "sum.har"}},
};
WHOLE_RUN_TABLE(Pairs, kPairRows);

// The Extrapolation Accuracy file of a run with debug option 1 also lists each step's results.
void holdsPartialResults(const std::filesystem::path& dir)
{
    const std::string xac = testing_support::readText((dir / "run.xac").string());
    EXPECT_NE(xac.find("(Partial results from each step are also shown here.)"), std::string::npos);
    EXPECT_NE(xac.find("\n  ------> KSTEP = 1 NSTEP = "), std::string::npos);
    EXPECT_NE(xac.find("\n  ------> Cumulative after KSTEP = 1 NSTEP = "), std::string::npos);
    EXPECT_NE(xac.find("   --> variable 'xfs'"), std::string::npos);
}

// The temporary UDC files of debug option 161, one for each solution, hold the coefficients
// of the UDC file, their values those of a solution with fewer steps.
void temporaryUdcFilesLikeTheUdcFile(const std::filesystem::path& dir)
{
    const auto udc = wholerun::dataArrays((dir / "run.udc").string());
    ASSERT_FALSE(udc.empty());
    for (const char* name : {"run.uc5", "run.uc6", "run.uc7"}) {
        SCOPED_TRACE(name);
        const auto temporary = wholerun::dataArrays((dir / name).string());
        ASSERT_EQ(temporary.size(), udc.size());
        for (const auto& [header, values] : udc) {
            ASSERT_EQ(temporary.count(header), 1u) << header;
            ASSERT_EQ(temporary.at(header).size(), values.size()) << header;
            for (std::size_t k = 0; k < values.size(); ++k)
                EXPECT_NEAR(temporary.at(header)[k], values[k], 1e-2 * std::abs(values[k]) + 1e-4) << header;
        }
    }
}

Row debugPartialResults(const std::string& method)
{
    return {.name = "PartialResultsWithXacFile" + method,
            .cmf = "{files}{closure}method = " + method + " ;\nsteps = 2 4 6 ;\nextrapolation accuracy file = yes ;\n",
            .words = {"-deb=1"},
            .kept = wholerun::kOutputsWithXac,
            .check = wholerun::claimed(),
            .inspect = holdsPartialResults};
}

const std::vector<Row> kDebugRows = {
    // Debug option 1 lists each step's results on the Extrapolation Accuracy file (it
    // stopped on an internal error).
    debugPartialResults("euler"),
    debugPartialResults("midpoint"),
    debugPartialResults("gragg"),
    // Debug option 161 names a temporary UDC file for each solution: they are files of
    // the run's plan (the first was refused as none).
    {.name = "TemporaryUdcFilesOfDebugOption161",
     .cmf = std::string("{files}{closure}udc file = yes ;\n") + kGragg,
     .words = {"-deb=161"},
     .kept = wholerun::plus(kOutputs, {"run.udc", "run.uc5", "run.uc6", "run.uc7"}),
     .check = wholerun::exact(1e-5, 1e-6),
     .inspect = temporaryUdcFilesLikeTheUdcFile},
};
WHOLE_RUN_TABLE(Debug, kDebugRows);

// A post-simulation job that displays and writes, into a Display file and an extra file
// that an earlier run left; a write before the simulation to a file of its own.
constexpr const char* kPostsimJob =
    "xfile (new, text) vt \"<cmf>-pf.txt\" ;\nxfile (new, text) pre \"<cmf>-pre.txt\" ;\nxwrite FSHR to file pre ;\n"
    "xpostsim (begin) ;\nxwrite pf to file vt ;\nxdisplay xf ;\nxpostsim (end) ;\n";
const std::vector<wholerun::File> kEarlierPostsimFiles = {{"run.dis", "an earlier run's displays\n"},
                                                          {"run-pf.txt", "an earlier run's results\n"}};

// With the post-simulation job off, its Display file and the file only it writes are not
// made: the earlier files of those names stay byte for byte (they were replaced by files
// of headers only); the write before the simulation is made.
Row postsimOff(std::string name, const std::string& statement, std::vector<std::string> words, std::string says)
{
    return {.name = std::move(name),
            .cmf = "{files}{closure}" + statement + kPostsimJob + kGragg,
            .files = kEarlierPostsimFiles,
            .words = std::move(words),
            .shows = {std::move(says)},
            .hides = {"Display file is"},
            .kept = wholerun::plus(kOutputs, {"run-pre.txt"}),
            .check = wholerun::exact(1e-5, 1e-6)};
}

const std::vector<Row> kPostsimRows = {
    postsimOff("PostsimOffWritesNoPostsimFile", "postsim = no ;\n", {}, "(Will NOT do postsim processing.)"),
    postsimOff("PostsimOptionOffWritesNoPostsimFile", "", {"-nps"},
               "[Postsim processing suppressed (from command line)]"),
};
WHOLE_RUN_TABLE(Postsim, kPostsimRows);

// The line said for a setting of automatic accuracy in a run without it.
std::string ignoring(const std::string& what)
{
    return "Ignoring request to set " + what + " since not doing automatic accuracy.";
}

Row johansenSubintervals(std::string name, const std::string& statement, std::vector<std::string> words, int count)
{
    const std::string line =
        "Ignoring request for " + std::to_string(count) + " subintervals since doing a Johansen solution.";
    return {.name = std::move(name),
            .cmf = "{files}{closure}method = johansen ;\n" + statement,
            .words = std::move(words),
            .shows = count > 1 ? std::vector<std::string>{line} : std::vector<std::string>{},
            .hides = count > 1 ? std::vector<std::string>{"(command line)]", "(Number of subintervals is"}
                               : std::vector<std::string>{"Ignoring request"},
            .kept = kOutputs,
            .check = wholerun::linear(1e-5, 1e-6)};
}
const std::vector<std::string> kAccuracyPercentNotPositive = {
    "%% Accuracy percent must be positive and not more than 100.", "(E-Unexpected Accuracy percent)"};
const std::string kIgnoringXac = "Ignoring request to write Extrapolation Accuracy file since are not extrapolating.";

const std::vector<Row> kRequestRows = {
    // Subintervals of a Johansen run, one pass over the whole shock: said and passed over
    // (it was silent), the value checked first; several for one multi-step solution are
    // refused.
    johansenSubintervals("SubintervalsOfJohansenRunArePassedOver", "subintervals = 2 ;\n", {}, 2),
    johansenSubintervals("SubintervalsOptionOfJohansenRunIsPassedOver", "", {"-si=3"}, 3),
    johansenSubintervals("OneSubintervalOfJohansenRunIsTaken", "subintervals = 1 ;\n", {}, 1),
    refused("NoSubintervalsOfJohansenRunAreRefused", "{files}{closure}method = johansen ;\nsubintervals = 0 ;\n",
            {"Number of subintervals must be at least 1.", "(E-Subinterval number problem)"}),
    refused("SubintervalsOfOneMultiStepSolutionAreRefused",
            "{files}{closure}method = gragg ;\nsteps = 4 ;\nsubintervals = 2 ;\n",
            {"%% You have specified 2 subintervals but are only doing a single multi-step calculation.",
             "(E-Subinterval/steps problem)"}),
    // An Extrapolation Accuracy file of a run that does not extrapolate: said, none written.
    {.name = "XacFileOfJohansenRunIsPassedOver",
     .cmf = "{files}{closure}method = johansen ;\nextrapolation accuracy file = yes ;\n",
     .shows = {kIgnoringXac},
     .kept = kOutputs,
     .gone = {"run.xac"},
     .check = wholerun::linear(1e-5, 1e-6)},
    {.name = "XacFileOfOneSolutionIsPassedOver",
     .cmf = "{files}{closure}method = gragg ;\nsteps = 20 ;\nextrapolation accuracy file = yes ;\n",
     .shows = {kIgnoringXac},
     .kept = kOutputs,
     .gone = {"run.xac"},
     .check = wholerun::exact(1e-3, 1e-4)},
    // The settings of automatic accuracy in a run without it: each said, none applied.
    {.name = "AccuracySettingsWithoutAutomaticAccuracyArePassedOver",
     .cmf = std::string("{files}{closure}accuracy figures = 3 ;\naccuracy percent = 50 ;\n"
                        "accuracy criterion = both ;\nminimum subinterval length = 0.1 ;\n"
                        "minimum subinterval fails = continue ;\n") +
            kGragg,
     .shows = {ignoring("accuracy figures"), ignoring("accuracy percent"), ignoring("accuracy criterion"),
               ignoring("minimum subinterval length"), ignoring("minimum subinterval fails")},
     .hides = {"(Accuracy figures set at", "(Accuracy percent set at", "(Accuracy criterion is",
               "(Minimum subinterval length set at", "(Will CONTINUE if"},
     .kept = kOutputs,
     .check = wholerun::exact(1e-5, 1e-6)},
    {.name = "AccuracyOptionsWithoutAutomaticAccuracyArePassedOver",
     .cmf = std::string("{files}{closure}") + kGragg,
     .words = {"-af=3", "-ap=50", "-ac=solution"},
     .shows = {ignoring("accuracy figures"), ignoring("accuracy percent"), ignoring("accuracy criterion")},
     .hides = {"(command line).]"},
     .kept = kOutputs,
     .check = wholerun::exact(1e-5, 1e-6)},
    // Their values are checked all the same, and a length or percent of 0 is not positive.
    refused("AccuracyCriterionOptionIsCheckedWithoutAutomaticAccuracy", std::string("{files}{closure}") + kGragg,
            {"%% Unexpected accuracy criterion - expect 'data', 'solution' or 'both'.",
             "(E-Unexpected accuracy criterion)"},
            {"-ac=foo"}),
    refused("AccuracyFiguresAreCheckedWithoutAutomaticAccuracy",
            std::string("{files}{closure}accuracy figures = 0 ;\n") + kGragg, {"(E-Unexpected Accuracy figures)"}),
    refused("AccuracyPercentOfZeroIsRefusedWithoutAutomaticAccuracy",
            std::string("{files}{closure}accuracy percent = 0 ;\n") + kGragg, kAccuracyPercentNotPositive),
    refused("AccuracyPercentOfZeroIsRefused",
            "{files}{closure}automatic accuracy = yes ;\nmethod = gragg ;\naccuracy percent = 0 ;\n",
            kAccuracyPercentNotPositive),
    refused("MinimumSubintervalLengthOfZeroIsRefused",
            "{files}{closure}automatic accuracy = yes ;\nmethod = gragg ;\nminimum subinterval length = 0 ;\n",
            {"%% Minimum subinterval length must be positive.", "(E-Unexpected Min subinterval length)"}),
};
WHOLE_RUN_TABLE(Requests, kRequestRows);

}  // namespace

}  // namespace wholeruns_crossings_statements_test
