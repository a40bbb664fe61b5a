// A second evaluation of sample members of every shape of the second formula group's
// head, written from the formulas as plain loops over the store (each sum its own float
// accumulator, each term in double precision left to right), matched bit for bit on
// random data after m00009 and m00010.
#include <cmath>
#include <functional>
#include <initializer_list>

#include "generated/firstgroup_fixture.h"
#include "generated/secondgroup/secondgroup.h"

namespace {

inline double w(float x) { return static_cast<double>(x); }
inline float f32(double x) { return static_cast<float>(x); }
int32_t n(int32_t set) { return zvinc5::ssz(set); }

// An array of the store over `sets`, read with 1-based indices at the current set sizes.
struct Flat {
    int32_t c;
    std::vector<int32_t> sets;
    double operator()(std::initializer_list<int32_t> index) const
    {
        int64_t off = 0;
        int64_t stride = 1;
        auto s = sets.begin();
        for (int32_t k : index) {
            off += (k - 1) * stride;
            stride *= zvinc5::ssz(*s++);
        }
        return w(vask_c1::reals[static_cast<std::size_t>(c)].data()[off]);
    }
};

// SUM(k in 1..count: term(k)), the accumulator rounded after each step.
float sum(int32_t count, const std::function<double(int32_t, double)>& step)
{
    float acc = 0.0f;
    for (int32_t k = 1; k <= count; ++k) acc = f32(step(k, w(acc)));
    return acc;
}

// The first kind's arrays.
const Flat BAS1{1, {4, 14, 1, 13}}, TAX1{13, {4, 14, 1, 13}}, PVAL1A{42, {4, 14, 1, 13}}, C317{317, {4, 14, 1, 13}};
const Flat MAR1{7, {4, 14, 1, 13, 5}};
const Flat C31{31, {4}}, C35{35, {4}}, DOM{128, {14}}, IMP{129, {14}};
const Flat C288{288, {4, 1, 13}}, C290{290, {4, 1, 13}}, C291{291, {4, 1, 13}}, C292{292, {4, 1, 13}},
    C295{295, {4, 1, 13}}, C296{296, {4, 1, 13}};

class SecondGroupReferenceTest : public FirstGroupTest {
protected:
    void SetUp() override
    {
        FirstGroupTest::SetUp();
        fullPreliminaryPass(vaskfixture::Data::random, 11);
        Status s;
        secondgroup::m00009(ctx, s);
        if (!s.failed()) secondgroup::m00010(ctx, s);
        ASSERT_FALSE(s.failed()) << s.str() << output();
    }
    static int32_t P(int32_t subset, int32_t q) { return mapped(subset, q); }
    // Every element of coefficient c, in storage order, against `value` over `sets`.
    static void expectEvery(int32_t c, std::vector<int32_t> sets, const std::function<float(const std::vector<int32_t>&)>& value)
    {
        const std::vector<float> got = stored(c);
        std::vector<int32_t> index(sets.size(), 1);
        int64_t total = 1;
        for (int32_t s : sets) total *= n(s);
        ASSERT_EQ(static_cast<int64_t>(got.size()), total) << c;
        for (int64_t e = 0; e < total; ++e) {
            const float want = value(index);
            ASSERT_EQ(std::memcmp(&got[static_cast<std::size_t>(e)], &want, 4), 0)
                << "C00" << c << " at element " << e << ": " << got[static_cast<std::size_t>(e)] << " vs " << want;
            for (std::size_t d = 0; d < sets.size(); ++d) {
                if (++index[d] <= n(sets[d])) break;
                index[d] = 1;
            }
        }
    }
};

// KA(c,t,i,r) and KB(c,t,i,r) as C00319's formula writes them.
double KA(int32_t c, int32_t t, int32_t i, int32_t r)
{
    return -(C288({c, i, r}) * C31({c}) * C295({c, i, r}) * PVAL1A({c, t, i, r})) +
           TAX1({c, t, i, r}) * DOM({t}) * C35({c}) - C292({c, i, r}) * C295({c, i, r}) * PVAL1A({c, t, i, r});
}
double KB(int32_t c, int32_t t, int32_t i, int32_t r)
{
    return C288({c, i, r}) * C31({c}) * C296({c, i, r}) * PVAL1A({c, t, i, r}) -
           C291({c, i, r}) * C296({c, i, r}) * PVAL1A({c, t, i, r});
}

TEST_F(SecondGroupReferenceTest, WeightedAndPlainSums)
{
    const Flat TAX3{15, {4, 14, 13}}, PVAL3A{48, {4, 14, 13}}, C33{33, {4}};
    expectEvery(290, {4, 1, 13}, [&](const std::vector<int32_t>& x) {
        return -sum(n(14), [&](int32_t s, double a) { return a - TAX1({x[0], s, x[1], x[2]}) * IMP({s}) * C31({x[0]}); });
    });
    expectEvery(291, {4, 1, 13}, [&](const std::vector<int32_t>& x) {
        return -sum(n(14), [&](int32_t s, double a) { return a + TAX1({x[0], s, x[1], x[2]}) * DOM({s}) * C35({x[0]}); });
    });
    expectEvery(312, {4, 13}, [&](const std::vector<int32_t>& x) {
        return -sum(n(14), [&](int32_t s, double a) { return a - PVAL3A({x[0], s, x[1]}) * IMP({s}) * C33({x[0]}); });
    });
    expectEvery(305, {4, 13}, [&](const std::vector<int32_t>& x) {
        return -sum(n(14), [&](int32_t s, double a) { return a + TAX3({x[0], s, x[1]}) * DOM({s}); });
    });
    expectEvery(293, {4, 14, 13}, [&](const std::vector<int32_t>& x) {
        return -sum(n(1), [&](int32_t i, double a) { return a + TAX1({x[0], x[1], i, x[2]}); });
    });
}

TEST_F(SecondGroupReferenceTest, TaxBracketAndMarginTotals)
{
    const Flat C293{293, {4, 14, 13}};
    expectEvery(318, {4, 14, 13}, [&](const std::vector<int32_t>& x) {
        const int32_t c = x[0], s = x[1], r = x[2];
        const float acc = sum(n(1), [&](int32_t i, double a) {
            const double A = -(C288({c, i, r}) * C31({c}) * C295({c, i, r}) * PVAL1A({c, s, i, r}));
            const double B = A + TAX1({c, s, i, r}) * DOM({s}) * C35({c});
            const double D = B - C292({c, i, r}) * C295({c, i, r}) * PVAL1A({c, s, i, r});
            return a - D * C317({c, s, i, r}) * (BAS1({c, s, i, r}) + TAX1({c, s, i, r}));
        });
        return f32(C293({c, s, r}) + w(acc));
    });
    expectEvery(319, {13, 5}, [&](const std::vector<int32_t>& x) {
        const int32_t r = x[0], z = x[1];
        const float A = sum(n(1), [&](int32_t i, double a1) {
            return a1 + sum(n(14), [&](int32_t s, double a2) {
                       return a2 + sum(n(4), [&](int32_t c, double a3) {
                                  return a3 - KA(c, s, i, r) * C317({c, s, i, r}) * MAR1({c, s, i, r, z});
                              });
                   });
        });
        const float B = sum(n(1), [&](int32_t i, double a1) {
            return a1 + sum(n(15), [&](int32_t q, double a2) {
                       const int32_t t = P(10, q);
                       return a2 + sum(n(4), [&](int32_t c, double a3) {
                                  return a3 - KB(c, t, i, r) * C317({c, t, i, r}) * MAR1({c, t, i, r, z});
                              });
                   });
        });
        const float C = sum(n(1), [&](int32_t i, double a1) {
            return a1 + sum(n(4), [&](int32_t c, double a2) {
                       return a2 - C290({c, i, r}) * C317({c, 34, i, r}) * MAR1({c, 34, i, r, z});
                   });
        });
        return f32(w(A) + w(B) + w(C));
    });
    // C00324 is the third sum of C00319 on its own.
    expectEvery(324, {13, 5}, [&](const std::vector<int32_t>& x) {
        return sum(n(1), [&](int32_t i, double a1) {
            return a1 + sum(n(4), [&](int32_t c, double a2) {
                       return a2 - C290({c, i, x[0]}) * C317({c, 34, i, x[0]}) * MAR1({c, 34, i, x[0], x[1]});
                   });
        });
    });
}

TEST_F(SecondGroupReferenceTest, HeldTemporariesOfTheSubsetRows)
{
    // C00325(z,q,s): U held in single precision.
    expectEvery(325, {5, 15, 14}, [&](const std::vector<int32_t>& x) {
        const int32_t u = P(3, x[0]), p = P(10, x[1]), s = x[2];
        return sum(n(13), [&](int32_t r, double outer) {
            return outer + sum(n(1), [&](int32_t i, double a) {
                       const float U = f32(BAS1({u, p, i, r}) * IMP({p}) * C31({u}) * C295({u, i, r}) * PVAL1A({u, s, i, r}));
                       return a - (BAS1({u, p, i, r}) * DOM({p}) * C31({u}) * C295({u, i, r}) * PVAL1A({u, s, i, r}) + w(U)) *
                                      C317({u, s, i, r}) * (BAS1({u, s, i, r}) + TAX1({u, s, i, r}));
                   });
        });
    });
    // C00326(z,p,q): T1 and T2 held; C00330(y,p,q) the same formula over subset 4, nothing held.
    for (auto [c, subset, holds] : {std::tuple{326, 3, true}, {330, 4, false}}) {
        expectEvery(c, {subset == 3 ? 5 : 6, 15, 15}, [&, subset = subset, holds = holds](const std::vector<int32_t>& x) {
            const int32_t u = P(subset, x[0]), p = P(10, x[1]), q = P(10, x[2]);
            return sum(n(13), [&](int32_t r, double outer) {
                return outer + sum(n(1), [&](int32_t i, double a) {
                           const double Hd = BAS1({u, p, i, r}) * DOM({p}) * C31({u}) * C296({u, i, r}) * PVAL1A({u, q, i, r});
                           const double He = BAS1({u, p, i, r}) * DOM({p}) * C35({u}) * C296({u, i, r}) * PVAL1A({u, q, i, r});
                           const double flow = BAS1({u, q, i, r}) + TAX1({u, q, i, r});
                           if (!holds) return a + flow * -((He + -Hd) * C317({u, q, i, r}));
                           const float T1 = f32(-Hd);
                           const float T2 = f32(-((He + w(T1)) * C317({u, q, i, r})));
                           return flow * w(T2) + a;
                       });
            });
        });
    }
}

TEST_F(SecondGroupReferenceTest, WeightedFamiliesAtTheFixedElement)
{
    // C00328(z,q): the first BAS1 and IS_IMP at P10(q), the rest at element 34.
    expectEvery(328, {5, 15}, [&](const std::vector<int32_t>& x) {
        const int32_t u = P(3, x[0]), p = P(10, x[1]);
        return sum(n(13), [&](int32_t r, double outer) {
            return outer + sum(n(1), [&](int32_t i, double a) {
                       return a - BAS1({u, p, i, r}) * IMP({p}) * C31({u}) * C317({u, 34, i, r}) *
                                      (BAS1({u, 34, i, r}) + TAX1({u, 34, i, r}));
                   });
        });
    });
    // C00340(i,q,j) = C00294 + the domestic sum over S1.
    const Flat C294{294, {4, 15, 13}};
    expectEvery(340, {4, 15, 13}, [&](const std::vector<int32_t>& x) {
        const int32_t i = x[0], p = P(10, x[1]), j = x[2];
        const float acc = sum(n(1), [&](int32_t k, double a) {
            return a - BAS1({i, p, k, j}) * DOM({p}) * C35({i}) * C317({i, p, k, j}) * (BAS1({i, p, k, j}) + TAX1({i, p, k, j}));
        });
        return f32(C294({x[0], x[1], j}) + w(acc));
    });
    // C00337(i,j,m): W(i) at element 34, added.
    expectEvery(337, {4, 13, 5}, [&](const std::vector<int32_t>& x) {
        const int32_t i = x[0], j = x[1], m = x[2];
        return sum(n(1), [&](int32_t k, double a) {
            return a + (-(DOM({34}) * C35({i})) - IMP({34}) * C31({i})) * BAS1({i, 34, k, j}) * C317({i, 34, k, j}) *
                           MAR1({i, 34, k, j, m});
        });
    });
}

// G and H of the row formulas, u an S4 position, x and y S14 positions.
double G(int32_t u, int32_t x, int32_t y, int32_t k, int32_t j)
{
    return BAS1({u, x, k, j}) * DOM({x}) * C31({u}) * C295({u, k, j}) * PVAL1A({u, y, k, j}) +
           BAS1({u, x, k, j}) * IMP({x}) * C31({u}) * C295({u, k, j}) * PVAL1A({u, y, k, j});
}
double Hd(int32_t u, int32_t x, int32_t y, int32_t k, int32_t j)
{
    return BAS1({u, x, k, j}) * DOM({x}) * C31({u}) * C296({u, k, j}) * PVAL1A({u, y, k, j});
}
double He(int32_t u, int32_t x, int32_t y, int32_t k, int32_t j)
{
    return BAS1({u, x, k, j}) * DOM({x}) * C35({u}) * C296({u, k, j}) * PVAL1A({u, y, k, j});
}

TEST_F(SecondGroupReferenceTest, RowTotals)
{
    // C00344(i,j): T1 takes each step through two subtractions before rounding.
    expectEvery(344, {4, 13}, [&](const std::vector<int32_t>& x) {
        const int32_t i = x[0], j = x[1];
        const float T1 = sum(n(1), [&](int32_t k, double a1) {
            return a1 + sum(n(14), [&](int32_t p, double a2) {
                       return a2 - KA(i, p, k, j) * C317({i, p, k, j}) * BAS1({i, p, k, j}) - BAS1({i, p, k, j});
                   });
        });
        const float T2 = sum(n(1), [&](int32_t k, double a1) {
            return a1 + sum(n(15), [&](int32_t t, double a2) {
                       const int32_t y = P(10, t);
                       return a2 - KB(i, y, k, j) * C317({i, y, k, j}) * BAS1({i, y, k, j});
                   });
        });
        const float T3 = sum(n(1), [&](int32_t k, double a) {
            return a - C290({i, k, j}) * C317({i, 34, k, j}) * BAS1({i, 34, k, j});
        });
        return f32(w(T2) + w(T1) + w(T3));
    });
    // C00345(i,q): four sums over S13 and S1 for the row i of S5.
    expectEvery(345, {5, 15}, [&](const std::vector<int32_t>& x) {
        const int32_t u = P(3, x[0]), q = P(10, x[1]);
        auto overJK = [&](const std::function<double(int32_t, int32_t, double)>& step) {
            return sum(n(13), [&](int32_t j, double outer) {
                return outer + sum(n(1), [&](int32_t k, double a) { return step(j, k, a); });
            });
        };
        const float T1 = overJK([&](int32_t j, int32_t k, double a) {
            return a + sum(n(14), [&](int32_t p, double b) {
                       return b - G(u, q, p, k, j) * C317({u, p, k, j}) * BAS1({u, p, k, j});
                   });
        });
        const float T2 = overJK([&](int32_t j, int32_t k, double a) {
            return a + sum(n(15), [&](int32_t t, double b) {
                       const int32_t y = P(10, t);
                       return b - (He(u, q, y, k, j) + -Hd(u, q, y, k, j)) * C317({u, y, k, j}) * BAS1({u, y, k, j});
                   });
        });
        const float T3 = overJK([&](int32_t j, int32_t k, double a) {
            return a - BAS1({u, q, k, j}) * DOM({q}) * C35({u}) * C317({u, q, k, j}) * BAS1({u, q, k, j});
        });
        const float T4 = overJK([&](int32_t j, int32_t k, double a) {
            return a - BAS1({u, q, k, j}) * IMP({q}) * C31({u}) * C317({u, 34, k, j}) * BAS1({u, 34, k, j});
        });
        return f32(w(T2) + w(T1) + w(T3) + w(T4));
    });
    // C00347(i,j): at element 34 in place of the S15 index; T3 added.
    expectEvery(347, {4, 13}, [&](const std::vector<int32_t>& x) {
        const int32_t i = x[0], j = x[1];
        const float T1 = sum(n(1), [&](int32_t k, double a1) {
            return a1 + sum(n(14), [&](int32_t p, double a2) {
                       return a2 - G(i, 34, p, k, j) * C317({i, p, k, j}) * BAS1({i, p, k, j});
                   });
        });
        const float T2 = sum(n(1), [&](int32_t k, double a1) {
            return a1 + sum(n(15), [&](int32_t t, double a2) {
                       const int32_t y = P(10, t);
                       return a2 - (-Hd(i, 34, y, k, j) + He(i, 34, y, k, j)) * C317({i, y, k, j}) * BAS1({i, y, k, j});
                   });
        });
        const float T3 = sum(n(1), [&](int32_t k, double a) {
            return a + (-(DOM({34}) * C35({i})) - IMP({34}) * C31({i})) * BAS1({i, 34, k, j}) * C317({i, 34, k, j}) *
                           BAS1({i, 34, k, j});
        });
        return f32(w(T2) + w(T1) + w(T3));
    });
    // C00338(k,j,m): single products over S14 and S4, added.
    expectEvery(338, {1, 13, 5}, [&](const std::vector<int32_t>& x) {
        return sum(n(14), [&](int32_t p, double a1) {
            return a1 + sum(n(4), [&](int32_t i, double a2) {
                       return a2 + PVAL1A({i, p, x[0], x[1]}) * C317({i, p, x[0], x[1]}) * MAR1({i, p, x[0], x[1], x[2]});
                   });
        });
    });
}

TEST_F(SecondGroupReferenceTest, FormulasAtElement34OfTheFirstRows)
{
    // C00333(i,p,j): X = G(i,34,p).
    expectEvery(333, {4, 14, 13}, [&](const std::vector<int32_t>& x) {
        const int32_t i = x[0], p = x[1], j = x[2];
        return sum(n(1), [&](int32_t k, double a) {
            const double X = BAS1({i, 34, k, j}) * DOM({34}) * C31({i}) * C295({i, k, j}) * PVAL1A({i, p, k, j}) +
                             BAS1({i, 34, k, j}) * IMP({34}) * C31({i}) * C295({i, k, j}) * PVAL1A({i, p, k, j});
            return a - X * C317({i, p, k, j}) * (BAS1({i, p, k, j}) + TAX1({i, p, k, j}));
        });
    });
    // C00335(i,q,j): the flow times the negated Y times C00317, added.
    expectEvery(335, {4, 15, 13}, [&](const std::vector<int32_t>& x) {
        const int32_t i = x[0], q = P(10, x[1]), j = x[2];
        return sum(n(1), [&](int32_t k, double a) {
            const double Y = -(BAS1({i, 34, k, j}) * DOM({34}) * C31({i}) * C296({i, k, j}) * PVAL1A({i, q, k, j})) +
                             BAS1({i, 34, k, j}) * DOM({34}) * C35({i}) * C296({i, k, j}) * PVAL1A({i, q, k, j});
            return a + (BAS1({i, q, k, j}) + TAX1({i, q, k, j})) * -(Y * C317({i, q, k, j}));
        });
    });
    // C00334(i,j,m) = B + A + C.
    expectEvery(334, {4, 13, 5}, [&](const std::vector<int32_t>& x) {
        const int32_t i = x[0], j = x[1], m = x[2];
        const float A = sum(n(1), [&](int32_t k, double a1) {
            return a1 + sum(n(14), [&](int32_t p, double a2) {
                       return a2 - G(i, 34, p, k, j) * C317({i, p, k, j}) * MAR1({i, p, k, j, m});
                   });
        });
        const float B = sum(n(1), [&](int32_t k, double a1) {
            return a1 + sum(n(15), [&](int32_t q, double a2) {
                       const int32_t y = P(10, q);
                       return a2 - (-Hd(i, 34, y, k, j) + He(i, 34, y, k, j)) * C317({i, y, k, j}) * MAR1({i, y, k, j, m});
                   });
        });
        const float C = sum(n(1), [&](int32_t k, double a) {
            return a + (-(DOM({34}) * C35({i})) - IMP({34}) * C31({i})) * BAS1({i, 34, k, j}) * C317({i, 34, k, j}) *
                           MAR1({i, 34, k, j, m});
        });
        return f32(w(B) + w(A) + w(C));
    });
}

TEST_F(SecondGroupReferenceTest, FourSumsOfTheMarginsAndTheRows)
{
    // C00339(q,j,m): i summed innermost; C00349(i,q,j): i an element, BAS1 last.
    auto fourSums = [&](int32_t q, int32_t j, const std::function<double(int32_t)>& rows, bool rowSummed,
                        const std::function<double(int32_t, int32_t, int32_t)>& last) {
        const auto T = [&](const std::function<double(int32_t, int32_t, int32_t)>& term, int32_t inner) {
            // SUM(k: SUM(inner: SUM(i: term))) with i summed, or SUM(k: SUM(inner: term)) for one row.
            return sum(n(1), [&](int32_t k, double a1) {
                if (inner == 0) {
                    if (rowSummed) return a1 + sum(n(4), [&](int32_t i, double a2) { return a2 + term(i, k, 0); });
                    return a1 + term(static_cast<int32_t>(rows(0)), k, 0);
                }
                return a1 + sum(n(inner), [&](int32_t p, double a2) {
                           if (rowSummed) return a2 + sum(n(4), [&](int32_t i, double a3) { return a3 + term(i, k, p); });
                           return a2 + term(static_cast<int32_t>(rows(0)), k, p);
                       });
            });
        };
        const float T1 = T([&](int32_t i, int32_t k, int32_t p) { return -(G(i, q, p, k, j) * C317({i, p, k, j}) * last(i, p, k)); }, 14);
        const float T2 = T([&](int32_t i, int32_t k, int32_t t) {
            const int32_t y = P(10, t);
            return C317({i, y, k, j}) * -(-Hd(i, q, y, k, j) + He(i, q, y, k, j)) * last(i, y, k);
        }, 15);
        const float T3 = T([&](int32_t i, int32_t k, int32_t) {
            return -(BAS1({i, q, k, j}) * DOM({q}) * C35({i}) * C317({i, q, k, j}) * last(i, q, k));
        }, 0);
        const float T4 = T([&](int32_t i, int32_t k, int32_t) {
            return -(BAS1({i, q, k, j}) * IMP({q}) * C31({i}) * C317({i, 34, k, j}) * last(i, 34, k));
        }, 0);
        return f32(w(T2) + w(T1) + w(T3) + w(T4));
    };
    expectEvery(339, {15, 13, 5}, [&](const std::vector<int32_t>& x) {
        return fourSums(P(10, x[0]), x[1], [](int32_t) { return 0.0; }, true,
                        [&](int32_t i, int32_t y, int32_t k) { return MAR1({i, y, k, x[1], x[2]}); });
    });
    expectEvery(349, {4, 15, 13}, [&](const std::vector<int32_t>& x) {
        return fourSums(P(10, x[1]), x[2], [&](int32_t) { return static_cast<double>(x[0]); }, false,
                        [&](int32_t i, int32_t y, int32_t k) { return BAS1({i, y, k, x[2]}); });
    });
}

TEST_F(SecondGroupReferenceTest, SingleSumsOfTheBracketsAndWeights)
{
    // C00320(c,q,r): KB at P10(q) with the flow.
    expectEvery(320, {4, 15, 13}, [&](const std::vector<int32_t>& x) {
        const int32_t c = x[0], t = P(10, x[1]), r = x[2];
        return sum(n(1), [&](int32_t i, double a) {
            return a - KB(c, t, i, r) * C317({c, t, i, r}) * (BAS1({c, t, i, r}) + TAX1({c, t, i, r}));
        });
    });
    // C00322(s,r,z): KA with the margins, S1 outer and S4 inner.
    expectEvery(322, {14, 13, 5}, [&](const std::vector<int32_t>& x) {
        const int32_t s = x[0], r = x[1], z = x[2];
        return sum(n(1), [&](int32_t i, double a1) {
            return a1 + sum(n(4), [&](int32_t c, double a2) {
                       return a2 - KA(c, s, i, r) * C317({c, s, i, r}) * MAR1({c, s, i, r, z});
                   });
        });
    });
    // C00342(q,j,m) and C00343: the domestic weights at P10(q), the import ones with element 34.
    for (auto [c, imports] : {std::pair{342, false}, {343, true}}) {
        expectEvery(c, {15, 13, 5}, [&, imports = imports](const std::vector<int32_t>& x) {
            const int32_t q = P(10, x[0]), j = x[1], m = x[2], y = imports ? 34 : q;
            return sum(n(1), [&](int32_t k, double a1) {
                return a1 + sum(n(4), [&](int32_t i, double a2) {
                           return a2 - BAS1({i, q, k, j}) * (imports ? IMP({q}) : DOM({q})) * (imports ? C31({i}) : C35({i})) *
                                           C317({i, y, k, j}) * MAR1({i, y, k, j, m});
                       });
            });
        });
    }
    // C00348(i,k,j): PVAL1A, C00317 and BAS1 over S14.
    expectEvery(348, {4, 1, 13}, [&](const std::vector<int32_t>& x) {
        return sum(n(14), [&](int32_t p, double a) {
            return a + PVAL1A({x[0], p, x[1], x[2]}) * C317({x[0], p, x[1], x[2]}) * BAS1({x[0], p, x[1], x[2]});
        });
    });
}

}  // namespace
