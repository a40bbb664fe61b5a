// The first equation driver, m00014 (equations 9 to 44, E_curcap to E_nattaxrev2), and
// its ten submatrix procedures.
#include "generated/equations/equations.h"
#include "generated/equations/terms.h"

namespace generated::equations {

namespace {

// p0a in E_taxrev1 and E_taxrev2, one row per r in set 13, four blocks over the sources:
// A over set 14, B through map3 and map10(map14(r)), C over set 15 through map10, D at
// element 34 of set 14. Arguments A, B, C, D in this order.
void fourBlockPrices(const EquationPass& p, TextView smnd, const FormulaArgs& args, const SubmatrixFacts& f,
                     Status& errmes)
{
    runSubmatrix<13>(p, smnd, args, f, errmes, [&](Binder& b) {
        // The number given to coef is a 1-based place in the term's argument list: for term 424
        // the list {318, 319, 320, 321} supplies A, B, C and Dd in turn.
        const Coef<4, 14, 13> A = b.coef<4, 14, 13>(1);
        const Coef<13, 5> B = b.coef<13, 5>(2);
        const Coef<4, 15, 13> C = b.coef<4, 15, 13>(3);
        const Coef<4, 13> Dd = b.coef<4, 13>(4);
        const Map3 map3 = b.map<3, 5, 4>();
        const Map10 map10 = b.map<10, 15, 14>();
        const Map14 map14 = b.map<14, 13, 15>();
        const Pos<14> s34 = b.fixed<14, 34>();
        const FormulaTables& t = p.tables;
        const Var<4, 14> p0a{t};
        // The row function outlives the binder call, so the handles are copied into it; capturing
        // A or map10 by reference would leave it dangling. Reference capture holds for t because
        // it names p.tables, not a local object.
        return [=, &t](RowEntries& e, Pos<13> r) {
            e.block(1);
            // This block visits each (i, s), so blocks 2 to 4 come back to columns that already
            // have an entry in the row. Their values are put as further contributions and are not
            // merged here.
            forEach<14>(t, [&](Pos<14> s) { forEach<4>(t, [&](Pos<4> i) { e.put(A(i, s, r), p0a(i, s)); }); });
            e.block(2);
            // With map14(r) = 2, map10(2) = 5 and map3(k) = 3, B(r, k) goes to p0a(3, 5). Elements
            // k with the same map3 value put to the same column.
            forEach<5>(t, [&](Pos<5> k) { e.put(B(r, k), p0a(map3(k), map10(map14(r)))); });
            e.block(3);
            forEach<15>(t, [&](Pos<15> u) { forEach<4>(t, [&](Pos<4> i) { e.put(C(i, u, r), p0a(i, map10(u))); }); });
            e.block(4);
            forEach<4>(t, [&](Pos<4> i) { e.put(Dd(i, r), p0a(i, s34)); });
        };
    });
}

}  // namespace

// Puts three coefficients on one margin variable v(s, r, k), staying in the row's own r
// throughout. The numbers a, bb and c are the argument places of the array over set 14, the array
// over set 15 and the one for element 34; they must follow the order of the term's coefficient
// list.
void threeBlockMargins(const EquationPass& p, TextView smnd, const FormulaArgs& args, const SubmatrixFacts& f,
                       int32_t a, int32_t bb, int32_t c, Status& errmes)
{
    runSubmatrix<13>(p, smnd, args, f, errmes, [&](Binder& b) {
        const Coef<14, 13, 5> A = b.coef<14, 13, 5>(a);
        const Coef<15, 13, 5> B = b.coef<15, 13, 5>(bb);
        const Coef<13, 5> C = b.coef<13, 5>(c);
        const Map10 map10 = b.map<10, 15, 14>();
        const Pos<14> s34 = b.fixed<14, 34>();
        const FormulaTables& t = p.tables;
        const Var<14, 13, 5> v{t};
        return [=, &t](RowEntries& e, Pos<13> r) {
            e.block(1);
            forEach<5>(t, [&](Pos<5> k) { forEach<14>(t, [&](Pos<14> s) { e.put(A(s, r, k), v(s, r, k)); }); });
            e.block(2);
            forEach<5>(t, [&](Pos<5> k) { forEach<15>(t, [&](Pos<15> u) { e.put(B(u, r, k), v(map10(u), r, k)); }); });
            e.block(3);
            forEach<5>(t, [&](Pos<5> k) { e.put(C(r, k), v(s34, r, k)); });
        };
    });
}

// The facts repeat numbers held elsewhere: 18 and 11 are the variable of term 398 and the equation
// number of E_xi_fac in kEquations, and 2 is the length of the term's list {68, 130}. They are
// separate literals, so a change to one must be carried to the others.
void s00398(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    tinyDiagonal<1, 13>(p, smnd, args, {"S00398", 18, 11, "xi_fac", "E_xi_fac", 2, false}, errmes);
}

void s00401(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    tinyDiagonal<1, 13>(p, smnd, args, {"S00401", 15, 13, "p1lab", "E_p1lab", 2, false}, errmes);
}

void s00409(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    tinyDiagonal<1, 13>(p, smnd, args, {"S00409", 28, 14, "labind", "E_labind", 2, false}, errmes);
}

// Block 1 puts one product at each (i, s); block 2 puts C00388 at the row's own source, by the
// same column rule as block 2 of fourBlockPrices.
void s00419(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    const SubmatrixFacts f{"S00419", 65, 24, "p0a", "E_utility", 7, true};
    runSubmatrix<13>(p, smnd, args, f, errmes, [&](Binder& b) {
        const Coef<4, 14, 13> BAS3 = b.coef<4, 14, 13>(1);
        const Coef<4, 14, 13> TAX3 = b.coef<4, 14, 13>(2);
        const Coef<4, 14, 13> PVAL3A = b.coef<4, 14, 13>(3);
        const Coef<4, 13> DELTA = b.coef<4, 13>(4);
        // The digits in C00315, C00386 and C00388 match the fifth, sixth and seventh numbers in
        // the list of term 419, which helps to check that places and names still agree.
        const Coef<4, 13> C00315 = b.coef<4, 13>(5);
        const Coef<4, 14, 13> C00386 = b.coef<4, 14, 13>(6);
        const Coef<13, 5> C00388 = b.coef<13, 5>(7);
        const Map3 map3 = b.map<3, 5, 4>();
        const Map10 map10 = b.map<10, 15, 14>();
        const Map14 map14 = b.map<14, 13, 15>();
        const FormulaTables& t = p.tables;
        const Var<4, 14> p0a{t};
        return [=, &t](RowEntries& e, Pos<13> r) {
            e.block(1);
            forEach<14>(t, [&](Pos<14> s) {
                forEach<4>(t, [&](Pos<4> i) {
                    // Factors 0.5, 2, 0.25 and 4 with BAS3 = 1 and TAX3 = 0.2 put 1 * 1.2 = 1.2. A
                    // zero factor still puts an entry, of value 0.
                    e.put(F(D(DELTA(i, r)) * D(C00315(i, r)) * D(PVAL3A(i, s, r)) * D(C00386(i, s, r)) *
                            (D(BAS3(i, s, r)) + D(TAX3(i, s, r)))),
                          p0a(i, s));
                });
            });
            e.block(2);
            forEach<5>(t, [&](Pos<5> k) { e.put(C00388(r, k), p0a(map3(k), map10(map14(r)))); });
        };
    });
}

// Shares its body with s00432, which has equation 43 and another coefficient list, so a change to
// fourBlockPrices alters both equations.
void s00424(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    fourBlockPrices(p, smnd, args, {"S00424", 65, 41, "p0a", "E_taxrev1", 4, true}, errmes);
}

void s00425(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    threeBlockMargins(p, smnd, args, {"S00425", 70, 41, "a1marg_ij", "E_taxrev1", 3, true}, 1, 2, 3, errmes);
}

// Term 426 passes the same list {322, 323, 324} as term 425, so amarg_i and a1marg_ij get equal
// entries in this equation.
void s00426(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    threeBlockMargins(p, smnd, args, {"S00426", 76, 41, "amarg_i", "E_taxrev1", 3, true}, 1, 2, 3, errmes);
}

void s00432(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    fourBlockPrices(p, smnd, args, {"S00432", 65, 43, "p0a", "E_taxrev2", 4, true}, errmes);
}

void s00433(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    threeBlockMargins(p, smnd, args, {"S00433", 71, 43, "a2marg_ij", "E_taxrev2", 3, true}, 1, 2, 3, errmes);
}

void s00434(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    threeBlockMargins(p, smnd, args, {"S00434", 76, 43, "amarg_i", "E_taxrev2", 3, true}, 1, 2, 3, errmes);
}

namespace {

// Terms start with a running number and a variable number. The running numbers go on without a gap
// from 387 here to 437 in kNattaxrev2, and the variable numbers rise within each equation.
constexpr EquationTerm kCurcap[] = {
    simpleTerm(387, 17, 40, 7, 33),
    simpleTerm(388, 18, 29, 7, 33),
    simpleTerm(389, 19, 0),
    simpleTerm(390, 20, 29, 7, 33),
    simpleTerm(391, 25, 132, 7, 33),
};
constexpr EquationTerm kN[] = {
    simpleTerm(392, 17, 41, 7, 33),
    simpleTerm(393, 18, 29, 7, 33),
    simpleTerm(394, 22, 0),
    simpleTerm(395, 23, 29, 7, 33),
};
// A generated term names its procedure and the coefficient list that becomes its arguments. The
// running number 398, the function s00398 and the text S00398 in its facts belong together.
constexpr EquationTerm kXiFac[] = {
    simpleTerm(396, 15, 54, 7, 33),
    simpleTerm(397, 16, 54, 7, 33),
    generatedTerm(398, 18, s00398, {68, 130}),
    simpleTerm(399, 20, 20, 7, 33),
    simpleTerm(400, 23, 21, 7, 33),
};
constexpr EquationTerm kP1lab[] = {
    generatedTerm(401, 15, s00401, {54, 130}),
    simpleTerm(402, 206, 285, 7, 33),
    simpleTerm(403, 207, 285, 7, 33),
};
constexpr EquationTerm kLabind[] = {
    simpleTerm(404, 15, 490, 7, 33),
    simpleTerm(405, 16, 491, 7, 33),
    simpleTerm(406, 17, 492, 7, 33),
    simpleTerm(407, 18, 493, 7, 33),
    simpleTerm(408, 25, 494, 7, 33),
    generatedTerm(409, 28, s00409, {54, 130}),
    simpleTerm(410, 206, 495, 7, 33),
    simpleTerm(411, 207, 495, 7, 33),
};
constexpr EquationTerm kX1prim[] = {
    simpleTerm(412, 12, 38, 7, 33),
    simpleTerm(413, 17, 0),
    simpleTerm(414, 29, 0),
};
constexpr EquationTerm kUtility[] = {
    simpleTerm(415, 47, 0),
    simpleTerm(416, 48, 0),
    simpleTerm(417, 49, 0),
    simpleTerm(418, 56, 415, 7, 33),
    generatedTerm(419, 65, s00419, {3, 15, 48, 116, 315, 386, 388}),
    simpleTerm(420, 72, 389, 34, 33),
    simpleTerm(421, 76, 389, 34, 33),
};
constexpr EquationTerm kTaxrev1[] = {
    simpleTerm(422, 12, 443, 7, 33),
    simpleTerm(423, 56, 344, 7, 33),
    generatedTerm(424, 65, s00424, {318, 319, 320, 321}),
    generatedTerm(425, 70, s00425, {322, 323, 324}),
    generatedTerm(426, 76, s00426, {322, 323, 324}),
    simpleTerm(427, 77, 87, 33),
};
constexpr EquationTerm kNattaxrev1[] = {
    simpleTerm(428, 77, 87, 33),
    simpleTerm(429, 83, 94),
};
constexpr EquationTerm kTaxrev2[] = {
    simpleTerm(430, 37, 445, 7, 33),
    simpleTerm(431, 56, 380, 7, 33),
    generatedTerm(432, 65, s00432, {351, 352, 353, 354}),
    generatedTerm(433, 71, s00433, {355, 356, 357}),
    generatedTerm(434, 76, s00434, {355, 356, 357}),
    simpleTerm(435, 78, 88, 33),
};
constexpr EquationTerm kNattaxrev2[] = {
    simpleTerm(436, 78, 88, 33),
    simpleTerm(437, 84, 95),
};

// The equation numbers rise but have gaps, such as 11 to 13 and 24 to 41, so a place in this array
// cannot stand in for a number.
constexpr DriverEquation kEquations[] = {
    {"E_curcap", 9, kCurcap},       {"E_n", 10, kN},           {"E_xi_fac", 11, kXiFac},
    {"E_p1lab", 13, kP1lab},        {"E_labind", 14, kLabind}, {"E_x1prim", 15, kX1prim},
    {"E_utility", 24, kUtility},    {"E_taxrev1", 41, kTaxrev1}, {"E_nattaxrev1", 42, kNattaxrev1},
    {"E_taxrev2", 43, kTaxrev2},    {"E_nattaxrev2", 44, kNattaxrev2},
};

// Covers exactly the variables that the generated terms above use, one row each, however many
// terms share one: p0a serves 419, 424 and 432. The braces give the sets of the subscripts, with 0
// in unused places. A generated term on a new variable calls for a new row.
constexpr ServedVariable kServed[] = {
    {15, "p1lab", {1, 13, 0}},     {18, "xi_fac", {1, 13, 0}},   {28, "labind", {1, 13, 0}},
    {65, "p0a", {4, 14, 0}},       {70, "a1marg_ij", {14, 13, 5}}, {71, "a2marg_ij", {14, 13, 5}},
    {76, "amarg_i", {14, 13, 5}},
};

}  // namespace

std::span<const DriverEquation> m00014Equations() { return kEquations; }

// Nothing is returned, so errmes is the caller's way to learn how the walk went.
void m00014(const EquationPass& pass, Status& errmes) { walkEquations(kEquations, kServed, pass, "M00014", errmes); }

}  // namespace generated::equations
