// Least-squares scaling (sc29a, sc19ax): known factors on small matrices, the treatment of
// zero, empty and out-of-range entries, failure codes and sc19ax's messages.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "foundation/message_fixture.h"
#include "fileio/unitio.h"
#include "sparse/scaling.h"

namespace scaling_test {

namespace {

// A clean run state with the terminal caught, as sc19ax writes through the message engine.
class LeastSquaresScaling : public MessageTest {
protected:
    // The terminal lines without their trailing blanks.
    std::vector<std::string> shownLines() const
    {
        std::vector<std::string> lines = terminalLines();
        for (std::string& line : lines) line.erase(line.find_last_not_of(' ') + 1);
        return lines;
    }
};

struct Coord {
    int32_t m, n;
    std::vector<float> a;
    std::vector<int32_t> irn, icn;
    int32_t ne() const { return static_cast<int32_t>(a.size()); }
};

struct Factors {
    std::vector<float> r, c;
    int32_t ifail = -99;
};

Factors scaleBySc29a(const Coord& x)
{
    Factors f{std::vector<float>(x.m, 7.0f), std::vector<float>(x.n, 7.0f)};
    std::vector<float> w(2 * x.m + 3 * x.n + 1);
    sc29a(x.m, x.n, x.ne(), x.a.data(), x.irn.data(), x.icn.data(), f.r.data(), f.c.data(), w.data(), 0, f.ifail);
    return f;
}

Factors scaleBySc19ax(const Coord& x, Status& errmes)
{
    const int32_t n = std::max(x.n, 1);
    Factors f{std::vector<float>(n, 7.0f), std::vector<float>(n, 7.0f)};
    std::vector<float> w(5 * n);
    SparseRecords records;
    sc19ax(records, x.n, x.ne(), x.a.data(), x.irn.data(), x.icn.data(), f.r.data(), f.c.data(), w.data(), errmes);
    f.ifail = records.sc19b.IFAIL;
    return f;
}

// Sum over the valid nonzero entries of (ln|a| + r + c) squared: the quantity minimised.
double objective(const Coord& x, const Factors& f)
{
    double sum = 0;
    for (int32_t k = 0; k < x.ne(); ++k) {
        if (x.a[k] == 0.0f || x.irn[k] < 1 || x.irn[k] > x.m || x.icn[k] < 1 || x.icn[k] > x.n) continue;
        const double t = std::log(std::fabs(double(x.a[k]))) + f.r[x.irn[k] - 1] + f.c[x.icn[k] - 1];
        sum += t * t;
    }
    return sum;
}

struct ScalingCase {
    const char* name;
    Coord matrix;
    std::vector<float> r, c;
};

TEST_F(LeastSquaresScaling, KnownFactorsOfSmallMatrices)
{
    const float e2 = std::exp(2.0f);
    const std::vector<ScalingCase> cases = {
        {"one entry e squared", {1, 1, {e2}, {1}, {1}}, {0.0f}, {-2.0f}},
        {"all magnitudes 1", {2, 2, {1.0f, -1.0f, 1.0f}, {1, 2, 2}, {1, 1, 2}}, {0.0f, 0.0f}, {0.0f, 0.0f}},
        {"zero row and empty column", {3, 3, {e2, 0.0f}, {1, 2}, {1, 3}}, {0.0f, 0.0f, 0.0f}, {-2.0f, 0.0f, 0.0f}},
    };
    for (const ScalingCase& sc : cases) {
        SCOPED_TRACE(sc.name);
        const Factors f = scaleBySc29a(sc.matrix);
        EXPECT_EQ(f.ifail, 0);
        for (int32_t i = 0; i < sc.matrix.m; ++i) EXPECT_NEAR(f.r[i], sc.r[i], 1e-6);
        for (int32_t j = 0; j < sc.matrix.n; ++j) EXPECT_NEAR(f.c[j], sc.c[j], 1e-6);
        const Factors g = scaleBySc19ax(sc.matrix, errmes);
        EXPECT_EQ(g.ifail, 0);
        EXPECT_EQ(g.r, f.r);
        EXPECT_EQ(g.c, f.c);
        EXPECT_EQ(terminal.text(), "");
    }
}

// Entries of magnitude 1 with rows and columns scaled by powers of ten over a wide range:
// the factors undo the scaling, taking the sum of squares from over 100 per entry to a
// small fraction of 1 (the iteration stops on its own threshold of 0.1 per entry).
TEST_F(LeastSquaresScaling, UndoesWideRowAndColumnScaling)
{
    std::mt19937 gen(11);
    std::uniform_int_distribution<int> power(-12, 12);
    std::uniform_int_distribution<int32_t> pick(1, 300);
    const int32_t n = 300;
    std::vector<float> rowScale(n + 1), colScale(n + 1);
    for (int32_t i = 1; i <= n; ++i) {
        rowScale[i] = std::pow(10.0f, float(power(gen)));
        colScale[i] = std::pow(10.0f, float(power(gen)));
    }
    Coord x{n, n, {}, {}, {}};
    for (int32_t i = 1; i <= n; ++i) {
        for (int32_t j : {i, pick(gen), pick(gen), pick(gen)}) {
            const float sign = (i + j) % 2 ? -1.0f : 1.0f;
            x.a.push_back(sign * rowScale[i] * colScale[j]);
            x.irn.push_back(i);
            x.icn.push_back(j);
        }
    }
    const Factors none{std::vector<float>(n, 0.0f), std::vector<float>(n, 0.0f)};
    const Factors f = scaleBySc29a(x);
    ASSERT_EQ(f.ifail, 0);
    EXPECT_GT(objective(x, none), 100.0 * x.ne());
    EXPECT_LT(objective(x, f), 0.2 * x.ne());
}

TEST_F(LeastSquaresScaling, Sc29aIgnoresOutOfRangeEntriesAndRejectsEmptyInput)
{
    const float e2 = std::exp(2.0f);
    const Factors f = scaleBySc29a({2, 2, {e2, 5.0f, 9.0f}, {1, 0, 2}, {1, 1, 3}});
    EXPECT_EQ(f.ifail, 0);
    EXPECT_NEAR(f.r[0], 0.0f, 1e-6);
    EXPECT_NEAR(f.c[0], -2.0f, 1e-6);
    EXPECT_EQ(f.r[1], 0.0f);
    EXPECT_EQ(f.c[1], 0.0f);

    const std::vector<float> untouched(2, 7.0f);
    const Factors noEntries = scaleBySc29a({2, 2, {}, {}, {}});
    EXPECT_EQ(noEntries.ifail, -2);
    EXPECT_EQ(noEntries.r, untouched);
    EXPECT_EQ(noEntries.c, untouched);
    EXPECT_EQ(scaleBySc29a({0, 2, {1.0f}, {1}, {1}}).ifail, -1);
}

TEST_F(LeastSquaresScaling, Sc29aReportsFailureOnItsMessageUnit)
{
    const std::string file = dir.file("sc29a_report.txt");
    ASSERT_EQ(unitio::open(77, file, {unitio::Form::Formatted, unitio::Disposition::New}), 0);
    float r = 0, c = 0, w[5];
    int32_t ifail = 0;
    sc29a(1, 1, 0, nullptr, nullptr, nullptr, &r, &c, w, 77, ifail);
    ASSERT_EQ(unitio::close(77, true), 0);
    EXPECT_EQ(ifail, -2);
    EXPECT_EQ(testing_support::readText(file), " \n **** Error return from SC29A ****\n IFAIL = -2\n");
}

TEST_F(LeastSquaresScaling, Sc19axListsEveryOutOfRangeEntryAndStops)
{
    const Coord x{2, 2, {3.0f, 4.0f, 0.0f, 5.0f, 6.0f}, {0, 1, 9, 2, 123456}, {1, 1, 9, 3, -2}};
    const Factors f = scaleBySc19ax(x, errmes);
    EXPECT_FALSE(errmes.failed()) << errmes.str();
    // The terminal shows each line after one blank; a zero entry is never checked.
    EXPECT_EQ(shownLines(), (std::vector<std::string>{"  SC19 ERROR. ELEMENT    1 IS IN ROW    0 AND COL    1",
                                                      "  SC19 ERROR. ELEMENT    4 IS IN ROW    2 AND COL    3",
                                                      "  SC19 ERROR. ELEMENT    5 IS IN ROW***** AND COL   -2", "",
                                                      "  Error return 3 from SC19."}));
    // r holds the sums of the counting sweep, c stays cleared.
    EXPECT_FLOAT_EQ(f.r[0], std::log(4.0f));
    EXPECT_EQ(f.c[0], 0.0f);
}

TEST_F(LeastSquaresScaling, Sc19axCodesForEmptyInput)
{
    const Factors noEntries = scaleBySc19ax({2, 2, {}, {}, {}}, errmes);
    EXPECT_EQ(noEntries.ifail, 0);
    EXPECT_EQ(noEntries.r, std::vector<float>(2, 0.0f));
    EXPECT_EQ(noEntries.c, std::vector<float>(2, 0.0f));
    EXPECT_EQ(terminal.text(), "");

    const Factors noOrder = scaleBySc19ax({0, 0, {1.0f}, {1}, {1}}, errmes);
    EXPECT_FALSE(errmes.failed()) << errmes.str();
    EXPECT_EQ(noOrder.ifail, 1);
    EXPECT_EQ(noOrder.r[0], 7.0f);
    EXPECT_EQ(shownLines(), (std::vector<std::string>{"", "  Error return 1 from SC19."}));
}

}  // namespace

}  // namespace scaling_test
