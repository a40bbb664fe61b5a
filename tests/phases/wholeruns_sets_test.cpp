// Whole runs of the test model on the sets of the Command file, the outputs of the model's
// coefficients, the post-simulation job and numbers that a 4-byte real cannot hold, one
// row per behaviour (wholerun.h); the arrays the runs write are read with the tests' own
// Header Array reader and checked against the model's base data and its answer.
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "phases/economy_answer.h"
#include "phases/wholerun.h"
#include "support/economy.h"
#include "support/hareader.h"
#include "support/support.h"

namespace wholeruns_sets_test {

namespace {

namespace fs = std::filesystem;

using Names = std::vector<std::string>;
using wholerun::kOutputs;
using wholerun::Row;

const Names kFac = economy::kFactors;
const Names kSect = economy::kSectors;
constexpr const char* kEuler = "method = euler ;\nsteps = 2 ;\n";
constexpr const char* kGragg = "method = gragg ;\nsteps = 2 4 6 ;\n";
// A Header Array file of the run's own for the outputs of the extra statements.
constexpr const char* kOutFile = "xfile (new) xout ;\nfile xout = xout.har ;\n";
const std::vector<std::string> kWithOut = wholerun::plus(kOutputs, {"xout.har"});

std::string trimmed(std::string s)
{
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

Names trimmedAll(const Names& names)
{
    Names out;
    for (const std::string& n : names) out.push_back(trimmed(n));
    return out;
}

// The file the run left, read whole; a file with problems fails the test.
hareader::File readFile(const fs::path& dir, const std::string& name)
{
    hareader::File f = hareader::read((dir / name).string());
    EXPECT_TRUE(f.ok()) << name << ": " << (f.problems.empty() ? "" : f.problems.front());
    return f;
}

// The element names under `header` (padded to four characters), as an "xwrite (set)" writes them.
Names setElements(const fs::path& dir, const std::string& header)
{
    const hareader::File f = readFile(dir, "xout.har");
    const hareader::Array* a = f.find((header + "    ").substr(0, 4));
    return a ? trimmedAll(a->strings) : Names{"(no header " + header + ")"};
}

// The element names of each labelled set of an "RE" array, one block per set.
std::vector<Names> labels(const hareader::Array& a)
{
    std::vector<Names> out;
    for (const Names& block : a.elementBlocks) out.push_back(trimmedAll(block));
    return out;
}

// The first "RE" array of the file whose labelling names `object`.
const hareader::Array* labelledArray(const hareader::File& f, const std::string& object)
{
    for (const hareader::Array& a : f.arrays)
        if (a.type == "RE" && trimmed(a.labelName) == object) return &a;
    return nullptr;
}

// A row whose run forms set `set` by `statements` and writes its elements to xout.har.
Row setRow(const std::string& name, const std::string& set, const std::string& statements, const Names& elements)
{
    return {.name = name,
            .cmf = std::string("{files}{closure}") + kGragg + kOutFile + statements + "xwrite (set) " + set +
                   " to file xout header \"" + set + "\" ;\n",
            .shows = {"Set '" + set + "'", "[Set has size " + std::to_string(elements.size()) + ".]"},
            .kept = kWithOut,
            .check = wholerun::exact(1e-5, 1e-6),
            .inspect = [set, elements](const fs::path& dir) { EXPECT_EQ(setElements(dir, set), elements); }};
}

const std::vector<Row> kSets = {
    setRow("SetOfNamedElementsBeforeTheSetReadFromTheData", "LAB", "xset LAB (lab) ;\nxsubset LAB is subset of FAC ;\n",
           {"lab"}),
    setRow("SetThatIsAComplement", "CAP", "xset CAP = FAC - MOB ;\n", {"cap"}),
    setRow("SetOfNumberedElements", "NEWS", "xset NEWS (x1 - x3) ;\n", {"x1", "x2", "x3"}),
    setRow("UnionWithTheSetReadFromTheData", "ALL", "xset ALL = SECT + FAC ;\n", {"agri", "manu", "lab", "cap"}),
};
WHOLE_RUN_TABLE(Sets, kSets);

const std::vector<Row> kOutputsOfCoefficients = {
    // The sectors are read from the data: their names label every array over them that
    // the run writes, and a coefficient written by the Command file has the base data.
    {.name = "ElementsReadFromTheDataLabelEveryOutput",
     .cmf = std::string("{files}{closure}") + kGragg + kOutFile + "xwrite FACINP to file xout header \"XFIN\" ;\n",
     .kept = kWithOut,
     .check = wholerun::exact(1e-5, 1e-6),
     .inspect =
         [](const fs::path& dir) {
             const hareader::File updated = readFile(dir, "upd.har");
             const hareader::File slc = readFile(dir, "run.slc");
             const hareader::File out = readFile(dir, "xout.har");
             const std::vector<std::tuple<std::string, const hareader::Array*, std::vector<Names>>> arrays{
                 {"updated FINP", updated.find("FINP"), {kFac, kSect}},
                 {"updated HOUS", updated.find("HOUS"), {kSect}},
                 {"SLC FSHR", labelledArray(slc, "FSHR"), {kFac, kSect}},
                 {"SLC FACCONT", labelledArray(slc, "FACCONT"), {kFac, kSect}},
                 {"SLC MOBSHR", labelledArray(slc, "MOBSHR"), {{"lab"}, kSect}},
                 {"xwrite FACINP", out.find("XFIN"), {kFac, kSect}},
             };
             for (const auto& [what, array, sets] : arrays) {
                 ASSERT_NE(array, nullptr) << what;
                 EXPECT_EQ(labels(*array), sets) << what;
             }
             EXPECT_EQ(out.find("XFIN")->reals, economy::kFactorPayments);
         }},
    {.name = "DisplayOfACoefficient",
     .cmf = std::string("{files}{closure}") + kGragg + "xdisplay HSHR ;\n",
     .shows = {"Displaying 'HSHR'"},
     .kept = wholerun::plus(kOutputs, {"run.dis"}),
     .check = wholerun::exact(1e-5, 1e-6),
     .inspect =
         [](const fs::path& dir) {
             // The budget shares of the base data: each sector's output over the income.
             const std::string display = testing_support::readText((dir / "run.dis").string());
             EXPECT_TRUE(shows(display, "Display of (all of) 'HSHR(SECT)'.")) << display;
             EXPECT_TRUE(shows(display, "agri manu")) << display;
             EXPECT_TRUE(shows(display, "1 0.555556 0.444444 1.000000")) << display;
         }},
};
WHOLE_RUN_TABLE(CoefficientOutputs, kOutputsOfCoefficients);

// The post-simulation job forms its own sets and writes from the updated data, after a
// simulation whose results and updated data it leaves in place.
const std::vector<Row> kPostSimulation = {
    {.name = "PostSimulationJobWithSetsAndWrites",
     .cmf = std::string("{files}{closure}method = gragg ;\nsteps = 2 ;\n") + kOutFile +
            "xpostsim (begin) ;\nxset PS size 3 ;\nxset PT (t1 - t2) ;\n"
            "xwrite FACINP to file xout header \"PFIN\" ;\nxwrite (set) PT to file xout header \"PT\" ;\n"
            "xpostsim (end) ;\n",
     .shows = {"---> Starting the Post-sim Job", "Set 'PS'", "[Set has size 3.]", "Set 'PT'", "[Set has size 2.]",
               "[Finished the Post-sim Job.]"},
     .kept = kWithOut,
     .check = wholerun::exact(5e-4, 1e-3),  // two Gragg steps
     .inspect =
         [](const fs::path& dir) {
             EXPECT_EQ(setElements(dir, "PT"), (Names{"t1", "t2"}));
             const hareader::File updated = readFile(dir, "upd.har");
             const hareader::File out = readFile(dir, "xout.har");
             const hareader::Array* data = updated.find("FINP");
             const hareader::Array* written = out.find("PFIN");
             ASSERT_TRUE(data && written);
             EXPECT_EQ(written->reals, data->reals);
             EXPECT_EQ(labels(*written), (std::vector<Names>{kFac, kSect}));
             // The sets of the job are on the Solution Coefficients file after the model's.
             const hareader::File slc = readFile(dir, "run.slc");
             const hareader::Array* names = slc.find("STNM");
             ASSERT_NE(names, nullptr);
             EXPECT_EQ(trimmedAll(names->strings), (Names{"FAC", "MOB", "SECT", "PS", "PT"}));
         }},
};
WHOLE_RUN_TABLE(PostSimulation, kPostSimulation);

// A number beyond the range of a 4-byte real is the user's slip: the statement or the
// file is refused with the message any other bad number gets, where it stands, and no
// overflow is reported against the run. (The files such a failure leaves are those of any
// failure in the first pass, the concern of the table of the files of a run.)
class BeyondTheRangeOfAReal : public EconomyRun {
protected:
    // Removes what a run left but the model's files and the inputs.
    void clean()
    {
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("economy", 0) != 0 && name != "base.har" && name != "shk.txt") fs::remove_all(entry.path());
        }
    }
};
constexpr const char* kNotAReal = "(E-problem converting character to real in shock command)";

TEST_F(BeyondTheRangeOfAReal, TheUsersNumberIsRefusedWhereItStands)
{
    struct Case {
        std::string shock;
        std::vector<std::string> shown;
    };
    const std::vector<Case> cases = {
        {"shock xfs(\"lab\") = 1e39 ;\n", {"Shock value input '1e39' not as expected.", kNotAReal}},
        {"shock xfs = uniform -1E40 ;\n", {"Expected a real number but found '-1E40'.", kNotAReal}},
        {"shock xfs = file shk.txt ;\n",
         {"Expecting one or more real numbers.", "(Text data file 'shk.txt', line 2.)", "(E-Error reading shocks)"}},
    };
    const std::string shocks = "2 real ;\n10 1e39\n";
    testing_support::writeText(dir.file("shk.txt"), shocks);
    const std::vector<unsigned char> base = testing_support::readBytes(dir.file("base.har"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shock);
        const auto r = runWith(std::string("exogenous xfs pnum ;\nrest endogenous ;\n") + c.shock, kEuler);
        EXPECT_EQ(r.status, 1) << r.output;
        for (const std::string& text : c.shown) EXPECT_TRUE(shows(r.output, text)) << "missing: " << text << "\n" << r.output;
        for (const char* text : {"This is probably the result of an internal program error.",
                                 "Have encountered the arithmetic problem"})
            EXPECT_FALSE(shows(r.output, text)) << r.output;
        EXPECT_TRUE(shows(r.output, "(The program terminated with an error.)")) << r.output;
        EXPECT_EQ(testing_support::readBytes(dir.file("base.har")), base);
        EXPECT_EQ(testing_support::readText(dir.file("shk.txt")), shocks);
        clean();
    }
}

}  // namespace

}  // namespace wholeruns_sets_test
