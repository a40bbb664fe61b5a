// The equation driver m00025 (equations 196 to 211, E_z09_r to E_hhldy300) and the
// submatrix procedure of E_rpr.
#include "generated/eqprices/eqprices.h"
#include "generated/equations/terms.h"

namespace generated::equations {

// arpri in E_rpr, one row per (i, r): -(C_Z01_I_R + C_Z02_I_R + C_Z03_I_R + TINY) on the
// diagonal, summed left to right in double precision and rounded once.
void s00990(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    // The 4 counts the coefficient arrays and matches the list {130, 142, 143, 144} in kRpr; 207
    // and 204 are the variable and equation numbers used in the tables below.
    const SubmatrixFacts f{"S00990", 207, 204, "arpri", "E_rpr", 4, false};
    runSubmatrix<1, 13>(p, smnd, args, f, errmes, [&](Binder& b) {
        // TINY is argument 1 because the list starts with 130, although it is added last in the
        // formula.
        const Coef<> TINY = b.coef<>(1);
        const Coef<1, 13> C_Z01_I_R = b.coef<1, 13>(2);
        const Coef<1, 13> C_Z02_I_R = b.coef<1, 13>(3);
        const Coef<1, 13> C_Z03_I_R = b.coef<1, 13>(4);
        const Var<1, 13> arpri{p.tables};
        return [=](RowEntries& e, Pos<1> i, Pos<13> r) {
            e.block(1);
            // Values 2, 3 and 5 give -(10 + TINY). If all three coefficients are zero, the entry
            // is -TINY.
            e.put(F(-(D(C_Z01_I_R(i, r)) + D(C_Z02_I_R(i, r)) + D(C_Z03_I_R(i, r)) + D(TINY()))), arpri(i, r));
        };
    });
}

namespace {

// Coefficients: C_Z03_I_R 144, C_Z09_I_R 150, C_Z10_I_R 151, C_Z02_R ... C_Z10_R 153 ... 161,
// C_ZG_R 162, C_CAP_HH 163, C_GOS_HH 164, C_ZT_R 165, C_Z09 174, C_Z10 175, C_HHLDY100 ... 120
// 179 ... 181.
constexpr EquationTerm kZ09R[] = {
    simpleTerm(960, 11, 150, 7, 33),
    simpleTerm(961, 12, 150, 7, 33),
    simpleTerm(962, 13, 283, 33),
    simpleTerm(963, 248, 160, 33),
};
// Variable 248 with C_Z09_R (160) appears in kZ09R as well; kZ10 repeats 249 with C_Z10_R (161)
// from kZ10R in the same way.
constexpr EquationTerm kZ09[] = {
    simpleTerm(964, 248, 160, 33),
    simpleTerm(965, 253, 174, 1),
};
constexpr EquationTerm kZ10R[] = {
    simpleTerm(966, 11, 151, 7, 33),
    simpleTerm(967, 12, 151, 7, 33),
    simpleTerm(968, 13, 284, 33),
    simpleTerm(969, 249, 161, 33),
};
constexpr EquationTerm kZ10[] = {
    simpleTerm(970, 249, 161, 33),
    simpleTerm(971, 254, 175, 1),
};
// The first four variables carry the coefficients they have in their own equations, C_Z02_R,
// C_Z04_R, C_Z06_R and C_Z08_R. kZtR does the same with C_Z03_R, C_Z05_R, C_Z07_R and C_Z09_R.
constexpr EquationTerm kZgR[] = {
    simpleTerm(972, 241, 153, 33),
    simpleTerm(973, 243, 155, 33),
    simpleTerm(974, 245, 157, 33),
    simpleTerm(975, 247, 159, 33),
    simpleTerm(976, 255, 162, 33),
};
constexpr EquationTerm kCapHh[] = {
    simpleTerm(977, 124, 0),
    simpleTerm(978, 161, 0),
    simpleTerm(979, 162, 0),
    simpleTerm(980, 256, 0),
};
// Variable 255 keeps the coefficient C_ZG_R (162) it has in kZgR, while 256, which has none in
// kCapHh, is weighted here by C_CAP_HH (163).
constexpr EquationTerm kGosHh[] = {
    simpleTerm(981, 243, 155, 33),
    simpleTerm(982, 255, 162, 33),
    simpleTerm(983, 256, 163, 33),
    simpleTerm(984, 257, 164, 33),
};
constexpr EquationTerm kZtR[] = {
    simpleTerm(985, 242, 154, 33),
    simpleTerm(986, 244, 156, 33),
    simpleTerm(987, 246, 158, 33),
    simpleTerm(988, 248, 160, 33),
    simpleTerm(989, 258, 165, 33),
};
// C_Z03_I_R (144) enters this equation twice: inside the sum on arpri and alone on variable 234.
constexpr EquationTerm kRpr[] = {
    generatedTerm(990, 207, s00990, {130, 142, 143, 144}),
    simpleTerm(991, 234, 144, 7, 33),
};
constexpr EquationTerm kRpri[] = {
    simpleTerm(992, 233, 0),
    simpleTerm(993, 234, 0),
    simpleTerm(994, 259, 0),
};
// Compared with kZ10R, the term on variable 12 is absent and variable 260 takes the place of 249,
// with the same coefficient 161.
constexpr EquationTerm kXisfb2[] = {
    simpleTerm(995, 11, 151, 7, 33),
    simpleTerm(996, 13, 284, 33),
    simpleTerm(997, 260, 161, 33),
};
constexpr EquationTerm kHhldy110[] = {
    simpleTerm(998, 240, 0),
    simpleTerm(999, 263, 0),
};
constexpr EquationTerm kHhldy120[] = {
    simpleTerm(1000, 257, 0),
    simpleTerm(1001, 264, 0),
};
// Variables 263 and 264 also close kHhldy110 and kHhldy120, where they have no coefficient; here
// 180 and 181 weight them.
constexpr EquationTerm kHhldy100[] = {
    simpleTerm(1002, 262, 179, 33),
    simpleTerm(1003, 263, 180, 33),
    simpleTerm(1004, 264, 181, 33),
};
constexpr EquationTerm kHhldy200[] = {
    simpleTerm(1005, 193, 0),
    simpleTerm(1006, 265, 0),
    simpleTerm(1007, 273, 0),
    simpleTerm(1008, 279, 0),
};
constexpr EquationTerm kHhldy300[] = {
    simpleTerm(1009, 266, 0),
    simpleTerm(1010, 270, 0),
    simpleTerm(1011, 280, 0),
};

// Equation numbers rise by one from 196 to 211, and term numbers from 960 to 1011 follow the same
// order.
constexpr DriverEquation kEquations[] = {
    {"E_z09_r", 196, kZ09R},
    {"E_z09", 197, kZ09},
    {"E_z10_r", 198, kZ10R},
    {"E_z10", 199, kZ10},
    {"E_zg_r", 200, kZgR},
    {"E_cap_hh", 201, kCapHh},
    {"E_gos_hh", 202, kGosHh},
    {"E_zt_r", 203, kZtR},
    {"E_rpr", 204, kRpr},
    {"E_rpri", 205, kRpri},
    {"E_xisfb2", 206, kXisfb2},
    {"E_hhldy110", 207, kHhldy110},
    {"E_hhldy120", 208, kHhldy120},
    {"E_hhldy100", 209, kHhldy100},
    {"E_hhldy200", 210, kHhldy200},
    {"E_hhldy300", 211, kHhldy300},
};

// s00990 is the only generated term of this driver, so arpri is the only variable to serve.
constexpr ServedVariable kServed[] = {{207, "arpri", {1, 13, 0}}};

}  // namespace

std::span<const DriverEquation> m00025Equations() { return kEquations; }

void m00025(const EquationPass& pass, Status& errmes) { walkEquations(kEquations, kServed, pass, "M00025", errmes); }

}  // namespace generated::equations
