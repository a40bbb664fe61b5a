// The description of the VASK model that the generator writes, against the drivers m00001
// to m00013 themselves: each driver consumes exactly its records on a whole pass; every
// formula runs under the statement group the description gives it and computes the
// coefficient its name gives; the data the generator writes (read back by the test's own
// Header Array reader) are positive and balanced, as the program's own formulas find
// them; the scheduler carries out exactly the formulas and reads a needed coefficient rests
// on; and the generator's rules refuse a broken description, naming rule and object.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <regex>

#include "generated/firstgroup_fixture.h"
#include "generated/groupend/groupend.h"
#include "generated/secondgroup/secondgroup.h"
#include "support/hareader.h"
#include "support/support.h"
#include "support/vaskcondition.h"
#include "support/vaskdrivers.h"
#include "support/vaskequations.h"
#include "tables/tables_fixture.h"

namespace description_test {

namespace {

using vaskfixture::DriverStep;
using vaskfixture::Step;

using Driver = void (*)(generated::DriverContext&, Status&);
constexpr std::array<Driver, vaskfixture::kFormulaDrivers> kDrivers = {
    opening::m00001,     opening::m00002,     opening::m00003,     firstgroup::m00004, firstgroup::m00005,
    firstgroup::m00006,  firstgroup::m00007,  firstgroup::m00008,  secondgroup::m00009, secondgroup::m00010,
    groupend::m00011,    groupend::m00012,    groupend::m00013,
};

class Description : public FirstGroupTest {
protected:
    // A pass of the 13 drivers over fresh executors, data of `data` when given; each driver
    // must consume exactly its records.
    void wholePass(bool PRELIM, bool FSTPAS, std::optional<vaskfixture::Data> data)
    {
        freshRun(vaskfixture::passRecords());
        run.data = data;
        ctx.PRELIM = PRELIM;
        ctx.FSTPAS = FSTPAS;
        std::size_t records = 0;
        for (int32_t d = 1; d <= vaskfixture::kFormulaDrivers; ++d) {
            SCOPED_TRACE("m000" + std::string(d < 10 ? "0" : "") + std::to_string(d));
            Status s;
            kDrivers[static_cast<std::size_t>(d - 1)](ctx, s);
            ASSERT_FALSE(s.failed()) << s.str() << output();
            records += vaskfixture::driverRecords(d).size();
            ASSERT_EQ(run.consumed(), records);
        }
        ASSERT_EQ(run.consumed(), run.records());
    }
    // The preliminary pass with every formula skipped: the sets, subsets and store only.
    void allocationPass()
    {
        setLetters('n');
        wholePass(true, false, std::nullopt);
        setLetters('y');
    }

    // The log lines of the formulas the pass carries out under the letters now set, as the
    // description expects them.
    std::vector<std::string> expectedLog(bool firstStep) const
    {
        std::vector<std::string> lines;
        for (const DriverStep& s : vaskfixture::driverSteps()) {
            if (s.kind != Step::formula || (s.firstStepOnly && !firstStep)) continue;
            if (modelTables.pass.marks.doig(s.group)[0] == 'y') lines.push_back(std::string(" Formula for '") + s.computes + "'");
        }
        return lines;
    }
};

TEST_F(Description, EveryDriverConsumesExactlyItsRecordsAndRunsItsFormulasInOrder)
{
    ctx.ECHO1 = 1;
    wholePass(true, false, vaskfixture::Data::balanced);
    EXPECT_EQ(logLines(), expectedLog(true));
    EXPECT_EQ(run.count("yqscrs"), 140);
    EXPECT_EQ(run.count("yqst"), 25);
    EXPECT_EQ(run.count("yqniss"), 24);
    EXPECT_EQ(run.count("ssal1c"), 502);
    // A later step: the same records, the first-step-only formulas left out.
    wholePass(false, false, vaskfixture::Data::balanced);
    EXPECT_EQ(logLines(), expectedLog(false));
}

TEST_F(Description, EveryFormulaRunsUnderTheGroupTheDescriptionGivesIt)
{
    wholePass(true, false, vaskfixture::Data::balanced);
    // A group number's bits, one pass each: the formulas logged on the pass for bit b are
    // those whose group has bit b, so together the passes find each formula's group.
    ctx.ECHO1 = 1;
    for (int32_t bit = 0; (1 << bit) <= vaskfixture::kGroups; ++bit) {
        SCOPED_TRACE("bit " + std::to_string(bit));
        for (int32_t g = 1; g <= modelTables.pass.marks.doig.count(); ++g) modelTables.pass.marks.doig(g) = (g >> bit) & 1 ? "y" : "n";
        wholePass(false, true, vaskfixture::Data::balanced);
        EXPECT_EQ(logLines(), expectedLog(true));
    }
}

TEST_F(Description, EachFormulaComputesOnlyTheCoefficientItsNameGives)
{
    allocationPass();
    std::mt19937 g(5);
    std::uniform_real_distribution<float> value(1.5f, 2.5f);
    for (const DriverStep& step : vaskfixture::driverSteps()) {
        if (step.kind != Step::formula) continue;
        SCOPED_TRACE(step.computes);
        const std::vector<int32_t> arrays = vaskfixture::arraysOf(step);
        std::vector<std::vector<float>> before;
        for (int32_t c : arrays) {
            if (vask_c1::kCoefficientTable[c].type == stores::Element::integer) {
                integerAt(c) = 3;
                before.emplace_back();
                continue;
            }
            for (float& v : vask_c1::reals[static_cast<std::size_t>(c)]) v = value(g);
            before.push_back(stored(c));
        }
        const Status s = callFormula(step.procedure, arrays, step.zeroDivideDefaults);
        ASSERT_FALSE(s.failed()) << s.str();
        std::vector<int32_t> changed;
        for (std::size_t k = 0; k < arrays.size(); ++k) {
            if (!before[k].empty() && !sameBits(stored(arrays[k]), before[k])) changed.push_back(arrays[k]);
        }
        EXPECT_EQ(changed, std::vector<int32_t>{vaskfixture::computedBy(step)});
    }
}

TEST_F(Description, EveryDatumIsReadOnceAndNoFormulaComputesOne)
{
    std::vector<int32_t> data = vaskfixture::dataCoefficients();
    std::sort(data.begin(), data.end());
    EXPECT_EQ(std::adjacent_find(data.begin(), data.end()), data.end());
    EXPECT_EQ(data.size(), 123u);
    std::vector<bool> computed(vask_c1::kCoefficients + 1, false);
    for (const DriverStep& s : vaskfixture::driverSteps()) {
        if (s.kind == Step::formula) computed[static_cast<std::size_t>(vaskfixture::computedBy(s))] = true;
    }
    for (int32_t c = 1; c <= vask_c1::kCoefficients; ++c) {
        const bool isData = std::binary_search(data.begin(), data.end(), c);
        EXPECT_NE(computed[static_cast<std::size_t>(c)], isData) << "coefficient " << c;
    }
    EXPECT_EQ(vaskfixture::writtenCoefficients().size(), 15u);
    EXPECT_EQ(vaskfixture::descriptionFaults(vaskfixture::auxiliaryModel()), std::vector<std::string>{});
}

// The generator's files, and its data read back by the test's own reader. The generator runs
// once for the suite: its gate runs the program some fifty times.
class GeneratedFiles : public Description {
protected:
    static void SetUpTestSuite()
    {
        dir = std::make_unique<testing_support::TempDir>();
        status = std::system((std::string(VASK_WRITEMODEL_PROGRAM) + " " + dir->path().string()).c_str());
    }
    static void TearDownTestSuite() { dir.reset(); }
    void SetUp() override
    {
        Description::SetUp();
        ASSERT_EQ(status, 0);
        data = hareader::read(dir->file("basedata.har"));
        ASSERT_TRUE(data.ok()) << data.problems.front();
    }
    static inline std::unique_ptr<testing_support::TempDir> dir;
    static inline int status = -1;
    hareader::File data;
};

TEST_F(GeneratedFiles, HoldEveryDatumStrictlyPositiveUnderItsOwnHeader)
{
    std::vector<std::string> headers = data.headers();
    EXPECT_EQ(headers.size(), 123u);
    std::sort(headers.begin(), headers.end());
    EXPECT_EQ(std::adjacent_find(headers.begin(), headers.end()), headers.end());
    for (const hareader::Array& a : data.arrays) {
        SCOPED_TRACE(a.header);
        for (float v : a.reals) ASSERT_GT(v, 0.0f);
        for (int32_t v : a.ints) ASSERT_GT(v, 0);
    }
    for (const char* name : {"johansen.cmf", "gragg.cmf", "homogeneity.cmf"}) {
        const std::string cmf = testing_support::readText(dir->file(name));
        EXPECT_NE(cmf.find("auxiliary files = vask ;\n"), std::string::npos) << name;
        EXPECT_NE(cmf.find("file basedata = basedata.har ;\n"), std::string::npos) << name;
        EXPECT_NE(cmf.find("rest endogenous ;\n"), std::string::npos) << name;
    }
    EXPECT_GT(testing_support::readBytes(dir->file("vask.axs")).size(), 0u);
    EXPECT_GT(testing_support::readBytes(dir->file("vask.axt")).size(), 0u);
}

// The generator runs the program on the description and measures its first step before it
// writes anything: the description is accepted, its files written with no fault printed.
// Spoilt in its pairing - the national real other demand v180, which E_natothnom6 and
// E_natothreal6 determine, held exogenous, and in its place the common shifter v105 of the
// demands x5a endogenous, which no equation near them determines - the same rule refuses it
// with one fault naming the rule, the estimate and where the near-null direction and the
// smallest pivot lie.
TEST(GeneratorGate, AcceptsTheDescriptionAndRefusesOneWithASpoiltPairing)
{
    const testing_support::TempDir dir;
    const std::string out = dir.file("out");
    std::filesystem::create_directory(out);
    const testing_support::RunResult r = testing_support::runProgram({out}, dir.path().string(), "", VASK_WRITEMODEL_PROGRAM);
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(r.output.find("vask_writemodel:"), std::string::npos) << r.output;
    EXPECT_TRUE(std::filesystem::exists(out + "/johansen.cmf"));

    constexpr vaskfixture::DescriptionPart kParts[] = {vaskfixture::formulaSide, vaskequations::equationSide};
    vaskfixture::Description d = vaskfixture::describe(kParts);
    int32_t swapped = 0;
    for (std::string& line : d.command) {
        const std::string spoilt = std::regex_replace(line, std::regex(R"(\bv105\b)"), "v180");
        swapped += spoilt != line;
        line = spoilt;
    }
    ASSERT_EQ(swapped, 1);
    const std::vector<std::string> faults = vaskcondition::conditionFaults(d);
    ASSERT_EQ(faults.size(), 1u);
    const std::regex fault(R"(^well conditioned: the first step's LHS has a condition estimate of )"
                           R"(\S+ after row and column scaling \(at most 1\.0+e\+0?4\); its near-null direction lies )"
                           R"(in equation E_\w+(\([0-9,]+\))? and variable \w+(\([0-9,]+\))?; the smallest pivot )");
    EXPECT_TRUE(std::regex_search(faults[0], fault)) << faults[0];
}

// Spoilt so that a result answers a shock tens or hundreds of times over, the description is
// still well conditioned, but the rule "no hypersensitive component" refuses it, naming the
// shock and the component: one region's export x4r(2,14) endogenous and the national export
// price shifter natfep exogenous in its place (the closure the matching once found); the
// change of a region's balance of interregional trade v156 weighed by 100, as it once was,
// in place of about the size of its trade, so that a rise of the household margins a3marg_i
// moves it about 67 times. Every wholly exogenous variable is shocked, a3marg_i among them.
TEST(GeneratorGate, RefusesADescriptionWithAHypersensitiveComponentNamingTheShockAndTheComponent)
{
    const struct {
        const char* what;
        int32_t (*spoil)(vaskfixture::Description& d);  // how many lines or terms it changes
        int32_t changes;
        const char* fault;
    } cases[] = {
        {"x4r(2,14) endogenous, natfep exogenous",
         [](vaskfixture::Description& d) {
             int32_t spoilt = 0;
             for (std::string& line : d.command) {
                 const std::string before = line;
                 line = std::regex_replace(line, std::regex(R"( 88 93 95 )"), " 88 95 ");
                 line = std::regex_replace(line, std::regex(R"(\bfep feq\b)"), "fep feq natfep");
                 spoilt += line != before;
             }
             return spoilt;
         },
         2, R"(a shock of 1 to \w+ moves x4r\(2,14\) by -?[0-9.]+)"},
        {"v156 weighed by 100",
         [](vaskfixture::Description& d) {
             int32_t spoilt = 0;
             for (auxfixture::SimpleFormTerm& t : d.model.simpleForms) {
                 if (t.variableName != "v156" || t.sign != '+') continue;  // E_delb_dom's own term
                 t.constant = vaskequations::kDominant;
                 ++spoilt;
             }
             return spoilt;
         },
         1, R"(a shock of 1 to a3marg_i moves v156\(13\) by -6\d\.\d+)"},
    };
    constexpr vaskfixture::DescriptionPart kParts[] = {vaskfixture::formulaSide, vaskequations::equationSide};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        vaskfixture::Description d = vaskfixture::describe(kParts);
        ASSERT_EQ(c.spoil(d), c.changes);
        const std::vector<std::string> faults = vaskcondition::conditionFaults(d);
        const std::regex fault(std::string("^no hypersensitive component: ") + c.fault +
                               R"( in the first step \(at most 50 times the shock\)$)");
        EXPECT_TRUE(std::any_of(faults.begin(), faults.end(),
                                [&fault](const std::string& f) { return std::regex_search(f, fault); }))
            << testing::PrintToString(faults);
    }
}

TEST_F(GeneratedFiles, BalanceAsTheProgramsFormulasFindThem)
{
    // The store allocated by a preliminary pass without data, then filled from the file.
    allocationPass();
    for (int32_t c : vaskfixture::dataCoefficients()) {
        const std::string digits = std::to_string(c);
        const hareader::Array* a = data.find("D" + std::string(3 - digits.size(), '0') + digits);
        ASSERT_NE(a, nullptr) << "coefficient " << c;
        if (!a->ints.empty()) {
            vask_c1::integers[static_cast<std::size_t>(c)].data()[0] = a->ints.front();
            continue;
        }
        ASSERT_EQ(static_cast<int64_t>(a->reals.size()), vask_c1::reals[static_cast<std::size_t>(c)].size()) << c;
        std::copy(a->reals.begin(), a->reals.end(), vask_c1::reals[static_cast<std::size_t>(c)].begin());
    }
    wholePass(false, true, std::nullopt);
    const auto named = [](const char* name) { return stored(vaskfixture::coefficientNumber(name)); };
    // Sales equal costs for every commodity and region; expenditure equals income.
    for (float lost : named("LOSTGOODS")) ASSERT_EQ(lost, 0.0f);
    EXPECT_EQ(named("NATGDPEX"), named("NATGDPIN"));
    // The divisors the formulas guard are nonzero.
    for (const char* divisor : {"AGGCON", "C_XSEXP", "C_XSIMP", "P_GLOBAL", "DEBT", "C00246", "FRISCH"}) {
        for (float v : named(divisor)) EXPECT_NE(v, 0.0f) << divisor;
    }
    for (const char* aggregate : {"AGGLAB", "AGGCAP", "AGGLND", "AGGOCT", "AGGINV", "AGGEXP", "AGGIMP", "AGGTAX"}) {
        for (float v : named(aggregate)) EXPECT_NE(v, 0.0f) << aggregate;
    }
    EXPECT_GT(integerAt(137), 0);
    const std::vector<float> supply = named("C_LABSUP"), employed = named("C_EMPLOY");
    for (std::size_t k = 0; k < supply.size(); ++k) EXPECT_NE(supply[k], employed[k]);
    for (float v : named("C00260")) EXPECT_GT(v, 0.0f);
}

// The generator's refusals: each damage breaks one rule, named with its object.
struct Damage {
    const char* what;
    void (*apply)(auxfixture::Model& m);
    std::vector<std::string> faults;
};

auxfixture::IoStatement& readOf(auxfixture::Model& m, int32_t c)
{
    for (auxfixture::IoStatement& s : m.ioStatements) {
        if (s.kind == "rd" && s.object == c) return s;
    }
    throw std::logic_error("no READ of " + std::to_string(c));
}

TEST(DescriptionRules, RefuseABrokenDescriptionNamingTheRuleAndTheObject)
{
    const Damage damages[] = {
        {"FRISCH not read",
         [](auxfixture::Model& m) { m.groups[static_cast<std::size_t>(readOf(m, 115).group - 1)] = {"zd", {}}; },
         {"read before use: coefficient FRISCH is used by the formula for ALPHA (group 283) before it is read"}},
        {"a header read twice", [](auxfixture::Model& m) { readOf(m, 116).header = "D115"; },
         {"unique headers: header D115 is read for FRISCH and for DELTA",
          "complete data: coefficient DELTA (header D115) has 33 values, not 231"}},
        {"FRISCH 0", [](auxfixture::Model& m) { m.dataValues["D115"][3] = 0.0f; },
         {"nonzero divisor: coefficient FRISCH (header D115) is 0.000000 at value 4"}},
        {"C00137 0", [](auxfixture::Model& m) { m.dataIntegers["D137"][0] = 0; },
         {"nonzero divisor: coefficient C00137 (header D137) is 0.000000 at value 1"}},
        {"a negative flow", [](auxfixture::Model& m) { m.dataValues["D001"][9] = -1.0f; },
         {"positive data: coefficient BAS1 (header D001) is -1.000000 at value 10"}},
        {"a datum without values", [](auxfixture::Model& m) { m.dataValues.erase("D021"); },
         {"complete data: coefficient LAND (header D021) has 0 values, not 231"}},
        {"labour supply equal to employment",
         [](auxfixture::Model& m) { m.dataValues["D191"] = m.dataValues["D192"]; },
         {"labour supply: C_LABSUP equals C_EMPLOY at value 1"}},
    };
    const auxfixture::Model sound = vaskfixture::auxiliaryModel();
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.what);
        auxfixture::Model m = sound;
        d.apply(m);
        EXPECT_EQ(vaskfixture::descriptionFaults(m), d.faults);
    }
}

}  // namespace

// The scheduler on the description loaded from its Auxiliary files.
class DescriptionSchedule : public TablesTest {
protected:
    void SetUp() override
    {
        TablesTest::SetUp();
        loadAfresh(vaskfixture::auxiliaryModel());
        pass.DOWR = pass.DODS = pass.DOAS = true;
        pass.DSMOD = pass.WRMOD = pass.ASMOD = true;
        pass.EQSOLV = pass.MODSIM = pass.EQSOL0 = true;
        pass.NIGMOD = vaskfixture::kGroups;
        pass.NUCS = vask_c1::kCoefficients;
    }
    std::string schedule()
    {
        Status s;
        yqrftd(modelTables.description, modelTables.pass.marks, pass, axtUnit, s);
        EXPECT_FALSE(s.failed()) << s.str() << output();
        return letters(modelTables.pass.marks.doig, modelTables.description.zvinc5.NUMIG);
    }
    GroupSchedulePass pass;
};

TEST_F(DescriptionSchedule, TheFirstStepCarriesOutEveryReadFormulaAndWrite)
{
    const auxfixture::Model m = vaskfixture::auxiliaryModel();
    std::string expected;
    for (const auxfixture::Group& g : m.groups) {
        expected += g.kind == "fm" || g.kind == "rd" || g.kind == "wr" ? 'y' : 'n';
    }
    EXPECT_EQ(schedule(), expected);
}

TEST_F(DescriptionSchedule, OneNeededCoefficientCarriesOutExactlyTheFormulasAndReadsItRestsOn)
{
    // Only NATGDPEX needed, on a later step (no writes): the formulas computing it and,
    // backwards, those computing what they read, and the reads of the data under them.
    const int32_t gdp = vaskfixture::coefficientNumber("NATGDPEX");
    for (int32_t c = 1; c <= modelTables.description.zvinc1.NUMCS; ++c) modelTables.description.zvinc1.csnud(c) = c == gdp ? "y" : "n";
    pass.KPASS = 2;
    std::vector<bool> needed(vask_c1::kCoefficients + 1, false);
    needed[static_cast<std::size_t>(gdp)] = true;
    std::string expected(static_cast<std::size_t>(vaskfixture::kGroups), 'n');
    const std::span<const DriverStep> steps = vaskfixture::driverSteps();
    for (auto s = steps.rbegin(); s != steps.rend(); ++s) {
        if (s->kind != Step::formula || !needed[static_cast<std::size_t>(vaskfixture::computedBy(*s))]) continue;
        expected[static_cast<std::size_t>(s->group - 1)] = 'y';
        for (int32_t c : vaskfixture::arraysOf(*s)) needed[static_cast<std::size_t>(c)] = true;
    }
    const auxfixture::Model m = vaskfixture::auxiliaryModel();
    for (std::size_t g = 0; g < m.groups.size(); ++g) {
        const auxfixture::Group& group = m.groups[g];
        if (group.kind == "rd" && needed[static_cast<std::size_t>(group.entries[0])]) expected[g] = 'y';
    }
    EXPECT_EQ(schedule(), expected);
}

}  // namespace description_test
