// Rows of a submatrix into the LHS nonzero store, the entries waiting beyond it, the EWK file
// and the shock side.
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "command/runfiles.h"
#include "foundation/runflags.h"
#include "fileio/unitio.h"
#include "model/executors/executors.h"
#include "support/support.h"
#include "support/terminal_capture.h"

namespace equationrows_test {

namespace {

struct Entry {
    float value;
    int32_t row, column;
    bool operator==(const Entry& o) const
    {
        return std::memcmp(&value, &o.value, 4) == 0 && row == o.row && column == o.column;
    }
};

// Entry records read from the file's bytes: a 4-byte length, 12 bytes of data, the length again.
std::vector<Entry> entriesOf(const std::string& file)
{
    const std::vector<unsigned char> bytes = testing_support::readBytes(file);
    std::vector<Entry> out;
    for (std::size_t p = 0; p + 20 <= bytes.size(); p += 20) {
        uint32_t length = 0;
        for (int b = 0; b < 4; ++b) length |= static_cast<uint32_t>(bytes[p + b]) << (8 * b);
        EXPECT_EQ(length, 12u);
        uint32_t words[3] = {0, 0, 0};
        for (int w = 0; w < 3; ++w)
            for (int b = 0; b < 4; ++b) words[w] |= static_cast<uint32_t>(bytes[p + 4 + 4 * w + b]) << (8 * b);
        Entry e{};
        std::memcpy(&e.value, &words[0], 4);
        e.row = static_cast<int32_t>(words[1]);
        e.column = static_cast<int32_t>(words[2]);
        out.push_back(e);
    }
    return out;
}

// Five full columns, planes 0..1 of the column status, rows 1..6, three multi-step solutions.
struct RowFixture {
    testing_support::TempDir dir;
    int32_t capacity = 3;
    std::vector<float> eqcoef = std::vector<float>(3, -9.0f);
    std::vector<int32_t> eqrow = std::vector<int32_t>(3, -9), eqcol = std::vector<int32_t>(3, -9);
    std::vector<float> xshock{0.5f, 0.25f, 3.0f, 0.1f, 7.0f}, xshoc2{1.5f, 2.0f, 0.3f, 1.0f, 1.0f},
        xshoc3{-1.0f, 0.7f, 0.2f, 1.0f, 1.0f};
    std::vector<int32_t> lhsmap{1, 0, 0, 2, 0};
    TextArray shenv{1, 10};
    std::vector<float> cumcol = std::vector<float>(12, 0.0f);       // 6 rows x planes 0..1
    std::vector<float> mstsol = std::vector<float>(6 * 2 * 3, 0.0f);  // 6 x 0..1 x 3
    int32_t TOTNZ = 0, block = 0, shocks = 0, ewkCount = 0;
    int32_t pass = 1, solutions = 3, S = 1;
    bool split = false, keepZeros = false, STRHS = false;
    bool planesFromOne = false;  // cumcol and mstsol as the simulation arrays hold them
    int32_t ewkUnit = 0;
    E2wkRecord e2wk;  // the E2K work file and the entries waiting beyond the store

    RowFixture()
    {
        zkrun.reset();
        zkruni.reset();
        // plane 0: n s s n x; plane 1: column 2 belongs to subtotal 1
        const char* letters = "nssnx" ".s...";
        for (int i = 1; i <= 10; ++i) shenv(i) = std::string(1, letters[i - 1]);
        unitio::OpenOptions o;
        o.form = unitio::Form::Unformatted;
        o.disposition = unitio::Disposition::New;
        e2wk.unit = 71;
        ewkUnit = 72;
        EXPECT_EQ(unitio::open(e2wk.unit, dir.file("w.e2k"), o), unitio::kOk);
        EXPECT_EQ(unitio::open(ewkUnit, dir.file("w.ewk"), o), unitio::kOk);
    }
    ~RowFixture()
    {
        unitio::close(e2wk.unit, true);
        unitio::close(ewkUnit, true);
    }

    Status row(int32_t r, std::vector<float> ent, std::vector<int32_t> icn)
    {
        int32_t n = static_cast<int32_t>(ent.size());
        ent.resize(4, 0.0f);
        icn.resize(4, 0);
        Status s;
        const LhsSide side{.rowbf = 2,
                           .colbf = 1,
                           .keepZeros = keepZeros,
                           .capacity = capacity,
                           .eqcoef = vecView(eqcoef.data(), 3),
                           .eqrow = vecView(eqrow.data(), 3),
                           .eqcol = vecView(eqcol.data(), 3),
                           .split = split,
                           .columns = 5,
                           .xshock = vecView(xshock.data(), 5),
                           .xshoc2 = vecView(xshoc2.data(), 5),
                           .xshoc3 = vecView(xshoc3.data(), 5),
                           .lhsmap = vecView(lhsmap.data(), 5),
                           .shenv = shenv,
                           .cumcol = ArrayView<float, 2>(cumcol.data(), {1, planesFromOne ? 1 : 0}, {6, 2}),
                           .mstsol = ArrayView<float, 3>(mstsol.data(), {1, planesFromOne ? 1 : 0, 1}, {6, 2, 3}),
                           .pass = pass,
                           .solutions = solutions,
                           .ewkUnit = ewkUnit,
                           .STRHS = STRHS,
                           .S = S,
                           .e2wk = e2wk};
        yqanz2(n, r, vecView(ent.data(), 4), vecView(icn.data(), 4), side, TOTNZ, block, shocks, ewkCount, s);
        if (!s.failed()) {
            EXPECT_EQ(n, 0);
        }
        return s;
    }
    std::vector<Entry> stored() const
    {
        std::vector<Entry> out;
        for (int32_t k = 0; k < std::min(TOTNZ, capacity); ++k) out.push_back({eqcoef[k], eqrow[k], eqcol[k]});
        return out;
    }
    // The entries waiting beyond the store: in memory, then on the E2K file.
    std::vector<Entry> waiting()
    {
        std::vector<Entry> out;
        const EntryColumns& columns = e2wk.waiting.columns();
        for (std::size_t k = 0; k < e2wk.waiting.size(); ++k)
            out.push_back({columns.values.data()[k], columns.rows.data()[k], columns.columns.data()[k]});
        unitio::close(e2wk.unit, true);
        for (const Entry& e : entriesOf(dir.file("w.e2k"))) out.push_back(e);
        return out;
    }
    std::vector<Entry> ewk()
    {
        unitio::close(ewkUnit, true);
        return entriesOf(dir.file("w.ewk"));
    }
};

TEST(EquationRows, FillTheStoreThenWaitInMemorySkippingZerosUnlessKept)
{
    RowFixture f;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(f.row(1, {}, {}).failed());
    EXPECT_EQ(f.TOTNZ, 0);
    EXPECT_FALSE(f.row(1, {2.0f, 0.0f, -0.0f, nan}, {1, 2, 3, 4}).failed());
    EXPECT_FALSE(f.row(3, {inf, 4.0f}, {2, 1}).failed());
    f.keepZeros = true;
    EXPECT_FALSE(f.row(4, {-0.0f}, {3}).failed());
    EXPECT_EQ(f.TOTNZ, 5);
    EXPECT_EQ(f.block, 5);
    // row R = rowbf 2 + r, column c = colbf 1 + buffer column
    EXPECT_EQ(f.stored(), (std::vector<Entry>{{2.0f, 3, 2}, {nan, 3, 5}, {inf, 5, 3}}));
    EXPECT_EQ(f.e2wk.waiting.size(), 2u);
    EXPECT_EQ(f.waiting(), (std::vector<Entry>{{4.0f, 5, 2}, {-0.0f, 6, 4}}));
    EXPECT_TRUE(f.ewk().empty());
}

TEST(EquationRows, OnceMemoryRanShortTheRestWaitOnTheE2KFile)
{
    RowFixture f;
    f.capacity = 1;
    EXPECT_FALSE(f.row(1, {1.0f, 2.0f}, {1, 2}).failed());
    f.e2wk.spilled = true;
    EXPECT_FALSE(f.row(2, {3.0f, 4.0f}, {3, 4}).failed());
    EXPECT_EQ(f.TOTNZ, 4);
    EXPECT_EQ(f.e2wk.waiting.size(), 1u);
    EXPECT_EQ(f.waiting(), (std::vector<Entry>{{2.0f, 3, 3}, {3.0f, 4, 4}, {4.0f, 4, 5}}));
}

TEST(EquationRows, SendShockedColumnsToTheEwkFileAlsoWhenNotSplit)
{
    RowFixture f;
    f.STRHS = true;
    f.keepZeros = true;
    EXPECT_FALSE(f.row(1, {2.0f, 0.0f, 5.0f}, {1, 2, 3}).failed());  // full columns 2, 3 (shocked), 4
    EXPECT_EQ(f.TOTNZ, 3);
    EXPECT_EQ(f.ewkCount, 1);
    EXPECT_EQ(f.ewk(), (std::vector<Entry>{{2.0f, 3, 2}}));
}

TEST(EquationRows, SplitKeepsEndogenousColumnsCondensedAndAccumulatesShocks)
{
    const struct {
        int32_t pass, solutions, S;
        bool planesFromOne;
    } cases[] = {{1, 3, 1, false}, {1, 2, 1, false}, {2, 3, 1, false}, {1, 1, 0, false}, {1, 3, 0, false},
                 {1, 3, 1, true}, {2, 3, 1, true}};
    for (const auto& c : cases) {
        RowFixture f;
        f.planesFromOne = c.planesFromOne;  // plane 0 is the first column either way
        f.split = true;
        f.STRHS = true;
        f.keepZeros = true;
        f.pass = c.pass;
        f.solutions = c.solutions;
        f.S = c.S;
        f.cumcol[2] = 0.1f;  // row 3, plane 0: the contributions add to what is there
        // buffer columns 0..4 are full columns 1..5: n s s n x
        EXPECT_FALSE(f.row(2, {1.5f, 0.3f, 0.0f, 9.0f}, {0, 1, 2, 4}).failed());
        EXPECT_FALSE(f.row(2, {2.5f, 0.7f}, {3, 2}).failed());
        addShockedEntries(f.e2wk.shocked);
        EXPECT_EQ(f.TOTNZ, 2);
        EXPECT_EQ(f.block, 2);
        EXPECT_EQ(f.shocks, 2);  // the zero under keep-zeros is dropped, not counted
        EXPECT_EQ(f.stored(), (std::vector<Entry>{{1.5f, 4, 1}, {2.5f, 4, 2}}));
        // Row R = 4; full column 2 (0.3, shocks 0.25/2.0/0.7, subtotal 1) and 3 (0.7, 3.0/0.3/0.2).
        const auto ref = [](double start, double a, double b) { return static_cast<float>(start + a * b); };
        const auto cum = [&](int k) { return f.cumcol[3 + 6 * k]; };
        const auto mst = [&](int k, int m) { return f.mstsol[3 + 6 * k + 12 * (m - 1)]; };
        EXPECT_EQ(cum(0), ref(ref(0.0, 0.3f, 0.25f), 0.7f, 3.0f));
        EXPECT_EQ(cum(1), c.S >= 1 ? ref(0.0, 0.3f, 0.25f) : 0.0f);
        const bool first = c.pass == 1;
        EXPECT_EQ(mst(0, 2), first && c.solutions >= 2 ? ref(ref(0.0, 0.3f, 2.0f), 0.7f, 0.3f) : 0.0f);
        EXPECT_EQ(mst(0, 3), first && c.solutions >= 3 ? ref(ref(0.0, 0.3f, 0.7f), 0.7f, 0.2f) : 0.0f);
        EXPECT_EQ(mst(1, 2), first && c.solutions >= 2 && c.S >= 1 ? ref(0.0, 0.3f, 2.0f) : 0.0f);
        EXPECT_EQ(mst(0, 1), 0.0f);
        EXPECT_EQ(f.ewkCount, 2);
        EXPECT_EQ(f.ewk(), (std::vector<Entry>{{0.3f, 4, 2}, {0.7f, 4, 3}}));
        EXPECT_EQ(f.cumcol[2], 0.1f);
    }
}

// With the store full, a condensed endogenous column waits beyond it under its condensed
// number, and a shocked column still only accumulates.
TEST(EquationRows, SplitEntriesBeyondTheStoreWaitCondensed)
{
    RowFixture f;
    f.split = true;
    f.capacity = 1;
    // buffer columns 0, 1, 3 are full columns 1 (n, condensed 1), 2 (s) and 4 (n, condensed 2)
    EXPECT_FALSE(f.row(1, {1.5f, 0.5f, 2.5f}, {0, 1, 3}).failed());
    EXPECT_EQ(f.TOTNZ, 2);
    EXPECT_EQ(f.shocks, 1);
    EXPECT_EQ(f.stored(), (std::vector<Entry>{{1.5f, 3, 1}}));
    EXPECT_EQ(f.waiting(), (std::vector<Entry>{{2.5f, 3, 2}}));
    addShockedEntries(f.e2wk.shocked);
    EXPECT_EQ(f.cumcol[2], static_cast<float>(0.5 * 0.25));
}

// The shocked entries of a row, given by its submatrices in any order, are added in the
// order of their columns, as the right-hand side formed from the full matrix adds them;
// those of a pass are added once.
TEST(EquationRows, ShockedEntriesOfARowAddInTheOrderOfTheirColumns)
{
    RowFixture f;
    f.split = true;
    f.S = 0;
    // Row 4: full column 3 (shock 3.0) before full column 2 (shock 0.25).
    EXPECT_FALSE(f.row(2, {1.1f}, {2}).failed());
    EXPECT_FALSE(f.row(2, {0.3f}, {1}).failed());
    EXPECT_EQ(f.cumcol[3], 0.0f);  // nothing added before all are in
    addShockedEntries(f.e2wk.shocked);
    const auto ref = [](double start, double a, double b) { return static_cast<float>(start + a * b); };
    const float inColumnOrder = ref(ref(0.0, 0.3f, 0.25f), 1.1f, 3.0f);
    ASSERT_NE(inColumnOrder, ref(ref(0.0, 1.1f, 3.0f), 0.3f, 0.25f));  // the order shows in the bits
    EXPECT_EQ(f.cumcol[3], inColumnOrder);
    EXPECT_TRUE(f.e2wk.shocked.entries.empty());
    addShockedEntries(f.e2wk.shocked);
    EXPECT_EQ(f.cumcol[3], inColumnOrder);
}

TEST(EquationRows, AWriteErrorLeavesTheCountersAsTheyWere)
{
    RowFixture f;
    f.capacity = 1;
    f.STRHS = true;  // full columns 2 and 3 are shocked: each entry goes to the EWK file too
    unitio::close(f.ewkUnit, true);
    TerminalCapture terminal;
    const Status s = f.row(1, {1.0f, 2.0f}, {1, 2});
    EXPECT_TRUE(s.failed());
    EXPECT_EQ(f.TOTNZ, 0);
    EXPECT_EQ(f.block, 0);
    EXPECT_EQ(f.eqcoef[0], 1.0f);  // the entry stored before the failure stays
    EXPECT_NE(terminal.text().find("At write error, TOTNZ=0 (may not be quite up-to-date)"), std::string::npos);
    EXPECT_NE(terminal.text().find("(ERROR RETURN FROM ROUTINE: YQANZ2)"), std::string::npos);
}

TEST(EquationRows, CountReportsNameTheLhsAndShockSides)
{
    const struct {
        int32_t lhs, shocks;
        const char* line;
    } cases[] = {{4, 0, "(Number of nonzeros is 4, all on the LHS.)"},
                 {0, 3, "(Number of nonzeros is 3, all corresponding to shocks.)"},
                 {4, 3, "(There are 4 nonzeros on the LHS and 3 corresponding to shocks.)"},
                 {0, 0, "(Number of nonzeros is 0.)"}};
    for (const auto& c : cases) {
        zkrun.reset();
        TerminalCapture terminal;
        Status s;
        yqenz2(c.lhs, c.shocks, s);
        EXPECT_TRUE(s.ok());
        EXPECT_EQ(terminal.text(), "     " + std::string(c.line) + "\n");
    }
    TerminalCapture terminal;
    Status s;
    tbecnz(12, s);
    EXPECT_EQ(terminal.text(), "     (Number of nonzeros is 12.)\n");
}

}  // namespace

}  // namespace equationrows_test
