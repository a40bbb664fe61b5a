// The multi-step method and its extrapolation: the pass solutions folded into Euler,
// midpoint or Gragg multi-step solutions (combine.cpp), the Richardson extrapolation of
// two or three multi-step solutions with its accuracy codes (extrapolate.cpp), and the
// end-point solution of each result column accumulated over the subintervals, carried
// between subintervals on the ENSUN and PNSUN work files (endpoints.cpp).
// Every solution vector is packed over the retained components: the components of the
// condensed and backsolved variables, listed variable after listed variable.
#pragma once

#include <cstdint>

#include "core/farray.h"
#include "core/ftext.h"
#include "model/executors/runrecords.h"
#include "core/status.h"
#include "core/textlist.h"
#include "simulation/simulationrecords.h"
#include "tables/tablerecords.h"

// The listed (condensed and backsolved) variables and the set tables that name their
// components; by default the model tables' own.
struct ListedVariables {
    int32_t count = 0;                 // NUMBVC
    TextListView names;                // bvcnam (15)
    VecView<int32_t> components;       // bvcncp
    TextListView types;                // bvctp: 'p' percent change, 'c' change, 'n' latest value
    VecView<int32_t> argCounts;        // bvcnin
    VecView<int32_t> argSets;          // bvcstn
    VecView<int32_t> setSizes;         // ssz
    TextListView setLetters;           // stelst
    VecView<int32_t> elementAddresses; // elad
    TextListView elementNames;         // stel
    // The tables whose names and sets these are, which name the components in messages.
    const ModelDescription* model = nullptr;
    const ModelLayout* layout = nullptr;
    static ListedVariables fromModelTables(const ModelDescription& model, const ModelLayout& layout);
    char type(int32_t v) const { return types(v)[0]; }
};

// Figures the system distinguishes ("machf"), and the bounds of the accuracy tables.
inline constexpr int32_t MMRES = 18;
inline constexpr int32_t MMFIG = 20;

// --- Combining step solutions (combine.cpp) ---------------------------------------------

// Folds this solve's `fulsol` into column `column` of multi-step solution KMSTSL.
// Read: declaredLength, KMSTSL, CPRDOS, list, method, pass, solveCount, steps, NSUBTO, column. Written: errmes.
//  Read and written: retained, mstsol, fulsol, lstsol, cpmsol.
void yqcbsl(int32_t declaredLength, int32_t& retained, ArrayView<float, 3> mstsol, int32_t KMSTSL,
            VecView<float> fulsol, ArrayView<float, 2> lstsol, bool CPRDOS, VecView<float> cpmsol,
            const ListedVariables& list, TextView method, int32_t pass, int32_t solveCount, int32_t steps,
            int32_t NSUBTO, int32_t column, Status& errmes);
// Warns once per call when a percent-change result compounds so much that the variable
// looks like a change variable.
void yqwnch(TextView name, double X, double Y, int32_t& warned, int32_t v, int32_t component,
            const ListedVariables& list, Status& errmes);
// Folds this subinterval's end-point solution `extsol` into `endsol` (compounding with `pndsol`).
void yqcbs2(int32_t declaredLength, int32_t retained, VecView<float> endsol, VecView<float> extsol,
            const ListedVariables& list, int32_t KSINT, VecView<float> pndsol, Status& errmes);

// --- Extrapolation and accuracy codes (extrapolate.cpp) ---------------------------------

// One value extrapolated from its `count` (2 or 3) multi-step results s1..s3.
// The run's method and figures come from `yqexst`.
void yqrex1(const YqdebgRecord& yqdebg, const ExtrapolationSettings& yqexst, int32_t count, const int32_t (&steps)[3],
            double s1, double s2, double s3, double& result, Status& errmes);
// The accuracy code of three multi-step results, the figures to which their pairwise
// extrapolations agree and the same for a percent change read as a level.
// Read: count, steps (3), s1, s2, s3, method, R, RQF, changeType. Written: code, agreement, levelAgreement, errmes.
void yqtds(int32_t count, const int32_t (&steps)[3], float s1, float s2, float s3, TextView method, int32_t R,
           int32_t RQF, int32_t& code, int32_t& agreement, char changeType, int32_t& levelAgreement,
           Status& errmes);
// The leading decimal figures (0..R) on which a and b agree.
void yqnfa(float a, float b, int32_t R, int32_t& figures, Status& errmes);

// --- End-point solutions (endpoints.cpp; the driver yqpext is in accuracy.h) ----------

struct SummaryRun;

// Every retained component of column `column` extrapolated into `extsol`, by the multi-step
// solutions, their steps and the subtotals of `run`.
void yqrext(const YqdebgRecord& yqdebg, const SummaryRun& run, int32_t declaredLength, int32_t retained,
            ArrayView<float, 3> mstsol, VecView<float> extsol, int32_t column, const ExtrapolationSettings& yqexst,
            const ListedVariables& list, Status& errmes);
// The end-point solution files: their units and whether each is open.
struct EndPointFiles {
    int32_t ensunUnit = 0, pnsunUnit = 0;
    bool ensunOpen = false, pnsunOpen = false;
};
// Initialises PNSUN (subinterval 1) or copies ENSUN to it when a subinterval is done.
void yqceps(int32_t declaredLength, VecView<float> V, const EndPointFiles& files, int32_t retained, int32_t NSUBTO,
            bool automatic, bool accepted, int32_t KSINT, Status& errmes);
