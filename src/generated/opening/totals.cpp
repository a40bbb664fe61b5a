// Totals over one index: of a two-index array over its last index (X(a) over set 13) or
// its first (X(r)), of a three-index array over its first or its middle index, and of a
// one-index array into a coefficient of one element. Each total is a running sum in
// single precision. One routine per form; the members differ in sets and names.
// Arguments: the operand, then the result.
#include "generated/opening/opening.h"
#include "generated/shared/kernels.h"

namespace opening {

using namespace generated;

namespace {

// X(a) = SUM(r in set R: A(a,r)), for a in set `First`.
template <int First, int R>
void overLast(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts, Status& errmes)
{
    // The formula's identity and argument count come from facts, which goes to runFormula
    // untouched, so this template supplies only the bindings and the arithmetic.
    runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t&) {
        // The template arguments of coef give an array's sets in index order, and the number in
        // parentheses is its position in the call. The positions bound run from 1 up to the count
        // that ends each member's facts, here 2.
        const auto A = b.coef<First, R>(1);
        const auto X = b.coef<First>(2);
        // The test follows the last binding and precedes the first element access, so a failed
        // binding leaves through here before this body has written any element of the result.
        if (!b.ok()) return;
        forEach<First>(t, [&](Pos<First> a) {
            // Each element is assigned rather than added to, so what the result held before has no
            // effect. With A(a,r) equal to 1, 2 and 4 over three elements r, X(a) becomes 7; with
            // no elements in R it becomes 0.0.
            X(a) = sumOver<R>(t, [&](Pos<R> r, double acc) { return acc + A(a, r); });
        });
    });
}

// X(rest) = SUM(k in set K: A(k,rest)), for the elements of the sets `Rest`.
template <int K, int... Rest>
void overFirst(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts, Status& errmes)
{
    runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t&) {
        // The summed set stands in front of the pack and the result keeps the pack's order: K = 10
        // with Rest = 1, 13 reads an operand over sets (10, 1, 13) and writes a result over (1,
        // 13).
        const auto A = b.coef<K, Rest...>(1);
        const auto X = b.coef<Rest...>(2);
        if (!b.ok()) return;
        // The pack expands to one position parameter per remaining set, so the same body serves
        // results of one index and of two.
        Nest<Rest...>::run(t, [&](Pos<Rest>... rest) {
            // The running total is held in single precision, so the order of the additions is part
            // of the result: 16777216 + 1 + 1 stays at 16777216, while 1 + 1 + 16777216 gives
            // 16777218. Regrouping or reordering the sum can change the last digits.
            X(rest...) = sumOver<K>(t, [&](Pos<K> k, double acc) { return acc + A(k, rest...); });
        });
    });
}

// X = SUM(k in set S: A(k)), written once, 0.0 when the set is empty.
template <int S>
void intoOne(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts, Status& errmes)
{
    runFormula(t, doit, args, facts, errmes, [&](Binder& b, int32_t&) {
        const auto A = b.coef<S>(1);
        // The empty set list binds a coefficient without indices, which is why its element is
        // written as X() below.
        const auto X = b.coef<>(2);
        if (!b.ok()) return;
        // No loop surrounds this assignment, so it is reached even when S has no elements and the
        // old value is still replaced.
        X() = sumOver<S>(t, [&](Pos<S> k, double acc) { return acc + A(k); });
    });
}

}  // namespace

// LAB_OCC(o,r) = SUM(i in set 1: LAB_OCC_IND(o,i,r)): the middle index summed out.
void s00020(const FormulaTables& t, TextView doit, const FormulaArgs& args, Status& errmes)
{
    // Neither template fits this operand: overFirst sums the leading index, and overLast takes an
    // operand of just two indices. The body is therefore written out with the same steps.
    runFormula(t, doit, args, {"S00020", "LAB_OCC", 2}, errmes, [&](Binder& b, int32_t&) {
        const auto LAB_OCC_IND = b.coef<10, 1, 13>(1);
        const auto LAB_OCC = b.coef<10, 13>(2);
        if (!b.ok()) return;
        Nest<10, 13>::run(t, [&](Pos<10> o, Pos<13> r) {
            // Both o and r stay fixed while i runs, so with two elements in set 1 holding 3 and 5
            // the result element is 8.
            LAB_OCC(o, r) = sumOver<1>(t, [&](Pos<1> i, double acc) { return acc + LAB_OCC_IND(o, i, r); });
        });
    });
}

// clang-format off
void s00002(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { overLast<4, 13>(t, d, a, {"S00002", "NATTARIFF", 2}, e); }
// The first template argument is the set that is kept and the second the set summed away.
// overFirst reads its arguments the other way round, so <1, 13> here leaves a result over set 1,
// while the same <1, 13> in s00022 leaves one over set 13.
void s00019(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { overLast<1, 13>(t, d, a, {"S00019", "NATLABOR", 2}, e); }
void s00021(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { overLast<10, 13>(t, d, a, {"S00021", "NATLAB_OCC", 2}, e); }
void s00033(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { overLast<1, 13>(t, d, a, {"S00033", "NATTOTFACIND", 2}, e); }
void s00035(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { overLast<1, 13>(t, d, a, {"S00035", "NATINVEST", 2}, e); }
void s00047(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { overLast<4, 13>(t, d, a, {"S00047", "NATIMPORTS", 2}, e); }

// Three sets make this a three-index operand: set 10 is summed and a result over (1, 13) remains.
// s00034 has the same shape with set 4 summed.
void s00018(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { overFirst<10, 1, 13>(t, d, a, {"S00018", "LABOR", 2}, e); }
void s00022(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { overFirst<1, 13>(t, d, a, {"S00022", "AGGLAB", 2}, e); }
void s00024(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { overFirst<1, 13>(t, d, a, {"S00024", "AGGCAP", 2}, e); }
void s00026(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { overFirst<1, 13>(t, d, a, {"S00026", "AGGLND", 2}, e); }
void s00030(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { overFirst<1, 13>(t, d, a, {"S00030", "AGGOCT", 2}, e); }
void s00034(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { overFirst<4, 1, 13>(t, d, a, {"S00034", "INVEST", 2}, e); }
void s00036(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { overFirst<1, 13>(t, d, a, {"S00036", "AGGINV", 2}, e); }
void s00038(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { overFirst<4, 13>(t, d, a, {"S00038", "AGGCON", 2}, e); }
void s00050(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { overFirst<4, 13>(t, d, a, {"S00050", "AGGIMP", 2}, e); }
// This member keeps set 15, where the other two-index members of overFirst keep set 13, so its
// result has a different extent from theirs.
void s00055(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { overFirst<4, 15>(t, d, a, {"S00055", "AGGTAX4", 2}, e); }
void s00058(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { overFirst<4, 13>(t, d, a, {"S00058", "AGGTAXM", 2}, e); }

// From here on the single template argument is the set of the one-index operand, and it must match
// the set that operand is stored over, since it fixes how many elements are added.
void s00023(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { intoOne<13>(t, d, a, {"S00023", "NATAGGLAB", 2}, e); }
void s00025(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { intoOne<13>(t, d, a, {"S00025", "NATAGGCAP", 2}, e); }
void s00027(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { intoOne<13>(t, d, a, {"S00027", "NATAGGLND", 2}, e); }
void s00029(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { intoOne<13>(t, d, a, {"S00029", "NATTOTFAC", 2}, e); }
void s00031(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { intoOne<13>(t, d, a, {"S00031", "NATAGGOCT", 2}, e); }
void s00037(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { intoOne<13>(t, d, a, {"S00037", "NATAGGINV", 2}, e); }
void s00039(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { intoOne<13>(t, d, a, {"S00039", "NATAGGCON", 2}, e); }
void s00042(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { intoOne<13>(t, d, a, {"S00042", "NATAGGEXP", 2}, e); }
void s00044(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { intoOne<13>(t, d, a, {"S00044", "NATAGGOTH5", 2}, e); }
// The operand runs over set 4 here, as it does in s00078, not over the set 13 of the neighbouring
// members.
void s00051(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { intoOne<4>(t, d, a, {"S00051", "NATAGGIMP", 2}, e); }
void s00059(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { intoOne<13>(t, d, a, {"S00059", "NATAGGTAX1", 2}, e); }
void s00060(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { intoOne<13>(t, d, a, {"S00060", "NATAGGTAX2", 2}, e); }
void s00061(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { intoOne<13>(t, d, a, {"S00061", "NATAGGTAX3", 2}, e); }
// Set 15 is summed here, the set s00055 keeps in its result.
void s00062(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { intoOne<15>(t, d, a, {"S00062", "NATAGGTAX4", 2}, e); }
void s00063(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { intoOne<13>(t, d, a, {"S00063", "NATAGGTAX5", 2}, e); }
void s00064(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { intoOne<13>(t, d, a, {"S00064", "NATAGGTAX6", 2}, e); }
void s00065(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { intoOne<13>(t, d, a, {"S00065", "NATAGGTAXM", 2}, e); }
void s00078(const FormulaTables& t, TextView d, const FormulaArgs& a, Status& e) { intoOne<4>(t, d, a, {"S00078", "C_XSFLOJSQI", 2}, e); }
// clang-format on

}  // namespace opening
