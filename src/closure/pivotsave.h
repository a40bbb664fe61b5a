// Run-level preparation of the LU solution, done once when the closure is settled: the
// pivot threshold U of the sparse routines, and the Environment and LU files the run saves.
//   sgusp  settles U: from an old LU file, the "pivot parameter =" statement or a prompt
//   sgesv  saves the closure on a new Environment file, opens and heads a new LU file
#pragma once

#include <cstdint>

#include "command/cmdreader.h"
#include "core/farray.h"
#include "core/ftext.h"
#include "core/status.h"
#include "core/textlist.h"

// The closure as the Environment-file writer takes it: the model identification, the
// condensed variables and the exogenous and endogenous pointer arrays with their lists.
struct ClosureOnFile {
    TextView modelName;
    int32_t version = 0;
    TextView identifier;
    int32_t nvar = 0;
    TextListView names;
    VecView<int32_t> components;
    VecView<int32_t> exoPointers;
    int32_t nexoList = 0;
    VecView<int32_t> exoList;
    VecView<int32_t> endoPointers;
    int32_t nendoList = 0;
    VecView<int32_t> endoList;
};

// The heading of a saved Environment ('e') or LU ('l') file: creation information, write
// type, version record and the closure records.
void writeClosureHeading(int32_t unit, char kind, TextView programName, const ClosureOnFile& closure, Status& errmes);

// The pivot threshold U: read from the old LU file open on `oldUnit` when `useOldLU`
// (taken as it is), else from the Command file (the statement's default without it) or the terminal,
// clamped to 0..1 with the warning "W-U must be between zero and one".
void sgusp(bool useOldLU, int32_t oldUnit, float& U, ZkcmRecord& cm, Status& errmes);

// Saves an Environment file, an LU file, both or neither, as the "save environment|LU file"
// statements or the answers ask, on `unit`. The Environment file is written and closed; the
// LU file is left open after its heading (`luOpen`) for the factors. A new Environment file
// named like `modifiedEnvironment` (when `modifyingEnvironment`) is refused, and so is an LU
// file in a run that uses an old one, does no simulation or factorises the transpose.
// Read: useOldLU, simulation, unit, transpose, programName, closure, modifiedEnvironment,
// modifyingEnvironment.
// Read and written: cm (the Command file's answers).
// Written: luOpen, errmes.
void sgesv(bool useOldLU, bool simulation, int32_t unit, bool transpose, TextView programName,
           const ClosureOnFile& closure, bool& luOpen, TextView modifiedEnvironment, bool modifyingEnvironment,
           ZkcmRecord& cm, Status& errmes);
