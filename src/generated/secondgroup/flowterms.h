// The term code of the flow formulas: the sums over the basic flows, taxes, margins and
// purchase values of one user kind, written once for the first kind (BAS1, TAX1, MAR1,
// PVAL1A, C00031, C00035, C00295, C00296, C00317) and shared by the second kind's formulas
// (BAS2, TAX2, MAR2, PVAL2A, C00032, C00036, C00303, C00304, C00350), which repeat the same
// terms in the same order. A member binds the roles to its own argument positions
// (FlowRoles); its shape (the functions below) keeps its loop order, its sums and their
// accumulators, what it holds in single precision and whether a base coefficient is added.
//
// Every term is formed in double precision left to right as written; an accumulator is
// rounded after every step; a term written -(X) under a SUM is subtracted from it.
#pragma once

#include <cstdint>

#include "core/ftext.h"
#include "core/status.h"
#include "generated/shared/kernels.h"

namespace secondgroup {

// The argument position (from 1) of each role in one procedure; 0: the role is not taken.
struct FlowRoles {
    int8_t bas = 0;   // BAS1 | BAS2       (S4, S14, S1, S13)
    int8_t tax = 0;   // TAX1 | TAX2       (S4, S14, S1, S13)
    int8_t mar = 0;   // MAR1 | MAR2       (S4, S14, S1, S13, S5)
    int8_t pval = 0;  // PVAL1A | PVAL2A   (S4, S14, S1, S13)
    int8_t ca = 0;    // C00031 | C00032   (S4)
    int8_t cb = 0;    // C00035 | C00036   (S4)
    int8_t dom = 0;   // IS_DOM            (S14)
    int8_t imp = 0;   // IS_IMP            (S14)
    int8_t q1 = 0;    // C00288 | C00297   (S4, S1, S13)
    int8_t q2 = 0;    // C00290 | C00299
    int8_t q3 = 0;    // C00291 | C00300
    int8_t q4 = 0;    // C00292 | C00301
    int8_t cr = 0;    // C00295 | C00303   (S4, S1, S13)
    int8_t cs = 0;    // C00296 | C00304   (S4, S1, S13)
    int8_t rec = 0;   // C00317 | C00350   (S4, S14, S1, S13)
    int8_t base = 0;  // the coefficient the sums are added to, over the result's sets
    int8_t written = 0;
};

// The roles bound for one call.
struct Flows {
    generated::Coef<4, 14, 1, 13> bas, tax, pval, rec;
    generated::Coef<4, 14, 1, 13, 5> mar;
    generated::Coef<4> ca, cb;
    generated::Coef<14> dom, imp;
    generated::Coef<4, 1, 13> q1, q2, q3, q4, cr, cs;
};

Flows bindFlows(generated::Binder& b, const FlowRoles& roles);


inline double wide(float x) { return static_cast<double>(x); }

using generated::Pos;

// The products the formulas share; k and j are the current S1 and S13 elements, u an S4
// position, x and y S14 positions.
// KA = -(q1 ca cr pval(y)) + tax(y) dom(y) cb - q4 cr pval(y), y = x
inline double KA(const Flows& f, Pos<4> u, Pos<14> x, Pos<1> k, Pos<13> j)
{
    const double a = -(wide(f.q1(u, k, j)) * wide(f.ca(u)) * wide(f.cr(u, k, j)) * wide(f.pval(u, x, k, j)));
    const double b = a + wide(f.tax(u, x, k, j)) * wide(f.dom(x)) * wide(f.cb(u));
    return b - wide(f.q4(u, k, j)) * wide(f.cr(u, k, j)) * wide(f.pval(u, x, k, j));
}
// KB = q1 ca cs pval(x) - q3 cs pval(x)
inline double KB(const Flows& f, Pos<4> u, Pos<14> x, Pos<1> k, Pos<13> j)
{
    return wide(f.q1(u, k, j)) * wide(f.ca(u)) * wide(f.cs(u, k, j)) * wide(f.pval(u, x, k, j)) -
           wide(f.q3(u, k, j)) * wide(f.cs(u, k, j)) * wide(f.pval(u, x, k, j));
}
// bas(x) w(x) c cr|cs pval(y): the product G, Hd and He are built from.
inline double weighted(const Flows& f, const generated::Coef<14>& w, const generated::Coef<4>& c,
                       const generated::Coef<4, 1, 13>& q, Pos<4> u, Pos<14> x, Pos<14> y, Pos<1> k, Pos<13> j)
{
    return wide(f.bas(u, x, k, j)) * wide(w(x)) * wide(c(u)) * wide(q(u, k, j)) * wide(f.pval(u, y, k, j));
}
// G = bas(x) dom(x) ca cr pval(y) + bas(x) imp(x) ca cr pval(y)
inline double G(const Flows& f, Pos<4> u, Pos<14> x, Pos<14> y, Pos<1> k, Pos<13> j)
{
    return weighted(f, f.dom, f.ca, f.cr, u, x, y, k, j) + weighted(f, f.imp, f.ca, f.cr, u, x, y, k, j);
}
// Hd = bas(x) dom(x) ca cs pval(y); He the same with cb
inline double Hd(const Flows& f, Pos<4> u, Pos<14> x, Pos<14> y, Pos<1> k, Pos<13> j)
{
    return weighted(f, f.dom, f.ca, f.cs, u, x, y, k, j);
}
inline double He(const Flows& f, Pos<4> u, Pos<14> x, Pos<14> y, Pos<1> k, Pos<13> j)
{
    return weighted(f, f.dom, f.cb, f.cs, u, x, y, k, j);
}
// H = -(Hd) + He
inline double H(const Flows& f, Pos<4> u, Pos<14> x, Pos<14> y, Pos<1> k, Pos<13> j)
{
    return -Hd(f, u, x, y, k, j) + He(f, u, x, y, k, j);
}
// bas(x) + tax(x): the flow at purchasers' prices without margins
inline double flow(const Flows& f, Pos<4> u, Pos<14> x, Pos<1> k, Pos<13> j)
{
    return wide(f.bas(u, x, k, j)) + wide(f.tax(u, x, k, j));
}
// The product bas(u,x) w(x) v(u) rec(u,y) last(u,y) of the weighted families: with
// `imports` w = imp, v = ca and y the fixed element 34; otherwise w = dom, v = cb, y = x.
template <class Last>
double weightedFlowTerm(const Flows& f, bool imports, Pos<4> u, Pos<14> x, Pos<14> e34, Pos<1> k, Pos<13> j,
                        Last last)
{
    const Pos<14> y = imports ? e34 : x;
    const double w = wide(imports ? f.imp(x) : f.dom(x));
    const double v = wide(imports ? f.ca(u) : f.cb(u));
    return wide(f.bas(u, x, k, j)) * w * v * wide(f.rec(u, y, k, j)) * last(u, y);
}

// W = -(dom(34) cb) - imp(34) ca
inline double W34(const Flows& f, Pos<4> u, Pos<14> e34)
{
    return -(wide(f.dom(e34)) * wide(f.cb(u))) - wide(f.imp(e34)) * wide(f.ca(u));
}


// --- Shapes (flowterms.cpp, rowtotals.cpp) --------------------------------------------------
// Each computes one formula of its shape for a member: its facts, its roles, and its
// result over the sets given first. A bound base is added last.
// (S4, S14, S13): base + SUM(S1: -(KA rec flow))
void taxBracketFlow(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, const generated::FormulaFacts& facts,
              const FlowRoles& roles, Status& errmes);
// (S13, S5): (A + B) + C over the KA, KB and q2 margin terms
void marginTotals(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, const generated::FormulaFacts& facts,
              const FlowRoles& roles, Status& errmes);
// (S4, S15, S13): base + SUM(S1: -(KB(P10(q)) rec flow))
void kbFlow(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, const generated::FormulaFacts& facts,
              const FlowRoles& roles, Status& errmes);
// (S4, S13): base + SUM(S1: -(q2 rec(34) flow(34)))
void q2Flow34(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, const generated::FormulaFacts& facts,
              const FlowRoles& roles, Status& errmes);
// (S14, S13, S5): base + SUM(S1: SUM(S4: -(KA rec mar)))
void kaMargins(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, const generated::FormulaFacts& facts,
              const FlowRoles& roles, Status& errmes);
// (S15, S13, S5): base + SUM(S1: SUM(S4: -(KB(P10(q)) rec mar)))
void kbMargins(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, const generated::FormulaFacts& facts,
              const FlowRoles& roles, Status& errmes);
// (S13, S5): base + SUM(S1: SUM(S4: -(q2 rec(34) mar(34))))
void q2Margins34(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, const generated::FormulaFacts& facts,
              const FlowRoles& roles, Status& errmes);
// (S4, S14, S13): base + SUM(S1: -(G(34,p) rec flow))
void gFlow34(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, const generated::FormulaFacts& facts,
              const FlowRoles& roles, Status& errmes);
// (S4, S13, S5): ((B + A) + C) + base, the G, H and W sums at 34
void marginTriple34(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, const generated::FormulaFacts& facts,
              const FlowRoles& roles, Status& errmes);
// (S4, S15, S13): base + SUM(S1: flow * -(H(34,P10(q)) rec))
void hFlow34(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, const generated::FormulaFacts& facts,
              const FlowRoles& roles, Status& errmes);
// (S4, S13): base + SUM(S1: W bas(34) rec(34) flow(34))
void w34Flow(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, const generated::FormulaFacts& facts,
              const FlowRoles& roles, Status& errmes);
// (S4, S13, S5): base + SUM(S1: W bas(34) rec(34) mar(34))
void w34Margins(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, const generated::FormulaFacts& facts,
              const FlowRoles& roles, Status& errmes);
// (S1, S13, S5): SUM(S14: SUM(S4: pval rec mar)), or its negated twin
void pvalMargins(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, const generated::FormulaFacts& facts,
              const FlowRoles& roles, bool negated, Status& errmes);
// (S15, S13, S5): (((T2 + T1) + T3) + T4) + base over the margins
void gHMargins(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, const generated::FormulaFacts& facts,
              const FlowRoles& roles, Status& errmes);
// (S4, S15, S13): base + SUM(S1: -(bas w v rec flow))
void weightedFlow(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, const generated::FormulaFacts& facts,
              const FlowRoles& roles, bool imports, Status& errmes);
// (S15, S13, S5): base + SUM(S1: SUM(S4: -(bas w v rec mar)))
void weightedMargins(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, const generated::FormulaFacts& facts,
              const FlowRoles& roles, bool imports, Status& errmes);
// (S4, S15, S13): (((T2 + T1) + T3) + T4) + base over the flows
void rowFourSums(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, const generated::FormulaFacts& facts,
              const FlowRoles& roles, Status& errmes);
// (S4, S13): ((T2 + T1) + T3) + base at the fixed element 34
void rowAt34(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, const generated::FormulaFacts& facts,
              const FlowRoles& roles, Status& errmes);
// (S4, S13): (T2 + T1) + T3 of the KA, KB and q2 terms with the flows
void taxRowTotals(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, const generated::FormulaFacts& facts,
              const FlowRoles& roles, Status& errmes);
// (S4, S1, S13): SUM(S14: pval rec bas)
void pvalFlows(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, const generated::FormulaFacts& facts,
              const FlowRoles& roles, Status& errmes);
// (Sa, S15, S14), a row of Sa through subset Subset: base + SUM(S13: SUM(S1: -(G(P10(q),s) rec flow))),
// the imp term held in single precision with `holds`
template <int Subset, int Small>
void rowG(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, const generated::FormulaFacts& facts,
              const FlowRoles& roles, bool holds, Status& errmes);
// (Sa, S15, S15): base + SUM(S13: SUM(S1: flow * -((He + -Hd) rec))), T1 and T2 held with `holds`
template <int Subset, int Small>
void rowH(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, const generated::FormulaFacts& facts,
              const FlowRoles& roles, bool holds, Status& errmes);
// (Sa, S15): base + SUM(S13: SUM(S1: -(bas w v rec flow)))
template <int Subset, int Small>
void rowW(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, const generated::FormulaFacts& facts,
              const FlowRoles& roles, bool imports, Status& errmes);
// (Sa, S15): (((T2 + T1) + T3) + T4) + base over (S13, S1, ...)
template <int Subset, int Small>
void subsetRowFourSums(const generated::FormulaTables& t, TextView doit, const generated::FormulaArgs& args, const generated::FormulaFacts& facts,
              const FlowRoles& roles, Status& errmes);

}  // namespace secondgroup
