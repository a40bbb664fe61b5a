// Whole runs whose answers must not change when the program is made faster or its shared
// records are moved: the shipped example of the test model (examples/economy.cmf) and
// variants of it (without reuse of pivots, over two subintervals); runs of the test model on
// the paths where a setting or a record left over from an earlier phase of the same run
// would show (complementarity runs with and without their approximate or accurate run, one
// redone shorter under automatic accuracy, automatic accuracy over several subintervals
// with a subinterval redone, separate Solution-file columns for each multi-step solution
// (SSL = all), an old LU file reused, a post-simulation job's writes and display, two
// multi-step solutions with an Extrapolation Accuracy file); and the Johansen run, the Gragg
// run (which reuses pivots) and the Gragg run without reuse of the synthetic VASK
// description as vask_writemodel writes it. Every file a run leaves is read: a Header
// Array file with the tests' own Header Array reader, every array (header, type, long
// name, dimensions, labels and data, bit for bit) going into a 64-bit FNV-1a digest; a
// text file (Extrapolation Accuracy, automatic-accuracy log, Display file, text written by
// the post-simulation job) whole. The digests are compared with those stored beside this
// file. Only the creation information may differ from run to run: the time (and date) and
// the folder the run was made in are replaced by fixed words before they enter the digest,
// and the lines of a character array enter as one text without blanks, so that where the
// folder's name breaks them does not count. Each test runs under every lane path the
// processor runs (support/lanepathruns.h), and each path must give the stored digests.
//
// The digests of the description stand in answerdigests_description.txt, those of the
// test model in answerdigests_economy.txt. When a change is meant to change the answers (the
// description or the model changed, or the arithmetic on purpose), refresh them with
//   VASK_REFRESH_DIGESTS=1 build/tests/vask_phases_tests --gtest_filter='*AnswerDigests.*/scalar'
// which rewrites the files in the source tree, and say why in the commit.
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "phases/program_fixture.h"
#include "support/fnv.h"
#include "support/economy.h"
#include "support/hareader.h"
#include "support/lanepathruns.h"
#include "support/vaskcondition.h"
#include "support/vaskequations.h"
#include "support/vaskmodel.h"

namespace answerdigests_test {

namespace {

namespace fs = std::filesystem;

const std::string kHere = std::string(VASK_SOURCE_DIR) + "/tests/phases/";

// A text with the creation information that changes from run to run made fixed: the
// folder of the run and every time stamp ("10:56:17 on 13-DEC-2026", with or without its
// blanks, or the time alone as the automatic-accuracy log gives it); trailing blanks go, so
// that the folder's length does not show.
std::string steadyText(std::string text, const std::string& folder)
{
    for (std::size_t at = text.find(folder); at != std::string::npos; at = text.find(folder, at))
        text.replace(at, folder.size(), "<folder>");
    static const std::regex stamp(R"(\d\d:\d\d:\d\d( ?on ?\d\d-[A-Z]{3}-\d{4})?)");
    static const std::regex date(R"(\d\d-[A-Z]{3}-\d{4})");
    text = std::regex_replace(std::regex_replace(text, stamp, "<time>"), date, "<date>");
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// The lines of a character array as one text without blanks: where the run's folder stands
// in a line (the verbal description's "[CMF file: ...]"), the lines break at other places,
// and their number changes, with the folder's length.
std::string joinedWithoutBlanks(const std::vector<std::string>& lines)
{
    std::string joined;
    for (const std::string& line : lines)
        for (char c : line)
            if (c != ' ') joined.push_back(c);
    return joined;
}

// The digest of a text file, its creation information made steady: the file enters as one
// text without blanks and without the "!" that begins its comment lines, so that where the
// run's folder breaks a line does not count.
std::string textDigest(const std::string& path, const std::string& folder)
{
    if (!fs::exists(path)) return "missing";
    std::ifstream in(path, std::ios::binary);
    std::string joined;
    for (std::string line; std::getline(in, line);)
        for (char c : line)
            if (c != ' ' && c != '!') joined.push_back(c);
    const std::string steady = steadyText(joined, folder);
    Fnv1a h;
    h.add(steady.c_str(), steady.size() + 1);
    return h.hex();
}

// The text files runs write: the Extrapolation Accuracy file, the automatic-accuracy log,
// the Display file and the text files of the post-simulation job.
bool isTextFile(const std::string& path)
{
    for (const char* suffix : {".xac", ".aal", ".dis", ".txt"})
        if (path.ends_with(suffix)) return true;
    return false;
}

// The digest of a file's bytes: for a BCV file, which keeps its element names as blocked
// text vectors without a descriptor (outside what the Header Array reader reads) and holds
// neither a time nor a folder.
std::string bytesDigest(const std::string& path)
{
    if (!fs::exists(path)) return "missing";
    Fnv1a h;
    h.addAll(testing_support::readBytes(path));
    return h.hex();
}

// The digest of every array of a Header Array file, or the reader's first problem; a
// text file's digest for a text file, the bytes' for a BCV file.
std::string fileDigest(const std::string& path, const std::string& folder)
{
    if (isTextFile(path)) return textDigest(path, folder);
    if (path.ends_with(".bcv")) return bytesDigest(path);
    const hareader::File file = hareader::read(path);
    if (!file.ok()) return "unreadable: " + file.problems.front();
    Fnv1a h;
    const auto text = [&](const std::string& t) {
        const std::string steady = steadyText(t, folder);
        h.add(steady.c_str(), steady.size() + 1);
    };
    for (const hareader::Array& a : file.arrays) {
        text(a.header);
        text(a.type);
        text(a.longName);
        if (a.strings.empty()) h.addAll(a.dims);
        else text(joinedWithoutBlanks(a.strings));
        h.addAll(a.ints);
        std::vector<uint32_t> bits;
        for (float v : a.reals) bits.push_back(std::bit_cast<uint32_t>(v));
        h.addAll(bits);
        text(a.labelName);
        for (const std::string& s : a.setNames) text(s);
        for (const std::vector<std::string>& block : a.elementBlocks)
            for (const std::string& s : block) text(s);
    }
    return h.hex();
}

// The digests of a stored digest file: "file digest" on each line, '#' lines comments.
std::map<std::string, std::string> readDigests(const std::string& path)
{
    std::map<std::string, std::string> digests;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string file, digest;
        if (words >> file >> digest) digests[file] = digest;
    }
    return digests;
}

void writeDigests(const std::string& path, const std::string& about, const std::map<std::string, std::string>& digests)
{
    std::ofstream out(path);
    out << "# " << about << "\n# Written by answerdigests_test.cpp (VASK_REFRESH_DIGESTS=1); see there.\n";
    for (const auto& [file, digest] : digests) out << file << ' ' << digest << '\n';
}

// The digests of the run's `files` in `folder`, by name.
std::map<std::string, std::string> digestsOf(const std::string& folder, const std::vector<std::string>& files)
{
    std::map<std::string, std::string> digests;
    for (const std::string& f : files) digests[f] = fileDigest(folder + "/" + f, folder);
    return digests;
}

// Compares the digests of the run's `files` in `folder` with those stored in `stored`,
// or rewrites `stored` when VASK_REFRESH_DIGESTS is set.
void expectStoredDigests(const std::string& stored, const std::string& about, const std::string& folder,
                         const std::vector<std::string>& files)
{
    const std::map<std::string, std::string> now = digestsOf(folder, files);
    if (std::getenv("VASK_REFRESH_DIGESTS") != nullptr) {
        // Several tests keep their digests in one file: a refresh keeps the others' lines.
        std::map<std::string, std::string> all = readDigests(stored);
        for (const auto& [file, digest] : now) all[file] = digest;
        writeDigests(stored, about, all);
        GTEST_SKIP() << "digests written to " << stored;
    }
    const std::map<std::string, std::string> want = readDigests(stored);
    for (const std::string& f : files) {
        ASSERT_TRUE(want.contains(f)) << f << " has no digest in " << stored;
        EXPECT_EQ(now.at(f), want.at(f)) << f << " is no longer what it was when " << stored
                                         << " was written (see answerdigests_test.cpp to refresh it)";
    }
}

const std::string kEconomyAbout = "The test model: the shipped example examples/economy.cmf and its variants.";
const std::string kDescriptionAbout = "The synthetic VASK description's Command files, as vask_writemodel writes them.";

// A folder with the test model's program, its Auxiliary files for `model` and its data.
void writeEconomy(const auxfixture::Model& model, const std::string& at)
{
    fs::copy_file(VASK_ECONOMY_PROGRAM, at + "/economy");
    auxfixture::writeAuxiliaryFiles(model, at + "/economy");
    auxfixture::writeDataFile(model, at + "/economy.har");
}

// The names of the files in a folder.
std::set<std::string> namesIn(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

class AnswerDigests : public ::testing::Test, public testing_support::EachLanePath {
protected:
    void SetUp() override { takeLanePath(); }
};
INSTANTIATE_FOR_EACH_LANE_PATH(AnswerDigests);

TEST_P(AnswerDigests, TheShippedExampleWritesTheSameSolutionAndUpdatedData)
{
    const testing_support::TempDir dir;
    const std::string at = dir.path().string();
    writeEconomy(economy::economyModel(), at);
    fs::copy_file(std::string(VASK_SOURCE_DIR) + "/examples/economy.cmf", at + "/economy.cmf");
    const auto r = testing_support::runProgram({"-cmf", "economy.cmf"}, at, "", at + "/economy");
    EXPECT_RUN(r, 0, "(The program has completed without error.)");
    expectStoredDigests(kHere + "answerdigests_economy.txt", kEconomyAbout, at,
                        {"economy.sl4", "economy-updated.har", "economy.xac"});
}

// The example's Gragg run with a statement added: each variant is its own Command file,
// so its files carry its own name.
struct EconomyVariant {
    const char* cmf;
    const char* added;
    const char* shown;  // a line that shows the variant took its path
};

TEST_P(AnswerDigests, TheExamplesVariantsWriteTheSameSolutionUpdatedDataAndAccuracy)
{
    const std::string example = testing_support::readText(std::string(VASK_SOURCE_DIR) + "/examples/economy.cmf");
    for (const EconomyVariant& v : {EconomyVariant{"nrp", "NRP = yes ;\n", "Not reusing pivots"},
                                    EconomyVariant{"twosub", "subintervals = 2 ;\n", "subinterval 2"}}) {
        SCOPED_TRACE(v.cmf);
        const testing_support::TempDir dir;
        const std::string at = dir.path().string();
        writeEconomy(economy::economyModel(), at);
        const std::string name = v.cmf;
        testing_support::writeText(at + "/" + name + ".cmf", example + v.added);
        const auto r = testing_support::runProgram({"-cmf", name + ".cmf"}, at, "", at + "/economy");
        EXPECT_RUN(r, 0, "(The program has completed without error.)", v.shown);
        expectStoredDigests(kHere + "answerdigests_economy.txt", kEconomyAbout, at,
                            {name + ".sl4", name + "-updated.har", name + ".xac"});
    }
}

// The statements naming the files of a run of the test model: each run's files carry its
// Command file's name.
constexpr const char* kEconomyFiles =
    "auxiliary files = economy ;\nfile basedata = economy.har ;\nfile summary = <cmf>-summary.har ;\n"
    "updated file basedata = <cmf>-updated.har ;\nsolution file = <cmf> ;\n"
    "verbal description = labour supply up ten per cent ;\n";
constexpr const char* kGragg246 = "method = gragg ;\nsteps = 2 4 6 ;\n";
constexpr const char* kLabourUp = "exogenous xfs pnum ;\nrest endogenous ;\nshock xfs(\"lab\") = 10 ;\n";

// A run of the test model whose every file is digested.
struct DigestedRun {
    std::string cmf;         // the Command file's name, which names the run's files
    std::string statements;  // after the file statements
    std::vector<std::string> shown;  // lines that show the run took its path
    // Every file the runs leave in the folder (the earlier run's too).
    std::vector<std::string> files;
    float quota = 0.0f;  // a quota on the sales of manu (base 80), or none
    // The statements of an earlier run in the same folder (earlier.cmf), or none.
    std::string earlier{};
    std::vector<std::string> words{};  // further command-line words of the run
};

// Runs `run` in a fresh folder (after its earlier run) and checks that it ends well, took its
// path, left exactly its files and that their digests are those stored; returns them.
std::map<std::string, std::string> expectDigestedRun(const DigestedRun& run)
{
    SCOPED_TRACE(run.cmf);
    const testing_support::TempDir dir;
    const std::string at = dir.path().string();
    writeEconomy(run.quota > 0.0f ? economy::quotaEconomyModel(run.quota) : economy::economyModel(), at);
    const std::set<std::string> inputs = namesIn(at);
    const auto runCommandFile = [&](const std::string& name, const std::string& statements,
                                    std::vector<std::string> words) {
        testing_support::writeText(at + "/" + name + ".cmf", kEconomyFiles + statements);
        words.insert(words.begin(), {"-cmf", name + ".cmf"});
        return testing_support::runProgram(words, at, "", at + "/economy");
    };
    std::set<std::string> commandFiles{run.cmf + ".cmf"};
    if (!run.earlier.empty()) {
        EXPECT_RUN(runCommandFile("earlier", run.earlier, {}), 0, "(The program has completed without error.)");
        commandFiles.insert("earlier.cmf");
    }
    const auto r = runCommandFile(run.cmf, run.statements, run.words);
    EXPECT_RUN(r, 0, "(The program has completed without error.)");
    for (const std::string& line : run.shown) EXPECT_TRUE(shows(r.output, line)) << "missing: " << line << "\n" << r.output;
    std::set<std::string> left;
    for (const std::string& name : namesIn(at))
        if (!inputs.contains(name) && !commandFiles.contains(name)) left.insert(name);
    EXPECT_EQ(left, std::set<std::string>(run.files.begin(), run.files.end())) << "the files the runs leave";
    expectStoredDigests(kHere + "answerdigests_economy.txt", kEconomyAbout, at, run.files);
    return digestsOf(at, run.files);
}

// The digests of every run's files, by name.
std::map<std::string, std::string> expectDigestedRuns(const std::vector<DigestedRun>& runs)
{
    std::map<std::string, std::string> digests;
    for (const DigestedRun& run : runs) digests.merge(expectDigestedRun(run));
    return digests;
}

// The files of a plain run named `cmf`, and further files.
std::vector<std::string> plainFiles(const std::string& cmf, std::vector<std::string> more = {})
{
    for (const char* suffix : {".sl4", ".slc", "-summary.har", "-updated.har"}) more.push_back(cmf + suffix);
    return more;
}

// A quota binding on the sales of manu as its output rises past 82; one of 84.354 that the
// output reaches in the approximate run's 12 Euler steps but not in the accurate run.
TEST_P(AnswerDigests, ComplementarityRunsWriteTheSameFiles)
{
    const std::string quota = std::string(kGragg246) + kLabourUp;
    const std::vector<DigestedRun> runs = {
        {.cmf = "quota",
         .statements = quota,
         .shown = {"===> Beginning approximate complementarity run (12-step Euler).",
                   "===> Beginning accurate complementarity calculation.", "State change from 2 to 3"},
         .files = plainFiles("quota"),
         .quota = 82.0f},
        // The approximate run of 8 steps redone from the step where the quota binds.
        {.cmf = "quotaoptions",
         .statements = quota + "complementarity steps_approx_run = 8 ;\ncomplementarity redo_steps = yes ;\n"
                               "subintervals = 2 ;\n",
         .shown = {"===> Beginning approximate complementarity run (8-step Euler).",
                   "===> Beginning accurate complementarity calculation.", "Redoing this step"},
         .files = plainFiles("quotaoptions"),
         .quota = 82.0f},
        // The approximate run's solution as the last subtotal, after that of the labour supply.
        {.cmf = "quotasubtotal",
         .statements = quota + "subtotal xfs = labour supply ;\ncomplementarity subtotals = approximate ;\n"
                               "complementarity approx_as_subtot = last ;\n",
         .shown = {"(Approximate solution will be last subtotal.)", "(Subtotals will be calculated on approximate run.)",
                   "===> Beginning accurate complementarity calculation."},
         .files = plainFiles("quotasubtotal"),
         .quota = 82.0f},
        {.cmf = "subtotaltwosub",
         .statements = quota + "subtotal xfs = labour supply ;\ncomplementarity subtotals = approximate ;\n"
                               "subintervals = 2 ;\n",
         .shown = {"(Subtotals will be calculated on approximate run.)", "subinterval 2",
                   "===> Beginning accurate complementarity calculation."},
         .files = plainFiles("subtotaltwosub"),
         .quota = 82.0f},
        {.cmf = "accurateonly",
         .statements = quota + "complementarity do_approx_run = no ;\ncomplementarity state/bound_error = warn ;\n",
         .shown = {"(Will not do approx run for complementarities.)", "Not stopping despite state changes noted earlier"},
         .files = plainFiles("accurateonly"),
         .quota = 82.0f},
        {.cmf = "approximateonly",
         .statements = std::string("method = euler ;\nsteps = 40 ;\n") + kLabourUp + "complementarity do_acc_run = no ;\n",
         .shown = {"(Will not do accurate run for complementarities.)",
                   "===> Beginning approximate complementarity run (40-step Euler)."},
         .files = plainFiles("approximateonly"),
         .quota = 82.0f},
        // The accurate run ends off the quota that the approximate run ends on: the
        // subinterval is redone shorter, from the closure it began with, until they agree.
        {.cmf = "quotaredone",
         .statements = quota + "automatic accuracy = yes ;\nsubintervals = 1 ;\n",
         .shown = {"State 2 after accurate simulation is different from state 3 after approx run",
                   "Redoing subinterval number 1."},
         .files = plainFiles("quotaredone", {"quotaredone.aal"}),
         .quota = 84.354f},
    };
    const std::map<std::string, std::string> digests = expectDigestedRuns(runs);
    // Subtotals taken on the approximate run leave the simulation's updated data as it was.
    EXPECT_EQ(digests.at("quotasubtotal-updated.har"), digests.at("quota-updated.har"));
}

// Runs of the plain economy off the main road, each on a path that carries settings or
// records from one phase of the run into the next.
TEST_P(AnswerDigests, RunsOffTheMainRoadWriteTheSameFiles)
{
    const std::string plain = std::string(kGragg246) + kLabourUp;
    // An earlier run that saves its Equations, BCV and LU files, and the runs that take their
    // closure and their first decomposition from them.
    const std::string savesLu = std::string(kLabourUp) + "method = euler ;\nsteps = 2 ;\nequations file = earlier ;\n"
                                                         "BCV file = earlier ;\nsave LU file earlier ;\n";
    const std::string reusesLu =
        std::string("shock xfs(\"lab\") = 10 ;\nuse equations file earlier ;\nuse LU file earlier ;\n") + kGragg246;
    const auto withSavedFiles = [](std::vector<std::string> files) {
        files.insert(files.end(), {"earlier.eq4", "earlier.bcv", "earlier.lu4"});
        return plainFiles("earlier", files);
    };
    const std::vector<DigestedRun> runs = {
        // Labour up 30 per cent to 6 figures by Euler's method: the first subinterval is
        // redone shorter, then four more complete the simulation.
        {.cmf = "automatic",
         .statements = std::string("method = euler ;\nsteps = 1 2 3 ;\nexogenous xfs pnum ;\nrest endogenous ;\n"
                                   "shock xfs(\"lab\") = 30 ;\nautomatic accuracy = yes ;\naccuracy figures = 6 ;\n"
                                   "extrapolation accuracy file = yes ;\n"),
         .shown = {"Redoing subinterval number 1.", "+++>  Beginning subinterval number 5."},
         .files = plainFiles("automatic", {"automatic.aal", "automatic.xac"})},
        // Each multi-step solution as a further column of the Solution file.
        {.cmf = "separate",
         .statements = plain + "SSL = all ;\n",
         .shown = {"Subtotal 3 written to Solution file."},
         .files = plainFiles("separate")},
        {.cmf = "reuse",
         .statements = reusesLu,
         .shown = {"Value of U from old LU file is 0.10000000"},
         .files = withSavedFiles({"reuse.sl4", "reuse-updated.har"}),
         .earlier = savesLu},
        // Under automatic accuracy the first subinterval, made to fail, reads the old
        // Equations and LU files again when it is redone.
        {.cmf = "reuseredone",
         .statements = reusesLu + "automatic accuracy = yes ;\nsubintervals = 2 ;\n",
         .shown = {"Value of U from old LU file is 0.10000000", "Redoing subinterval number 1."},
         .files = withSavedFiles({"reuseredone.sl4", "reuseredone-updated.har", "reuseredone.aal"}),
         .earlier = savesLu,
         .words = {"-aaflsi=1"}},
        // The post-simulation job forms its sets and writes the updated data, a variable's
        // results and a set to a Header Array file, the results to a text file and a part of
        // a coefficient to the Display file.
        {.cmf = "postsim",
         .statements = plain + "xfile (new) xout ;\nfile xout = postsim-xout.har ;\n"
                               "xfile (new, text) vt \"postsim-pf.txt\" ;\nxpostsim (begin) ;\nxset PS size 3 ;\n"
                               "xset PT (t1 - t2) ;\nxwrite FACINP to file xout header \"PFIN\" ;\n"
                               "xwrite (set) PT to file xout header \"PT\" ;\nxwrite pf to file xout header \"XPF\" ;\n"
                               "xwrite pf to file vt ;\nxdisplay (all,f,FAC) FSHR(f,\"manu\") ;\nxpostsim (end) ;\n",
         .shown = {"---> Starting the Post-sim Job", "[Finished the Post-sim Job.]"},
         .files = plainFiles("postsim", {"postsim-xout.har", "postsim-pf.txt", "postsim.dis"})},
        // Two solutions over two subintervals, with the accuracy of two variables reported.
        {.cmf = "twosolutions",
         .statements = std::string("method = gragg ;\nsteps = 2 4 ;\n") + kLabourUp +
                       "extrapolation accuracy file = yes ;\nXAC-retained p y ;\nsubintervals = 2 ;\n",
         .shown = {"(Extrapolating from 2 and 4-step solutions.)"},
         .files = plainFiles("twosolutions", {"twosolutions.xac"})},
    };
    const std::map<std::string, std::string> digests = expectDigestedRuns(runs);
    // Separate columns, an old LU file and a post-simulation job leave the updated data of
    // the same simulation alike.
    for (const char* same : {"reuse-updated.har", "postsim-updated.har"})
        EXPECT_EQ(digests.at(same), digests.at("separate-updated.har")) << same;
}

// The description's runs: the Johansen run, the Gragg run with its reuse of pivots, and
// the same Gragg run analysing every pass afresh; none shows a line marked "%%" (the
// Gragg runs' start of the LHS store leaves no advice to start it larger).
TEST_P(AnswerDigests, TheSyntheticDescriptionsRunsWriteTheSameSolutionUpdatedDataAndAccuracy)
{
    constexpr vaskfixture::DescriptionPart kParts[] = {vaskfixture::formulaSide, vaskequations::equationSide};
    const testing_support::TempDir dir;
    const std::string at = dir.path().string();
    vaskcondition::writeDescription(vaskfixture::describe(kParts), at);
    fs::copy_file(VASK_PROGRAM, at + "/vask");
    testing_support::writeText(at + "/nrp.cmf", testing_support::readText(at + "/gragg.cmf") + "NRP = yes ;\n");
    struct Run {
        const char* cmf;
        std::vector<std::string> files;
        bool reuses;  // some pass reuses the pivots of an earlier one
    };
    for (const Run& run : {Run{"johansen", {"johansen.sl4", "johansen.upd"}, false},
                           Run{"gragg", {"gragg.sl4", "gragg.upd", "gragg.xac"}, true},
                           Run{"nrp", {"nrp.sl4", "nrp.upd", "nrp.xac"}, false}}) {
        SCOPED_TRACE(run.cmf);
        const auto r = testing_support::runProgram({"-cmf", std::string(run.cmf) + ".cmf"}, at, "", at + "/vask");
        EXPECT_RUN(r, 0, "(The program has completed without error.)");
        EXPECT_EQ(r.output.find("%%"), std::string::npos) << r.output;
        EXPECT_EQ(shows(r.output, "(Calculating the LU decomposition reusing pivots.)"), run.reuses) << r.output;
        expectStoredDigests(kHere + "answerdigests_description.txt", kDescriptionAbout, at, run.files);
    }
}

}  // namespace

}  // namespace answerdigests_test
