// The update phase of a pass: the update drivers work through the model's update section
// slot by slot. A slot is an update procedure (computing its coefficient's new values into
// the update store), or none, followed by the executor carrying out the slot's statement
// records in update mode: on the last pass of a multi-step solution they write the
// coefficient to the updated data file, on every other pass they are read and passed over.
//   walkUpdates    runs an update driver's table of slots in order
//   m00034         the first update driver: 24 UPDATE statements (BAS1 to QCOEF) and 26 records
//   s01359, s01360 BAS1, BAS2: product updates by p0a and the flow's price change over its sources
//   s01371, s01372 TAX1, TAX2: explicit updates by the same price change
//   s01365, s01366 MAR1, MAR2: product updates by the margin's price change over the flow's sources
//   s01367         MAR3: the same for the commodity family
//   s01361, s01363, s01364   BAS3, BAS5, BAS6: product updates by p0a at the source and x3a, x5a, x6a
//   s01362         BAS4: product update by p0a at M10(r) and x4r
//   s01368         MAR4: product update by p0a of the margin at M10(r), x4r and a4marg_i
//   s01369, s01370 MAR5, MAR6: product updates by p0a of the margin (at R(r), at s) and margin changes
//   s01373 - s01376  TAX3 to TAX6: explicit updates by the flow's deltax and the tax's price and quantity
//   s01377         LAB_OCC_IND: product update by pwagei, arpri and x1laboi
//   s01378, s01379 CAPITAL, LAND: product updates by their price and quantity
//   s01380         OTHCOST: product update by variable 13, f1oct and z
//   s01381         TARIFF: change update by pm, natphi, x0imp and variable 122
//   s01382         QCOEF: explicit update by p1cap - pi
//   m00035         the second update driver: 15 UPDATE statements (FRISCH to C_HHLDY000) and 33 records
//   s01397         FRISCH: explicit update by luxexp - variable 133
//   s01398         DELTA: product update whose change is the start value times 0.0
//   s01402, s01407 VALKT, VALK_T1: product updates by pi and curcap (curcap_t1)
//   s01409 - s01411  C_Z01_I_R to C_Z03_I_R: product updates by labind and pwagei (and variable 234)
//   s01412, s01413 C_Z04_I_R, C_Z05_I_R: product updates by curcap and p1cap
//   s01414, s01415 C_Z06_I_R, C_Z07_I_R: product updates by n and p1land
//   s01416 - s01418  C_Z08_I_R to C_Z10_I_R: product updates by variable 13, f1oct and z
//   s01419         C_HHLDY000: product update by variable 261
//   m00036         the third update driver: 25 product updates (C_HHLDY100 to C_SOFTY120), 25 records
//   m00037         the fourth update driver: 25 product updates (C_SOFTY121 to C_DOMPY210), 25 records
//   m00038         the last update driver: 13 updates (C_DOMPY220 to C_WPOP) and ten executor-only slots, 22 records
//   s01420 - s01469, s01470 - s01489   updates by one variable of the coefficient's shape: product
//                  (U = x / 100 x C) or change (U = x; DEBT_RATIO, C_FM, C_G, C_RM), over one set or a scalar
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "core/farray.h"
#include "core/ftext.h"
#include "core/status.h"
#include "generated/shared/context.h"

namespace generated::updates {

// What an update procedure is handed besides its arrays: the set tables, the solution
// method ("euler", "midpt" or "gragg"), the Data Work file's unit, the current pass number,
// the number of steps of the multi-step solution, each coefficient's position on the Data
// Work file (DWKPOS, by coefficient number) and whether a product update keeps its elements
// from turning negative (debug switch 11).
struct UpdateStep {
    FormulaTables tables;
    FText<6> method;
    int32_t DWKUN = 0;
    int32_t pass = 0;
    int32_t steps = 0;
    VecView<int32_t> DWKPOS;
    bool keepPositive = false;
};

// An update procedure: the arrays in `args.arrays` are the coefficients of its UPDATE
// statement in ascending number, its variables in ascending number, and last the update
// array of the coefficient it updates.
using UpdateFunction = void(const UpdateStep& step, const FormulaArgs& args, Status& errmes);

UpdateFunction s01359, s01360, s01371, s01372, s01365, s01366, s01367;
UpdateFunction s01361, s01362, s01363, s01364, s01368, s01369, s01370;
UpdateFunction s01373, s01374, s01375, s01376, s01377, s01378, s01379, s01380, s01381, s01382;
UpdateFunction s01397, s01398, s01402, s01407, s01409, s01410, s01411, s01412, s01413, s01414, s01415;
UpdateFunction s01416, s01417, s01418, s01419;

// One update slot: its procedure (none: an executor-only slot), the model name of the
// coefficient it updates, the arrays of its UPDATE statement (0 ends each list) and the
// number of statement records the executor carries out (0 reads none).
struct UpdateSlot {
    UpdateFunction* procedure = nullptr;
    std::string_view coefficient{};
    std::array<int16_t, 16> coefficients{};
    std::array<int16_t, 8> variables{};
    int32_t updated = 0;
    int32_t records = 1;
};

// A slot with a statement record only.
inline constexpr UpdateSlot kStatementOnly{};

// One pass's update phase as the drivers see it: the executors, each driver's words of the
// run's generated records (which the executors write), the procedures' step, the main
// program's pass counter (Newton steps counted too) and the number of passes of the
// current multi-step solution, and the fraction of an approximate complementarity run
// covered at the end of this step (the third value of cpdbl2).
struct UpdatePhase {
    Executors& run;
    UpdateWords& words;
    UpdateStep step;
    int32_t passCounter = 0;
    int32_t passes = 0;
    double endFraction = 0.0;
    bool approximateRun = false;  // an approximate complementarity run
    bool noAccurateRun = false;   // no accurate run follows the approximate one
};

// Runs the slots in order, naming the driver `name` in the trace on a failure. The
// executor's work words keep what it left in them between calls.
void walkUpdates(std::span<const UpdateSlot> slots, const UpdatePhase& phase, WriteWords& words, TextView name,
                 Status& errmes);

// The first update driver, with its words (words[0]).
void m00034(const UpdatePhase& phase, Status& errmes);

// The second update driver, with its words (words[1]).
void m00035(const UpdatePhase& phase, Status& errmes);
UpdateFunction s01420, s01421, s01422, s01423, s01424, s01425, s01426, s01427, s01428;
UpdateFunction s01429, s01430, s01431, s01432, s01433, s01434, s01435, s01436, s01437;
UpdateFunction s01438, s01439, s01440, s01441, s01442, s01443, s01444;
UpdateFunction s01445, s01446, s01447, s01448, s01449, s01450, s01451, s01452, s01453;
UpdateFunction s01454, s01455, s01456, s01457, s01458, s01459, s01460, s01461, s01462;
UpdateFunction s01463, s01464, s01465, s01466, s01467, s01468, s01469;
UpdateFunction s01470, s01471, s01472, s01473, s01474, s01475, s01478, s01480, s01485;
UpdateFunction s01486, s01487, s01488, s01489;

// The third, fourth and last update drivers, each with its words (words[2] to words[4]).
void m00036(const UpdatePhase& phase, Status& errmes);
void m00037(const UpdatePhase& phase, Status& errmes);
void m00038(const UpdatePhase& phase, Status& errmes);

}  // namespace generated::updates
