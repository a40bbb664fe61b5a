// The shared terms and sums of the market-clearing submatrices, evaluated as the
// procedures state them: double precision from left to right, temporaries and every pass
// of a sum rounded to 4 bytes where they are stored.
#include "generated/equations/margins.h"

namespace generated::equations {

// Binds a procedure's arguments to the coefficient views of a MarginCoefs, whose member functions
// then form the margin terms and sums from them. Functions that return double give one term at one
// set of indices and leave its final rounding to the caller. Those that take the table sizes
// return float and loop over set 4 innermost, inside sets 14 and 1 where the sum needs them,
// rounding the accumulator at every pass. Each rounding depends on what came before it, so factor
// order, nesting and element order are part of the result.
MarginCoefs bindMargins(Binder& b, std::span<const int16_t> numbers)
{
    MarginCoefs m;
    for (std::size_t k = 0; k < numbers.size(); ++k) {
        // Arguments count from 1: with numbers {1, 3}, BAS3 is bound to argument 2.
        const int32_t a = static_cast<int32_t>(k) + 1;
        switch (numbers[k]) {
            // The template arguments are the sets of the view's indices in call order, here read
            // as BAS(c, d, i, t).
            case 1: m.ind[0].BAS = b.coef<4, 14, 1, 13>(a); break;
            case 2: m.ind[1].BAS = b.coef<4, 14, 1, 13>(a); break;
            case 3: m.BAS3 = b.coef<4, 14, 13>(a); break;
            case 7: m.ind[0].MAR = b.coef<4, 14, 1, 13, 5>(a); break;
            case 8: m.ind[1].MAR = b.coef<4, 14, 1, 13, 5>(a); break;
            case 9: m.MAR3 = b.coef<4, 14, 13, 5>(a); break;
            case 13: m.ind[0].TAX = b.coef<4, 14, 1, 13>(a); break;
            case 14: m.ind[1].TAX = b.coef<4, 14, 1, 13>(a); break;
            case 15: m.TAX3 = b.coef<4, 14, 13>(a); break;
            case 31: m.ind[0].kA = b.coef<4>(a); break;
            case 32: m.ind[1].kA = b.coef<4>(a); break;
            case 33: m.k33 = b.coef<4>(a); break;
            case 35: m.ind[0].kB = b.coef<4>(a); break;
            case 36: m.ind[1].kB = b.coef<4>(a); break;
            case 37: m.k37 = b.coef<4>(a); break;
            case 42: m.ind[0].PVAL = b.coef<4, 14, 1, 13>(a); break;
            case 45: m.ind[1].PVAL = b.coef<4, 14, 1, 13>(a); break;
            case 48: m.PVAL3A = b.coef<4, 14, 13>(a); break;
            case 120: m.ALPHA = b.coef<4, 13>(a); break;
            case 128: m.DOM = b.coef<14>(a); break;
            case 129: m.IMP = b.coef<14>(a); break;
            case 133: m.C133 = b.coef<4, 14, 13>(a); break;
            case 295: m.ind[0].CP = b.coef<4, 1, 13>(a); break;
            case 296: m.ind[0].CQ = b.coef<4, 1, 13>(a); break;
            case 303: m.ind[1].CP = b.coef<4, 1, 13>(a); break;
            case 304: m.ind[1].CQ = b.coef<4, 1, 13>(a); break;
            case 315: m.C315 = b.coef<4, 13>(a); break;
            case 316: m.C316 = b.coef<4, 13>(a); break;
            case 317: m.ind[0].CR = b.coef<4, 14, 1, 13>(a); break;
            case 350: m.ind[1].CR = b.coef<4, 14, 1, 13>(a); break;
            case 386: m.C386 = b.coef<4, 14, 13>(a); break;
            case 387: m.C387 = b.coef<4, 13, 5>(a); break;
            default: break;  // a coefficient of the procedure's own, bound by it
        }
    }
    // A view whose number is not listed is not bound here, so the list must cover every term the
    // procedure evaluates: comProduced alone reads 3, 9, 33, 48, 128, 129, 315 and 386.
    return m;
}

// The row's source d also selects CR and MAR. MarginPrices::industrySum multiplies the same
// factors in this order, so a change here must be made there too.
double MarginCoefs::indDomestic(int f, Pos<4> c, Pos<14> d, Pos<1> i, Pos<13> t, Pos<5> u) const
{
    const IndustryFamily& m = ind[static_cast<std::size_t>(f)];
    return D(m.BAS(c, d, i, t)) * D(DOM(d)) * D(m.kB(c)) * D(m.CR(c, d, i, t)) * D(m.MAR(c, d, i, t, u));
}

// The flow and IMP stay at the row's source d, while CR and MAR are read at s34.
double MarginCoefs::indImported(int f, Pos<4> c, Pos<14> d, Pos<14> s34, Pos<1> i, Pos<13> t, Pos<5> u) const
{
    const IndustryFamily& m = ind[static_cast<std::size_t>(f)];
    return D(m.BAS(c, d, i, t)) * D(IMP(d)) * D(m.kA(c)) * D(m.CR(c, s34, i, t)) * D(m.MAR(c, s34, i, t, u));
}

double MarginCoefs::comProduced(Pos<4> c, Pos<14> d, Pos<14> s, Pos<13> t, Pos<5> u) const
{
    // T is rounded before it joins the other product, which stays in double precision: a T of
    // 16777217 enters the sum as 16777216.
    const float T = F(D(BAS3(c, d, t)) * D(IMP(d)) * D(k33(c)) * D(C315(c, t)) * D(PVAL3A(c, s, t)));
    return (D(BAS3(c, d, t)) * D(DOM(d)) * D(k33(c)) * D(C315(c, t)) * D(PVAL3A(c, s, t)) + D(T)) * D(C386(c, s, t)) *
           D(MAR3(c, s, t, u));
}

double MarginCoefs::comSourced(Pos<4> c, Pos<14> d, Pos<14> s, Pos<13> t, Pos<5> u) const
{
    // Both products use DOM, so apart from rounding the bracket carries k37 - k33: with k33 =
    // 0.75, k37 = 0.5 and the other factors 1, T is -0.75 and the bracket -0.25.
    const float T = F(-(D(BAS3(c, d, t)) * D(DOM(d)) * D(k33(c)) * D(C316(c, t)) * D(PVAL3A(c, s, t))));
    return (D(BAS3(c, d, t)) * D(DOM(d)) * D(k37(c)) * D(C316(c, t)) * D(PVAL3A(c, s, t)) + D(T)) * D(C386(c, s, t)) *
           D(MAR3(c, s, t, u));
}

double MarginCoefs::comDomestic(Pos<4> c, Pos<14> d, Pos<13> t, Pos<5> u) const
{
    return D(BAS3(c, d, t)) * D(DOM(d)) * D(k37(c)) * D(C386(c, d, t)) * D(MAR3(c, d, t, u));
}

double MarginCoefs::comImported(Pos<4> c, Pos<14> d, Pos<14> s34, Pos<13> t, Pos<5> u) const
{
    return D(BAS3(c, d, t)) * D(IMP(d)) * D(k33(c)) * D(C386(c, s34, t)) * D(MAR3(c, s34, t, u));
}

double MarginCoefs::comSpread(Pos<4> c, Pos<14> d, Pos<14> s, Pos<13> t, Pos<5> u) const
{
    // The two minus signs cancel: with BAS3 = 1, DOM = 2 and IMP = 3, the bracket is -5 and its
    // negation restores 5. Apart from rounding, the function's result is proportional to ALPHA -
    // k33.
    const float T1 = F(-((-(D(BAS3(c, d, t)) * D(DOM(d))) - D(BAS3(c, d, t)) * D(IMP(d))) * D(ALPHA(c, t)) *
                         D(C315(c, t)) * D(PVAL3A(c, s, t)) * D(C386(c, s, t))));
    return D(MAR3(c, s, t, u)) * D(T1) - comProduced(c, d, s, t, u);
}

namespace {

// Nested sums: the inner sum over set `Inner` restarts at 0 for each element of the outer
// set; the outer accumulator adds each finished inner sum, rounded.
template <int Outer, class Inner>
float sumOfSums(const FormulaTables& t, Inner inner)
{
    float acc = 0.0f;
    // Rounding at each pass makes the order count: 16777216 + 1 + 1 stays 16777216, while 1 + 1 +
    // 16777216 gives 16777218. An empty set gives 0.
    forEach<Outer>(t, [&](Pos<Outer> o) { acc = F(D(acc) + D(inner(o))); });
    return acc;
}

// acc = acc - term(k) over set `Set`, each pass rounded.
template <int Set, class Term>
float lessEach(const FormulaTables& t, Term term)
{
    float acc = 0.0f;
    // The result is the negated sum: terms 2 and 3 give -5. The term arrives as an unrounded
    // double, and the rounding follows the subtraction.
    forEach<Set>(t, [&](Pos<Set> k) { acc = F(D(acc) - term(k)); });
    return acc;
}

}  // namespace

float MarginCoefs::indSpreadProduced(const FormulaTables& t, int f, Pos<14> s, Pos<13> e, Pos<5> j, Pos<5> u) const
{
    const IndustryFamily& m = ind[static_cast<std::size_t>(f)];
    return sumOfSums<1>(t, [&](Pos<1> i) {
        return sumOfSums<14>(t, [&](Pos<14> v) {
            return lessEach<4>(t, [&](Pos<4> k) {
                // Here the whole sum of both products is rounded once, whereas comProduced rounds
                // its imported part before adding.
                const float T = F(D(C133(k, v, e)) * D(DOM(v)) * D(m.kA(k)) * D(m.CP(k, i, e)) * D(m.PVAL(k, s, i, e)) +
                                  D(C133(k, v, e)) * D(IMP(v)) * D(m.kA(k)) * D(m.CP(k, i, e)) * D(m.PVAL(k, s, i, e)));
                // The first MAR belongs to the summed source v and margin j, the second to the
                // fixed source s and margin u.
                return D(m.MAR(k, v, i, e, j)) * D(T) * D(m.CR(k, s, i, e)) * D(m.MAR(k, s, i, e, u));
            });
        });
    });
}

float MarginCoefs::indSpreadDomestic(const FormulaTables& t, int f, Pos<14> s, Pos<13> e, Pos<5> j, Pos<5> u) const
{
    const IndustryFamily& m = ind[static_cast<std::size_t>(f)];
    // There is no loop over set 14, because flow, DOM and both MAR factors are all taken at s.
    return sumOfSums<1>(t, [&](Pos<1> i) {
        return lessEach<4>(t, [&](Pos<4> k) {
            return D(m.MAR(k, s, i, e, j)) * D(C133(k, s, e)) * D(DOM(s)) * D(m.kB(k)) * D(m.CR(k, s, i, e)) *
                   D(m.MAR(k, s, i, e, u));
        });
    });
}

float MarginCoefs::indSpreadSourced(const FormulaTables& t, int f, Pos<14> s, Pos<13> e, Pos<5> j, Pos<5> u) const
{
    const IndustryFamily& m = ind[static_cast<std::size_t>(f)];
    return sumOfSums<1>(t, [&](Pos<1> i) {
        return sumOfSums<14>(t, [&](Pos<14> v) {
            return lessEach<4>(t, [&](Pos<4> k) {
                // With kA = 0.25, kB = 0.75 and the other factors 1, T is 0.5, which lessEach then
                // subtracts.
                const float T =
                    F(-(D(C133(k, v, e)) * D(DOM(v)) * D(m.kA(k)) * D(m.CQ(k, i, e)) * D(m.PVAL(k, s, i, e))) +
                      D(C133(k, v, e)) * D(DOM(v)) * D(m.kB(k)) * D(m.CQ(k, i, e)) * D(m.PVAL(k, s, i, e)));
                return D(m.MAR(k, v, i, e, j)) * D(T) * D(m.CR(k, s, i, e)) * D(m.MAR(k, s, i, e, u));
            });
        });
    });
}

float MarginCoefs::comSpreadProduced(const FormulaTables& t, Pos<14> s, Pos<13> e, Pos<5> j, Pos<5> u) const
{
    return sumOfSums<14>(t, [&](Pos<14> v) {
        float acc = 0.0f;
        forEach<4>(t, [&](Pos<4> k) {
            const float T4 = F((D(C133(k, v, e)) * D(DOM(v)) * D(k33(k)) * D(C315(k, e)) * D(PVAL3A(k, s, e)) +
                                D(C133(k, v, e)) * D(IMP(v)) * D(k33(k)) * D(C315(k, e)) * D(PVAL3A(k, s, e))) *
                               D(C386(k, s, e)));
            // T5 already carries its signs: with DOM = 2, IMP = 3, ALPHA = 0.75, k33 = 0.5 and the
            // other factors 1, T4 is 2.5 and T5 is 3.75 - 2.5 = 1.25.
            const float T5 = F(-((-(D(C133(k, v, e)) * D(DOM(v))) - D(C133(k, v, e)) * D(IMP(v))) * D(ALPHA(k, e)) *
                                 D(C315(k, e)) * D(PVAL3A(k, s, e)) * D(C386(k, s, e)) * D(MAR3(k, s, e, u))) -
                               D(MAR3(k, s, e, u)) * D(T4));
            // Added, not subtracted as in lessEach, since T5 has already taken the T4 part away.
            acc = F(D(acc) + D(MAR3(k, v, e, j)) * D(T5));
        });
        return acc;
    });
}

float MarginCoefs::comSpreadDomestic(const FormulaTables& t, Pos<14> s, Pos<13> e, Pos<5> j, Pos<5> u) const
{
    return lessEach<4>(t, [&](Pos<4> k) {
        return D(MAR3(k, s, e, j)) * D(C133(k, s, e)) * D(DOM(s)) * D(k37(k)) * D(C386(k, s, e)) *
               D(MAR3(k, s, e, u));
    });
}

float MarginCoefs::comSpreadSourced(const FormulaTables& t, Pos<14> s, Pos<13> e, Pos<5> j, Pos<5> u) const
{
    return sumOfSums<14>(t, [&](Pos<14> v) {
        return lessEach<4>(t, [&](Pos<4> k) {
            // C386 stays outside T6 and multiplies after the rounding, unlike in T4 of
            // comSpreadProduced, where it is rounded in.
            const float T6 = F(-(D(C133(k, v, e)) * D(DOM(v)) * D(k33(k)) * D(C316(k, e)) * D(PVAL3A(k, s, e))) +
                               D(C133(k, v, e)) * D(DOM(v)) * D(k37(k)) * D(C316(k, e)) * D(PVAL3A(k, s, e)));
            return D(MAR3(k, v, e, j)) * D(T6) * D(C386(k, s, e)) * D(MAR3(k, s, e, u));
        });
    });
}

}  // namespace generated::equations
