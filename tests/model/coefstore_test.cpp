// The coefficient store: allocation by number with the table's extents and the fill
// setting, allocation of all that the simulation uses, release of all, and the copies to
// and from flat vectors, bit for bit.
#include <cmath>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

#include "generated/stores/coefnames.h"
#include "model/store_fixture.h"

namespace coefstore_test {

namespace {

using CoefficientTest = StoreTest;

// Extents are numbered from 1, and asking for rank 7 also returns the trailing extents of 1, so a
// test can compare the full shape.
std::vector<int32_t> extentsOf(const stores::StoreArray<float>& a, int rank)
{
    std::vector<int32_t> e;
    for (int d = 1; d <= rank; ++d) e.push_back(static_cast<int32_t>(a.extent(d)));
    return e;
}

// Allocates every coefficient of the tables by number, with the default fill.
void allocateAll(const ModelTables& tables, int32_t MMNST, VecView<int32_t> SSZ, Status& s)
{
    const YqincfRecord fill;
    // The loop ends at the first failed allocation so that s keeps that error. A status that has
    // already failed on entry means nothing is allocated.
    for (int32_t k = 1; k <= vask_c1::kCoefficients && !s.failed(); ++k) vask_c5::ssal1c(tables.description.zvinc1, tables.pass.layout.zvinc5, k, MMNST, SSZ, fill, s);
}

// Counts four bytes for each real and integer value. The sum returns to 0 after a release only if
// a released array reports size 0.
int64_t storeBytes()
{
    int64_t bytes = 0;
    for (const auto& a : vask_c1::reals) bytes += 4 * a.size();
    for (const auto& a : vask_c1::integers) bytes += 4 * a.size();
    return bytes;
}

// The number of values is the product of the extents worked out by hand, such as 7 * 34 * 7 * 33 =
// 54978, so size() is checked separately from extent().
struct ShapeCase {
    int32_t csno;
    std::vector<int32_t> extents;
    int64_t values;
};

TEST_F(CoefficientTest, AllocatesEachCoefficientWithTheExtentsOfItsRow)
{
    // The 5 given here is the first extent that the row for coefficient 258 expects below.
    sizeSets(5);
    const ShapeCase cases[] = {
        {1, {7, 34, 7, 33, 1, 1, 1}, 54978}, {7, {7, 34, 7, 33, 1, 1, 1}, 54978}, {19, {1, 7, 33, 1, 1, 1, 1}, 231},
        {500, {33, 1, 1, 1, 1, 1, 1}, 33},   {502, {1, 33, 1, 1, 1, 1, 1}, 33},   {388, {33, 1, 1, 1, 1, 1, 1}, 33},
        {258, {5, 1, 1, 1, 1, 1, 1}, 5},     {437, {7, 34, 1, 1, 1, 1, 1}, 238},  {57, {1, 1, 1, 1, 1, 1, 1}, 1},
    };
    Status s;
    for (const ShapeCase& c : cases) {
        vask_c5::ssal1c(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, c.csno, MMNST(), SSZ(), coefficientFill, s);
        // Stops at the first failure, because the cases share one status and the later ones would
        // start from a failed one.
        ASSERT_FALSE(s.failed()) << c.csno;
        const auto& a = vask_c1::reals[static_cast<std::size_t>(c.csno)];
        EXPECT_EQ(extentsOf(a, 7), c.extents) << c.csno;
        EXPECT_EQ(a.size(), c.values) << c.csno;
    }
    // A named coefficient is the same object as its slot in the array of reals. The index is the
    // coefficient number itself, so slot 0 belongs to no coefficient.
    EXPECT_EQ(&vask_c1::C00001, &vask_c1::reals[1]);
    // The rank counts extents of 1 too: coefficient 7 is 7 x 34 x 7 x 33 x 1, which gives 5, and
    // coefficient 19 is 1 x 7 x 33, which gives 3. It cannot be worked out from the extents above
    // 1.
    EXPECT_EQ(vask_c1::kCoefficientTable[7].shape.rank, 5);
    EXPECT_EQ(vask_c1::kCoefficientTable[19].shape.rank, 3);
}

TEST_F(CoefficientTest, FillsNewCoefficientsFromTheInitialiseSetting)
{
    sizeSets(5);
    struct FillCase {
        float value;
        int32_t integerValue;
    };
    // Integer coefficients take the fill value cut towards zero: 2.7 gives 2 and -2.7 gives -2,
    // where rounding down would give -3.
    for (const FillCase& c : {FillCase{0.0f, 0}, FillCase{2.7f, 2}, FillCase{-2.7f, -2}}) {
        coefficientFill.fill = 1;
        coefficientFill.value = c.value;
        Status s;
        // Numbers 1 and 258 are real coefficients, 136 and 137 integer ones, so both kinds of fill
        // are covered.
        for (int32_t k : {1, 136, 137, 258}) vask_c5::ssal1c(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, k, MMNST(), SSZ(), coefficientFill, s);
        ASSERT_FALSE(s.failed());
        for (float v : vask_c1::C00001) ASSERT_EQ(v, c.value);
        // This loop has five values to look at only because set 17 was given size 5; with size 0
        // it would check nothing.
        for (float v : vask_c1::C00258) ASSERT_EQ(v, c.value);
        EXPECT_EQ(vask_c1::C00136(1, 1, 1, 1, 1, 1, 1), c.integerValue);
        EXPECT_EQ(vask_c1::C00137(1, 1, 1, 1, 1, 1, 1), c.integerValue);
        // The next case allocates the same numbers again, which fails unless they are released
        // first.
        vask_c6::ssdaac(s);
    }
    // Switched off: allocation succeeds and writes nothing of its own.
    coefficientFill.fill = 0;
    coefficientFill.value = 9.0f;
    Status s;
    vask_c5::ssal1c(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, 1, MMNST(), SSZ(), coefficientFill, s);
    EXPECT_FALSE(s.failed());
    EXPECT_TRUE(vask_c1::C00001.allocated());
}

// Converting a float outside the range of int32_t is undefined in C++, so the fill must limit the
// value before the cast. For example, 3e9 is above 2147483647 and becomes that maximum, while a
// NaN, which has no nearest end, becomes 0.
TEST_F(CoefficientTest, IntegerFillOutsideTheIntegerRangeIsHeldAtItsEnds)
{
    sizeSets(0);
    const struct {
        float value;
        int32_t expected;
    } cases[] = {{3e9f, std::numeric_limits<int32_t>::max()},
                 {-3e9f, std::numeric_limits<int32_t>::min()},
                 {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const auto& c : cases) {
        // Only the value is set here; the test relies on the fixture handing over a setting with
        // the fill switched on.
        coefficientFill.value = c.value;
        Status s;
        vask_c5::ssal1c(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, 136, MMNST(), SSZ(), coefficientFill, s);
        EXPECT_EQ(vask_c1::C00136(1, 1, 1, 1, 1, 1, 1), c.expected);
        // Frees 136 so that the next value is written by a fresh allocation.
        vask_c6::ssdaac(s);
    }
}

TEST_F(CoefficientTest, Coefficient258TakesTheSizeOfSet17AtEachAllocation)
{
    // A warning is not a failure: the calls below must still do their work, and must leave this
    // text in place when they succeed.
    Status s("W-earlier warning");
    sizeSets(0);
    vask_c5::ssal1c(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, 258, MMNST(), SSZ(), coefficientFill, s);
    EXPECT_TRUE(vask_c1::C00258.allocated());
    // An array of size 0 still counts as allocated, so size() cannot be used to tell whether a
    // coefficient has storage.
    EXPECT_EQ(vask_c1::C00258.size(), 0);
    vask_c6::ssdaac(s);
    EXPECT_FALSE(vask_c1::C00258.allocated());
    sizeSets(5);
    vask_c5::ssal1c(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, 258, MMNST(), SSZ(), coefficientFill, s);
    EXPECT_EQ(vask_c1::C00258.size(), 5);
    EXPECT_EQ(s.trimmedStr(), "W-earlier warning");
    // Set 17 unknown yet (-1): no values.
    vask_c6::ssdaac(s);
    sizeSets(-1);
    vask_c5::ssal1c(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, 258, MMNST(), SSZ(), coefficientFill, s);
    // The -1 is treated as an extent of 0 and does not reach the array as a negative size.
    EXPECT_EQ(vask_c1::C00258.size(), 0);
}

TEST_F(CoefficientTest, SecondAllocationFailsAndKeepsTheValues)
{
    sizeSets(5);
    Status s;
    vask_c5::ssal1c(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, 33, MMNST(), SSZ(), coefficientFill, s);
    // Marks one value, so that a second allocation which cleared or refilled the array would show.
    vask_c1::C00033.flat(3) = 4.5f;
    // The number is already allocated. That is reported with the same text as a lack of memory,
    // and the existing storage is left alone.
    vask_c5::ssal1c(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, 33, MMNST(), SSZ(), coefficientFill, s);
    EXPECT_EQ(s.trimmedStr(), "E-Insufficient memory");
    EXPECT_NE(terminal.text().find("Unable to allocate sufficient memory."), std::string::npos);
    EXPECT_NE(terminal.text().find("(IOSTAT value is 2.)"), std::string::npos);
    // The routine name is padded with blanks to ten characters, so the four blanks after SSAL1C
    // are part of the expected text.
    EXPECT_NE(terminal.text().find("(ERROR RETURN FROM ROUTINE: SSAL1C    )"), std::string::npos);
    EXPECT_EQ(vask_c1::C00033.flat(3), 4.5f);
    EXPECT_EQ(vask_c1::C00033.size(), 7);
}

TEST_F(CoefficientTest, NumberOutsideTheStoreIsRefusedByEveryOperation)
{
    sizeSets(5);
    std::vector<float> reals(10, 1.5f);
    std::vector<int32_t> integers(10, 7);
    // The values lie on both sides of the valid range. Coefficient 502 can be allocated, so 503 is
    // the first number past the end; 0 would index a real slot of the arrays and has to be refused
    // by the number check.
    for (int32_t csno : {0, -1, 503}) {
        Status s;
        vask_c5::ssal1c(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, csno, MMNST(), SSZ(), coefficientFill, s);
        EXPECT_EQ(s.trimmedStr(), "E-Unexpected CSNO");
        // The copy out (ssctri) and the copy in (ssritc) take the same arguments, so one call
        // serves for both. Each gets a new status, so an error left by the other cannot pass for
        // its own.
        for (auto copy : {vask_c3::ssctri, vask_c4::ssritc}) {
            Status c;
            copy(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, MMNST(), SSZ(), csno, 10, vecView(reals.data(), 10), 10, vecView(integers.data(), 10), c);
            EXPECT_EQ(c.trimmedStr(), "E-Unexpected CSNO");
        }
    }
    const std::string out = terminal.text();
    EXPECT_NE(out.find("(ERROR RETURN FROM ROUTINE: SSAL1C    )"), std::string::npos);
    // The report puts the status text on the line after the routine name, indented by three
    // blanks.
    EXPECT_NE(out.find("(ERROR RETURN FROM ROUTINE: SSCTRI    )\n   (E-Unexpected CSNO)"), std::string::npos);
    EXPECT_NE(out.find("(ERROR RETURN FROM ROUTINE: SSRITC    )"), std::string::npos);
    EXPECT_EQ(out.find("internal program error"), std::string::npos);
    // The refusal has to come before any copying, so both vectors still hold what they were filled
    // with.
    EXPECT_EQ(reals, std::vector<float>(10, 1.5f));
    EXPECT_EQ(integers, std::vector<int32_t>(10, 7));
}

// The letter is compared by case: "n" asks for allocation, while "N" and "y" do not. With the four
// letters below, only coefficients 1 and 4 get storage.
TEST_F(CoefficientTest, AllocatesForTheSimulationOnlyCoefficientsLetteredN)
{
    sizeSets(5);
    TextArray letters(1, 4);
    letters(1) = "n";
    letters(2) = "y";
    letters(3) = "N";
    letters(4) = "n";
    Status s;
    // The count, not the length of the letters, sets how many are looked at. With 0, coefficient 1
    // stays without storage although its letter is "n".
    vask_c0::ssalac(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, 0, letters, MMNST(), SSZ(), coefficientFill, s);
    EXPECT_FALSE(vask_c1::C00001.allocated());
    vask_c0::ssalac(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, 4, letters, MMNST(), SSZ(), coefficientFill, s);
    EXPECT_FALSE(s.failed());
    EXPECT_TRUE(vask_c1::C00001.allocated());
    EXPECT_FALSE(vask_c1::C00002.allocated());
    EXPECT_FALSE(vask_c1::C00003.allocated());
    EXPECT_TRUE(vask_c1::C00004.allocated());
}

TEST_F(CoefficientTest, AllocationOfAllStopsAtTheFirstFailure)
{
    sizeSets(5);
    TextArray letters(1, 6);
    for (int i = 1; i <= 6; ++i) letters(i) = "n";
    Status s;
    // Coefficient 3 is allocated beforehand, so ssalac fails when it reaches that number.
    vask_c5::ssal1c(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, 3, MMNST(), SSZ(), coefficientFill, s);
    vask_c0::ssalac(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, 6, letters, MMNST(), SSZ(), coefficientFill, s);
    EXPECT_EQ(s.trimmedStr(), "E-Insufficient memory");
    // Nothing is rolled back: 1 and 2 keep their storage after the failure at 3, and the numbers
    // after 3 are not tried. A caller that wants a clean store has to call ssdaac.
    EXPECT_TRUE(vask_c1::C00001.allocated() && vask_c1::C00002.allocated());
    EXPECT_FALSE(vask_c1::C00004.allocated() || vask_c1::C00005.allocated());
    const std::string out = terminal.text();
    const auto first = out.find("(ERROR RETURN FROM ROUTINE: SSAL1C    )");
    ASSERT_NE(first, std::string::npos);
    // Searching from the first match checks the order too: the inner routine reports before the
    // one that called it. This name is printed without padding blanks.
    EXPECT_NE(out.find("(ERROR RETURN FROM ROUTINE: SSALAC)", first), std::string::npos);
}

TEST_F(CoefficientTest, ReleaseOfAllFreesEveryCoefficientAndKeepsTheStatus)
{
    // The release is handed a failed status on purpose. Unlike allocateAll, it must do its work
    // all the same and pass the error on unchanged.
    Status s("E-earlier error");
    vask_c6::ssdaac(s);  // nothing allocated
    EXPECT_EQ(s.trimmedStr(), "E-earlier error");
    sizeSets(3);
    Status ok;
    allocateAll(modelTables, MMNST(), SSZ(), ok);
    ASSERT_FALSE(ok.failed());
    // The last term is coefficient 258 with three values of four bytes, following the size of set
    // 17. The first number is the size of the rest and changes if an extent in the coefficient
    // table changes.
    EXPECT_EQ(storeBytes(), 4059100 + 4 * 3);
    vask_c6::ssdaac(s);
    EXPECT_EQ(s.trimmedStr(), "E-earlier error");
    EXPECT_EQ(storeBytes(), 0);
    for (int32_t k = 1; k <= vask_c1::kCoefficients; ++k) {
        EXPECT_FALSE(vask_c1::reals[static_cast<std::size_t>(k)].allocated() ||
                     vask_c1::integers[static_cast<std::size_t>(k)].allocated());
    }
    // Allocation and release that succeed print nothing.
    EXPECT_TRUE(terminal.text().empty());
}

TEST_F(CoefficientTest, CopiesOutInStorageOrderAndNothingBeyond)
{
    sizeSets(5);
    Status s;
    vask_c5::ssal1c(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, 1, MMNST(), SSZ(), coefficientFill, s);
    auto& c = vask_c1::C00001;
    // Each value is its own storage position, counted from 1. The largest, 54978, is far below
    // 2^24, so a float holds each one exactly.
    for (int64_t p = 1; p <= c.size(); ++p) c.flat(p) = static_cast<float>(p);
    // Two places longer than the coefficient's 54978 values; the -1 marks what the copy must not
    // touch.
    std::vector<float> flat(54980, -1.0f);
    std::vector<int32_t> integers(1, 99);
    vask_c3::ssctri(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, MMNST(), SSZ(), 1, 54980, vecView(flat.data(), 54980), 1, vecView(integers.data(), 1), s);
    ASSERT_FALSE(s.failed());
    for (auto [i, j, k, l] : {std::array{1, 1, 1, 1}, {7, 34, 7, 33}, {3, 2, 5, 9}}) {
        // The first index runs fastest. The steps are 7, 7 * 34 = 238 and 238 * 7 = 1666, and the
        // final -1 turns a position counted from 1 into a vector index. For (3, 2, 5, 9) this is 3
        // + 7 + 952 + 13328 - 1 = 14289, where the value is 14290.
        EXPECT_EQ(flat[static_cast<std::size_t>(i + 7 * (j - 1) + 238 * (k - 1) + 1666 * (l - 1) - 1)],
                  c(i, j, k, l, 1, 1, 1));
    }
    EXPECT_EQ(flat[54978], -1.0f);  // RCMEM(54979)
    // A real coefficient leaves the integer vector alone.
    EXPECT_EQ(integers[0], 99);
}

TEST_F(CoefficientTest, IntegerCoefficientMovesThroughTheIntegerVectorOnly)
{
    sizeSets(5);
    Status s;
    vask_c5::ssal1c(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, 136, MMNST(), SSZ(), coefficientFill, s);
    vask_c1::C00136.flat(1) = 42;
    std::vector<float> reals(3, 2.5f);
    // The 5 and the 7 are guards: a copy that wrote more than one value, or at the wrong place,
    // would change one of them.
    std::vector<int32_t> icmem{5, 6, 7};
    // A view of one place in the middle of the integer memory, declared length 1.
    vask_c3::ssctri(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, MMNST(), SSZ(), 136, 3, vecView(reals.data(), 3), 1, vecView(icmem.data() + 1, 1), s);
    EXPECT_EQ(icmem, (std::vector<int32_t>{5, 42, 7}));
    // A value different from the 42 just copied out, so the check below can tell that the copy in
    // really read the view.
    icmem[1] = -8;
    vask_c4::ssritc(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, MMNST(), SSZ(), 136, 3, vecView(reals.data(), 3), 1, vecView(icmem.data() + 1, 1), s);
    EXPECT_FALSE(s.failed());
    EXPECT_EQ(vask_c1::C00136.flat(1), -8);
    EXPECT_EQ(reals, std::vector<float>(3, 2.5f));
}

TEST_F(CoefficientTest, Coefficient258CopiesTheSizeOfSet17)
{
    // Size 0 covers the copy of an allocated coefficient without values, which must succeed and
    // write nothing.
    for (int32_t size : {0, 5}) {
        sizeSets(size);
        Status s("W-kept");
        vask_c5::ssal1c(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, 258, MMNST(), SSZ(), coefficientFill, s);
        for (int64_t p = 1; p <= vask_c1::C00258.size(); ++p) vask_c1::C00258.flat(p) = static_cast<float>(p);
        std::vector<float> flat(6, 0.0f);
        std::vector<int32_t> integers(1, 0);
        vask_c3::ssctri(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, MMNST(), SSZ(), 258, 6, vecView(flat.data(), 6), 1, vecView(integers.data(), 1), s);
        EXPECT_EQ(s.trimmedStr(), "W-kept");
        // The vector is one longer than the larger size. With size 5, places 1 to 5 hold 1 to 5
        // and place 6 stays 0; with size 0 all six stay 0.
        for (int32_t p = 1; p <= 6; ++p) EXPECT_EQ(flat[static_cast<std::size_t>(p - 1)], p <= size ? p : 0.0f);
        vask_c6::ssdaac(s);
    }
}

// Values are compared as bit patterns because float comparison would mislead: a NaN is unequal to
// itself, and -0 equals +0. The path is store to vector to saved bits, then release, new
// allocation, and back through the vector into the store.
TEST_F(CoefficientTest, EveryCoefficientSurvivesOutReleaseAllocateInBitForBit)
{
    sizeSets(4);
    Status s;
    allocateAll(modelTables, MMNST(), SSZ(), s);
    ASSERT_FALSE(s.failed());
    // Random patterns, among them NaNs with payloads (quiet and signalling) and infinities.
    std::mt19937 random(7);
    const uint32_t specials[] = {0x7fc00001u, 0x7f800001u, 0xffbfffffu, 0x7f800000u, 0xff800000u, 0x80000000u};
    // Indexed by coefficient number, so entry 0 stays empty.
    std::vector<std::vector<uint32_t>> saved(503);
    // One buffer serves each coefficient in turn, so it must be as long as the largest; a vector
    // that is too short is refused.
    std::vector<float> rcmem(54978);
    std::vector<int32_t> icmem(1);
    for (int32_t k = 1; k <= vask_c1::kCoefficients; ++k) {
        const auto i = static_cast<std::size_t>(k);
        // An integer coefficient holds a single value, and its slot among the reals has no values,
        // so the loop over a does nothing for it.
        if (vask_c1::integers[i].allocated()) vask_c1::integers[i].flat(1) = static_cast<int32_t>(random());
        auto& a = vask_c1::reals[i];
        for (int64_t p = 1; p <= a.size(); ++p) {
            // The first six places take the special patterns and the rest random ones. A
            // coefficient with fewer than six values gets only the leading patterns.
            a.flat(p) = floatOfBits(p <= 6 ? specials[p - 1] : static_cast<uint32_t>(random()));
        }
        vask_c3::ssctri(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, MMNST(), SSZ(), k, 54978, vecView(rcmem.data(), 54978), 1, vecView(icmem.data(), 1), s);
        // Decides which vector to read back: one value from icmem for an integer coefficient,
        // otherwise the whole real array from rcmem.
        const int64_t n = vask_c1::integers[i].allocated() ? 1 : a.size();
        for (int64_t p = 0; p < n; ++p) {
            saved[i].push_back(vask_c1::integers[i].allocated() ? bitsOf(icmem[0]) : bitsOf(rcmem[p]));
        }
    }
    std::vector<std::vector<uint32_t>> before = saved;
    // Without the release, the values would still be in the store and the comparison would pass
    // even if the copy in did nothing.
    vask_c6::ssdaac(s);
    allocateAll(modelTables, MMNST(), SSZ(), s);
    for (int32_t k = 1; k <= vask_c1::kCoefficients; ++k) {
        const auto i = static_cast<std::size_t>(k);
        for (std::size_t p = 0; p < saved[i].size(); ++p) {
            // Both vectors are loaded whatever the kind of coefficient, since the copy in takes
            // only from the one that matches.
            rcmem[p] = floatOfBits(saved[i][p]);
            icmem[0] = static_cast<int32_t>(saved[i][p]);
        }
        vask_c4::ssritc(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, MMNST(), SSZ(), k, 54978, vecView(rcmem.data(), 54978), 1, vecView(icmem.data(), 1), s);
        std::vector<uint32_t> after;
        if (vask_c1::integers[i].allocated()) after.push_back(bitsOf(vask_c1::integers[i].flat(1)));
        // Adds nothing for an integer coefficient, so its list stays at the one pattern saved
        // before.
        for (float v : vask_c1::reals[i]) after.push_back(bitsOf(v));
        ASSERT_EQ(after, before[i]) << "coefficient " << k;
    }
    EXPECT_FALSE(s.failed());
}

TEST_F(CoefficientTest, CopyInChangesExactlyTheElementsOverwritten)
{
    sizeSets(5);
    Status s;
    vask_c5::ssal1c(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, 105, MMNST(), SSZ(), coefficientFill, s);  // 33 x 33
    // Gives position p the value p, from 1 to 1089, so an element that was moved or altered shows
    // at once.
    std::iota(vask_c1::C00105.begin(), vask_c1::C00105.end(), 1.0f);
    std::vector<float> flat(1089);
    std::vector<int32_t> icmem(1);
    vask_c3::ssctri(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, MMNST(), SSZ(), 105, 1089, vecView(flat.data(), 1089), 1, vecView(icmem.data(), 1), s);
    flat[0] = -1.0f;
    // Index 500 of the vector is position 501 of the coefficient, which is where the loop below
    // expects the -2.
    flat[500] = -2.0f;
    vask_c4::ssritc(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, MMNST(), SSZ(), 105, 1089, vecView(flat.data(), 1089), 1, vecView(icmem.data(), 1), s);
    for (int64_t p = 1; p <= 1089; ++p) {
        const float expected = p == 1 ? -1.0f : p == 501 ? -2.0f : static_cast<float>(p);
        ASSERT_EQ(vask_c1::C00105.flat(p), expected) << p;
    }
}

TEST_F(CoefficientTest, AdjacentViewsHoldEachCoefficientInItsOwnPlaces)
{
    sizeSets(5);
    Status s;
    vask_c5::ssal1c(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, 25, MMNST(), SSZ(), coefficientFill, s);  // 7 values
    vask_c5::ssal1c(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, 56, MMNST(), SSZ(), coefficientFill, s);  // 33 values
    std::fill(vask_c1::C00025.begin(), vask_c1::C00025.end(), 1.0f);
    std::fill(vask_c1::C00056.begin(), vask_c1::C00056.end(), 2.0f);
    std::vector<float> memory(50, 0.0f);
    std::vector<int32_t> icmem(1);
    vask_c3::ssctri(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, MMNST(), SSZ(), 25, 50, vecView(memory.data(), 50), 1, vecView(icmem.data(), 1), s);
    // Starts right behind the seven values of coefficient 25, and the declared length is what
    // remains of the vector: 50 - 7 = 43.
    vask_c3::ssctri(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, MMNST(), SSZ(), 56, 43, vecView(memory.data() + 7, 43), 1, vecView(icmem.data(), 1), s);
    // Indexes 0 to 6 belong to coefficient 25, 7 to 39 to the 33 values of coefficient 56, and 40
    // to 49 must stay 0 although the second view covers them.
    for (std::size_t p = 0; p < 50; ++p) EXPECT_EQ(memory[p], p < 7 ? 1.0f : p < 40 ? 2.0f : 0.0f) << p;
}

TEST_F(CoefficientTest, RefusesAVectorTooShortAndACoefficientNotAllocated)
{
    sizeSets(5);
    std::vector<float> flat(10, 3.0f);
    std::vector<int32_t> icmem(1);
    Status s;
    // The vector is also too short for the 33 values of coefficient 56, so this fixes the order of
    // the checks: missing storage is reported before the length.
    vask_c3::ssctri(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, MMNST(), SSZ(), 56, 10, vecView(flat.data(), 10), 1, vecView(icmem.data(), 1), s);
    EXPECT_EQ(s.trimmedStr(), "E-Array of the store not allocated");
    Status t;
    vask_c5::ssal1c(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, 56, MMNST(), SSZ(), coefficientFill, t);
    vask_c3::ssctri(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, MMNST(), SSZ(), 56, 10, vecView(flat.data(), 10), 1, vecView(icmem.data(), 1), t);
    EXPECT_EQ(t.trimmedStr(), "E-Parameter value problem");
    EXPECT_NE(terminal.text().find("(Parameter problem with 'DRCMEM'.)"), std::string::npos);
    // A vector that is too short gets no part of the values; the ten places are as they were.
    EXPECT_EQ(flat, std::vector<float>(10, 3.0f));
}

TEST_F(CoefficientTest, SetOfAnotherSizeThanTheArraysEndsTheRunBeforeUse)
{
    describeModel(5);
    // Names set 6 so that the message checked below can be matched with its name in it.
    modelTables.pass.layout.zvinc5.stnm(6) = "REG";
    std::vector<int32_t> sizes = ssz;
    sizes[5] = 35;  // set 6, extent 34 in the arrays
    Status s;
    vask_c5::ssal1c(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, 1, MMNST(), vecView(sizes.data(), kSets), coefficientFill, s);
    EXPECT_EQ(s.trimmedStr(), "E-Set size differs from the program's arrays");
    // The sizes are compared before any storage is taken, so a refused coefficient stays
    // unallocated.
    EXPECT_FALSE(vask_c1::C00001.allocated());
    EXPECT_NE(terminal.text().find("Set REG has 35 elements in this run, but this program's"), std::string::npos);
    EXPECT_NE(terminal.text().find("arrays hold 34 for it."), std::string::npos);
    // A set not yet formed is no disagreement; a coefficient over other sets is unaffected.
    sizes[5] = -1;
    Status t;
    vask_c5::ssal1c(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, 1, MMNST(), vecView(sizes.data(), kSets), coefficientFill, t);
    // Coefficient 105 is 33 x 33 and does not run over set 6.
    vask_c5::ssal1c(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, 105, MMNST(), vecView(sizes.data(), kSets), coefficientFill, t);
    EXPECT_FALSE(t.failed());
    // Formed later with another size: refused at the copy, nothing written.
    sizes[5] = 33;
    // Long enough for the whole coefficient, so the refusal can come only from the set size and
    // not from the length.
    std::vector<float> flat(54978, 0.0f);
    std::vector<int32_t> icmem(1);
    // Sizes are checked again at each copy, because a set may be formed between allocation and
    // copy: here 33 now stands against the 34 of the arrays.
    vask_c3::ssctri(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, MMNST(), vecView(sizes.data(), kSets), 1, 54978, vecView(flat.data(), 54978), 1,
                    vecView(icmem.data(), 1), t);
    EXPECT_EQ(t.trimmedStr(), "E-Set size differs from the program's arrays");
}

TEST_F(CoefficientTest, Set17ChangedSinceAllocationIsRefusedAtTheCopy)
{
    sizeSets(3);
    Status s;
    vask_c5::ssal1c(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, 258, MMNST(), SSZ(), coefficientFill, s);
    // The coefficient keeps the three values it was allocated with; changing the set size does not
    // resize it.
    sizeSets(9);
    // Nine places match the new size, so a copy that trusted the set size alone would run past the
    // three values in the store.
    std::vector<float> flat(9, 0.0f);
    std::vector<int32_t> icmem(1);
    vask_c4::ssritc(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, MMNST(), SSZ(), 258, 9, vecView(flat.data(), 9), 1, vecView(icmem.data(), 1), s);
    EXPECT_EQ(s.trimmedStr(), "E-Set size differs from the program's arrays");
    EXPECT_NE(terminal.text().find("has 9 elements in this run"), std::string::npos);
    // For set 17 the size held is taken from the allocated array, 3 here, since the coefficient
    // table gives no fixed extent for it.
    EXPECT_NE(terminal.text().find("arrays hold 3 for it."), std::string::npos);
}

TEST_F(CoefficientTest, SetSizesShorterThanSet17AreAParameterProblem)
{
    // Ten sizes leave no entry for set 17, whose size coefficient 258 needs. The length has to be
    // checked before that entry is read.
    std::vector<int32_t> sizes(10, 1);
    Status s;
    vask_c5::ssal1c(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, 258, 10, vecView(sizes.data(), 10), coefficientFill, s);
    EXPECT_EQ(s.trimmedStr(), "E-Parameter value problem");
    EXPECT_FALSE(vask_c1::C00258.allocated());
    // Coefficients of fixed shape never read the set sizes.
    Status t;
    vask_c5::ssal1c(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, 1, 10, vecView(sizes.data(), 10), coefficientFill, t);
    EXPECT_FALSE(t.failed());
}

}  // namespace

}  // namespace coefstore_test
