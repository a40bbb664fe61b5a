// The equation driver m00021 (equations 128 to 141, E_natgdpreal to E_xim) and the
// submatrix procedures of its price-index terms.
#include "generated/eqprices/eqprices.h"
#include "generated/equations/terms.h"

namespace generated::equations {

namespace {

// A regional price index's weights on p0a, one row per r of set 13: block 1 offers, for
// every (i, j), PVAL(i, j, r) * (1.0 / AGG(r)) * C(i, j, r) * (BAS + TAX)(i, j, r); block 2
// merges the margin coefficient M(r, k) at (map3(k), map10(map14(r))). Arguments BAS, TAX,
// PVAL, AGG, C, M.
void priceIndexWeights(const EquationPass& p, TextView smnd, const FormulaArgs& args, const SubmatrixFacts& f,
                       Status& errmes)
{
    // The outer lambda runs with the Binder and looks up arguments and maps; the lambda it returns
    // fills one row. The returned lambda copies the bound coefficients because they are locals of
    // the outer one, while t is a reference to p.tables, which must outlive the whole run. The
    // number in each b.coef call is the 1-based position in the coefficient list of the equation's
    // generatedTerm entry: for s00765 the list {3, 15, 48, 74, 386, 412} makes BAS coefficient 3,
    // AGG coefficient 74 and M coefficient 412.
    runSubmatrix<13>(p, smnd, args, f, errmes, [&](Binder& b) {
        const Coef<4, 14, 13> BAS = b.coef<4, 14, 13>(1);
        const Coef<4, 14, 13> TAX = b.coef<4, 14, 13>(2);
        const Coef<4, 14, 13> PVAL = b.coef<4, 14, 13>(3);
        const Coef<13> AGG = b.coef<13>(4);
        const Coef<4, 14, 13> C = b.coef<4, 14, 13>(5);
        const Coef<13, 5> M = b.coef<13, 5>(6);
        const Map3 map3 = b.map<3, 5, 4>();
        const Map10 map10 = b.map<10, 15, 14>();
        const Map14 map14 = b.map<14, 13, 15>();
        const FormulaTables& t = p.tables;
        const Var<4, 14> p0a{t};
        return [=, &t](RowEntries& e, Pos<13> r) {
            e.block(1);
            forEach<14>(t, [&](Pos<14> j) {
                forEach<4>(t, [&](Pos<4> i) {
                    // The product is formed in the wider type and rounded by F once per entry, so
                    // regrouping it can change the last digits. With PVAL 2, AGG 8, C 3, BAS 5 and
                    // TAX 1 the entry is 2 * 0.125 * 3 * 6 = 4.5. The quotient goes through
                    // factor, which also gets the row's IER.
                    e.put(F(D(PVAL(i, j, r)) * factor(1.0f, AGG(r), e.IER) * D(C(i, j, r)) *
                            (D(BAS(i, j, r)) + D(TAX(i, j, r)))),
                          p0a(i, j));
                });
            });
            // Block 1 has already visited every (i, j), so each column of block 2 is one that the
            // row holds already, and the margin has to be added to that entry rather than replace
            // it. The element n depends on r alone and is therefore looked up once: map14 takes r
            // to set 15 and map10 takes that on to set 14.
            e.block(2);
            const Pos<14> n = map10(map14(r));
            forEach<5>(t, [&](Pos<5> k) { e.put(M(r, k), p0a(map3(k), n)); });
        };
    });
}

// A national price index's weights on its regional index, one row: A(r) * (-1.0 / NAT)
// at r for every r of set 13. Arguments A, NAT.
void nationalWeights(const EquationPass& p, TextView smnd, const FormulaArgs& args, const SubmatrixFacts& f,
                     Status& errmes)
{
    // With no row set given, runSubmatrix<> fills a single row, and the row lambda takes no
    // position. With A(r) = 32 and NAT = 128 the entry at r is 32 * (-1 / 128) = -0.25. If NAT is
    // the total of A, the entries of the row add up to -1 apart from rounding.
    runSubmatrix<>(p, smnd, args, f, errmes, [&](Binder& b) {
        const Coef<13> A = b.coef<13>(1);
        const Coef<> NAT = b.coef<>(2);
        const FormulaTables& t = p.tables;
        const Var<13> v{t};
        return [=, &t](RowEntries& e) {
            e.block(1);
            forEach<13>(t, [&](Pos<13> r) { e.put(F(D(A(r)) * factor(-1.0f, NAT(), e.IER)), v(r)); });
        };
    });
}

// A national price index's share in E_natxigdp: A * (K / NATGDPEX) in the variable's one
// column. Arguments A, NATGDPEX.
void gdpShare(const EquationPass& p, TextView smnd, const FormulaArgs& args, const SubmatrixFacts& f, float K,
              Status& errmes)
{
    // The variable has no set, so its one column is the literal position 1 and no Var is needed. K
    // carries the sign: A = 64 and NATGDPEX = 256 give -0.25 for K = -1 and 0.25 for K = +1. K is
    // copied into the row lambda along with the bound scalars.
    runSubmatrix<>(p, smnd, args, f, errmes, [&](Binder& b) {
        const Coef<> A = b.coef<>(1);
        const Coef<> NATGDPEX = b.coef<>(2);
        return [=](RowEntries& e) {
            e.block(1);
            e.put(F(D(A()) * factor(K, NATGDPEX(), e.IER)), 1);
        };
    });
}

// These two numbers are used both in the facts of several procedures and in kEquations below, so
// that a term and its equation cannot drift apart. The other equations of this driver have one
// generated term at most and repeat their number as a literal in both places.
constexpr int32_t kXi4 = 134;      // E_xi4
constexpr int32_t kNatxigdp = 140;  // E_natxigdp

}  // namespace

// The facts give the procedure's name, the variable's number, the equation's number, both names,
// the count of arguments and a flag. The count matches the length of the coefficient list in the
// term table, here 6. Among the procedures written out in this file, the flag is true where a
// second block returns to columns of the first.
void s00765(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    priceIndexWeights(p, smnd, args, {"S00765", 65, 130, "p0a", "E_xi3", 6, true}, errmes);
}

void s00770(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    factorShares(p, smnd, args, {"S00770", 120, 132, "pi", "E_xi2", 2, false}, errmes);
}

// The three generated terms of E_xi4 share inputs: coefficient 424 goes to s00774 and s00775, and
// 427 goes to s00775 and s00777. A change to the meaning of either one therefore reaches two
// procedures.
void s00774(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    exportDeltax(p, smnd, args, {"S00774", 56, kXi4, "deltax", "E_xi4", 4, false}, errmes);
}

void s00775(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    exportP0a(p, smnd, args, {"S00775", 65, kXi4, "p0a", "E_xi4", 6, true}, errmes);
}

void s00777(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    exportMargins(p, smnd, args, {"S00777", 73, kXi4, "a4marg_i", "E_xi4", 1, false}, errmes);
}

void s00779(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    nationalWeights(p, smnd, args, {"S00779", 145, 135, "xi4", "E_natxi4", 2, false}, errmes);
}

// Same weights as s00765, with the inputs of E_xi5: the list {5, 17, 52, 79, 430, 431} puts BAS5,
// TAX5, PVAL5A and AGGOTH5 in the places that BAS3, TAX3, PVAL3A and AGGCON take there.
void s00782(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    priceIndexWeights(p, smnd, args, {"S00782", 65, 136, "p0a", "E_xi5", 6, true}, errmes);
}

void s00786(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    nationalWeights(p, smnd, args, {"S00786", 141, 137, "xi5", "E_natxi5", 2, false}, errmes);
}

// p0a in E_xi6: block 1 as in E_xi3; block 2 merges C00436(j, r, k) at (map3(k), j) for
// every k (outer) and j of set 14.
void s00789(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    // This cannot use priceIndexWeights because its sixth argument has another shape, (j, r, k)
    // instead of (r, k), and block 2 spreads over every j of set 14 instead of the one element
    // mapped from r.
    const SubmatrixFacts f{"S00789", 65, 138, "p0a", "E_xi6", 6, true};
    runSubmatrix<13>(p, smnd, args, f, errmes, [&](Binder& b) {
        const Coef<4, 14, 13> BAS6 = b.coef<4, 14, 13>(1);
        const Coef<4, 14, 13> TAX6 = b.coef<4, 14, 13>(2);
        const Coef<4, 14, 13> PVAL6A = b.coef<4, 14, 13>(3);
        const Coef<13> AGGOTH6 = b.coef<13>(4);
        const Coef<4, 14, 13> C00435 = b.coef<4, 14, 13>(5);
        const Coef<14, 13, 5> C00436 = b.coef<14, 13, 5>(6);
        const Map3 map3 = b.map<3, 5, 4>();
        const FormulaTables& t = p.tables;
        const Var<4, 14> p0a{t};
        return [=, &t](RowEntries& e, Pos<13> r) {
            e.block(1);
            forEach<14>(t, [&](Pos<14> j) {
                forEach<4>(t, [&](Pos<4> i) {
                    e.put(F(D(PVAL6A(i, j, r)) * factor(1.0f, AGGOTH6(r), e.IER) * D(C00435(i, j, r)) *
                            (D(BAS6(i, j, r)) + D(TAX6(i, j, r)))),
                          p0a(i, j));
                });
            });
            // For a fixed k the whole line of columns (map3(k), j) receives a second amount. If
            // map3 sends two values of k to the same i, that line is visited once for each of
            // them, and all the amounts belong in the sum.
            e.block(2);
            forEach<5>(t, [&](Pos<5> k) {
                forEach<14>(t, [&](Pos<14> j) { e.put(C00436(j, r, k), p0a(map3(k), j)); });
            });
        };
    });
}

// p0a in E_natxi6, one row: C00437(i, j) at (i, j), then C00438(j, k) merged at (map3(k), j).
void s00794(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    // Both coefficients go into the row as they stand: there is no quotient here, so IER is not
    // passed on. As an example of the merge, if map3(2) is 3, the column (3, j) ends up with
    // C00437(3, j) + C00438(j, 2).
    const SubmatrixFacts f{"S00794", 65, 139, "p0a", "E_natxi6", 2, true};
    runSubmatrix<>(p, smnd, args, f, errmes, [&](Binder& b) {
        const Coef<4, 14> C00437 = b.coef<4, 14>(1);
        const Coef<14, 5> C00438 = b.coef<14, 5>(2);
        const Map3 map3 = b.map<3, 5, 4>();
        const FormulaTables& t = p.tables;
        const Var<4, 14> p0a{t};
        return [=, &t](RowEntries& e) {
            e.block(1);
            forEach<14>(t, [&](Pos<14> j) { forEach<4>(t, [&](Pos<4> i) { e.put(C00437(i, j), p0a(i, j)); }); });
            e.block(2);
            forEach<5>(t, [&](Pos<5> k) {
                forEach<14>(t, [&](Pos<14> j) { e.put(C00438(j, k), p0a(map3(k), j)); });
            });
        };
    });
}

void s00798(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    gdpShare(p, smnd, args, {"S00798", 175, kNatxigdp, "natxi2", "E_natxigdp", 2, false}, -1.0f, errmes);
}

void s00799(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    gdpShare(p, smnd, args, {"S00799", 181, kNatxigdp, "natxi5", "E_natxigdp", 2, false}, -1.0f, errmes);
}

void s00800(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    gdpShare(p, smnd, args, {"S00800", 182, kNatxigdp, "natxi6", "E_natxigdp", 2, false}, -1.0f, errmes);
}

void s00801(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    gdpShare(p, smnd, args, {"S00801", 185, kNatxigdp, "natxi4", "E_natxigdp", 2, false}, -1.0f, errmes);
}

// The one share of E_natxigdp with K = +1; the five others pass -1, so natxim enters the row with
// the opposite sign to natxi2 to natxi6.
void s00802(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    gdpShare(p, smnd, args, {"S00802", 188, kNatxigdp, "natxim", "E_natxigdp", 2, false}, 1.0f, errmes);
}

void s00804(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    gdpShare(p, smnd, args, {"S00804", 193, kNatxigdp, "natxi3", "E_natxigdp", 2, false}, -1.0f, errmes);
}

void s00806(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    importPriceShares(p, smnd, args, {"S00806", 121, 141, "pm", "E_xim", 2, false}, errmes);
}

namespace {

// Coefficients: BAS3 ... BAS6 3 ... 6, TAX3 ... TAX6 15 ... 18, PVAL3A 48, PVAL4R 51,
// PVAL5A 52, PVAL6A 53, INVEST 70, AGGINV 72, NATAGGINV 73, AGGCON 74, NATAGGCON 75,
// AGGEXP 76, NATAGGEXP 78, AGGOTH5 79, NATAGGOTH5 80, AGGOTH6 81, NATAGGOTH6 82, IMPCOST 84,
// AGGIMP 85, NATAGGIMP 86, NATGDPEX 103.
constexpr EquationTerm kNatgdpreal[] = {
    simpleTerm(757, 189, 0),
    simpleTerm(758, 190, 0),
    simpleTerm(759, 191, 0),
};
// In these tables the first number is the term, which runs on without a gap from one equation to
// the next, and the second is the variable, ascending within an equation. The third number of a
// simple term is a coefficient from the list above, or 0 where none is named.
constexpr EquationTerm kNatdelb[] = {
    simpleTerm(760, 183, 78, 1),
    simpleTerm(761, 186, 86, 1),
    simpleTerm(762, 192, 0),
};
constexpr EquationTerm kXi3[] = {
    simpleTerm(763, 13, 0),
    simpleTerm(764, 56, 423, 7, 33),
    generatedTerm(765, 65, s00765, {3, 15, 48, 74, 386, 412}),
    simpleTerm(766, 72, 413, 34, 33, 1),
    simpleTerm(767, 76, 413, 34, 33, 1),
};
constexpr EquationTerm kNatxi3[] = {
    simpleTerm(768, 13, 74, 33),
    simpleTerm(769, 193, 75, 1),
};
constexpr EquationTerm kXi2[] = {
    generatedTerm(770, 120, s00770, {70, 72}),
    simpleTerm(771, 136, 0),
};
constexpr EquationTerm kNatxi2[] = {
    simpleTerm(772, 136, 72, 33),
    simpleTerm(773, 175, 73, 1),
};
// The order inside each brace list is the order in which the procedure binds its arguments, so it
// has to change together with the b.coef positions. A generated term also carries the same number
// in its first field and in its procedure's name, as 774 and s00774.
constexpr EquationTerm kXi4Terms[] = {
    generatedTerm(774, 56, s00774, {4, 51, 76, 424}),
    generatedTerm(775, 65, s00775, {4, 16, 51, 76, 424, 427}),
    simpleTerm(776, 69, 429, 33),
    generatedTerm(777, 73, s00777, {427}),
    simpleTerm(778, 145, 0),
};
constexpr EquationTerm kNatxi4[] = {
    generatedTerm(779, 145, s00779, {76, 78}),
    simpleTerm(780, 185, 0),
};
constexpr EquationTerm kXi5[] = {
    simpleTerm(781, 56, 434, 7, 33),
    generatedTerm(782, 65, s00782, {5, 17, 52, 79, 430, 431}),
    simpleTerm(783, 74, 432, 34, 33, 1),
    simpleTerm(784, 76, 432, 34, 33, 1),
    simpleTerm(785, 141, 0),
};
constexpr EquationTerm kNatxi5[] = {
    generatedTerm(786, 141, s00786, {79, 80}),
    simpleTerm(787, 181, 0),
};
constexpr EquationTerm kXi6[] = {
    simpleTerm(788, 56, 441, 7, 33),
    generatedTerm(789, 65, s00789, {6, 18, 53, 81, 435, 436}),
    simpleTerm(790, 75, 436, 34, 33, 1),
    simpleTerm(791, 76, 436, 34, 33, 1),
    simpleTerm(792, 142, 0),
};
constexpr EquationTerm kNatxi6[] = {
    simpleTerm(793, 56, 442, 7),
    generatedTerm(794, 65, s00794, {437, 438}),
    simpleTerm(795, 75, 439, 34, 33, 1),
    simpleTerm(796, 76, 439, 34, 33, 1),
    simpleTerm(797, 182, 82, 1),
};
// Each list names the aggregate first and NATGDPEX (103) second, as gdpShare expects. Swapping
// them would still be two scalars but would turn the share upside down: 64 and 256 would give 4
// instead of 0.25.
constexpr EquationTerm kNatxigdpTerms[] = {
    generatedTerm(798, 175, s00798, {73, 103}),
    generatedTerm(799, 181, s00799, {80, 103}),
    generatedTerm(800, 182, s00800, {82, 103}),
    generatedTerm(801, 185, s00801, {78, 103}),
    generatedTerm(802, 188, s00802, {86, 103}),
    simpleTerm(803, 191, 0),
    generatedTerm(804, 193, s00804, {75, 103}),
};
constexpr EquationTerm kXim[] = {
    simpleTerm(805, 69, 0),
    generatedTerm(806, 121, s00806, {84, 85}),
    simpleTerm(807, 149, 0),
};

constexpr DriverEquation kEquations[] = {
    {"E_natgdpreal", 128, kNatgdpreal},
    {"E_natdelb", 129, kNatdelb},
    {"E_xi3", 130, kXi3},
    {"E_natxi3", 131, kNatxi3},
    {"E_xi2", 132, kXi2},
    {"E_natxi2", 133, kNatxi2},
    {"E_xi4", kXi4, kXi4Terms},
    {"E_natxi4", 135, kNatxi4},
    {"E_xi5", 136, kXi5},
    {"E_natxi5", 137, kNatxi5},
    {"E_xi6", 138, kXi6},
    {"E_natxi6", 139, kNatxi6},
    {"E_natxigdp", kNatxigdp, kNatxigdpTerms},
    {"E_xim", 141, kXim},
};

// Holds exactly the variables that the generated terms above refer to, each with the sets that
// index it and zeros for unused places. Variables met only in simple terms, such as 136, are not
// listed. The sets must agree with the Var types in the procedures, for instance {4, 14} with
// Var<4, 14> for p0a.
constexpr ServedVariable kServed[] = {
    {56, "deltax", {4, 0, 0}},   {65, "p0a", {4, 14, 0}},  {73, "a4marg_i", {15, 5, 0}}, {120, "pi", {1, 13, 0}},
    {121, "pm", {4, 0, 0}},      {141, "xi5", {13, 0, 0}}, {145, "xi4", {13, 0, 0}},     {175, "natxi2", {0, 0, 0}},
    {181, "natxi5", {0, 0, 0}},  {182, "natxi6", {0, 0, 0}}, {185, "natxi4", {0, 0, 0}}, {188, "natxim", {0, 0, 0}},
    {193, "natxi3", {0, 0, 0}},
};

}  // namespace

// The span points into a constexpr table at namespace scope, which has static storage, so it stays
// valid after the call and the caller owns nothing.
std::span<const DriverEquation> m00021Equations() { return kEquations; }

void m00021(const EquationPass& pass, Status& errmes) { walkEquations(kEquations, kServed, pass, "M00021", errmes); }

}  // namespace generated::equations
