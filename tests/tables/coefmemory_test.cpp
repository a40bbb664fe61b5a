/*
 * Checks how the model's coefficient and element arrays are allocated, refused and grown. The
 * tests hand records of modelTables to allocators steered by an action letter, then read lengths,
 * contents and the status back. Growth goes through yqincp, which is given the array's name and
 * its present length, and the two must agree with the record. A status is carried from call to
 * call, so the tests clear it after an expected error before the next call.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tables/optionrecords.h"
#include "tables/memory.h"
#include "tables/memory_fixture.h"
#include "tables/modeltables.h"

namespace coefmemory_test {

using CoefficientMemoryTest = MemoryTest;

// Walks one array through the letters: "p" makes it for the first time, "?" remakes it only when
// it is too short, and "d" frees it and makes it again, even at a smaller length.
TEST_F(CoefficientMemoryTest, ActionLetters)
{
    Status s;
    const YqincfRecord fill;  // zero, as a run starts
    zvinc4::allrcm(modelTables.pass.coefficients.zvinc4, "p", 4, fill, s);
    ASSERT_FALSE(s.failed());
    EXPECT_EQ(modelTables.pass.coefficients.zvinc4.DRCMEM, 4);
    modelTables.pass.coefficients.zvinc4.rcmem(1) = 8.5f;

    zvinc4::allrcm(modelTables.pass.coefficients.zvinc4, "?", 4, fill, s);  // long enough: kept as it is
    EXPECT_EQ(modelTables.pass.coefficients.zvinc4.rcmem(1), 8.5f);
    // Asking for 3 with 4 in place keeps the longer array, so the recorded length may exceed the
    // request.
    zvinc4::allrcm(modelTables.pass.coefficients.zvinc4, "?", 3, fill, s);
    EXPECT_EQ(modelTables.pass.coefficients.zvinc4.DRCMEM, 4);
    EXPECT_EQ(modelTables.pass.coefficients.zvinc4.rcmem.size(), 4);

    zvinc4::allrcm(modelTables.pass.coefficients.zvinc4, "?", 6, fill, s);  // shorter: made afresh
    EXPECT_EQ(modelTables.pass.coefficients.zvinc4.DRCMEM, 6);
    EXPECT_EQ(modelTables.pass.coefficients.zvinc4.rcmem(1), 0.0f);

    zvinc4::allrcm(modelTables.pass.coefficients.zvinc4, "d", 2, fill, s);
    EXPECT_EQ(modelTables.pass.coefficients.zvinc4.rcmem.size(), 2);
    ASSERT_FALSE(s.failed());

    zvinc4::allrcm(modelTables.pass.coefficients.zvinc4, "p", 2, fill, s);  // allocated already
    EXPECT_EQ(s.trimmedStr(), "E-Insufficient memory");
    // Cleared so that the next check sees only the error of its own call.
    s.clear();
    zvinc7::allucm(modelTables.pass.coefficients.zvinc7, "d", 2, s);  // never allocated
    EXPECT_EQ(s.trimmedStr(), "E-Deallocation error");
    s.clear();
    zvinc6::allssm(modelTables.pass.coefficients.zvinc6, "?", 2, s);  // the pool takes "d" and "p" only
    EXPECT_EQ(s.trimmedStr(), "E-Unexpected ACTION");
    EXPECT_TRUE(shows("ALLSSM"));
}

TEST_F(CoefficientMemoryTest, FreshCoefficientArraysTakeTheFillValue)
{
    Status s;
    // The fill is a real; the integer arrays take it with the fraction dropped, so 2.7 becomes 2.
    YqincfRecord fill{.fill = 1, .value = 2.7f};
    zvinc4::allrcm(modelTables.pass.coefficients.zvinc4, "p", 3, fill, s);
    zvinc4::allicm(modelTables.pass.coefficients.zvinc4, "p", 3, fill, s);
    psimmod2::allicmps(modelTables.pass.coefficients.psimmod2, "p", 2, fill, s);
    ASSERT_FALSE(s.failed());
    EXPECT_EQ(modelTables.pass.coefficients.zvinc4.rcmem(3), 2.7f);
    EXPECT_EQ(modelTables.pass.coefficients.zvinc4.icmem(3), 2);
    EXPECT_EQ(modelTables.pass.coefficients.psimmod2.icmemps(1), 2);

    modelTables.pass.coefficients.zvinc4.rcmem(1) = 1.0f;
    modelTables.pass.coefficients.zvinc4.rcmem(3) = 3.0f;
    // Growing from 3 to 5 keeps the old entries and gives only the new ones the fill value, which
    // is checked at entry 5.
    yqincp(modelTables.pass, 5, modelTables.pass.coefficients.zvinc4.DRCMEM, "DRCMEM", fill, s);
    ASSERT_FALSE(s.failed()) << s.str();
    EXPECT_EQ(modelTables.pass.coefficients.zvinc4.DRCMEM, 5);
    EXPECT_EQ(modelTables.pass.coefficients.zvinc4.rcmem(1), 1.0f);
    EXPECT_EQ(modelTables.pass.coefficients.zvinc4.rcmem(3), 3.0f);
    EXPECT_EQ(modelTables.pass.coefficients.zvinc4.rcmem(5), 2.7f);

    fill.value = -1.0e20f;  // far beyond an integer: held at the smallest one
    zvinc4::allicm(modelTables.pass.coefficients.zvinc4, "d", 1, fill, s);
    EXPECT_EQ(modelTables.pass.coefficients.zvinc4.icmem(1), INT32_MIN);
}

TEST_F(CoefficientMemoryTest, GrowthLengths)
{
    struct Case {
        int32_t current, request, expected;
    };
    // The new length is the larger of the request and one and a half times the present length: 11
    // against 15 gives 15, 40 against 15 gives 40. A request of 10 with 10 in place changes
    // nothing.
    for (const Case& c : {Case{0, 5, 5}, Case{10, 11, 15}, Case{10, 40, 40}, Case{10, 10, 10}}) {
        // The records are emptied for each case, because "p" refuses an array that is allocated
        // already.
        modelTables.pass.coefficients = {};
        Status s;
        const YqincfRecord fill;
        zvinc6::allssm(modelTables.pass.coefficients.zvinc6, "p", c.current, s);
        for (int32_t i = 1; i <= c.current; ++i) modelTables.pass.coefficients.zvinc6.ssmp(i) = i * 10;
        yqincp(modelTables.pass, c.request, modelTables.pass.coefficients.zvinc6.DSSMP, "DSSMP", fill, s);
        ASSERT_FALSE(s.failed()) << s.str();
        EXPECT_EQ(modelTables.pass.coefficients.zvinc6.DSSMP, c.expected);
        EXPECT_EQ(modelTables.pass.coefficients.zvinc6.ssmp.size(), c.expected);
        for (int32_t i = 1; i <= c.current; ++i) EXPECT_EQ(modelTables.pass.coefficients.zvinc6.ssmp(i), i * 10);
    }
}

TEST_F(CoefficientMemoryTest, GrowthKeepsElementNames)
{
    Status s;
    const YqincfRecord fill;
    zvinc3::allel(modelTables.pass.layout.zvinc3, "p", 2, s);
    modelTables.pass.layout.zvinc3.stel(1) = "alpha";
    modelTables.pass.layout.zvinc3.stel(2) = "beta";
    // Growing past 2 gives length 3, both the request and one and a half times 2.
    yqincp(modelTables.pass, 3, modelTables.pass.layout.zvinc3.MMEL, "MMEL", fill, s);
    ASSERT_FALSE(s.failed()) << s.str();
    EXPECT_EQ(modelTables.pass.layout.zvinc3.MMEL, 3);
    EXPECT_EQ(modelTables.pass.layout.zvinc3.stel(1).trimmedStr(), "alpha");
    EXPECT_EQ(modelTables.pass.layout.zvinc3.stel(2).trimmedStr(), "beta");
}

TEST_F(CoefficientMemoryTest, GrowthRefusesUnknownNamesAndForeignLengths)
{
    Status s;
    const YqincfRecord fill;
    zvinc4::allicm(modelTables.pass.coefficients.zvinc4, "p", 4, fill, s);
    // A length that disagrees with the record is refused and the array is left alone, so it still
    // has its 4 entries.
    int32_t copy = 3;  // not the array's length
    yqincp(modelTables.pass, 10, copy, "DICMEM", fill, s);
    EXPECT_EQ(s.trimmedStr(), "E-curval/DICMEM problem");
    EXPECT_EQ(modelTables.pass.coefficients.zvinc4.icmem.size(), 4);

    s.clear();
    int32_t length = 1;
    yqincp(modelTables.pass, 10, length, "DUCMEM", fill, s);
    EXPECT_EQ(s.trimmedStr(), "E-Unexpected DNAME 'DUCMEM'");
}

TEST_F(CoefficientMemoryTest, OtherRecords)
{
    Status s;
    zvinc5b::allmco1(modelTables.pass.coefficients.zvinc5b, 3, s);
    zvinc5b::allmco1(modelTables.pass.coefficients.zvinc5b, 1, s);  // freed and made afresh
    smvlst0::all_smvlst(modelTables.pass.coefficients.smvlst0, 4, s);
    simres0::allsmr(modelTables.pass.coefficients.simres0, 6, s);
    ASSERT_FALSE(s.failed()) << s.str();
    EXPECT_EQ(modelTables.pass.coefficients.zvinc5b.length, 1);
    EXPECT_EQ(modelTables.pass.coefficients.zvinc5b.ent.size(), 1);
    // This list starts at -1 and not at zero.
    EXPECT_EQ(modelTables.pass.coefficients.smvlst0.smvlst(4), -1);
    EXPECT_EQ(modelTables.pass.coefficients.simres0.DSMRES, 6);

    yqsmvl::allsmv(modelTables.pass.coefficients.yqsmvl, "p", 2, s);
    modelTables.pass.coefficients.yqsmvl.stmval(1) = 11;
    modelTables.pass.coefficients.yqsmvl.stmval(2) = 22;
    modelTables.pass.coefficients.yqsmvl.inUse = 2;
    yqsmvl::allsmv(modelTables.pass.coefficients.yqsmvl, "d", 2, s);  // not larger: nothing
    EXPECT_EQ(modelTables.pass.coefficients.yqsmvl.length, 2);
    // Here "d" lengthens the array and carries its values over, unlike the "d" of allicm, which
    // fills the array afresh.
    yqsmvl::allsmv(modelTables.pass.coefficients.yqsmvl, "d", 5, s);
    ASSERT_FALSE(s.failed()) << s.str();
    EXPECT_EQ(modelTables.pass.coefficients.yqsmvl.length, 5);
    EXPECT_EQ(modelTables.pass.coefficients.yqsmvl.stmval(2), 22);
    yqsmvl::allsmv(modelTables.pass.coefficients.yqsmvl, "x", 9, s);  // other letters do nothing
    EXPECT_EQ(modelTables.pass.coefficients.yqsmvl.length, 5);
    // An unknown letter leaves both array and status alone, where allssm reports "E-Unexpected
    // ACTION".
    EXPECT_FALSE(s.failed());
}

}  // namespace coefmemory_test
