// The fourth update driver: 25 product updates, C_SOFTY121 to C_DOMPY210, each by one
// variable over set 12 or 13, one record each.
#include "generated/updates/onevariable.h"

namespace generated::updates {

// Takes up the set 12 run of the third driver with the same offset: coefficient 207, variable 207
// + 91 = 298. As there, the variable is given in the slot table below and not in the call.
void s01445(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    oneVariableUpdate<12>(step, args, oneVariableFacts("S01445", "C_SOFTY121", 207), errmes);
}

void s01446(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    oneVariableUpdate<12>(step, args, oneVariableFacts("S01446", "C_SOFTY122", 208), errmes);
}

// The offset still holds after the name moves from 122 to 130: 209 and 300.
void s01447(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    oneVariableUpdate<12>(step, args, oneVariableFacts("S01447", "C_SOFTY130", 209), errmes);
}

void s01448(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    oneVariableUpdate<12>(step, args, oneVariableFacts("S01448", "C_SOFTY140", 210), errmes);
}

// Last routine over set 12 in this file and the end of the plus 91 run, 211 and 302. The five
// routines up to here use set 12, and the twenty after it use set 13.
void s01449(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    oneVariableUpdate<12>(step, args, oneVariableFacts("S01449", "C_SOFTY200", 211), errmes);
}

// Out of line in three ways: the set changes to 13, coefficients 212 and 213 have no row, and the
// variable, 335, is the highest in this table. By name it would belong after C_DOMPY210, but the
// rows go by coefficient number, and 214 comes first.
void s01450(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    oneVariableUpdate<13>(step, args, oneVariableFacts("S01450", "C_DOMPY320", 214), errmes);
}

// Start of a run of nineteen rows, up to C_DOMPY210, in which the variable number is the
// coefficient number plus 98, here 215 and 313.
void s01451(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    oneVariableUpdate<13>(step, args, oneVariableFacts("S01451", "C_DOMPQ000", 215), errmes);
}

void s01452(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    oneVariableUpdate<13>(step, args, oneVariableFacts("S01452", "C_DOMPQ100", 216), errmes);
}

// Coefficients 217 to 221, C_DOMPQ110 to C_DOMPQ150, take variables 315 to 319 in the same order.
void s01453(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    oneVariableUpdate<13>(step, args, oneVariableFacts("S01453", "C_DOMPQ110", 217), errmes);
}

void s01454(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    oneVariableUpdate<13>(step, args, oneVariableFacts("S01454", "C_DOMPQ120", 218), errmes);
}

void s01455(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    oneVariableUpdate<13>(step, args, oneVariableFacts("S01455", "C_DOMPQ130", 219), errmes);
}

void s01456(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    oneVariableUpdate<13>(step, args, oneVariableFacts("S01456", "C_DOMPQ140", 220), errmes);
}

void s01457(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    oneVariableUpdate<13>(step, args, oneVariableFacts("S01457", "C_DOMPQ150", 221), errmes);
}

// The name goes from 150 to 200 with no break in the numbers: 221 is followed by 222, with
// variable 320.
void s01458(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    oneVariableUpdate<13>(step, args, oneVariableFacts("S01458", "C_DOMPQ200", 222), errmes);
}

void s01459(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    oneVariableUpdate<13>(step, args, oneVariableFacts("S01459", "C_DOMPQ210", 223), errmes);
}

void s01460(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    oneVariableUpdate<13>(step, args, oneVariableFacts("S01460", "C_DOMPQ220", 224), errmes);
}

// C_DOMPQ300 and C_DOMPQ310 have no C_DOMPY counterpart in this table, while C_DOMPQ320 has one,
// far from it, in s01450.
void s01461(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    oneVariableUpdate<13>(step, args, oneVariableFacts("S01461", "C_DOMPQ300", 225), errmes);
}

void s01462(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    oneVariableUpdate<13>(step, args, oneVariableFacts("S01462", "C_DOMPQ310", 226), errmes);
}

// Last of the C_DOMPQ names, 227 with variable 325. Its counterpart C_DOMPY320 has variable 335,
// so the plus 98 rule must not be carried over to that row.
void s01463(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    oneVariableUpdate<13>(step, args, oneVariableFacts("S01463", "C_DOMPQ320", 227), errmes);
}

// The C_DOMPY names resume at 000, thirteen coefficients after C_DOMPQ000: 228 against 215, and
// variable 326 against 313.
void s01464(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    oneVariableUpdate<13>(step, args, oneVariableFacts("S01464", "C_DOMPY000", 228), errmes);
}

void s01465(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    oneVariableUpdate<13>(step, args, oneVariableFacts("S01465", "C_DOMPY100", 229), errmes);
}

// The distance of thirteen from the C_DOMPQ routine of the same digits holds here too, 230 against
// 217.
void s01466(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    oneVariableUpdate<13>(step, args, oneVariableFacts("S01466", "C_DOMPY110", 230), errmes);
}

void s01467(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    oneVariableUpdate<13>(step, args, oneVariableFacts("S01467", "C_DOMPY120", 231), errmes);
}

// From here the distance is ten, 232 against 222 for C_DOMPQ200, because C_DOMPQ130 to C_DOMPQ150
// have no C_DOMPY counterparts.
void s01468(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    oneVariableUpdate<13>(step, args, oneVariableFacts("S01468", "C_DOMPY200", 232), errmes);
}

// Last row of the table and of the plus 98 run: 233 and 331.
void s01469(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    oneVariableUpdate<13>(step, args, oneVariableFacts("S01469", "C_DOMPY210", 233), errmes);
}

namespace {

// clang-format off
constexpr std::array<UpdateSlot, 25> kSlots = {{
    {s01445, "C_SOFTY121", {207}, {298}, 207},
    {s01446, "C_SOFTY122", {208}, {299}, 208},
    {s01447, "C_SOFTY130", {209}, {300}, 209},
    {s01448, "C_SOFTY140", {210}, {301}, 210},
    {s01449, "C_SOFTY200", {211}, {302}, 211},
    {s01450, "C_DOMPY320", {214}, {335}, 214},
    {s01451, "C_DOMPQ000", {215}, {313}, 215},
    {s01452, "C_DOMPQ100", {216}, {314}, 216},
    {s01453, "C_DOMPQ110", {217}, {315}, 217},
    {s01454, "C_DOMPQ120", {218}, {316}, 218},
    {s01455, "C_DOMPQ130", {219}, {317}, 219},
    {s01456, "C_DOMPQ140", {220}, {318}, 220},
    {s01457, "C_DOMPQ150", {221}, {319}, 221},
    {s01458, "C_DOMPQ200", {222}, {320}, 222},
    {s01459, "C_DOMPQ210", {223}, {321}, 223},
    {s01460, "C_DOMPQ220", {224}, {322}, 224},
    {s01461, "C_DOMPQ300", {225}, {323}, 225},
    {s01462, "C_DOMPQ310", {226}, {324}, 226},
    {s01463, "C_DOMPQ320", {227}, {325}, 227},
    {s01464, "C_DOMPY000", {228}, {326}, 228},
    {s01465, "C_DOMPY100", {229}, {327}, 229},
    {s01466, "C_DOMPY110", {230}, {328}, 230},
    {s01467, "C_DOMPY120", {231}, {329}, 231},
    {s01468, "C_DOMPY200", {232}, {330}, 232},
    {s01469, "C_DOMPY210", {233}, {331}, 233},
}};
// clang-format on

}  // namespace

// Element 3 of phase.words goes with this table, so the index has to move with the table if the
// drivers are rearranged. The rows run from s01445 to s01469 without placeholders, and each
// coefficient number is higher than the one before.
void m00037(const UpdatePhase& phase, Status& errmes)
{
    walkUpdates(kSlots, phase, phase.words[3], "M00037", errmes);
}

}  // namespace generated::updates
