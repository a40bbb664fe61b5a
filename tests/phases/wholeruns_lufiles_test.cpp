// Whole runs of the test model that reach its LU files, its coefficient-value and
// information files and the traces of its failures, one row per behaviour (wholerun.h):
// an old LU file serving every pass of a multi-step run, the UDC, AVC and CVL files
// completed and closed once, the SVI and Closure Information files with their list of
// variables outside the system, the Solution file in the older "4b" form, and failures
// that show their status once and leave no work file behind.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "phases/wholerun.h"
#include "support/economy.h"
#include "support/hareader.h"

namespace wholeruns_lufiles_test {

namespace {

namespace fs = std::filesystem;
using wholerun::kOutputs;
using wholerun::Row;

constexpr const char* kGragg = "method = gragg ;\nsteps = 2 4 6 ;\n";

// An earlier run, with data and summary files of its own, that saves its Equations, BCV and
// LU files under "old" (with SP28 when `sp28`).
wholerun::File savingRun(bool sp28)
{
    return {"save.cmf", std::string("auxiliary files = economy ;\nfile basedata = base.har ;\nfile summary = sum0.har ;\n"
                                    "updated file basedata = upd0.har ;\nverbal description = an earlier run ;\n{closure}"
                                    "method = euler ;\nsteps = 2 ;\nequations file = old ;\nBCV file = old ;\n"
                                    "save LU file old ;\n") +
                            (sp28 ? "M28 = yes ;\n" : "")};
}

// The run on the earlier run's files: its closure and decomposition from the old LU file.
std::string reusingRun(bool sp28)
{
    return std::string("{files}shock xfs(\"lab\") = 10 ;\nuse equations file old ;\nuse LU file old ;\n") +
           (sp28 ? "M28 = yes ;\n" : "") + kGragg;
}

// The words of a text file, line by line.
std::vector<std::string> linesOf(const fs::path& file)
{
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// After "#NCVARIABLES" the count of the model's variables outside the condensed system
// (neither condensed nor backsolved), then one line for each.
void listsTheVariablesOutsideTheSystem(const fs::path& file)
{
    SCOPED_TRACE(file.filename().string());
    const std::vector<std::string> lines = linesOf(file);
    size_t at = 0;
    while (at < lines.size() && lines[at] != "#NCVARIABLES") ++at;
    ASSERT_LT(at + 1, lines.size()) << "no #NCVARIABLES list";
    int outside = 0;
    for (const auxfixture::Variable& v : economy::economyModel().variables) outside += v.status != 'c' && v.status != 'b';
    EXPECT_EQ(std::stoi(lines[at + 1]), outside);
    EXPECT_EQ(lines.size(), at + 2 + static_cast<size_t>(outside)) << "the list ends the file";
}

// A coefficient's values as one of the files keeps them under `header`.
std::vector<float> valuesOf(const fs::path& file, const std::string& header)
{
    const hareader::File f = hareader::read(file.string());
    EXPECT_TRUE(f.ok()) << file << ": " << (f.problems.empty() ? "" : f.problems.front());
    const hareader::Array* a = f.find(header);
    EXPECT_TRUE(a) << header << " not on " << file;
    return a ? a->reals : std::vector<float>{};
}

// The records of a file, framed by their lengths as 4-byte little-endian integers.
std::vector<std::string> recordsOf(const fs::path& file)
{
    const std::vector<unsigned char> bytes = testing_support::readBytes(file.string());
    std::vector<std::string> records;
    for (size_t at = 0; at + 4 <= bytes.size();) {
        const uint32_t n = bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
        if (at + 8 + n > bytes.size()) break;
        records.emplace_back(bytes.begin() + static_cast<long>(at + 4), bytes.begin() + static_cast<long>(at + 4 + n));
        at += 8 + n;
    }
    return records;
}

// The write type a file states: the last two characters of the data record two records
// after the one holding "XXWT" alone (its descriptor between). Blank when the file has no
// such records.
std::string writeType(const fs::path& file)
{
    const std::vector<std::string> records = recordsOf(file);
    for (size_t k = 0; k + 2 < records.size(); ++k)
        if (records[k] == "XXWT" && records[k + 2].size() >= 2) return records[k + 2].substr(records[k + 2].size() - 2);
    return "";
}

// A run on the earlier run's files over two subintervals with automatic accuracy, whose
// first subinterval is redone.
Row redoneRun(std::string name, const std::string& cmf)
{
    return {.name = std::move(name),
            .cmf = cmf + "automatic accuracy = yes ;\nsubintervals = 2 ;\n",
            .files = {savingRun(false)},
            .before = {"save.cmf"},
            .words = {"-aaflsi=1"},
            .shows = {"Redoing subinterval number 1."},
            .kept = {"run.sl4", "upd.har", "run.aal"},
            .check = wholerun::exact(1e-5, 1e-6)};
}

const std::vector<Row> kLuFiles = {
    // Pass 2 stores its own pattern and pivots after the markers the old file's pass leaves.
    {.name = "OldSp48LuFileServesEveryPass",
     .cmf = reusingRun(false),
     .files = {savingRun(false)},
     .before = {"save.cmf"},
     .hides = {"unable to find header"},
     .kept = {"run.sl4", "upd.har"},
     .check = wholerun::exact(1e-5, 1e-6)},
    {.name = "OldSp28LuFileServesEveryPass",
     .cmf = reusingRun(true),
     .files = {savingRun(true)},
     .before = {"save.cmf"},
     .kept = {"run.sl4", "upd.har"},
     .check = wholerun::exact(1e-5, 1e-6)},
    // A first subinterval redone by automatic accuracy reads its equations from the old
    // Equations file again, and its decomposition from the old LU file again.
    redoneRun("RedoneFirstSubintervalOnAnOldEquationsFile",
              "{files}{closure}use equations file old ;\nuse BCV file old ;\n" + std::string(kGragg)),
    redoneRun("RedoneFirstSubintervalOnAnOldLuFile", reusingRun(false)),
};
WHOLE_RUN_TABLE(LuFiles, kLuFiles);

// A closure whose shocks meet twice in one row, out of the order of their columns: the
// numeraire's equation gives pnum (the last column) before p("agri") (the first).
constexpr const char* kPriceClosure = "exogenous pnum p(\"agri\") xfs(\"cap\") ;\nrest endogenous ;\n"
                                      "shock pnum = 1 ;\nshock p(\"agri\") = 3 ;\n";

// An earlier run of the price closure named `name` (its Solution file name.sl4, its updated
// data name.har), with `more` statements.
wholerun::File priceRun(const std::string& name, const std::string& more)
{
    return {name + ".cmf", "auxiliary files = economy ;\nfile basedata = base.har ;\nfile summary = " + name +
                               "sum.har ;\nupdated file basedata = " + name + ".har ;\nverbal description = " + name +
                               " ;\n" + kPriceClosure + more + kGragg};
}

// The plain run, the run writing its Equations and BCV files and the run reusing them give
// the same Solution file and updated data, bit for bit (the reusing run has no levels values).
void sameAnswersOnEveryPath(const fs::path& dir)
{
    const std::string plain = (dir / "plain").string(), writer = (dir / "write").string(), reuse = (dir / "run").string();
    EXPECT_EQ(hareader::bitDepartures(plain + ".sl4", writer + ".sl4", {}), "");
    EXPECT_EQ(hareader::bitDepartures(plain + ".sl4", reuse + ".sl4", {"VCLE", "LV61", "LVOK", "LEVB", "LEVA"}), "");
    EXPECT_EQ(hareader::bitDepartures(plain + ".har", writer + ".har", {}), "");
    EXPECT_EQ(hareader::bitDepartures(plain + ".har", (dir / "upd.har").string(), {}), "");
}

// The rows of a model's condensed system: the equations of its condensed blocks.
int32_t condensedRows(const auxfixture::Model& model)
{
    int32_t rows = 0;
    for (const auxfixture::Equation& e : model.equations) {
        if (e.status != 'c') continue;
        int32_t block = 1;
        for (int32_t set : e.sets) block *= static_cast<int32_t>(model.sets[static_cast<size_t>(set - 1)].elements.size());
        rows += block;
    }
    return rows;
}

// The Equations file of the run writing it under debug option 184 is in the older form its
// XXWT names: the record after the header record NROW is four blanks and the number of rows.
// The run reusing it (without the option) gives the plain run's Solution file and updated
// data, bit for bit.
void fourBEquationsServeTheReuse(const fs::path& dir)
{
    EXPECT_EQ(writeType(dir / "eqs.eq4"), "4b");
    const std::vector<std::string> records = recordsOf(dir / "eqs.eq4");
    const auto nrow = std::find(records.begin(), records.end(), "NROW");
    ASSERT_TRUE(nrow != records.end() && nrow + 1 != records.end()) << "no NROW on eqs.eq4";
    const std::string& count = *(nrow + 1);
    ASSERT_EQ(count.size(), 8u);
    EXPECT_EQ(count.substr(0, 4), "    ");
    int32_t rows = 0;
    memcpy(&rows, count.data() + 4, 4);
    EXPECT_EQ(rows, condensedRows(economy::economyModel()));
    const std::string plain = (dir / "plain").string();
    EXPECT_EQ(hareader::bitDepartures(plain + ".sl4", (dir / "run.sl4").string(), {"VCLE", "LV61", "LVOK", "LEVB", "LEVA"}),
              "");
    EXPECT_EQ(hareader::bitDepartures(plain + ".har", (dir / "write.har").string(), {}), "");
    EXPECT_EQ(hareader::bitDepartures(plain + ".har", (dir / "upd.har").string(), {}), "");
}

const std::vector<Row> kEquationsFilePaths = {
    {.name = "ShockedEntriesOutOfColumnOrderGiveTheSameBitsWhetherTheEquationsAreWrittenOrReused",
     .cmf = std::string("{files}") + kPriceClosure + "use equations file eqs ;\nuse BCV file eqs ;\n" + kGragg,
     .files = {priceRun("plain", ""), priceRun("write", "equations file = eqs ;\nBCV file = eqs ;\n")},
     .before = {"plain.cmf", "write.cmf"},
     .kept = {"run.sl4", "upd.har"},
     .inspect = sameAnswersOnEveryPath},
    {.name = "EquationsFileIn4bFormGivesTheSameBitsWhenReused",
     .cmf = std::string("{files}") + kPriceClosure + "use equations file eqs ;\nuse BCV file eqs ;\n" + kGragg,
     .files = {priceRun("plain", ""),
               priceRun("write", "equations file = eqs ;\nBCV file = eqs ;\ndebug options = 184 ;\n")},
     .before = {"plain.cmf", "write.cmf"},
     .kept = {"run.sl4", "upd.har"},
     .inspect = fourBEquationsServeTheReuse},
};
WHOLE_RUN_TABLE(EquationsFilePaths, kEquationsFilePaths);

const std::vector<Row> kValueFiles = {
    // The UDC file holds the coefficients after the simulation: factor payments as the
    // updated data (judged against the answer) hold them.
    {.name = "UdcFileCompletedAndKept",
     .cmf = std::string("{files}{closure}UDC file = yes ;\n") + kGragg,
     .kept = wholerun::plus(kOutputs, {"run.udc"}),
     .check = wholerun::exact(1e-5, 1e-6),
     .inspect =
         [](const fs::path& dir) { EXPECT_EQ(valuesOf(dir / "run.udc", "0001"), valuesOf(dir / "upd.har", "FINP")); }},
    // The AVC file averages each coefficient over its values before (SLC) and after (UDC).
    {.name = "AvcFileCompletedAndKept",
     .cmf = std::string("{files}{closure}UDC file = yes ;\nAVC file = yes ;\n") + kGragg,
     .kept = wholerun::plus(kOutputs, {"run.udc", "run.avc"}),
     .check = wholerun::exact(1e-5, 1e-6),
     .inspect =
         [](const fs::path& dir) {
             const std::vector<float> before = valuesOf(dir / "run.slc", "0001"),
                                      after = valuesOf(dir / "run.udc", "0001"),
                                      average = valuesOf(dir / "run.avc", "0001");
             ASSERT_EQ(average.size(), before.size());
             ASSERT_EQ(after.size(), before.size());
             for (size_t k = 0; k < before.size(); ++k)
                 EXPECT_NEAR(average[k], 0.5 * (before[k] + after[k]), 1e-4 * after[k]) << k;
         }},
    // Without a simulation the CVL file gets the coefficients at the start, under its own
    // name and stamp, and is kept as a CVL file, not reported as an SLC file.
    {.name = "CvlFileWrittenForDelvemod",
     .cmf = "{files}{closure}simulation = no ;\nCVL file = yes ;\n",
     .shows = {"(CVL (Coefficient Values) file [for DELVEMOD] is", "(Writing the Coefficient Values (CVL) file.)"},
     .hides = {"SLC file is", "Solution Coefficients (SLC) file"},
     .kept = {"run.cvl", "sum.har"},
     .inspect =
         [](const fs::path& dir) {
             EXPECT_EQ(valuesOf(dir / "run.cvl", "0001"), economy::kFactorPayments);
             const hareader::File f = hareader::read((dir / "run.cvl").string());
             const hareader::Array* stamp = f.find("XXTD");
             ASSERT_TRUE(stamp);
             EXPECT_EQ(stamp->trimmedLongName(), "when CVL file created");
         }},
    {.name = "SviAndClosureInformationFilesListTheVariablesOutsideTheSystem",
     .cmf = std::string("{files}{closure}SVI file = run.svi ;\nclosure information file = run.cli ;\n") + kGragg,
     .shows = {"(Set/Variable Information file is 'run.svi'.)", "(Closure Information file is 'run.cli'.)"},
     .kept = wholerun::plus(kOutputs, {"run.svi", "run.cli"}),
     .check = wholerun::exact(1e-5, 1e-6),
     .inspect =
         [](const fs::path& dir) {
             listsTheVariablesOutsideTheSystem(dir / "run.svi");
             listsTheVariablesOutsideTheSystem(dir / "run.cli");
         }},
    // Debug option 184: the Solution file is written in the older form its XXWT names.
    {.name = "DebugOption184WritesTheSolutionFileIn4bForm",
     .cmf = std::string("{files}{closure}debug options = 184 ;\n") + kGragg,
     .kept = kOutputs,
     .inspect =
         [](const fs::path& dir) { EXPECT_EQ(writeType(dir / "run.sl4"), "4b"); }},
};
WHOLE_RUN_TABLE(ValueFiles, kValueFiles);


// Runs that fail: each shows its status once, in the trace of the routine that set it,
// and leaves none of the work files it made. (Their other leftovers are the business of
// the closing of the data files.)
struct Failure {
    std::string what;
    std::string statements;  // the Command file, placeholders as in the table's rows
    std::vector<wholerun::File> files{};
    std::vector<std::string> before{};
    std::vector<std::string> shown{};
    std::vector<std::string> hidden{};
    std::vector<std::string> absent{};
};

class FailingRuns : public EconomyRun {
protected:
    void check(const Failure& f)
    {
        SCOPED_TRACE(f.what);
        for (const wholerun::File& file : f.files)
            testing_support::writeText(dir.file(file.name), wholerun::expand(file.content));
        for (const std::string& earlier : f.before) {
            const auto r = testing_support::runProgram({"-cmf", earlier}, dir.path().string(), "", program());
            ASSERT_EQ(r.status, 0) << r.output;
        }
        testing_support::writeText(dir.file("run.cmf"), wholerun::expand(f.statements));
        const auto r = testing_support::runProgram({"-cmf", "run.cmf"}, dir.path().string(), "", program());
        EXPECT_EQ(r.status, 1) << r.output;
        for (const std::string& t : f.shown) EXPECT_TRUE(shows(r.output, t)) << "missing: " << t << "\n" << r.output;
        for (const std::string& t : f.hidden) EXPECT_FALSE(shows(r.output, t)) << "shown: " << t << "\n" << r.output;
        EXPECT_FALSE(shows(r.output, "This is probably the result of an internal program error.")) << r.output;
        for (const std::string& name : f.absent) EXPECT_FALSE(fs::exists(dir.file(name))) << name << " is left";
    }
};

TEST_F(FailingRuns, ShowTheirStatusOnceAndLeaveNoWorkFile)
{
    const std::string closure = "exogenous xfs pnum ;\nrest endogenous ;\n";
    const Failure cases[] = {
        {.what = "an LU file of SP48 in a run asking for SP28",
         .statements = reusingRun(true),
         .files = {savingRun(false)},
         .before = {"save.cmf"},
         .shown = {"%% Old LU file comes from SP48. So please remove \"M28 = yes ;\" from your Command file and "
                   "rerun this.",
                   "(ERROR RETURN FROM ROUTINE: YQSIM) (E-LU from SP48 but asked to use SP28) "
                   "(ERROR RETURN FROM ROUTINE: YQEQB)"}},
        {.what = "an LU file of SP28 in a run asking for SP48",
         .statements = reusingRun(false),
         .files = {savingRun(true)},
         .before = {"save.cmf"},
         .shown = {"%% Old LU file comes from SP28. So please add \"M28 = yes ;\" to your Command file and rerun this.",
                   "(ERROR RETURN FROM ROUTINE: YQSIM) (E-LU from SP28 but asked to use SP48) "
                   "(ERROR RETURN FROM ROUTINE: YQEQB)"}},
        {.what = "components made exogenous twice",
         .statements = "{files}exogenous xfs pnum xfs ;\nrest endogenous ;\nshock xfs(\"lab\") = 10 ;\n" +
                       std::string(kGragg),
         .shown = {"(ERROR RETURN FROM ROUTINE: ENINCF) (E-Components specified more than once) "
                   "(ERROR RETURN FROM ROUTINE: ENINI) (ERROR RETURN FROM ROUTINE: YQEN)"}},
        {.what = "a second statement taking the closure from a file",
         .statements = "{files}take closure from environment file one ;\ntake closure from environment file two ;\n"
                       "shock xfs(\"lab\") = 10 ;\n" +
                       std::string(kGragg),
         // The file is there: the statements are judged.
         .files = {{"one.en4", ""}},
         .shown = {"(ERROR RETURN FROM ROUTINE: ENINI) (E-Repeated command not allowed here) "
                   "(ERROR RETURN FROM ROUTINE: YQEN)"}},
        {.what = "a subtotal over no shocked component",
         .statements = "{files}{closure}subtotal p = prices ;\n" + std::string(kGragg),
         .shown = {"(ERROR RETURN FROM ROUTINE: SGUIST) (E-Nothing summed over) (ERROR RETURN FROM ROUTINE: YQPROG)"}},
        {.what = "a rate% shock of a variable without levels values",
         .statements = "{files}" + closure + "shock pnum = rate% 10 ;\n" + kGragg,
         .shown = {"Hence the corresponding \"rate%\" statement is not allowed.", "(E-Values of coeff not available)"},
         .hidden = {"rate\\%"}},
        // The element work file lives only while the model's tables are loaded.
        {.what = "an error in the extra statements",
         .statements = "{files}{closure}xwrite nosuch to terminal ;\n" + std::string(kGragg),
         .shown = {"(E-Errors found in \"extra\" statements on Command file)"},
         .absent = {"run.el2"}},
        // The intermediate update files of the extrapolation, written and deleted by the
        // first subinterval, are not opened again at the end.
        {.what = "accuracy too low before the last subinterval",
         .statements = "{files}" + closure + "shock xfs(\"lab\") = 900 ;\nmethod = euler ;\nsteps = 1 2 3 ;\n"
                       "subintervals = 2 ;\n",
         .shown = {"(E-Accuracy too low)"},
         .hidden = {"UNABLE TO OPEN FILE"},
         .absent = {"upd.ud5", "upd.ud6", "upd.ud7"}},
    };
    for (const Failure& f : cases) {
        check(f);
        for (const auto& entry : fs::directory_iterator(dir.path())) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("economy", 0) != 0 && name != "base.har") fs::remove_all(entry.path());
        }
    }
}

}  // namespace

}  // namespace wholeruns_lufiles_test
