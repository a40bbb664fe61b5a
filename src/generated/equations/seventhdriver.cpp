// The seventh equation driver, m00020 (equations 110 to 127, E_natgdpinc to
// E_natgdpexp): the national income, factor, demand, trade and expenditure aggregates.
#include "generated/equations/equations.h"

namespace generated::equations {

namespace {

// The first five terms share one divisor, argument 104. Their numerators 61, 59, 63, 67 and 101
// are the divisors of the revenue equations E_natcaprev to E_natoctrev and E_nattaxind, so a total
// that is split up there is itself a share here: with 61 at 64 and 104 at 256, natcaprev gets
// -0.25.
constexpr EquationTerm kNatgdpinc[] = {
    generatedTerm(703, 161, s00703, {61, 104}), generatedTerm(704, 162, s00704, {59, 104}),
    generatedTerm(705, 163, s00705, {63, 104}), generatedTerm(706, 164, s00706, {67, 104}),
    generatedTerm(707, 166, s00707, {101, 104}), simpleTerm(708, 167, 0),
};
// The pair 60 and 61 also feeds s00685 in E_natcaprev, so kt gets the same coefficients here as
// caprev does there.
constexpr EquationTerm kNatkt[] = {generatedTerm(709, 131, s00709, {60, 61}), simpleTerm(710, 168, 0)};
constexpr EquationTerm kNatl[] = {generatedTerm(711, 130, s00711, {58, 59}), simpleTerm(712, 169, 0)};
constexpr EquationTerm kNatZTot[] = {simpleTerm(713, 132, 64, 33), simpleTerm(714, 170, 65)};
constexpr EquationTerm kNatZ[] = {simpleTerm(715, 12, 68, 7, 33), generatedTerm(716, 171, s00716, {69, 130})};
constexpr EquationTerm kNatc[] = {simpleTerm(717, 133, 74, 33), simpleTerm(718, 172, 75)};
// Takes the same arguments as kNatc (74 with 33, then 75) but applies them to variables 103 and
// 107 instead of 133 and 172.
constexpr EquationTerm kNatcr[] = {simpleTerm(719, 103, 74, 33), simpleTerm(720, 107, 75)};
constexpr EquationTerm kNatin[] = {simpleTerm(721, 173, 0), simpleTerm(722, 174, 0), simpleTerm(723, 175, 0)};
constexpr EquationTerm kNatir[] = {simpleTerm(724, 174, 0), generatedTerm(725, 176, s00725, {71, 73})};
constexpr EquationTerm kNatothnom5[] = {simpleTerm(726, 177, 0), simpleTerm(727, 179, 0), simpleTerm(728, 181, 0)};
constexpr EquationTerm kNatothnom6[] = {simpleTerm(729, 178, 0), simpleTerm(730, 180, 0), simpleTerm(731, 182, 0)};
constexpr EquationTerm kNatothreal5[] = {generatedTerm(732, 139, s00732, {79, 80}), simpleTerm(733, 179, 0)};
constexpr EquationTerm kNatothreal6[] = {simpleTerm(734, 91, 53, 7, 34, 33), simpleTerm(735, 180, 82)};
constexpr EquationTerm kNatexport[] = {generatedTerm(736, 143, s00736, {76, 78}), simpleTerm(737, 183, 0)};
constexpr EquationTerm kNatexpvol[] = {simpleTerm(738, 69, 0), simpleTerm(739, 183, 0), simpleTerm(740, 184, 0),
                                       simpleTerm(741, 185, 0)};
// Both generated terms read the pair 25 and 86, so natx0imp and pm get equal coefficients at each
// element of set 4.
constexpr EquationTerm kNatimp[] = {generatedTerm(742, 118, s00742, {25, 86}),
                                    generatedTerm(743, 121, s00743, {25, 86}), simpleTerm(744, 186, 0)};
constexpr EquationTerm kNatimpvol[] = {simpleTerm(745, 69, 0), simpleTerm(746, 186, 0), simpleTerm(747, 187, 0),
                                       simpleTerm(748, 188, 0)};
// The seven generated terms all divide by argument 103, which stands last in each list because the
// share forms bind by position. s00749 alone lists three arguments, 78 and 86 forming a
// difference.
constexpr EquationTerm kNatgdpexp[] = {
    generatedTerm(749, 69, s00749, {78, 86, 103}), generatedTerm(750, 172, s00750, {75, 103}),
    generatedTerm(751, 173, s00751, {73, 103}),    generatedTerm(752, 177, s00752, {80, 103}),
    generatedTerm(753, 178, s00753, {82, 103}),    generatedTerm(754, 183, s00754, {78, 103}),
    generatedTerm(755, 186, s00755, {86, 103}),    simpleTerm(756, 189, 0),
};

// The number in each row must agree with the equation number that the term functions carry in
// their own facts, for example 127 here and kNatgdpexp in shares.cpp.
constexpr DriverEquation kEquations[] = {
    {"E_natgdpinc", 110, kNatgdpinc},    {"E_natkt", 111, kNatkt},
    {"E_natl", 112, kNatl},              {"E_natZ_TOT", 113, kNatZTot},
    {"E_natZ", 114, kNatZ},              {"E_natc", 115, kNatc},
    {"E_natcr", 116, kNatcr},            {"E_natin", 117, kNatin},
    {"E_natir", 118, kNatir},            {"E_natothnom5", 119, kNatothnom5},
    {"E_natothnom6", 120, kNatothnom6},  {"E_natothreal5", 121, kNatothreal5},
    {"E_natothreal6", 122, kNatothreal6}, {"E_natexport", 123, kNatexport},
    {"E_natexpvol", 124, kNatexpvol},    {"E_natimp", 125, kNatimp},
    {"E_natimpvol", 126, kNatimpvol},    {"E_natgdpexp", 127, kNatgdpexp},
};

// One row for each variable that a generated term above refers to, in ascending order, even if
// several terms use it. The braces name the sets the variable ranges over, with 0 for an unused
// place: natphi has a single component, pm runs over set 4.
constexpr ServedVariable kServed[] = {
    {69, "natphi", {0, 0, 0}},       {118, "natx0imp", {4, 0, 0}},   {121, "pm", {4, 0, 0}},
    {130, "l", {13, 0, 0}},          {131, "kt", {13, 0, 0}},        {139, "othreal5", {13, 0, 0}},
    {143, "export", {13, 0, 0}},     {161, "natcaprev", {0, 0, 0}},  {162, "natlabrev", {0, 0, 0}},
    {163, "natlndrev", {0, 0, 0}},   {164, "natoctrev", {0, 0, 0}},  {166, "nattaxind", {0, 0, 0}},
    {171, "natz", {1, 0, 0}},        {172, "natc", {0, 0, 0}},       {173, "natin", {0, 0, 0}},
    {176, "naty", {1, 0, 0}},        {177, "natothnom5", {0, 0, 0}}, {178, "natothnom6", {0, 0, 0}},
    {183, "natexport", {0, 0, 0}},   {186, "natimp", {0, 0, 0}},
};

}  // namespace

// The span views a constexpr array of static lifetime, so a caller may keep it after the call.
std::span<const DriverEquation> m00020Equations() { return kEquations; }

void m00020(const EquationPass& pass, Status& errmes) { walkEquations(kEquations, kServed, pass, "M00020", errmes); }

}  // namespace generated::equations
