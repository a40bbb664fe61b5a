// The equation driver m00024 (equations 179 to 195, E_natlambda to E_z08_r) and the eight
// submatrix procedures of E_naty, E_curcapT1 and E_yT.
#include "generated/eqprices/eqprices.h"
#include "generated/equations/terms.h"

namespace generated::equations {

namespace {

// An entry of E_curcapT1 or E_yT: the sum of two stored parts, the first standing when the
// integer coefficients C00136 and C00137 differ, the second when they are equal (the other
// part is 0.0). Only the part that stands is worked out.
template <class EqualPart>
float byIntegerSwitch(bool equal, float unequalPart, EqualPart equalPart)
{
    // The conditional runs equalPart only when the integers are equal, so in the other case its
    // coefficients are not read. unequalPart is a plain number and costs nothing to pass.
    const float first = equal ? 0.0f : unequalPart;
    const float second = equal ? equalPart() : 0.0f;
    // One part is always 0.0, so the sum returns the other unchanged, with one exception: a
    // standing part of -0.0 comes out as 0.0.
    return F(D(first) + D(second));
}

// The terms of E_curcapT1 (183) and E_yT (184): one row per (i, j), i in set 1, j in set 13,
// one entry per row in the column value(e, i, j, equal) gives. The integer coefficients
// stand at arguments `first` and `first` + 1; bind binds the others.
template <class Bind>
void integerSwitched(const EquationPass& p, TextView smnd, const FormulaArgs& args, const SubmatrixFacts& f,
                     int32_t first, Status& errmes, Bind bind)
{
    runSubmatrix<1, 13>(p, smnd, args, f, errmes, [&](Binder& b) {
        // The two integers must be neighbours in the term's coefficient list. For s00926 the list
        // is {135, 136, 137, 139, 141} and first is 2, so C00136 is argument 2 and C00137 argument
        // 3.
        const IntCoef<> C00136 = b.icoef<>(first);
        const IntCoef<> C00137 = b.icoef<>(first + 1);
        // bind runs once for the submatrix, and the function it returns is copied into the row
        // function. That inner function must therefore own what it uses, which is why the
        // procedures below capture by copy.
        auto entry = bind(b);
        return [=](RowEntries& e, Pos<1> i, Pos<13> j) {
            e.block(1);
            // Both integers are scalars, so the comparison has the same outcome in every row: a
            // whole submatrix follows one case or the other, never a mixture.
            entry(e, i, j, C00136() == C00137());
        };
    });
}

}  // namespace

void s00920(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    const SubmatrixFacts f{"S00920", 176, 182, "naty", "E_naty", 2, false};
    runSubmatrix<1>(p, smnd, args, f, errmes, [&](Binder& b) {
        const Coef<1> NATINVEST = b.coef<1>(1);
        const Coef<> TINY = b.coef<>(2);
        const Var<1> naty{p.tables};
        return [=](RowEntries& e, Pos<1> i) {
            e.block(1);
            // A zero NATINVEST(i) leaves the entry at TINY instead of zero. Once NATINVEST(i) is
            // large enough, the rounding to float absorbs TINY and the entry is NATINVEST(i)
            // itself. The entry sits on the diagonal, in the column of the same i.
            e.put(F(D(TINY()) + D(NATINVEST(i))), naty(i));
        };
    });
}

void s00921(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    const SubmatrixFacts f{"S00921", 19, 183, "curcap", "E_curcapT1", 3, false};
    // The integers are arguments 1 and 2, which leaves K_TERM at 3, as in the list {136, 137,
    // 138}.
    integerSwitched(p, smnd, args, f, 1, errmes, [&](Binder& b) {
        const Coef<> K_TERM = b.coef<>(3);
        const Var<1, 13> curcap{p.tables};
        return [=](RowEntries& e, Pos<1> i, Pos<13> j, bool equal) {
            // Together with s00922 this fills the row of E_curcapT1: -1 on curcap and 1 on
            // curcap_t1 when the integers differ, -K_TERM and 1 when they are equal.
            e.put(byIntegerSwitch(equal, -1.0f, [&] { return F(-D(K_TERM())); }), curcap(i, j));
        };
    });
}

void s00922(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    const SubmatrixFacts f{"S00922", 238, 183, "curcap_t1", "E_curcapT1", 2, false};
    integerSwitched(p, smnd, args, f, 1, errmes, [&](Binder&) {
        const Var<1, 13> curcap_t1{p.tables};
        return [=](RowEntries& e, Pos<1> i, Pos<13> j, bool equal) {
            // Both cases give 1, so the entry does not depend on the integers, although they are
            // still bound as the term's two arrays.
            e.put(byIntegerSwitch(equal, 1.0f, [] { return 1.0f; }), curcap_t1(i, j));
        };
    });
}

void s00923(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    const SubmatrixFacts f{"S00923", 19, 184, "curcap", "E_yT", 4, false};
    // The five procedures of E_yT must choose the same case, since each fills one part of the same
    // row. With differing integers the row holds 1 on curcap, -1 on y, -100 on delf_rate and 0 on
    // delkfudge and curcap_t1; with equal ones it holds the coefficient formulas.
    integerSwitched(p, smnd, args, f, 3, errmes, [&](Binder& b) {
        const Coef<1, 13> VALKT = b.coef<1, 13>(1);
        const Coef<1> C00135 = b.coef<1>(2);
        const Var<1, 13> curcap{p.tables};
        return [=](RowEntries& e, Pos<1> i, Pos<13> j, bool equal) {
            // With equal integers, VALKT = 200 and C00135 = 0.75 give 200 * 0.75 = 150. C00135
            // varies by i only, so it is the same for every j.
            e.put(byIntegerSwitch(equal, 1.0f, [&] { return F(D(VALKT(i, j)) * D(C00135(i))); }), curcap(i, j));
        };
    });
}

void s00924(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    const SubmatrixFacts f{"S00924", 37, 184, "y", "E_yT", 4, false};
    integerSwitched(p, smnd, args, f, 3, errmes, [&](Binder& b) {
        const Coef<1, 13> INVEST = b.coef<1, 13>(1);
        const Coef<> TINY = b.coef<>(2);
        const Var<1, 13> y{p.tables};
        return [=](RowEntries& e, Pos<1> i, Pos<13> j, bool equal) {
            // The sign changes with the case: -1 when the integers differ, but TINY + INVEST(i, j)
            // without a minus when they are equal. TINY keeps its place in the sum so that a zero
            // INVEST(i, j) yields TINY.
            e.put(byIntegerSwitch(equal, -1.0f, [&] { return F(D(TINY()) + D(INVEST(i, j))); }), y(i, j));
        };
    });
}

void s00925(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    const SubmatrixFacts f{"S00925", 235, 184, "delf_rate", "E_yT", 2, false};
    integerSwitched(p, smnd, args, f, 1, errmes, [&](Binder&) {
        const Var<1, 13> delf_rate{p.tables};
        return [=](RowEntries& e, Pos<1> i, Pos<13> j, bool equal) {
            // Only the sign depends on the integers; the size is 100 in both cases.
            e.put(byIntegerSwitch(equal, -100.0f, [] { return 100.0f; }), delf_rate(i, j));
        };
    });
}

void s00926(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    const SubmatrixFacts f{"S00926", 236, 184, "delkfudge", "E_yT", 5, false};
    // The integers stand in the middle of the list here, so first is 2 and the other coefficients
    // are arguments 1, 4 and 5.
    integerSwitched(p, smnd, args, f, 2, errmes, [&](Binder& b) {
        const Coef<1> C00135 = b.coef<1>(1);
        const Coef<1, 13> VALK_0 = b.coef<1, 13>(4);
        const Coef<1, 13> INVEST_0 = b.coef<1, 13>(5);
        return [=](RowEntries& e, Pos<1> i, Pos<13> j, bool equal) {
            // The last argument of put is the column. delkfudge has no sets, as its {0, 0, 0} in
            // kServed shows, so every row writes to column 1 and no Var is needed.
            e.put(byIntegerSwitch(equal, 0.0f,
                                  [&] {
                                      // With C00135 = 0.75, VALK_0 = 200 and INVEST_0 = 30 the
                                      // bracket is 0.25 * 200 - 30 = 20 and the entry is -2000. An
                                      // INVEST_0 of 60 makes the bracket -10 and the entry 1000.
                                      // All steps are in double, with one rounding at the end.
                                      return F(-(((1.0 - D(C00135(i))) * D(VALK_0(i, j)) - D(INVEST_0(i, j))) *
                                                 100.0));
                                  }),
                  1);
        };
    });
}

void s00927(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    const SubmatrixFacts f{"S00927", 238, 184, "curcap_t1", "E_yT", 3, false};
    integerSwitched(p, smnd, args, f, 1, errmes, [&](Binder& b) {
        const Coef<1, 13> VALK_T1 = b.coef<1, 13>(3);
        const Var<1, 13> curcap_t1{p.tables};
        return [=](RowEntries& e, Pos<1> i, Pos<13> j, bool equal) {
            // When the integers differ, curcap_t1 has no weight in E_yT; when they are equal, the
            // entry is VALK_T1 with its sign turned.
            e.put(byIntegerSwitch(equal, 0.0f, [&] { return F(-D(VALK_T1(i, j))); }), curcap_t1(i, j));
        };
    });
}

namespace {

// Coefficients: QCOEF 27, C00034 34, LAB_OCC 56, NATLAB_OCC 57, INVEST 70, NATINVEST 71,
// TINY 130, VALKT 134, C00135, the integers C00136 and C00137, K_TERM 138, VALK_0 139,
// VALK_T1 140, INVEST_0 141, C_Z01_I_R ... C_Z08_I_R 142 ... 149, C_Z01_R ... C_Z08_R
// 152 ... 159, C_Z03 168, C_Z05 170, C_Z07 172, C00282.
constexpr EquationTerm kNatlambda[] = {simpleTerm(909, 231, 56, 1, 33), simpleTerm(910, 232, 57, 1)};
constexpr EquationTerm kR0[] = {simpleTerm(911, 20, 27, 7, 33), simpleTerm(912, 120, 27, 7, 33),
                                simpleTerm(913, 228, 0)};
constexpr EquationTerm kFRateXx[] = {simpleTerm(914, 19, 34, 7, 33), simpleTerm(915, 131, 34, 7, 33),
                                     simpleTerm(916, 228, 0), simpleTerm(917, 237, 0), simpleTerm(918, 239, 0)};
// Variable 37 is y. INVEST weights it in the simple term, while NATINVEST plus TINY weights naty
// in the generated one.
constexpr EquationTerm kNaty[] = {simpleTerm(919, 37, 70, 7, 33), generatedTerm(920, 176, s00920, {71, 130})};
constexpr EquationTerm kCurcapT1[] = {
    generatedTerm(921, 19, s00921, {136, 137, 138}),
    generatedTerm(922, 238, s00922, {136, 137}),
};
// Each list must match its procedure's bindings by position. VALKT and C00135 come before the
// integers in the first list, so s00923 passes first = 3, while s00927 has them in front and
// passes 1.
constexpr EquationTerm kYT[] = {
    generatedTerm(923, 19, s00923, {134, 135, 136, 137}),
    generatedTerm(924, 37, s00924, {70, 130, 136, 137}),
    generatedTerm(925, 235, s00925, {136, 137}),
    generatedTerm(926, 236, s00926, {135, 136, 137, 139, 141}),
    generatedTerm(927, 238, s00927, {136, 137, 140}),
};
constexpr EquationTerm kZ01R[] = {simpleTerm(928, 28, 142, 7, 33), simpleTerm(929, 206, 142, 7, 33),
                                  simpleTerm(930, 240, 152, 33)};
constexpr EquationTerm kZ02R[] = {simpleTerm(931, 28, 143, 7, 33), simpleTerm(932, 206, 143, 7, 33),
                                  simpleTerm(933, 241, 153, 33)};
// This equation has one term more than kZ01R and kZ02R: variable 234, weighted by the same
// C_Z03_I_R (144) as variables 28 and 206.
constexpr EquationTerm kZ03R[] = {simpleTerm(934, 28, 144, 7, 33), simpleTerm(935, 206, 144, 7, 33),
                                  simpleTerm(936, 234, 144, 7, 33), simpleTerm(937, 242, 154, 33)};
// Variable 242 with C_Z03_R (154) is also the last term of kZ03R, so the two equations share that
// pairing and must change together. kZ05 and kZ07 follow the same pattern with 244 and 246.
constexpr EquationTerm kZ03[] = {simpleTerm(938, 242, 154, 33), simpleTerm(939, 250, 168, 1)};
constexpr EquationTerm kZ04R[] = {simpleTerm(940, 19, 145, 7, 33), simpleTerm(941, 20, 145, 7, 33),
                                  simpleTerm(942, 243, 155, 33)};
constexpr EquationTerm kZ05R[] = {simpleTerm(943, 19, 146, 7, 33), simpleTerm(944, 20, 146, 7, 33),
                                  simpleTerm(945, 244, 156, 33)};
constexpr EquationTerm kZ05[] = {simpleTerm(946, 244, 156, 33), simpleTerm(947, 251, 170, 1)};
constexpr EquationTerm kZ06R[] = {simpleTerm(948, 22, 147, 7, 33), simpleTerm(949, 23, 147, 7, 33),
                                  simpleTerm(950, 245, 157, 33)};
constexpr EquationTerm kZ07R[] = {simpleTerm(951, 22, 148, 7, 33), simpleTerm(952, 23, 148, 7, 33),
                                  simpleTerm(953, 246, 158, 33)};
constexpr EquationTerm kZ07[] = {simpleTerm(954, 246, 158, 33), simpleTerm(955, 252, 172, 1)};
// Besides the usual pair on one coefficient, here C_Z08_I_R (149), this equation has a term on
// variable 13 with its own coefficient, C00282.
constexpr EquationTerm kZ08R[] = {simpleTerm(956, 11, 149, 7, 33), simpleTerm(957, 12, 149, 7, 33),
                                  simpleTerm(958, 13, 282, 33), simpleTerm(959, 247, 159, 33)};

// The equation numbers rise by one from 179 to 195. The numbers 182, 183 and 184 are repeated in
// the facts of the procedures above and have to stay equal to them.
constexpr DriverEquation kEquations[] = {
    {"E_natlambda", 179, kNatlambda}, {"E_r0", 180, kR0},       {"E_f_rate_xx", 181, kFRateXx},
    {"E_naty", 182, kNaty},           {"E_curcapT1", 183, kCurcapT1}, {"E_yT", 184, kYT},
    {"E_z01_r", 185, kZ01R},          {"E_z02_r", 186, kZ02R},  {"E_z03_r", 187, kZ03R},
    {"E_z03", 188, kZ03},             {"E_z04_r", 189, kZ04R},  {"E_z05_r", 190, kZ05R},
    {"E_z05", 191, kZ05},             {"E_z06_r", 192, kZ06R},  {"E_z07_r", 193, kZ07R},
    {"E_z07", 194, kZ07},             {"E_z08_r", 195, kZ08R},
};

// Six rows serve eight generated terms, because curcap and curcap_t1 each occur in both E_curcapT1
// and E_yT.
constexpr ServedVariable kServed[] = {
    {19, "curcap", {1, 13, 0}},     {37, "y", {1, 13, 0}},          {176, "naty", {1, 0, 0}},
    {235, "delf_rate", {1, 13, 0}}, {236, "delkfudge", {0, 0, 0}}, {238, "curcap_t1", {1, 13, 0}},
};

}  // namespace

std::span<const DriverEquation> m00024Equations() { return kEquations; }

// The term table and the served variables go to the walk together, since the generated terms of
// the first refer to variables in the second. Errors come back through errmes.
void m00024(const EquationPass& pass, Status& errmes) { walkEquations(kEquations, kServed, pass, "M00024", errmes); }

}  // namespace generated::equations
