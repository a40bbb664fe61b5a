// SET statements over the coefficient store of this program: on the preliminary pass the
// integer coefficients that give a set's size or the range of its integers, and the
// values a set is ranked by, are copied from the store.
#include <algorithm>
#include <numeric>

#include <gtest/gtest.h>

#include "phases/runstate.h"
#include "model/readwrite_fixture.h"

namespace setcoefficients_test {

namespace {

// SET statements of the model take the integer coefficients of their sizes and ranges from
// the coefficient store on the preliminary pass.
TEST_F(ExecutorTest, SetSizesAndRangesFromIntegerCoefficientsComeFromTheStore)
{
    vask_c1::integers[136].flat(1) = 4;  // an integer coefficient without arguments
    runRecords.yqprei.PRELIM = 1;
    const auto statementFile = [this](const auxfixture::SetStatement& st) {
        const int32_t unit = newFile("set" + std::to_string(st.set) + ".axs");
        auxfixture::writeSetStatement(unit, st);
        unitio::rewind(unit);
        return unit;
    };
    modelTables.pass.layout.zvinc5.ssz(20) = -1;
    modelTables.pass.layout.zvinc5.szub(20) = 10;
    Status s;
    int32_t setNo = 0;
    DataFileState files;
    yqst(modelTables.description, modelTables.pass, "yq",
         statementFile({.set = 20, .name = "SIZED", .maxSize = 10, .sizeStatus = 'c', .sizeCoefficient = 136}), setNo,
         files, false, true, runRecords, YqincfRecord(), s);
    ASSERT_FALSE(s.failed()) << s.str() << terminal.text();
    EXPECT_EQ(modelTables.pass.layout.zvinc5.ssz(20), 4);
    modelTables.pass.layout.zvinc5.szub(20) = 10;
    yqst(modelTables.description, modelTables.pass, "yq",
         statementFile({.set = 20, .name = "YEARS", .maxSize = 10, .type = 'i', .sizeStatus = 'e', .elementStatus = 'i',
                        .start = 1, .end = 6, .startCoefficient = 136, .endCoefficient = 136, .stem = "y"}),
         setNo, files, false, true, runRecords, YqincfRecord(), s);
    ASSERT_FALSE(s.failed()) << s.str() << terminal.text();
    EXPECT_EQ(modelTables.pass.layout.zvinc5.ssz(20), 6);
    EXPECT_EQ(modelTables.pass.layout.zvinc5.stist(20), 5);
    EXPECT_EQ(modelTables.pass.layout.zvinc3.stel(modelTables.pass.layout.zvinc5.elad(20)).trimmedStr(), "y[5]");
    EXPECT_EQ(modelTables.pass.layout.zvinc3.stel(modelTables.pass.layout.zvinc5.elad(20) + 5).trimmedStr(), "y[10]");
}

}  // namespace

namespace {

// A set ranked by a coefficient of the store: the names of set 4 (7 elements) in the
// order of coefficient 25's values over it.
TEST_F(ExecutorTest, RankedSetOrdersTheNamesByTheCoefficientsValuesInTheStore)
{
    const std::vector<float> values{5.0f, 3.0f, 7.0f, 1.0f, 2.0f, 6.0f, 4.0f};
    for (int32_t k = 1; k <= 7; ++k) vask_c1::reals[25].flat(k) = values[static_cast<std::size_t>(k - 1)];
    std::vector<int32_t> order(7);
    std::iota(order.begin(), order.end(), 1);
    std::sort(order.begin(), order.end(), [&](int32_t a, int32_t b) { return values[a - 1] < values[b - 1]; });
    std::vector<std::string> expected;
    for (int32_t k : order) expected.push_back(elementName(4, k));

    runRecords.yqprei.PRELIM = 1;
    modelTables.pass.layout.zvinc5.ssz(20) = -1;
    modelTables.pass.layout.zvinc5.szub(20) = 7;
    const int32_t unit = newFile("ranked.axs");
    auxfixture::writeSetStatement(unit, {.set = 20, .name = "RANKED", .maxSize = 7, .sizeStatus = 'e',
                                         .elementStatus = 'R', .start = 4, .end = 25, .stem = "u", .operation = 'r'});
    unitio::rewind(unit);
    Status s;
    int32_t setNo = 0;
    DataFileState files;
    yqst(modelTables.description, modelTables.pass, "yq", unit, setNo, files, false, true, runRecords,
         YqincfRecord(), s);
    ASSERT_FALSE(s.failed()) << s.str() << terminal.text();
    std::vector<std::string> names;
    for (int32_t i = 1; i <= modelTables.pass.layout.zvinc5.ssz(20); ++i) names.push_back(modelTables.pass.layout.zvinc3.stel(modelTables.pass.layout.zvinc5.elad(20) + i - 1).trimmedStr());
    EXPECT_EQ(names, expected);
}

}  // namespace

}  // namespace setcoefficients_test
