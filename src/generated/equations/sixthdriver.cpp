// The sixth equation driver, m00019 (equations 96 to 109, E_imp_for_cr to E_nattaxind):
// the trade equation, the international flow and balance equations and the national
// revenue shares.
#include "generated/equations/equations.h"

namespace generated::equations {

namespace {

constexpr EquationTerm kImpForCr[] = {
    simpleTerm(647, 148, 0),
    simpleTerm(648, 149, 0),
    simpleTerm(649, 150, 0),
};
// The lists of s00656, s00657 and s00658 run in parallel: 1, 7, 31, 35, 42 against 2, 8, 32, 36,
// 45 and 3, 9, 33, 37, 48. s00659 takes all their arguments except the last two of each list and
// adds 410 and 411, so renumbering an argument in one of them usually touches s00659 too.
constexpr EquationTerm kTrd[] = {
    simpleTerm(650, 12, 444, 33, 7, 33),
    simpleTerm(651, 37, 446, 33, 7, 33),
    simpleTerm(652, 47, 459, 33, 33),
    simpleTerm(653, 48, 460, 33, 33),
    generatedTerm(654, 56, s00654, {3, 128, 129, 414, 422}),
    generatedTerm(655, 65, s00655, {1,   2,   3,   13,  14,  15,  31,  32,  33,  35,  36,  37,  42,  45,  48,
                                    120, 128, 129, 295, 296, 303, 304, 315, 316, 317, 350, 374, 375, 386, 461}),
    generatedTerm(656, 70, s00656, {1, 7, 31, 35, 42, 128, 129, 295, 296, 317, 342, 343}),
    generatedTerm(657, 71, s00657, {2, 8, 32, 36, 45, 128, 129, 303, 304, 350, 376, 377}),
    generatedTerm(658, 72, s00658, {3, 9, 33, 37, 48, 120, 128, 129, 315, 316, 386, 408, 409}),
    generatedTerm(659, 76, s00659, {1,   2,   3,   7,   8,   9,   31,  32,  33,  35,  36,  37,  42,  45, 48,
                                    120, 128, 129, 295, 296, 303, 304, 315, 316, 317, 350, 386, 410, 411}),
    generatedTerm(660, 90, s00660, {5}),
    generatedTerm(661, 151, s00661, {105, 130}),
    generatedTerm(662, 159, s00662, {105, 130}),
};
// The two flow variables psflo (151) and xsflo (159) take argument 105 alone here, while in kTrd
// they take 105 and 130, so the functions are not interchangeable between the equations.
constexpr EquationTerm kIntExp[] = {
    generatedTerm(663, 151, s00663, {105}),
    generatedTerm(664, 152, s00664, {106, 130}),
    generatedTerm(665, 154, s00665, {106, 130}),
    generatedTerm(666, 159, s00666, {105}),
};
// Built like kIntExp, with the same flow terms on 105, but psimp and xsimp replace psexp and xsexp
// and argument 107 replaces 106.
constexpr EquationTerm kIntImp[] = {
    generatedTerm(667, 151, s00667, {105}),
    generatedTerm(668, 153, s00668, {107, 130}),
    generatedTerm(669, 155, s00669, {107, 130}),
    generatedTerm(670, 159, s00670, {105}),
};
constexpr EquationTerm kDelbForCr[] = {
    simpleTerm(671, 146, 76, 33),
    simpleTerm(672, 150, 85, 33),
    simpleTerm(673, 157, 0),
};
// The generated terms repeat the argument pairs that the same four variables have in kIntExp and
// kIntImp: 106 and 130 for psexp and xsexp, 107 and 130 for psimp and xsimp. A change to one of
// these pairs has to be weighed in both places.
constexpr EquationTerm kDelbDom[] = {
    generatedTerm(674, 152, s00674, {106, 130}),
    generatedTerm(675, 153, s00675, {107, 130}),
    generatedTerm(676, 154, s00676, {106, 130}),
    generatedTerm(677, 155, s00677, {107, 130}),
    simpleTerm(678, 156, 0),
};
// Variables 156 and 157 are the closing terms of kDelbDom and kDelbForCr; this equation ties them
// to 158.
constexpr EquationTerm kDelbTot[] = {
    simpleTerm(679, 156, 0),
    simpleTerm(680, 157, 0),
    simpleTerm(681, 158, 0),
};
constexpr EquationTerm kCrShr[] = {
    simpleTerm(682, 103, 0),
    simpleTerm(683, 107, 0),
    simpleTerm(684, 160, 0),
};
// From here to kNattaxrevm each equation has one summed share over set 13 and one simple term for
// the national variable. That variable, 161 in this case, then appears as a share term in a later
// equation.
constexpr EquationTerm kNatcaprev[] = {
    generatedTerm(685, 123, s00685, {60, 61}),
    simpleTerm(686, 161, 0),
};
constexpr EquationTerm kNatlabrev[] = {
    generatedTerm(687, 124, s00687, {58, 59}),
    simpleTerm(688, 162, 0),
};
constexpr EquationTerm kNatlndrev[] = {
    generatedTerm(689, 125, s00689, {62, 63}),
    simpleTerm(690, 163, 0),
};
constexpr EquationTerm kNatoctrev[] = {
    generatedTerm(691, 126, s00691, {66, 67}),
    simpleTerm(692, 164, 0),
};
// Variable 165 closes this equation and returns as the last share of kNattaxind, where argument
// 100, the divisor here, becomes the numerator.
constexpr EquationTerm kNattaxrevm[] = {
    generatedTerm(693, 127, s00693, {93, 100}),
    simpleTerm(694, 165, 0),
};
// Seven shares with numerators 94 to 100 over the common divisor 101. If 101 is zero, s00695 to
// s00701 each report code 2 and store their bare numerators.
constexpr EquationTerm kNattaxind[] = {
    generatedTerm(695, 83, s00695, {94, 101}),  generatedTerm(696, 84, s00696, {95, 101}),
    generatedTerm(697, 85, s00697, {96, 101}),  generatedTerm(698, 86, s00698, {97, 101}),
    generatedTerm(699, 87, s00699, {98, 101}),  generatedTerm(700, 88, s00700, {99, 101}),
    generatedTerm(701, 165, s00701, {100, 101}), simpleTerm(702, 166, 0),
};

// Equation numbers run on without a gap from 96 to 109, and the seventh driver takes up at 110.
// Term numbers do the same, 702 here being followed by 703 there.
constexpr DriverEquation kEquations[] = {
    {"E_imp_for_cr", 96, kImpForCr},   {"E_trd", 97, kTrd},
    {"E_int_exp", 98, kIntExp},        {"E_int_imp", 99, kIntImp},
    {"E_delb_for_cr", 100, kDelbForCr}, {"E_delb_dom", 101, kDelbDom},
    {"E_delb_tot", 102, kDelbTot},     {"E_cr_shr", 103, kCrShr},
    {"E_natcaprev", 104, kNatcaprev},  {"E_natlabrev", 105, kNatlabrev},
    {"E_natlndrev", 106, kNatlndrev},  {"E_natoctrev", 107, kNatoctrev},
    {"E_nattaxrevm", 108, kNattaxrevm}, {"E_nattaxind", 109, kNattaxind},
};

// Holds just the variables of the generated terms above, so one that occurs only in simple terms,
// such as 148, has no row. psflo has one row although three equations use it. Its sets {15, 13, 0}
// mean two dimensions, and a row of zeros such as nattaxrevm means one component, which is why
// those terms use the single-entry form.
constexpr ServedVariable kServed[] = {
    {56, "deltax", {4, 0, 0}},         {65, "p0a", {4, 14, 0}},          {70, "a1marg_ij", {14, 13, 5}},
    {71, "a2marg_ij", {14, 13, 5}},    {72, "a3marg_i", {14, 13, 5}},    {76, "amarg_i", {14, 13, 5}},
    {83, "nattaxrev1", {0, 0, 0}},     {84, "nattaxrev2", {0, 0, 0}},    {85, "nattaxrev3", {0, 0, 0}},
    {86, "nattaxrev4", {0, 0, 0}},     {87, "nattaxrev5", {0, 0, 0}},    {88, "nattaxrev6", {0, 0, 0}},
    {90, "x5a", {4, 14, 13}},          {123, "caprev", {13, 0, 0}},      {124, "labrev", {13, 0, 0}},
    {125, "lndrev", {13, 0, 0}},       {126, "octrev", {13, 0, 0}},      {127, "taxrevm", {13, 0, 0}},
    {151, "psflo", {15, 13, 0}},       {152, "psexp", {15, 0, 0}},       {153, "psimp", {13, 0, 0}},
    {154, "xsexp", {15, 0, 0}},        {155, "xsimp", {13, 0, 0}},       {159, "xsflo", {15, 13, 0}},
    {165, "nattaxrevm", {0, 0, 0}},
};

}  // namespace

// Gives access to the equation table without running a pass; the array is static, so the span
// stays valid.
std::span<const DriverEquation> m00019Equations() { return kEquations; }

// Passes both tables to the common walker, so adding a term means editing the tables, not this
// function. The name string is this driver's own and differs from the one m00020 passes.
void m00019(const EquationPass& pass, Status& errmes) { walkEquations(kEquations, kServed, pass, "M00019", errmes); }

}  // namespace generated::equations
