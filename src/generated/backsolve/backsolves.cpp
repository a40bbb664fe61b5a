// The four backsolves and their driver. Every expression is evaluated in double precision
// left to right and rounded where it is stored: an element of the result, a running sum
// (after each addition) or x3a's D. No operation is guarded; the check after the loops
// reports any arithmetic problem.
#include <string>
#include <vector>

#include "foundation/arith.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "generated/backsolve/backsolve.h"
#include "generated/equations/terms.h"
#include "generated/shared/kernels.h"
#include "generated/shared/storeargs.h"
#include "generated/stores/vaskstores.h"

namespace generated::backsolve {

using equations::D;
using equations::F;
using equations::Map10;
using equations::Map14;
using equations::Map3;

namespace {

// The frame of a backsolve: the check before, the binding and calculation, the check after,
// and the trace line under `trace` on a failure.
template <class Body>
void runBacksolve(const FormulaTables& t, const FormulaArgs& args, int32_t arrays, std::string_view variable,
                  std::string_view equation, std::string_view trace, Status& errmes, Body body)
{
    const std::string name = std::string(" backsolve for variable \"").append(variable) + "\"";
    const std::string using_ = std::string(" using equation \"").append(equation) + "\"";
    zkaprw(" before calculating" + name, using_, errmes);
    if (failed(trace, errmes)) return;
    Binder b(t, args, arrays, errmes);
    if (b.ok()) body(b);
    if (errmes.failed()) return peretm(trace, errmes);
    zkaprw(" while calculating" + name, using_, errmes);
    if (errmes.failed()) peret(trace);
}

// R(r): the position in set 14 of element r of set 13, through sets 15.
struct RegionSource {
    Map14 m14;
    Map10 m10;
    Pos<14> operator()(Pos<13> r) const { return m10(m14(r)); }
};

// The arrays of one industry-indexed flow family (x2c: BAS2, MAR2, ...; x1c: BAS1, MAR1, ...)
// in the order the backsolve takes them.
struct FlowFamily {
    Coef<4, 14, 1, 13> BAS;
    Coef<4, 14, 1, 13, 5> MAR;
    Coef<4, 14, 1, 13> TAX;
    Coef<4> Ck;        // C00032 (C00031)
    Coef<4, 14, 1, 13> PVAL;
    Coef<4, 1, 13> Cp;  // C00303 (C00295)
    Coef<4, 1, 13> Cq;  // C00304 (C00296)
    Coef<4, 14, 1, 13> Cr;  // C00350 (C00317)
    Coef<4, 1, 13> result;
    Coef<1, 13> demand;  // y (z)
    Coef<4> deltax;
    Coef<4, 14> p0a;
    Coef<14, 13, 5> amargOwn;  // a2marg_ij (a1marg_ij)
    Coef<14, 13, 5> amarg;

    explicit FlowFamily(Binder& b)
        : BAS(b.coef<4, 14, 1, 13>(1)), MAR(b.coef<4, 14, 1, 13, 5>(2)), TAX(b.coef<4, 14, 1, 13>(3)),
          Ck(b.coef<4>(4)), PVAL(b.coef<4, 14, 1, 13>(5)), Cp(b.coef<4, 1, 13>(6)), Cq(b.coef<4, 1, 13>(7)),
          Cr(b.coef<4, 14, 1, 13>(8)), result(b.coef<4, 1, 13>(9)), demand(b.coef<1, 13>(10)), deltax(b.coef<4>(11)),
          p0a(b.coef<4, 14>(12)), amargOwn(b.coef<14, 13, 5>(13)), amarg(b.coef<14, 13, 5>(14))
    {
    }
};

// x2c and x1c: -((-(demand * 1.0) + A) + E), A over the sources of set 14, E over those of
// set 15 through map 10.
void flowBacksolve(const FormulaTables& t, const FormulaArgs& args, std::string_view variable, std::string_view equation,
                   std::string_view trace, Status& errmes)
{
    runBacksolve(t, args, 14, variable, equation, trace, errmes, [&](Binder& b) {
        const FlowFamily f(b);
        const Map3 m3 = b.map<3, 5, 4>();
        const RegionSource R{b.map<14, 13, 15>(), b.map<10, 15, 14>()};
        if (!b.ok()) return;
        // The bracket of source k: its flow value and margins, (BAS + TAX) x p0a + BAS x deltax + B,
        // B the running sum over the margins. Both sums take it at the sources of set 15.
        auto bracket = [&](Pos<4> c, Pos<14> k, Pos<1> i, Pos<13> r) {
            float B = 0.0f;
            forEach<5>(t, [&](Pos<5> m) {
                B = F(D(B) + ((D(f.p0a(m3(m), R(r))) + D(f.amargOwn(k, r, m))) + D(f.amarg(k, r, m))) *
                                 D(f.MAR(c, k, i, r, m)));
            });
            return (D(f.BAS(c, k, i, r)) + D(f.TAX(c, k, i, r))) * D(f.p0a(c, k)) + D(f.BAS(c, k, i, r)) * D(f.deltax(c)) +
                   D(B);
        };
        // The value of source k in the sum: Ck * Cp_or_Cq * PVAL * Cr * its bracket.
        auto source = [&](Pos<4> c, Pos<14> k, Pos<1> i, Pos<13> r, const Coef<4, 1, 13>& share, double value) {
            return D(f.Ck(c)) * D(share(c, i, r)) * D(f.PVAL(c, k, i, r)) * D(f.Cr(c, k, i, r)) * value;
        };
        std::vector<double> brackets(static_cast<std::size_t>(t.size(14)));
        const auto bracketOf = [&](Pos<14> k) { return brackets[static_cast<std::size_t>(k.v - 1)]; };
        Nest<4, 1, 13>::run(t, [&](Pos<4> c, Pos<1> i, Pos<13> r) {
            forEach<14>(t, [&](Pos<14> k) { brackets[static_cast<std::size_t>(k.v - 1)] = bracket(c, k, i, r); });
            float A = 0.0f;
            forEach<14>(t, [&](Pos<14> s) { A = F(D(A) - source(c, s, i, r, f.Cp, bracketOf(s))); });
            float E = 0.0f;
            const Map10 m10 = R.m10;
            forEach<15>(t, [&](Pos<15> q) { E = F(D(E) + source(c, m10(q), i, r, f.Cq, bracketOf(m10(q)))); });
            f.result(c, i, r) = F(-((-(D(f.demand(i, r)) * 1.0) + D(A)) + D(E)));
        });
    });
}

}  // namespace

void s01355(const FormulaTables& t, const FormulaArgs& args, Status& errmes)
{
    runBacksolve(t, args, 12, "x1laboi", "E_x1laboi", "S01355", errmes, [&](Binder& b) {
        const Coef<1, 13> C29 = b.coef<1, 13>(1), C30 = b.coef<1, 13>(2), C39 = b.coef<1, 13>(3);
        const Coef<10, 1, 13> C131 = b.coef<10, 1, 13>(4);
        const Coef<1, 13> p1lab = b.coef<1, 13>(5), a1lab = b.coef<1, 13>(6), x1prim = b.coef<1, 13>(7),
                          xi_fac = b.coef<1, 13>(8);
        const Coef<> V25 = b.coef<>(9);
        const Coef<1, 13, 10> x1laboi = b.coef<1, 13, 10>(10);
        const Coef<1, 13> pwagei = b.coef<1, 13>(11), arpri = b.coef<1, 13>(12);
        if (!b.ok()) return;
        // Storage order of x1laboi is (i, r, o) with i fastest; the loops run r, then i, then o.
        forEach<13>(t, [&](Pos<13> r) {
            forEach<1>(t, [&](Pos<1> i) {
                forEach<10>(t, [&](Pos<10> o) {
                    x1laboi(i, r, o) =
                        F(-((D(C29(i, r)) - D(C30(i, r))) * D(p1lab(i, r)) - (1.0 - D(C29(i, r))) * D(a1lab(i, r)) -
                            D(C39(i, r)) * D(x1prim(i, r)) - D(C29(i, r)) * D(xi_fac(i, r)) -
                            D(C131(o, i, r)) * D(V25()) + D(C30(i, r)) * D(pwagei(i, r)) +
                            D(C30(i, r)) * D(arpri(i, r))));
                });
            });
        });
    });
}

void s01356(const FormulaTables& t, const FormulaArgs& args, Status& errmes)
{
    runBacksolve(t, args, 21, "x3a", "E_x3a", "S01356", errmes, [&](Binder& b) {
        const Coef<4, 14, 13> BAS3 = b.coef<4, 14, 13>(1);
        const Coef<4, 14, 13, 5> MAR3 = b.coef<4, 14, 13, 5>(2);
        const Coef<4, 14, 13> TAX3 = b.coef<4, 14, 13>(3);
        const Coef<4> C33 = b.coef<4>(4), C37 = b.coef<4>(5);
        const Coef<4, 14, 13> PVAL3A = b.coef<4, 14, 13>(6);
        const Coef<4, 13> ALPHA = b.coef<4, 13>(7);
        const Coef<14> IS_DOM = b.coef<14>(8), IS_IMP = b.coef<14>(9);
        const Coef<4, 13> C315 = b.coef<4, 13>(10), C316 = b.coef<4, 13>(11);
        const Coef<4, 14, 13> C386 = b.coef<4, 14, 13>(12);
        const Coef<4, 13, 5> C387 = b.coef<4, 13, 5>(13);
        const Coef<4, 13> C414 = b.coef<4, 13>(14);
        const Coef<4, 14, 13> x3a = b.coef<4, 14, 13>(15);
        const Coef<13> luxexp = b.coef<13>(16), qhous = b.coef<13>(17);
        const Coef<4> deltax = b.coef<4>(18);
        const Coef<4, 14> p0a = b.coef<4, 14>(19);
        const Coef<14, 13, 5> a3marg = b.coef<14, 13, 5>(20), amarg = b.coef<14, 13, 5>(21);
        const Map3 m3 = b.map<3, 5, 4>();
        const Map10 m10 = b.map<10, 15, 14>();
        const RegionSource R{b.map<14, 13, 15>(), m10};
        const Pos<14> s34 = b.fixed<14, 34>();
        if (!b.ok()) return;

        auto W = [&](Pos<4> c, Pos<14> k, Pos<13> r) {
            return (D(BAS3(c, k, r)) + D(TAX3(c, k, r))) * D(p0a(c, k)) + D(BAS3(c, k, r)) * D(deltax(c));
        };
        auto G = [&](Pos<4> c, Pos<14> k, Pos<13> r, Pos<5> m) {
            return ((D(p0a(m3(m), R(r))) + D(a3marg(k, r, m))) + D(amarg(k, r, m))) * D(MAR3(c, k, r, m));
        };
        // T = sum over m of G(k, m), a running sum.
        auto sumG = [&](Pos<4> c, Pos<14> k, Pos<13> r) {
            float T = 0.0f;
            forEach<5>(t, [&](Pos<5> m) { T = F(D(T) + G(c, k, r, m)); });
            return T;
        };
        // ALPHA * C315 * PVAL3A * C386, the lead factor of S1, S3 and S4.
        auto lead = [&](Pos<4> c, Pos<14> k, Pos<13> r) {
            return D(ALPHA(c, r)) * D(C315(c, r)) * D(PVAL3A(c, k, r)) * D(C386(c, k, r));
        };
        // S3 (margins a3marg) or S4 (amarg).
        auto marginSum = [&](Pos<4> c, Pos<13> r, const Coef<14, 13, 5>& a) {
            float S = 0.0f;
            forEach<5>(t, [&](Pos<5> m) {
                float T = 0.0f;
                forEach<14>(t, [&](Pos<14> k) { T = F(D(T) + lead(c, k, r) * D(MAR3(c, k, r, m)) * D(a(k, r, m))); });
                S = F(D(S) + D(T));
            });
            return S;
        };

        // The sums that do not depend on the flow's source s, formed once for each (c, r)
        // before the sources' elements take them (none when there is no source).
        struct SourceFree {
            double H;
            float S1, S2, S3, S4, S5, S6, S8, S13, S14;
        };
        if (t.size(14) == 0) return;
        std::vector<SourceFree> sourceFree(static_cast<std::size_t>(t.size(4)));
        forEach<13>(t, [&](Pos<13> r) {
            forEach<4>(t, [&](Pos<4> c) {
                SourceFree& a = sourceFree[static_cast<std::size_t>(c.v - 1)];
                a.H = (-(D(ALPHA(c, r)) * D(luxexp(r))) - (1.0 - D(ALPHA(c, r))) * D(qhous(r))) +
                      D(C414(c, r)) * D(deltax(c));
                a.S1 = 0.0f;
                forEach<14>(t, [&](Pos<14> k) {
                    a.S1 = F(D(a.S1) + lead(c, k, r) * (D(BAS3(c, k, r)) + D(TAX3(c, k, r))) * D(p0a(c, k)));
                });
                a.S2 = 0.0f;
                forEach<5>(t, [&](Pos<5> m) { a.S2 = F(D(a.S2) + D(C387(c, r, m)) * D(p0a(m3(m), R(r)))); });
                a.S3 = marginSum(c, r, a3marg);
                a.S4 = marginSum(c, r, amarg);
                a.S5 = 0.0f;
                a.S14 = 0.0f;
                forEach<14>(t, [&](Pos<14> k) {
                    const double WT = W(c, k, r) + D(sumG(c, k, r));
                    a.S5 = F(D(a.S5) - D(C33(c)) * D(C315(c, r)) * D(PVAL3A(c, k, r)) * D(C386(c, k, r)) * WT);
                    a.S14 = F(D(a.S14) - D(PVAL3A(c, k, r)) * D(C386(c, k, r)) * WT);
                });
                a.S6 = 0.0f;
                a.S8 = 0.0f;
                forEach<15>(t, [&](Pos<15> q) {
                    const Pos<14> k = m10(q);
                    const double WT = W(c, k, r) + D(sumG(c, k, r));
                    a.S6 = F(D(a.S6) + D(C33(c)) * D(C316(c, r)) * D(PVAL3A(c, k, r)) * D(C386(c, k, r)) * WT);
                    a.S8 = F(D(a.S8) - D(PVAL3A(c, k, r)) * D(C386(c, k, r)) * WT);
                });
                a.S13 = sumG(c, s34, r);
            });
            forEach<14>(t, [&](Pos<14> s) {
                forEach<4>(t, [&](Pos<4> c) {
                    const SourceFree& a = sourceFree[static_cast<std::size_t>(c.v - 1)];
                    const double H = a.H;
                    const float S1 = a.S1, S2 = a.S2, S3 = a.S3, S4 = a.S4, S5 = a.S5, S6 = a.S6, S8 = a.S8;
                    const float S7 = sumG(c, s, r);
                    // S9 to S12 are formed exactly as S1 to S4: the same values.
                    const float S9 = S1, S10 = S2, S11 = S3, S12 = S4, S13 = a.S13, S14 = a.S14;
                    const float Dv =
                        F((-((((((H + D(S1)) + D(S2)) + D(S3)) + D(S4)) * 1.0 + D(S5)) + D(S6)) -
                           (-((W(c, s, r) + D(S7)) * D(C386(c, s, r))) + D(C316(c, r)) * D(S8)) * D(C37(c))) *
                          D(IS_DOM(s)));
                    x3a(c, s, r) =
                        F((-((((H + D(S9)) + D(S10)) + D(S11)) + D(S12)) -
                           (-((W(c, s34, r) + D(S13)) * D(C386(c, s34, r))) + D(C315(c, r)) * D(S14)) * D(C33(c))) *
                              D(IS_IMP(s)) +
                          D(Dv));
                });
            });
        });
    });
}

void s01357(const FormulaTables& t, const FormulaArgs& args, Status& errmes)
{
    flowBacksolve(t, args, "x2c", "E_x2c", "S01357", errmes);
}

void s01358(const FormulaTables& t, const FormulaArgs& args, Status& errmes)
{
    flowBacksolve(t, args, "x1c", "E_x1c", "S01358", errmes);
}

// clang-format off
const std::array<BacksolveRow, 4> kBacksolves = {{
    {s01355, "x1laboi", "E_x1laboi", {29, 30, 39, 131}, {15, 16, 17, 18, 25, 26, 206, 207}},
    {s01356, "x3a", "E_x3a", {3, 9, 15, 33, 37, 48, 120, 128, 129, 315, 316, 386, 387, 414},
     {38, 47, 48, 56, 65, 72, 76}},
    {s01357, "x2c", "E_x2c", {2, 8, 14, 32, 45, 303, 304, 350}, {31, 37, 56, 65, 71, 76}},
    {s01358, "x1c", "E_x1c", {1, 7, 13, 31, 42, 295, 296, 317}, {2, 12, 56, 65, 70, 76}},
}};
// clang-format on

void m00033(const FormulaTables& t, Status& errmes)
{
    for (const BacksolveRow& row : kBacksolves) {
        if (t.ECHO1 != 0) {
            zkto2(" Backsolving for variable '%t'", " using equation '%t'", row.variable, row.equation, 0, 0, errmes);
            if (failed("M00033", errmes)) return;
        }
        const std::vector<stores::StoreArray<float>*> arrays = storeArrays(row.coefficients, row.variables);
        row.procedure(t, FormulaArgs{.arrays = arrays}, errmes);
        if (failed("M00033", errmes)) return;
    }
}

}  // namespace generated::backsolve
