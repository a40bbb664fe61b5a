// The fifth equation driver, m00018 (equations 79 to 95, E_natlabind to E_impvol), and
// its 15 submatrix procedures.
#include "generated/equations/equations.h"
#include "generated/equations/terms.h"

namespace generated::equations {

namespace {

// These numbers go into the submatrix facts, while kEquations below spells them out again as 83,
// 91 and 94; the two have to change together.
constexpr int32_t kDemand = 83;  // E_c_a
constexpr int32_t kExport = 91;  // E_export
constexpr int32_t kImport = 94;  // E_imp

// The margin terms of E_c_a over (set 14, set 13, set 5), one row per r: C00458(s, r, m)
// at (s, r, m), C00405(d, r, m) at (map10(d), r, m), C00406(r, m) at (34, r, m).
void demandMargins(const EquationPass& p, TextView smnd, const FormulaArgs& args, const SubmatrixFacts& f,
                   Status& errmes)
{
    // Coefficients are bound by their place in the term's list {405, 406, 458}, not in the order
    // the blocks use them, so reordering that list would silently give the blocks other arrays.
    runSubmatrix<13>(p, smnd, args, f, errmes, [&](Binder& b) {
        const Coef<15, 13, 5> C00405 = b.coef<15, 13, 5>(1);
        const Coef<13, 5> C00406 = b.coef<13, 5>(2);
        const Coef<14, 13, 5> C00458 = b.coef<14, 13, 5>(3);
        const Map10 map10 = b.map<10, 15, 14>();
        const Pos<14> s34 = b.fixed<14, 34>();
        const FormulaTables& t = p.tables;
        const Var<14, 13, 5> v{t};
        return [=, &t](RowEntries& e, Pos<13> r) {
            e.block(1);
            forEach<5>(t, [&](Pos<5> m) { forEach<14>(t, [&](Pos<14> s) { e.put(C00458(s, r, m), v(s, r, m)); }); });
            // Blocks 2 and 3 return to columns that block 1 has already filled: map10(d) and
            // element 34 are both positions in set 14, which block 1 runs through completely. One
            // row can therefore hold several entries for one column, and both callers pass true as
            // the last fact.
            e.block(2);
            forEach<5>(t, [&](Pos<5> m) {
                forEach<15>(t, [&](Pos<15> d) { e.put(C00405(d, r, m), v(map10(d), r, m)); });
            });
            e.block(3);
            forEach<5>(t, [&](Pos<5> m) { e.put(C00406(r, m), v(s34, r, m)); });
        };
    });
}

// An import cost share of E_imp, one row per r, one entry per c of set 4:
// IMPCOST(c, r) * (-1.0 / AGGIMP(r)) at column(c, r).
template <class Column>
void importShares(const EquationPass& p, TextView smnd, const FormulaArgs& args, const SubmatrixFacts& f,
                  Status& errmes, Column column)
{
    // The caller supplies the column function because the value is the same for both import
    // variables and only the place differs. With IMPCOST = 20 and AGGIMP = 200 the entry is 20 *
    // (-1 / 200) = -0.1. The work is done in double and narrowed once at the end, and the row's
    // IER goes to factor along with the divisor.
    runSubmatrix<13>(p, smnd, args, f, errmes, [&](Binder& b) {
        const Coef<4, 13> IMPCOST = b.coef<4, 13>(1);
        const Coef<13> AGGIMP = b.coef<13>(2);
        const FormulaTables& t = p.tables;
        return [=, &t](RowEntries& e, Pos<13> r) {
            e.block(1);
            forEach<4>(t, [&](Pos<4> c) { e.put(F(D(IMPCOST(c, r)) * factor(-1.0f, AGGIMP(r), e.IER)), column(c, r)); });
        };
    });
}

}  // namespace

// The 2 in the facts stands for the arrays {55, 130} that kNatlabind hands over, in that order.
// Variable 129 is served over set 1 alone.
void s00595(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    tinyDiagonal<1>(p, smnd, args, {"S00595", 129, 79, "natlabind", "E_natlabind", 2, false}, errmes);
}

// Same shared routine as s00598 and s00615; the three differ in their facts and in the two arrays
// their terms list, here 54 and 58. Their variables are all served over sets 1 and 13.
void s00596(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    factorShares(p, smnd, args, {"S00596", 28, 80, "labind", "E_l", 2, false}, errmes);
}

void s00598(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    factorShares(p, smnd, args, {"S00598", 19, 81, "curcap", "E_kt", 2, false}, errmes);
}

// Works out C00421 - (C00310 + C00311) * C00414 for each c. With 0.5, 0.25, 2 and 1 for C00310,
// C00311, C00414 and C00421 the entry is -(0.75 * 2) + 1 = -0.5. The column depends on c alone, so
// all rows r address the same deltax columns with different coefficients.
void s00604(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    const SubmatrixFacts f{"S00604", 56, kDemand, "deltax", "E_c_a", 4, false};
    runSubmatrix<13>(p, smnd, args, f, errmes, [&](Binder& b) {
        const Coef<4, 13> C00310 = b.coef<4, 13>(1);
        const Coef<4, 13> C00311 = b.coef<4, 13>(2);
        const Coef<4, 13> C00414 = b.coef<4, 13>(3);
        const Coef<4, 13> C00421 = b.coef<4, 13>(4);
        const FormulaTables& t = p.tables;
        const Var<4> deltax{t};
        return [=, &t](RowEntries& e, Pos<13> r) {
            e.block(1);
            forEach<4>(t, [&](Pos<4> c) {
                e.put(F(-((D(C00310(c, r)) + D(C00311(c, r))) * D(C00414(c, r))) + D(C00421(c, r))), deltax(c));
            });
        };
    });
}

// Builds row r of E_c_a for p0a in four blocks: all (c, s), then the m terms, then the set 14
// positions reached from set 15, then element 34. Blocks 2 to 4 fall on columns that block 1 has
// filled, which goes with the true in the facts. The 16 binder positions follow the list in kCa,
// so the two must be kept in step.
void s00605(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    const SubmatrixFacts f{"S00605", 65, kDemand, "p0a", "E_c_a", 16, true};
    runSubmatrix<13>(p, smnd, args, f, errmes, [&](Binder& b) {
        const Coef<4, 14, 13> BAS3 = b.coef<4, 14, 13>(1);
        const Coef<4, 14, 13> TAX3 = b.coef<4, 14, 13>(2);
        const Coef<4> C00033 = b.coef<4>(3);
        const Coef<4> C00037 = b.coef<4>(4);
        const Coef<4, 14, 13> PVAL3A = b.coef<4, 14, 13>(5);
        const Coef<4, 13> ALPHA_I = b.coef<4, 13>(6);
        const Coef<14> IS_DOM = b.coef<14>(7);
        const Coef<4, 13> C00310 = b.coef<4, 13>(8);
        const Coef<4, 13> C00311 = b.coef<4, 13>(9);
        const Coef<4, 13> C00312 = b.coef<4, 13>(10);
        const Coef<4, 13> C00313 = b.coef<4, 13>(11);
        const Coef<4, 13> C00314 = b.coef<4, 13>(12);
        const Coef<4, 13> C00315 = b.coef<4, 13>(13);
        const Coef<4, 13> C00316 = b.coef<4, 13>(14);
        const Coef<4, 14, 13> C00386 = b.coef<4, 14, 13>(15);
        const Coef<13, 5> C00457 = b.coef<13, 5>(16);
        const Map3 map3 = b.map<3, 5, 4>();
        const Map10 map10 = b.map<10, 15, 14>();
        const Map14 map14 = b.map<14, 13, 15>();
        const Pos<14> s34 = b.fixed<14, 34>();
        const FormulaTables& t = p.tables;
        const Var<4, 14> p0a{t};
        return [=, &t](RowEntries& e, Pos<13> r) {
            // The sum that scales blocks 1, 3 and 4, always taken at the current row r. It refers
            // to r directly, which holds because it is used only while this row is being built.
            const auto basTax = [&](Pos<4> c, Pos<14> s) { return D(BAS3(c, s, r)) + D(TAX3(c, s, r)); };
            e.block(1);
            forEach<14>(t, [&](Pos<14> s) {
                forEach<4>(t, [&](Pos<4> c) {
                    const double pv = D(PVAL3A(c, s, r));
                    // The domestic factor stands without C00315, as the model's equation has it.
                    const double domestic = -(D(IS_DOM(s)) * D(C00037(c))) + 1.0;
                    // P collects three negative parts and the entry then subtracts it, so they end
                    // up positive. Take pv = 2, C00310 = C00311 = ALPHA_I = 0.5, C00314 = 0.25,
                    // IS_DOM = 0 and the other factors 1: P = -1 - 2 - 0.5 = -3.5, the first
                    // product is 1, and the entry is -1 + 3.5 = 2.5. P is narrowed to float before
                    // it is used, so folding it into the next expression could change the last
                    // digits.
                    const float P = F((-(D(C00310(c, r)) * D(C00033(c)) * D(C00315(c, r)) * pv) - domestic * pv -
                                       D(C00314(c, r)) * D(C00315(c, r)) * pv) *
                                      D(C00386(c, s, r)) * basTax(c, s));
                    e.put(F(-((D(C00310(c, r)) + D(C00311(c, r))) * D(ALPHA_I(c, r)) * D(C00315(c, r)) * pv *
                              D(C00386(c, s, r)) * basTax(c, s)) -
                            D(P)),
                          p0a(c, s));
                });
            });
            e.block(2);
            // The column takes two steps for its second index: map14 leads from r to set 15 and
            // map10 from there to set 14. Elements m that share a value of map3 land in the same
            // column.
            forEach<5>(t, [&](Pos<5> m) { e.put(C00457(r, m), p0a(map3(m), map10(map14(r)))); });
            e.block(3);
            forEach<15>(t, [&](Pos<15> d) {
                const Pos<14> tt = map10(d);
                forEach<4>(t, [&](Pos<4> c) {
                    const double pv = D(PVAL3A(c, tt, r));
                    // The outer minus covers the whole difference. With C00310 = 0.5, C00313 = 1,
                    // pv = 2 and the other factors 1, the difference is 1 - 2 = -1 and the entry
                    // is +1, added to the row beside the one block 1 put at p0a(c, tt).
                    e.put(F(-((D(C00310(c, r)) * D(C00033(c)) * D(C00316(c, r)) * pv -
                               D(C00313(c, r)) * D(C00316(c, r)) * pv) *
                              D(C00386(c, tt, r)) * basTax(c, tt))),
                          p0a(c, tt));
                });
            });
            e.block(4);
            // Reads the coefficients and the column at element 34 of set 14, whose presence the
            // walker has checked before the first term.
            forEach<4>(t, [&](Pos<4> c) {
                e.put(F(-(D(C00312(c, r)) * D(C00386(c, s34, r)) * basTax(c, s34))), p0a(c, s34));
            });
        };
    });
}

void s00606(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    demandMargins(p, smnd, args, {"S00606", 72, kDemand, "a3marg_i", "E_c_a", 3, true}, errmes);
}

// Differs from s00606 only in its variable, 76 in place of 72. Both terms list the same three
// arrays, so a change in demandMargins alters both.
void s00607(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    demandMargins(p, smnd, args, {"S00607", 76, kDemand, "amarg_i", "E_c_a", 3, true}, errmes);
}

void s00615(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    factorShares(p, smnd, args, {"S00615", 37, 86, "y", "E_ir", 2, false}, errmes);
}

// Each entry is -PVAL5A(c, s, r) / AGGOTH5(r). The column includes r, so no two rows share an x5a
// column, unlike the deltax terms. For PVAL5A = 30 and AGGOTH5 = 120 the entry is -0.25.
void s00620(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    const SubmatrixFacts f{"S00620", 90, 88, "x5a", "E_othreal5", 2, false};
    runSubmatrix<13>(p, smnd, args, f, errmes, [&](Binder& b) {
        const Coef<4, 14, 13> PVAL5A = b.coef<4, 14, 13>(1);
        const Coef<13> AGGOTH5 = b.coef<13>(2);
        const FormulaTables& t = p.tables;
        const Var<4, 14, 13> x5a{t};
        return [=, &t](RowEntries& e, Pos<13> r) {
            e.block(1);
            forEach<14>(t, [&](Pos<14> s) {
                forEach<4>(t, [&](Pos<4> c) {
                    e.put(F(D(PVAL5A(c, s, r)) * factor(-1.0f, AGGOTH5(r), e.IER)), x5a(c, s, r));
                });
            });
        };
    });
}

// The export arrays are held by element of set 15, so map14 turns row r into d once and the loop
// over c uses d throughout, while AGGEXP is still read at r. With PVAL4R = 30, AGGEXP = 120,
// C00424 = 2 and BAS4 = 0.5 the entry is 0.25 * 2 * 0.5 = 0.25.
void exportDeltax(const EquationPass& p, TextView smnd, const FormulaArgs& args, const SubmatrixFacts& f,
                  Status& errmes)
{
    runSubmatrix<13>(p, smnd, args, f, errmes, [&](Binder& b) {
        const Coef<4, 15> BAS4 = b.coef<4, 15>(1);
        const Coef<4, 15> PVAL4R = b.coef<4, 15>(2);
        const Coef<13> AGGEXP = b.coef<13>(3);
        const Coef<4, 15> C00424 = b.coef<4, 15>(4);
        const Map14 map14 = b.map<14, 13, 15>();
        const FormulaTables& t = p.tables;
        const Var<4> deltax{t};
        return [=, &t](RowEntries& e, Pos<13> r) {
            const Pos<15> d = map14(r);
            e.block(1);
            forEach<4>(t, [&](Pos<4> c) {
                e.put(F(D(PVAL4R(c, d)) * factor(1.0f, AGGEXP(r), e.IER) * D(C00424(c, d)) * D(BAS4(c, d))), deltax(c));
            });
        };
    });
}

// Follows exportDeltax but scales by BAS4 + TAX4 instead of BAS4, which shifts the later binder
// positions by one. The column needs a position in set 14, so d is carried on through map10 to tt.
void exportP0a(const EquationPass& p, TextView smnd, const FormulaArgs& args, const SubmatrixFacts& f,
               Status& errmes)
{
    runSubmatrix<13>(p, smnd, args, f, errmes, [&](Binder& b) {
        const Coef<4, 15> BAS4 = b.coef<4, 15>(1);
        const Coef<4, 15> TAX4 = b.coef<4, 15>(2);
        const Coef<4, 15> PVAL4R = b.coef<4, 15>(3);
        const Coef<13> AGGEXP = b.coef<13>(4);
        const Coef<4, 15> C00424 = b.coef<4, 15>(5);
        const Coef<13, 5> C00427 = b.coef<13, 5>(6);
        const Map3 map3 = b.map<3, 5, 4>();
        const Map10 map10 = b.map<10, 15, 14>();
        const Map14 map14 = b.map<14, 13, 15>();
        const FormulaTables& t = p.tables;
        const Var<4, 14> p0a{t};
        return [=, &t](RowEntries& e, Pos<13> r) {
            const Pos<15> d = map14(r);
            const Pos<14> tt = map10(d);
            e.block(1);
            forEach<4>(t, [&](Pos<4> c) {
                e.put(F(D(PVAL4R(c, d)) * factor(1.0f, AGGEXP(r), e.IER) * D(C00424(c, d)) *
                        (D(BAS4(c, d)) + D(TAX4(c, d)))),
                      p0a(c, tt));
            });
            // These entries use the same tt as block 1 and a c given by map3(m), so they meet
            // columns already filled in this row; s00628 passes true in its facts.
            e.block(2);
            forEach<5>(t, [&](Pos<5> m) { e.put(C00427(r, m), p0a(map3(m), tt)); });
        };
    });
}

// Places the same C00427(r, m) as block 2 of exportP0a, here on the margin variable itself. Each m
// has its own column within a row, so no column is repeated.
void exportMargins(const EquationPass& p, TextView smnd, const FormulaArgs& args, const SubmatrixFacts& f,
                   Status& errmes)
{
    runSubmatrix<13>(p, smnd, args, f, errmes, [&](Binder& b) {
        const Coef<13, 5> C00427 = b.coef<13, 5>(1);
        const Map14 map14 = b.map<14, 13, 15>();
        const FormulaTables& t = p.tables;
        const Var<15, 5> a4marg_i{t};
        return [=, &t](RowEntries& e, Pos<13> r) {
            e.block(1);
            forEach<5>(t, [&](Pos<5> m) { e.put(C00427(r, m), a4marg_i(map14(r), m)); });
        };
    });
}

// The quotient of exportDeltax with the sign reversed and without the further factors: -PVAL4R(c,
// d) / AGGEXP(r). Its two arrays, 51 and 76, are also in the lists of s00627 and s00628.
void s00631(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    const SubmatrixFacts f{"S00631", 89, kExport, "x4r", "E_export", 2, false};
    runSubmatrix<13>(p, smnd, args, f, errmes, [&](Binder& b) {
        const Coef<4, 15> PVAL4R = b.coef<4, 15>(1);
        const Coef<13> AGGEXP = b.coef<13>(2);
        const Map14 map14 = b.map<14, 13, 15>();
        const FormulaTables& t = p.tables;
        const Var<4, 15> x4r{t};
        return [=, &t](RowEntries& e, Pos<13> r) {
            const Pos<15> d = map14(r);
            e.block(1);
            forEach<4>(t, [&](Pos<4> c) {
                e.put(F(D(PVAL4R(c, d)) * factor(-1.0f, AGGEXP(r), e.IER)), x4r(c, d));
            });
        };
    });
}

// The column depends on both c and r, so each row has x0imp columns of its own.
void s00640(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    const Var<4, 13> x0imp{p.tables};
    importShares(p, smnd, args, {"S00640", 117, kImport, "x0imp", "E_imp", 2, false}, errmes,
                 [=](Pos<4> c, Pos<13> r) { return x0imp(c, r); });
}

// The column function ignores r: the rows all address the same pm columns, and only the share
// taken from importShares varies from row to row.
void importPriceShares(const EquationPass& p, TextView smnd, const FormulaArgs& args, const SubmatrixFacts& f,
                       Status& errmes)
{
    const Var<4> pm{p.tables};
    importShares(p, smnd, args, f, errmes, [=](Pos<4> c, Pos<13>) { return pm(c); });
}

void s00627(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    exportDeltax(p, smnd, args, {"S00627", 56, kExport, "deltax", "E_export", 4, false}, errmes);
}

void s00628(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    exportP0a(p, smnd, args, {"S00628", 65, kExport, "p0a", "E_export", 6, true}, errmes);
}

void s00630(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    exportMargins(p, smnd, args, {"S00630", 73, kExport, "a4marg_i", "E_export", 1, false}, errmes);
}

void s00641(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    importPriceShares(p, smnd, args, {"S00641", 121, kImport, "pm", "E_imp", 2, false}, errmes);
}

namespace {

constexpr EquationTerm kNatlabind[] = {simpleTerm(594, 28, 54, 7, 33), generatedTerm(595, 129, s00595, {55, 130})};
constexpr EquationTerm kL[] = {generatedTerm(596, 28, s00596, {54, 58}), simpleTerm(597, 130, 0)};
constexpr EquationTerm kKt[] = {generatedTerm(598, 19, s00598, {20, 60}), simpleTerm(599, 131, 0)};
constexpr EquationTerm kZtot[] = {simpleTerm(600, 12, 68, 7, 33), simpleTerm(601, 132, 64, 33)};
// Terms 606 and 607 pass identical lists, and the list of 605 uses all 16 places that an
// EquationTerm has for coefficients.
constexpr EquationTerm kCa[] = {
    simpleTerm(602, 47, 455, 33),
    simpleTerm(603, 48, 456, 33),
    generatedTerm(604, 56, s00604, {310, 311, 414, 421}),
    generatedTerm(605, 65, s00605, {3, 15, 33, 37, 48, 120, 128, 310, 311, 312, 313, 314, 315, 316, 386, 457}),
    generatedTerm(606, 72, s00606, {405, 406, 458}),
    generatedTerm(607, 76, s00607, {405, 406, 458}),
    simpleTerm(608, 133, 74, 33),
};
constexpr EquationTerm kCr[] = {simpleTerm(609, 13, 0), simpleTerm(610, 103, 0), simpleTerm(611, 133, 0)};
constexpr EquationTerm kIn[] = {simpleTerm(612, 134, 0), simpleTerm(613, 135, 0), simpleTerm(614, 136, 0)};
constexpr EquationTerm kIr[] = {generatedTerm(615, 37, s00615, {70, 72}), simpleTerm(616, 135, 0)};
constexpr EquationTerm kOthnom5[] = {simpleTerm(617, 137, 0), simpleTerm(618, 139, 0), simpleTerm(619, 141, 0)};
constexpr EquationTerm kOthreal5[] = {generatedTerm(620, 90, s00620, {52, 79}), simpleTerm(621, 139, 0)};
constexpr EquationTerm kOthnom6[] = {simpleTerm(622, 138, 0), simpleTerm(623, 140, 0), simpleTerm(624, 142, 0)};
constexpr EquationTerm kOthreal6[] = {simpleTerm(625, 91, 53, 7, 34, 33), simpleTerm(626, 140, 81, 33)};
// The name kExport is already taken by the equation number 91, hence the longer one here. Array
// 427 goes to both s00628 and s00630, at position 6 in one and position 1 in the other.
constexpr EquationTerm kExportTerms[] = {
    generatedTerm(627, 56, s00627, {4, 51, 76, 424}),
    generatedTerm(628, 65, s00628, {4, 16, 51, 76, 424, 427}),
    simpleTerm(629, 69, 428, 33),
    generatedTerm(630, 73, s00630, {427}),
    generatedTerm(631, 89, s00631, {51, 76}),
    simpleTerm(632, 143, 0),
};
constexpr EquationTerm kExpvol[] = {simpleTerm(633, 69, 0), simpleTerm(634, 143, 0), simpleTerm(635, 144, 0), simpleTerm(636, 145, 0)};
constexpr EquationTerm kExpForCr[] = {simpleTerm(637, 144, 0), simpleTerm(638, 145, 0), simpleTerm(639, 146, 0)};
// Both generated terms receive 84 as IMPCOST and 85 as AGGIMP, so for given c and r the entries
// for x0imp and pm are equal.
constexpr EquationTerm kImp[] = {generatedTerm(640, 117, s00640, {84, 85}), generatedTerm(641, 121, s00641, {84, 85}), simpleTerm(642, 147, 0)};
constexpr EquationTerm kImpvol[] = {simpleTerm(643, 69, 0), simpleTerm(644, 147, 0), simpleTerm(645, 148, 0), simpleTerm(646, 149, 0)};

constexpr DriverEquation kEquations[] = {
    {"E_natlabind", 79, kNatlabind}, {"E_l", 80, kL},           {"E_kt", 81, kKt},
    {"E_z_tot", 82, kZtot},          {"E_c_a", 83, kCa},        {"E_cr", 84, kCr},
    {"E_in", 85, kIn},               {"E_ir", 86, kIr},         {"E_othnom5", 87, kOthnom5},
    {"E_othreal5", 88, kOthreal5},   {"E_othnom6", 89, kOthnom6}, {"E_othreal6", 90, kOthreal6},
    {"E_export", 91, kExportTerms},  {"E_expvol", 92, kExpvol}, {"E_exp_for_cr", 93, kExpForCr},
    {"E_imp", 94, kImp},             {"E_impvol", 95, kImpvol},
};

// Variables 56 and 65 appear once although E_c_a and E_export both address them. For p0a the
// component count must equal the size of set 4 times the size of set 14.
constexpr ServedVariable kServed[] = {
    {19, "curcap", {1, 13, 0}},    {28, "labind", {1, 13, 0}},   {37, "y", {1, 13, 0}},
    {56, "deltax", {4, 0, 0}},     {65, "p0a", {4, 14, 0}},      {72, "a3marg_i", {14, 13, 5}},
    {73, "a4marg_i", {15, 5, 0}},  {76, "amarg_i", {14, 13, 5}}, {89, "x4r", {4, 15, 0}},
    {90, "x5a", {4, 14, 13}},      {117, "x0imp", {4, 13, 0}},   {121, "pm", {4, 0, 0}},
    {129, "natlabind", {1, 0, 0}},
};

}  // namespace

std::span<const DriverEquation> m00018Equations() { return kEquations; }

void m00018(const EquationPass& pass, Status& errmes) { walkEquations(kEquations, kServed, pass, "M00018", errmes); }

}  // namespace generated::equations
