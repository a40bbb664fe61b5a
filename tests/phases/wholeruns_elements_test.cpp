// Whole runs of the test model whose extra statements write and display coefficients at
// a quoted element of a set, above all of SECT, whose elements are read from the data
// and so unknown while the statements are checked: the values shown and written are
// checked against shares worked out here from the base data, read with the tests' own
// Header Array reader; an element that is not in its set stops the run with a message
// naming both (one row per behaviour, wholerun.h).
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "phases/program_fixture.h"
#include "phases/wholerun.h"
#include "support/economy.h"
#include "support/hareader.h"
#include "support/support.h"

namespace wholeruns_elements_test {

namespace {

namespace fs = std::filesystem;

using wholerun::kOutputs;
using wholerun::Row;

constexpr const char* kGragg = "method = gragg ;\nsteps = 2 4 6 ;\n";
constexpr const char* kOutFile = "xfile (new) xout ;\nfile xout = xout.har ;\n";

// The reals under `header` of file `name` in the run's folder; a file with problems fails
// the test.
std::vector<double> reals(const fs::path& dir, const std::string& name, const std::string& header)
{
    const hareader::File f = hareader::read((dir / name).string());
    EXPECT_TRUE(f.ok()) << name << ": " << (f.problems.empty() ? "" : f.problems.front());
    const hareader::Array* a = f.find(header);
    return a ? std::vector<double>(a->reals.begin(), a->reals.end()) : std::vector<double>{};
}

// The factors' shares in the cost of sector `j` (0-based): its column of the factor
// payments FINP (FAC x SECT, column by column) of `data` over the column's sum.
std::vector<double> costShares(const fs::path& dir, std::size_t j, const std::string& data = "base.har")
{
    const std::vector<double> payments = reals(dir, data, "FINP");
    const std::size_t factors = economy::kFactors.size();
    if (payments.size() != factors * economy::kSectors.size()) return {};
    std::vector<double> shares(payments.begin() + static_cast<long>(j * factors),
                               payments.begin() + static_cast<long>((j + 1) * factors));
    double cost = 0.0;
    for (double v : shares) cost += v;
    for (double& v : shares) v /= cost;
    return shares;
}

// Sector `j`'s share of the household budget: its spending HOUS over the income, the sum
// of all factor payments.
double budgetShare(const fs::path& dir, std::size_t j)
{
    const std::vector<double> spending = reals(dir, "base.har", "HOUS");
    double income = 0.0;
    for (double v : reals(dir, "base.har", "FINP")) income += v;
    return j < spending.size() ? spending[j] / income : -1.0;
}

// A row of a displayed table as the Display file shows it: the row number, each value
// with six decimals and, for more than one value, their total.
std::string displayRow(const std::vector<double>& values)
{
    std::string row = "1";
    double total = 0.0;
    char number[32];
    for (double v : values) {
        std::snprintf(number, sizeof number, " %.6f", v);
        row += number;
        total += v;
    }
    if (values.size() > 1) {
        std::snprintf(number, sizeof number, " %.6f", total);
        row += number;
    }
    return row;
}

void expectShown(const std::string& text, const std::string& wanted)
{
    EXPECT_TRUE(shows(text, wanted)) << "missing: " << wanted << "\n" << text;
}

std::string displayFile(const fs::path& dir) { return testing_support::readText((dir / "run.dis").string()); }

void expectNear(const std::vector<double>& got, const std::vector<double>& want, const std::string& what)
{
    ASSERT_EQ(got.size(), want.size()) << what;
    for (std::size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], want[k], 1e-6) << what << " value " << k + 1;
}

const std::vector<Row> kElementArguments = {
    // The sectors are read from the data: "agri" stands for a one-element subset of SECT,
    // checked against the sectors once they are read.
    {.name = "DisplayAtAnElementOfASetReadFromTheData",
     .cmf = std::string("{files}{closure}") + kGragg + "xdisplay (all,f,FAC) FSHR(f,\"agri\") ;\n",
     .shows = {"'S@agri' as a subset of 'SECT'"},
     .hides = {"Unexpected STELST"},
     .kept = wholerun::plus(kOutputs, {"run.dis"}),
     .check = wholerun::exact(1e-5, 1e-6),
     .inspect =
         [](const fs::path& dir) {
             const std::string display = displayFile(dir);
             expectShown(display, "Display of the FSHR(FAC,S@agri) part of 'FSHR(FAC,SECT)'.");
             expectShown(display, "lab cap " + displayRow(costShares(dir, 0)));
         }},
    // Writes to a file and to the log and a display, elements of SECT alone and beside one
    // of a set the model names; "manu" used twice, "agri" in a write of read data.
    {.name = "WritesAndDisplaysAtElementsOfASetReadFromTheData",
     .cmf = std::string("{files}{closure}") + kGragg + kOutFile +
            "xwrite (all,f,FAC) FSHR(f,\"manu\") to file xout header \"FMAN\" ;\n"
            "xwrite HSHR(\"agri\") to file xout header \"HAGR\" ;\n"
            "xwrite (all,f,FAC) FACINP(f,\"agri\") to terminal ;\n"
            "xdisplay FSHR(\"cap\",\"manu\") ;\n",
     .shows = {"Values of FACINP(FAC,S@agri) - an array of size 2x1", "'S@manu' as a subset of 'SECT'"},
     .hides = {"Unexpected STELST"},
     .kept = wholerun::plus(kOutputs, {"run.dis", "xout.har"}),
     .check = wholerun::exact(1e-5, 1e-6),
     .inspect =
         [](const fs::path& dir) {
             const std::vector<double> manu = costShares(dir, 1);
             ASSERT_EQ(manu.size(), 2u);
             expectNear(reals(dir, "xout.har", "FMAN"), manu, "FSHR(f,\"manu\")");
             expectNear(reals(dir, "xout.har", "HAGR"), {budgetShare(dir, 0)}, "HSHR(\"agri\")");
             const std::string display = displayFile(dir);
             expectShown(display, "Display of the FSHR(\"cap\",S@manu) part of 'FSHR(FAC,SECT)'.");
             expectShown(display, displayRow({manu[1]}));
         }},
    // The post-simulation job finds its own one-element set and displays the updated data.
    {.name = "PostSimulationDisplayAtAnElementOfASetReadFromTheData",
     .cmf = std::string("{files}{closure}") + kGragg +
            "xpostsim (begin) ;\nxdisplay (all,f,FAC) FSHR(f,\"manu\") ;\nxpostsim (end) ;\n",
     .shows = {"'S@manu' as a subset of 'SECT'", "[Finished the Post-sim Job.]"},
     .hides = {"Unexpected STELST"},
     .kept = wholerun::plus(kOutputs, {"run.dis"}),
     .check = wholerun::exact(1e-5, 1e-6),
     .inspect =
         [](const fs::path& dir) {
             const std::string display = displayFile(dir);
             expectShown(display, "Display of the FSHR(FAC,S@manu) part of 'FSHR(FAC,SECT)'.");
             expectShown(display, "lab cap " + displayRow(costShares(dir, 1, "upd.har")));
         }},
};
WHOLE_RUN_TABLE(ElementArguments, kElementArguments);

// An element that is not in its set: refused while the statements are checked when the
// set's elements are named in the model, once the data are read when they come from the
// data; either way the message names the element and the set.
constexpr const char* kJohansen = "method = johansen ;\n";
const std::vector<Row> kElementsNotInTheSet = {
    {.name = "ElementNotInASetReadFromTheData",
     .cmf = std::string("{files}{closure}") + kJohansen + "xdisplay (all,f,FAC) FSHR(f,\"fish\") ;\n",
     .status = 1,
     .shows = {"element 'fish' of set 'S@fish' is not an element of set 'SECT'.",
               "(E-Subset declaration not satisfied)", "(The program terminated with an error.)"},
     .hides = {"Unexpected STELST", "internal program error"},
     // Stopped before it displayed anything: its Display file, holding its heading only, goes.
     .gone = {"sum.har", "upd.har", "run.dis"}},
    {.name = "ElementNotInASetNamedInTheModel",
     .cmf = std::string("{files}{closure}") + kJohansen + "xdisplay (all,j,SECT) FSHR(\"fish\",j) ;\n",
     .status = 1,
     .shows = {"xdisplay (all,j,SECT) FSHR(\"fish\",j) ;", "Expected an element of the set 'FAC'.",
               "(E-Errors found in \"extra\" statements on Command file)"},
     .hides = {"internal program error"},
     .kept = {"zkxx1.log"},  // a run refused this early keeps the log that caught its output
     .gone = {"sum.har", "upd.har", "run.dis"}},
};
WHOLE_RUN_TABLE(ElementsNotInTheSet, kElementsNotInTheSet);

}  // namespace

}  // namespace wholeruns_elements_test
