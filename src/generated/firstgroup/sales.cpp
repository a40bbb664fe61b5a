// Sales and costs of each commodity and industry from the flows: DIRSALES (the basic
// flows to every user, sent through the regions of set 14), MARSALES (the margins each
// margin commodity earns, through the regions of set 13), COSTS of each industry, and the
// totals of LOSTGOODS over either index. The nesting of each SUM and the point where each
// partial total is rounded are part of the formula and are kept as written.
#include "generated/firstgroup/firstgroup.h"
#include "generated/shared/kernels.h"

namespace firstgroup {

using namespace generated;

// DIRSALES(c,k) = A1 + A2 + A3 + BAS4(c,k) + A4, s = P10(k): A1 (A2) the sum over r in set
// 13 of the sum over j in set 1 of BAS1 (BAS2)(c,s,j,r); A3 the sum over r of BAS3(c,s,r);
// A4 the sum over r of BAS5(c,s,r) + BAS6(c,s,r), both added before the rounding.
void s00085(const FormulaTables& t, TextView doit, const FormulaArgs& args, Status& errmes)
{
    runFormula(t, doit, args, {"S00085", "DIRSALES", 7}, errmes, [&](Binder& b, int32_t&) {
        const auto BAS1 = b.coef<4, 14, 1, 13>(1);
        const auto BAS2 = b.coef<4, 14, 1, 13>(2);
        const auto BAS3 = b.coef<4, 14, 13>(3);
        const auto BAS4 = b.coef<4, 15>(4);
        const auto BAS5 = b.coef<4, 14, 13>(5);
        const auto BAS6 = b.coef<4, 14, 13>(6);
        const auto DIRSALES = b.coef<4, 15>(7);
        const auto p10 = b.map<10, 15, 14>();
        if (!b.ok()) return;
        Nest<4, 15>::run(t, [&](Pos<4> c, Pos<15> k) {
            const Pos<14> s = p10(k);
            const auto overRegionsAndUsers = [&](const Coef<4, 14, 1, 13>& BAS) {
                return sumOver<13>(t, [&](Pos<13> r, double acc) {
                    return acc + sumOver<1>(t, [&](Pos<1> j, double inner) { return inner + BAS(c, s, j, r); });
                });
            };
            const float a1 = overRegionsAndUsers(BAS1);
            const float a2 = overRegionsAndUsers(BAS2);
            const float a3 = sumOver<13>(t, [&](Pos<13> r, double acc) { return acc + BAS3(c, s, r); });
            const float a4 = sumOver<13>(t, [&](Pos<13> r, double acc) { return acc + BAS5(c, s, r) + BAS6(c, s, r); });
            DIRSALES(c, k) = static_cast<float>(static_cast<double>(a1) + a2 + a3 + BAS4(c, k) + a4);
        });
    });
}

// MARSALES(m,k) = B1 + B2 + B3 + B4 + B5, u = P13(k): B1 (B2) the sum over j in set 1 of
// the sum over s in set 14 of the sum over c in set 4 of MAR1 (MAR2)(c,s,j,u,m); B3 the
// sum over c of the sum over s of MAR3(c,s,u,m); B4 the sum over c of MAR4(c,k,m); B5 as
// B3 with MAR5(c,s,u,m) + MAR6(c,s,u,m) added before the rounding.
void s00086(const FormulaTables& t, TextView doit, const FormulaArgs& args, Status& errmes)
{
    runFormula(t, doit, args, {"S00086", "MARSALES", 7}, errmes, [&](Binder& b, int32_t&) {
        const auto MAR1 = b.coef<4, 14, 1, 13, 5>(1);
        const auto MAR2 = b.coef<4, 14, 1, 13, 5>(2);
        const auto MAR3 = b.coef<4, 14, 13, 5>(3);
        const auto MAR4 = b.coef<4, 15, 5>(4);
        const auto MAR5 = b.coef<4, 14, 13, 5>(5);
        const auto MAR6 = b.coef<4, 14, 13, 5>(6);
        const auto MARSALES = b.coef<5, 15>(7);
        const auto p13 = b.map<13, 15, 13>();
        if (!b.ok()) return;
        Nest<5, 15>::run(t, [&](Pos<5> m, Pos<15> k) {
            const Pos<13> u = p13(k);
            const auto overUsers = [&](const Coef<4, 14, 1, 13, 5>& MAR) {
                return sumOver<1>(t, [&](Pos<1> j, double acc) {
                    return acc + sumOver<14>(t, [&](Pos<14> s, double mid) {
                        return mid + sumOver<4>(t, [&](Pos<4> c, double inner) { return inner + MAR(c, s, j, u, m); });
                    });
                });
            };
            const float b1 = overUsers(MAR1);
            const float b2 = overUsers(MAR2);
            const float b3 = sumOver<4>(t, [&](Pos<4> c, double acc) {
                return acc + sumOver<14>(t, [&](Pos<14> s, double inner) { return inner + MAR3(c, s, u, m); });
            });
            const float b4 = sumOver<4>(t, [&](Pos<4> c, double acc) { return acc + MAR4(c, k, m); });
            const float b5 = sumOver<4>(t, [&](Pos<4> c, double acc) {
                return acc + sumOver<14>(t, [&](Pos<14> s, double inner) { return inner + MAR5(c, s, u, m) + MAR6(c, s, u, m); });
            });
            MARSALES(m, k) = static_cast<float>(static_cast<double>(b1) + b2 + b3 + b4 + b5);
        });
    });
}

// COSTS(j,r) = T1 + T2 + T3 + T4 + CAPITAL(j,r) + LAND(j,r) + OTHCOST(j,r): T1 (T3) the
// sum over s in set 14 of the sum over c in set 4 of BAS1 (TAX1)(c,s,j,r); T2 the sum over
// m in set 5 of the sum over s of the sum over c of MAR1(c,s,j,r,m); T4 the sum over o in
// set 10 of LAB_OCC_IND(o,j,r).
void s00089(const FormulaTables& t, TextView doit, const FormulaArgs& args, Status& errmes)
{
    runFormula(t, doit, args, {"S00089", "COSTS", 8}, errmes, [&](Binder& b, int32_t&) {
        const auto BAS1 = b.coef<4, 14, 1, 13>(1);
        const auto MAR1 = b.coef<4, 14, 1, 13, 5>(2);
        const auto TAX1 = b.coef<4, 14, 1, 13>(3);
        const auto LAB_OCC_IND = b.coef<10, 1, 13>(4);
        const auto CAPITAL = b.coef<1, 13>(5);
        const auto LAND = b.coef<1, 13>(6);
        const auto OTHCOST = b.coef<1, 13>(7);
        const auto COSTS = b.coef<1, 13>(8);
        if (!b.ok()) return;
        Nest<1, 13>::run(t, [&](Pos<1> j, Pos<13> r) {
            const auto overSources = [&](const Coef<4, 14, 1, 13>& A) {
                return sumOver<14>(t, [&](Pos<14> s, double acc) {
                    return acc + sumOver<4>(t, [&](Pos<4> c, double inner) { return inner + A(c, s, j, r); });
                });
            };
            const float t1 = overSources(BAS1);
            const float t2 = sumOver<5>(t, [&](Pos<5> m, double acc) {
                return acc + sumOver<14>(t, [&](Pos<14> s, double mid) {
                    return mid + sumOver<4>(t, [&](Pos<4> c, double inner) { return inner + MAR1(c, s, j, r, m); });
                });
            });
            const float t3 = overSources(TAX1);
            const float t4 = sumOver<10>(t, [&](Pos<10> o, double acc) { return acc + LAB_OCC_IND(o, j, r); });
            COSTS(j, r) = static_cast<float>(static_cast<double>(t1) + t2 + t3 + t4 + CAPITAL(j, r) + LAND(j, r) +
                                             OTHCOST(j, r));
        });
    });
}

// LOSTGOODS1(c) = SUM(k in set 15: LOSTGOODS(c,k)).
void s00091(const FormulaTables& t, TextView doit, const FormulaArgs& args, Status& errmes)
{
    runFormula(t, doit, args, {"S00091", "LOSTGOODS1", 2}, errmes, [&](Binder& b, int32_t&) {
        const auto LOSTGOODS = b.coef<4, 15>(1);
        const auto LOSTGOODS1 = b.coef<4>(2);
        if (!b.ok()) return;
        forEach<4>(t, [&](Pos<4> c) {
            LOSTGOODS1(c) = sumOver<15>(t, [&](Pos<15> k, double acc) { return acc + LOSTGOODS(c, k); });
        });
    });
}

// LOSTGOODS2(k) = SUM(c in set 4: LOSTGOODS(c,k)).
void s00092(const FormulaTables& t, TextView doit, const FormulaArgs& args, Status& errmes)
{
    runFormula(t, doit, args, {"S00092", "LOSTGOODS2", 2}, errmes, [&](Binder& b, int32_t&) {
        const auto LOSTGOODS = b.coef<4, 15>(1);
        const auto LOSTGOODS2 = b.coef<15>(2);
        if (!b.ok()) return;
        forEach<15>(t, [&](Pos<15> k) {
            LOSTGOODS2(k) = sumOver<4>(t, [&](Pos<4> c, double acc) { return acc + LOSTGOODS(c, k); });
        });
    });
}

}  // namespace firstgroup
