// The SP48 variants on the LHS nonzero store (sp48ag, sp48bg): a store too small for the
// fill-in grows while the SP50 routines wait, and the results equal those of the plain
// routines on arrays long enough from the start.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/basicvalues.h"
#include "foundation/message_fixture.h"
#include "sparse/sp48.h"
#include "sparse/sparserecords.h"
#include "tables/memory.h"

namespace sp48_store_test {

namespace {

// A clean store and counters; the store parks its arrays on a work file in the test's
// folder while it grows.
class Sp48Store : public MessageTest {
protected:
    SparseRecords records;
    ModelTables modelTables;
    void SetUp() override
    {
        MessageTest::SetUp();
        zkbas1.reset();
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(dir.path());
    }
    void TearDown() override
    {
        std::filesystem::current_path(previous_);
        MessageTest::TearDown();
    }

    // The store allocated to `length` entries holding the first `count` of each array.
    void fillStore(int32_t length, const std::vector<float>& a, const std::vector<int32_t>& irn,
                   const std::vector<int32_t>& jcn, int32_t count)
    {
        yqmnz::allmnz2(modelTables.pass.lhs, "p", length, length, length, errmes);
        ASSERT_FALSE(errmes.failed()) << errmes.str();
        std::copy_n(a.begin(), count, modelTables.pass.lhs.yqmnz.eqcoef.data());
        std::copy_n(irn.begin(), count, modelTables.pass.lhs.yqmnz.eqrow.data());
        std::copy_n(jcn.begin(), count, modelTables.pass.lhs.yqmnz.eqcol.data());
    }

    std::array<int32_t, 200> debg{};

private:
    std::filesystem::path previous_;
};

// A random square matrix with a full diagonal, four more entries in each row and much
// fill-in: one irreducible block, no duplicates.
struct Problem {
    int32_t n = 200, ne = 0;
    std::vector<float> a;
    std::vector<int32_t> irn, jcn;
    Problem()
    {
        std::mt19937 gen(31);
        std::uniform_real_distribution<float> value(-1.0f, 1.0f);
        std::uniform_int_distribution<int32_t> index(1, n);
        for (int32_t i = 1; i <= n; ++i) {
            std::vector<int32_t> columns{i};
            while (columns.size() < 5) {
                const int32_t j = index(gen);
                if (std::find(columns.begin(), columns.end(), j) == columns.end()) columns.push_back(j);
            }
            for (int32_t j : columns) add(i, j, j == i ? 4.0f + value(gen) : value(gen));
        }
    }
    void add(int32_t i, int32_t j, float v)
    {
        irn.push_back(i);
        jcn.push_back(j);
        a.push_back(v);
        ++ne;
    }
};

// The plain routines with room enough, and their solution of A x = b.
struct Reference {
    std::vector<float> a;
    std::vector<int32_t> irn, jcn, keep, info;
    std::vector<float> x;
};

std::vector<float> solve(const Problem& p, int32_t la, const float* a, const int32_t* irn, const int32_t* keep,
                         const float* cntl, const int32_t* icntl)
{
    std::vector<float> b(p.n), x(p.n), w(3 * p.n + p.n);
    for (int32_t i = 0; i < p.n; ++i) b[i] = 1.0f + 0.25f * static_cast<float>(i % 7);
    std::vector<int32_t> iw(p.n), info(kSp48InfoSize);
    float error[3] = {0, 0, 0};
    sp48c(p.n, p.n, false, 1, la, a, irn, keep, cntl, icntl, b.data(), x.data(), error, w.data(), iw.data(),
          info.data());
    return x;
}

TEST_F(Sp48Store, UndersizedStoreGrowsAndGivesThePlainRoutinesResults)
{
    const Problem p;
    std::array<float, kSp48CntlSize> cntl{};
    std::array<int32_t, kSp48IcntlSize> icntl{};
    sp48i(cntl.data(), icntl.data());

    // The plain routines on arrays long enough for everything.
    const int32_t big = 40 * p.ne;
    Reference ref{p.a, p.irn, p.jcn, std::vector<int32_t>(10 * p.n + 7), std::vector<int32_t>(kSp48InfoSize), {}};
    ref.a.resize(big);
    ref.irn.resize(big);
    ref.jcn.resize(big);
    std::vector<int32_t> iw(9 * p.n);
    float rinfo = 0;
    sp48a(records, p.n, p.n, p.ne, 1, big, ref.a.data(), ref.irn.data(), ref.jcn.data(), ref.keep.data(), cntl.data(),
          icntl.data(), iw.data(), ref.info.data(), &rinfo);
    ASSERT_EQ(ref.info[0], 0);
    const std::vector<int32_t> analysed = ref.info;
    const Yqsp48a1Record largestBlock = records.yqsp48a1;
    ASSERT_GT(analysed[2], 2 * p.ne) << "the analyse must need more than the smallest store";
    const Reference afterAnalyse = ref;
    std::vector<float> w(p.n);
    sp48b(records, p.n, p.n, p.ne, 1, big, ref.a.data(), ref.irn.data(), ref.jcn.data(), ref.keep.data(), cntl.data(),
          icntl.data(), w.data(), iw.data(), ref.info.data(), &rinfo);
    ASSERT_EQ(ref.info[0], 0);
    ASSERT_GT(ref.info[3], 2 * p.ne) << "the factorize must need more than the smallest store";
    ref.x = solve(p, big, ref.a.data(), ref.irn.data(), ref.keep.data(), cntl.data(), icntl.data());

    // sp48ag on a store of 2 NE entries.
    YqmnzRecord& store = modelTables.pass.lhs.yqmnz;
    fillStore(2 * p.ne, p.a, p.irn, p.jcn, p.ne);
    std::vector<int32_t> keep(10 * p.n + 7), info(kSp48InfoSize);
    int32_t largest = 0, number = 0, order = 0, triangular = 0, off = 0;
    sp48ag(modelTables.pass.lhs, records, p.n, p.n, p.ne, 1, keep.data(), cntl.data(), icntl.data(), iw.data(),
           info.data(), &rinfo, debg.data(), largest, number, order, triangular, off, errmes);
    ASSERT_FALSE(errmes.failed()) << errmes.str();
    // The same analysis, apart from the compressions (INFO(2)) the small store needed and
    // the length to analyse (INFO(3)) they let the analyse go on with.
    for (int k : {0, 3, 4, 5, 6, 7, 8, 9, 10, 11}) EXPECT_EQ(info[k], analysed[k]) << "INFO(" << k + 1 << ")";
    EXPECT_GT(info[1], 0);
    EXPECT_EQ(keep, afterAnalyse.keep);
    EXPECT_TRUE(std::equal(afterAnalyse.irn.begin(), afterAnalyse.irn.begin() + p.ne, store.eqrow.data()));
    EXPECT_TRUE(std::equal(afterAnalyse.jcn.begin(), afterAnalyse.jcn.begin() + p.ne, store.eqcol.data()));
    EXPECT_EQ(largest, largestBlock.blockEntries);
    EXPECT_EQ(number, largestBlock.blockNumber);
    EXPECT_EQ(order, largestBlock.blockOrder);
    const int32_t analyseGrowths = records.nwnz2.count;
    EXPECT_GE(analyseGrowths, 1);
    const std::string shown = terminal.text();
    EXPECT_NE(shown.find("[Exit from SP50AG since must increase MMNZ, MMNZ1 and MMNZ2"), std::string::npos);
    EXPECT_NE(shown.find(" [SP48AG. Minimum value of MMNZ to analyse is " + std::to_string(info[2]) + "."),
              std::string::npos);
    EXPECT_NE(shown.find("    Estimate of minimum value to factorise is " + std::to_string(analysed[3]) + ".]"),
              std::string::npos);

    // sp48bg on the analysed arrays moved to a store of 2 NE entries again.
    store = {};
    fillStore(2 * p.ne, afterAnalyse.a, afterAnalyse.irn, afterAnalyse.jcn, p.ne);
    const std::size_t mark = terminal.text().size();
    debg[177] = 1;  // report the enlargements
    sp48bg(modelTables.pass.lhs, records, p.n, p.n, p.ne, 1, store.eqcol.data(), keep.data(), cntl.data(), icntl.data(),
           w.data(), iw.data(), info.data(), &rinfo, debg.data(), errmes);
    ASSERT_FALSE(errmes.failed()) << errmes.str();
    EXPECT_EQ(info[0], 0);
    EXPECT_EQ(info[3], ref.info[3]);
    EXPECT_EQ(info[4], ref.info[4]);
    EXPECT_EQ(keep, ref.keep);
    EXPECT_GT(records.nwnz2.count, analyseGrowths);
    const std::string factorShown = terminalSince(mark);
    EXPECT_NE(factorShown.find("[Exit from SP50BG since must increase MMNZ and MMNZ1"), std::string::npos);
    EXPECT_NE(factorShown.find(" There were " + std::to_string(records.nwnz2.count - analyseGrowths)
                               + " reallocations of MMNZ etc in SP48BG via routine YQSVRAMNZ."),
              std::string::npos);
    const int32_t la = std::min<int32_t>(store.eqcoef.size(), store.eqrow.size());
    EXPECT_EQ(solve(p, la, store.eqcoef.data(), store.eqrow.data(), keep.data(), cntl.data(), icntl.data()), ref.x);
}

// The published code -3 for a store shorter than 2 NE, and for a store too small for the
// fill-in when debug switch 109 turns the growth off; the closing line still shows what
// the analyse needs.
TEST_F(Sp48Store, ShortStoreGivesTheLengthErrorWithoutGrowth)
{
    const Problem p;
    std::array<float, kSp48CntlSize> cntl{};
    std::array<int32_t, kSp48IcntlSize> icntl{};
    sp48i(cntl.data(), icntl.data());
    struct Case {
        int32_t length;
        bool growthOff;
    };
    for (const Case c : {Case{p.ne, false}, Case{2 * p.ne, true}}) {
        SCOPED_TRACE(c.length);
        modelTables.pass.lhs.yqmnz = {};
        fillStore(c.length, p.a, p.irn, p.jcn, p.ne);
        debg[108] = c.growthOff ? 1 : 0;
        std::vector<int32_t> keep(10 * p.n + 7), info(kSp48InfoSize), iw(9 * p.n);
        float rinfo = 0;
        int32_t largest = 0, number = 0, order = 0, triangular = 0, off = 0;
        const std::size_t mark = terminal.text().size();
        sp48ag(modelTables.pass.lhs, records, p.n, p.n, p.ne, 1, keep.data(), cntl.data(), icntl.data(), iw.data(),
               info.data(), &rinfo, debg.data(), largest, number, order, triangular, off, errmes);
        ASSERT_FALSE(errmes.failed()) << errmes.str();
        EXPECT_EQ(info[0], -3);
        if (c.growthOff) {
            EXPECT_GT(info[2], c.length);
        } else {
            EXPECT_EQ(info[2], 2 * p.ne);
        }
        EXPECT_EQ(records.nwnz2.count, 0);
        EXPECT_EQ(modelTables.pass.lhs.yqmnz.eqcoef.size(), c.length);
        EXPECT_NE(terminalSince(mark).find(" [SP48AG. Minimum value of MMNZ to analyse is " + std::to_string(info[2]) +
                                           "."),
                  std::string::npos);
    }
}

}  // namespace

}  // namespace sp48_store_test
