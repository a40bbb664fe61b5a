// The Matrix Market reader of the sparse tests and the benchmark: symmetric expansion,
// pattern files, and clear refusals of malformed or truncated files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sparse/mmio.h"
#include "support/support.h"

namespace mmio_test {

namespace {

// One file text and what the reader should make of it. The expected arrays are compared only when
// ok is true, so refused cases leave them empty.
struct ReadCase {
    const char* name;
    std::string text;
    bool ok;
    std::vector<int32_t> irn, jcn;
    std::vector<double> val;
};

TEST(MatrixMarketReader, ReadsCoordinateFilesAndRefusesBadOnes)
{
    const std::string head = "%%MatrixMarket matrix coordinate ";
    // The expected order is that of the file, with each mirror entry right after its original: the
    // symmetric case turns two lines into three entries, as (1, 1) has no mirror. The truncated
    // case fails at entry 2, which lacks its value. The huge order fits in 64 bits but not in 32,
    // so it is the limit and not the parse that refuses it.
    const std::vector<ReadCase> cases = {
        {"general with comments", head + "real general\n% note\n2 2 2\n1 1 1.5\n2 1 -2\n", true, {1, 2}, {1, 1}, {1.5, -2}},
        {"symmetric expands", head + "real symmetric\n2 2 2\n1 1 3\n2 1 4\n", true, {1, 2, 1}, {1, 1, 2}, {3, 4, 4}},
        {"skew-symmetric negates", head + "real skew-symmetric\n2 2 1\n2 1 4\n", true, {2, 1}, {1, 2}, {4, -4}},
        {"pattern gets ones", head + "pattern general\n2 2 1\n1 2\n", true, {1}, {2}, {1}},
        {"upper-case banner", "%%MATRIXMARKET MATRIX COORDINATE REAL GENERAL\n1 1 1\n1 1 2\n", true, {1}, {1}, {2}},
        {"no banner", "2 2 1\n1 1 1\n", false, {}, {}, {}},
        {"array format", "%%MatrixMarket matrix array real general\n1 1\n1\n", false, {}, {}, {}},
        {"complex field", head + "complex general\n1 1 1\n1 1 1 0\n", false, {}, {}, {}},
        {"row out of range", head + "real general\n2 2 1\n3 1 1\n", false, {}, {}, {}},
        {"column zero", head + "real general\n2 2 1\n1 0 1\n", false, {}, {}, {}},
        {"truncated", head + "real general\n2 2 3\n1 1 1\n2 2\n", false, {}, {}, {}},
        {"negative count", head + "real general\n2 2 -1\n", false, {}, {}, {}},
        {"more entries than positions", head + "real general\n1 1 2\n1 1 1\n1 1 1\n", false, {}, {}, {}},
        {"huge order", head + "real general\n99999999999 1 1\n1 1 1\n", false, {}, {}, {}},
        {"empty file", "", false, {}, {}, {}},
    };
    testing_support::TempDir dir;
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The same name serves all the cases; each one overwrites the text of the one before.
        const std::string file = dir.file("m.mtx");
        testing_support::writeText(file, c.text);
        CoordMatrix m;
        std::string error;
        EXPECT_EQ(readMatrixMarket(file, m, error), c.ok) << error;
        if (!c.ok) {
            // A refusal must also give a reason, though its wording is left open.
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(m.irn, c.irn);
        EXPECT_EQ(m.jcn, c.jcn);
        // Exact comparison of doubles works because the values in the table, such as 1.5 and -2,
        // have exact binary forms.
        EXPECT_EQ(m.val, c.val);
    }
    CoordMatrix m;
    std::string error;
    // A file that was never written must be refused like a bad one, not read as an empty matrix.
    EXPECT_FALSE(readMatrixMarket(dir.file("absent.mtx"), m, error));
}

}  // namespace

}  // namespace mmio_test
