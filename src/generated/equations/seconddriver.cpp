// The second equation driver, m00015 (equations 45 to 56, E_taxrev3 to E_aggnt_p4r), and
// its 21 submatrix procedures.
#include "generated/equations/equations.h"
#include "generated/equations/terms.h"

#include <type_traits>

namespace generated::equations {

// Puts one entry per i of set 4 in the row of r: C00416 less the sum of C00305 and C00306 times
// C00414. With 5, 1, 2 and 0.5 that is 5 - 3 x 0.5 = 3.5. The column depends on i alone, so
// different rows r meet in the same columns.
void s00440(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    const SubmatrixFacts f{"S00440", 56, 45, "deltax", "E_taxrev3", 4, false};
    runSubmatrix<13>(p, smnd, args, f, errmes, [&](Binder& b) {
        // A slot number is the 1-based place in the term's list in kTaxrev3: {305, 306, 414, 416}
        // makes slot 1 C00305 and slot 4 C00416. The list and these lines must change together;
        // the sixth value of the facts, 4, equals the number of slots bound.
        const Coef<4, 13> C00305 = b.coef<4, 13>(1);
        const Coef<4, 13> C00306 = b.coef<4, 13>(2);
        const Coef<4, 13> C00414 = b.coef<4, 13>(3);
        const Coef<4, 13> C00416 = b.coef<4, 13>(4);
        const FormulaTables& t = p.tables;
        const Var<4> deltax{t};
        // The coefficient and variable handles are copied into the lambda because it is returned
        // and runs after this scope has ended. Only t is held by reference, and it refers to the
        // tables of the caller's pass.
        return [=, &t](RowEntries& e, Pos<13> r) {
            e.block(1);
            forEach<4>(t, [&](Pos<4> i) {
                e.put(F(D(C00416(i, r)) - (D(C00305(i, r)) + D(C00306(i, r))) * D(C00414(i, r))), deltax(i));
            });
        };
    });
}

// One row per r of set 13, with entries in p0a built up by four blocks. Block 1 visits each (i, s)
// pair, so the columns of blocks 2 to 4 are ones it has already put to; those blocks add further
// terms to the same coefficient and do not replace it. A change to one block therefore cannot be
// judged by its column alone.
void s00441(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    const SubmatrixFacts f{"S00441", 65, 45, "p0a", "E_taxrev3", 16, true};
    runSubmatrix<13>(p, smnd, args, f, errmes, [&](Binder& b) {
        const Coef<4, 14, 13> BAS3 = b.coef<4, 14, 13>(1);
        const Coef<4, 14, 13> TAX3 = b.coef<4, 14, 13>(2);
        const Coef<4> C00033 = b.coef<4>(3);
        const Coef<4> C00037 = b.coef<4>(4);
        const Coef<4, 14, 13> PVAL3A = b.coef<4, 14, 13>(5);
        const Coef<4, 13> ALPHA_I = b.coef<4, 13>(6);
        const Coef<14> IS_DOM = b.coef<14>(7);
        const Coef<4, 13> C00305 = b.coef<4, 13>(8);
        const Coef<4, 13> C00306 = b.coef<4, 13>(9);
        const Coef<4, 13> C00307 = b.coef<4, 13>(10);
        const Coef<4, 13> C00308 = b.coef<4, 13>(11);
        const Coef<4, 13> C00309 = b.coef<4, 13>(12);
        const Coef<4, 13> C00315 = b.coef<4, 13>(13);
        const Coef<4, 13> C00316 = b.coef<4, 13>(14);
        const Coef<4, 14, 13> C00386 = b.coef<4, 14, 13>(15);
        const Coef<13, 5> C00449 = b.coef<13, 5>(16);
        // The last two numbers of a map are the set it reads from and the set it leads to: map3
        // takes set 5 to set 4, map10 takes 15 to 14 and map14 takes 13 to 15. That is why
        // map10(map14(r)) turns a row's r into an element of set 14.
        const Map3 map3 = b.map<3, 5, 4>();
        const Map10 map10 = b.map<10, 15, 14>();
        const Map14 map14 = b.map<14, 13, 15>();
        const Pos<14> s34 = b.fixed<14, 34>();
        const FormulaTables& t = p.tables;
        const Var<4, 14> p0a{t};
        return [=, &t](RowEntries& e, Pos<13> r) {
            // (BAS3 + TAX3) and the trailing factors every block shares.
            const auto basTax = [&](Pos<4> i, Pos<14> s) { return D(BAS3(i, s, r)) + D(TAX3(i, s, r)); };
            e.block(1);
            forEach<14>(t, [&](Pos<14> s) {
                forEach<4>(t, [&](Pos<4> i) {
                    // Say C00305 = 1, C00033 = 0.5, C00315 = 2, PVAL3A = 1, IS_DOM = 0, C00309 =
                    // 1, TAX3 = 2, BAS3 = 8 and C00386 = 0.1. The bracket is -1 + 0 - 2 = -3,
                    // times 0.1 x 10 gives -3, the outer minus makes it 3, and taking off TAX3
                    // leaves V = 1. V is a float, so this part is rounded before it meets W;
                    // folding both into one expression could change the last digits.
                    const float V = F(-((-D(C00305(i, r)) * D(C00033(i)) * D(C00315(i, r)) * D(PVAL3A(i, s, r)) +
                                         D(TAX3(i, s, r)) * D(IS_DOM(s)) * D(C00037(i)) -
                                         D(C00309(i, r)) * D(C00315(i, r)) * D(PVAL3A(i, s, r))) *
                                        D(C00386(i, s, r)) * basTax(i, s)) -
                                      D(TAX3(i, s, r)));
                    // Kept in double until the sum. Going on with the numbers for V, and C00306 =
                    // 1 and ALPHA_I = 0.5, W is -(2 x 0.5 x 2 x 1 x 0.1 x 10) = -2, so the entry
                    // put is -2 + 1 = -1.
                    const double W = -((D(C00305(i, r)) + D(C00306(i, r))) * D(ALPHA_I(i, r)) * D(C00315(i, r)) *
                                       D(PVAL3A(i, s, r)) * D(C00386(i, s, r)) * basTax(i, s));
                    e.put(F(W + D(V)), p0a(i, s));
                });
            });
            e.block(2);
            // C00449 is put as stored, without a factor. For a given r the second index of p0a is
            // fixed, and only map3(k) moves with k.
            forEach<5>(t, [&](Pos<5> k) { e.put(C00449(r, k), p0a(map3(k), map10(map14(r)))); });
            e.block(3);
            forEach<15>(t, [&](Pos<15> u) {
                // The loop runs over set 15, but coefficients and column are indexed by s, so only
                // elements of set 14 that map10 reaches get this term. With C00305 = 1, C00033 =
                // 0.5, C00316 = 2, PVAL3A = 1, C00308 = 2, C00386 = 0.1 and basTax 10, the value
                // is -((1 - 4) x 0.1 x 10) = 3.
                const Pos<14> s = map10(u);
                forEach<4>(t, [&](Pos<4> i) {
                    e.put(F(-((D(C00305(i, r)) * D(C00033(i)) * D(C00316(i, r)) * D(PVAL3A(i, s, r)) -
                               D(C00308(i, r)) * D(C00316(i, r)) * D(PVAL3A(i, s, r))) *
                              D(C00386(i, s, r)) * basTax(i, s))),
                          p0a(i, s));
                });
            });
            e.block(4);
            forEach<4>(t, [&](Pos<4> i) {
                // This term exists for the one fixed element s34 only, so there is no loop over
                // set 14. With C00307 = 4, C00386 = 0.1 and basTax 10 the entry is -4.
                e.put(F(-(D(C00307(i, r)) * D(C00386(i, s34, r)) * basTax(i, s34))), p0a(i, s34));
            });
        };
    });
}

void s00442(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    threeBlockMargins(p, smnd, args, {"S00442", 72, 45, "a3marg_i", "E_taxrev3", 3, true}, 3, 1, 2, errmes);
}

// Differs from s00442 only in its name and its variable, 76 in place of 72: the slots and the
// coefficient list {392, 393, 450} are the same, so a change to one probably concerns the other.
void s00443(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    threeBlockMargins(p, smnd, args, {"S00443", 76, 45, "amarg_i", "E_taxrev3", 3, true}, 3, 1, 2, errmes);
}

// The row's r belongs to set 15 while p0a is indexed by set 14, so map10 must translate it before
// the column is formed. A TAX4 of 2 gives the entry -2.
void s00448(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    const SubmatrixFacts f{"S00448", 65, 47, "p0a", "E_taxrev4", 1, false};
    runSubmatrix<15>(p, smnd, args, f, errmes, [&](Binder& b) {
        const Coef<4, 15> TAX4 = b.coef<4, 15>(1);
        const Map10 map10 = b.map<10, 15, 14>();
        const FormulaTables& t = p.tables;
        const Var<4, 14> p0a{t};
        return [=, &t](RowEntries& e, Pos<15> r) {
            e.block(1);
            forEach<4>(t, [&](Pos<4> i) { e.put(F(-D(TAX4(i, r))), p0a(i, map10(r))); });
        };
    });
}

// The term's list is {91, 130}. Store 130 is also the second slot of s00458, s00461 and s00464,
// and the one s00467 binds as TINY, so a change to its value reaches all five procedures.
void s00455(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    tinyDiagonal<13>(p, smnd, args, {"S00455", 81, 49, "taxrev5", "E_taxrev5", 2, false}, errmes);
}

// The empty set list goes with a variable without sets: nattaxrev5 has {0, 0, 0} in kServed, where
// taxrev5 has set 13.
void s00458(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    tinyDiagonal<>(p, smnd, args, {"S00458", 87, 50, "nattaxrev5", "E_nattaxrev5", 2, false}, errmes);
}

void s00461(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    tinyDiagonal<13>(p, smnd, args, {"S00461", 82, 51, "taxrev6", "E_taxrev6", 2, false}, errmes);
}

void s00464(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    tinyDiagonal<>(p, smnd, args, {"S00464", 88, 52, "nattaxrev6", "E_nattaxrev6", 2, false}, errmes);
}

namespace {

// A term of E_x4r (one row per (j, r), j in set 7, r in set 15, p = map5(j)) or of E_nt_x4r
// (j in set 8, q = map6(j)) with one entry per row: value(p, r) in column column(p, r).
template <class SourceMap, class Bind>
void oneEntryPerSource(const EquationPass& p, TextView smnd, const FormulaArgs& args, const SubmatrixFacts& f,
                       Status& errmes, Bind bind)
{
    // The map type alone picks the equation: Map5 means rows over set 7, and any other type is
    // taken as the case of set 8 and map 6. A third kind of source would need its own branch here,
    // not just a new template argument.
    constexpr bool x4r = std::is_same_v<SourceMap, Map5>;
    constexpr int kSmall = x4r ? 7 : 8;
    runSubmatrix<kSmall, 15>(p, smnd, args, f, errmes, [&](Binder& b) {
        // Declared first and assigned inside the branches, because a variable declared in a branch
        // would be gone before the lambda copies it. The branch not chosen is not instantiated, so
        // its map need not fit SourceMap.
        SourceMap source;
        if constexpr (x4r) {
            source = b.map<5, 7, 4>();
        } else {
            source = b.map<6, 8, 4>();
        }
        const auto entry = bind(b);
        return [=](RowEntries& e, Pos<kSmall> j, Pos<15> r) {
            e.block(1);
            const Pos<4> s = source(j);
            // The entry sees s, the element of set 4, and never j. If two sources j mapped to the
            // same s, their rows would get the same value in the same column.
            e.put(entry.value(s, r), entry.column(s, r));
        };
    });
}

// An entry whose value is a constant, in a column given by the source.
template <class Column>
struct ConstantEntry {
    float constant;
    // Must be callable with (s, r) and return the column; a Var<4, 15> does so directly, other
    // shapes need a small wrapper as in s00471.
    Column at;
    float value(Pos<4>, Pos<15>) const { return constant; }
    int32_t column(Pos<4> s, Pos<15> r) const { return at(s, r); }
};

// C00028(p) x C00424(p, r) x (BAS4(p, r) [+ TAX4(p, r)]): the value of E_x4r's block 1.
double x4rFlow(const Coef<4>& C00028, const Coef<4, 15>& C00424, Pos<4> s, Pos<15> r, double basic)
{
    // The callers choose the last factor: BAS4, BAS4 + TAX4, MAR4 or TINY + PVAL4R. With 0.2, 0.5
    // and 8 + 2 the result is 1. It is returned as a double so that s00467 can still negate it
    // before the conversion to float.
    return D(C00028(s)) * D(C00424(s, r)) * basic;
}

}  // namespace

void s00465(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    const SubmatrixFacts f{"S00465", 56, 53, "deltax", "E_x4r", 3, false};
    oneEntryPerSource<Map5>(p, smnd, args, f, errmes, [&](Binder& b) {
        struct Entry {
            Coef<4, 15> BAS4;
            Coef<4> C00028;
            Coef<4, 15> C00424;
            Var<4> deltax;
            float value(Pos<4> s, Pos<15> r) const { return F(x4rFlow(C00028, C00424, s, r, D(BAS4(s, r)))); }
            int32_t column(Pos<4> s, Pos<15>) const { return deltax(s); }
        };
        // The initialisers fill Entry by position, so slots 1 to 3 must stand in the order of its
        // fields, with the variable last.
        return Entry{b.coef<4, 15>(1), b.coef<4>(2), b.coef<4, 15>(3), {p.tables}};
    });
}

void s00466(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    const SubmatrixFacts f{"S00466", 65, 53, "p0a", "E_x4r", 5, true};
    runSubmatrix<7, 15>(p, smnd, args, f, errmes, [&](Binder& b) {
        const Coef<4, 15> BAS4 = b.coef<4, 15>(1);
        const Coef<4, 15, 5> MAR4 = b.coef<4, 15, 5>(2);
        const Coef<4, 15> TAX4 = b.coef<4, 15>(3);
        const Coef<4> C00028 = b.coef<4>(4);
        const Coef<4, 15> C00424 = b.coef<4, 15>(5);
        const Map3 map3 = b.map<3, 5, 4>();
        const Map5 map5 = b.map<5, 7, 4>();
        const Map10 map10 = b.map<10, 15, 14>();
        const FormulaTables& t = p.tables;
        const Var<4, 14> p0a{t};
        return [=, &t](RowEntries& e, Pos<7> j, Pos<15> r) {
            const Pos<4> s = map5(j);
            e.block(1);
            // Block 1 puts one entry at (s, map10(r)), and block 2 one per k at (map3(k),
            // map10(r)). When map3(k) equals s the two share a column of the same row and are put
            // separately. With C00028 = 0.2, C00424 = 0.5, BAS4 = 8, TAX4 = 2 and MAR4 = 3 the
            // values are 1 and 0.3.
            e.put(F(x4rFlow(C00028, C00424, s, r, D(BAS4(s, r)) + D(TAX4(s, r)))), p0a(s, map10(r)));
            e.block(2);
            forEach<5>(t, [&](Pos<5> k) {
                e.put(F(x4rFlow(C00028, C00424, s, r, D(MAR4(s, r, k)))), p0a(map3(k), map10(r)));
            });
        };
    });
}

void s00467(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    const SubmatrixFacts f{"S00467", 69, 53, "natphi", "E_x4r", 4, false};
    oneEntryPerSource<Map5>(p, smnd, args, f, errmes, [&](Binder& b) {
        struct Entry {
            Coef<4> C00028;
            Coef<4, 15> PVAL4R;
            Coef<> TINY;
            Coef<4, 15> C00424;
            float value(Pos<4> s, Pos<15> r) const
            {
                // TINY is added to PVAL4R before the product, so a zero PVAL4R does not by itself
                // make the entry zero. With 0.2, 0.5, TINY = 0.001 and PVAL4R = 2 the value is
                // -0.2001.
                return F(-x4rFlow(C00028, C00424, s, r, D(TINY()) + D(PVAL4R(s, r))));
            }
            // natphi has no sets, so its single column is 1 for any row.
            int32_t column(Pos<4>, Pos<15>) const { return 1; }
        };
        return Entry{b.coef<4>(1), b.coef<4, 15>(2), b.coef<>(3), b.coef<4, 15>(4)};
    });
}

void s00468(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    const SubmatrixFacts f{"S00468", 73, 53, "a4marg_i", "E_x4r", 3, false};
    runSubmatrix<7, 15>(p, smnd, args, f, errmes, [&](Binder& b) {
        const Coef<4, 15, 5> MAR4 = b.coef<4, 15, 5>(1);
        const Coef<4> C00028 = b.coef<4>(2);
        const Coef<4, 15> C00424 = b.coef<4, 15>(3);
        const Map5 map5 = b.map<5, 7, 4>();
        const FormulaTables& t = p.tables;
        const Var<15, 5> a4marg_i{t};
        return [=, &t](RowEntries& e, Pos<7> j, Pos<15> r) {
            const Pos<4> s = map5(j);
            e.block(1);
            // MAR4 depends on s, but the column only on r and k: rows of different j with the same
            // r fall into the same columns.
            forEach<5>(t, [&](Pos<5> k) { e.put(F(x4rFlow(C00028, C00424, s, r, D(MAR4(s, r, k)))), a4marg_i(r, k)); });
        };
    });
}

// Needs no coefficients, so its list in kX4r is empty and the binder is left unused. Each row gets
// 1 in the x4r column of its own (s, r).
void s00469(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    const SubmatrixFacts f{"S00469", 89, 53, "x4r", "E_x4r", 0, false};
    oneEntryPerSource<Map5>(p, smnd, args, f, errmes,
                            [&](Binder&) { return ConstantEntry<Var<4, 15>>{1.0f, {p.tables}}; });
}

void s00470(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    const SubmatrixFacts f{"S00470", 99, 53, "fep", "E_x4r", 1, false};
    oneEntryPerSource<Map5>(p, smnd, args, f, errmes, [&](Binder& b) {
        struct Entry {
            Coef<4> C00028;
            Var<4> fep;
            float value(Pos<4> s, Pos<15>) const { return C00028(s); }
            int32_t column(Pos<4> s, Pos<15>) const { return fep(s); }
        };
        return Entry{b.coef<4>(1), {p.tables}};
    });
}

void s00471(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    const SubmatrixFacts f{"S00471", 100, 53, "feq", "E_x4r", 0, false};
    oneEntryPerSource<Map5>(p, smnd, args, f, errmes, [&](Binder&) {
        // feq has set 4 only, while ConstantEntry calls its column with (s, r); At takes both and
        // drops r.
        struct At {
            Var<4> feq;
            int32_t operator()(Pos<4> s, Pos<15>) const { return feq(s); }
        };
        return ConstantEntry<At>{-1.0f, {{p.tables}}};
    });
}

// Same value as s00470, C00028(s), but in the single column of a variable without sets, so the
// rows meet in column 1 and are not spread by s.
void s00472(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    const SubmatrixFacts f{"S00472", 101, 53, "natfep", "E_x4r", 1, false};
    oneEntryPerSource<Map5>(p, smnd, args, f, errmes, [&](Binder& b) {
        struct Entry {
            Coef<4> C00028;
            float value(Pos<4> s, Pos<15>) const { return C00028(s); }
            int32_t column(Pos<4>, Pos<15>) const { return 1; }
        };
        return Entry{b.coef<4>(1)};
    });
}

// The counterpart of s00469 for E_nt_x4r: Map6 makes the rows run over set 8, and the value 1 and
// the x4r column stay the same.
void s00478(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    const SubmatrixFacts f{"S00478", 89, 55, "x4r", "E_nt_x4r", 0, false};
    oneEntryPerSource<Map6>(p, smnd, args, f, errmes,
                            [&](Binder&) { return ConstantEntry<Var<4, 15>>{1.0f, {p.tables}}; });
}

void s00483(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    const SubmatrixFacts f{"S00483", 56, 56, "deltax", "E_aggnt_p4r", 3, false};
    runSubmatrix<15>(p, smnd, args, f, errmes, [&](Binder& b) {
        const Coef<4, 15> BAS4 = b.coef<4, 15>(1);
        const Coef<4, 15> PVAL4R = b.coef<4, 15>(2);
        const Coef<4, 15> C00424 = b.coef<4, 15>(3);
        const Map6 map6 = b.map<6, 8, 4>();
        const FormulaTables& t = p.tables;
        const Var<4> deltax{t};
        return [=, &t](RowEntries& e, Pos<15> r) {
            e.block(1);
            forEach<8>(t, [&](Pos<8> j) {
                const Pos<4> q = map6(j);
                // One row r collects an entry for each j of set 8, whereas the E_x4r procedures
                // have a row per source. PVAL4R = 2, C00424 = 0.5 and BAS4 = 3 give 3.
                e.put(F(D(PVAL4R(q, r)) * D(C00424(q, r)) * D(BAS4(q, r))), deltax(q));
            });
        };
    });
}

void s00484(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    const SubmatrixFacts f{"S00484", 65, 56, "p0a", "E_aggnt_p4r", 5, true};
    runSubmatrix<15>(p, smnd, args, f, errmes, [&](Binder& b) {
        const Coef<4, 15> BAS4 = b.coef<4, 15>(1);
        const Coef<4, 15> TAX4 = b.coef<4, 15>(2);
        const Coef<4, 15> PVAL4R = b.coef<4, 15>(3);
        const Coef<4, 15> C00424 = b.coef<4, 15>(4);
        const Coef<15, 5> C00425 = b.coef<15, 5>(5);
        const Map3 map3 = b.map<3, 5, 4>();
        const Map6 map6 = b.map<6, 8, 4>();
        const Map10 map10 = b.map<10, 15, 14>();
        const FormulaTables& t = p.tables;
        const Var<4, 14> p0a{t};
        return [=, &t](RowEntries& e, Pos<15> r) {
            e.block(1);
            forEach<8>(t, [&](Pos<8> j) {
                // Both blocks use the region map10(r), so when map3(k) equals some q they put to
                // the same column of the row. Block 1 with PVAL4R = 2, C00424 = 0.5, BAS4 = 8 and
                // TAX4 = 2 gives 10; block 2 puts C00425 as stored.
                const Pos<4> q = map6(j);
                e.put(F(D(PVAL4R(q, r)) * D(C00424(q, r)) * (D(BAS4(q, r)) + D(TAX4(q, r)))), p0a(q, map10(r)));
            });
            e.block(2);
            forEach<5>(t, [&](Pos<5> k) { e.put(C00425(r, k), p0a(map3(k), map10(r))); });
        };
    });
}

void s00487(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    const SubmatrixFacts f{"S00487", 95, 56, "aggnt_p4r", "E_aggnt_p4r", 1, false};
    runSubmatrix<15>(p, smnd, args, f, errmes, [&](Binder& b) {
        const Coef<13> AGGEXPNT = b.coef<13>(1);
        const Map13 map13 = b.map<13, 15, 13>();
        const Var<15> aggnt_p4r{p.tables};
        return [=](RowEntries& e, Pos<15> r) {
            e.block(1);
            // AGGEXPNT is held by set 13 and the row by set 15, so map13 is needed for the value
            // but not for the column.
            e.put(AGGEXPNT(map13(r)), aggnt_p4r(r));
        };
    });
}

namespace {

// The first two numbers of a term are its own number and its variable's; a generated term then
// names its procedure and its coefficient stores. Reordering a store list still compiles but gives
// the procedure's slots other arrays: in term 441 the fifth store, 48, is what s00441 reads as
// PVAL3A.
constexpr EquationTerm kTaxrev3[] = {
    simpleTerm(438, 47, 447, 33),
    simpleTerm(439, 48, 448, 33),
    generatedTerm(440, 56, s00440, {305, 306, 414, 416}),
    generatedTerm(441, 65, s00441, {3, 15, 33, 37, 48, 120, 128, 305, 306, 307, 308, 309, 315, 316, 386, 449}),
    generatedTerm(442, 72, s00442, {392, 393, 450}),
    generatedTerm(443, 76, s00443, {392, 393, 450}),
    simpleTerm(444, 79, 89, 33),
};
constexpr EquationTerm kNattaxrev3[] = {
    simpleTerm(445, 79, 89, 33),
    simpleTerm(446, 85, 96),
};
constexpr EquationTerm kTaxrev4[] = {
    simpleTerm(447, 56, 4, 7, 33),
    generatedTerm(448, 65, s00448, {16}),
    simpleTerm(449, 80, 90, 33),
    simpleTerm(450, 89, 16, 7, 33),
};
constexpr EquationTerm kNattaxrev4[] = {
    simpleTerm(451, 80, 90, 33),
    simpleTerm(452, 86, 97),
};
constexpr EquationTerm kTaxrev5[] = {
    simpleTerm(453, 56, 433, 7, 33),
    simpleTerm(454, 65, 17, 7, 34, 33),
    generatedTerm(455, 81, s00455, {91, 130}),
    simpleTerm(456, 90, 17, 7, 34, 33),
};
constexpr EquationTerm kNattaxrev5[] = {
    simpleTerm(457, 81, 91, 33),
    generatedTerm(458, 87, s00458, {98, 130}),
};
constexpr EquationTerm kTaxrev6[] = {
    simpleTerm(459, 56, 440, 7, 33),
    simpleTerm(460, 65, 18, 7, 34, 33),
    generatedTerm(461, 82, s00461, {92, 130}),
    simpleTerm(462, 91, 18, 7, 34, 33),
};
constexpr EquationTerm kNattaxrev6[] = {
    simpleTerm(463, 82, 92, 33),
    generatedTerm(464, 88, s00464, {99, 130}),
};
constexpr EquationTerm kX4r[] = {
    generatedTerm(465, 56, s00465, {4, 28, 424}),
    generatedTerm(466, 65, s00466, {4, 10, 16, 28, 424}),
    generatedTerm(467, 69, s00467, {28, 51, 130, 424}),
    generatedTerm(468, 73, s00468, {10, 28, 424}),
    generatedTerm(469, 89, s00469, {}),
    generatedTerm(470, 99, s00470, {28}),
    generatedTerm(471, 100, s00471, {}),
    generatedTerm(472, 101, s00472, {28}),
};
// Made of simple terms only, so no procedure in this namespace serves equation 54. A third
// argument of 0 means no coefficient, the case in which yqcsm2 hands on its placeholder.
constexpr EquationTerm kAggntX4r[] = {
    simpleTerm(473, 92, 0),
    simpleTerm(474, 93, 0),
    simpleTerm(475, 94, 28, 7),
    simpleTerm(476, 95, 28, 7),
    simpleTerm(477, 101, 28, 7),
};
constexpr EquationTerm kNtX4r[] = {
    generatedTerm(478, 89, s00478, {}),
    simpleTerm(479, 92, 0),
    simpleTerm(480, 96, 0),
    simpleTerm(481, 97, 0),
    simpleTerm(482, 102, 0),
};
constexpr EquationTerm kAggntP4r[] = {
    generatedTerm(483, 56, s00483, {4, 51, 424}),
    generatedTerm(484, 65, s00484, {4, 16, 51, 424, 425}),
    simpleTerm(485, 69, 426, 33),
    simpleTerm(486, 73, 425, 33),
    generatedTerm(487, 95, s00487, {77}),
    simpleTerm(488, 98, 0),
};

// Name, number and term list go together, and the numbers run from 45 to 56 without a gap. A new
// term list takes effect only once it is entered here.
constexpr DriverEquation kEquations[] = {
    {"E_taxrev3", 45, kTaxrev3},     {"E_nattaxrev3", 46, kNattaxrev3}, {"E_taxrev4", 47, kTaxrev4},
    {"E_nattaxrev4", 48, kNattaxrev4}, {"E_taxrev5", 49, kTaxrev5},     {"E_nattaxrev5", 50, kNattaxrev5},
    {"E_taxrev6", 51, kTaxrev6},     {"E_nattaxrev6", 52, kNattaxrev6}, {"E_x4r", 53, kX4r},
    {"E_aggnt_x4r", 54, kAggntX4r},  {"E_nt_x4r", 55, kNtX4r},         {"E_aggnt_p4r", 56, kAggntP4r},
};

// Holds the variables the generated terms put entries to; those met in simple terms alone, such as
// 79 or 92, are not listed. The sets must agree with the Var types used above, as {4, 14, 0} does
// with Var<4, 14> for p0a, and 0 fills the unused places. A generated term on a new variable needs
// a line here.
constexpr ServedVariable kServed[] = {
    {56, "deltax", {4, 0, 0}},     {65, "p0a", {4, 14, 0}},        {69, "natphi", {0, 0, 0}},
    {72, "a3marg_i", {14, 13, 5}}, {73, "a4marg_i", {15, 5, 0}},   {76, "amarg_i", {14, 13, 5}},
    {81, "taxrev5", {13, 0, 0}},   {82, "taxrev6", {13, 0, 0}},    {87, "nattaxrev5", {0, 0, 0}},
    {88, "nattaxrev6", {0, 0, 0}}, {89, "x4r", {4, 15, 0}},        {95, "aggnt_p4r", {15, 0, 0}},
    {99, "fep", {4, 0, 0}},        {100, "feq", {4, 0, 0}},        {101, "natfep", {0, 0, 0}},
};

}  // namespace

// The span points at a constant with static storage, so it stays valid for the whole run. It is
// the same table m00015 walks, so both see the same equations.
std::span<const DriverEquation> m00015Equations() { return kEquations; }

void m00015(const EquationPass& pass, Status& errmes) { walkEquations(kEquations, kServed, pass, "M00015", errmes); }

}  // namespace generated::equations
