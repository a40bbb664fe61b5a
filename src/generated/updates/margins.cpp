// The product updates of the margin flows whose second factor is the margin's own price
// change, a long expression of sums over the sources: MAR1 and MAR2 (one routine over
// either industry family) and MAR3. The margin loop is innermost; the sums are formed
// once for each (c, s, i, r) and every element of its margins, as the formula is the same.
// MAR1 and MAR2 form the double-precision products a(k) and bK(K), which enter every sum
// over the sources, once for each (c, s, i, r) and source, and every sum over one set of
// sources in the same pass: each sum keeps its own accumulator and order, so the sums'
// roundings are independent chains the processor overlaps.
#include <algorithm>
#include <vector>

#include "generated/updates/industry.h"

namespace generated::updates {

namespace {

void industryMargins(const UpdateStep& step, const FormulaArgs& args, const UpdateFacts& f, Status& errmes)
{
    const FormulaTables& t = step.tables;
    runUpdate<4, 14, 1, 13, 5>(step, args, f, errmes, [&](Binder& b, const Coef<4, 14, 1, 13, 5>&,
                                                           const Coef<4, 14, 1, 13, 5>& U) {
        const IndustryArrays g(b, true);
        const Map3 m3 = b.map<3, 5, 4>();
        const Map14 m14 = b.map<14, 13, 15>();
        const Map10 m10 = b.map<10, 15, 14>();
        const Pos<14> s34 = b.fixed<14, 34>();
        if (!b.ok()) return;
        // The sums over the margins n, one accumulator for each n.
        std::vector<float> F1(static_cast<std::size_t>(t.size(5))), F2(F1.size());
        forElements<4, 14, 1, 13>(t, [&](Pos<4> c, Pos<14> s, Pos<1> i, Pos<13> r) {
            const Pos<14> R = m10(m14(r));
            const double Q = D(g.Q(c, s, r)), Dm = D(g.DOM(s)), Im = D(g.IMP(s));
            // The leading factors of a(k) and bK(K), the same for every source.
            const double aDom = ((Q * Dm) * D(g.kA(c))) * D(g.CP(c, i, r));
            const double aImp = ((Q * Im) * D(g.kA(c))) * D(g.CP(c, i, r));
            const double bA = ((Q * Dm) * D(g.kA(c))) * D(g.CQ(c, i, r));
            const double bB = ((Q * Dm) * D(g.kB(c))) * D(g.CQ(c, i, r));
            const double gD = ((Q * Dm) * D(g.kB(c))) * D(g.CR(c, s, i, r));
            const double gM = ((Q * Im) * D(g.kA(c))) * D(g.CR(c, s34, i, r));
            auto flow = [&](Pos<14> k) { return D(g.BAS(c, k, i, r)) + D(g.TAX(c, k, i, r)); };
            // Every sum over one set of sources is formed in one pass over the sources, each
            // sum on its own accumulator in its own order: S1, S3, the F1 and S6, S10 over k;
            // S2, the F2, S5 and S7, S11 over K.
            float S1 = 0.0f, S2 = 0.0f, S3 = 0.0f, S4 = 0.0f, S5 = 0.0f;
            float S6 = 0.0f, S7 = 0.0f, S10 = 0.0f, S11 = 0.0f;
            std::fill(F1.begin(), F1.end(), 0.0f);
            std::fill(F2.begin(), F2.end(), 0.0f);
            // The sum over the margins n of one source's margin changes `am`.
            auto ownMargins = [&](const Coef<14, 13, 5>& am, double ak, Pos<14> k) {
                float H = 0.0f;
                forEach<5>(t, [&](Pos<5> n) { H = F(D(H) - (ak * D(g.MAR(c, k, i, r, n))) * D(am(k, r, n))); });
                return H;
            };
            auto sourcedMargins = [&](const Coef<14, 13, 5>& am, double bk, Pos<14> K) {
                float H = 0.0f;
                forEach<5>(t, [&](Pos<5> n) {
                    const float e = F(-(bk * D(g.MAR(c, K, i, r, n))));
                    H = F(D(am(K, r, n)) * D(e) + D(H));
                });
                return H;
            };
            forEach<14>(t, [&](Pos<14> k) {
                const double ak = (aDom * D(g.PVAL(c, k, i, r)) + aImp * D(g.PVAL(c, k, i, r))) * D(g.CR(c, k, i, r));
                S1 = F(D(S1) - ak * D(g.BAS(c, k, i, r)));
                S3 = F(D(S3) - (ak * flow(k)) * D(g.p0a(c, k)));
                forEach<5>(t, [&](Pos<5> n) {
                    float& F1n = F1[static_cast<std::size_t>(n.v - 1)];
                    F1n = F(D(F1n) - ak * D(g.MAR(c, k, i, r, n)));
                });
                S6 = F(D(ownMargins(g.amargOwn, ak, k)) + D(S6));
                S10 = F(D(ownMargins(g.amarg, ak, k)) + D(S10));
            });
            forEach<15>(t, [&](Pos<15> q) {
                const Pos<14> K = m10(q);
                const double bk = (-(bA * D(g.PVAL(c, K, i, r))) + bB * D(g.PVAL(c, K, i, r))) * D(g.CR(c, K, i, r));
                S2 = F(D(S2) - bk * D(g.BAS(c, K, i, r)));
                forEach<5>(t, [&](Pos<5> n) {
                    float& F2n = F2[static_cast<std::size_t>(n.v - 1)];
                    F2n = F(D(F2n) - bk * D(g.MAR(c, K, i, r, n)));
                });
                const float e = F(-bk);
                S5 = F((flow(K) * D(e)) * D(g.p0a(c, K)) + D(S5));
                S7 = F(D(sourcedMargins(g.amargOwn, bk, K)) + D(S7));
                S11 = F(D(sourcedMargins(g.amarg, bk, K)) + D(S11));
            });
            forEach<5>(t, [&](Pos<5> n) {
                const std::size_t at = static_cast<std::size_t>(n.v - 1);
                S4 = F((((D(F2[at]) + D(F1[at])) - gD * D(g.MAR(c, s, i, r, n))) - gM * D(g.MAR(c, s34, i, r, n))) *
                           D(g.p0a(m3(n), R)) +
                       D(S4));
            });
            // S8, S9 (S12, S13): the margin changes `am` at the component's own source and at
            // the imported one.
            auto atSource = [&](const Coef<14, 13, 5>& am, double gX, Pos<14> x) {
                float Sx = 0.0f;
                forEach<5>(t, [&](Pos<5> n) { Sx = F(D(Sx) - (gX * D(g.MAR(c, x, i, r, n))) * D(am(x, r, n))); });
                return Sx;
            };
            const float S8 = atSource(g.amargOwn, gD, s), S9 = atSource(g.amargOwn, gM, s34);
            const float S12 = atSource(g.amarg, gD, s), S13 = atSource(g.amarg, gM, s34);
            forEach<5>(t, [&](Pos<5> m) {
                const float W1 = F(((((-(Q * Dm)) - (Q * Im)) * D(g.demand(i, r)) +
                                     (((D(S2) + D(S1)) - gD * D(g.BAS(c, s, i, r))) - gM * D(g.BAS(c, s34, i, r))) *
                                         D(g.deltax(c))) +
                                    D(S3) + D(S4)) +
                                   D(S5));
                const float W2 = F((((((D(W1) - (gD * flow(s)) * D(g.p0a(c, s))) - (gM * flow(s34)) * D(g.p0a(c, s34))) +
                                      D(S6)) +
                                     D(S7) + D(S8)) +
                                    D(S9)) -
                                   D(g.amargOwn(s, r, m)) * 1.0);
                U(c, s, i, r, m) = F((pct(D(g.p0a(m3(m), R))) -
                                      pct(((((D(W2) + D(S10)) + D(S11)) + D(S12)) + D(S13)) - D(g.amarg(s, r, m)) * 1.0)) *
                                     D(g.MAR(c, s, i, r, m)));
            });
        });
    });
}

// The arrays of MAR3 in the order its procedure takes them.
struct CommodityMargins {
    Coef<4, 14, 13> BAS3;
    Coef<4, 14, 13, 5> MAR3;
    Coef<4, 14, 13> TAX3;
    Coef<4> k33, k37;
    Coef<4, 14, 13> PVAL;
    Coef<4, 13> ALPHA;
    Coef<14> DOM, IMP;
    Coef<4, 14, 13> Q;
    Coef<4, 13> C315, C316;
    Coef<4, 14, 13> C386;
    Coef<4, 13, 5> C387;
    Coef<4, 13> C414;
    Coef<4, 14, 13> C417;
    Coef<13> luxexp, qhous;
    Coef<4> deltax;
    Coef<4, 14> p0a;
    Coef<14, 13, 5> a3marg, amarg;

    explicit CommodityMargins(Binder& b)
        : BAS3(b.coef<4, 14, 13>(1)), MAR3(b.coef<4, 14, 13, 5>(2)), TAX3(b.coef<4, 14, 13>(3)), k33(b.coef<4>(4)),
          k37(b.coef<4>(5)), PVAL(b.coef<4, 14, 13>(6)), ALPHA(b.coef<4, 13>(7)), DOM(b.coef<14>(8)),
          IMP(b.coef<14>(9)), Q(b.coef<4, 14, 13>(10)), C315(b.coef<4, 13>(11)), C316(b.coef<4, 13>(12)),
          C386(b.coef<4, 14, 13>(13)), C387(b.coef<4, 13, 5>(14)), C414(b.coef<4, 13>(15)),
          C417(b.coef<4, 14, 13>(16)), luxexp(b.coef<13>(17)), qhous(b.coef<13>(18)), deltax(b.coef<4>(19)),
          p0a(b.coef<4, 14>(20)), a3marg(b.coef<14, 13, 5>(21)), amarg(b.coef<14, 13, 5>(22))
    {
    }
};

void commodityMargins(const UpdateStep& step, const FormulaArgs& args, const UpdateFacts& f, Status& errmes)
{
    const FormulaTables& t = step.tables;
    runUpdate<4, 14, 13, 5>(step, args, f, errmes, [&](Binder& b, const Coef<4, 14, 13, 5>&,
                                                        const Coef<4, 14, 13, 5>& U) {
        const CommodityMargins g(b);
        const Map3 m3 = b.map<3, 5, 4>();
        const Map14 m14 = b.map<14, 13, 15>();
        const Map10 m10 = b.map<10, 15, 14>();
        const Pos<14> s34 = b.fixed<14, 34>();
        if (!b.ok()) return;
        forElements<4, 14, 13>(t, [&](Pos<4> c, Pos<14> s, Pos<13> r) {
            const Pos<14> R = m10(m14(r));
            const double Q = D(g.Q(c, s, r)), Dm = D(g.DOM(s)), Im = D(g.IMP(s));
            const double h = (-(Q * Dm)) - (Q * Im);
            auto a = [&](Pos<14> k) {
                return ((((Q * Dm) * D(g.k33(c))) * D(g.C315(c, r))) * D(g.PVAL(c, k, r)) +
                        (((Q * Im) * D(g.k33(c))) * D(g.C315(c, r))) * D(g.PVAL(c, k, r))) *
                       D(g.C386(c, k, r));
            };
            auto bK = [&](Pos<14> K) {
                return (-((((Q * Dm) * D(g.k33(c))) * D(g.C316(c, r))) * D(g.PVAL(c, K, r))) +
                        (((Q * Dm) * D(g.k37(c))) * D(g.C316(c, r))) * D(g.PVAL(c, K, r))) *
                       D(g.C386(c, K, r));
            };
            auto q = [&](Pos<14> k) {
                return (((h * D(g.ALPHA(c, r))) * D(g.C315(c, r))) * D(g.PVAL(c, k, r))) * D(g.C386(c, k, r));
            };
            auto gD = [&] { return ((Q * Dm) * D(g.k37(c))) * D(g.C386(c, s, r)); };
            auto gM = [&] { return ((Q * Im) * D(g.k33(c))) * D(g.C386(c, s34, r)); };
            auto flow = [&](Pos<14> k) { return D(g.BAS3(c, k, r)) + D(g.TAX3(c, k, r)); };
            auto overT = [&](auto term) { forEach<15>(t, [&](Pos<15> x) { term(m10(x)); }); };

            float S1 = 0.0f, S2 = 0.0f, S3 = 0.0f;
            forEach<14>(t, [&](Pos<14> k) {
                const float e = F(a(k) * flow(k));
                S1 = F(((-(q(k) * flow(k))) - D(e)) * D(g.p0a(c, k)) + D(S1));
            });
            forEach<5>(t, [&](Pos<5> n) {
                float F1 = 0.0f, F2 = 0.0f;
                forEach<14>(t, [&](Pos<14> k) { F1 = F(D(F1) - a(k) * D(g.MAR3(c, k, r, n))); });
                overT([&](Pos<14> K) { F2 = F(D(F2) - bK(K) * D(g.MAR3(c, K, r, n))); });
                const float e = F((((-(h * D(g.C387(c, r, n))) + D(F1)) + D(F2)) - gD() * D(g.MAR3(c, s, r, n))) -
                                  gM() * D(g.MAR3(c, s34, r, n)));
                S2 = F(D(g.p0a(m3(n), R)) * D(e) + D(S2));
            });
            overT([&](Pos<14> K) {
                const float e = F(-(bK(K) * flow(K)));
                S3 = F(D(g.p0a(c, K)) * D(e) + D(S3));
            });
            // S4 to S7 over the margin changes `am` (S8 to S11: amarg_i).
            auto marginSums = [&](const Coef<14, 13, 5>& am, float& Sa, float& Sb, float& Sc, float& Sd) {
                Sa = Sb = Sc = Sd = 0.0f;
                forEach<14>(t, [&](Pos<14> k) {
                    float H = 0.0f;
                    forEach<5>(t, [&](Pos<5> n) {
                        const float e = F(-(a(k) * D(g.MAR3(c, k, r, n))));
                        H = F(((-(q(k) * D(g.MAR3(c, k, r, n)))) + D(e)) * D(am(k, r, n)) + D(H));
                    });
                    Sa = F(D(H) + D(Sa));
                });
                overT([&](Pos<14> K) {
                    float H = 0.0f;
                    forEach<5>(t, [&](Pos<5> n) { H = F(D(H) - (bK(K) * D(g.MAR3(c, K, r, n))) * D(am(K, r, n))); });
                    Sb = F(D(H) + D(Sb));
                });
                forEach<5>(t, [&](Pos<5> n) { Sc = F(D(Sc) - (gD() * D(g.MAR3(c, s, r, n))) * D(am(s, r, n))); });
                forEach<5>(t, [&](Pos<5> n) { Sd = F(D(Sd) - (gM() * D(g.MAR3(c, s34, r, n))) * D(am(s34, r, n))); });
            };
            float S4, S5, S6, S7, S8, S9, S10, S11;
            marginSums(g.a3marg, S4, S5, S6, S7);
            marginSums(g.amarg, S8, S9, S10, S11);
            forEach<5>(t, [&](Pos<5> m) {
                const float W1 = F((((h * D(g.ALPHA(c, r))) * D(g.luxexp(r)) + (h * (1.0 - D(g.ALPHA(c, r)))) * D(g.qhous(r))) +
                                    ((-(h * D(g.C414(c, r)))) + D(g.C417(c, s, r))) * D(g.deltax(c))) +
                                   D(S1));
                const float W2 =
                    F(((((((((((((D(W1) + D(S2)) + D(S3)) - (gD() * flow(s)) * D(g.p0a(c, s))) -
                                 (gM() * flow(s34)) * D(g.p0a(c, s34))) +
                                D(S4)) +
                               D(S5)) +
                              D(S6)) +
                             D(S7)) -
                            D(g.a3marg(s, r, m)) * 1.0) +
                           D(S8)) +
                          D(S9)) +
                         D(S10)) +
                      D(S11));
                U(c, s, r, m) = F((pct(D(g.p0a(m3(m), R))) - pct(D(W2) - D(g.amarg(s, r, m)) * 1.0)) *
                                  D(g.MAR3(c, s, r, m)));
            });
        });
    });
}

}  // namespace

void s01365(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    industryMargins(step, args, {"S01365", "MAR1", 7, 18, 2}, errmes);
}

void s01366(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    industryMargins(step, args, {"S01366", "MAR2", 8, 18, 2}, errmes);
}

void s01367(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    commodityMargins(step, args, {"S01367", "MAR3", 9, 23, 2}, errmes);
}

}  // namespace generated::updates
