// The submatrices of E_x0impa (67) that the third equation driver computes itself:
// qhous, deltax, p0a, the margin flows a1marg_ij, a2marg_ij, a3marg_i and amarg_i, and
// x0imp. One row per (c, r), c in set 4 (fastest), r in set 13. D and M are the domestic
// and imported shares of the flow of element 34 of set 14: BAS3(c,34,r) times IS_DOM(34)
// and IS_IMP(34).
#include "generated/equations/equations.h"
#include "generated/equations/terms.h"

namespace generated::equations {

namespace {

// Fills submatrix rows for one equation: each function with its own binding lambda turns numbered
// arguments into coefficient views, then returns a callable that puts the values and columns of
// one row (c, r). The four margin flows share marginBlocks, which fixes blocks and columns, while
// a local Values type supplies the numbers from IndustryMargins, CommodityMargins or both. s00533
// uses the same algebra as CommodityMargins, with a price base as last factor instead of a margin.
// Intermediate results are narrowed to 4 bytes at chosen points, so grouping and order of
// operations are part of the result.
constexpr int32_t kImports = 67;

// What every member but s00540 reads of BAS3, IS_DOM and IS_IMP at element 34.
struct Shares {
    // Left unbound by industryMarginFlow, whose sums read BAS instead. D, M and negBoth all read
    // it, so they may be called only where a real BAS3 was bound.
    Coef<4, 14, 13> BAS3;
    Coef<14> DOM, IMP;
    Pos<14> s34;
    // The qualified equations::D is needed because the member D hides the namespace function
    // inside this struct. With BAS3 = 100, DOM = 0.6 and IMP = 0.4, D gives 60, M gives 40 and
    // negBoth gives -100.
    double D(Pos<4> c, Pos<13> r) const { return equations::D(BAS3(c, s34, r)) * equations::D(DOM(s34)); }
    double M(Pos<4> c, Pos<13> r) const { return equations::D(BAS3(c, s34, r)) * equations::D(IMP(s34)); }
    // -D - M, formed as (-D) - M.
    double negBoth(Pos<4> c, Pos<13> r) const { return -D(c, r) - M(c, r); }
};

// The sums of an industry margin family (BAS1, MAR1, C00031, C00035, PVAL1A, C00295,
// C00296, C00317, or their counterparts of family 2) over set 1, rounded every step.
struct IndustryMargins {
    // Both sums read BAS only at element 34, whatever s or t the column has; PVAL, CR and MAR are
    // the factors that follow the column.
    Coef<4, 14, 1, 13> BAS;
    Coef<4, 14, 1, 13, 5> MAR;
    Coef<4> kA, kB;
    Coef<4, 14, 1, 13> PVAL;
    // CP scales only produced and CQ only sourced. Both have the same type, so the compiler will
    // not notice if they are bound the wrong way round.
    Coef<4, 1, 13> CP, CQ;
    Coef<4, 14, 1, 13> CR;

    // Block 1, column (s, r, m).
    float produced(const FormulaTables& t, const Shares& sh, Pos<4> c, Pos<14> s, Pos<13> r, Pos<5> m) const
    {
        // S carries the 4-byte rounding of the previous step, so summing in double and narrowing
        // once, or visiting set 1 in another order, can change the last digits.
        return sumOver<1>(t, [&](Pos<1> i, double S) {
            const double B1 = D(BAS(c, sh.s34, i, r));
            // The domestic and imported parts both use kA, and their sum is subtracted. With B1 =
            // 10, DOM = 0.75, IMP = 0.25, kA = 0.5, MAR = 2 and the other factors 1, the parts are
            // 3.75 and 1.25, so this step lowers S by 10.
            return S - (B1 * D(sh.DOM(sh.s34)) * D(kA(c)) * D(CP(c, i, r)) * D(PVAL(c, s, i, r)) +
                        B1 * D(sh.IMP(sh.s34)) * D(kA(c)) * D(CP(c, i, r)) * D(PVAL(c, s, i, r))) *
                           D(CR(c, s, i, r)) * D(MAR(c, s, i, r, m));
        });
    }
    // Block 2, column (t, r, m) with t = map10(d).
    float sourced(const FormulaTables& t, const Shares& sh, Pos<4> c, Pos<14> tt, Pos<13> r, Pos<5> m) const
    {
        return sumOver<1>(t, [&](Pos<1> i, double S) {
            const double B1 = D(BAS(c, sh.s34, i, r));
            // Only the domestic share enters here, and the two products differ only in kA against
            // kB, so equal values cancel to zero. With B1 = 10, DOM = 1, kA = 2, kB = 3 and the
            // rest 1, the bracket is -20 + 30 and S falls by 10.
            return S - (-(B1 * D(sh.DOM(sh.s34)) * D(kA(c)) * D(CQ(c, i, r)) * D(PVAL(c, tt, i, r))) +
                        B1 * D(sh.DOM(sh.s34)) * D(kB(c)) * D(CQ(c, i, r)) * D(PVAL(c, tt, i, r))) *
                           D(CR(c, tt, i, r)) * D(MAR(c, tt, i, r, m));
        });
    }
};

// The commodity margin terms (BAS3, TAX3 unused, MAR3, C00033, C00037, PVAL3A, ALPHA_I,
// C00315, C00316, C00386).
struct CommodityMargins {
    Coef<4, 14, 13, 5> MAR3;
    Coef<4> C33, C37;
    Coef<4, 14, 13> PVAL3A;
    // C315 belongs to the block 1 terms and C316 to block 2; T3 uses neither of them, nor PVAL3A.
    Coef<4, 13> ALPHA_I, C315, C316;
    Coef<4, 14, 13> C386;

    // Block 1: Q, held as a 4-byte value.
    float Q(const Shares& sh, Pos<4> c, Pos<14> s, Pos<13> r, Pos<5> m) const
    {
        // The narrowing happens before the caller subtracts Q, so it cannot be folded into T1. A
        // 4-byte float has 24 significant bits: 16777217 would become 16777216 here, while T1
        // keeps full double precision.
        return F((sh.D(c, r) * D(C33(c)) * D(C315(c, r)) * D(PVAL3A(c, s, r)) +
                  sh.M(c, r) * D(C33(c)) * D(C315(c, r)) * D(PVAL3A(c, s, r))) *
                 D(C386(c, s, r)) * D(MAR3(c, s, r, m)));
    }
    // Block 1: T.
    double T1(const Shares& sh, Pos<4> c, Pos<14> s, Pos<13> r, Pos<5> m) const
    {
        // negBoth is already negative for positive flows, so the outer minus makes T1 positive.
        // With D = 6, M = 4, ALPHA_I = 0.5, C33 = 0.2 and the rest 1, T1 is 5 and Q is 2, and
        // block 1 becomes T1 - Q = 3.
        return -(sh.negBoth(c, r) * D(ALPHA_I(c, r)) * D(C315(c, r)) * D(PVAL3A(c, s, r)) * D(C386(c, s, r)) *
                 D(MAR3(c, s, r, m)));
    }
    // Block 2, column (t, r, m).
    double T2(const Shares& sh, Pos<4> c, Pos<14> t, Pos<13> r, Pos<5> m) const
    {
        const double Dcr = sh.D(c, r);
        // Works out as the domestic flow times (C33 - C37) times the other factors. With Dcr = 6,
        // C33 = 2, C37 = 3 and the rest 1, it is -(-12 + 18) = -6.
        return -((-(Dcr * D(C33(c)) * D(C316(c, r)) * D(PVAL3A(c, t, r))) +
                  Dcr * D(C37(c)) * D(C316(c, r)) * D(PVAL3A(c, t, r))) *
                 D(C386(c, t, r)) * D(MAR3(c, t, r, m)));
    }
    // Block 3, column (34, r, m).
    double T3(const Shares& sh, Pos<4> c, Pos<13> r, Pos<5> m) const
    {
        const Pos<14> s34 = sh.s34;
        // The domestic share pairs with C37 and the imported one with C33, and BAS3 is multiplied
        // in once, after the sum. With DOM = 0.75, C37 = 2, IMP = 0.25, C33 = 4, BAS3 = 10 and the
        // rest 1, it is (-1.5 - 1) * 10 = -25.
        return (-(D(sh.DOM(s34)) * D(C37(c))) - D(sh.IMP(s34)) * D(C33(c))) * D(sh.BAS3(c, s34, r)) *
               D(C386(c, s34, r)) * D(MAR3(c, s34, r, m));
    }
};

// The three blocks of a margin flow of E_x0impa over (set 14, set 13, set 5):
// value1(c, s, r, m), value2(c, t, r, m) with t = map10(d), value3(c, r, m).
template <class Bind>
void marginBlocks(const EquationPass& p, TextView smnd, const FormulaArgs& args, const SubmatrixFacts& f,
                  Status& errmes, Bind bind)
{
    runSubmatrix<4, 13>(p, smnd, args, f, errmes, [&](Binder& b) {
        // bind must return an object that can be copied and that has block1 and block2 taking the
        // tables first, and block3 taking only (c, r, m).
        const auto values = bind(b);
        const Map10 map10 = b.map<10, 15, 14>();
        const Pos<14> s34 = b.fixed<14, 34>();
        const FormulaTables& t = p.tables;
        const Var<14, 13, 5> v{t};
        // The row callable outlives this scope, so values, map10, s34 and v are copied into it.
        // Only t is held by reference, which works because it names p.tables and not a local.
        return [=, &t](RowEntries& e, Pos<4> c, Pos<13> r) {
            e.block(1);
            forEach<5>(t, [&](Pos<5> m) {
                forEach<14>(t, [&](Pos<14> s) { e.put(values.block1(t, c, s, r, m), v(s, r, m)); });
            });
            e.block(2);
            forEach<5>(t, [&](Pos<5> m) {
                forEach<15>(t, [&](Pos<15> d) {
                    // The loop runs over set 15, but both the coefficients and the column need the
                    // set 14 position, so d is mapped once and used for both.
                    const Pos<14> tt = map10(d);
                    e.put(values.block2(t, c, tt, r, m), v(tt, r, m));
                });
            });
            e.block(3);
            // Block 1 also runs over set 14, so column (34, r, m) can get an entry from more than
            // one block of the same row. The blocks are separate contributions and not a split of
            // the columns.
            forEach<5>(t, [&](Pos<5> m) { e.put(values.block3(c, r, m), v(s34, r, m)); });
        };
    });
}

// Family 1 or 2 of E_x0impa (s00534, s00535): arguments BAS, MAR, kA, kB, PVAL, IS_DOM,
// IS_IMP, CP, CQ, CR, and the copied C(c, r, m).
void industryMarginFlow(const EquationPass& p, TextView smnd, const FormulaArgs& args, const SubmatrixFacts& f,
                        Status& errmes)
{
    marginBlocks(p, smnd, args, f, errmes, [](Binder& b) {
        struct Values {
            Shares sh;
            IndustryMargins ind;
            Coef<4, 13, 5> copy;
            float block1(const FormulaTables& t, Pos<4> c, Pos<14> s, Pos<13> r, Pos<5> m) const
            {
                return ind.produced(t, sh, c, s, r, m);
            }
            float block2(const FormulaTables& t, Pos<4> c, Pos<14> tt, Pos<13> r, Pos<5> m) const
            {
                return ind.sourced(t, sh, c, tt, r, m);
            }
            float block3(Pos<4> c, Pos<13> r, Pos<5> m) const { return copy(c, r, m); }
        };
        Values v;
        // The number given to coef is the position in the argument list, so the order of these
        // statements is free but the numbers are not.
        v.ind.BAS = b.coef<4, 14, 1, 13>(1);
        v.ind.MAR = b.coef<4, 14, 1, 13, 5>(2);
        v.ind.kA = b.coef<4>(3);
        v.ind.kB = b.coef<4>(4);
        v.ind.PVAL = b.coef<4, 14, 1, 13>(5);
        // The empty first member stands for BAS3, which this family does not receive; produced and
        // sourced take only DOM, IMP and s34 from sh.
        v.sh = Shares{{}, b.coef<14>(6), b.coef<14>(7), b.fixed<14, 34>()};
        v.ind.CP = b.coef<4, 1, 13>(8);
        v.ind.CQ = b.coef<4, 1, 13>(9);
        v.ind.CR = b.coef<4, 14, 1, 13>(10);
        // Block 3 is not computed here: the ready coefficient is passed through unchanged.
        v.copy = b.coef<4, 13, 5>(11);
        return v;
    });
}

}  // namespace

void s00531(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    // The 4 equals the highest argument number bound below, as in the other functions here that
    // bind coefficients, so adding an argument means changing both.
    const SubmatrixFacts f{"S00531", 48, kImports, "qhous", "E_x0impa", 4, false};
    runSubmatrix<4, 13>(p, smnd, args, f, errmes, [&](Binder& b) {
        const Shares sh{b.coef<4, 14, 13>(1), b.coef<14>(3), b.coef<14>(4), b.fixed<14, 34>()};
        const Coef<4, 13> ALPHA_I = b.coef<4, 13>(2);
        const Var<13> qhous{p.tables};
        return [=](RowEntries& e, Pos<4> c, Pos<13> r) {
            e.block(1);
            // Each row has a single entry, in the column of its r, so rows that differ only in c
            // share a column. With D = 6, M = 4 and ALPHA_I = 0.25 the value is -10 * 0.75 = -7.5.
            e.put(F(sh.negBoth(c, r) * (1.0 - D(ALPHA_I(c, r)))), qhous(r));
        };
    });
}

void s00532(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    const SubmatrixFacts f{"S00532", 56, kImports, "deltax", "E_x0impa", 5, false};
    runSubmatrix<4, 13>(p, smnd, args, f, errmes, [&](Binder& b) {
        const Shares sh{b.coef<4, 14, 13>(1), b.coef<14>(2), b.coef<14>(3), b.fixed<14, 34>()};
        const Coef<4, 13> C00414 = b.coef<4, 13>(4);
        const Coef<4, 13> C00420 = b.coef<4, 13>(5);
        const Var<4> deltax{p.tables};
        return [=](RowEntries& e, Pos<4> c, Pos<13> r) {
            e.block(1);
            // The two minus signs cancel, so the value is (D + M) * C00414 + C00420. With a flow
            // of 10, C00414 = 0.1 and C00420 = 0.5 it is 1.5. The column depends on c alone.
            e.put(F(-(sh.negBoth(c, r) * D(C00414(c, r))) + D(C00420(c, r))), deltax(c));
        };
    });
}

void s00533(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    const SubmatrixFacts f{"S00533", 65, kImports, "p0a", "E_x0impa", 16, true};
    runSubmatrix<4, 13>(p, smnd, args, f, errmes, [&](Binder& b) {
        const Coef<4, 14, 13> TAX3 = b.coef<4, 14, 13>(2);
        const Coef<4> C00033 = b.coef<4>(3);
        const Coef<4> C00037 = b.coef<4>(4);
        const Coef<4, 14, 13> PVAL3A = b.coef<4, 14, 13>(5);
        const Coef<4, 13> ALPHA_I = b.coef<4, 13>(6);
        // Arguments 7 and 8 are the shares; 2 to 6 are bound above because they are used outside
        // Shares.
        const Shares sh{b.coef<4, 14, 13>(1), b.coef<14>(7), b.coef<14>(8), b.fixed<14, 34>()};
        const Coef<4, 13> C00315 = b.coef<4, 13>(9);
        const Coef<4, 13> C00316 = b.coef<4, 13>(10);
        const Coef<4, 14, 13> C00366 = b.coef<4, 14, 13>(11);
        const Coef<4, 15, 13> C00368 = b.coef<4, 15, 13>(12);
        const Coef<4, 13> C00369 = b.coef<4, 13>(13);
        const Coef<4, 14, 13> C00386 = b.coef<4, 14, 13>(14);
        const Coef<4, 13, 5> C00387 = b.coef<4, 13, 5>(15);
        const Coef<4, 13, 5> C00402 = b.coef<4, 13, 5>(16);
        const Map3 map3 = b.map<3, 5, 4>();
        const Map10 map10 = b.map<10, 15, 14>();
        const Map14 map14 = b.map<14, 13, 15>();
        const FormulaTables& t = p.tables;
        const Var<4, 14> p0a{t};
        return [=, &t](RowEntries& e, Pos<4> c, Pos<13> r) {
            const double Dcr = sh.D(c, r);
            const double Mcr = sh.M(c, r);
            // Takes the place that MAR3 has in CommodityMargins. It captures by reference, which
            // is fine because it is used only during this row's call.
            const auto basTax = [&](Pos<14> s) { return D(sh.BAS3(c, s, r)) + D(TAX3(c, s, r)); };
            e.block(1);
            forEach<14>(t, [&](Pos<14> s) {
                const double pv = D(PVAL3A(c, s, r));
                // Same role as Q in CommodityMargins: narrowed to 4 bytes first, then widened
                // again for the subtraction below.
                const float P = F((Dcr * D(C00033(c)) * D(C00315(c, r)) * pv + Mcr * D(C00033(c)) * D(C00315(c, r)) * pv) *
                                  D(C00386(c, s, r)) * basTax(s));
                e.put(F(-(sh.negBoth(c, r) * D(ALPHA_I(c, r)) * D(C00315(c, r)) * pv * D(C00386(c, s, r)) * basTax(s)) -
                        D(P) + D(C00366(c, s, r))),
                      p0a(c, s));
            });
            e.block(2);
            forEach<5>(t, [&](Pos<5> m) {
                // The column does not depend on the row's c: its commodity comes from m through
                // map3, and its source from r through map14 into set 15 and then map10 into set
                // 14.
                e.put(F(-(sh.negBoth(c, r) * D(C00387(c, r, m))) + D(C00402(c, r, m))), p0a(map3(m), map10(map14(r))));
            });
            e.block(3);
            forEach<15>(t, [&](Pos<15> d) {
                const Pos<14> tt = map10(d);
                const double pv = D(PVAL3A(c, tt, r));
                e.put(F(-((-(Dcr * D(C00033(c)) * D(C00316(c, r)) * pv) + Dcr * D(C00037(c)) * D(C00316(c, r)) * pv) *
                          D(C00386(c, tt, r)) * basTax(tt)) +
                        D(C00368(c, d, r))),
                      p0a(c, tt));
            });
            e.block(4);
            const Pos<14> s34 = sh.s34;
            // The counterpart of T3 with basTax as last factor, plus the ready term C00369. It can
            // fall on the same column as block 1 at s = 34.
            e.put(F((-(D(sh.DOM(s34)) * D(C00037(c))) - D(sh.IMP(s34)) * D(C00033(c))) * D(sh.BAS3(c, s34, r)) *
                        D(C00386(c, s34, r)) * basTax(s34) +
                    D(C00369(c, r))),
                  p0a(c, s34));
        };
    });
}

void s00534(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    // The code is the same for both industry families; the argument list passed in decides which
    // family's coefficients are read.
    industryMarginFlow(p, smnd, args, {"S00534", 70, kImports, "a1marg_ij", "E_x0impa", 11, true}, errmes);
}

void s00535(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    industryMarginFlow(p, smnd, args, {"S00535", 71, kImports, "a2marg_ij", "E_x0impa", 11, true}, errmes);
}

void s00536(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    const SubmatrixFacts f{"S00536", 72, kImports, "a3marg_i", "E_x0impa", 11, true};
    marginBlocks(p, smnd, args, f, errmes, [](Binder& b) {
        struct Values {
            Shares sh;
            CommodityMargins com;
            float block1(const FormulaTables&, Pos<4> c, Pos<14> s, Pos<13> r, Pos<5> m) const
            {
                const float Q = com.Q(sh, c, s, r, m);
                // The difference is formed in double and narrowed once more, so block 1 is rounded
                // twice: at Q and here.
                return F(com.T1(sh, c, s, r, m) - D(Q));
            }
            float block2(const FormulaTables&, Pos<4> c, Pos<14> tt, Pos<13> r, Pos<5> m) const
            {
                return F(com.T2(sh, c, tt, r, m));
            }
            float block3(Pos<4> c, Pos<13> r, Pos<5> m) const { return F(com.T3(sh, c, r, m)); }
        };
        Values v;
        v.com.MAR3 = b.coef<4, 14, 13, 5>(2);
        v.com.C33 = b.coef<4>(3);
        v.com.C37 = b.coef<4>(4);
        v.com.PVAL3A = b.coef<4, 14, 13>(5);
        v.com.ALPHA_I = b.coef<4, 13>(6);
        v.sh = Shares{b.coef<4, 14, 13>(1), b.coef<14>(7), b.coef<14>(8), b.fixed<14, 34>()};
        v.com.C315 = b.coef<4, 13>(9);
        v.com.C316 = b.coef<4, 13>(10);
        v.com.C386 = b.coef<4, 14, 13>(11);
        return v;
    });
}

void s00537(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    const SubmatrixFacts f{"S00537", 76, kImports, "amarg_i", "E_x0impa", 28, true};
    marginBlocks(p, smnd, args, f, errmes, [](Binder& b) {
        struct Values {
            Shares sh;
            IndustryMargins ind1, ind2;
            CommodityMargins com;
            Coef<4, 13, 5> C00371;
            // The parts in the order they are computed: Q, then family 2, then family 1.
            float block1(const FormulaTables& t, Pos<4> c, Pos<14> s, Pos<13> r, Pos<5> m) const
            {
                const float Q = com.Q(sh, c, s, r, m);
                const float S2 = ind2.produced(t, sh, c, s, r, m);
                const float S1 = ind1.produced(t, sh, c, s, r, m);
                // The industry sums already carry their minus sign, so they are added. With T1 =
                // 5, Q = 2, S2 = -4 and S1 = -1 the result is -2. The additions run left to right
                // in double, on parts that were each narrowed beforehand.
                return F(com.T1(sh, c, s, r, m) - D(Q) + D(S2) + D(S1));
            }
            float block2(const FormulaTables& t, Pos<4> c, Pos<14> tt, Pos<13> r, Pos<5> m) const
            {
                const float S2 = ind2.sourced(t, sh, c, tt, r, m);
                const float S1 = ind1.sourced(t, sh, c, tt, r, m);
                return F(com.T2(sh, c, tt, r, m) + D(S2) + D(S1));
            }
            float block3(Pos<4> c, Pos<13> r, Pos<5> m) const
            {
                // No industry sum is run for this block; C00371 is added as a ready term to the
                // commodity part.
                return F(com.T3(sh, c, r, m) + D(C00371(c, r, m)));
            }
        };
        Values v;
        v.ind1.BAS = b.coef<4, 14, 1, 13>(1);
        v.ind2.BAS = b.coef<4, 14, 1, 13>(2);
        v.sh = Shares{b.coef<4, 14, 13>(3), b.coef<14>(17), b.coef<14>(18), b.fixed<14, 34>()};
        v.ind1.MAR = b.coef<4, 14, 1, 13, 5>(4);
        v.ind2.MAR = b.coef<4, 14, 1, 13, 5>(5);
        v.com.MAR3 = b.coef<4, 14, 13, 5>(6);
        v.ind1.kA = b.coef<4>(7);
        v.ind2.kA = b.coef<4>(8);
        v.com.C33 = b.coef<4>(9);
        v.ind1.kB = b.coef<4>(10);
        v.ind2.kB = b.coef<4>(11);
        v.com.C37 = b.coef<4>(12);
        v.ind1.PVAL = b.coef<4, 14, 1, 13>(13);
        v.ind2.PVAL = b.coef<4, 14, 1, 13>(14);
        v.com.PVAL3A = b.coef<4, 14, 13>(15);
        v.com.ALPHA_I = b.coef<4, 13>(16);
        // The numbering changes pattern here. Most pairs alternate family 1 and family 2, but 19
        // and 20 are CP and CQ of family 1, and 21 and 22 those of family 2. All four have the
        // same type, so a mix-up would still compile.
        v.ind1.CP = b.coef<4, 1, 13>(19);
        v.ind1.CQ = b.coef<4, 1, 13>(20);
        v.ind2.CP = b.coef<4, 1, 13>(21);
        v.ind2.CQ = b.coef<4, 1, 13>(22);
        v.com.C315 = b.coef<4, 13>(23);
        v.com.C316 = b.coef<4, 13>(24);
        v.ind1.CR = b.coef<4, 14, 1, 13>(25);
        v.ind2.CR = b.coef<4, 14, 1, 13>(26);
        v.C00371 = b.coef<4, 13, 5>(27);
        v.com.C386 = b.coef<4, 14, 13>(28);
        return v;
    });
}

void s00540(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    // No Shares, blocks or binder are set up here; the row sets 4 and 13 and the facts go straight
    // to tinyDiagonal.
    tinyDiagonal<4, 13>(p, smnd, args, {"S00540", 117, kImports, "x0imp", "E_x0impa", 2, false}, errmes);
}

}  // namespace generated::equations
