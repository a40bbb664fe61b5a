// The equation driver m00030 (equations 281 to 299, E_ty to E_deldebt) and its eight
// submatrix procedures: three over the rows of set 13, five scalar ones for the
// government-debt equations, among them the guarded division of s01261 and the guarded
// power of s01262.
#include "generated/equations/terms.h"
#include "generated/lastequations/lastequations.h"

namespace generated::equations {

namespace {

using Map9 = SubsetMap<9, 13, 12>;

// The entry 1.0 of a variable over set 12 in every row of set 13, in the column of the
// row element's position in set 12 (subset 9).
void unitThroughSubset9(const EquationPass& p, TextView smnd, const FormulaArgs& args, const SubmatrixFacts& f,
                        Status& errmes)
{
    // Both callers state 0 coefficient arguments in their facts, and accordingly none is bound
    // here. If m takes rows 1 and 2 to positions 4 and 6, row 1 has 1.0 in the column of v(4) and
    // row 2 has it in that of v(6).
    runSubmatrix<13>(p, smnd, args, f, errmes, [&](Binder& b) {
        const Map9 m = b.map<9, 13, 12>();
        const Var<12> v{p.tables};
        return [=](RowEntries& e, Pos<13> i) {
            e.block(1);
            e.put(1.0f, v(m(i)));
        };
    });
}

// The one entry of a scalar equation in column 1 of a scalar variable: value(binder) binds
// the arguments and returns the function that computes the value (setting the row's IER
// where a guard gives the substitute).
template <class Value>
void scalarEntry(const EquationPass& p, TextView smnd, const FormulaArgs& args, const SubmatrixFacts& f,
                 Status& errmes, Value value)
{
    // With no set in the template list there is a single row, so the row function takes no
    // position.
    runSubmatrix<>(p, smnd, args, f, errmes, [&](Binder& b) {
        // The arguments are bound here, before the row function exists. compute is then copied
        // into that function, so what value returns should hold its accessors by value and not
        // refer to the binder.
        const auto compute = value(b);
        return [=](RowEntries& e) {
            e.block(1);
            // compute runs before put is entered and gets the row's IER by reference, so a guard
            // has already marked the row when its value is stored. Column 1 is the only column of
            // a scalar variable.
            e.put(compute(e.IER), 1);
        };
    });
}

}  // namespace

void s01220(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    const SubmatrixFacts f{"S01220", 349, 283, "gspexp", "E_gspexp", 2, false};
    runSubmatrix<13>(p, smnd, args, f, errmes, [&](Binder& b) {
        // Argument 1 is the one that is subtracted: C_DOMPQ000 of 10 and C_Z10_R of 4 give the
        // entry 6. Swapping the two positions would reverse the sign.
        const Coef<13> C_Z10_R = b.coef<13>(1);
        const Coef<13> C_DOMPQ000 = b.coef<13>(2);
        const Var<13> gspexp{p.tables};
        return [=](RowEntries& e, Pos<13> i) {
            e.block(1);
            e.put(F(D(C_DOMPQ000(i)) - D(C_Z10_R(i))), gspexp(i));
        };
    });
}

void s01235(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    // g_r varies over set 12 but this equation has a row for each element of set 13, hence the way
    // through subset 9. The 0 says that the term passes no coefficient.
    unitThroughSubset9(p, smnd, args, {"S01235", 281, 289, "g_r", "E_g_rA", 0, false}, errmes);
}

void s01241(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    // Only the facts separate this term from the one of g_r: another variable, 282, in another
    // equation, 292.
    unitThroughSubset9(p, smnd, args, {"S01241", 282, 292, "ig_r", "E_ig_r_reg", 0, false}, errmes);
}

void s01257(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    scalarEntry(p, smnd, args, {"S01257", 355, 297, "delbt", "E_delbt", 1, false}, errmes, [](Binder& b) {
        const Coef<> P_GLOBAL = b.coef<>(1);
        // A P_GLOBAL of 1.5 gives the entry 150.
        return [=](int32_t&) { return F(D(P_GLOBAL()) * 100.0); };
    });
}

void s01258(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    scalarEntry(p, smnd, args, {"S01258", 188, 298, "natxim", "E_deldebt_ratio", 1, false}, errmes, [](Binder& b) {
        const Coef<> DEBT_RATIO = b.coef<>(1);
        // A DEBT_RATIO of 60 gives -0.6 for natxim. s01259 puts the same share with the opposite
        // sign, +0.6, for natgdpexp into the same equation, so the two formulas have to be changed
        // together.
        return [=](int32_t&) { return F(-(D(DEBT_RATIO()) / 100.0)); };
    });
}

void s01259(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    scalarEntry(p, smnd, args, {"S01259", 189, 298, "natgdpexp", "E_deldebt_ratio", 1, false}, errmes,
                [](Binder& b) {
                    const Coef<> DEBT_RATIO = b.coef<>(1);
                    return [=](int32_t&) { return F(D(DEBT_RATIO()) / 100.0); };
                });
}

void s01261(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    scalarEntry(p, smnd, args, {"S01261", 357, 298, "deldebt", "E_deldebt_ratio", 2, false}, errmes, [](Binder& b) {
        const Coef<> DEBT = b.coef<>(1);
        const Coef<> DEBT_RATIO = b.coef<>(2);
        return [=](int32_t& IER) {
            // The sign is changed before the guarded division, so a substitute goes into the row
            // just as guardedQuotient returns it and is not negated afterwards. With a DEBT_RATIO
            // of 60 and a DEBT of 300 the entry is -0.2.
            const float numerator = F(-D(DEBT_RATIO()));
            return guardedQuotient(numerator, DEBT(), IER);
        };
    });
}

void s01262(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    scalarEntry(p, smnd, args, {"S01262", 353, 299, "deldfudge", "E_deldebt", 5, false}, errmes, [](Binder& b) {
        // C00137 is an integer coefficient and so is bound with icoef, but it shares one run of
        // positions, 1 to 5, with the real ones.
        const IntCoef<> C00137 = b.icoef<>(1);
        const Coef<> B0 = b.coef<>(2);
        const Coef<> DEBT0 = b.coef<>(3);
        const Coef<> N_DEBT = b.coef<>(4);
        const Coef<> C00260 = b.coef<>(5);
        return [=](int32_t& IER) {
            const float y = static_cast<float>(C00137());
            // A substitute from this guard passes through the rest of the formula like an ordinary
            // power, while in s01261 the guarded value is itself the entry.
            const float r = guardedPower(C00260(), y, IER);
            // The minus covers both products. With C00260 = 1.1 and C00137 = 2 the power is 1.21;
            // DEBT0 = 100, B0 = 2 and N_DEBT = 10 then give -(0.21 * 100 + 2 * 10) = -41.
            return F(-((D(r) - 1.0) * D(DEBT0()) + D(B0()) * D(N_DEBT())));
        };
    });
}

namespace {

constexpr EquationTerm kTy[] = {
    simpleTerm(1213, 306, 240),
    simpleTerm(1214, 329, 231, 33),
    simpleTerm(1215, 332, 234, 33),
};
constexpr EquationTerm kGspin[] = {
    simpleTerm(1216, 326, 0),
    simpleTerm(1217, 348, 0),
};
constexpr EquationTerm kGspexp[] = {
    simpleTerm(1218, 249, 161, 33),
    simpleTerm(1219, 313, 215, 33),
    generatedTerm(1220, 349, s01220, {161, 215}),
};
constexpr EquationTerm kYl[] = {
    simpleTerm(1221, 327, 229, 33),
    simpleTerm(1222, 345, 243),
};
constexpr EquationTerm kWn[] = {
    simpleTerm(1223, 169, 0),
    simpleTerm(1224, 340, 0),
    simpleTerm(1225, 345, 0),
};
constexpr EquationTerm kYlstar[] = {
    simpleTerm(1226, 328, 230, 33),
    simpleTerm(1227, 346, 244),
};
constexpr EquationTerm kWnstar[] = {
    simpleTerm(1228, 169, 0),
    simpleTerm(1229, 341, 0),
    simpleTerm(1230, 346, 0),
};
constexpr EquationTerm kWrstar[] = {
    simpleTerm(1231, 193, 0),
    simpleTerm(1232, 341, 0),
    simpleTerm(1233, 342, 0),
};
// Variable 281 is a generated term here, where its column is found through subset 9, and a simple
// term in E_g_rB below.
constexpr EquationTerm kGrA[] = {
    simpleTerm(1234, 137, 0),
    generatedTerm(1235, 281, s01235, {}),
};
constexpr EquationTerm kGrB[] = {
    simpleTerm(1236, 178, 0),
    simpleTerm(1237, 281, 0),
};
constexpr EquationTerm kIp[] = {
    simpleTerm(1238, 134, 249, 33),
    simpleTerm(1239, 339, 239),
};
constexpr EquationTerm kIgRReg[] = {
    simpleTerm(1240, 134, 0),
    generatedTerm(1241, 282, s01241, {}),
};
constexpr EquationTerm kIg[] = {
    simpleTerm(1242, 173, 73),
    simpleTerm(1243, 338, 238),
    simpleTerm(1244, 339, 239),
};
constexpr EquationTerm kIgRFed[] = {
    simpleTerm(1245, 282, 248, 34),
    simpleTerm(1246, 338, 238),
};
constexpr EquationTerm kCB[] = {
    simpleTerm(1247, 133, 0),
    simpleTerm(1248, 271, 0),
    simpleTerm(1249, 351, 0),
};
constexpr EquationTerm kRl[] = {
    simpleTerm(1250, 274, 0),
    simpleTerm(1251, 275, 0),
    simpleTerm(1252, 352, 0),
};
constexpr EquationTerm kDelbt[] = {
    simpleTerm(1253, 184, 78),
    simpleTerm(1254, 185, 78),
    simpleTerm(1255, 187, 86),
    simpleTerm(1256, 188, 78),
    generatedTerm(1257, 355, s01257, {259}),
};
// Argument 253 is DEBT_RATIO in three of these terms. It comes first for s01258 and s01259 but
// second for s01261, after DEBT, and the positions bound in each procedure follow that.
constexpr EquationTerm kDeldebtRatio[] = {
    generatedTerm(1258, 188, s01258, {253}),
    generatedTerm(1259, 189, s01259, {253}),
    simpleTerm(1260, 356, 0),
    generatedTerm(1261, 357, s01261, {252, 253}),
};
// The five numbers stand in the order in which s01262 binds them: C00137, B0, DEBT0, N_DEBT,
// C00260.
constexpr EquationTerm kDeldebt[] = {
    generatedTerm(1262, 353, s01262, {137, 250, 254, 257, 260}),
    simpleTerm(1263, 355, 256),
    simpleTerm(1264, 357, 0),
};

// The numbers in this table are equations. In the term tables and in kServed the same 281 and 282
// are the variables g_r and ig_r, so a search for the number finds both meanings.
constexpr DriverEquation kEquations[] = {
    {"E_ty", 281, kTy},
    {"E_gspin", 282, kGspin},
    {"E_gspexp", 283, kGspexp},
    {"E_yl", 284, kYl},
    {"E_wn", 285, kWn},
    {"E_ylstar", 286, kYlstar},
    {"E_wnstar", 287, kWnstar},
    {"E_wrstar", 288, kWrstar},
    {"E_g_rA", 289, kGrA},
    {"E_g_rB", 290, kGrB},
    {"E_ip", 291, kIp},
    {"E_ig_r_reg", 292, kIgRReg},
    {"E_ig", 293, kIg},
    {"E_ig_r_fed", 294, kIgRFed},
    {"E_c_b", 295, kCB},
    {"E_rl", 296, kRl},
    {"E_delbt", 297, kDelbt},
    {"E_deldebt_ratio", 298, kDeldebtRatio},
    {"E_deldebt", 299, kDeldebt},
};

// Each of the eight generated terms has a variable of its own, so there are eight rows. g_r and
// ig_r are entered with set 12, which gives their columns, and not with set 13, which gives the
// rows; a scalar variable has three zeros.
constexpr ServedVariable kServed[] = {
    {188, "natxim", {0, 0, 0}}, {189, "natgdpexp", {0, 0, 0}}, {281, "g_r", {12, 0, 0}},
    {282, "ig_r", {12, 0, 0}},  {349, "gspexp", {13, 0, 0}},   {353, "deldfudge", {0, 0, 0}},
    {355, "delbt", {0, 0, 0}},  {357, "deldebt", {0, 0, 0}},
};

}  // namespace

std::span<const DriverEquation> m00030Equations() { return kEquations; }

// The driver only joins its two tables, so a change to an equation is made in the tables and its
// procedures, not here.
void m00030(const EquationPass& pass, Status& errmes) { walkEquations(kEquations, kServed, pass, "M00030", errmes); }

}  // namespace generated::equations
