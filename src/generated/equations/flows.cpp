// The generated terms of the international flow and balance equations E_int_exp (98, one
// row per element of set 15), E_int_imp (99) and E_delb_dom (101, one row per element of
// set 13): the cancel pairs of psflo and xsflo, and the TINY diagonals of the export and
// import variables.
#include "generated/equations/equations.h"
#include "generated/equations/terms.h"

namespace generated::equations {

namespace {

// These numbers go into the facts below and must agree with the equation name beside them, such as
// kIntExp with E_int_exp.
constexpr int32_t kIntExp = 98;
constexpr int32_t kIntImp = 99;
constexpr int32_t kDelbDom = 101;

// -(TINY + C_XSEXP(q)) for the row s of set 13 at q = map14(s), an export variable over set 15.
void negatedExportDiagonal(const EquationPass& p, TextView smnd, const FormulaArgs& args, const SubmatrixFacts& f,
                           Status& errmes)
{
    runSubmatrix<13>(p, smnd, args, f, errmes, [&](Binder& b) {
        const Coef<15> C_XSEXP = b.coef<15>(1);
        const Coef<> TINY = b.coef<>(2);
        const Map14 map14 = b.map<14, 13, 15>();
        const Var<15> v{p.tables};
        return [=](RowEntries& e, Pos<13> s) {
            e.block(1);
            const Pos<15> q = map14(s);
            // TINY is added before the sign is turned, so a zero C_XSEXP(q) gives -TINY; with TINY
            // at 0.5 and a coefficient of 3 the entry is -3.5.
            e.put(F(-(D(TINY()) + D(C_XSEXP(q)))), v(q));
        };
    });
}

}  // namespace

// Puts minus the coefficient along the row's whole line of v, then plus the same coefficient at
// one mapped element, where the two contributions sum to zero. With coefficients 4, 7 and 9 and
// the second element mapped, the entries are -4, -7, -9 and then 7, a net -4, 0, -9. The row is
// the first subscript for RowSet 15 and the second for 13.
template <int RowSet>
void cancelPair(const EquationPass& p, TextView smnd, const FormulaArgs& args, const SubmatrixFacts& f,
                Status& errmes)
{
    runSubmatrix<RowSet>(p, smnd, args, f, errmes, [&](Binder& b) {
        const Coef<15, 13> C_XSFLO = b.coef<15, 13>(1);
        const FormulaTables& t = p.tables;
        const Var<15, 13> v{t};
        // The branches return different closure types, so the choice must be made at compile time;
        // a plain if would give the enclosing function two conflicting return types.
        if constexpr (RowSet == 15) {
            const Map13 map13 = b.map<13, 15, 13>();
            return [=, &t](RowEntries& e, Pos<15> r) {
                e.block(1);
                forEach<13>(t, [&](Pos<13> s) { e.put(F(-D(C_XSFLO(r, s))), v(r, s)); });
                e.block(2);
                const Pos<13> q = map13(r);
                // Block 1 put the negative of this same value at s = q, so the two must change
                // together or a remainder stays in the column.
                e.put(C_XSFLO(r, q), v(r, q));
            };
        } else {
            const Map14 map14 = b.map<14, 13, 15>();
            return [=, &t](RowEntries& e, Pos<13> s) {
                e.block(1);
                forEach<15>(t, [&](Pos<15> r) { e.put(F(-D(C_XSFLO(r, s))), v(r, s)); });
                e.block(2);
                const Pos<15> q = map14(s);
                e.put(C_XSFLO(q, s), v(q, s));
            };
        }
    });
}

// The template body sits in a source file, so other source files link to these two instantiations.
// A RowSet other than 15 takes the second branch, which expects a row of set 13.
template void cancelPair<13>(const EquationPass&, TextView, const FormulaArgs&, const SubmatrixFacts&, Status&);
template void cancelPair<15>(const EquationPass&, TextView, const FormulaArgs&, const SubmatrixFacts&, Status&);

void s00663(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    cancelPair<15>(p, smnd, args, {"S00663", 151, kIntExp, "psflo", "E_int_exp", 1, true}, errmes);
}

void s00664(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    tinyDiagonal<15>(p, smnd, args, {"S00664", 152, kIntExp, "psexp", "E_int_exp", 2, false}, errmes);
}

void s00665(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    tinyDiagonal<15>(p, smnd, args, {"S00665", 154, kIntExp, "xsexp", "E_int_exp", 2, false}, errmes);
}

void s00666(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    cancelPair<15>(p, smnd, args, {"S00666", 159, kIntExp, "xsflo", "E_int_exp", 1, true}, errmes);
}

// Takes the same variable as s00663, but the row now fixes the second subscript and the entries
// run over set 15.
void s00667(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    cancelPair<13>(p, smnd, args, {"S00667", 151, kIntImp, "psflo", "E_int_imp", 1, true}, errmes);
}

void s00668(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    tinyDiagonal<13>(p, smnd, args, {"S00668", 153, kIntImp, "psimp", "E_int_imp", 2, false}, errmes);
}

void s00669(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    tinyDiagonal<13>(p, smnd, args, {"S00669", 155, kIntImp, "xsimp", "E_int_imp", 2, false}, errmes);
}

void s00670(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    cancelPair<13>(p, smnd, args, {"S00670", 159, kIntImp, "xsflo", "E_int_imp", 1, true}, errmes);
}

// Rows are over set 13 while psexp is over set 15, so tinyDiagonal<13> does not fit and the column
// goes through map14. The import variable in s00675 is over set 13 itself and keeps the plain
// diagonal.
void s00674(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    negatedExportDiagonal(p, smnd, args, {"S00674", 152, kDelbDom, "psexp", "E_delb_dom", 2, false}, errmes);
}

void s00675(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    tinyDiagonal<13>(p, smnd, args, {"S00675", 153, kDelbDom, "psimp", "E_delb_dom", 2, false}, errmes);
}

void s00676(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    negatedExportDiagonal(p, smnd, args, {"S00676", 154, kDelbDom, "xsexp", "E_delb_dom", 2, false}, errmes);
}

void s00677(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    tinyDiagonal<13>(p, smnd, args, {"S00677", 155, kDelbDom, "xsimp", "E_delb_dom", 2, false}, errmes);
}

}  // namespace generated::equations
