// The equation driver m00032 (equations 317 to 335, E_RMT0 to E_z_tot_sec) and the
// fourteen submatrix procedures of its regional-group equations: the terms of yr_r in
// E_yr_car ... E_yr_nue and of ev in E_ev_car ... E_ev_nue, each one row summing over the
// region group of set 18 + k (subset 17 + k, within set 13).
#include <string>
#include <string_view>

#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "generated/equations/terms.h"
#include "generated/lastequations/lastequations.h"

namespace generated::equations {

namespace {

// The first region-group set and its subset; group k is set 18 + k in subset 17 + k.
constexpr int kFirstGroupSet = 18;
// The subset number is one less than the set number for each group, so the last group, k = 6, is
// set 24 in subset 23.
constexpr int kFirstGroupSubset = 17;
// Sizes the member table and also bounds the buffer check in m00032. The templates below are used
// for K = 0 to 6 and have to stay within it.
constexpr int kGroups = 7;

// One group's two members: their trace names and their equations.
struct RegionGroup {
    std::string_view incomeProcedure, incomeEquation;
    std::string_view spendingProcedure, spendingEquation;
};
// A row's place is its group number K, from which the set, the subset and both equation numbers
// are computed. Reordering the rows would therefore pair names with the wrong group. Row 2 goes
// with set 20, subset 19 and equations 323 and 330.
constexpr RegionGroup kGroupMembers[kGroups] = {
    {"S01325", "E_yr_car", "S01339", "E_ev_car"}, {"S01327", "E_yr_occ", "S01341", "E_ev_occ"},
    {"S01329", "E_yr_nor", "S01343", "E_ev_nor"}, {"S01331", "E_yr_sur", "S01345", "E_ev_sur"},
    {"S01333", "E_yr_pac", "S01347", "E_ev_pac"}, {"S01335", "E_yr_bog", "S01349", "E_ev_bog"},
    {"S01337", "E_yr_nue", "S01351", "E_ev_nue"},
};
// Here kYrR is a variable number, while in m00029.cpp the same name is a term table. Both are
// local to their file through the unnamed namespace.
constexpr int32_t kYrR = 350;
constexpr int32_t kEv = 388;
constexpr int32_t kFirstIncomeEquation = 321;
constexpr int32_t kFirstSpendingEquation = 328;

// The single row of a group's equation: for every element c of the group (set S), one
// entry in the column of its position q in set 13 (subset M), valued minus C_DOMPQ000(q)
// when the member takes that coefficient, else minus one.
template <int S, int M>
void groupSum(const EquationPass& p, TextView smnd, const FormulaArgs& args, const SubmatrixFacts& f, Status& errmes)
{
    // The number of coefficient arguments in the facts doubles as the switch between the two
    // members: incomeOfGroup passes 1 and spendingOfGroup passes 0.
    const bool income = f.arrays == 1;
    runSubmatrix<>(p, smnd, args, f, errmes, [&](Binder& b) {
        // The spending member has no argument to bind. Its accessor stays default-built and is not
        // read, because the choice at the entry then takes -1.0f.
        const Coef<13> C_DOMPQ000 = income ? b.coef<13>(1) : Coef<13>();
        const SubsetMap<M, S, 13> group = b.map<M, S, 13>();
        const FormulaTables& t = p.tables;
        const Var<13> v{t};
        // The tables are captured by reference because a plain [=] would copy the whole object
        // behind t. They have to outlive the row function; the accessors and the map are copied
        // into it.
        return [=, &t](RowEntries& e) {
            e.block(1);
            forEach<S>(t, [&](Pos<S> c) {
                // c counts within the group and q within set 13, and both the coefficient and the
                // column need q. For a group whose two elements map to 2 and 5, with coefficients
                // 10 and 4, the income row holds -10 at v(2) and -4 at v(5); the spending row
                // holds -1 at both.
                const Pos<13> q = group(c);
                e.put(income ? F(-D(C_DOMPQ000(q))) : -1.0f, v(q));
            });
        };
    });
}

// K fixes everything that differs between the groups at compile time. K = 3 gives set 21, subset
// 20, equation 324 and the names S01331 and E_yr_sur.
template <int K>
void incomeOfGroup(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    const RegionGroup& g = kGroupMembers[K];
    groupSum<kFirstGroupSet + K, kFirstGroupSubset + K>(
        p, smnd, args, {g.incomeProcedure, kYrR, kFirstIncomeEquation + K, "yr_r", g.incomeEquation, 1, false},
        errmes);
}

// The same set and subset as in incomeOfGroup<K>, but with variable 388 and equation 328 + K. The
// 0 arguments make groupSum use minus one.
template <int K>
void spendingOfGroup(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    const RegionGroup& g = kGroupMembers[K];
    groupSum<kFirstGroupSet + K, kFirstGroupSubset + K>(
        p, smnd, args, {g.spendingProcedure, kEv, kFirstSpendingEquation + K, "ev", g.spendingEquation, 0, false},
        errmes);
}

}  // namespace

// These wrappers give the template instances the names that the header and the term tables use.
// Only the number in the angle brackets ties a name to its group. Procedure numbers go up by two,
// as a simple term stands between them: s01325 + 2 * K.
void s01325(const EquationPass& p, TextView smnd, const FormulaArgs& a, Status& s) { incomeOfGroup<0>(p, smnd, a, s); }
void s01327(const EquationPass& p, TextView smnd, const FormulaArgs& a, Status& s) { incomeOfGroup<1>(p, smnd, a, s); }
void s01329(const EquationPass& p, TextView smnd, const FormulaArgs& a, Status& s) { incomeOfGroup<2>(p, smnd, a, s); }
void s01331(const EquationPass& p, TextView smnd, const FormulaArgs& a, Status& s) { incomeOfGroup<3>(p, smnd, a, s); }
void s01333(const EquationPass& p, TextView smnd, const FormulaArgs& a, Status& s) { incomeOfGroup<4>(p, smnd, a, s); }
void s01335(const EquationPass& p, TextView smnd, const FormulaArgs& a, Status& s) { incomeOfGroup<5>(p, smnd, a, s); }
void s01337(const EquationPass& p, TextView smnd, const FormulaArgs& a, Status& s) { incomeOfGroup<6>(p, smnd, a, s); }
// K starts again at 0 here, because the spending members run through the same seven groups: s01339
// belongs to the regions of s01325.
void s01339(const EquationPass& p, TextView smnd, const FormulaArgs& a, Status& s) { spendingOfGroup<0>(p, smnd, a, s); }
void s01341(const EquationPass& p, TextView smnd, const FormulaArgs& a, Status& s) { spendingOfGroup<1>(p, smnd, a, s); }
void s01343(const EquationPass& p, TextView smnd, const FormulaArgs& a, Status& s) { spendingOfGroup<2>(p, smnd, a, s); }
void s01345(const EquationPass& p, TextView smnd, const FormulaArgs& a, Status& s) { spendingOfGroup<3>(p, smnd, a, s); }
void s01347(const EquationPass& p, TextView smnd, const FormulaArgs& a, Status& s) { spendingOfGroup<4>(p, smnd, a, s); }
void s01349(const EquationPass& p, TextView smnd, const FormulaArgs& a, Status& s) { spendingOfGroup<5>(p, smnd, a, s); }
void s01351(const EquationPass& p, TextView smnd, const FormulaArgs& a, Status& s) { spendingOfGroup<6>(p, smnd, a, s); }

namespace {

constexpr EquationTerm kRMT0[] = {
    simpleTerm(1317, 363, 0),
    simpleTerm(1318, 377, 0),
    simpleTerm(1319, 378, 0),
};
constexpr EquationTerm kAddup[] = {
    simpleTerm(1320, 377, 0),
};
// Variable 388 is a simple term in this equation and the next, and a generated one in the seven
// group equations from E_ev_car on.
constexpr EquationTerm kEvTotal[] = {
    simpleTerm(1321, 49, 178, 33),
    simpleTerm(1322, kEv, 0),
};
constexpr EquationTerm kEvR[] = {
    simpleTerm(1323, kEv, 0),
    simpleTerm(1324, 389, 0),
};
// All seven income tables pass the same argument 215, C_DOMPQ000; the group is chosen by the
// procedure alone.
constexpr EquationTerm kYrCar[] = {generatedTerm(1325, kYrR, s01325, {215}), simpleTerm(1326, 390, 273)};
constexpr EquationTerm kYrOcc[] = {generatedTerm(1327, kYrR, s01327, {215}), simpleTerm(1328, 391, 274)};
constexpr EquationTerm kYrNor[] = {generatedTerm(1329, kYrR, s01329, {215}), simpleTerm(1330, 392, 275)};
constexpr EquationTerm kYrSur[] = {generatedTerm(1331, kYrR, s01331, {215}), simpleTerm(1332, 393, 276)};
constexpr EquationTerm kYrPac[] = {generatedTerm(1333, kYrR, s01333, {215}), simpleTerm(1334, 394, 277)};
constexpr EquationTerm kYrBog[] = {generatedTerm(1335, kYrR, s01335, {215}), simpleTerm(1336, 395, 278)};
constexpr EquationTerm kYrNue[] = {generatedTerm(1337, kYrR, s01337, {215}), simpleTerm(1338, 396, 279)};
// The empty argument list matches the 0 in the facts of the spending members, so groupSum takes
// them as such.
constexpr EquationTerm kEvCar[] = {generatedTerm(1339, kEv, s01339, {}), simpleTerm(1340, 397, 0)};
constexpr EquationTerm kEvOcc[] = {generatedTerm(1341, kEv, s01341, {}), simpleTerm(1342, 398, 0)};
constexpr EquationTerm kEvNor[] = {generatedTerm(1343, kEv, s01343, {}), simpleTerm(1344, 399, 0)};
constexpr EquationTerm kEvSur[] = {generatedTerm(1345, kEv, s01345, {}), simpleTerm(1346, 400, 0)};
constexpr EquationTerm kEvPac[] = {generatedTerm(1347, kEv, s01347, {}), simpleTerm(1348, 401, 0)};
constexpr EquationTerm kEvBog[] = {generatedTerm(1349, kEv, s01349, {}), simpleTerm(1350, 402, 0)};
constexpr EquationTerm kEvNue[] = {generatedTerm(1351, kEv, s01351, {}), simpleTerm(1352, 403, 0)};
constexpr EquationTerm kZTotSec[] = {
    simpleTerm(1353, 12, 68, 7, 33),
    simpleTerm(1354, 404, 280, 33),
};

// The group equations have to stay in group order and without gaps, at 321 to 327 and 328 to 334,
// because the procedures compute their equation number as the first one plus K.
constexpr DriverEquation kEquations[] = {
    {"E_RMT0", 317, kRMT0},       {"E_addup", 318, kAddup},     {"E_ev", 319, kEvTotal},
    {"E_ev_r", 320, kEvR},        {"E_yr_car", 321, kYrCar},    {"E_yr_occ", 322, kYrOcc},
    {"E_yr_nor", 323, kYrNor},    {"E_yr_sur", 324, kYrSur},    {"E_yr_pac", 325, kYrPac},
    {"E_yr_bog", 326, kYrBog},    {"E_yr_nue", 327, kYrNue},    {"E_ev_car", 328, kEvCar},
    {"E_ev_occ", 329, kEvOcc},    {"E_ev_nor", 330, kEvNor},    {"E_ev_sur", 331, kEvSur},
    {"E_ev_pac", 332, kEvPac},    {"E_ev_bog", 333, kEvBog},    {"E_ev_nue", 334, kEvNue},
    {"E_z_tot_sec", 335, kZTotSec},
};

// Two rows are enough for fourteen generated terms, since the seven groups share each variable.
// Both are entered with set 13, the set of the columns, and not with the group's own set.
constexpr ServedVariable kServed[] = {
    {kYrR, "yr_r", {13, 0, 0}},
    {kEv, "ev", {13, 0, 0}},
};

// A group's row holds one entry per element of the group: the row buffers must hold the
// largest group (the subset maps need not be one-to-one for the accessor to take them).
bool groupsFitTheRowBuffers(const EquationPass& p, Status& errmes)
{
    // The loop covers sets 18 to 24 and ends at the first group that does not fit, so the message
    // names that set only.
    for (int32_t s = kFirstGroupSet; s < kFirstGroupSet + kGroups; ++s) {
        // Both buffers are checked, as either may be the shorter one. A group of 6 passes with
        // exactly 6 places in each and is refused with 5 in one of them.
        const int32_t n = p.tables.size(s);
        if (n > p.ent.size() || n > p.icn.size()) {
            return fault::refused("M00032", "E-Row buffers too short for the region group of set " + std::to_string(s), errmes, fault::plain);
        }
    }
    return true;
}

}  // namespace

std::span<const DriverEquation> m00032Equations() { return kEquations; }

void m00032(const EquationPass& pass, Status& errmes)
{
    // The check comes before the walk, so a refused pass handles none of the equations, not even
    // those without a group. The other three drivers have no such check; their procedures put a
    // single entry in each row.
    if (!groupsFitTheRowBuffers(pass, errmes)) return;
    walkEquations(kEquations, kServed, pass, "M00032", errmes);
}

}  // namespace generated::equations
