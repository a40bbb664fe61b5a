// The small model's SET and SUBSET statements run from its Auxiliary Statement file by the
// group-order driver of the tests: on the preliminary pass
// they give the sizes, names, element addresses and subset maps computed here from the
// model's own names; on every other kind of pass each statement consumes its records and
// does nothing else, so that the walk ends at the file's next marker.
#include <numeric>

#include "model/setexec_fixture.h"
#include "support/statementdriver.h"
#include "tables/tables_fixture.h"

namespace setdriver_test {

namespace {

using auxfixture::Model;
using auxfixture::SetStatement;
using auxfixture::SubsetStatement;
using Names = std::vector<std::string>;

bool hasName(const Names& list, const std::string& name)
{
    return std::any_of(list.begin(), list.end(), [&](const std::string& x) { return lowered(x) == lowered(name); });
}

const Names kCom{"food", "manuf", "serv"};
const Names kReg{"north", "south"};
const Names kMarg{"manuf", "serv"};
const Names kInd{"ind_a", "ind_b", "ind_c"};
const std::vector<float> kRegValues{1.5f, 4.0f};  // values of variable f over REG

// The small model with sets formed by every kind of SET statement, and subsets of them;
// without its READ, WRITE and DISPLAY statements, whose executor the walk does not call.
Model withFormedSets()
{
    Model m = auxfixture::smallModel();
    m.ioStatements.clear();
    const auto add = [&m](const std::string& name, int32_t size, char type, SetStatement st) {
        m.sets.push_back({name, size, 'k', {}, type});
        st.group = 13;
        st.set = static_cast<int32_t>(m.sets.size());
        st.name = name;
        st.maxSize = size;
        m.setStatements.push_back(st);
    };
    add("NONMARG", 1, 'n', {.sizeStatus = 'e', .elementStatus = 'C', .operation = 'c', .first = 1, .second = 4});
    add("MARGCOM", 3, 'n', {.sizeStatus = 'e', .elementStatus = 'U', .operation = 'u', .first = 4, .second = 1});
    add("COMREG", 5, 'n',
        {.sizeStatus = 'e', .elementStatus = 'U', .startCoefficient = -112, .operation = 'u', .first = 1, .second = 2});
    add("SHARED", 2, 'n', {.sizeStatus = 'e', .elementStatus = 'I', .operation = 'i', .first = 1, .second = 4});
    add("TIME", 4, 'i', {.type = 'i', .sizeStatus = 'e', .elementStatus = 'i', .start = 0, .end = 3, .stem = "t"});
    add("TIMEN", 4, 'n', {.sizeStatus = 'e', .elementStatus = '=', .operation = '=', .first = 9});
    add("CR", 6, 'n', {.sizeStatus = 'e', .elementStatus = 'p', .operation = 'p', .first = 1, .second = 2});
    add("RREG", 2, 'n', {.sizeStatus = 'e', .elementStatus = 'R', .start = 2, .end = -4, .stem = "d", .operation = 'r'});
    add("CONDC", 3, 'n', {.sizeStatus = 'e', .elementStatus = 'F', .first = 1, .second = 3, .condition = 1});
    add("INDN", 5, 'n', {.sizeStatus = 'e', .elementStatus = 'r', .file = 1, .header = "INDN"});
    m.groups.push_back({"st", {}});
    m.groups.push_back({"ss", {}});
    m.subsets.push_back({8, 6});   // SHARED of MARGCOM, by elements
    m.subsets.push_back({13, 1});  // CONDC of COM: the condition's run
    m.subsets.push_back({5, 1});   // NONMARG of COM, by numbers
    m.subsetStatements.push_back(
        {.group = 14, .subset = 2, .small = 8, .big = 6, .subsetName = "SHARED", .bigSetName = "MARGCOM"});
    m.subsetStatements.push_back({.group = 14, .subset = 4, .small = 5, .big = 1, .kind = 'n', .file = 1,
                                  .header = "NMRG", .subsetName = "NONMARG", .bigSetName = "COM"});
    return m;
}

class SmallModelSets : public TablesTest {
protected:
    void SetUp() override
    {
        TablesTest::SetUp();
        modelTables.pass.coefficients = {};
        model = withFormedSets();
        loadAfresh(model);
        Status s;
        zvinc6::allssm(modelTables.pass.coefficients.zvinc6, "p", 40, s);
        simres0::allsmr(modelTables.pass.coefficients.simres0, 10, s);
        ASSERT_FALSE(s.failed()) << s.str();
        modelTables.pass.layout.zvinc1.vcwkst(4) = 7;
        modelTables.pass.coefficients.simres0.simres(7) = kRegValues[0];
        modelTables.pass.coefficients.simres0.simres(8) = kRegValues[1];
        files.RDUN = newUnit();
        files.WRUN = newUnit();
        writeBaseData();
        modelTables.description.zvinc5.afnAt(1, 1) = TextView(file("basedata.har"));
        for (int32_t k = 1; k <= modelTables.pass.layout.zvinc5.NUMST; ++k) modelTables.pass.layout.zvinc5.ssz(k) = -1;
        for (int32_t k = 1; k <= modelTables.pass.layout.zvinc5.NUMSS; ++k) modelTables.pass.layout.zvinc5.ssmpst(k) = kUnsetSubsetMark;
        // The condition over COM holds for its second and third elements; its run is reserved.
        modelTables.pass.layout.zvinc5.ssmpst(3) = 31;
        modelTables.pass.coefficients.zvinc6.ssmp(31) = 0;
        modelTables.pass.coefficients.zvinc6.ssmp(32) = 1;
        modelTables.pass.coefficients.zvinc6.ssmp(33) = 1;
    }
    void writeBaseData()
    {
        const int32_t unit = newUnit();
        unitio::OpenOptions options;
        options.form = unitio::Form::Unformatted;
        options.disposition = unitio::Disposition::New;
        ASSERT_EQ(unitio::open(unit, file("basedata.har"), options), unitio::kOk);
        Status s;
        TextArray names(12, 3);
        for (int32_t i = 1; i <= 3; ++i) names(i) = TextView(kInd[static_cast<std::size_t>(i - 1)]);
        putcv(unit, "INDN", names, 3, 1, 3, 12, "industry names", s);
        std::vector<int32_t> nonMarginal{1};
        putiv(unit, "NMRG", vecView(nonMarginal.data(), 1), 1, 1, 1, 1, "non-margin commodities", s);
        ASSERT_FALSE(s.failed()) << s.str();
        unitio::close(unit, true);
    }

    // Every statement of the model in group order, from just after "BCBC", as the
    // set-up drivers call them; the status of the first failure, else "".
    std::string walk(bool FSTPAS)
    {
        Status s;
        FText<4> buffer;
        posfil(axsUnit, "BCBC", buffer, s);
        EXPECT_FALSE(s.failed()) << s.str();
        YqscrsArguments io;
        io.AXSUN = axsUnit;
        io.files.RDUN = files.RDUN;
        io.files.WRUN = files.WRUN;
        io.LFIRST = FSTPAS;
        io.KPASS = FSTPAS ? 1 : 2;
        io.PRELIM = runRecords.yqprei.PRELIM != 0;
        io.POSTSIM2 = runRecords.yqpostsim1.POSTSIMPASS2 != 0;
        return auxfixture::runGroupStatements(model, modelTables, io, runRecords);
    }
    // The record after the walk must be the marker that closes the statements.
    void expectAtEnd()
    {
        std::vector<unsigned char> r;
        ASSERT_EQ(unitio::readRecord(axsUnit, r), unitio::kOk);
        EXPECT_EQ(std::string(r.begin(), r.begin() + 4), "BEQS");
    }
    Names names(int32_t set) const
    {
        Names out;
        for (int32_t i = 1; i <= modelTables.pass.layout.zvinc5.ssz(set); ++i) out.push_back(modelTables.pass.layout.zvinc3.stel(modelTables.pass.layout.zvinc5.elad(set) + i - 1).trimmedStr());
        return out;
    }

    Model model;
    DataFileState files;
    RunRecords runRecords;  // the run records the executors are handed
};

TEST_F(SmallModelSets, PreliminaryPassGivesTheSizesNamesPlacesAndMaps)
{
    runRecords.yqprei.doPreliminary = runRecords.yqprei.PRELIM = 1;
    modelTables.pass.yqtpei.preliminary = runRecords.yqtpsi.preliminary = 1;
    ASSERT_EQ(walk(false), "") << output();
    expectAtEnd();

    // The names, computed from the model's own.
    Names nonMarg, shared, comReg = kCom, margCom = kMarg, time, timeN, product;
    for (const std::string& c : kCom) (hasName(kMarg, c) ? shared : nonMarg).push_back(c);
    for (const std::string& c : kCom) {
        if (!hasName(kMarg, c)) margCom.push_back(c);
    }
    comReg.insert(comReg.end(), kReg.begin(), kReg.end());
    for (int t = 0; t <= 3; ++t) {
        time.push_back("t[" + std::to_string(t) + "]");
        timeN.push_back("t" + std::to_string(t));
    }
    for (const std::string& r : kReg) {
        for (const std::string& c : kCom) product.push_back(c + "_" + r);
    }
    const Names rankedDown = kRegValues[0] > kRegValues[1] ? kReg : Names{kReg[1], kReg[0]};
    const std::vector<Names> expected{kCom,  kReg,  {},      kMarg,     nonMarg, margCom,  comReg,
                                      shared, time, timeN,   product,   rankedDown, kMarg, kInd};
    ASSERT_EQ(modelTables.pass.layout.zvinc5.NUMST, static_cast<int32_t>(expected.size()));
    int32_t next = 1;  // the store holds the named sets in set order
    for (int32_t k = 1; k <= modelTables.pass.layout.zvinc5.NUMST; ++k) {
        SCOPED_TRACE(modelTables.pass.layout.zvinc5.stnm(k).trimmedStr());
        const Names& e = expected[static_cast<std::size_t>(k - 1)];
        if (k == 3) {  // IND: its size alone, no names
            EXPECT_EQ(modelTables.pass.layout.zvinc5.ssz(3), 4);
            continue;
        }
        EXPECT_EQ(names(k), e);
        EXPECT_EQ(modelTables.pass.layout.zvinc5.elad(k), next);
        EXPECT_EQ(modelTables.pass.layout.zvinc5.szub(k), static_cast<int32_t>(e.size()));
        next += static_cast<int32_t>(e.size());
    }
    EXPECT_EQ(modelTables.pass.yqtpei.TPSTEL, next - 1);
    EXPECT_EQ(modelTables.pass.layout.zvinc5.stist(9), 0);

    // The maps: positions in the big set found by name; the condition's run compacted.
    const auto positions = [](const Names& small, const Names& big) {
        std::vector<int32_t> map;
        for (const std::string& n : small) {
            map.push_back(static_cast<int32_t>(std::find(big.begin(), big.end(), n) - big.begin()) + 1);
        }
        return map;
    };
    const auto run = [this](int32_t subset, int32_t n) {
        std::vector<int32_t> words;
        for (int32_t i = 0; i < n; ++i) words.push_back(modelTables.pass.coefficients.zvinc6.ssmp(modelTables.pass.layout.zvinc5.ssmpst(subset) + i));
        return words;
    };
    EXPECT_EQ(run(1, 2), positions(kMarg, kCom));
    EXPECT_EQ(run(2, 2), positions(shared, margCom));
    EXPECT_EQ(run(3, 3), (std::vector<int32_t>{2, 3, 0}));
    EXPECT_EQ(run(4, 1), positions(nonMarg, kCom));
}

TEST_F(SmallModelSets, OtherPassesConsumeEveryStatementAndDoNothing)
{
    struct Pass {
        std::string kind;
        int32_t doPreliminary, PRELIM, third, postsim2;
        bool FSTPAS;
    };
    for (const Pass& p : {Pass{"first pass after the preliminary one", 1, 0, 1, 0, true},
                          Pass{"later pass", 1, 0, 1, 0, false}, Pass{"post-simulation pass 2", 1, 0, 1, 1, false}}) {
        SCOPED_TRACE(p.kind);
        runRecords.yqprei.doPreliminary = p.doPreliminary;
        runRecords.yqprei.PRELIM = p.PRELIM;
        runRecords.yqprei.third = p.third;
        runRecords.yqpostsim1.POSTSIMPASS2 = p.postsim2;
        const std::string before = output();
        ASSERT_EQ(walk(p.FSTPAS), "") << output();
        expectAtEnd();
        EXPECT_EQ(output(), before);
        for (int32_t k = 1; k <= modelTables.pass.layout.zvinc5.NUMST; ++k) EXPECT_EQ(modelTables.pass.layout.zvinc5.ssz(k), -1);
    }
}

}  // namespace

}  // namespace setdriver_test
