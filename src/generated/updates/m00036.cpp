// The third update driver: 25 product updates, C_HHLDY100 to C_SOFTY120, each by one
// variable over set 13 or 12, one record each.
#include "generated/updates/onevariable.h"

namespace generated::updates {

// The template argument names the set the update runs over. The coefficient number 179 stands here
// and twice in the slot row below, and the three must agree; the variable, 262, is given in that
// row alone. The signature is the one the slot table's function pointers need, so it is the same
// for every routine here.
void s01420(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    oneVariableUpdate<13>(step, args, oneVariableFacts("S01420", "C_HHLDY100", 179), errmes);
}

// From C_HHLDY100 to C_HHLDY420 the variable number is the coefficient number plus 83, here 180
// and 263, which gives a quick check of a row.
void s01421(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    oneVariableUpdate<13>(step, args, oneVariableFacts("S01421", "C_HHLDY110", 180), errmes);
}

void s01422(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    oneVariableUpdate<13>(step, args, oneVariableFacts("S01422", "C_HHLDY120", 181), errmes);
}

void s01423(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    oneVariableUpdate<13>(step, args, oneVariableFacts("S01423", "C_HHLDY200", 182), errmes);
}

void s01424(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    oneVariableUpdate<13>(step, args, oneVariableFacts("S01424", "C_HHLDY300", 183), errmes);
}

void s01425(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    oneVariableUpdate<13>(step, args, oneVariableFacts("S01425", "C_HHLDY400", 184), errmes);
}

void s01426(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    oneVariableUpdate<13>(step, args, oneVariableFacts("S01426", "C_HHLDY410", 185), errmes);
}

// Last row of the plus 83 run: 186 and 269.
void s01427(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    oneVariableUpdate<13>(step, args, oneVariableFacts("S01427", "C_HHLDY420", 186), errmes);
}

// The first routine over set 12, between neighbours over set 13; the template argument is the one
// sign of it in the call. The numbering jumps as well: 187 and 188 have no row in this table, and
// the variable is 277.
void s01428(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    oneVariableUpdate<12>(step, args, oneVariableFacts("S01428", "C_PBP_R", 189), errmes);
}

// Back to set 13. Its variable, 272, is lower than the 277 of the row before: the rows are ordered
// by coefficient number, not by variable number.
void s01429(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    oneVariableUpdate<13>(step, args, oneVariableFacts("S01429", "C_LABSUP", 191), errmes);
}

// Variable 381 lies far from those of the neighbouring rows, so it cannot be worked out from them
// and has to be read from the table.
void s01430(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    oneVariableUpdate<13>(step, args, oneVariableFacts("S01430", "C_EMPLOY", 192), errmes);
}

// Start of a long run over set 12 in which the variable number is the coefficient number plus 91,
// here 193 and 284. It goes on past the end of this driver, to C_SOFTY200 in the next one.
void s01431(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    oneVariableUpdate<12>(step, args, oneVariableFacts("S01431", "C_SOFTQ000", 193), errmes);
}

void s01432(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    oneVariableUpdate<12>(step, args, oneVariableFacts("S01432", "C_SOFTQ100", 194), errmes);
}

void s01433(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    oneVariableUpdate<12>(step, args, oneVariableFacts("S01433", "C_SOFTQ110", 195), errmes);
}

void s01434(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    oneVariableUpdate<12>(step, args, oneVariableFacts("S01434", "C_SOFTQ120", 196), errmes);
}

// The name skips from 120 to 200, but the numbers do not: 196 is followed by 197, and variable 287
// by 288. The digits in a name give no row or coefficient number.
void s01435(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    oneVariableUpdate<12>(step, args, oneVariableFacts("S01435", "C_SOFTQ200", 197), errmes);
}

void s01436(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    oneVariableUpdate<12>(step, args, oneVariableFacts("S01436", "C_SOFTQ300", 198), errmes);
}

void s01437(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    oneVariableUpdate<12>(step, args, oneVariableFacts("S01437", "C_SOFTQ400", 199), errmes);
}

// The last of the C_SOFTQ names, coefficient 200 with variable 291.
void s01438(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    oneVariableUpdate<12>(step, args, oneVariableFacts("S01438", "C_SOFTQ500", 200), errmes);
}

// The names change to C_SOFTY while set, numbering and offset carry on: 201 with variable 292.
void s01439(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    oneVariableUpdate<12>(step, args, oneVariableFacts("S01439", "C_SOFTY000", 201), errmes);
}

void s01440(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    oneVariableUpdate<12>(step, args, oneVariableFacts("S01440", "C_SOFTY100", 202), errmes);
}

void s01441(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    oneVariableUpdate<12>(step, args, oneVariableFacts("S01441", "C_SOFTY110", 203), errmes);
}

// C_SOFTY111 and C_SOFTY112 are coefficients of their own, 204 and 205, each with its own
// variable, 295 and 296; neither is formed here from C_SOFTY110.
void s01442(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    oneVariableUpdate<12>(step, args, oneVariableFacts("S01442", "C_SOFTY111", 204), errmes);
}

void s01443(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    oneVariableUpdate<12>(step, args, oneVariableFacts("S01443", "C_SOFTY112", 205), errmes);
}

// The table ends in the middle of the C_SOFTY names; s01445 in the fourth driver takes up the next
// coefficient, 207.
void s01444(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    oneVariableUpdate<12>(step, args, oneVariableFacts("S01444", "C_SOFTY120", 206), errmes);
}

namespace {

// clang-format off
constexpr std::array<UpdateSlot, 25> kSlots = {{
    {s01420, "C_HHLDY100", {179}, {262}, 179},
    {s01421, "C_HHLDY110", {180}, {263}, 180},
    {s01422, "C_HHLDY120", {181}, {264}, 181},
    {s01423, "C_HHLDY200", {182}, {265}, 182},
    {s01424, "C_HHLDY300", {183}, {266}, 183},
    {s01425, "C_HHLDY400", {184}, {267}, 184},
    {s01426, "C_HHLDY410", {185}, {268}, 185},
    {s01427, "C_HHLDY420", {186}, {269}, 186},
    {s01428, "C_PBP_R", {189}, {277}, 189},
    {s01429, "C_LABSUP", {191}, {272}, 191},
    {s01430, "C_EMPLOY", {192}, {381}, 192},
    {s01431, "C_SOFTQ000", {193}, {284}, 193},
    {s01432, "C_SOFTQ100", {194}, {285}, 194},
    {s01433, "C_SOFTQ110", {195}, {286}, 195},
    {s01434, "C_SOFTQ120", {196}, {287}, 196},
    {s01435, "C_SOFTQ200", {197}, {288}, 197},
    {s01436, "C_SOFTQ300", {198}, {289}, 198},
    {s01437, "C_SOFTQ400", {199}, {290}, 199},
    {s01438, "C_SOFTQ500", {200}, {291}, 200},
    {s01439, "C_SOFTY000", {201}, {292}, 201},
    {s01440, "C_SOFTY100", {202}, {293}, 202},
    {s01441, "C_SOFTY110", {203}, {294}, 203},
    {s01442, "C_SOFTY111", {204}, {295}, 204},
    {s01443, "C_SOFTY112", {205}, {296}, 205},
    {s01444, "C_SOFTY120", {206}, {297}, 206},
}};
// clang-format on

}  // namespace

// Element 2 of phase.words belongs to this table, as 0 and 1 do to the tables of the first two
// drivers. The rows run without a gap from s01420 to s01444, so this driver has no placeholder
// rows; a routine added above does nothing here until it has a row.
void m00036(const UpdatePhase& phase, Status& errmes)
{
    walkUpdates(kSlots, phase, phase.words[2], "M00036", errmes);
}

}  // namespace generated::updates
