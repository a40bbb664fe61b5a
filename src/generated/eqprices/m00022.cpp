// The equation driver m00022 (equations 142 to 162, E_natxim to E_natrealw, no
// 158): the import shares of E_natxim, E_ximp0 and E_natximP0, the flow-price
// equations with their TINY diagonals and cancel pairs, the effective-price
// terms of E_wp_eff and E_exp_eff and the wage sums of E_natrealw.
#include "generated/eqprices/eqprices.h"
#include "generated/equations/terms.h"

namespace generated::equations {

namespace {

// Numbers of the equations in this driver that have generated terms, for use in the facts.
// kEquations at the end writes the same numbers as literals, so a renumbering has to be made in
// both places. Equations made up of simple terms only, such as 151 and 152, have no constant.
constexpr int32_t kNatxim = 142;
constexpr int32_t kXimp0 = 143;
constexpr int32_t kNatximP0 = 144;
constexpr int32_t kPsflo = 145;
constexpr int32_t kPsexp = 146;
constexpr int32_t kPsimp = 147;
constexpr int32_t kPsfloj = 148;
constexpr int32_t kPsexpj = 149;
constexpr int32_t kPsimpj = 150;
constexpr int32_t kWpEff = 153;
constexpr int32_t kExpEff = 154;
constexpr int32_t kNatrealw = 162;

// Import shares of p0a: every entry lies at the component (i, 34) of p0a, the
// last element of set 14 (the imported source) whatever the row.
constexpr Pos<14> kImported{34};

// The 4-byte sum of `value(k)` over set 1, rounded after every addition.
template <class Value> float sumOverSet1(const FormulaTables &t, Value value) {
  // Rounding at each step makes the result depend on the order of the set, and it can differ from
  // a sum kept in double. Adding 16777216, 1 and 1 this way stays at 16777216, because each 1 is
  // lost in the 4-byte result, while a double sum would give 16777218.
  return sumOver<1>(t, [&](Pos<1> k, double acc) { return acc + D(value(k)); });
}

// The purchase value of i from source m in region r as a negated sum:
// -(SUM BAS2 + SUM BAS1 + BAS3 + BAS5), the two sums over set 1 rounded step by
// step.
struct PurchaseValue {
  // The object is copied into the row lambdas, so it holds the tables by pointer and those tables
  // must outlive it. Its constructor claims argument positions 1 to 4, so a procedure that uses it
  // must list its coefficients in the order BAS1, BAS2, BAS3, BAS5. The fourth position is BAS5,
  // which is coefficient 5.
  Coef<4, 14, 1, 13> BAS1, BAS2;
  Coef<4, 14, 13> BAS3, BAS5;
  const FormulaTables *t;

  explicit PurchaseValue(Binder &b, const FormulaTables &tables)
      : BAS1(b.coef<4, 14, 1, 13>(1)), BAS2(b.coef<4, 14, 1, 13>(2)),
        BAS3(b.coef<4, 14, 13>(3)), BAS5(b.coef<4, 14, 13>(4)), t(&tables) {}
  // The two sums arrive already rounded to 4 bytes; the four parts are then added in the wider
  // type, s2 first, and rounded once more. With sums of 3 and 4, BAS3 = 2 and BAS5 = 1 the result
  // is -10.
  float operator()(Pos<4> i, Pos<14> m, Pos<13> r) const {
    const float s1 =
        sumOverSet1(*t, [&](Pos<1> k) { return BAS1(i, m, k, r); });
    const float s2 =
        sumOverSet1(*t, [&](Pos<1> k) { return BAS2(i, m, k, r); });
    return F(-(D(s2) + D(s1) + D(BAS3(i, m, r)) + D(BAS5(i, m, r))));
  }
};

// A psfloj cancel pair in the row (i, j) of RowSet (15: exporter j of E_psexpj,
// 13: importer j of E_psimpj): block 1 puts -C_XSFLOJ at every flow of (i, j),
// block 2 adds C_XSFLOJ back at the flow that pairs j with itself. Argument:
// C_XSFLOJ (1).
template <int RowSet>
void flowjCancelPair(const EquationPass &p, TextView smnd,
                     const FormulaArgs &args, const SubmatrixFacts &f,
                     Status &errmes) {
  // The branch has to be if constexpr: the two sides return different lambda types with different
  // row positions, which a plain if could not deduce to one return type. RowSet also decides which
  // index is summed, set 13 for an exporter row and set 15 for an importer row.
  runSubmatrix<4, RowSet>(p, smnd, args, f, errmes, [&](Binder &b) {
    const Coef<4, 15, 13> C_XSFLOJ = b.coef<4, 15, 13>(1);
    const FormulaTables &t = p.tables;
    const Var<4, 15, 13> psfloj{t};
    if constexpr (RowSet == 15) {
      const Map13 map13 = b.map<13, 15, 13>();
      return [=, &t](RowEntries &e, Pos<4> i, Pos<15> j) {
        e.block(1);
        // Suppose the row's flows are 2, 5 and 3 and the second one pairs j with itself. This
        // block gives -2, -5 and -3, and block 2 adds 5 at the second column, so the net
        // coefficients are -2, 0 and -3: the flow within the region drops out of the price.
        forEach<13>(t, [&](Pos<13> r) {
          e.put(F(-D(C_XSFLOJ(i, j, r))), psfloj(i, j, r));
        });
        e.block(2);
        const Pos<13> m = map13(j);
        e.put(C_XSFLOJ(i, j, m), psfloj(i, j, m));
      };
    } else {
      const Map14 map14 = b.map<14, 13, 15>();
      return [=, &t](RowEntries &e, Pos<4> i, Pos<13> j) {
        e.block(1);
        forEach<15>(t, [&](Pos<15> l) {
          e.put(F(-D(C_XSFLOJ(i, l, j))), psfloj(i, l, j));
        });
        // The own flow is found from the other side here: map14 takes the importer j to its
        // element of set 15, where the exporter rows use map13 to go from set 15 to set 13. The
        // column is again one that block 1 has filled, so the two amounts must be summed.
        e.block(2);
        const Pos<15> m = map14(j);
        e.put(C_XSFLOJ(i, m, j), psfloj(i, m, j));
      };
    }
  });
}

// The difference of export and import shares, SX(i, m(j)) - SM(i, j), in the
// row j of E_wp_eff. Arguments: SX (1) and SM (2).
template <class Row>
void shareDifferences(const EquationPass &p, TextView smnd,
                      const FormulaArgs &args, const SubmatrixFacts &f,
                      Status &errmes, Row row) {
  // SX is indexed by set 15 and SM by set 13, so the row j is mapped once to m before the two can
  // be compared. The difference is handed to row as an unrounded double, which leaves the rounding
  // to each caller. That function object refers to locals of the row lambda and must not be kept
  // after row returns.
  runSubmatrix<13>(p, smnd, args, f, errmes, [&](Binder &b) {
    const Coef<4, 15> SX = b.coef<4, 15>(1);
    const Coef<4, 13> SM = b.coef<4, 13>(2);
    const Map14 map14 = b.map<14, 13, 15>();
    const FormulaTables &t = p.tables;
    return [=, &t](RowEntries &e, Pos<13> j) {
      const Pos<15> m = map14(j);
      e.block(1);
      row(e, t, [&](Pos<4> i) { return D(SX(i, m)) - D(SM(i, j)); });
    };
  });
}

} // namespace

void s00808(const EquationPass &p, TextView smnd, const FormulaArgs &args,
            Status &errmes) {
  // The same weights as nationalWeights in m00021.cpp, which is local to that file. With AGGIMP(r)
  // = 32 and NATAGGIMP = 128 the entry at r is -0.25.
  const SubmatrixFacts f{"S00808", 149, kNatxim, "xim", "E_natxim", 2, false};
  runSubmatrix<>(p, smnd, args, f, errmes, [&](Binder &b) {
    const Coef<13> AGGIMP = b.coef<13>(1);
    const Coef<> NATAGGIMP = b.coef<>(2);
    const FormulaTables &t = p.tables;
    const Var<13> xim{t};
    return [=, &t](RowEntries &e) {
      e.block(1);
      forEach<13>(t, [&](Pos<13> r) {
        e.put(F(D(AGGIMP(r)) * factor(-1.0f, NATAGGIMP(), e.IER)), xim(r));
      });
    };
  });
}

void s00810(const EquationPass &p, TextView smnd, const FormulaArgs &args,
            Status &errmes) {
  const SubmatrixFacts f{"S00810", 65, kXimp0, "p0a", "E_ximp0", 3, false};
  runSubmatrix<13>(p, smnd, args, f, errmes, [&](Binder &b) {
    const Coef<4, 13> IMPORTS = b.coef<4, 13>(1);
    const Coef<13> AGGIMP = b.coef<13>(2);
    const Coef<13> AGGTAXM = b.coef<13>(3);
    const FormulaTables &t = p.tables;
    const Var<4, 14> p0a{t};
    return [=, &t](RowEntries &e, Pos<13> r) {
      e.block(1);
      forEach<4>(t, [&](Pos<4> i) {
        // The denominator is rounded to 4 bytes before the division, so folding the sum into the
        // quotient could change the last digits. It does not depend on i. With IMPORTS = 30,
        // AGGIMP = 100 and AGGTAXM = 20, d is 120 and the entry is -0.25.
        const float d = F(D(AGGIMP(r)) + D(AGGTAXM(r)));
        e.put(F(D(IMPORTS(i, r)) * factor(-1.0f, d, e.IER)), p0a(i, kImported));
      });
    };
  });
}

void s00812(const EquationPass &p, TextView smnd, const FormulaArgs &args,
            Status &errmes) {
  const SubmatrixFacts f{"S00812",     65, kNatximP0, "p0a",
                         "E_natximP0", 3,  false};
  // The national counterpart of s00810: one row instead of one per r, with scalar totals in the
  // denominator. The columns are the same (i, 34) positions of p0a.
  runSubmatrix<>(p, smnd, args, f, errmes, [&](Binder &b) {
    const Coef<4> NATIMPORTS = b.coef<4>(1);
    const Coef<> NATAGGIMP = b.coef<>(2);
    const Coef<> NATAGGTAXM = b.coef<>(3);
    const FormulaTables &t = p.tables;
    const Var<4, 14> p0a{t};
    return [=, &t](RowEntries &e) {
      e.block(1);
      forEach<4>(t, [&](Pos<4> i) {
        const float d = F(D(NATAGGIMP()) + D(NATAGGTAXM()));
        e.put(F(D(NATIMPORTS(i)) * factor(-1.0f, d, e.IER)), p0a(i, kImported));
      });
    };
  });
}

void s00814(const EquationPass &p, TextView smnd, const FormulaArgs &args,
            Status &errmes) {
  // The row (j, r) has one entry for each i of set 4, all at the single source m that map10 gives
  // for j. Two elements of set 15 that map to the same m would produce rows with the same p0a
  // entries.
  const SubmatrixFacts f{"S00814", 65, kPsflo, "p0a", "E_psflo", 4, false};
  runSubmatrix<15, 13>(p, smnd, args, f, errmes, [&](Binder &b) {
    const PurchaseValue value(b, p.tables);
    const Map10 map10 = b.map<10, 15, 14>();
    const FormulaTables &t = p.tables;
    const Var<4, 14> p0a{t};
    return [=, &t](RowEntries &e, Pos<15> j, Pos<13> r) {
      const Pos<14> m = map10(j);
      e.block(1);
      forEach<4>(t, [&](Pos<4> i) { e.put(value(i, m, r), p0a(i, m)); });
    };
  });
}

// The second argument of the flow-price diagonals is TINY (130); the first is the row's own flow
// total, here C_XSFLO (105). The number of template sets equals the number of sets of the
// variable, because a row and its diagonal column share the same position.
void s00815(const EquationPass &p, TextView smnd, const FormulaArgs &args,
            Status &errmes) {
  tinyDiagonal<15, 13>(p, smnd, args,
                       {"S00815", 151, kPsflo, "psflo", "E_psflo", 2, false},
                       errmes);
}

// s00816 and s00818 both read C_XSFLO (105) for psflo and differ in the row set, 15 for E_psexp
// and 13 for E_psimp. They are the counterparts, without the index i, of s00822 and s00824.
void s00816(const EquationPass &p, TextView smnd, const FormulaArgs &args,
            Status &errmes) {
  cancelPair<15>(p, smnd, args,
                 {"S00816", 151, kPsexp, "psflo", "E_psexp", 1, true}, errmes);
}

void s00817(const EquationPass &p, TextView smnd, const FormulaArgs &args,
            Status &errmes) {
  tinyDiagonal<15>(p, smnd, args,
                   {"S00817", 152, kPsexp, "psexp", "E_psexp", 2, false},
                   errmes);
}

void s00818(const EquationPass &p, TextView smnd, const FormulaArgs &args,
            Status &errmes) {
  cancelPair<13>(p, smnd, args,
                 {"S00818", 151, kPsimp, "psflo", "E_psimp", 1, true}, errmes);
}

void s00819(const EquationPass &p, TextView smnd, const FormulaArgs &args,
            Status &errmes) {
  tinyDiagonal<13>(p, smnd, args,
                   {"S00819", 153, kPsimp, "psimp", "E_psimp", 2, false},
                   errmes);
}

void s00820(const EquationPass &p, TextView smnd, const FormulaArgs &args,
            Status &errmes) {
  // The rows of s00814 split up by i: each row (i, j, r) holds one entry, equal to the one that
  // s00814 puts at the same column in row (j, r). Both use PurchaseValue, so a change there alters
  // the two equations together. No loop is needed, and the row lambda reaches the tables through
  // the pointer inside value.
  const SubmatrixFacts f{"S00820", 65, kPsfloj, "p0a", "E_psfloj", 4, false};
  runSubmatrix<4, 15, 13>(p, smnd, args, f, errmes, [&](Binder &b) {
    const PurchaseValue value(b, p.tables);
    const Map10 map10 = b.map<10, 15, 14>();
    const Var<4, 14> p0a{p.tables};
    return [=](RowEntries &e, Pos<4> i, Pos<15> j, Pos<13> r) {
      const Pos<14> m = map10(j);
      e.block(1);
      e.put(value(i, m, r), p0a(i, m));
    };
  });
}

void s00821(const EquationPass &p, TextView smnd, const FormulaArgs &args,
            Status &errmes) {
  tinyDiagonal<4, 15, 13>(
      p, smnd, args, {"S00821", 203, kPsfloj, "psfloj", "E_psfloj", 2, false},
      errmes);
}

// The template argument picks the branch of flowjCancelPair: 15 gives rows (i, j) over exporters,
// and 13 in s00824 gives rows over importers. It has to agree with the row sets of the diagonal
// next to it, {4, 15} for psexpj and {4, 13} for psimpj.
void s00822(const EquationPass &p, TextView smnd, const FormulaArgs &args,
            Status &errmes) {
  flowjCancelPair<15>(p, smnd, args,
                      {"S00822", 203, kPsexpj, "psfloj", "E_psexpj", 1, true},
                      errmes);
}

void s00823(const EquationPass &p, TextView smnd, const FormulaArgs &args,
            Status &errmes) {
  tinyDiagonal<4, 15>(p, smnd, args,
                      {"S00823", 204, kPsexpj, "psexpj", "E_psexpj", 2, false},
                      errmes);
}

void s00824(const EquationPass &p, TextView smnd, const FormulaArgs &args,
            Status &errmes) {
  flowjCancelPair<13>(p, smnd, args,
                      {"S00824", 203, kPsimpj, "psfloj", "E_psimpj", 1, true},
                      errmes);
}

void s00825(const EquationPass &p, TextView smnd, const FormulaArgs &args,
            Status &errmes) {
  tinyDiagonal<4, 13>(p, smnd, args,
                      {"S00825", 205, kPsimpj, "psimpj", "E_psimpj", 2, false},
                      errmes);
}

void s00830(const EquationPass &p, TextView smnd, const FormulaArgs &args,
            Status &errmes) {
  // The column variable is built here because shareDifferences knows only the rows. Each entry is
  // SM - SX, rounded once: SX = 0.5 and SM = 0.25 give -0.25 at pwsq(i).
  const Var<4> pwsq{p.tables};
  shareDifferences(
      p, smnd, args, {"S00830", 196, kWpEff, "pwsq", "E_wp_eff", 2, false},
      errmes, [=](RowEntries &e, const FormulaTables &t, auto difference) {
        forEach<4>(t, [&](Pos<4> i) { e.put(F(-difference(i)), pwsq(i)); });
      });
}

void s00831(const EquationPass &p, TextView smnd, const FormulaArgs &args,
            Status &errmes) {
  shareDifferences(p, smnd, args,
                   {"S00831", 197, kWpEff, "pw", "E_wp_eff", 2, false}, errmes,
                   [](RowEntries &e, const FormulaTables &t, auto difference) {
                     // The sum gathers the negated differences with a rounding at each step, and
                     // the sign is turned back when the entry is put. Differences of 0.5 and -0.25
                     // take s to -0.5 and then -0.25, so the entry is 0.25. The pwsq entries of
                     // the same row are then -0.5 and 0.25, so pwsq and pw together add up to zero
                     // in each row, apart from rounding.
                     const float s = sumOver<4>(t, [&](Pos<4> i, double acc) {
                       return acc - difference(i);
                     });
                     e.put(-s, 1);
                   });
}

void s00834(const EquationPass &p, TextView smnd, const FormulaArgs &args,
            Status &errmes) {
  const SubmatrixFacts f{"S00834",    199, kExpEff, "exp_eff",
                         "E_exp_eff", 0,   false};
  // No coefficient is bound, which is why the facts say 0 arguments and the term table passes an
  // empty list. The rows run over set 15 but exp_eff is indexed by set 13, so the 1.0 goes to the
  // column that map13 gives for j rather than to a plain diagonal.
  runSubmatrix<15>(p, smnd, args, f, errmes, [&](Binder &b) {
    const Map13 map13 = b.map<13, 15, 13>();
    const Var<13> exp_eff{p.tables};
    return [=](RowEntries &e, Pos<15> j) {
      e.block(1);
      e.put(1.0f, exp_eff(map13(j)));
    };
  });
}

namespace {

// The wage bill of region j: the sum of LABOR(i, j) over set 1, rounded step by
// step.
float wageBill(const FormulaTables &t, const Coef<1, 13> &LABOR, Pos<13> j) {
  // Used by both wage terms of E_natrealw, so that the total in s00855 is built from the same
  // rounded regional values that s00856 puts in its columns.
  return sumOverSet1(t, [&](Pos<1> i) { return LABOR(i, j); });
}

} // namespace

void s00855(const EquationPass &p, TextView smnd, const FormulaArgs &args,
            Status &errmes) {
  const SubmatrixFacts f{"S00855",     208, kNatrealw, "natfwage",
                         "E_natrealw", 1,   false};
  runSubmatrix<>(p, smnd, args, f, errmes, [&](Binder &b) {
    const Coef<1, 13> LABOR = b.coef<1, 13>(1);
    const FormulaTables &t = p.tables;
    return [=, &t](RowEntries &e) {
      e.block(1);
      // Rounding happens at two levels, within each region and again as the regions are added, so
      // a single loop over both sets could give another last digit. With regional bills of 10 + 20
      // and 5 + 15 the total is 50 and the entry is -50, at the one column of natfwage.
      const float total = sumOver<13>(t, [&](Pos<13> j, double acc) {
        return acc + D(wageBill(t, LABOR, j));
      });
      e.put(-total, 1);
    };
  });
}

void s00856(const EquationPass &p, TextView smnd, const FormulaArgs &args,
            Status &errmes) {
  const SubmatrixFacts f{"S00856",     209, kNatrealw, "fwage",
                         "E_natrealw", 1,   false};
  runSubmatrix<>(p, smnd, args, f, errmes, [&](Binder &b) {
    const Coef<1, 13> LABOR = b.coef<1, 13>(1);
    const FormulaTables &t = p.tables;
    const Var<13> fwage{t};
    return [=, &t](RowEntries &e) {
      e.block(1);
      // One column for each region instead of one total: the bills 30 and 20 give -30 and -20,
      // which together match the -50 of s00855.
      forEach<13>(t,
                  [&](Pos<13> j) { e.put(-wageBill(t, LABOR, j), fwage(j)); });
    };
  });
}

namespace {

// Coefficients: BAS1 1, BAS2 2, BAS3 3, BAS5 5, IMPORTS 23, LABOR 54, AGGLAB
// 58, NATAGGLAB 59, NATIMPORTS 83, AGGIMP 85, NATAGGIMP 86, AGGTAXM 93,
// NATAGGTAXM 100, C_XSFLO 105 to C_XSIMPJ 110, C_XSFLOJSQ 111, C_XSFLOJSQI 112,
// SX 113, SM 114, TINY 130.
constexpr EquationTerm kNatximTerms[] = {
    generatedTerm(808, 149, s00808, {85, 86}), simpleTerm(809, 188, 0)};
constexpr EquationTerm kXimp0Terms[] = {
    generatedTerm(810, 65, s00810, {23, 85, 93}), simpleTerm(811, 195, 0)};
constexpr EquationTerm kNatximP0Terms[] = {
    generatedTerm(812, 65, s00812, {83, 86, 100}), simpleTerm(813, 194, 0)};
// The list {1, 2, 3, 5} is the argument order that PurchaseValue binds, here and in kPsflojTerms.
// Coefficient 4 is not part of the purchase value.
constexpr EquationTerm kPsfloTerms[] = {
    generatedTerm(814, 65, s00814, {1, 2, 3, 5}),
    generatedTerm(815, 151, s00815, {105, 130})};
constexpr EquationTerm kPsexpTerms[] = {
    generatedTerm(816, 151, s00816, {105}),
    generatedTerm(817, 152, s00817, {106, 130})};
constexpr EquationTerm kPsimpTerms[] = {
    generatedTerm(818, 151, s00818, {105}),
    generatedTerm(819, 153, s00819, {107, 130})};
constexpr EquationTerm kPsflojTerms[] = {
    generatedTerm(820, 65, s00820, {1, 2, 3, 5}),
    generatedTerm(821, 203, s00821, {108, 130})};
constexpr EquationTerm kPsexpjTerms[] = {
    generatedTerm(822, 203, s00822, {108}),
    generatedTerm(823, 204, s00823, {109, 130})};
constexpr EquationTerm kPsimpjTerms[] = {
    generatedTerm(824, 203, s00824, {108}),
    generatedTerm(825, 205, s00825, {110, 130})};
constexpr EquationTerm kPwsqTerms[] = {simpleTerm(826, 196, 111, 7),
                                       simpleTerm(827, 203, 108, 7, 33, 33)};
constexpr EquationTerm kPwTerms[] = {simpleTerm(828, 196, 111, 7),
                                     simpleTerm(829, 197, 112, 1)};
// SX (113) and SM (114) enter this equation together as a difference, while the next two equations
// take them apart: 113 in kExpEffTerms and 114 in kImpEffTerms. Both generated terms list 113
// first, and swapping the two would break the match with sets 15 and 13 in shareDifferences.
constexpr EquationTerm kWpEffTerms[] = {
    generatedTerm(830, 196, s00830, {113, 114}),
    generatedTerm(831, 197, s00831, {113, 114}), simpleTerm(832, 198, 0)};
constexpr EquationTerm kExpEffTerms[] = {simpleTerm(833, 196, 113, 7, 33),
                                         generatedTerm(834, 199, s00834, {}),
                                         simpleTerm(835, 204, 113, 7, 33)};
constexpr EquationTerm kImpEffTerms[] = {simpleTerm(836, 196, 114, 7, 33),
                                         simpleTerm(837, 200, 0),
                                         simpleTerm(838, 205, 114, 7, 33)};
constexpr EquationTerm kTotStTerms[] = {
    simpleTerm(839, 198, 0), simpleTerm(840, 199, 0), simpleTerm(841, 200, 0),
    simpleTerm(842, 201, 0)};
constexpr EquationTerm kNattotTerms[] = {
    simpleTerm(843, 185, 0), simpleTerm(844, 188, 0), simpleTerm(845, 202, 0)};
constexpr EquationTerm kPwageiTerms[] = {
    simpleTerm(846, 193, 0), simpleTerm(847, 206, 0), simpleTerm(848, 208, 0),
    simpleTerm(849, 209, 0), simpleTerm(850, 210, 0)};
constexpr EquationTerm kPwageTerms[] = {simpleTerm(851, 206, 54, 7, 33),
                                        simpleTerm(852, 211, 58, 33)};
constexpr EquationTerm kPwagePTerms[] = {simpleTerm(853, 15, 54, 7, 33),
                                         simpleTerm(854, 212, 58, 33)};
// LABOR (54) feeds three of the four terms, two through the generated sums and one through a
// simple term; the last term takes NATAGGLAB (59) instead.
constexpr EquationTerm kNatrealwTerms[] = {
    generatedTerm(855, 208, s00855, {54}),
    generatedTerm(856, 209, s00856, {54}), simpleTerm(857, 210, 54, 7, 33),
    simpleTerm(858, 213, 59, 1)};

// The numbers skip 158, so the place of an entry is not its number minus 142: E_pwagei sits at
// offset 16 but has number 159. Anything that looks up an equation here has to use the number
// stored in the entry.
constexpr DriverEquation kEquations[] = {
    {"E_natxim", 142, kNatximTerms},
    {"E_ximp0", 143, kXimp0Terms},
    {"E_natximP0", 144, kNatximP0Terms},
    {"E_psflo", 145, kPsfloTerms},
    {"E_psexp", 146, kPsexpTerms},
    {"E_psimp", 147, kPsimpTerms},
    {"E_psfloj", 148, kPsflojTerms},
    {"E_psexpj", 149, kPsexpjTerms},
    {"E_psimpj", 150, kPsimpjTerms},
    {"E_pwsq", 151, kPwsqTerms},
    {"E_pw", 152, kPwTerms},
    {"E_wp_eff", 153, kWpEffTerms},
    {"E_exp_eff", 154, kExpEffTerms},
    {"E_imp_eff", 155, kImpEffTerms},
    {"E_tot_st", 156, kTotStTerms},
    {"E_nattot", 157, kNattotTerms},
    {"E_pwagei", 159, kPwageiTerms},
    {"E_pwage", 160, kPwageTerms},
    {"E_pwage_p", 161, kPwagePTerms},
    {"E_natrealw", 162, kNatrealwTerms},
};

// One entry for each variable that the generated terms of this driver refer to, in ascending
// order. psfloj is the only one that fills all three set places; pw and natfwage have no set and a
// single column, which is why their procedures put at position 1.
constexpr ServedVariable kServed[] = {
    {65, "p0a", {4, 14, 0}},      {149, "xim", {13, 0, 0}},
    {151, "psflo", {15, 13, 0}},  {152, "psexp", {15, 0, 0}},
    {153, "psimp", {13, 0, 0}},   {196, "pwsq", {4, 0, 0}},
    {197, "pw", {0, 0, 0}},       {199, "exp_eff", {13, 0, 0}},
    {203, "psfloj", {4, 15, 13}}, {204, "psexpj", {4, 15, 0}},
    {205, "psimpj", {4, 13, 0}},  {208, "natfwage", {0, 0, 0}},
    {209, "fwage", {13, 0, 0}},
};

} // namespace

std::span<const DriverEquation> m00022Equations() { return kEquations; }

void m00022(const EquationPass &pass, Status &errmes) {
  walkEquations(kEquations, kServed, pass, "M00022", errmes);
}

} // namespace generated::equations
