// A second evaluation of every result of the second formula group's head (m00009 and
// m00010, TOTFAC_SEC to C00379), written from the formulas as plain loops over the store (each sum its own float
// accumulator, each term in double precision left to right), matched bit for bit on
// random data (the indicators IS_DOM and IS_IMP included) after m00009 and m00010.
#include <cmath>
#include <functional>
#include <initializer_list>
#include <random>

#include "generated/firstgroup_fixture.h"
#include "generated/formulacheck.h"
#include "generated/secondgroup/secondgroup.h"

namespace secondgroup_reference_test {

namespace {

using namespace formulacheck;

// The first kind's arrays.
const Flat BAS1{1, {4, 14, 1, 13}}, TAX1{13, {4, 14, 1, 13}}, PVAL1A{42, {4, 14, 1, 13}}, C317{317, {4, 14, 1, 13}};
// The numbers in braces are set numbers, not sizes: an index list must follow them in order, so
// MAR1 takes a set-4, set-14, set-1, set-13 and set-5 position. The arrays above stop at set 13.
const Flat MAR1{7, {4, 14, 1, 13, 5}};
// C31 and C35 carry one weight per set-4 row and go with IMP and DOM in the weighted sums below.
// DOM and IMP are indexed by a set-14 position, so a set-15 index must go through P(10, q) first.
const Flat C31{31, {4}}, C35{35, {4}}, DOM{128, {14}}, IMP{129, {14}};
// These are themselves results of the group. The formulas below read them from the store instead
// of recomputing them, so a wrong C00295 shows up in its own check and not as a failure of every
// formula that uses it.
const Flat C288{288, {4, 1, 13}}, C290{290, {4, 1, 13}}, C291{291, {4, 1, 13}}, C292{292, {4, 1, 13}},
    C295{295, {4, 1, 13}}, C296{296, {4, 1, 13}};

// Fills the store once per test, runs the two drivers on it, and leaves operands and results in
// place for the loops. The tests therefore only read: each one recomputes some results from the
// operands the drivers saw and compares them.
class SecondGroupReferenceTest : public FirstGroupTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, since the preliminary pass, the indicator values and
        // the drivers all work on the context and store it prepares.
        FirstGroupTest::SetUp();
        fullPreliminaryPass(vaskfixture::Data::random, 11);
        // Indicators other than 0 and 1, so that no term of the formulas vanishes.
        std::mt19937 gen(11);
        // Values lie in [0.25, 4), so none is zero or negative. With an indicator of 0 a whole
        // product would vanish, and with 1 a missing factor would go unnoticed. The fixed seed
        // makes repeated runs of one build use the same values.
        std::uniform_real_distribution<float> value(0.25f, 4.0f);
        // Written after the preliminary pass and before the drivers, so that the drivers and the
        // reference loops read the same indicators. Both arrays draw from one generator, 128
        // first, so changing the order or a length changes the values of the second.
        for (int32_t c : {128, 129}) {
            for (float& x : vask_c1::reals[static_cast<std::size_t>(c)]) x = value(gen);
        }
        // m00010 runs only when m00009 succeeded, and the assertion then stops the set-up on
        // either failure with the status text and the program's output, instead of letting the
        // comparisons run on half-computed results.
        Status s;
        secondgroup::m00009(ctx, s);
        if (!s.failed()) secondgroup::m00010(ctx, s);
        ASSERT_FALSE(s.failed()) << s.str() << output();
    }
    // Turns a position in a subset into the position in its parent set. Subset 10 leads from set
    // 15 to set 14, subsets 3 and 4 from sets 5 and 6 to set 4, and subset 24 from set 25 to the
    // rows of TOTFACIND.
    int32_t P(int32_t subset, int32_t q) const { return mapped(subset, q); }
};

// The two drivers on each lane path the processor runs.
TEST_F(SecondGroupReferenceTest, EveryLanePathGivesTheBaselinesResults)
{
    // The drivers are listed in the order they depend on each other, as in SetUp. The two numbers
    // are the first and last result of the group, TOTFAC_SEC (280) and C00379, so a driver added
    // to the list needs a wider range as well.
    expectEveryLanePathGivesTheBaselinesResults({secondgroup::m00009, secondgroup::m00010}, 280, 379);
}

// The arrays a formula of the first user kind reads, and their counterparts of the
// second kind, whose formulas repeat the first kind's terms.
struct Kind {
    // All members have the same type, so two swapped initialisers still compile and only show as
    // wrong numbers. Keep the order here in step with x1 and x2. R is C00317 for the first kind
    // and C00350 for the second, the reciprocal factor of each.
    Flat BAS, TAX, MAR, PVAL, V31, V35, R, P5, P6, C288, C290, C291, C292;
};
// Built from the arrays above, which come earlier in this file and so are initialised before it.
// Moving it above them would copy objects that are not yet constructed.
const Kind x1{BAS1, TAX1, MAR1, PVAL1A, C31, C35, C317, C295, C296, C288, C290, C291, C292};
// Same member order as x1 with the second kind's coefficient numbers: BAS 2 for 1, TAX 14 for 13,
// PVAL 45 for 42, R 350 for 317, and 297, 299, 300, 301 for 288, 290, 291, 292.
const Kind x2{{2, {4, 14, 1, 13}}, {14, {4, 14, 1, 13}}, {8, {4, 14, 1, 13, 5}}, {45, {4, 14, 1, 13}}, {32, {4}}, {36, {4}},
              {350, {4, 14, 1, 13}}, {303, {4, 1, 13}}, {304, {4, 1, 13}}, {297, {4, 1, 13}}, {299, {4, 1, 13}},
              {300, {4, 1, 13}}, {301, {4, 1, 13}}};

// KA(c,t,i,r) and KB(c,t,i,r) as C00319's formula writes them (D1 and D2 of the second kind).
double KA(int32_t c, int32_t t, int32_t i, int32_t r, const Kind& K = x1)
{
    // Nothing is rounded to single precision here; the caller's sum does that. With C288 = 2, PVAL
    // = 3, TAX = 4, DOM = 0.5, C292 = 1 and the other factors 1 the result is -6 + 2 - 3 = -7.
    // Factoring out P5 and PVAL would be the same algebra but could change the last bit.
    return -(K.C288({c, i, r}) * K.V31({c}) * K.P5({c, i, r}) * K.PVAL({c, t, i, r})) +
           K.TAX({c, t, i, r}) * DOM({t}) * K.V35({c}) - K.C292({c, i, r}) * K.P5({c, i, r}) * K.PVAL({c, t, i, r});
}
double KB(int32_t c, int32_t t, int32_t i, int32_t r, const Kind& K = x1)
{
    // Uses P6 where KA uses P5 and has no tax term. The argument t is already a set-14 position,
    // so callers that loop over set 15 map it first. With C288 = 2, PVAL = 3, C291 = 1 and the
    // other factors 1 it gives 6 - 3 = 3.
    return K.C288({c, i, r}) * K.V31({c}) * K.P6({c, i, r}) * K.PVAL({c, t, i, r}) -
           K.C291({c, i, r}) * K.P6({c, i, r}) * K.PVAL({c, t, i, r});
}

// The result's index list lacks the summed set, so the loop index is put back in its place: for
// C00290 the list x is (c, i, r) and TAX1 is read at (c, s, i, r).
TEST_F(SecondGroupReferenceTest, WeightedAndPlainSums)
{
    const Flat TAX3{15, {4, 14, 13}}, PVAL3A{48, {4, 14, 13}}, C33{33, {4}};
    // Subtracts each product and negates the finished sum, so products of 2 and 3 take the
    // accumulator to -5 and the result to 5. C00291 below adds its products and so ends with the
    // opposite sign.
    expectEvery(290, {4, 1, 13}, [&](const std::vector<int32_t>& x) {
        return -sum(n(14), [&](int32_t s, double a) { return a - TAX1({x[0], s, x[1], x[2]}) * IMP({s}) * C31({x[0]}); });
    });
    expectEvery(291, {4, 1, 13}, [&](const std::vector<int32_t>& x) {
        return -sum(n(14), [&](int32_t s, double a) { return a + TAX1({x[0], s, x[1], x[2]}) * DOM({s}) * C35({x[0]}); });
    });
    // The third group of arrays has no set-1 index, so x is just (c, r) and s goes between the
    // two.
    expectEvery(312, {4, 13}, [&](const std::vector<int32_t>& x) {
        return -sum(n(14), [&](int32_t s, double a) { return a - PVAL3A({x[0], s, x[1]}) * IMP({s}) * C33({x[0]}); });
    });
    expectEvery(305, {4, 13}, [&](const std::vector<int32_t>& x) {
        return -sum(n(14), [&](int32_t s, double a) { return a + TAX3({x[0], s, x[1]}) * DOM({s}); });
    });
    // Sums over set 1 instead of set 14, so x[1] is a set-14 position and the loop index i takes
    // the third place. C00318 starts from this result.
    expectEvery(293, {4, 14, 13}, [&](const std::vector<int32_t>& x) {
        return -sum(n(1), [&](int32_t i, double a) { return a + TAX1({x[0], x[1], i, x[2]}); });
    });
}

TEST_F(SecondGroupReferenceTest, TaxBracketAndMarginTotals)
{
    // The set-1 tax total of the previous test, already negated. It is read from the store as the
    // starting amount of C00318.
    const Flat C293{293, {4, 14, 13}};
    expectEvery(318, {4, 14, 13}, [&](const std::vector<int32_t>& x) {
        const int32_t c = x[0], s = x[1], r = x[2];
        // A, B and D build the bracket of KA one product at a time, in double precision and in
        // KA's order. Only the running total is rounded, once per step of i.
        const float acc = sum(n(1), [&](int32_t i, double a) {
            const double A = -(C288({c, i, r}) * C31({c}) * C295({c, i, r}) * PVAL1A({c, s, i, r}));
            const double B = A + TAX1({c, s, i, r}) * DOM({s}) * C35({c});
            const double D = B - C292({c, i, r}) * C295({c, i, r}) * PVAL1A({c, s, i, r});
            return a - D * C317({c, s, i, r}) * (BAS1({c, s, i, r}) + TAX1({c, s, i, r}));
        });
        // The base is added after the sum is complete and rounded. Starting the accumulator at
        // C293 instead would round each partial total at a different size and could change the
        // last bit.
        return f32(C293({c, s, r}) + w(acc));
    });
    expectEvery(319, {13, 5}, [&](const std::vector<int32_t>& x) {
        const int32_t r = x[0], z = x[1];
        // Each nested sum has its own accumulator, so the set-4 total is rounded before it enters
        // the set-14 total, and that one before it enters the set-1 total. Merging the loops or
        // swapping their order would give a differently rounded result.
        const float A = sum(n(1), [&](int32_t i, double a1) {
            return a1 + sum(n(14), [&](int32_t s, double a2) {
                       return a2 + sum(n(4), [&](int32_t c, double a3) {
                                  return a3 - KA(c, s, i, r) * C317({c, s, i, r}) * MAR1({c, s, i, r, z});
                              });
                   });
        });
        // Loops over set 15 and maps each q to a set-14 position t before any array is read,
        // because KB, C317 and MAR1 are indexed by set 14. Passing q directly would read other
        // elements.
        const float B = sum(n(1), [&](int32_t i, double a1) {
            return a1 + sum(n(15), [&](int32_t q, double a2) {
                       const int32_t t = P(10, q);
                       return a2 + sum(n(4), [&](int32_t c, double a3) {
                                  return a3 - KB(c, t, i, r) * C317({c, t, i, r}) * MAR1({c, t, i, r, z});
                              });
                   });
        });
        // Element 34 of set 14 is a fixed position here, so no set-14 loop is needed and C290,
        // which is already summed over that set, serves as the weight.
        const float C = sum(n(1), [&](int32_t i, double a1) {
            return a1 + sum(n(4), [&](int32_t c, double a2) {
                       return a2 - C290({c, i, r}) * C317({c, 34, i, r}) * MAR1({c, 34, i, r, z});
                   });
        });
        // The three finished sums are added in double precision and rounded once. The first two
        // may trade places, since addition commutes, but the third has to stay last to keep the
        // grouping.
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
        // The first two indices are subset positions and need mapping, set 5 to set 4 and set 15
        // to set 14. The third already runs over set 14 and is used as it stands.
        const int32_t u = P(3, x[0]), p = P(10, x[1]), s = x[2];
        return sum(n(13), [&](int32_t r, double outer) {
            return outer + sum(n(1), [&](int32_t i, double a) {
                       // Only the import product is rounded before use, while the domestic one
                       // stays in double precision. A held value loses what a 24-bit significand
                       // cannot carry: 16777217 becomes 16777216. Dropping the f32 would therefore
                       // break the bit-for-bit match.
                       const float U = f32(BAS1({u, p, i, r}) * IMP({p}) * C31({u}) * C295({u, i, r}) * PVAL1A({u, s, i, r}));
                       return a - (BAS1({u, p, i, r}) * DOM({p}) * C31({u}) * C295({u, i, r}) * PVAL1A({u, s, i, r}) + w(U)) *
                                      C317({u, s, i, r}) * (BAS1({u, s, i, r}) + TAX1({u, s, i, r}));
                   });
        });
    });
    // C00326(z,p,q): T1 and T2 held; C00330(y,p,q) the same formula over subset 4, nothing held.
    for (auto [c, subset, holds] : {std::tuple{326, 3, true}, {330, 4, false}}) {
        // The names bound by the loop are captured through initialisers, because C++17 does not
        // let a lambda capture structured bindings directly. Subset 3 has its rows in set 5 and
        // subset 4 in set 6, which fixes the first set of the result.
        expectEvery(c, {subset == 3 ? 5 : 6, 15, 15}, [&, subset = subset, holds = holds](const std::vector<int32_t>& x) {
            const int32_t u = P(subset, x[0]), p = P(10, x[1]), q = P(10, x[2]);
            return sum(n(13), [&](int32_t r, double outer) {
                return outer + sum(n(1), [&](int32_t i, double a) {
                           const double Hd = BAS1({u, p, i, r}) * DOM({p}) * C31({u}) * C296({u, i, r}) * PVAL1A({u, q, i, r});
                           const double He = BAS1({u, p, i, r}) * DOM({p}) * C35({u}) * C296({u, i, r}) * PVAL1A({u, q, i, r});
                           const double flow = BAS1({u, q, i, r}) + TAX1({u, q, i, r});
                           // The unheld form keeps the whole step in double precision. With He =
                           // 5, Hd = 2, C317 = -0.5 and a flow of 4 both forms add 4 * 1.5 = 6;
                           // they can differ only in the rounding of T1 and T2.
                           if (!holds) return a + flow * -((He + -Hd) * C317({u, q, i, r}));
                           const float T1 = f32(-Hd);
                           // T2 is computed from the already rounded T1, so the order of these two
                           // lines and both roundings are part of the formula.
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
        // The weight product is taken at p and the reciprocal factor and flow at element 34, so p
        // only scales a quantity that is otherwise the same for every column of the row.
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
        // C294 is declared over set 15 and takes the unmapped position x[1], while BAS1, DOM and
        // C317 above take p, its set-14 position. Mixing the two would read another element
        // without any error.
        return f32(C294({x[0], x[1], j}) + w(acc));
    });
    // C00337(i,j,m): W(i) at element 34, added.
    expectEvery(337, {4, 13, 5}, [&](const std::vector<int32_t>& x) {
        const int32_t i = x[0], j = x[1], m = x[2];
        return sum(n(1), [&](int32_t k, double a) {
            // The bracket is a negative weight, which is why it is added. With DOM = 0.5, C35 = 2,
            // IMP = 0.25 and C31 = 4 it is -1 - 1 = -2. The same bracket returns in the other sums
            // at element 34.
            return a + (-(DOM({34}) * C35({i})) - IMP({34}) * C31({i})) * BAS1({i, 34, k, j}) * C317({i, 34, k, j}) *
                           MAR1({i, 34, k, j, m});
        });
    });
}

// G and H of the row formulas, u an S4 position, x and y S14 positions.
double G(int32_t u, int32_t x, int32_t y, int32_t k, int32_t j, const Kind& K = x1)
{
    // The two products differ only in the indicator. They are kept apart instead of being factored
    // into DOM + IMP, because each is rounded on its own in double precision and the factored form
    // can differ in the last bit.
    return K.BAS({u, x, k, j}) * DOM({x}) * K.V31({u}) * K.P5({u, k, j}) * K.PVAL({u, y, k, j}) +
           K.BAS({u, x, k, j}) * IMP({x}) * K.V31({u}) * K.P5({u, k, j}) * K.PVAL({u, y, k, j});
}
double Hd(int32_t u, int32_t x, int32_t y, int32_t k, int32_t j, const Kind& K = x1)
{
    // Differs from He only in the row weight, V31 here and V35 there. The callers combine the two
    // as He - Hd, so both must keep the same factor order in the rest of the product.
    return K.BAS({u, x, k, j}) * DOM({x}) * K.V31({u}) * K.P6({u, k, j}) * K.PVAL({u, y, k, j});
}
double He(int32_t u, int32_t x, int32_t y, int32_t k, int32_t j, const Kind& K = x1)
{
    return K.BAS({u, x, k, j}) * DOM({x}) * K.V35({u}) * K.P6({u, k, j}) * K.PVAL({u, y, k, j});
}

TEST_F(SecondGroupReferenceTest, RowTotals)
{
    // C00344(i,j): T1 takes each step through two subtractions before rounding.
    expectEvery(344, {4, 13}, [&](const std::vector<int32_t>& x) {
        const int32_t i = x[0], j = x[1];
        // Both subtractions belong to one step: from a running value of 10, a KA product of 3 and
        // a BAS1 of 2 lead to 5 with one rounding. Splitting them into two steps or two sums would
        // round in between.
        const float T1 = sum(n(1), [&](int32_t k, double a1) {
            return a1 + sum(n(14), [&](int32_t p, double a2) {
                       return a2 - KA(i, p, k, j) * C317({i, p, k, j}) * BAS1({i, p, k, j}) - BAS1({i, p, k, j});
                   });
        });
        const float T2 = sum(n(1), [&](int32_t k, double a1) {
            // Set 15 is summed directly under set 1, one accumulator per k, and each t is mapped
            // to set 14 because the arrays are read at y.
            return a1 + sum(n(15), [&](int32_t t, double a2) {
                       const int32_t y = P(10, t);
                       return a2 - KB(i, y, k, j) * C317({i, y, k, j}) * BAS1({i, y, k, j});
                   });
        });
        const float T3 = sum(n(1), [&](int32_t k, double a) {
            return a - C290({i, k, j}) * C317({i, 34, k, j}) * BAS1({i, 34, k, j});
        });
        // Written T2 first, as in the other row totals. Swapping it with T1 has no effect, but T3
        // has to be added to their sum and not to either one alone.
        return f32(w(T2) + w(T1) + w(T3));
    });
    // C00345(i,q) and C00346(i,q): four sums over S13 and S1 for the row i of S5 or S6.
    for (auto [result, subset] : {std::pair{345, 3}, {346, 4}}) {
    expectEvery(result, {subset == 3 ? 5 : 6, 15}, [&, subset = subset](const std::vector<int32_t>& x) {
        const int32_t u = P(subset, x[0]), q = P(10, x[1]);
        // Wraps a step in the two outer sums, set 13 outside and set 1 inside. The step receives
        // the running value of the set-1 sum and returns the new one, so it must include a in its
        // result or the earlier terms are lost.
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
                       // He plus the negated Hd is the bracket written -Hd + He in C00347. The two
                       // spellings give the same bits, since addition commutes and subtracting
                       // equals adding the negative.
                       return b - (He(u, q, y, k, j) + -Hd(u, q, y, k, j)) * C317({u, y, k, j}) * BAS1({u, y, k, j});
                   });
        });
        const float T3 = overJK([&](int32_t j, int32_t k, double a) {
            return a - BAS1({u, q, k, j}) * DOM({q}) * C35({u}) * C317({u, q, k, j}) * BAS1({u, q, k, j});
        });
        const float T4 = overJK([&](int32_t j, int32_t k, double a) {
            // The import weight stays at column q while the reciprocal and the last BAS1 move to
            // element 34. T3 above keeps all of its factors at q.
            return a - BAS1({u, q, k, j}) * IMP({q}) * C31({u}) * C317({u, 34, k, j}) * BAS1({u, 34, k, j});
        });
        return f32(w(T2) + w(T1) + w(T3) + w(T4));
    });
    }
    // C00347(i,j): at element 34 in place of the S15 index; T3 added.
    expectEvery(347, {4, 13}, [&](const std::vector<int32_t>& x) {
        const int32_t i = x[0], j = x[1];
        const float T1 = sum(n(1), [&](int32_t k, double a1) {
            return a1 + sum(n(14), [&](int32_t p, double a2) {
                       // G takes the fixed element 34 as its weight column and the loop index p as
                       // its price column, so only the price, C317 and the last BAS1 vary inside
                       // this sum.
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
            // BAS1 at element 34 appears twice, once as part of the weight and once as the row
            // quantity. The repetition belongs to the formula; C00334 has MAR1 in the second
            // place.
            return a + (-(DOM({34}) * C35({i})) - IMP({34}) * C31({i})) * BAS1({i, 34, k, j}) * C317({i, 34, k, j}) *
                           BAS1({i, 34, k, j});
        });
        return f32(w(T2) + w(T1) + w(T3));
    });
    // C00338(k,j,m): single products over S14 and S4, added.
    expectEvery(338, {1, 13, 5}, [&](const std::vector<int32_t>& x) {
        // The result index is (k, j, m), so the set-4 and set-14 positions come from the loops and
        // fill the first two places. The products are added, unlike the subtracted ones in most of
        // the sums around it.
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
            // This is G(i, 34, p, k, j) written out, so a mistake in the helper cannot hide in
            // both places. C00334 below uses the helper for the same product.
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
            // Y times C317 is formed and negated first and then multiplied by the flow.
            // Multiplying the flow by Y first would regroup the product and could change its last
            // bit.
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
                // An inner set number of 0 means that the term has no second product index, so the
                // middle sum is left out entirely and 0 is passed in the unused place. The terms
                // given with 0 do not read that argument.
                if (inner == 0) {
                    if (rowSummed) return a1 + sum(n(4), [&](int32_t i, double a2) { return a2 + term(i, k, 0); });
                    // The row comes back as a double and is cast to an index. That is exact for
                    // whole numbers of this size.
                    return a1 + term(static_cast<int32_t>(rows(0)), k, 0);
                }
                return a1 + sum(n(inner), [&](int32_t p, double a2) {
                           if (rowSummed) return a2 + sum(n(4), [&](int32_t i, double a3) { return a3 + term(i, k, p); });
                           return a2 + term(static_cast<int32_t>(rows(0)), k, p);
                       });
            });
        };
        // The terms carry their own minus sign because T always adds. Adding a negated double
        // gives the same bits as subtracting it, so this agrees with the subtracting sums
        // elsewhere.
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
    // The row function is a placeholder here, since the flag asks for the sum over set 4 and the
    // function is never called. The sum runs innermost, under the product index where there is
    // one.
    expectEvery(339, {15, 13, 5}, [&](const std::vector<int32_t>& x) {
        return fourSums(P(10, x[0]), x[1], [](int32_t) { return 0.0; }, true,
                        [&](int32_t i, int32_t y, int32_t k) { return MAR1({i, y, k, x[1], x[2]}); });
    });
    // Only the row x[0] is computed, so the innermost sum disappears and each term goes straight
    // into the product or set-1 accumulator, with one rounding less than in C00339.
    expectEvery(349, {4, 15, 13}, [&](const std::vector<int32_t>& x) {
        return fourSums(P(10, x[1]), x[2], [&](int32_t) { return static_cast<double>(x[0]); }, false,
                        [&](int32_t i, int32_t y, int32_t k) { return BAS1({i, y, k, x[2]}); });
    });
}

TEST_F(SecondGroupReferenceTest, SingleSumsOfTheBracketsAndWeights)
{
    // C00320(c,q,r): KB at P10(q) with the flow.
    expectEvery(320, {4, 15, 13}, [&](const std::vector<int32_t>& x) {
        // Only the middle index is a subset position. t then serves for KB, the reciprocal and the
        // flow alike, which sets this sum apart from those that read their last factors at element
        // 34.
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
        // BAS1 and the indicator stay at q in both cases; y moves only C317 and MAR1. C00342 thus
        // uses DOM, C35 and y = q, and C00343 uses IMP, C31 and y = 34.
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
        // The same product as in C00338 with BAS1 in place of the margin, and for a single row i,
        // so there is no inner sum over set 4.
        return sum(n(14), [&](int32_t p, double a) {
            return a + PVAL1A({x[0], p, x[1], x[2]}) * C317({x[0], p, x[1], x[2]}) * BAS1({x[0], p, x[1], x[2]});
        });
    });
}

// -1 / (TINY + X), the denominator held in single precision; a zero one gives 1.0.
float guardedReciprocal(double X)
{
    // Coefficient 130 has no sets and is read with an empty index list. The zero test looks at the
    // rounded denominator, so a sum that becomes zero only in single precision also takes the 1.0
    // branch. A held value of 4 gives -0.25.
    const float d = f32(Flat{130, {}}({}) + X);
    return d == 0.0f ? 1.0f : f32(-1.0 / w(d));
}
// x with `value` put in at place `at`.
std::vector<int32_t> inserted(std::vector<int32_t> x, std::size_t at, int32_t value)
{
    // Works on its own copy, so the caller's index list stays unchanged. `at` counts from 0 and
    // may not exceed the length: (2, 1, 5) with 34 put in at place 1 becomes (2, 34, 1, 5).
    x.insert(x.begin() + static_cast<std::ptrdiff_t>(at), value);
    return x;
}

TEST_F(SecondGroupReferenceTest, ReciprocalsAndSignedSumsOfTheGroupHead)
{
    // -1 / (TINY + X): PVAL1T, PVAL2T and PVAL3T read at element 1 of set 16.
    struct Reciprocal { int32_t result, operand; std::vector<int32_t> operandSets; };
    for (const Reciprocal& t : {Reciprocal{295, 44, {4, 1, 13}}, {296, 43, {4, 16, 1, 13}}, {303, 47, {4, 1, 13}},
                                {304, 46, {4, 16, 1, 13}}, {315, 50, {4, 13}}, {316, 49, {4, 16, 13}},
                                {317, 42, {4, 14, 1, 13}}, {350, 45, {4, 14, 1, 13}}}) {
        // Operands with set 16 in second place have one index more than the result. The set is
        // erased from the result's sets here and index 1 is put back when reading: sets (4, 16, 1,
        // 13) give a result over (4, 1, 13), and x = (2, 1, 5) reads the operand at (2, 1, 1, 5).
        const bool fixed16 = t.operandSets[1] == 16;
        std::vector<int32_t> sets = t.operandSets;
        if (fixed16) sets.erase(sets.begin() + 1);
        const Flat X{t.operand, t.operandSets};
        expectEvery(t.result, sets, [&](const std::vector<int32_t>& x) {
            return guardedReciprocal(X.at(fixed16 ? inserted(x, 1, 1) : x));
        });
    }
    // The negated sums over set 14 of operand x IS_DOM or IS_IMP (x C00031 to C00037), each
    // product added to or subtracted from the accumulator.
    const Flat TAX2{14, {4, 14, 1, 13}}, TAX3{15, {4, 14, 13}}, PVAL3A{48, {4, 14, 13}}, C32{32, {4}}, C33{33, {4}},
        C36{36, {4}}, C37{37, {4}};
    // Holds references and a pointer, so the arrays must outlive the loop; they do, as locals
    // above it or at namespace scope. A null scale means the product has no row weight. The sign
    // flag keeps the direction in which the accumulator runs.
    struct Set14Sum { int32_t result; const Flat& operand; const Flat& weight; const Flat* scale; bool subtracts; };
    for (const Set14Sum& t : {Set14Sum{288, TAX1, DOM, nullptr, false}, {289, TAX1, IMP, nullptr, false}, {292, TAX1, IMP, &C31, false},
                              {297, TAX2, DOM, nullptr, false}, {298, TAX2, IMP, nullptr, false}, {299, TAX2, IMP, &C32, true},
                              {300, TAX2, DOM, &C36, false}, {301, TAX2, IMP, &C32, false}, {306, TAX3, IMP, nullptr, false},
                              {307, TAX3, IMP, &C33, true}, {308, TAX3, DOM, &C37, false}, {309, TAX3, IMP, &C33, false},
                              {310, PVAL3A, DOM, nullptr, false}, {311, PVAL3A, IMP, nullptr, false},
                              {313, PVAL3A, DOM, &C37, false}, {314, PVAL3A, IMP, &C33, false}}) {
        std::vector<int32_t> sets = t.operand.sets;
        // Removes the summed set 14 from the second place. The insertion below puts the loop index
        // back at that same place, so an operand with set 14 anywhere else would not fit this
        // table.
        sets.erase(sets.begin() + 1);
        expectEvery(t.result, sets, [&](const std::vector<int32_t>& x) {
            return -sum(n(14), [&](int32_t s, double a) {
                double product = t.operand.at(inserted(x, 1, s)) * t.weight({s});
                // The row weight is multiplied in last, in double precision, which keeps the order
                // operand, indicator, weight. x[0] is the set-4 position for each operand in the
                // table.
                if (t.scale) product = product * (*t.scale)({x[0]});
                return t.subtracts ? a - product : a + product;
            });
        });
    }
    // Negated sums over set 1 or set 10; C00286 subtracts each term and is not negated.
    expectEvery(302, {4, 14, 13}, [&](const std::vector<int32_t>& x) {
        return -sum(n(1), [&](int32_t i, double a) { return a + TAX2({x[0], x[1], i, x[2]}); });
    });
    for (int32_t c = 282; c <= 284; ++c) {
        // The results 282, 283 and 284 go with the operands 149, 150 and 151: for c = 283 the
        // number is 283 - 282 + 149 = 150.
        const Flat Z{c - 282 + 149, {1, 13}};
        expectEvery(c, {13}, [&](const std::vector<int32_t>& x) {
            return -sum(n(1), [&](int32_t i, double a) { return a + Z({i, x[0]}); });
        });
    }
    const Flat LAB_OCC_IND{19, {10, 1, 13}};
    expectEvery(285, {1, 13}, [&](const std::vector<int32_t>& x) {
        return -sum(n(10), [&](int32_t k, double a) { return a + LAB_OCC_IND({k, x[0], x[1]}); });
    });
    expectEvery(286, {1, 13}, [&](const std::vector<int32_t>& x) {
        return sum(n(10), [&](int32_t k, double a) { return a - LAB_OCC_IND({k, x[0], x[1]}); });
    });
}

TEST_F(SecondGroupReferenceTest, GuardedFactorsSubsetTotalsAndFlows)
{
    // (-1/AGGOCT(r), held) x SUM(i: OTHCOST(i,r)); (-1/AGGLAB(r), held) x SUM(k: LAB_OCC_IND(k,i,r)).
    const auto factor = [](double d) { return d == 0.0 ? 1.0f : f32(-1.0 / d); };
    const Flat OTHCOST{22, {1, 13}}, AGGOCT{66, {13}}, LAB_OCC_IND{19, {10, 1, 13}}, AGGLAB{58, {13}};
    expectEvery(281, {13}, [&](const std::vector<int32_t>& x) {
        // The reciprocal and the sum are each rounded to single precision before they are
        // multiplied, and the product is rounded again. Dividing the sum by the aggregate directly
        // would save a rounding and could miss the last bit.
        return f32(w(factor(AGGOCT({x[0]}))) * w(sum(n(1), [&](int32_t i, double a) { return a + OTHCOST({i, x[0]}); })));
    });
    expectEvery(287, {1, 13}, [&](const std::vector<int32_t>& x) {
        // The aggregate depends on set 13 alone and so takes x[1], while the sum takes both result
        // indices.
        return f32(w(factor(AGGLAB({x[1]}))) *
                   w(sum(n(10), [&](int32_t k, double a) { return a + LAB_OCC_IND({k, x[0], x[1]}); })));
    });
    // TOTFAC_SEC(r): the rows of TOTFACIND that subset 24 names.
    const Flat TOTFACIND{68, {1, 13}};
    // j runs over the positions of the subset, whose number of elements is that of set 25; the
    // mapping gives the row of TOTFACIND. Rows outside the subset do not enter the total.
    expectEvery(280, {13}, [&](const std::vector<int32_t>& x) {
        return sum(n(25), [&](int32_t j, double a) { return a + TOTFACIND({P(24, j), x[0]}); });
    });
    // C00294(c,j,r) = -(((S2 + S1) + BAS3) + BAS5) at the set-14 position of subset 10's j.
    const Flat BAS2{2, {4, 14, 1, 13}}, BAS3{3, {4, 14, 13}}, BAS5{5, {4, 14, 13}};
    expectEvery(294, {4, 15, 13}, [&](const std::vector<int32_t>& x) {
        const int32_t c = x[0], k = P(10, x[1]), r = x[2];
        const float S1 = sum(n(1), [&](int32_t i, double a) { return a + BAS1({c, k, i, r}); });
        const float S2 = sum(n(1), [&](int32_t i, double a) { return a + BAS2({c, k, i, r}); });
        // The additions run left to right in double precision and the minus sign applies to the
        // whole total. The set-1 sums enter already rounded; BAS3 and BAS5 have no set-1 index and
        // enter directly.
        return f32(-(w(S2) + w(S1) + BAS3({c, k, r}) + BAS5({c, k, r})));
    });
}

// The bracketed sums of C00318 to C00324 and their repeats C00351 to C00357.
TEST_F(SecondGroupReferenceTest, BracketSumsOfBothKinds)
{
    // Runs the same formulas with each kind's arrays. The results with different numbers or bases
    // are chosen by `first`, and those the earlier tests already check for the first kind are left
    // out of its pass.
    for (const Kind* k : {&x1, &x2}) {
        const Kind& K = *k;
        const bool first = k == &x1;
        const auto flow = [&](int32_t c, int32_t t, int32_t i, int32_t r) { return K.BAS({c, t, i, r}) + K.TAX({c, t, i, r}); };
        if (!first) {
            expectEvery(351, {4, 14, 13}, [&](const std::vector<int32_t>& x) {
                const int32_t c = x[0], s = x[1], r = x[2];
                // C00302 plays the part that C00293 has in C00318: the total of the negated taxes,
                // over the same sets as the result, to which the rounded sum is added.
                return withBase(302, {4, 14, 13}, x, sum(n(1), [&](int32_t i, double a) {
                                    return a - KA(c, s, i, r, K) * K.R({c, s, i, r}) * flow(c, s, i, r);
                                }));
            });
            expectEvery(353, {4, 15, 13}, [&](const std::vector<int32_t>& x) {
                const int32_t c = x[0], t = P(10, x[1]), r = x[2];
                return sum(n(1), [&](int32_t i, double a) { return a - KB(c, t, i, r, K) * K.R({c, t, i, r}) * flow(c, t, i, r); });
            });
            expectEvery(355, {14, 13, 5}, [&](const std::vector<int32_t>& x) {
                const int32_t s = x[0], r = x[1], z = x[2];
                return sum(n(1), [&](int32_t i, double a1) {
                    return a1 + sum(n(4), [&](int32_t c, double a2) {
                               return a2 - KA(c, s, i, r, K) * K.R({c, s, i, r}) * K.MAR({c, s, i, r, z});
                           });
                });
            });
        }
        // Over S1 and S4 at element 34: C00324's sum, the third sum of C00319.
        const auto at34 = [&](int32_t r, int32_t z) {
            // Returns a finished single-precision sum. It is C00357 on its own and the third part
            // of C00352, so both take the same rounding.
            return sum(n(1), [&](int32_t i, double a1) {
                return a1 + sum(n(4), [&](int32_t c, double a2) {
                           return a2 - K.C290({c, i, r}) * K.R({c, 34, i, r}) * K.MAR({c, 34, i, r, z});
                       });
            });
        };
        // This local name hides the fixture's function of the same name inside the test. P is not
        // affected, as it is a member and still calls the fixture's one. t must already be a
        // set-14 position.
        const auto mapped = [&](int32_t t, int32_t r, int32_t z) {
            return sum(n(1), [&](int32_t i, double a1) {
                return a1 + sum(n(4), [&](int32_t c, double a2) {
                           return a2 - KB(c, t, i, r, K) * K.R({c, t, i, r}) * K.MAR({c, t, i, r, z});
                       });
            });
        };
        expectEvery(first ? 321 : 354, {4, 13}, [&](const std::vector<int32_t>& x) {
            const int32_t c = x[0], r = x[1];
            return sum(n(1), [&](int32_t i, double a) { return a - K.C290({c, i, r}) * K.R({c, 34, i, r}) * flow(c, 34, i, r); });
        });
        expectEvery(first ? 323 : 356, {15, 13, 5}, [&](const std::vector<int32_t>& x) { return mapped(P(10, x[0]), x[1], x[2]); });
        // The first kind's pass ends here because its totals C00319 and C00324 are checked in
        // TaxBracketAndMarginTotals.
        if (first) continue;
        expectEvery(357, {13, 5}, [&](const std::vector<int32_t>& x) { return at34(x[0], x[1]); });
        // C00352 = T2 + T1 + T3, T1 and T2 with the S14 or S15 index between S1 and S4.
        expectEvery(352, {13, 5}, [&](const std::vector<int32_t>& x) {
            const int32_t r = x[0], z = x[1];
            const float T1 = sum(n(1), [&](int32_t i, double a1) {
                return a1 + sum(n(14), [&](int32_t s, double a2) {
                           return a2 + sum(n(4), [&](int32_t c, double a3) {
                                      return a3 - KA(c, s, i, r, K) * K.R({c, s, i, r}) * K.MAR({c, s, i, r, z});
                                  });
                       });
            });
            const float T2 = sum(n(1), [&](int32_t i, double a1) {
                return a1 + sum(n(15), [&](int32_t q, double a2) {
                           const int32_t t = P(10, q);
                           return a2 + sum(n(4), [&](int32_t c, double a3) {
                                      return a3 - KB(c, t, i, r, K) * K.R({c, t, i, r}) * K.MAR({c, t, i, r, z});
                                  });
                       });
            });
            // No base is added, in contrast to C00351. The element-34 sum joins last, after the
            // other two have been added.
            return f32(w(T2) + w(T1) + w(at34(r, z)));
        });
    }
}

// Sums over S13 and S1 for a row of subset 3 or 4: C00327, C00331, C00332 and, with their
// bases, the second kind's C00360, C00361, C00364, C00365.
TEST_F(SecondGroupReferenceTest, SubsetRowSums)
{
    // K refers to x1 or x2, so a row of the table selects a whole set of arrays. A base of 0
    // stands for none; otherwise it is the number of the first kind's result over the same sets.
    struct Row { int32_t result, subset; const Kind& K; bool imports; int32_t base; };
    for (const Row& t : {Row{327, 3, x1, false, 0}, {331, 4, x1, false, 0}, {332, 4, x1, true, 0}, {360, 3, x2, false, 327},
                         {361, 3, x2, true, 328}, {364, 4, x2, false, 331}, {365, 4, x2, true, 332}}) {
        const std::vector<int32_t> sets = {t.subset == 3 ? 5 : 6, 15};
        expectEvery(t.result, sets, [&](const std::vector<int32_t>& x) {
            // y is the column of the weight product and `at` that of the reciprocal and the flow.
            // They are equal in the domestic rows, while the import rows read the latter two at
            // element 34.
            const int32_t u = P(t.subset, x[0]), y = P(10, x[1]), at = t.imports ? 34 : y;
            const Flat& W = t.imports ? IMP : DOM;
            const Flat& V = t.imports ? t.K.V31 : t.K.V35;
            return withBase(t.base, sets, x, sum(n(13), [&](int32_t j, double outer) {
                                return outer + sum(n(1), [&](int32_t k, double a) {
                                           return a - t.K.BAS({u, y, k, j}) * W({y}) * V({u}) * t.K.R({u, at, k, j}) *
                                                          (t.K.BAS({u, at, k, j}) + t.K.TAX({u, at, k, j}));
                                       });
                            }));
        });
    }
}

// The rows whose first kind holds temporaries: C00329 (U held) and the second kind's
// C00358 and C00362 (nothing held, base C00325 or C00329); C00359 and C00363 (base
// C00326 or C00330).
TEST_F(SecondGroupReferenceTest, RowsWithAndWithoutHeldTemporaries)
{
    // `holds` is true only for C00329. Its second-kind repeat C00362 adds that result as a base
    // but keeps its own import product in double precision.
    struct Row { int32_t result, subset; const Kind& K; bool holds; int32_t base; };
    for (const Row& t : {Row{329, 4, x1, true, 0}, {358, 3, x2, false, 325}, {362, 4, x2, false, 329}}) {
        const std::vector<int32_t> sets = {t.subset == 3 ? 5 : 6, 15, 14};
        expectEvery(t.result, sets, [&](const std::vector<int32_t>& x) {
            const int32_t u = P(t.subset, x[0]), y = P(10, x[1]), p = x[2];
            const Kind& K = t.K;
            return withBase(t.base, sets, x, sum(n(13), [&](int32_t j, double outer) {
                                return outer + sum(n(1), [&](int32_t k, double a) {
                                           const double imports = K.BAS({u, y, k, j}) * IMP({y}) * K.V31({u}) * K.P5({u, k, j}) * K.PVAL({u, p, k, j});
                                           const double domestic = K.BAS({u, y, k, j}) * DOM({y}) * K.V31({u}) * K.P5({u, k, j}) * K.PVAL({u, p, k, j});
                                           // Both arms of the choice are doubles, so the flag
                                           // decides only whether the import product has passed
                                           // through single precision. The domestic product is
                                           // never held.
                                           return a - (domestic + (t.holds ? w(f32(imports)) : imports)) * K.R({u, p, k, j}) *
                                                          (K.BAS({u, p, k, j}) + K.TAX({u, p, k, j}));
                                       });
                            }));
        });
    }
    for (auto [result, subset, base] : {std::tuple{359, 3, 326}, {363, 4, 330}}) {
        const std::vector<int32_t> sets = {subset == 3 ? 5 : 6, 15, 15};
        expectEvery(result, sets, [&, subset = subset, base = base](const std::vector<int32_t>& x) {
            const int32_t u = P(subset, x[0]), pp = P(10, x[1]), qq = P(10, x[2]);
            return withBase(base, sets, x, sum(n(13), [&](int32_t j, double outer) {
                                return outer + sum(n(1), [&](int32_t k, double a) {
                                           // The bracket is multiplied by R and negated before the
                                           // flow is applied, as in the unheld branch of C00330.
                                           // C00359 follows that form too, although its base
                                           // C00326 holds two temporaries.
                                           return a + (x2.BAS({u, qq, k, j}) + x2.TAX({u, qq, k, j})) *
                                                          -((He(u, pp, qq, k, j, x2) + -Hd(u, pp, qq, k, j, x2)) * x2.R({u, qq, k, j}));
                                       });
                            }));
        });
    }
}

// One sum over S1 of a row of S4 (C00341, C00374, C00375), a double sum over S1 and S4
// (C00376 to C00379), and the sums weighted by W(i) at element 34 (C00336, C00369 to C00371).
TEST_F(SecondGroupReferenceTest, WeightedFlowAndMarginSums)
{
    // `imports` switches three things together: the indicator, the row weight, and the column `at`
    // from which R and the flow are read. Changing one without the others would mix the two
    // formulas.
    struct Weighted { int32_t result; const Kind& K; bool imports; int32_t base; };
    for (const Weighted& t : {Weighted{341, x1, true, 0}, {374, x2, false, 340}, {375, x2, true, 341}}) {
        const std::vector<int32_t> sets = {4, 15, 13};
        expectEvery(t.result, sets, [&](const std::vector<int32_t>& x) {
            const int32_t i = x[0], y = P(10, x[1]), j = x[2], at = t.imports ? 34 : y;
            const Kind& K = t.K;
            return withBase(t.base, sets, x, sum(n(1), [&](int32_t k, double a) {
                                return a - K.BAS({i, y, k, j}) * (t.imports ? IMP : DOM)({y}) * (t.imports ? K.V31 : K.V35)({i}) *
                                               K.R({i, at, k, j}) * (K.BAS({i, at, k, j}) + K.TAX({i, at, k, j}));
                            }));
        });
    }
    // C00376 and C00378 use the same sum, and so do C00377 and C00379. The later two add the first
    // kind's C00342 and C00343 as bases.
    for (const Weighted& t : {Weighted{376, x2, false, 0}, {377, x2, true, 0}, {378, x2, false, 342}, {379, x2, true, 343}}) {
        const std::vector<int32_t> sets = {15, 13, 5};
        expectEvery(t.result, sets, [&](const std::vector<int32_t>& x) {
            const int32_t y = P(10, x[0]), j = x[1], m = x[2], at = t.imports ? 34 : y;
            const Kind& K = t.K;
            return withBase(t.base, sets, x, sum(n(1), [&](int32_t k, double a1) {
                                return a1 + sum(n(4), [&](int32_t i, double a2) {
                                           return a2 - K.BAS({i, y, k, j}) * (t.imports ? IMP : DOM)({y}) *
                                                           (t.imports ? K.V31 : K.V35)({i}) * K.R({i, at, k, j}) * K.MAR({i, at, k, j, m});
                                       });
                            }));
        });
    }
    struct AtElement34 { int32_t result; const Kind& K; bool margins; int32_t base; };
    for (const AtElement34& t : {AtElement34{336, x1, false, 0}, {369, x2, false, 336}, {370, x2, true, 0}, {371, x2, true, 337}}) {
        // The margin rows have set 5 as a third index and the flow rows do not, so the set list
        // and the length of x both depend on the flag.
        const std::vector<int32_t> sets = t.margins ? std::vector<int32_t>{4, 13, 5} : std::vector<int32_t>{4, 13};
        expectEvery(t.result, sets, [&](const std::vector<int32_t>& x) {
            const int32_t i = x[0], j = x[1];
            const Kind& K = t.K;
            return withBase(t.base, sets, x, sum(n(1), [&](int32_t k, double a) {
                                // The conditional evaluates only the chosen arm, so x[2] is not
                                // touched in the flow rows, where x has just two entries.
                                const double L = t.margins ? K.MAR({i, 34, k, j, x[2]}) : K.BAS({i, 34, k, j}) + K.TAX({i, 34, k, j});
                                return a + (-(DOM({34}) * K.V35({i})) - IMP({34}) * K.V31({i})) * K.BAS({i, 34, k, j}) *
                                               K.R({i, 34, k, j}) * L;
                            }));
        });
    }
}

// The second kind's sums of G and H: C00366 to C00368, C00372 and C00373.
TEST_F(SecondGroupReferenceTest, SecondKindSumsOfGAndH)
{
    const Kind& K = x2;
    // The difference He - Hd for the second kind, with the negated Hd written first. x is the
    // weight column and y the price column, both set-14 positions.
    const auto H = [&](int32_t i, int32_t x, int32_t y, int32_t k, int32_t j) { return -Hd(i, x, y, k, j, K) + He(i, x, y, k, j, K); };
    expectEvery(366, {4, 14, 13}, [&](const std::vector<int32_t>& x) {
        const int32_t i = x[0], q = x[1], j = x[2];
        return withBase(333, {4, 14, 13}, x, sum(n(1), [&](int32_t k, double a) {
                            return a - G(i, 34, q, k, j, K) * K.R({i, q, k, j}) * (K.BAS({i, q, k, j}) + K.TAX({i, q, k, j}));
                        }));
    });
    expectEvery(367, {4, 13, 5}, [&](const std::vector<int32_t>& x) {
        const int32_t i = x[0], j = x[1], m = x[2];
        const float T1 = sum(n(1), [&](int32_t k, double a1) {
            return a1 + sum(n(14), [&](int32_t p, double a2) { return a2 - G(i, 34, p, k, j, K) * K.R({i, p, k, j}) * K.MAR({i, p, k, j, m}); });
        });
        const float T2 = sum(n(1), [&](int32_t k, double a1) {
            return a1 + sum(n(15), [&](int32_t p, double a2) {
                       const int32_t y = P(10, p);
                       return a2 - H(i, 34, y, k, j) * K.R({i, y, k, j}) * K.MAR({i, y, k, j, m});
                   });
        });
        const float T3 = sum(n(1), [&](int32_t k, double a) {
            return a + (-(DOM({34}) * K.V35({i})) - IMP({34}) * K.V31({i})) * K.BAS({i, 34, k, j}) * K.R({i, 34, k, j}) *
                           K.MAR({i, 34, k, j, m});
        });
        // The base C00334 is the fourth operand of the same double-precision expression, so the
        // total is rounded once. Rounding the three sums first and adding the base afterwards
        // would be one rounding more.
        return f32(w(T2) + w(T1) + w(T3) + Flat{334, {4, 13, 5}}.at(x));
    });
    expectEvery(368, {4, 15, 13}, [&](const std::vector<int32_t>& x) {
        const int32_t i = x[0], y = P(10, x[1]), j = x[2];
        return withBase(335, {4, 15, 13}, x, sum(n(1), [&](int32_t k, double a) {
                            return a + (K.BAS({i, y, k, j}) + K.TAX({i, y, k, j})) * -(H(i, 34, y, k, j) * K.R({i, y, k, j}));
                        }));
    });
    expectEvery(372, {1, 13, 5}, [&](const std::vector<int32_t>& x) {
        const int32_t k = x[0], j = x[1], m = x[2];
        // The inner steps subtract, the outer ones add, and the whole is negated: products of 2
        // and 3 give -5 inside, -5 outside and 5 at the end, the sign that C00338 reaches by plain
        // addition.
        return -sum(n(14), [&](int32_t p, double a1) {
            return a1 + sum(n(4), [&](int32_t i, double a2) {
                       return a2 - K.PVAL({i, p, k, j}) * K.R({i, p, k, j}) * K.MAR({i, p, k, j, m});
                   });
        });
    });
    expectEvery(373, {15, 13, 5}, [&](const std::vector<int32_t>& x) {
        const int32_t q = P(10, x[0]), j = x[1], m = x[2];
        // Two sums, set 1 outside and set 4 inside, for the terms without a second product index.
        // The step gets the running set-4 value and has to return it with its term added.
        const auto overKI = [&](const std::function<double(int32_t, int32_t, double)>& step) {
            return sum(n(1), [&](int32_t k, double a1) {
                return a1 + sum(n(4), [&](int32_t i, double a2) { return step(k, i, a2); });
            });
        };
        const float T1 = sum(n(1), [&](int32_t k, double a1) {
            return a1 + sum(n(14), [&](int32_t p, double a2) {
                       return a2 + sum(n(4), [&](int32_t i, double a3) {
                                  return a3 - G(i, q, p, k, j, K) * K.R({i, p, k, j}) * K.MAR({i, p, k, j, m});
                              });
                   });
        });
        const float T2 = sum(n(1), [&](int32_t k, double a1) {
            return a1 + sum(n(15), [&](int32_t p, double a2) {
                       const int32_t y = P(10, p);
                       return a2 + sum(n(4), [&](int32_t i, double a3) {
                                  // The order is R, then the negated H, then the margin, with the
                                  // product added, while T1 subtracts a product that starts with
                                  // G. Keeping each order keeps the double-precision rounding of
                                  // the terms.
                                  return a3 + K.R({i, y, k, j}) * -H(i, q, y, k, j) * K.MAR({i, y, k, j, m});
                              });
                   });
        });
        const float T3 = overKI([&](int32_t k, int32_t i, double a) {
            return a - K.BAS({i, q, k, j}) * DOM({q}) * K.V35({i}) * K.R({i, q, k, j}) * K.MAR({i, q, k, j, m});
        });
        // BAS and IMP stay at column q while R and MAR are read at element 34, the import pattern
        // of C00343 with the second kind's arrays.
        const float T4 = overKI([&](int32_t k, int32_t i, double a) {
            return a - K.BAS({i, q, k, j}) * IMP({q}) * K.V31({i}) * K.R({i, 34, k, j}) * K.MAR({i, 34, k, j, m});
        });
        // C00339 is added last, indexed by the unmapped x because it is declared over set 15; the
        // sums above use the mapped q.
        return f32(w(T2) + w(T1) + w(T3) + w(T4) + Flat{339, {15, 13, 5}}.at(x));
    });
}

}  // namespace

}  // namespace secondgroup_reference_test
