// Whole runs whose answers must not change when the program is made faster: the shipped
// example of the test model (examples/economy.cmf) and variants of it (without reuse of
// pivots, over two subintervals, and a complementarity run with a binding quota), and the
// Johansen run, the Gragg run (which reuses pivots) and the Gragg run without reuse of the
// synthetic VASK description as vask_writemodel writes it. The Solution file and the
// updated data of each run are read with the tests' own Header Array reader and every
// array (header, type, long name, dimensions, labels and data, bit for bit) goes into a
// 64-bit FNV-1a digest, compared with the digest stored beside this file; a text file (the
// Extrapolation Accuracy file) goes in whole. Only the creation information may differ
// from run to run: the time and date and the folder the run was made in are replaced by
// fixed words before they enter the digest, and the lines of a character array enter as one
// text without blanks, so that where the folder's name breaks them does not count.
//
// The digests of the description stand in answerdigests_description.txt, those of the
// test model in answerdigests_economy.txt. When a change is meant to change the answers (the
// description or the model changed, or the arithmetic on purpose), refresh them with
//   VASK_REFRESH_DIGESTS=1 build/tests/vask_includes_tests --gtest_filter='AnswerDigests.*'
// which rewrites the files in the source tree, and say why in the commit.
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "includes/program_fixture.h"
#include "support/fnv.h"
#include "support/economy.h"
#include "support/hareader.h"
#include "support/vaskcondition.h"
#include "support/vaskequations.h"
#include "support/vaskmodel.h"

namespace {

namespace fs = std::filesystem;

const std::string kHere = std::string(VASK_SOURCE_DIR) + "/tests/includes/";

// A text with the creation information that changes from run to run made fixed: the
// folder of the run and every time stamp ("10:56:17 on 13-DEC-2026", with or without its
// blanks); trailing blanks go, so that the folder's length does not show.
std::string steadyText(std::string text, const std::string& folder)
{
    for (std::size_t at = text.find(folder); at != std::string::npos; at = text.find(folder, at))
        text.replace(at, folder.size(), "<folder>");
    static const std::regex stamp(R"(\d\d:\d\d:\d\d ?on ?\d\d-[A-Z]{3}-\d{4})");
    text = std::regex_replace(text, stamp, "<time>");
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

// The digest of every array of a Header Array file, or the reader's first problem; a
// text file's digest for an Extrapolation Accuracy file.
std::string fileDigest(const std::string& path, const std::string& folder)
{
    if (path.ends_with(".xac")) return textDigest(path, folder);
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

// Compares the digests of the run's `files` in `folder` with those stored in `stored`,
// or rewrites `stored` when VASK_REFRESH_DIGESTS is set.
void expectStoredDigests(const std::string& stored, const std::string& about, const std::string& folder,
                         const std::vector<std::string>& files)
{
    std::map<std::string, std::string> now;
    for (const std::string& f : files) now[f] = fileDigest(folder + "/" + f, folder);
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

TEST(AnswerDigests, TheShippedExampleWritesTheSameSolutionAndUpdatedData)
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

TEST(AnswerDigests, TheExamplesVariantsWriteTheSameSolutionUpdatedDataAndAccuracy)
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

TEST(AnswerDigests, AComplementarityRunWithABindingQuotaWritesTheSameFiles)
{
    const testing_support::TempDir dir;
    const std::string at = dir.path().string();
    writeEconomy(economy::quotaEconomyModel(82.0f), at);
    testing_support::writeText(at + "/quota.cmf",
                               "auxiliary files = economy ;\nfile basedata = economy.har ;\n"
                               "file summary = <cmf>-summary.har ;\nupdated file basedata = <cmf>-updated.har ;\n"
                               "solution file = <cmf> ;\nverbal description = labour supply up ten per cent ;\n"
                               "method = gragg ;\nsteps = 2 4 6 ;\nexogenous xfs pnum ;\nrest endogenous ;\n"
                               "shock xfs(\"lab\") = 10 ;\n");
    const auto r = testing_support::runProgram({"-cmf", "quota.cmf"}, at, "", at + "/economy");
    EXPECT_RUN(r, 0, "(The program has completed without error.)", "State change from 2 to 3");
    expectStoredDigests(kHere + "answerdigests_economy.txt", kEconomyAbout, at,
                        {"quota.sl4", "quota-updated.har", "quota.slc"});
}

// The description's runs: the Johansen run, the Gragg run with its reuse of pivots, and
// the same Gragg run analysing every pass afresh.
TEST(AnswerDigests, TheSyntheticDescriptionsRunsWriteTheSameSolutionUpdatedDataAndAccuracy)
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
        EXPECT_EQ(shows(r.output, "(Calculating the LU decomposition reusing pivots.)"), run.reuses) << r.output;
        expectStoredDigests(kHere + "answerdigests_description.txt", kDescriptionAbout, at, run.files);
    }
}

}  // namespace
