// The real program, vask, on the synthetic VASK description the generator writes (the
// formula side and the equations side, support/vaskmodel.h and support/vaskequations.h):
// its Auxiliary files beside a copy of the program, its base data and the Command file of
// the description with a method. The program's log shows which statement each driver
// carried out, so the order of the statements in it is the order in which the drivers
// consumed their records. The Solution file and the updated data are read back with the
// tests' own Header Array reader. Damaged data and the Auxiliary files of another model
// end the run cleanly through the error exit.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "generated/vaskmodel.h"
#include "phases/program_fixture.h"
#include "support/hareader.h"
#include "support/vaskcondition.h"
#include "support/vaskequations.h"
#include "support/vaskmodel.h"

namespace vaskrun_test {

namespace {

constexpr vaskfixture::DescriptionPart kParts[] = {vaskfixture::formulaSide, vaskequations::equationSide};

// The description, built once: finding its closure takes a while.
const vaskfixture::Description& description()
{
    static const vaskfixture::Description d = vaskfixture::describe(kParts);
    return d;
}

const std::vector<std::string> kJohansen = {"method = johansen ;"};
const std::vector<std::string> kGragg = {"method = gragg ;", "steps = 2 4 6 ;"};

// The description's own shock statement.
std::string exampleShock()
{
    for (const std::string& line : description().command)
        if (line.starts_with("shock ")) return line;
    return {};
}

// The description's shock statement with its uniform value made `value`.
std::string uniformShock(const std::string& value)
{
    const std::string line = exampleShock();
    return line.substr(0, line.find("uniform ")) + "uniform " + value + " ;";
}

// The description's Command file (or the `statements` given) with its shock statement made
// `shock`, and the method's lines.
std::string commandFile(const std::vector<std::string>& method, const std::string& shock,
                        const std::vector<std::string>& statements = description().command)
{
    std::string text;
    for (const std::string& line : statements) text += (line.starts_with("shock ") ? shock : line) + "\n";
    for (const std::string& line : method) text += line + "\n";
    return text;
}

// The description's Command file without its closure, which a run reusing an LU file takes
// from there.
std::vector<std::string> withoutClosure(const std::vector<std::string>& statements)
{
    std::vector<std::string> kept;
    bool closure = false;
    for (const std::string& line : statements) {
        if (line.starts_with("exogenous ") || line.starts_with("rest ") || line.starts_with("swap ")) closure = true;
        if (!closure) kept.push_back(line);
        if (closure && line.ends_with(";")) closure = false;
    }
    return kept;
}

// A folder holding a copy of the program with the Auxiliary files of `auxiliary`.
std::string place(const testing_support::TempDir& dir, const auxfixture::Model& auxiliary, const std::string& folder)
{
    const std::string at = dir.file(folder);
    std::filesystem::create_directory(at);
    std::filesystem::copy_file(VASK_PROGRAM, at + "/vask");
    auxfixture::writeAuxiliaryFiles(auxiliary, at + "/vask");
    return at;
}

// Makes `folder` ready for a run on the description with the base data of `data` (the
// description's own unless a case damages it) and the Command file run.cmf of `method`
// and `shock`; returns the folder.
std::string prepare(const testing_support::TempDir& dir, const auxfixture::Model& data, const std::string& folder,
                    const std::vector<std::string>& method, const std::string& shock)
{
    const std::string at = place(dir, description().model, folder);
    auxfixture::writeDataFile(data, at + "/basedata.har");
    testing_support::writeText(at + "/run.cmf", commandFile(method, shock));
    return at;
}

testing_support::RunResult runIn(const std::string& at)
{
    return testing_support::runProgram({"-cmf", "run.cmf"}, at, "", at + "/vask");
}

// Runs the program in `folder` as `prepare` makes it ready.
testing_support::RunResult run(const testing_support::TempDir& dir, const auxfixture::Model& data,
                               const std::string& folder, const std::vector<std::string>& method,
                               const std::string& shock = uniformShock("1"))
{
    return runIn(prepare(dir, data, folder, method, shock));
}

// The passes and the statements carried out, in output order: "pass" for the start of a
// pass, "set S" for a SET statement of set S, "subset S of B" for a SUBSET statement,
// "read C" for a READ statement of coefficient C.
std::vector<std::string> statementSequence(const std::string& output)
{
    const std::regex re(R"(Beginning (the preliminary pass|pass number)|\n Set '(\w+)'|\n '(\w+)' as a subset of '(\w+)'|)"
                        R"(\n Reading '(\w+)')");
    std::vector<std::string> seq;
    for (auto it = std::sregex_iterator(output.begin(), output.end(), re); it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        if (m[1].matched) seq.push_back("pass");
        else if (m[2].matched) seq.push_back("set " + m[2].str());
        else if (m[3].matched) seq.push_back("subset " + m[3].str() + " of " + m[4].str());
        else seq.push_back("read " + m[5].str());
    }
    return seq;
}

std::string setName(int32_t set) { return "SET" + std::string(set < 10 ? "0" : "") + std::to_string(set); }

// What the description's records make the drivers carry out: on the preliminary pass the
// SET and SUBSET statements (reads wait for the first step), on the first step the READ
// statements but the carried ones, which wait for the later steps (the sets are formed and
// are not reported again).
std::vector<std::string> expectedSequence(const auxfixture::Model& m)
{
    std::vector<std::string> preliminary{"pass"}, firstStep{"pass"};
    for (const vaskfixture::Record& r : vaskfixture::passRecords()) {
        if (r.kind == "st") {
            preliminary.push_back("set " + setName(r.number));
        } else if (r.kind == "ss") {
            const vaskfixture::SubsetShape shape = vaskfixture::subsetShape(r.number);
            preliminary.push_back("subset " + setName(shape.small) + " of " + setName(shape.big));
        } else if (r.kind == "rd" && !r.carried) {
            firstStep.push_back("read " + m.coefficients[static_cast<std::size_t>(r.number - 1)].name);
        }
    }
    preliminary.insert(preliminary.end(), firstStep.begin(), firstStep.end());
    return preliminary;
}

// The text from the first step's banner on.
std::string firstStep(const std::string& output) { return output.substr(std::min(output.find("Beginning pass number 1"), output.size())); }

// One Johansen run with a uniform shock of 1, shared by the tests that look at it and made
// when the first of them does, so that a test run alone that does not look at it (as ctest
// runs each test) does not wait for it.
class VaskRun : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir = new testing_support::TempDir;
        at = dir->file("johansen") + "/";
    }
    static void TearDownTestSuite()
    {
        delete reused;
        reused = nullptr;
        delete writer;
        writer = nullptr;
        delete result;
        result = nullptr;
        delete dir;
        dir = nullptr;
    }
    // The shared Johansen run, its files in `at`.
    static const testing_support::RunResult& johansenRun()
    {
        if (!result) result = new testing_support::RunResult(run(*dir, description().model, "johansen", kJohansen));
        return *result;
    }
    // A Johansen run that writes an Equations file, a BCV file and an LU file in "equations",
    // run once for the tests that look at it or reuse its files.
    static const testing_support::RunResult& writerRun()
    {
        if (!writer)
            writer = new testing_support::RunResult(run(*dir, description().model, "equations",
                                                        {"method = johansen ;", "equations file = eq ;",
                                                         "BCV file = eq ;", "save LU file eq ;"}));
        return *writer;
    }
    // A Johansen run in `folder` that reuses the writer's Equations and BCV files, and with
    // `lu` its LU file too (then its closure comes from there), run once.
    static const testing_support::RunResult& reuseRun(const std::string& folder, bool lu)
    {
        if (!reused) reused = new std::map<std::string, testing_support::RunResult>;
        if (reused->contains(folder)) return reused->at(folder);
        writerRun();
        const std::string from = dir->file("equations") + "/";
        const std::string to = place(*dir, description().model, folder) + "/";
        auxfixture::writeDataFile(description().model, to + "basedata.har");
        std::vector<std::string> method = {"method = johansen ;", "use equations file eq ;", "use BCV file eq ;"};
        for (const char* f : {"eq.eq4", "eq.bcv"}) std::filesystem::copy_file(from + f, to + f);
        if (lu) {
            method.push_back("use LU file eq ;");
            std::filesystem::copy_file(from + "eq.lu4", to + "eq.lu4");
        }
        testing_support::writeText(to + "run.cmf", commandFile(method, uniformShock("1"),
                                                               lu ? withoutClosure(description().command)
                                                                  : description().command));
        return (*reused)[folder] = runIn(to);
    }
    static testing_support::TempDir* dir;
    static testing_support::RunResult* result;
    static testing_support::RunResult* writer;
    static std::map<std::string, testing_support::RunResult>* reused;
    static std::string at;
};
testing_support::TempDir* VaskRun::dir = nullptr;
testing_support::RunResult* VaskRun::result = nullptr;
testing_support::RunResult* VaskRun::writer = nullptr;
std::map<std::string, testing_support::RunResult>* VaskRun::reused = nullptr;
std::string VaskRun::at;

TEST_F(VaskRun, DriversCarryOutTheStatementsOfTheirRecordsInModelOrder)
{
    const testing_support::RunResult& r = johansenRun();
    EXPECT_EQ(statementSequence(r.output), expectedSequence(description().model)) << r.output;
    // The first step computes the formulas, the first-step-only ones among them.
    const std::string step = firstStep(r.output);
    for (const std::string& name : generated::vaskModel().firstStepOnlyFormulas)
        EXPECT_TRUE(shows(step, " Formula for '" + name + "'")) << name << "\n" << step;
    EXPECT_LT(step.find(" Formula for 'IMPORTS'"), step.find(" Formula for 'ALPHA'"));
    // Every equation is satisfied: the LHS is invertible for the closure.
    EXPECT_RUN(r, 0, "(Final solution written to Solution file.)", "(The program has completed without error.)");
    EXPECT_FALSE(shows(r.output, "is not satisfied very accurately")) << r.output;
}

TEST_F(VaskRun, WritesASolutionFileAndUpdatedDataThatAnIndependentReaderReads)
{
    ASSERT_EQ(johansenRun().status, 0) << johansenRun().output;
    const hareader::File solution = hareader::read(at + "run.sl4");
    ASSERT_TRUE(solution.ok()) << solution.problems.front();
    const hareader::Array* endogenous = solution.find("ORND");
    const hareader::Array* cumulative = solution.find("CUMS");
    ASSERT_TRUE(endogenous && cumulative);
    int64_t rows = 0;
    for (int32_t n : endogenous->ints) rows += n;
    EXPECT_EQ(static_cast<int64_t>(cumulative->reals.size()), rows);
    EXPECT_TRUE(std::any_of(cumulative->reals.begin(), cumulative->reals.end(), [](float v) { return v != 0.0f; }));

    // Every datum is on the updated data; some of the updated ones moved with the shock.
    const hareader::File base = hareader::read(at + "basedata.har");
    const hareader::File updated = hareader::read(at + "run.upd");
    ASSERT_TRUE(base.ok() && updated.ok());
    int32_t moved = 0;
    for (const hareader::Array& a : base.arrays) {
        const hareader::Array* u = updated.find(a.header);
        ASSERT_NE(u, nullptr) << a.header;
        EXPECT_EQ(u->dims, a.dims) << a.header;
        moved += u->reals != a.reals;
    }
    EXPECT_GT(moved, 0);
}

// A Gragg run of a shock far too large for the description (its solutions disagree, or
// overflow, after the 2-step one wrote and read its step versions of the data): whatever
// the outcome, no step or per-solution version of the data stays in the folder, and a
// failed run leaves no updated data unless it went on to complete its files first (accuracy
// too low at the end of the last subinterval).
TEST_F(VaskRun, AnExtrapolatingRunLeavesNoVersionOfTheDataBehind)
{
    const auto r = run(*dir, description().model, "graggfails", kGragg, uniformShock("100"));
    const std::string folder = dir->file("graggfails");
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string extension = entry.path().extension().string();
        EXPECT_FALSE(std::regex_match(extension, std::regex(R"(\.ud[3-9])"))) << entry.path() << "\n" << r.output;
    }
    if (r.status != 0 && !shows(r.output, "to complete all files, but will then end with a fatal error")) {
        EXPECT_FALSE(std::filesystem::exists(folder + "/run.upd")) << r.output;
    }
}

// A zero shock by Gragg's method with 2, 4 and 6 steps and extrapolation: every result is
// 0, and every array of the updated data equals its input bit for bit.
TEST_F(VaskRun, AZeroShockLeavesTheDataAsTheyWereAndEveryResultZero)
{
    const auto r = run(*dir, description().model, "gragg", kGragg, uniformShock("0"));
    EXPECT_RUN(r, 0, "(The program has completed without error.)");
    EXPECT_FALSE(shows(r.output, "is not satisfied very accurately")) << r.output;
    const std::string at = dir->file("gragg") + "/";
    const hareader::File solution = hareader::read(at + "run.sl4");
    ASSERT_TRUE(solution.ok()) << solution.problems.front();
    for (const char* header : {"CUMS", "LINA"}) {
        const hareader::Array* a = solution.find(header);
        ASSERT_NE(a, nullptr) << header;
        EXPECT_FALSE(a->reals.empty()) << header;
        for (float v : a->reals) ASSERT_EQ(v, 0.0f) << header;
    }
    const hareader::File base = hareader::read(at + "basedata.har");
    const hareader::File updated = hareader::read(at + "run.upd");
    ASSERT_TRUE(base.ok() && updated.ok());
    for (const hareader::Array& a : base.arrays) {
        const hareader::Array* u = updated.find(a.header);
        ASSERT_NE(u, nullptr) << a.header;
        ASSERT_EQ(u->reals.size(), a.reals.size()) << a.header;
        EXPECT_TRUE(a.reals.empty() || std::memcmp(u->reals.data(), a.reals.data(), a.reals.size() * sizeof(float)) == 0)
            << a.header;
        EXPECT_EQ(u->ints, a.ints) << a.header;
    }
}

// A Johansen run writing an Equations file and a BCV file completes. The file describes
// the condensed equation blocks only (the 36 blocks substituted out have no rows), each
// with its rows, and holds the first step's LHS over every condensed column, exogenous
// columns included (also those neither endogenous nor shocked in this run, which a later
// run may make so), read back by the tests' own reader.
TEST_F(VaskRun, WritesAnEquationsFileOfTheWholeLhs)
{
    const testing_support::RunResult& writer = writerRun();
    EXPECT_FALSE(shows(writer.output, "E-Expected EQSZ")) << writer.output;
    EXPECT_RUN(writer, 0, "(Writing the Equations file.)", "(The program has completed without error.)");
    const hareader::File eq = hareader::read(dir->file("equations") + "/eq.eq4");
    ASSERT_TRUE(eq.ok()) << eq.problems.front();
    const hareader::Array* names = eq.find("EQNM");
    const hareader::Array* sizes = eq.find("EQSZ");
    const hareader::Array* rows = eq.find("NROW");
    const hareader::Array* pointers = eq.find("CPTR");
    const hareader::Array* positions = eq.find("RPOS");
    ASSERT_TRUE(names && sizes && rows && pointers && positions);
    const vaskequations::SetTables sets = vaskequations::descriptionSets();
    const vaskequations::Offsets o = vaskequations::offsets(sets);
    std::vector<std::string> condensed;
    std::vector<int32_t> condensedSizes;
    const std::vector<auxfixture::Equation> eqs = vaskequations::equations();
    for (int32_t E = 1; E <= vaskequations::kEquations; ++E) {
        if (eqs[static_cast<std::size_t>(E - 1)].status != 'c') continue;
        condensed.push_back(eqs[static_cast<std::size_t>(E - 1)].name);
        condensedSizes.push_back(o.neq[static_cast<std::size_t>(E)]);
    }
    std::vector<std::string> written;
    for (const std::string& n : names->strings) written.push_back(n.substr(0, n.find_last_not_of(' ') + 1));
    EXPECT_EQ(written, condensed);
    EXPECT_EQ(sizes->ints, condensedSizes);
    ASSERT_EQ(rows->ints, std::vector<int32_t>{o.rows});

    ASSERT_EQ(static_cast<int32_t>(pointers->ints.size()), o.columns);
    std::vector<int32_t> filled;
    const auto end = static_cast<int32_t>(positions->ints.size()) + 1;
    for (int32_t c = 1; c <= o.columns; ++c) {
        const int32_t next = c < o.columns ? pointers->ints[static_cast<std::size_t>(c)] : end;
        if (next > pointers->ints[static_cast<std::size_t>(c - 1)]) filled.push_back(c);
    }
    std::vector<int32_t> wanted;
    for (const auto& [row, column] : vaskequations::lhsStructure(sets).entries) wanted.push_back(column);
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    // Exactly the columns of the structure have entries.
    std::vector<int32_t> extra, missing;
    std::set_difference(filled.begin(), filled.end(), wanted.begin(), wanted.end(), std::back_inserter(extra));
    std::set_difference(wanted.begin(), wanted.end(), filled.begin(), filled.end(), std::back_inserter(missing));
    EXPECT_TRUE(extra.empty()) << extra.size() << " columns with entries the drivers do not give, the first " << extra[0];
    EXPECT_TRUE(missing.empty()) << missing.size() << " columns of the structure without entries, the first "
                                 << missing[0];
}

// The first step's LHS of that run, on the endogenous columns of the closure (every shift
// and the anchor exogenous), scaled and factorised by KLU in double precision: no zero
// pivot, and a condition estimate within the writer's limit of 1e4 (a closure chosen from
// the pattern alone left it exactly singular, about 1e50; the economic pairing of equations
// with variables, the regions treated alike and the balanced nominal terms bring it to
// about 4e3).
TEST_F(VaskRun, TheFirstStepLhsIsNonsingularUnderTheEconomicClosure)
{
    const testing_support::RunResult& writer = writerRun();
    ASSERT_EQ(writer.status, 0) << writer.output;
    const CscMatrix lhs = vaskcondition::readEquationsFile(dir->file("equations") + "/eq.eq4");
    const vaskequations::SetTables sets = vaskequations::descriptionSets();
    const std::vector<int32_t> exogenous = vaskequations::exogenousColumns(vaskequations::lhsStructure(sets), sets);
    const vaskcondition::Conditioning c = vaskcondition::conditioning(lhs, exogenous, 1);
    const std::vector<int32_t>& size = sets.size;
    ASSERT_FALSE(c.rows.empty() || c.columns.empty());
    EXPECT_LE(c.estimate, vaskcondition::kConditionLimit) << "near-null direction in equation "
                               << vaskcondition::componentName(vaskcondition::condensedBlocks(description().model.equations, size), c.rows.front().index)
                               << ", variable "
                               << vaskcondition::componentName(vaskcondition::condensedBlocks(description().model.variables, size), c.columns.front().index);
}

// The equations are homogeneous of degree one in the nominal variables: with every
// nominal column of the program's LHS at 1 and the rest at 0, each row of every block sums
// to 0.
TEST_F(VaskRun, TheEquationsAreHomogeneousInTheNominalVariables)
{
    const testing_support::RunResult& writer = writerRun();
    ASSERT_EQ(writer.status, 0) << writer.output;
    const CscMatrix lhs = vaskcondition::readEquationsFile(dir->file("equations") + "/eq.eq4");
    const vaskequations::Offsets o = vaskequations::offsets(vaskequations::descriptionSets());
    const std::vector<auxfixture::Variable>& vars = description().model.variables;
    std::vector<bool> nominal(static_cast<std::size_t>(o.columns), false);
    for (int32_t V = 1; V <= vaskequations::kVariables; ++V) {
        const auto v = static_cast<std::size_t>(V);
        if (vars[v - 1].status != 'c' || vaskequations::tag(V) != vaskequations::Tag::nominal) continue;
        std::fill_n(nominal.begin() + o.colbf[v], o.ncp[v], true);
    }
    const std::vector<double> residual = vaskcondition::homogeneityResiduals(lhs, nominal);
    for (const vaskequations::EquationDriver& d : vaskequations::equationDrivers()) {
        for (const generated::equations::DriverEquation& e : d.table()) {
            const auto E = static_cast<std::size_t>(e.E);
            const auto first = residual.begin() + o.rowbf[E];
            const auto worst = std::max_element(first, first + o.neq[E]);
            EXPECT_LE(*worst, 1e-4) << e.name << " row " << worst - first + 1;
        }
    }
}

// The real values of `b` are those of `a` within 1e-4 (relative above 1).
void expectSameValues(const hareader::Array& a, const hareader::Array* b)
{
    ASSERT_NE(b, nullptr) << a.header;
    ASSERT_EQ(a.reals.size(), b->reals.size()) << a.header;
    std::size_t differ = 0, first = 0;
    for (std::size_t k = 0; k < a.reals.size(); ++k) {
        if (std::abs(a.reals[k] - b->reals[k]) <= 1e-4f * std::max(1.0f, std::abs(a.reals[k]))) continue;
        if (differ++ == 0) first = k;
    }
    EXPECT_EQ(differ, 0u) << a.header << ": the first at " << first << ", " << a.reals[first] << " and "
                          << b->reals[first];
}

// Whether a run writes its Equations, BCV and LU files or takes its equations, coefficient
// values and first decomposition from those of an earlier run, its answer is the plain
// run's to the bit: every array of the Solution file (but the levels results, which a run
// reusing the files has not) and of the updated data.
TEST_F(VaskRun, WritingOrReusingTheEquationsBcvAndLuFilesLeavesTheAnswerBitForBit)
{
    ASSERT_EQ(johansenRun().status, 0) << johansenRun().output;
    using Run = std::function<const testing_support::RunResult&()>;
    struct Row {
        const char* folder;
        Run run;
        const char* shown;
        std::vector<std::string> absent;  // arrays of the plain run's Solution file it has not
    };
    const Row rows[] = {
        {"equations", []() -> const testing_support::RunResult& { return writerRun(); }, "(Writing the Equations file.)", {}},
        {"reuse", []() -> const testing_support::RunResult& { return reuseRun("reuse", false); },
         "(Using existing Base Coefficient Values file 'eq.bcv'.)", {"VCLE"}},
        {"reuselu", []() -> const testing_support::RunResult& { return reuseRun("reuselu", true); },
         "(Old LU decomposition read.)", {"VCLE"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.folder);
        const testing_support::RunResult& r = row.run();
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_TRUE(shows(r.output, row.shown)) << r.output;
        const std::string folder = dir->file(row.folder) + "/";
        EXPECT_EQ(hareader::bitDepartures(at + "run.sl4", folder + "run.sl4", row.absent), "");
        EXPECT_EQ(hareader::bitDepartures(at + "run.upd", folder + "run.upd", {}), "");
    }
}

// A later run that takes its LHS and coefficient values from those files, computing no
// equation, completes with the writer's results.
TEST_F(VaskRun, ARunReusingTheEquationsAndBcvFilesGivesTheWritersResults)
{
    const testing_support::RunResult& writer = writerRun();
    ASSERT_EQ(writer.status, 0) << writer.output;
    const std::string from = dir->file("equations") + "/";
    const std::string at = dir->file("reuse") + "/";
    const testing_support::RunResult& r = reuseRun("reuse", false);
    EXPECT_RUN(r, 0, "(Final solution written to Solution file.)", "(The program has completed without error.)");
    EXPECT_TRUE(shows(r.output, "(Using existing Equations file 'eq.eq4'.)")) << r.output;
    EXPECT_FALSE(shows(firstStep(r.output), " Formula for '")) << r.output;  // nothing computed before the solve

    const hareader::File written = hareader::read(from + "run.sl4");
    const hareader::File reused = hareader::read(at + "run.sl4");
    ASSERT_TRUE(written.ok() && reused.ok());
    for (const char* header : {"ORND", "OREX", "SHCK"}) {
        const hareader::Array* a = written.find(header);
        const hareader::Array* b = reused.find(header);
        ASSERT_TRUE(a && b) << header;
        EXPECT_EQ(a->ints, b->ints) << header;
    }
    ASSERT_NE(written.find("CUMS"), nullptr);
    expectSameValues(*written.find("CUMS"), reused.find("CUMS"));
    // The updates start from the coefficient values of the BCV file.
    const hareader::File writtenData = hareader::read(from + "run.upd");
    const hareader::File reusedData = hareader::read(at + "run.upd");
    ASSERT_TRUE(writtenData.ok() && reusedData.ok());
    for (const hareader::Array& a : writtenData.arrays) expectSameValues(a, reusedData.find(a.header));
}

constexpr int32_t kFrisch = 115;  // read by m00004, divides ALPHA = -1 / FRISCH
const std::string kFrischHeader = "D115";

TEST_F(VaskRun, DamagedDataEndTheRunWithTheErrorOfTheStatementThatMetThem)
{
    struct Case {
        std::string folder;
        std::function<void(auxfixture::Model&)> damage;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"zerofrisch",
         [](auxfixture::Model& m) { m.dataValues[kFrischHeader].assign(vaskfixture::valueCount(kFrisch), 0.0f); },
         {"Formula for 'ALPHA' %% Division by zero (when this is not allowed).",
          "(This occurred while doing a formula.)", "(ERROR RETURN FROM ROUTINE: S00082)",
          "(ERROR RETURN FROM ROUTINE: M00004)"}},
        {"nofrisch",
         [](auxfixture::Model& m) {
             std::erase_if(m.ioStatements, [](const auxfixture::IoStatement& s) { return s.header == kFrischHeader; });
         },
         {"Reading 'FRISCH' There is no header 'D115' on the file.", "(E-HEADER NOT FOUND)",
          "(Could not read 'FRISCH' from header 'D115' of file BASEDATA (basedata.har).)",
          "(ERROR RETURN FROM ROUTINE: M00004)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        auxfixture::Model data = description().model;
        c.damage(data);
        const auto r = run(*dir, data, c.folder, kJohansen);
        EXPECT_RUN(r, 1, "(ERROR RETURN FROM ROUTINE: YQPROG)", "(The program terminated with an error.)");
        for (const std::string& t : c.shown) EXPECT_TRUE(shows(r.output, t)) << "missing: " << t << "\n" << r.output;
        // The run stopped there: the datum m00004 reads after ALPHA was not read.
        const std::string next = description().model.coefficients[137 - 1].name;
        EXPECT_TRUE(shows(firstStep(johansenRun().output), "Reading '" + next + "'"));  // as the sound run does
        EXPECT_FALSE(shows(firstStep(r.output), "Reading '" + next + "'")) << r.output;
    }
}

// CAPITAL zero in every industry leaves every region's AGGCAP zero: the formulas run on
// (none divides by it), and the capital revenue equation, whose capital shares divide by
// AGGCAP, ends the first step with its member's and its driver's trace lines and no
// Solution file.
TEST_F(VaskRun, AZeroDivisorInAnEquationEndsTheRunWithTheDivisionByZero)
{
    constexpr int32_t kCapital = 20;
    auxfixture::Model data = description().model;
    data.dataValues["D020"].assign(vaskfixture::valueCount(kCapital), 0.0f);
    const auto r = run(*dir, data, "zerocapital", kJohansen);
    // No entry count for the submatrix: the message follows its heading, then the traces.
    EXPECT_RUN(r, 1,
               "Equation 'E_caprev' Submatrix for variable 'p1cap' %% Division by zero (when this is not allowed). "
               "(This occurred while doing a submatrix.) (ERROR RETURN FROM ROUTINE: S00567) (E-Division by zero) "
               "(ERROR RETURN FROM ROUTINE: M00017) (ERROR RETURN FROM ROUTINE: YQPROG)",
               "(The program terminated with an error.)");
    EXPECT_FALSE(std::filesystem::exists(dir->file("zerocapital") + "/run.sl4"));
}

// The Auxiliary files of another model (the small model of the tests) are refused as soon
// as they are read: their counts are not those of the model the program carries.
TEST_F(VaskRun, AnotherModelsAuxiliaryFilesEndTheRunAsTheyAreRead)
{
    const std::string at = place(*dir, auxfixture::smallModel(), "other");
    testing_support::writeSmallModelData(at);
    testing_support::writeText(at + "/run.cmf", std::string(testing_support::kSmallModelFileStatements) +
                                                    "method = euler ;\nsteps = 1 ;\n");
    const auto r = testing_support::runProgram({"-cmf", "run.cmf"}, at, "", at + "/vask");
    EXPECT_RUN(r, 1, "do not describe the model this program carries:", "(ERROR RETURN FROM ROUTINE: YQPROG)",
               "(E-Auxiliary files of another model)", "(The program terminated with an error.)");
    EXPECT_FALSE(shows(r.output, "Beginning the preliminary pass")) << r.output;
}


// --- The description as an economy: linearity and accuracy of whole runs ---------------------

using Results = std::map<std::string, std::vector<double>>;

// The results of the run in `folder` by variable, from its Solution file.
Results solutionOf(const std::string& folder)
{
    const hareader::File sl4 = hareader::read(folder + "/run.sl4");
    return sl4.ok() ? hareader::cumulativeResults(sl4) : Results{};
}

// The condensed and backsolved variables of the description that a Solution file's results
// leave out: all are on the file, so none (a reader that skipped the exogenous components
// would miss some).
std::vector<std::string> missingVariables(const Results& got)
{
    std::vector<std::string> missing;
    for (const auxfixture::Variable& v : description().model.variables)
        if ((v.status == 'c' || v.status == 'b') && !got.contains(v.name)) missing.push_back(v.name);
    return missing;
}

// How far a result may depart from what is wanted: 1e-4, relative above 1 or absolute.
enum class Tolerance { relativeAboveOne, absolute };

// How `got` departs from `want` times `scale`, component by component, beyond `limit`
// (relative above 1 unless `tolerance` says absolute): the count and the first few, named.
// Empty when they agree.
std::string departures(const Results& got, const Results& want, double scale,
                       Tolerance tolerance = Tolerance::relativeAboveOne, double limit = 1e-4)
{
    std::size_t count = 0;
    std::string first;
    for (const auto& [name, values] : got) {
        const auto w = want.find(name);
        for (std::size_t k = 0; k < values.size(); ++k) {
            const double expected = w == want.end() || k >= w->second.size() ? 0.0 : scale * w->second[k];
            const double allowed = tolerance == Tolerance::absolute ? 1.0 : std::max(1.0, std::abs(expected));
            if (std::abs(values[k] - expected) <= limit * allowed) continue;
            if (count++ < 8)
                first += " " + name + "(" + std::to_string(k + 1) + ") " + std::to_string(values[k]) + " not " +
                         std::to_string(expected) + ";";
        }
    }
    return count == 0 ? std::string() : std::to_string(count) + " components differ:" + first;
}

// Johansen's answer is one linear solve: the shock of 1 gives 1000 times the answer of a
// shock of 0.001, and SP28's factors give SP48's answer.
TEST_F(VaskRun, JohansensAnswerIsLinearInTheShockAndTheSameFromEitherSparseSolver)
{
    ASSERT_EQ(johansenRun().status, 0) << johansenRun().output;
    const Results big = solutionOf(dir->file("johansen"));
    EXPECT_EQ(missingVariables(big), std::vector<std::string>{});
    const auto small = run(*dir, description().model, "small", kJohansen, uniformShock("0.001"));
    ASSERT_EQ(small.status, 0) << small.output;
    EXPECT_EQ(departures(big, solutionOf(dir->file("small")), 1000.0), "");

    const auto sp28 = run(*dir, description().model, "sp28", {"method = johansen ;", "M28 = yes ;"});
    ASSERT_EQ(sp28.status, 0) << sp28.output;
    EXPECT_EQ(departures(solutionOf(dir->file("sp28")), big, 1.0), "");
}

// The counts of "N results are judged accurate to K figures." in the first summary of
// `output` (the linearised variables), by K.
std::map<int32_t, int64_t> figuresOfAccuracy(const std::string& output)
{
    std::map<int32_t, int64_t> counts;
    const std::regex line(R"(^ *(\d+) results are judged accurate to (\d+) figures\.$)");
    std::istringstream in(output.substr(0, output.find("Below are for levels values")));
    for (std::string text; std::getline(in, text);) {
        std::smatch m;
        if (std::regex_match(text, m, line)) counts[std::stoi(m[2])] += std::stoll(m[1]);
    }
    return counts;
}

// Whether the first summary of a Gragg run's `output` judges at least 99 per cent of the
// results accurate to 4 figures or more: empty when it does, else the count.
std::string inaccurate(const std::string& output)
{
    int64_t all = 0, accurate = 0;
    for (const auto& [figures, n] : figuresOfAccuracy(output)) {
        all += n;
        if (figures >= 4) accurate += n;
    }
    if (all > 0 && accurate * 100 >= all * 99) return {};
    return std::to_string(accurate) + " of " + std::to_string(all) + " results accurate to 4 figures";
}

// Gragg's 2-4-6 on the description's own shock judges at least 99 per cent of the results
// accurate to 4 figures or more.
TEST_F(VaskRun, GraggJudgesNearlyEveryResultOfTheExampleShockAccurateToFourFigures)
{
    const auto r = run(*dir, description().model, "graggshock", kGragg, exampleShock());
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(inaccurate(r.output), "");
}

// --- Several subintervals, and the runs that read the description's data again ------------

// The judgements of a run's Solution file (its variable accuracy summary, "ACSV"): empty
// when at least 99 per cent of the results are judged accurate to 4 figures or more.
std::string inaccurateOnFile(const std::string& folder)
{
    const hareader::File sl4 = hareader::read(folder + "/run.sl4");
    const hareader::Array* summary = sl4.find("ACSV");
    if (!sl4.ok() || summary == nullptr) return "no accuracy summary on the Solution file";
    std::string text;
    for (const std::string& line : summary->strings) text += line.substr(0, line.find_last_not_of(' ') + 1) + "\n";
    return inaccurate(text);
}

// Gragg's 2-4-6 on the example shock with the further statements `more`.
std::vector<std::string> graggWith(const std::vector<std::string>& more)
{
    std::vector<std::string> method = kGragg;
    method.insert(method.end(), more.begin(), more.end());
    return method;
}

// The real READ of a one-argument coefficient that the simulation updates: the post-
// simulation job displays its updated values.
const auxfixture::IoStatement& updatedVectorRead()
{
    for (const auxfixture::IoStatement& s : description().model.ioStatements)
        if (s.kind == "rd" && s.updated == 'y' && s.objectType == 'r' && s.sets.size() == 1) return s;
    throw std::logic_error("the description reads no updated vector");
}

// The numbers of the Display file's table of the one-argument `name`: its values in
// element order and then their total (a row of up to four numbers under the heading line
// of each part, "No." and the elements' names, after the row's number).
std::vector<double> displayedValues(const std::string& display, const std::string& name)
{
    std::vector<double> values;
    std::istringstream in(display.substr(std::min(display.find("Display of (all of) '" + name + "("), display.size())));
    for (std::string line; std::getline(in, line);) {
        if (!line.starts_with(" No.") || !std::getline(in, line)) continue;
        std::istringstream row(line);
        int32_t number = 0;
        row >> number;
        for (double v; row >> v;) values.push_back(v);
    }
    return values;
}

// Gragg's 2-4-6 on the example shock over one subinterval, saving its Equations, BCV and LU
// files ("one") and without them ("plain"), over 2 and 3 subintervals, under automatic accuracy, with a post-simulation
// job, with `SSL = all ;`, and Gragg's 2, 4 and 6 steps alone; then a run reusing the
// saved files. Each run is made when the first test that looks at it asks for it, the runs
// a test asks for side by side: a test run alone (as ctest runs each test) makes only its own.
class VaskSubintervals : public VaskRun {
protected:
    static void SetUpTestSuite()
    {
        VaskRun::SetUpTestSuite();
        runs = new std::map<std::string, testing_support::RunResult>;
    }
    static void TearDownTestSuite()
    {
        delete runs;
        runs = nullptr;
        VaskRun::TearDownTestSuite();
    }
    // The method's lines of the run in `folder` on the description's own data.
    static std::vector<std::string> methodOf(const std::string& folder)
    {
        const std::string postsim = "xdisplay " + updatedVectorRead().objectName + " ;";
        const std::map<std::string, std::vector<std::string>> methods = {
            {"one", graggWith({"equations file = lu ;", "BCV file = lu ;", "save LU file lu ;"})},
            {"plain", kGragg},
            {"two", graggWith({"subintervals = 2 ;"})},
            {"three", graggWith({"subintervals = 3 ;"})},
            {"automatic", graggWith({"automatic accuracy = yes ;"})},
            {"postsim", graggWith({"xpostsim (begin) ;", postsim, "xpostsim (end) ;"})},
            {"ssl", graggWith({"SSL = all ;"})},
            {"steps2", {"method = gragg ;", "steps = 2 ;"}},
            {"steps4", {"method = gragg ;", "steps = 4 ;"}},
            {"steps6", {"method = gragg ;", "steps = 6 ;"}},
        };
        return methods.at(folder);
    }
    // Makes the runs of `folders` not made yet, side by side.
    static void make(const std::vector<std::string>& folders)
    {
        std::vector<std::string> ready;
        for (const std::string& folder : folders)
            if (!runs->contains(folder))
                ready.push_back(prepare(*dir, description().model, folder, methodOf(folder), exampleShock()));
        runs->merge(sideBySide(ready));
    }
    // Makes the run reusing the Equations, BCV and LU files of "one" (made first if need be).
    static void makeReuse()
    {
        if (runs->contains("reuse")) return;
        make({"one"});
        const std::string reuse = place(*dir, description().model, "reuse");
        auxfixture::writeDataFile(description().model, reuse + "/basedata.har");
        for (const char* f : {"lu.eq4", "lu.bcv", "lu.lu4"}) std::filesystem::copy_file(dir->file("one") + "/" + f, reuse + "/" + f);
        testing_support::writeText(reuse + "/run.cmf",
                                   commandFile(graggWith({"use equations file lu ;", "use BCV file lu ;", "use LU file lu ;"}),
                                               exampleShock(), withoutClosure(description().command)));
        (*runs)["reuse"] = runIn(reuse);
    }
    // The runs in their folders, four at a time; each result by the folder's name.
    static std::map<std::string, testing_support::RunResult> sideBySide(const std::vector<std::string>& folders)
    {
        std::map<std::string, testing_support::RunResult> results;
        for (std::size_t k = 0; k < folders.size(); k += 4) {
            std::vector<std::future<testing_support::RunResult>> running;
            for (std::size_t j = k; j < std::min(folders.size(), k + 4); ++j)
                running.push_back(std::async(std::launch::async, runIn, folders[j]));
            for (std::size_t j = k; j < std::min(folders.size(), k + 4); ++j)
                results[std::filesystem::path(folders[j]).filename().string()] = running[j - k].get();
        }
        return results;
    }
    // The run of `folder` (made by `make` or `makeReuse`), which ended well with every
    // variable on its Solution file.
    static Results resultsOf(const std::string& folder)
    {
        const testing_support::RunResult& r = runs->at(folder);
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_FALSE(shows(r.output, "is not satisfied very accurately")) << r.output;
        const Results got = solutionOf(dir->file(folder));
        EXPECT_EQ(missingVariables(got), std::vector<std::string>{});
        return got;
    }
    static std::map<std::string, testing_support::RunResult>* runs;
};
std::map<std::string, testing_support::RunResult>* VaskSubintervals::runs = nullptr;

// Over 2 and 3 subintervals, and under automatic accuracy (which starts with 2), each later
// subinterval reads the data the one before updated: every run judges at least 99 per cent
// of its results accurate to 4 figures or more, and they agree with the one-subinterval
// run within 1e-3 (relative above 1). Each is judged accurate to 4 figures, so two of them
// may differ in the fourth figure; the example shock moves no result by more than a few
// per cent, where the linear part of the answer is the same for all.
TEST_F(VaskSubintervals, GraggOverSeveralSubintervalsAgreesWithOneSubinterval)
{
    make({"one", "two", "three", "automatic"});
    const Results one = resultsOf("one");
    EXPECT_EQ(inaccurateOnFile(dir->file("one")), "");
    for (const char* folder : {"two", "three", "automatic"}) {
        SCOPED_TRACE(folder);
        const Results got = resultsOf(folder);
        EXPECT_EQ(inaccurateOnFile(dir->file(folder)), "");
        EXPECT_EQ(departures(got, one, 1.0, Tolerance::relativeAboveOne, 1e-3), "");
    }
    EXPECT_TRUE(shows(runs->at("three").output, "Beginning subinterval number 3.")) << runs->at("three").output;
    EXPECT_TRUE(shows(runs->at("automatic").output, "Beginning subinterval number 2.")) << runs->at("automatic").output;
}

// The post-simulation job displays a coefficient the simulation updates with the values of
// the updated data (and their total), and leaves the results those of the same run without it.
TEST_F(VaskSubintervals, APostSimulationJobDisplaysTheUpdatedValues)
{
    make({"one", "postsim"});
    const Results got = resultsOf("postsim");
    EXPECT_EQ(inaccurateOnFile(dir->file("postsim")), "");
    EXPECT_EQ(departures(got, resultsOf("one"), 1.0, Tolerance::relativeAboveOne, 1e-6), "");
    const auxfixture::IoStatement& read = updatedVectorRead();
    const hareader::File base = hareader::read(dir->file("postsim") + "/basedata.har");
    const hareader::File updated = hareader::read(dir->file("postsim") + "/run.upd");
    ASSERT_TRUE(base.ok() && updated.ok());
    const hareader::Array* before = base.find(read.header);
    const hareader::Array* after = updated.find(read.header);
    ASSERT_TRUE(before && after) << read.header;
    EXPECT_NE(before->reals, after->reals) << read.objectName << " is not updated";
    const std::vector<double> shown =
        displayedValues(testing_support::readText(dir->file("postsim") + "/run.dis"), read.objectName);
    ASSERT_EQ(shown.size(), after->reals.size() + 1) << testing_support::readText(dir->file("postsim") + "/run.dis");
    double total = 0.0;
    for (std::size_t k = 0; k < after->reals.size(); ++k) {
        EXPECT_NEAR(shown[k], after->reals[k], 5e-7 + 1e-6 * std::abs(after->reals[k])) << read.objectName << "(" << k + 1 << ")";
        total += after->reals[k];
    }
    EXPECT_NEAR(shown.back(), total, 1e-5 * std::abs(total)) << "the total";
}

// A run that takes its closure and first LU decomposition from the LU file of an earlier
// run, with its Equations and BCV files, gives that run's results, to the bit.
TEST_F(VaskSubintervals, ReusingTheLuFileGivesTheResultsWithoutReuse)
{
    makeReuse();
    const Results got = resultsOf("reuse");
    EXPECT_TRUE(shows(runs->at("reuse").output, "(Old LU decomposition read.)")) << runs->at("reuse").output;
    EXPECT_EQ(inaccurateOnFile(dir->file("reuse")), "");
    EXPECT_EQ(departures(got, resultsOf("one"), 1.0), "");
}

// The run that saves its Equations, BCV and LU files and the run that reuses them give the
// answer of the same Gragg run without them to the bit: the first passes of the 4- and
// 6-step solutions, formed ahead from the full matrix in the run that saves the Equations
// file and from the stored one in the run reusing it, and their later passes, which reuse
// the pivots of the analyses before them as the plain run does.
TEST_F(VaskSubintervals, SavingOrReusingTheFilesLeavesGraggsAnswerBitForBit)
{
    make({"one", "plain"});
    makeReuse();
    const std::string plain = dir->file("plain") + "/";
    const std::pair<const char*, std::vector<std::string>> rows[] = {{"one", {}}, {"reuse", {"VCLE"}}};
    for (const auto& [folder, absent] : rows) {
        SCOPED_TRACE(folder);
        ASSERT_EQ(runs->at(folder).status, 0) << runs->at(folder).output;
        const std::string at = dir->file(folder) + "/";
        EXPECT_EQ(hareader::bitDepartures(plain + "run.sl4", at + "run.sl4", absent), "");
        EXPECT_EQ(hareader::bitDepartures(plain + "run.upd", at + "run.upd", {}), "");
    }
}

// With `SSL = all ;` over one subinterval the Solution file holds each multi-step solution
// as a column of its own (001S, 002S, 003S), each the answer of Gragg's method with that
// many steps alone, beside the extrapolated results.
TEST_F(VaskSubintervals, SslAllPutsEachMultiStepSolutionInAColumnOfTheSolutionFile)
{
    make({"one", "ssl", "steps2", "steps4", "steps6"});
    const Results got = resultsOf("ssl");
    EXPECT_EQ(inaccurateOnFile(dir->file("ssl")), "");
    EXPECT_EQ(departures(got, resultsOf("one"), 1.0, Tolerance::relativeAboveOne, 1e-6), "");
    const hareader::File sl4 = hareader::read(dir->file("ssl") + "/run.sl4");
    ASSERT_TRUE(sl4.ok()) << sl4.problems.front();
    const std::pair<const char*, const char*> columns[] = {{"001S", "steps2"}, {"002S", "steps4"}, {"003S", "steps6"}};
    for (const auto& [header, alone] : columns) {
        SCOPED_TRACE(header);
        resultsOf(alone);
        const hareader::File single = hareader::read(dir->file(alone) + "/run.sl4");
        const hareader::Array* column = sl4.find(header);
        ASSERT_TRUE(single.ok() && column && single.find("CUMS"));
        expectSameValues(*single.find("CUMS"), column);
    }
    EXPECT_EQ(sl4.find("004S"), nullptr);
}

// The standard closures through the Command files the writer puts beside the description
// (the long-run capital swap with the rental raised, the labour-market swap with employment
// raised, the anchor swap with the national price index raised): each Gragg 2-4-6 run ends well, judges at least 99 per cent of
// its results accurate to 4 figures or more, and shows no line marked "%%" (no advice to
// start the LHS store larger either).
TEST_F(VaskRun, TheStandardClosuresCommandFilesRunAccuratelyInGragg)
{
    const std::string at = dir->file("closures");
    std::filesystem::create_directory(at);
    vaskcondition::writeDescription(description(), at);
    std::filesystem::copy_file(VASK_PROGRAM, at + "/vask");
    for (const vaskequations::StandardClosure& c : vaskequations::kStandardClosures) {
        SCOPED_TRACE(c.name);
        const std::string cmf = std::string(c.name) + ".cmf";
        ASSERT_NE(testing_support::readText(at + "/" + cmf).find(std::string(c.swap) + "\n" + c.shock + "\n"),
                  std::string::npos);
        const auto r = testing_support::runProgram({"-cmf", cmf}, at, "", at + "/vask");
        ASSERT_EQ(r.status, 0) << r.output;
        EXPECT_TRUE(std::filesystem::exists(at + "/" + c.name + ".sl4"));
        EXPECT_EQ(inaccurate(r.output), "");
        EXPECT_EQ(r.output.find("%%"), std::string::npos) << r.output;
    }
}

// The coefficients a formula gives on the first step only, through the anchor's Command
// file by Johansen's method, Euler's with 4 steps and Gragg's 2-4-6 in one and in two
// subintervals. P_GLOBAL starts at 1 and its update moves it by natxim on every step, so
// the updated data hold 1 + natxim / 100 whatever the method (natxim's own result compounds
// the same steps); VALK_T1 moves by every step as well, so the methods agree on it to their
// accuracy; VALK_0, without an update, holds its first step's values, bit for bit the same
// in every run.
TEST_F(VaskRun, FirstStepCoefficientsCarryTheirUpdatesIntoTheUpdatedDataByEveryMethod)
{
    const std::string at = dir->file("firststep");
    std::filesystem::create_directory(at);
    vaskcondition::writeDescription(description(), at);
    std::filesystem::copy_file(VASK_PROGRAM, at + "/vask");
    const std::string anchor = testing_support::readText(at + "/anchor.cmf");
    const std::string gragg = "method = gragg ;\nsteps = 2 4 6 ;\n";
    ASSERT_NE(anchor.find(gragg), std::string::npos);
    const std::map<std::string, std::string> methods = {
        {"johansen", "method = johansen ;\n"},
        {"euler", "method = euler ;\nsteps = 4 ;\n"},
        {"gragg", gragg},
        {"twosubintervals", gragg + "subintervals = 2 ;\n"},
    };
    std::map<std::string, hareader::File> updated;
    for (const auto& [name, lines] : methods) {
        SCOPED_TRACE(name);
        std::string cmf = anchor;
        cmf.replace(cmf.find(gragg), gragg.size(), lines);
        testing_support::writeText(at + "/" + name + ".cmf", cmf);
        const auto r = testing_support::runProgram({"-cmf", name + ".cmf"}, at, "", at + "/vask");
        ASSERT_EQ(r.status, 0) << r.output;
        const hareader::File sl4 = hareader::read(at + "/" + name + ".sl4");
        updated[name] = hareader::read(at + "/" + name + ".upd");
        ASSERT_TRUE(sl4.ok() && updated[name].ok());
        const double natxim = hareader::cumulativeResults(sl4).at("natxim").at(0);
        EXPECT_GT(std::abs(natxim), 0.1);
        const hareader::Array* pGlobal = updated[name].find(vaskfixture::formulaHeader(259));
        ASSERT_NE(pGlobal, nullptr);
        ASSERT_EQ(pGlobal->reals.size(), 1u);
        EXPECT_NEAR(pGlobal->reals[0], 1 + natxim / 100, 2e-6);
    }
    const hareader::File& johansen = updated.at("johansen");
    for (const auto& [name, data] : updated) {
        SCOPED_TRACE(name);
        const hareader::Array* valkT1 = data.find(vaskfixture::formulaHeader(140));
        const hareader::Array* first = johansen.find(vaskfixture::formulaHeader(140));
        ASSERT_TRUE(valkT1 && first);
        ASSERT_EQ(valkT1->reals.size(), first->reals.size());
        for (std::size_t k = 0; k < first->reals.size(); ++k)
            EXPECT_NEAR(valkT1->reals[k], first->reals[k], 1e-4 * std::abs(first->reals[k])) << k;
        const hareader::Array* valk0 = data.find(vaskfixture::formulaHeader(139));
        ASSERT_TRUE(valk0 && johansen.find(vaskfixture::formulaHeader(139)));
        EXPECT_EQ(valk0->reals, johansen.find(vaskfixture::formulaHeader(139))->reals);
    }
}

// What a shock of 1 to every exogenous nominal component does in an economy homogeneous
// of degree one in its nominal variables: each nominal variable moves by 1, each other by 0.
Results nominalHomogeneityAnswer(const Results& shape)
{
    Results answer;
    const std::vector<auxfixture::Variable>& vars = description().model.variables;
    for (int32_t V = 1; V <= vaskequations::kVariables; ++V) {
        const std::string& name = vars[static_cast<std::size_t>(V - 1)].name;
        const auto got = shape.find(name);
        if (got == shape.end()) continue;
        answer[name].assign(got->second.size(), vaskequations::tag(V) == vaskequations::Tag::nominal ? 1.0 : 0.0);
    }
    return answer;
}

// The description's nominal shocks with each uniform value made `value`.
std::string nominalShocks(const std::string& value)
{
    std::string shocks;
    for (const std::string& line : description().nominalShocks)
        shocks += std::regex_replace(line, std::regex(R"(uniform 1 ;$)"), "uniform " + value + " ;") + "\n";
    return shocks;
}

// Nominal homogeneity through a whole run: the anchor and every other exogenous nominal
// component shocked by 1, and by 7, move every nominal result, exogenous ones included, by
// the shock and every other by 0 in Johansen's solution, as its Solution file gives them,
// each within 1e-4.
TEST_F(VaskRun, AShockOfOneToEveryExogenousNominalComponentMovesEveryNominalResultByOne)
{
    for (const int shock : {1, 7}) {
        SCOPED_TRACE(shock);
        const std::string shocks = nominalShocks(std::to_string(shock));
        ASSERT_NE(shocks.find(std::string("shock ") + vaskequations::kAnchor + " = uniform " + std::to_string(shock) + " ;"),
                  std::string::npos)
            << shocks;
        const std::string folder = "nominal" + std::to_string(shock);
        const auto r = run(*dir, description().model, folder, kJohansen, shocks);
        ASSERT_EQ(r.status, 0) << r.output;
        const Results got = solutionOf(dir->file(folder));
        EXPECT_EQ(missingVariables(got), std::vector<std::string>{});
        EXPECT_EQ(departures(got, nominalHomogeneityAnswer(got), shock, Tolerance::absolute), "");
    }
}

// Johansen's answers under the standard closures mean what the closures mean. In the long
// run the capital rental p1cap is held and raised by 1 per cent: with each region's capital
// rent held, every industry's capital stock curcap falls by 1 per cent (its rental value
// unchanged). In the labour market the wages follow the real producer wage that clears it. With the national product's price index natgdpexp as the nominal anchor, a
// shock of 1 to it and to every other exogenous nominal component moves the floating
// exchange rate natphi, like every nominal result, by 1, and every other result by 0.
TEST_F(VaskRun, UnderTheStandardClosuresJohansensAnswersMeanWhatTheClosuresMean)
{
    const std::string capital = "swap curcap = p1cap ;\nshock p1cap = uniform 1 ;";
    const auto longRun = run(*dir, description().model, "capitaljohansen", kJohansen, capital);
    ASSERT_EQ(longRun.status, 0) << longRun.output;
    const Results got = solutionOf(dir->file("capitaljohansen"));
    ASSERT_TRUE(got.contains("curcap") && got.contains("p1cap"));
    EXPECT_EQ(departures({{"curcap", got.at("curcap")}, {"p1cap", got.at("p1cap")}},
                         {{"curcap", std::vector<double>(got.at("curcap").size(), -1.0)},
                          {"p1cap", std::vector<double>(got.at("p1cap").size(), 1.0)}},
                         1.0, Tolerance::absolute),
              "");

    // In the labour market, employment raised by 1 per cent in every region: each region's
    // producer wage v212 is its price index v222 times its real producer wage v223, and each
    // industry's wage p1lab follows it.
    const auto labour = run(*dir, description().model, "labourjohansen", kJohansen, "swap v223 = l ;\nshock l = uniform 1 ;");
    ASSERT_EQ(labour.status, 0) << labour.output;
    const Results wages = solutionOf(dir->file("labourjohansen"));
    for (const char* name : {"l", "v212", "v222", "v223", "p1lab"}) ASSERT_TRUE(wages.contains(name)) << name;
    const std::size_t regions = wages.at("l").size(), industries = wages.at("p1lab").size() / regions;
    Results producerWage{{"l", std::vector<double>(regions, 1.0)}, {"v212", {}}, {"p1lab", {}}};
    for (std::size_t r = 0; r < regions; ++r) {
        producerWage["v212"].push_back(wages.at("v222")[r] + wages.at("v223")[r]);
        producerWage["p1lab"].insert(producerWage["p1lab"].end(), industries, wages.at("v212")[r]);
    }
    EXPECT_EQ(departures({{"l", wages.at("l")}, {"v212", wages.at("v212")}, {"p1lab", wages.at("p1lab")}}, producerWage,
                         1.0, Tolerance::absolute),
              "");

    const std::string anchorShock = std::string("shock ") + vaskequations::kAnchor + " = uniform 1 ;";
    std::string shocks = nominalShocks("1");
    ASSERT_NE(shocks.find(anchorShock), std::string::npos);
    shocks.replace(shocks.find(anchorShock), anchorShock.size(), "swap natphi = natgdpexp ;\nshock natgdpexp = uniform 1 ;");
    const auto anchored = run(*dir, description().model, "anchorjohansen", kJohansen, shocks);
    ASSERT_EQ(anchored.status, 0) << anchored.output;
    const Results nominal = solutionOf(dir->file("anchorjohansen"));
    EXPECT_EQ(missingVariables(nominal), std::vector<std::string>{});
    EXPECT_EQ(departures(nominal, nominalHomogeneityAnswer(nominal), 1.0, Tolerance::absolute), "");
}

// The component that moves most, with its move, as "x4r(93) 6.99".
std::string largestMove(const Results& got)
{
    std::string at;
    double most = -1.0;
    for (const auto& [name, values] : got)
        for (std::size_t k = 0; k < values.size(); ++k)
            if (std::abs(values[k]) > most) {
                most = std::abs(values[k]);
                at = name + "(" + std::to_string(k + 1) + ") " + std::to_string(values[k]);
            }
    return at;
}

// No component is hypersensitive: on the example shock, on uniform 2 per cent rises of the
// margins on the industries' purchases and of the world import prices, and on a shock of 1
// to every exogenous nominal component, no result (backsolved ones included) moves by more
// than 50 times the largest shock.
TEST_F(VaskRun, NoResultMovesByMoreThanFiftyTimesTheShock)
{
    const struct {
        const char* folder;
        std::string shock;
        double largest;
    } cases[] = {{"johansen", exampleShock(), 1.0},
                 {"margins", "shock a1marg_ij = uniform 2 ;", 2.0},
                 {"worldprices", "shock pm = uniform 2 ;", 2.0},
                 {"nominalshock", nominalShocks("1"), 1.0}};
    ASSERT_EQ(johansenRun().status, 0) << johansenRun().output;  // the shared run is the example shock's
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shock);
        if (c.folder != std::string("johansen")) {
            const auto r = run(*dir, description().model, c.folder, kJohansen, c.shock);
            ASSERT_EQ(r.status, 0) << r.output;
        }
        const Results got = solutionOf(dir->file(c.folder));
        EXPECT_EQ(missingVariables(got), std::vector<std::string>{});
        for (const auto& [name, values] : got)
            for (const double v : values) ASSERT_LE(std::abs(v), 50.0 * c.largest) << largestMove(got);
    }
}

}  // namespace

}  // namespace vaskrun_test
