// Whole runs of the test model's program on the sets of the Command file, the outputs of
// its coefficients, its post-simulation job and numbers a 4-byte real cannot hold, each
// checked from outside: the exit status, the lines shown, the files left behind, the base
// data unchanged, and the labelled arrays of the files read by the reader written from
// the file format alone, against the model's base data and its answer worked out apart.
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "includes/economy_answer.h"
#include "includes/economy_fixture.h"
#include "support/hareader.h"

namespace {

namespace fs = std::filesystem;

using Names = std::vector<std::string>;

const Names kFac = economy::kFactors;
const Names kSect = economy::kSectors;
constexpr const char* kInternal = "This is probably the result of an internal program error.";
constexpr const char* kCompleted = "(The program has completed without error.)";
constexpr const char* kTerminated = "(The program terminated with an error.)";
// A Header Array file of the run's own for the outputs of the extra statements.
constexpr const char* kOutFile = "xfile (new) xout ;\nfile xout = xout.har ;\n";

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

// The element names of each labelled dimension of an "RE" array, one block per set.
std::vector<Names> labels(const hareader::Array& a)
{
    std::vector<Names> out;
    for (const Names& block : a.elementBlocks) out.push_back(trimmedAll(block));
    return out;
}

class WholeRunsSets : public EconomyRun {
public:
    struct Case {
        std::string what;
        std::string statements;                     // after the files and the closure
        std::vector<std::string> shown{};           // every text the output must show
        int status = 0;
        std::string closure = kClosure;
        std::map<std::string, std::string> inputs{};  // text files written first
        std::function<void(WholeRunsSets&)> check{};  // the files the run left behind
    };

    void runCases(const std::vector<Case>& cases)
    {
        const std::vector<unsigned char> base = testing_support::readBytes(dir.file("base.har"));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            for (const auto& [name, text] : c.inputs) testing_support::writeText(dir.file(name), text);
            const auto r = runWith(c.closure, c.statements);
            EXPECT_EQ(r.status, c.status) << r.output;
            std::vector<std::string> shown = c.shown;
            shown.push_back(c.status == 0 ? kCompleted : kTerminated);
            for (const std::string& text : shown) EXPECT_TRUE(shows(r.output, text)) << "missing: " << text << "\n" << r.output;
            EXPECT_FALSE(shows(r.output, kInternal)) << r.output;
            EXPECT_FALSE(shows(r.output, "Have encountered the arithmetic problem")) << r.output;
            EXPECT_EQ(testing_support::readBytes(dir.file("base.har")), base);
            for (const auto& [name, text] : c.inputs) EXPECT_EQ(testing_support::readText(dir.file(name)), text);
            if (c.check) c.check(*this);
            clean();
        }
    }
    std::string file(const std::string& name) const { return dir.file(name); }
    // The Header Array file the run left, read whole; a file with problems fails the test.
    hareader::File read(const std::string& name)
    {
        hareader::File f = hareader::read(dir.file(name));
        EXPECT_TRUE(f.ok()) << name << ": " << (f.problems.empty() ? "" : f.problems.front());
        return f;
    }
    // The element names written under `header` by an "xwrite (set)" statement.
    Names setElements(const std::string& name, const std::string& header)
    {
        const hareader::File f = read(name);
        const hareader::Array* a = f.find((header + "    ").substr(0, 4));
        return a ? trimmedAll(a->strings) : Names{"(no header " + header + ")"};
    }
    void clean()
    {
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("economy", 0) == 0 || name == "base.har") continue;
            fs::remove_all(entry.path());
        }
    }
};

// The first "RE" array of the file whose labelling names `object`.
const hareader::Array* labelledArray(const hareader::File& f, const std::string& object)
{
    for (const hareader::Array& a : f.arrays)
        if (a.type == "RE" && trimmed(a.labelName) == object) return &a;
    return nullptr;
}

// The factor payments after the labour shock, from the answer worked out apart.
std::vector<double> updatedPayments()
{
    return economyanswer::updatedFactorPayments(economyanswer::answer({10.0, 0.0}, 0.0)["y"][0]);
}

TEST_F(WholeRunsSets, SetsOfTheCommandFile)
{
    const auto elementsOf = [](std::string set, Names expected) {
        return [set, expected](WholeRunsSets& t) { EXPECT_EQ(t.setElements("xout.har", set), expected); };
    };
    const std::string euler = "method = euler ;\nsteps = 2 ;\n";
    runCases({
        {.what = "a set of named elements, before the set read from the data",
         .statements = euler + kOutFile + "xset LAB (lab) ;\nxsubset LAB is subset of FAC ;\n"
                       "xwrite (set) LAB to file xout header \"LAB\" ;\n",
         .shown = {"Set 'LAB'", "[Set has size 1.]"},
         .check = elementsOf("LAB", {"lab"})},
        {.what = "a complement of the model's sets",
         .statements = euler + kOutFile + "xset CAP = FAC - MOB ;\nxwrite (set) CAP to file xout header \"CAP\" ;\n",
         .shown = {"Set 'CAP'", "[Set has size 1.]"},
         .check = elementsOf("CAP", {"cap"})},
        {.what = "a range of numbered elements",
         .statements = euler + kOutFile + "xset NEWS (x1 - x3) ;\nxwrite (set) NEWS to file xout header \"NEWS\" ;\n",
         .shown = {"Set 'NEWS'", "[Set has size 3.]"},
         .check = elementsOf("NEWS", {"x1", "x2", "x3"})},
        {.what = "a union with the set read from the data",
         .statements = euler + kOutFile + "xset ALL = SECT + FAC ;\nxwrite (set) ALL to file xout header \"ALL\" ;\n",
         .shown = {"Set 'ALL'", "[Set has size 4.]"},
         .check = elementsOf("ALL", {"agri", "manu", "lab", "cap"})},
    });
}

// The sectors are read from the data: their names label every array over them that the
// run writes, and a coefficient written or displayed by the Command file has the values
// of the base data.
TEST_F(WholeRunsSets, ElementsReadFromTheDataLabelTheOutputs)
{
    runCases({
        {.what = "updated data, Solution Coefficients file and an extra write",
         .statements = std::string("method = euler ;\nsteps = 2 ;\n") + kOutFile +
                       "xwrite FACINP to file xout header \"XFIN\" ;\n",
         .check =
             [](WholeRunsSets& t) {
                 const hareader::File updated = t.read("upd.har");
                 const hareader::File slc = t.read("run.slc");
                 const hareader::File out = t.read("xout.har");
                 for (const auto& [what, array, sets] :
                      std::vector<std::tuple<std::string, const hareader::Array*, std::vector<Names>>>{
                          {"updated FINP", updated.find("FINP"), {kFac, kSect}},
                          {"updated HOUS", updated.find("HOUS"), {kSect}},
                          {"SLC FSHR", labelledArray(slc, "FSHR"), {kFac, kSect}},
                          {"SLC FACCONT", labelledArray(slc, "FACCONT"), {kFac, kSect}},
                          {"SLC MOBSHR", labelledArray(slc, "MOBSHR"), {{"lab"}, kSect}},
                          {"xwrite FACINP", out.find("XFIN"), {kFac, kSect}},
                      }) {
                     ASSERT_NE(array, nullptr) << what;
                     EXPECT_EQ(labels(*array), sets) << what;
                 }
                 const hareader::Array* written = out.find("XFIN");
                 EXPECT_EQ(written->reals, economy::kFactorPayments);
             }},
        {.what = "a display of a coefficient",
         .statements = "method = euler ;\nsteps = 2 ;\nxdisplay HSHR ;\n",
         .shown = {"Displaying 'HSHR'"},
         .check =
             [](WholeRunsSets& t) {
                 // Budget shares of the base data: each sector's output over the income.
                 const std::string display = testing_support::readText(t.file("run.dis"));
                 EXPECT_TRUE(shows(display, "Display of (all of) 'HSHR(SECT)'.")) << display;
                 EXPECT_TRUE(shows(display, "agri manu")) << display;
                 EXPECT_TRUE(shows(display, "1 0.555556 0.444444 1.000000")) << display;
             }},
    });
}

// The post-simulation job forms its own sets and writes from the updated data, after a
// simulation whose results and updated data it leaves in place.
TEST_F(WholeRunsSets, PostSimulationJob)
{
    const std::string job = std::string(kOutFile) +
                            "xpostsim (begin) ;\nxset PS size 3 ;\nxset PT (t1 - t2) ;\n"
                            "xwrite FACINP to file xout header \"PFIN\" ;\nxwrite (set) PT to file xout header \"PT\" ;\n"
                            "xpostsim (end) ;\n";
    runCases({
        {.what = "Gragg 2 steps",
         .statements = "method = gragg ;\nsteps = 2 ;\n" + job,
         .shown = {"---> Starting the Post-sim Job", "Set 'PS'", "[Set has size 3.]", "Set 'PT'",
                   "[Set has size 2.]", "[Finished the Post-sim Job.]"},
         .check =
             [](WholeRunsSets& t) {
                 EXPECT_TRUE(fs::is_regular_file(t.file("run.sl4")));
                 EXPECT_EQ(t.setElements("xout.har", "PT"), (Names{"t1", "t2"}));
                 const hareader::File updated = t.read("upd.har");
                 const hareader::File out = t.read("xout.har");
                 const hareader::Array* data = updated.find("FINP");
                 const hareader::Array* written = out.find("PFIN");
                 ASSERT_TRUE(data && written);
                 EXPECT_EQ(written->reals, data->reals);
                 EXPECT_EQ(labels(*written), (std::vector<Names>{kFac, kSect}));
                 const std::vector<double> exact = updatedPayments();
                 for (size_t k = 0; k < exact.size(); ++k) EXPECT_NEAR(written->reals[k], exact[k], 1e-4 * exact[k]) << k;
                 // The sets of the job are on the Solution Coefficients file with the model's.
                 const hareader::File slc = t.read("run.slc");
                 const hareader::Array* names = slc.find("STNM");
                 ASSERT_NE(names, nullptr);
                 EXPECT_EQ(trimmedAll(names->strings), (Names{"FAC", "MOB", "SECT", "PS", "PT"}));
             }},
    });
}

// A number beyond the range of a 4-byte real is the user's slip: the statement or the
// file is refused with the message any other bad number gets, where it stands.
TEST_F(WholeRunsSets, NumbersBeyondTheRangeOfARealAreRefused)
{
    const std::string euler = "method = euler ;\nsteps = 2 ;\n";
    const std::string open = "exogenous xfs pnum ;\nrest endogenous ;\n";
    runCases({
        {.what = "a shock statement's value",
         .statements = euler,
         .shown = {"Shock value input '1e39' not as expected.", "(E-problem converting character to real in shock command)"},
         .status = 1,
         .closure = open + "shock xfs(\"lab\") = 1e39 ;\n"},
        {.what = "a uniform shock",
         .statements = euler,
         .shown = {"Expected a real number but found '-1E40'.",
                   "(E-problem converting character to real in shock command)"},
         .status = 1,
         .closure = open + "shock xfs = uniform -1E40 ;\n"},
        {.what = "a value of a shock file",
         .statements = euler,
         .shown = {"Expecting one or more real numbers.", "(Text data file 'shk.txt', line 2.)", "(E-Error reading shocks)"},
         .status = 1,
         .closure = open + "shock xfs = file shk.txt ;\n",
         .inputs = {{"shk.txt", "2 real ;\n10 1e39\n"}}},
    });
}

}  // namespace
