// The real program, vask, on the VASK description of the fixture (support/vaskmodel.h):
// its Auxiliary files beside a copy of the program, its data file and a Command file. The
// description has sets, subsets, coefficients, data and statement groups but no variables,
// so a run goes through the preliminary pass and the reads and formulas of formula group 1
// of the first step, and ends where the closure measures the condensed system. The
// program's log shows which statement each driver carried out, so the order of the
// statements in it is the order in which the drivers consumed their records. Damaged data
// and the Auxiliary files of another model end the run cleanly through the error exit.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "generated/vaskmodel.h"
#include "includes/program_fixture.h"
#include "support/vaskmodel.h"

namespace {

// The fixture as the main program's statement-group schedule takes it: every coefficient
// is needed by the equations, and each formula group without entries of its own (the
// fixture gives them none) is taken to compute the last coefficient; so the preliminary
// pass does only the sets and subsets, and the first step reads every datum and computes
// every formula.
auxfixture::Model runnableModel()
{
    auxfixture::Model m = vaskfixture::auxiliaryModel();
    for (auxfixture::Coefficient& c : m.coefficients) c.neededWhenSolving = 'y';
    const int32_t computed = static_cast<int32_t>(m.coefficients.size());
    for (auxfixture::Group& g : m.groups)
        if (g.kind == "fm" && g.entries.empty()) g.entries = {computed};
    return m;
}

constexpr int32_t kFrisch = 115;  // read by m00004, divides ALPHA = -1 / FRISCH
const std::string kFrischHeader = "D115";

class VaskRun : public ::testing::Test {
protected:
    // Writes, in a folder of its own, the Auxiliary files of `model` beside a copy of the
    // program, the data file of `data` (the same model unless a case damages it) and a
    // Command file, and runs the program there.
    testing_support::RunResult run(const auxfixture::Model& data, const std::string& folder = "run")
    {
        const std::string at = place(model, folder);
        auxfixture::writeDataFile(data, at + "/base.har");
        return runCommandFile(at, "file basedata = base.har ;\nupdated file basedata = upd.har ;\n");
    }
    // A folder holding a copy of the program with the Auxiliary files of `auxiliary`.
    std::string place(const auxfixture::Model& auxiliary, const std::string& folder)
    {
        const std::string at = dir.file(folder);
        std::filesystem::create_directory(at);
        std::filesystem::copy_file(VASK_PROGRAM, at + "/vask");
        auxfixture::writeAuxiliaryFiles(auxiliary, at + "/vask");
        return at;
    }
    static testing_support::RunResult runCommandFile(const std::string& at, const std::string& files)
    {
        testing_support::writeText(at + "/run.cmf", files + "method = euler ;\nsteps = 1 ;\n");
        return testing_support::runProgram({"-cmf", "run.cmf"}, at, "", at + "/vask");
    }
    auxfixture::Model model = runnableModel();
    testing_support::TempDir dir;
};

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

// What the fixture's records make the drivers carry out: on the preliminary pass the SET
// and SUBSET statements (reads wait for the first step), on the first step the READ
// statements (the sets are formed and are not reported again).
std::vector<std::string> expectedSequence(const auxfixture::Model& m)
{
    std::vector<vaskfixture::Record> records = vaskfixture::setupRecords();
    for (const auto& part : {vaskfixture::readAndFormulaRecords(), vaskfixture::firstGroupRecords()})
        records.insert(records.end(), part.begin(), part.end());
    std::vector<std::string> preliminary{"pass"}, firstStep{"pass"};
    for (const vaskfixture::Record& r : records) {
        if (r.kind == "st") {
            preliminary.push_back("set " + setName(r.number));
        } else if (r.kind == "ss") {
            const vaskfixture::SubsetShape shape = vaskfixture::subsetShape(r.number);
            preliminary.push_back("subset " + setName(shape.small) + " of " + setName(shape.big));
        } else {
            firstStep.push_back("read " + m.coefficients[static_cast<std::size_t>(r.number - 1)].name);
        }
    }
    preliminary.insert(preliminary.end(), firstStep.begin(), firstStep.end());
    return preliminary;
}

// The text from the first step's banner on.
std::string firstStep(const std::string& output) { return output.substr(std::min(output.find("Beginning pass number 1"), output.size())); }

TEST_F(VaskRun, DriversCarryOutTheStatementsOfTheirRecordsInModelOrder)
{
    const auto r = run(model);
    EXPECT_EQ(statementSequence(r.output), expectedSequence(model)) << r.output;
    // Formula group 1 of the first step: the formulas are computed, the first-step-only
    // ones among them.
    const std::string step = firstStep(r.output);
    for (const std::string& name : generated::vaskModel().firstStepOnlyFormulas)
        EXPECT_TRUE(shows(step, " Formula for '" + name + "'")) << name << "\n" << step;
    EXPECT_LT(step.find(" Formula for 'IMPORTS'"), step.find(" Formula for 'ALPHA'"));
    // Without variables the run ends at the closure, through the error exit.
    EXPECT_RUN(r, 1, "(E-No vectors in condensed system)", "(ERROR RETURN FROM ROUTINE: YQPREQ)",
               "(ERROR RETURN FROM ROUTINE: YQPROG)", "(The program terminated with an error.)");
}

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
         {"Reading 'C00115' There is no header 'D115' on the file.", "(E-HEADER NOT FOUND)",
          "(Could not read 'C00115' from header 'D115' of file BASEDATA (base.har).)",
          "(ERROR RETURN FROM ROUTINE: M00004)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        auxfixture::Model data = model;
        c.damage(data);
        const auto r = run(data, c.folder);
        EXPECT_RUN(r, 1, "(ERROR RETURN FROM ROUTINE: YQPROG)", "(The program terminated with an error.)");
        for (const std::string& t : c.shown) EXPECT_TRUE(shows(r.output, t)) << "missing: " << t << "\n" << r.output;
        // The run stopped there: the datum m00004 reads after ALPHA was not read.
        EXPECT_FALSE(shows(firstStep(r.output), "Reading 'C00137'")) << r.output;
    }
}

// The Auxiliary files of another model (the small model of the tests) pass the checks of
// the run set-up; the first driver meets a statement record that is not its own.
TEST_F(VaskRun, AnotherModelsAuxiliaryFilesEndTheRunAtTheFirstStatement)
{
    const std::string at = place(auxfixture::smallModel(), "other");
    testing_support::writeSmallModelData(at);
    const auto r = runCommandFile(at, testing_support::kSmallModelFileStatements);
    EXPECT_RUN(r, 1, "Beginning the preliminary pass", "(E-Expected ST)", "(ERROR RETURN FROM ROUTINE: M00001)",
               "(ERROR RETURN FROM ROUTINE: YQPROG)", "(The program terminated with an error.)");
}

}  // namespace
