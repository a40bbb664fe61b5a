// The equation driver m00029 (equations 266 to 280, E_dompy310 to E_bstar) and its three
// submatrix procedures: one entry per row of set 13, never merged.
#include "generated/equations/terms.h"
#include "generated/lastequations/lastequations.h"

namespace generated::equations {

// Row i reads its coefficient and finds its column through the same subset map, so the entry is
// minus AGGTAX4 at k(i), in the column of taxrev4 at k(i). If k took rows 1 and 2 both to position
// 3, each row would still get its own entry in that one column.
void s01168(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    // The facts have to agree with the term tables below: 80 and 267 are the variable and the
    // equation under which term 1168 is listed, and the 1 counts its coefficient arguments, here
    // the single {90}.
    const SubmatrixFacts f{"S01168", 80, 267, "taxrev4", "E_dompy320", 1, false};
    runSubmatrix<13>(p, smnd, args, f, errmes, [&](Binder& b) {
        const Coef<15> AGGTAX4 = b.coef<15>(1);
        const Map14 k = b.map<14, 13, 15>();
        const Var<15> taxrev4{p.tables};
        return [=](RowEntries& e, Pos<13> i) {
            e.block(1);
            e.put(F(-D(AGGTAX4(k(i)))), taxrev4(k(i)));
        };
    });
}

void s01191(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    const SubmatrixFacts f{"S01191", 136, 275, "xi2", "E_xiy_r", 2, false};
    runSubmatrix<13>(p, smnd, args, f, errmes, [&](Binder& b) {
        // Positions 1 and 2 follow the argument list {218, 221} of term 1191, so the two places
        // have to keep the same order.
        const Coef<13> C_DOMPQ120 = b.coef<13>(1);
        const Coef<13> C_DOMPQ150 = b.coef<13>(2);
        const Var<13> xi2{p.tables};
        return [=](RowEntries& e, Pos<13> i) {
            e.block(1);
            // The coefficients are added first and the sign is changed last: 3 and 4 give the
            // entry -7.
            e.put(F(-(D(C_DOMPQ120(i)) + D(C_DOMPQ150(i)))), xi2(i));
        };
    });
}

void s01196(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    const SubmatrixFacts f{"S01196", 152, 275, "psexp", "E_xiy_r", 1, false};
    runSubmatrix<13>(p, smnd, args, f, errmes, [&](Binder& b) {
        const Coef<13> C_DOMPQ210 = b.coef<13>(1);
        // Unlike xi2, psexp varies over set 15 while the rows run over set 13, so a row has no
        // column of its own until k has turned i into a position of set 15.
        const Map14 k = b.map<14, 13, 15>();
        const Var<15> psexp{p.tables};
        return [=](RowEntries& e, Pos<13> i) {
            e.block(1);
            // The value is the row element's own; only the column goes through the map.
            e.put(F(-D(C_DOMPQ210(i))), psexp(k(i)));
        };
    });
}

namespace {

constexpr EquationTerm kDompy310[] = {
    simpleTerm(1163, 127, 0),
    simpleTerm(1164, 334, 0),
};
constexpr EquationTerm kDompy320[] = {
    simpleTerm(1165, 77, 87, 33),   simpleTerm(1166, 78, 88, 33),  simpleTerm(1167, 79, 89, 33),
    generatedTerm(1168, 80, s01168, {90}),
    simpleTerm(1169, 81, 91, 33),   simpleTerm(1170, 82, 92, 33),  simpleTerm(1171, 335, 214, 33),
};
constexpr EquationTerm kDompy330[] = {
    simpleTerm(1172, 258, 0),
    simpleTerm(1173, 336, 0),
};
// Variables 334, 335 and 336, one from each of the three preceding equations, meet here with 333,
// which E_dompy000 takes up in turn.
constexpr EquationTerm kDompy300[] = {
    simpleTerm(1174, 333, 235, 33), simpleTerm(1175, 334, 236, 33),
    simpleTerm(1176, 335, 214, 33), simpleTerm(1177, 336, 237, 33),
};
constexpr EquationTerm kDompy000[] = {
    simpleTerm(1178, 326, 228, 33), simpleTerm(1179, 327, 229, 33),
    simpleTerm(1180, 330, 232, 33), simpleTerm(1181, 333, 235, 33),
};
constexpr EquationTerm kTir[] = {
    simpleTerm(1182, 304, 0),
    simpleTerm(1183, 335, 0),
};
constexpr EquationTerm kTi[] = {
    simpleTerm(1184, 305, 212),
    simpleTerm(1185, 335, 214, 33),
};
constexpr EquationTerm kYnR[] = {
    simpleTerm(1186, 270, 0),
    simpleTerm(1187, 313, 0),
};
constexpr EquationTerm kYn[] = {
    simpleTerm(1188, 283, 242),
    simpleTerm(1189, 313, 215, 33),
};
constexpr EquationTerm kXiyR[] = {
    simpleTerm(1190, 13, 217, 33),
    generatedTerm(1191, 136, s01191, {218, 221}),
    simpleTerm(1192, 141, 219, 33), simpleTerm(1193, 142, 220, 33), simpleTerm(1194, 145, 226, 33),
    simpleTerm(1195, 149, 227, 33),
    generatedTerm(1196, 152, s01196, {223}),
    simpleTerm(1197, 153, 224, 33), simpleTerm(1198, 222, 215, 33),
};
constexpr EquationTerm kXiy[] = {
    simpleTerm(1199, 222, 215, 33),
    simpleTerm(1200, 343, 242),
};
constexpr EquationTerm kYrR[] = {
    simpleTerm(1201, 222, 0),
    simpleTerm(1202, 270, 0),
    simpleTerm(1203, 350, 0),
};
constexpr EquationTerm kYr[] = {
    simpleTerm(1204, 283, 0),
    simpleTerm(1205, 343, 0),
    simpleTerm(1206, 347, 0),
};
constexpr EquationTerm kYf[] = {
    simpleTerm(1207, 327, 229, 33),
    simpleTerm(1208, 330, 232, 33),
    simpleTerm(1209, 344, 241),
};
constexpr EquationTerm kBstar[] = {
    simpleTerm(1210, 283, 245),
    simpleTerm(1211, 323, 225, 33),
    simpleTerm(1212, 337, 242),
};

// The numbers rise by one from 266 to 280. The procedures repeat their equation's name and number
// in their facts, 275 in both s01191 and s01196, so a renumbering has to be made in both places.
constexpr DriverEquation kEquations[] = {
    {"E_dompy310", 266, kDompy310}, {"E_dompy320", 267, kDompy320}, {"E_dompy330", 268, kDompy330},
    {"E_dompy300", 269, kDompy300}, {"E_dompy000", 270, kDompy000}, {"E_tir", 271, kTir},
    {"E_ti", 272, kTi},             {"E_yn_r", 273, kYnR},          {"E_yn", 274, kYn},
    {"E_xiy_r", 275, kXiyR},        {"E_xiy", 276, kXiy},           {"E_yr_r", 277, kYrR},
    {"E_yr", 278, kYr},             {"E_yf", 279, kYf},             {"E_bstar", 280, kBstar},
};

// One row for each variable that a generated term of this driver uses. The set has to match the
// Var type in the procedure, 15 for taxrev4 and psexp and 13 for xi2; zeros fill the unused
// places.
constexpr ServedVariable kServed[] = {
    {80, "taxrev4", {15, 0, 0}},
    {136, "xi2", {13, 0, 0}},
    {152, "psexp", {15, 0, 0}},
};

}  // namespace

// The span views a table with static storage, so it stays valid for the whole run.
std::span<const DriverEquation> m00029Equations() { return kEquations; }

void m00029(const EquationPass& pass, Status& errmes) { walkEquations(kEquations, kServed, pass, "M00029", errmes); }

}  // namespace generated::equations
