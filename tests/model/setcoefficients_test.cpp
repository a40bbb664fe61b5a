// SET statements over the coefficient store of this program: on the preliminary pass the
// integer coefficients that give a set's size or the range of its integers are copied
// from the store.
#include <gtest/gtest.h>

#include "includes/runstate.h"
#include "model/readwrite_fixture.h"

namespace {

// SET statements of the model take the integer coefficients of their sizes and ranges from
// the coefficient store on the preliminary pass.
TEST_F(ExecutorTest, SetSizesAndRangesFromIntegerCoefficientsComeFromTheStore)
{
    vask_c1::integers[136].flat(1) = 4;  // an integer coefficient without arguments
    yqprei.PRELIM = 1;
    const auto statementFile = [this](const auxfixture::SetStatement& st) {
        const int32_t unit = newFile("set" + std::to_string(st.set) + ".axs");
        auxfixture::writeSetStatement(unit, st);
        unitio::rewind(unit);
        return unit;
    };
    zvinc5::ssz(20) = -1;
    zvinc5::szub(20) = 10;
    Status s;
    int32_t setNo = 0;
    DataFileState files;
    yqst("yq", statementFile({.set = 20, .name = "SIZED", .maxSize = 10, .sizeStatus = 'c', .sizeCoefficient = 136}),
         setNo, files, false, true, s);
    ASSERT_FALSE(s.failed()) << s.str() << terminal.text();
    EXPECT_EQ(zvinc5::ssz(20), 4);
    zvinc5::szub(20) = 10;
    yqst("yq",
         statementFile({.set = 20, .name = "YEARS", .maxSize = 10, .type = 'i', .sizeStatus = 'e', .elementStatus = 'i',
                        .start = 1, .end = 6, .startCoefficient = 136, .endCoefficient = 136, .stem = "y"}),
         setNo, files, false, true, s);
    yqprei.reset();
    ASSERT_FALSE(s.failed()) << s.str() << terminal.text();
    EXPECT_EQ(zvinc5::ssz(20), 6);
    EXPECT_EQ(zvinc5::stist(20), 5);
    EXPECT_EQ(zvinc3::stel(zvinc5::elad(20)).trimmedStr(), "y[5]");
    EXPECT_EQ(zvinc3::stel(zvinc5::elad(20) + 5).trimmedStr(), "y[10]");
}

}  // namespace
