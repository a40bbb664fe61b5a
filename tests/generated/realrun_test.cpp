// The program's table of drivers and the drivers of formula group 2 with the program's own
// executors on the VASK fixture's Auxiliary files and data file (sets 17 to 25 and their
// subsets among them): the preliminary pass forms the sets and subsets, allocates the
// coefficients, reads the data, writes the national totals to the terminal and computes
// the formulas; the first step does the reads and formulas again. Both give the second
// evaluation's values, bit for bit, and the data's balance.
#include <cfenv>
#include <cstring>

#include "generated/generated.h"
#include "generated/groupend/groupend.h"
#include "generated/secondgroup/secondgroup.h"
#include "generated/reference.h"
#include "phases/runstate.h"
#include "generated/stores/vaskstores.h"
#include "generated/vaskmodel.h"
#include "model/stores/stores.h"
#include "support/vaskmodel.h"
#include "tables/memory.h"
#include "tables/tables_fixture.h"

namespace realrun_test {

namespace {

class RealRun : public TablesTest {
protected:
    // The VASK model plugged in, its stores behind the executors' copies.
    void SetUp() override
    {
        TablesTest::SetUp();
        plugModel(&generated::vaskModel());
    }
    void TearDown() override
    {
        Status s;
        vask_c6::ssdaac(s);
        TablesTest::TearDown();
    }
    const YqincfRecord fill{};  // new coefficients take the default fill
    RunRecords runRecords;      // the run records the executors are handed
    generated::GeneratedRecords generatedCode;  // the zero-divide state and words the passes share
    // One pass of the three drivers from the "BCBC" marker.
    Status pass(generated::ProgramExecutors& executors, bool PRELIM, int32_t ECHO1 = 0)
    {
        Status s;
        FText<4> buffer;
        posfil(axsUnit, "BCBC", buffer, s);
        if (s.failed()) return s;
        // The pass after the preliminary one is the run's first step.
        generated::DriverContext ctx{executors, generatedCode.zvzdi, generatedCode.driverWords, generatedCode.keptRowSums, modelTables.description, modelTables.pass, ECHO1, PRELIM, false, runRecords.yqtpsi.NSSMP, !PRELIM};
        for (const generated::DriverEntry& driver : generated::kDrivers) {
            driver.run(ctx, s);
            if (s.failed()) return s;
        }
        // Formula group 2, which the main program runs after the first place of the closure.
        for (const auto driver : {secondgroup::m00009, secondgroup::m00010, groupend::m00011, groupend::m00012,
                                  groupend::m00013}) {
            driver(ctx, s);
            if (s.failed()) break;
        }
        return s;
    }
    static std::vector<float> stored(int32_t c)
    {
        const stores::StoreArray<float>& a = vask_c1::reals[static_cast<std::size_t>(c)];
        return std::vector<float>(a.data(), a.data() + a.size());
    }
    // The formulas' results against the second evaluation from the data in the store.
    void expectSecondEvaluation()
    {
        reference::Store expected;
        for (int32_t c : vaskfixture::readCoefficients()) {
            if (c <= 24) expected[c] = stored(c);
        }
        reference::evaluateRange(1, 80, expected);
        for (auto& [c, values] : expected) {
            const std::vector<float> now = stored(c);
            EXPECT_TRUE(now.size() == values.size() && std::memcmp(now.data(), values.data(), now.size() * 4) == 0)
                << "coefficient " << c;
        }
    }

    // The tables of `m` loaded, its data (those of `onFile`) on the data file, every
    // letter 'y', no set formed, the units of the executors' files taken.
    void start(const auxfixture::Model& m, const auxfixture::Model& onFile)
    {
        loadAfresh(m);
        auxfixture::writeDataFile(onFile, file("data.har"));
        modelTables.description.zvinc5.afnAt(1, 1) = TextView(file("data.har"));
        for (int32_t g = 1; g <= modelTables.pass.marks.doig.count(); ++g) modelTables.pass.marks.doig(g) = "y";
        for (int32_t k = 1; k <= modelTables.pass.layout.zvinc5.MMNST; ++k) modelTables.pass.layout.zvinc5.ssz(k) = -1;  // no set formed yet
        Status s;
        zvinc6::allssm(modelTables.pass.coefficients.zvinc6, "p", 1, s);
        io.AXSUN = axsUnit;
        zkunit("new", io.files.RDUN, s);
        zkunit("new", io.files.WRUN, s);
        ASSERT_FALSE(s.failed()) << s.str();
    }
    YqscrsArguments io;
};

TEST_F(RealRun, PreliminaryPassAndFirstStepGiveTheSecondEvaluation)
{
    const auxfixture::Model m = vaskfixture::auxiliaryModel();
    start(m, m);
    Status s;

    runRecords.yqprei.doPreliminary = 1;
    runRecords.yqprei.PRELIM = 1;
    io.PRELIM = true;
    generated::ProgramExecutors preliminary(modelTables.description, modelTables.pass, io, runRecords, fill, false, true);
    s = pass(preliminary, true);
    ASSERT_FALSE(s.failed()) << s.str() << output();
    for (int32_t k = 1; k <= vaskfixture::kSets; ++k) EXPECT_EQ(modelTables.pass.layout.zvinc5.ssz(k), vaskfixture::setSize(k)) << "set " << k;
    for (int32_t sub = 1; sub <= vaskfixture::kSubsets; ++sub) {
        const std::vector<int32_t> map = vaskfixture::subsetMap(sub);
        for (std::size_t q = 0; q < map.size(); ++q)
            EXPECT_EQ(modelTables.pass.coefficients.zvinc6.ssmp(modelTables.pass.layout.zvinc5.ssmpst(sub) + static_cast<int32_t>(q)), map[q]) << "subset " << sub;
    }
    EXPECT_EQ(stored(1).front(), m.dataValues.at("D001").front());
    expectSecondEvaluation();
    // The later drivers: C00258 over the set 17 that m00006 formed, the data's subsets of
    // set 13 covering it, the domestic and foreign sources told apart.
    EXPECT_EQ(vask_c1::reals[258].size(), vaskfixture::setSize(17));
    EXPECT_EQ(vask_c1::integers[137].data()[0], m.dataIntegers.at("D137").front());
    double regions = 0.0;
    for (int32_t c = 273; c <= 279; ++c) regions += stored(c).front();
    EXPECT_NEAR(regions, stored(242).front(), 1e-6 * stored(242).front());
    for (int32_t k = 0; k < 34; ++k) EXPECT_EQ(stored(128)[static_cast<std::size_t>(k)], k == 33 ? 0.0f : 1.0f);
    // The data as the READ statements bring them in balance: every industry's costs equal
    // its commodity's sales (LOSTGOODS), national expenditure equals national income.
    for (float lost : stored(125)) ASSERT_EQ(lost, 0.0f);
    EXPECT_EQ(stored(103), stored(104));

    // The first step reads the data and computes the formulas again, naming each in the log.
    std::fill(vask_c1::reals[114].begin(), vask_c1::reals[114].end(), 0.0f);
    runRecords.yqprei.PRELIM = 0;
    io.PRELIM = false;
    io.LFIRST = true;
    io.KPASS = 1;
    generated::ProgramExecutors firstStep(modelTables.description, modelTables.pass, io, runRecords, fill, true, true);
    s = pass(firstStep, false, 1);
    ASSERT_FALSE(s.failed()) << s.str() << output();
    expectSecondEvaluation();
    const std::string log = output();
    EXPECT_NE(log.find(" Formula for 'IMPORTS'\n"), std::string::npos) << log;
    EXPECT_LT(log.find(" Formula for 'NATAGGOCT'\n"), log.find(" Formula for 'SM'\n"));
    EXPECT_LT(log.find(" Formula for 'SM'\n"), log.find(" Formula for 'VALK_0'\n"));
    EXPECT_LT(log.find(" Formula for 'P_GLOBAL'\n"), log.find(" Formula for 'C_YN_NUE'\n"));
    std::feclearexcept(FE_ALL_EXCEPT);
}

// Damaged data end the preliminary pass with the "E-" message of the formula or the READ
// executor, never a crash.
TEST_F(RealRun, DamagedDataEndThePassWithTheirMessage)
{
    auxfixture::Model m = vaskfixture::auxiliaryModel();
    m.dataValues.at("D115")[0] = 0.0f;  // FRISCH
    start(m, m);
    runRecords.yqprei.doPreliminary = 1;
    runRecords.yqprei.PRELIM = 1;
    io.PRELIM = true;
    generated::ProgramExecutors preliminary(modelTables.description, modelTables.pass, io, runRecords, fill, false, true);
    const Status s = pass(preliminary, true);
    EXPECT_EQ(s.str().rfind("E-Division by zero", 0), 0u) << s.str() << output();
}

TEST_F(RealRun, AMissingHeaderEndsThePassWithTheReadersMessage)
{
    const auxfixture::Model m = vaskfixture::auxiliaryModel();
    auxfixture::Model onFile = m;
    for (auxfixture::IoStatement& r : onFile.ioStatements) {
        if (r.header == "D115") r.header = "X115";
    }
    start(m, onFile);
    runRecords.yqprei.doPreliminary = 1;
    runRecords.yqprei.PRELIM = 1;
    io.PRELIM = true;
    generated::ProgramExecutors preliminary(modelTables.description, modelTables.pass, io, runRecords, fill, false, true);
    const Status s = pass(preliminary, true);
    EXPECT_EQ(s.str().rfind("E-HEADER NOT FOUND", 0), 0u) << s.str() << output();
    EXPECT_NE(output().find("D115"), std::string::npos) << output();
}

}  // namespace

}  // namespace realrun_test
