// The update store: the arrays of the 102 updated coefficients, allocated and released as a
// whole and copied out by coefficient number.
#include <numeric>
#include <vector>

#include "generated/stores/updatenames.h"
#include "model/store_fixture.h"

namespace updatestore_test {

namespace {

using UpdateTest = StoreTest;

// Adds up the sizes of all arrays in the store. An array that is not allocated adds 0, so the sum
// is 0 after a release and shows at once whether any array is missing or has a wrong extent.
int64_t updateValues()
{
    int64_t n = 0;
    for (const auto& a : vask_u1::arrays) n += a.size();
    return n;
}

TEST_F(UpdateTest, AllocatesTheArraysOfTheUpdatedCoefficientsOnly)
{
    sizeSets(5);
    // The status starts with a warning in it, to show that a successful allocation leaves the
    // caller's text as it was.
    Status s("W-kept");
    vask_u3::ssaluc(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, MMNST(), SSZ(), s);
    EXPECT_EQ(s.trimmedStr(), "W-kept");
    EXPECT_EQ(updateValues(), 407738);
    int32_t arrays = 0;
    for (const auto& a : vask_u1::arrays) arrays += a.allocated();
    EXPECT_EQ(arrays, 102);
    // The place in arrays is the coefficient number itself, as the address check on 253 below
    // confirms. Numbers without updates have a place too, but it stays unallocated.
    EXPECT_FALSE(vask_u1::arrays[23].allocated() || vask_u1::arrays[136].allocated());
    // Coefficient 7 has the extents 7 x 34 x 7 x 33 x 1, and 7 x 34 = 238, 238 x 7 = 1666, 1666 x
    // 33 = 54978.
    EXPECT_EQ(vask_u1::U00007.size(), 54978);
    EXPECT_EQ(vask_u1::U00019.extent(1), 1);
    EXPECT_EQ(vask_u1::U00272.size(), 33);
    EXPECT_EQ(&vask_u1::U00253, &vask_u1::arrays[253]);
}

TEST_F(UpdateTest, AllocatingAgainKeepsTheValuesAndReleaseEmptiesTheStore)
{
    sizeSets(5);
    Status s;
    vask_u4::ssdauc(s);  // never allocated
    EXPECT_FALSE(s.failed());
    vask_u3::ssaluc(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, MMNST(), SSZ(), s);
    // flat counts from 1 in storage order. The marked value is no default, so finding it after the
    // second allocation proves that the existing array was neither replaced nor cleared.
    vask_u1::U00001.flat(54978) = 3.25f;
    vask_u3::ssaluc(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, MMNST(), SSZ(), s);
    EXPECT_EQ(vask_u1::U00001.flat(54978), 3.25f);
    vask_u4::ssdauc(s);
    EXPECT_EQ(updateValues(), 0);
    EXPECT_FALSE(s.failed());
    EXPECT_TRUE(terminal.text().empty());
}

TEST_F(UpdateTest, CopiesOneArrayOutInStorageOrder)
{
    sizeSets(5);
    Status s;
    vask_u3::ssaluc(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, MMNST(), SSZ(), s);
    std::iota(vask_u1::U00007.begin(), vask_u1::U00007.end(), 1.0f);
    vask_u1::U00253.flat(1) = -4.0f;
    // The vector is one place longer than the array. That last place must stay 0, which shows that
    // the copy stops at the array's own size and not at the length given for the vector.
    std::vector<float> ucmem(54979, 0.0f);
    vask_u2::ssctu(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, MMNST(), SSZ(), 7, 54979, vecView(ucmem.data(), 54979), s);
    EXPECT_EQ(ucmem[0], 1.0f);
    EXPECT_EQ(ucmem[54977], 54978.0f);
    EXPECT_EQ(ucmem[54978], 0.0f);
    // The first subscript runs fastest. For (6, 1, 3) the offset is 5 in the first dimension, 0 in
    // the second and 2 x 7 x 34 = 476 in the third, so the value is at place 481 counted from 0.
    EXPECT_EQ(ucmem[238 * 2 + 5], vask_u1::U00007(6, 1, 3, 1, 1, 1, 1));
    vask_u2::ssctu(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, MMNST(), SSZ(), 253, 54979, vecView(ucmem.data(), 54979), s);
    EXPECT_EQ(ucmem[0], -4.0f);
    // Coefficient 253 overwrites only the first place; the 2 left by coefficient 7 is still behind
    // it. A caller must not take the rest of the vector to be cleared.
    EXPECT_EQ(ucmem[1], 2.0f);
    EXPECT_FALSE(s.failed());
}

TEST_F(UpdateTest, CopyOfACoefficientWithoutUpdatesIsRefused)
{
    sizeSets(5);
    Status s;
    vask_u3::ssaluc(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, MMNST(), SSZ(), s);
    std::vector<float> ucmem(40, 8.0f);
    // 23 and 136 lie within the range of numbers but have no array of updates; 0 and 503 lie
    // outside it. The same message answers all four, and a new Status for each keeps one failure
    // from hiding the next.
    for (int32_t n : {23, 0, 503, 136}) {
        Status c;
        vask_u2::ssctu(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, MMNST(), SSZ(), n, 40, vecView(ucmem.data(), 40), c);
        EXPECT_EQ(c.trimmedStr(), "E-Unexpected CSNO") << n;
    }
    EXPECT_EQ(ucmem, std::vector<float>(40, 8.0f));
    EXPECT_NE(terminal.text().find("(ERROR RETURN FROM ROUTINE: SSCTU)\n   (E-Unexpected CSNO)"), std::string::npos);
    // A bad number counts as an ordinary error with a trace, not as an internal one.
    EXPECT_EQ(terminal.text().find("internal program error"), std::string::npos);
}

TEST_F(UpdateTest, SetOfAnotherSizeStopsTheAllocationAtItsFirstArray)
{
    describeModel(5);
    modelTables.pass.layout.zvinc5.stnm(1) = "ONE";
    std::vector<int32_t> sizes = ssz;
    sizes[0] = 2;  // set 1, extent 1; coefficient 7 (7 x 34 x 7 x 33 x 1) is the first to use it
    Status s;
    vask_u3::ssaluc(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, MMNST(), vecView(sizes.data(), kSets), s);
    EXPECT_EQ(s.trimmedStr(), "E-Set size differs from the program's arrays");
    EXPECT_NE(terminal.text().find("Set ONE has 2 elements in this run"), std::string::npos);
    EXPECT_NE(terminal.text().find("(ERROR RETURN FROM ROUTINE: SSALUC)"), std::string::npos);
    // Arrays are made in the order of their numbers, and the failure leaves those already made in
    // place: 1 to 6 exist, 7 and what follows do not. The store is then partly filled, which the
    // second call has to cope with.
    EXPECT_TRUE(vask_u1::U00001.allocated() && vask_u1::U00006.allocated());
    EXPECT_FALSE(vask_u1::U00007.allocated() || vask_u1::U00008.allocated());
    // Once the sizes agree, allocating again adds exactly the missing arrays.
    vask_u1::U00001.flat(1) = 6.0f;
    Status t;
    vask_u3::ssaluc(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, MMNST(), SSZ(), t);
    EXPECT_FALSE(t.failed());
    EXPECT_EQ(vask_u1::U00001.flat(1), 6.0f);
    EXPECT_EQ(updateValues(), 407738);
}

TEST_F(UpdateTest, RefusesAVectorShorterThanTheArray)
{
    sizeSets(5);
    Status s;
    vask_u3::ssaluc(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, MMNST(), SSZ(), s);
    // The vector and the length passed for it agree at 32, so the refusal comes from comparing
    // that length with the size of coefficient 115's array.
    std::vector<float> ucmem(32, 0.0f);
    vask_u2::ssctu(modelTables.description.zvinc1, modelTables.pass.layout.zvinc5, MMNST(), SSZ(), 115, 32, vecView(ucmem.data(), 32), s);
    EXPECT_EQ(s.trimmedStr(), "E-Parameter value problem");
    EXPECT_NE(terminal.text().find("(Parameter problem with 'DUCMEM'.)"), std::string::npos);
}

}  // namespace

}  // namespace updatestore_test
