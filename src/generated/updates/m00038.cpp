// The last update driver: 13 updates by one variable (product and change, over set 13 or
// 12 or scalar) and ten executor-only slots, one of them reading no record.
#include "generated/updates/onevariable.h"

namespace generated::updates {

// Each update here is a thin entry point with one shared signature: it builds its facts and hands
// step, args and errmes straight to oneVariableUpdate, keeping no state of its own. The functions
// are reached through the slot table, which m00038 gives to walkUpdates. The number in an update's
// facts also stands twice in its slot, as 234 does for C_DOMPY220, so a change to one place has to
// be made in all three.
void s01470(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    oneVariableUpdate<13>(step, args, oneVariableFacts("S01470", "C_DOMPY220", 234), errmes);
}

void s01471(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    oneVariableUpdate<13>(step, args, oneVariableFacts("S01471", "C_DOMPY300", 235), errmes);
}

void s01472(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    oneVariableUpdate<13>(step, args, oneVariableFacts("S01472", "C_DOMPY310", 236), errmes);
}

void s01473(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    oneVariableUpdate<13>(step, args, oneVariableFacts("S01473", "C_DOMPY330", 237), errmes);
}

void s01474(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    oneVariableUpdate<13>(step, args, oneVariableFacts("S01474", "C_IP_R", 249), errmes);
}

// The one update here over set 12; the template argument has to match the set the variable runs
// over. Its number, 248, is lower than the 249 of the slot before it, so the table can't be sorted
// by that number.
void s01475(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    oneVariableUpdate<12>(step, args, oneVariableFacts("S01475", "C_IG_R", 248), errmes);
}

void s01478(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    // Empty template arguments mean no set at all, hence a single scalar element. The trailing 'c'
    // selects the change form; updates that leave it out take the default, the product form.
    oneVariableUpdate<>(step, args, oneVariableFacts("S01478", "DEBT_RATIO", 253, 'c'), errmes);
}

void s01480(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    // Scalar as for DEBT_RATIO, but without the 'c', so this one is a product update.
    oneVariableUpdate<>(step, args, oneVariableFacts("S01480", "P_GLOBAL", 259), errmes);
}

void s01485(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    // Set 13 combined with the change form, as in s01486 and s01488; s01487 and s01489 between and
    // after them keep the default.
    oneVariableUpdate<13>(step, args, oneVariableFacts("S01485", "C_FM", 261, 'c'), errmes);
}

void s01486(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    oneVariableUpdate<13>(step, args, oneVariableFacts("S01486", "C_G", 263, 'c'), errmes);
}

void s01487(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    oneVariableUpdate<13>(step, args, oneVariableFacts("S01487", "C_POP", 268), errmes);
}

void s01488(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    oneVariableUpdate<13>(step, args, oneVariableFacts("S01488", "C_RM", 270, 'c'), errmes);
}

void s01489(const UpdateStep& step, const FormulaArgs& args, Status& errmes)
{
    oneVariableUpdate<13>(step, args, oneVariableFacts("S01489", "C_WPOP", 272), errmes);
}

namespace {

// An executor-only slot whose record count is 0: it reads nothing.
constexpr UpdateSlot kNoRecord{.records = 0};

// clang-format off
constexpr std::array<UpdateSlot, 23> kSlots = {{
    {s01470, "C_DOMPY220", {234}, {332}, 234},
    {s01471, "C_DOMPY300", {235}, {333}, 235},
    {s01472, "C_DOMPY310", {236}, {334}, 236},
    {s01473, "C_DOMPY330", {237}, {336}, 237},
    {s01474, "C_IP_R", {249}, {134}, 249},
    {s01475, "C_IG_R", {248}, {282}, 248},
    kStatementOnly,
    kNoRecord,
    {s01478, "DEBT_RATIO", {253}, {356}, 253},
    kStatementOnly,
    {s01480, "P_GLOBAL", {259}, {188}, 259},
    kStatementOnly,
    kStatementOnly,
    kStatementOnly,
    kStatementOnly,
    {s01485, "C_FM", {261}, {370}, 261},
    {s01486, "C_G", {263}, {373}, 263},
    {s01487, "C_POP", {268}, {273}, 268},
    {s01488, "C_RM", {270}, {377}, 270},
    {s01489, "C_WPOP", {272}, {387}, 272},
    kStatementOnly,
    kStatementOnly,
    kStatementOnly,
}};
// clang-format on

}  // namespace

// A slot's place follows the statement numbers: s01478 sits at index 8, which is 1478 - 1470. The
// executor-only entries hold the places between, so dropping one would shift every later update.
void m00038(const UpdatePhase& phase, Status& errmes)
{
    // Index 4 is read before walkUpdates is entered, so phase.words must hold at least five
    // entries.
    walkUpdates(kSlots, phase, phase.words[4], "M00038", errmes);
}

}  // namespace generated::updates
