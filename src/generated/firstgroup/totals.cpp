// Totals of one operand: over set 1 for each element of set 13 (C_Z01_R to C_Z10_R), over
// one set into a one-element coefficient (C_Z01 to C_Z10, C_PBP, C_TI, C_IG, C_IP, C_YL,
// C_YLSTAR, C_YN, NATBT, C_NATEMPLOY, C_NATLABSUP), over the positions of a subset of set
// 13 (C_YN_CAR to C_YN_NUE), and two such totals added (C_TY, C_YF). Each SUM is a
// single-precision accumulator rounded after every term; each member names the argument
// positions of its operand and of its result, which is not always the last argument.
#include "generated/firstgroup/firstgroup.h"
#include "generated/shared/kernels.h"

namespace firstgroup {

using namespace generated;

namespace {

struct TotalMember {
    int32_t operand;
    int32_t written;
};

// X(r) = SUM(i in set 1: A(i,r)), for r in set 13.
void regionalTotal(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts,
                   Status& errmes)
{
    runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t&) {
        const auto A = b.coef<1, 13>(1);
        const auto X = b.coef<13>(2);
        if (!b.ok()) return;
        forEach<13>(t, [&](Pos<13> r) { X(r) = sumOver<1>(t, [&](Pos<1> i, double acc) { return acc + A(i, r); }); });
    });
}

// X = SUM(k in set `Set`: A(k)).
template <int Set>
void total(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts,
           const TotalMember& m, Status& errmes)
{
    runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t&) {
        const auto A = b.coef<Set>(m.operand);
        const auto X = b.coef<>(m.written);
        if (!b.ok()) return;
        X() = sumOver<Set>(t, [&](Pos<Set> k, double acc) { return acc + A(k); });
    });
}

// X = SUM(r in set 13: A(r)) + SUM(r in set 13: B(r)), the two totals rounded apart;
// arguments A, B, X.
void twoTotals(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts,
               Status& errmes)
{
    runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t&) {
        const auto A = b.coef<13>(1);
        const auto B = b.coef<13>(2);
        const auto X = b.coef<>(3);
        if (!b.ok()) return;
        const float first = sumOver<13>(t, [&](Pos<13> r, double acc) { return acc + A(r); });
        const float second = sumOver<13>(t, [&](Pos<13> r, double acc) { return acc + B(r); });
        X() = static_cast<float>(static_cast<double>(first) + second);
    });
}

// X = SUM(q in subset 17 + k: C_DOMPQ000(q)): the elements of set 18 + k at their
// positions in set 13; arguments C_DOMPQ000, X.
template <int K>
void subsetTotal(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts,
                 Status& errmes)
{
    constexpr int kSubset = 17 + K;
    constexpr int kSmall = 18 + K;
    runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t&) {
        const auto C_DOMPQ000 = b.coef<13>(1);
        const auto X = b.coef<>(2);
        const auto member = b.map<kSubset, kSmall, 13>();
        if (!b.ok()) return;
        X() = sumOver<kSmall>(t, [&](Pos<kSmall> q, double acc) { return acc + C_DOMPQ000(member(q)); });
    });
}

}  // namespace

// clang-format off
// C_Z0n_R(r) = SUM(i in set 1: C_Z0n_I_R(i,r)), n = 1 to 10.
void s00102(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { regionalTotal(t, d, a, {"S00102", "C_Z01_R", 2}, e); }
void s00103(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { regionalTotal(t, d, a, {"S00103", "C_Z02_R", 2}, e); }
void s00104(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { regionalTotal(t, d, a, {"S00104", "C_Z03_R", 2}, e); }
void s00105(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { regionalTotal(t, d, a, {"S00105", "C_Z04_R", 2}, e); }
void s00106(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { regionalTotal(t, d, a, {"S00106", "C_Z05_R", 2}, e); }
void s00107(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { regionalTotal(t, d, a, {"S00107", "C_Z06_R", 2}, e); }
void s00108(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { regionalTotal(t, d, a, {"S00108", "C_Z07_R", 2}, e); }
void s00109(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { regionalTotal(t, d, a, {"S00109", "C_Z08_R", 2}, e); }
void s00110(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { regionalTotal(t, d, a, {"S00110", "C_Z09_R", 2}, e); }
void s00111(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { regionalTotal(t, d, a, {"S00111", "C_Z10_R", 2}, e); }
// C_Z0n = SUM(r in set 13: C_Z0n_R(r)), n = 1 to 10; C_PBP = SUM(j in set 12: C_PBP_R(j)).
void s00116(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { total<13>(t, d, a, {"S00116", "C_Z01", 2}, {1, 2}, e); }
void s00117(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { total<13>(t, d, a, {"S00117", "C_Z02", 2}, {1, 2}, e); }
void s00118(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { total<13>(t, d, a, {"S00118", "C_Z03", 2}, {1, 2}, e); }
void s00119(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { total<13>(t, d, a, {"S00119", "C_Z04", 2}, {1, 2}, e); }
void s00120(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { total<13>(t, d, a, {"S00120", "C_Z05", 2}, {1, 2}, e); }
void s00121(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { total<13>(t, d, a, {"S00121", "C_Z06", 2}, {1, 2}, e); }
void s00122(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { total<13>(t, d, a, {"S00122", "C_Z07", 2}, {1, 2}, e); }
void s00123(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { total<13>(t, d, a, {"S00123", "C_Z08", 2}, {1, 2}, e); }
void s00124(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { total<13>(t, d, a, {"S00124", "C_Z09", 2}, {1, 2}, e); }
void s00125(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { total<13>(t, d, a, {"S00125", "C_Z10", 2}, {1, 2}, e); }
void s00126(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { total<12>(t, d, a, {"S00126", "C_PBP", 2}, {1, 2}, e); }
// C_TI, C_IG and C_IP come before their operands among the arguments.
void s00129(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { total<13>(t, d, a, {"S00129", "C_TI", 2}, {2, 1}, e); }
void s00131(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { total<12>(t, d, a, {"S00131", "C_IG", 2}, {2, 1}, e); }
void s00132(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { total<13>(t, d, a, {"S00132", "C_IP", 2}, {2, 1}, e); }
// C_TY = C_DOMPY120 + C_DOMPY220 totals; C_YF = C_DOMPY100 + C_DOMPY200 totals.
void s00133(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { twoTotals(t, d, a, {"S00133", "C_TY", 3}, e); }
void s00134(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { twoTotals(t, d, a, {"S00134", "C_YF", 3}, e); }
// C_YL, C_YLSTAR, C_YN, NATBT: totals over set 13 of C_DOMPY100, C_DOMPY110, C_DOMPQ000, C_DOMPQ300.
void s00135(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { total<13>(t, d, a, {"S00135", "C_YL", 2}, {1, 2}, e); }
void s00136(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { total<13>(t, d, a, {"S00136", "C_YLSTAR", 2}, {1, 2}, e); }
void s00137(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { total<13>(t, d, a, {"S00137", "C_YN", 2}, {1, 2}, e); }
void s00140(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { total<13>(t, d, a, {"S00140", "NATBT", 2}, {1, 2}, e); }
// C_NATEMPLOY = total of C_EMPLOY; C_NATLABSUP = total of C_LABSUP.
void s00152(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { total<13>(t, d, a, {"S00152", "C_NATEMPLOY", 2}, {1, 2}, e); }
void s00153(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { total<13>(t, d, a, {"S00153", "C_NATLABSUP", 2}, {1, 2}, e); }
// C_YN_CAR to C_YN_NUE: C_DOMPQ000 over subsets 17 to 23.
void s00157(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { subsetTotal<0>(t, d, a, {"S00157", "C_YN_CAR", 2}, e); }
void s00158(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { subsetTotal<1>(t, d, a, {"S00158", "C_YN_OCC", 2}, e); }
void s00159(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { subsetTotal<2>(t, d, a, {"S00159", "C_YN_NOR", 2}, e); }
void s00160(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { subsetTotal<3>(t, d, a, {"S00160", "C_YN_SUR", 2}, e); }
void s00161(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { subsetTotal<4>(t, d, a, {"S00161", "C_YN_PAC", 2}, e); }
void s00162(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { subsetTotal<5>(t, d, a, {"S00162", "C_YN_BOG", 2}, e); }
void s00163(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { subsetTotal<6>(t, d, a, {"S00163", "C_YN_NUE", 2}, e); }
// clang-format on

}  // namespace firstgroup
