// Closing and repositioning the data files during and at the end of a run: `yqcdf` at
// three points of every pass and subinterval, `yqcdfe` once as the run ends. They work on
// the logical-file table of tables/modeltables.h and the data units of command/datafiles.h.
#pragma once

#include <array>
#include <cstdint>

#include "command/datafiles.h"
#include "core/status.h"

// What the main program decides about the files of the current pass and subinterval.
struct DataCloseSettings {
    bool EXTIF = false;               // the extra entry NUMFL + 1 is in use
    bool stepFiles = false;           // the step files (slots 3 and 4) are used
    bool automaticAccuracy = false;
    bool redo = false;                // the subinterval just finished is to be redone
    int32_t KSINT = 1;                // current subinterval and their number
    int32_t NSUBIN = 1;
    bool keepSubintervalFiles = false;  // debug switch 6
    bool complementarityKeeps = false;  // second flag of the complementarity run state
    bool extrapolation = false;       // the run extrapolates from several solutions
    bool simulationComplete = false;  // the last subinterval accepted: the final updates are whole
    std::array<int32_t, 4> extrapolationUnits{};  // units of slots 5, 6, 7 and of the others
};

// Phase 'c' (after the reads and formulas of a pass), 'u' (after the updates of a step) or
// 'e' (end of a subinterval): closes both data units and removes the intermediate files
// whose data has been read; with automatic accuracy, phase 'e' cuts the final updated file
// back to before its first "XXCR" record when the last subinterval is done. The names of
// the versions and their states are those of `files`, the temporary copies those of `status`.
void yqcdf(Zvinc5Description& files, DataFileStatus& status, char phase, DataUnits& units, int32_t RDFSNO,
           int32_t WRFSNO, const DataCloseSettings& settings, Status& errmes);
// At the end of the run: deletes the temporary copies of original files and the step and
// per-solution versions no final update read; after an error (`errmes` holds it, and is
// returned unchanged) keeps new and updated files and deletes intermediate ones, those kept
// for a later subinterval included.
void yqcdfe(Zvinc5Description& files, DataFileStatus& status, DataUnits& units, int32_t RDFSNO, int32_t WRFSNO,
            const DataCloseSettings& settings, Status& errmes);
