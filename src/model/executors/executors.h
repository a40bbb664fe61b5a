// Statement executors and run-time support of the generated code.
#pragma once

#include <array>
#include <cstdint>

#include "foundation/farray.h"
#include "foundation/ftext.h"
#include "foundation/status.h"
#include "foundation/textlist.h"
#include "harray/arrays7.h"

// --- Formula functions (formulafuncs.cpp) -------------------------------------------------------

float id01(float x);           // x, or 1 when x is zero
float id0v(float x, float v);  // x, or v when x is zero
float yqfnor(float x);         // standard normal density
float yqfcmn(float x);         // standard normal cumulative distribution

// --- Numbering without post-simulation items (numbering.cpp) -----------------------------------

// numbers(i) = 0 for letter 'y', the next of 1, 2, 3, ... for letter 'n', i = 1..n.
void yqords(int32_t outputSize, int32_t n, TextListView letters, VecView<int32_t> numbers, Status& errmes);

// --- Block copies through subset maps (blocktransfer.cpp) ------------------------------------

// ACT "t": VECT (dense, extents N) into the block of ARR (extents BD) from BS, each index
// carried through its dimension's maps (NSSMAP entries of MPSK into ssmp, or ssios offsets
// when negative); "f": the other way. Every check runs before a value moves.
void yqtrss(TextView ACT, int32_t DSVECT, TextView vectorName, VecView<float> VECT, const Dims7& N, const Dims7& BD,
            VecView<float> ARR, const Dims7& BS, int32_t DSSMP, VecView<int32_t> ssmp,
            const std::array<int32_t, 7>& NSSMAP, int32_t MXMPSK, VecView<int32_t> MPSK, int32_t MMNSS,
            VecView<int32_t> ssios, Status& errmes);
void yqtiss(TextView ACT, int32_t DSVECT, TextView vectorName, VecView<int32_t> VECT, const Dims7& N,
            const Dims7& BD, VecView<int32_t> ARR, const Dims7& BS, int32_t DSSMP, VecView<int32_t> ssmp,
            const std::array<int32_t, 7>& NSSMAP, int32_t MXMPSK, VecView<int32_t> MPSK, int32_t MMNSS,
            VecView<int32_t> ssios, Status& errmes);

// --- Check-on-read of labels (checkonread.cpp) ------------------------------------------------

// Room for the element names one labelled array brings with it.
inline constexpr int32_t kMMRDEL = 5000;
// The labelling an "RE" array was read with, its extents and its element names.
struct CheckedLabels {
    Labels7 labels;
    Dims7 extents{1, 1, 1, 1, 1, 1, 1};
    TextArray elements{12, kMMRDEL};
};
// Whether the array carried labelling at all ("2R" and "RL" arrays do not).
bool checkedLabelsPresent(const CheckedLabels& file);
// Compares the labelling with the model (argument sets and element positions, the set
// tables): a fatal difference gives "E:Check-on-read fatal error", a warning "W-...".
void yqcse(TextView letters, TextView header, TextView expectedName, int32_t NARG, VecView<int32_t> argSets,
           VecView<int32_t> argElements, const CheckedLabels& file, bool& agree, Status& errmes);
// Reads a real array of up to seven dimensions into a block of `target` (fgr7ce) and checks its labels.
void yqgr7c(int32_t unit, TextView header, ArrayView<float, 7> target, const Dims7& declared, const Dims7& start,
            const Dims7& expected, bool echo, TextRef longName, TextView letters, TextView expectedName, int32_t NARG,
            VecView<int32_t> argSets, VecView<int32_t> argElements, Status& errmes);
// Reads a real array into vector(p..) returning its extents (grvade) and checks its labels.
void yqgtrv(int32_t unit, TextView header, VecView<float> vector, int32_t n, TextView sizeName, int32_t p,
            Dims7& extents, TextRef longName, TextView letters, TextView expectedName, int32_t NARG,
            VecView<int32_t> argSets, VecView<int32_t> argElements, Status& errmes);
