// One READ, WRITE or DISPLAY statement as yqscrs holds it while it carries it out: the
// fields of its records, the decisions taken for this pass and the geometry of its slice.
// Shared by the executor (iostatements.cpp) and its read path (readpath.cpp).
#pragma once

#include <array>
#include <cstdint>

#include "core/ftext.h"
#include "core/status.h"
#include "harray/arrays7.h"
#include "model/executors/executors.h"
#include "tables/tablerecords.h"

namespace iostatement {

inline constexpr int32_t kMostMaps = 60;  // MXMPSK

struct Statement {
    // Group and mapping records
    FText<2> IGTYPE;
    int32_t IGNO = 0;
    bool isRead = false, isWrite = false, isDisplay = false, isMapping = false, isVariable = false;
    FText<1> MAPKND;
    FText<12> MAPNAM;
    int32_t MAPDOM = 0, MAPCOD = 0;
    // Description record
    FText<1> ACTP;
    int32_t CSNO = 0, NARG = 0;
    std::array<int32_t, 7> ARGSET{};
    int32_t FLNO = 0, NWFLNO = 0;
    FText<1> FLTYPE;
    FText<4> HEADER, UDHEADER;
    int32_t LNLEN = 0;
    FText<1> CSTP;
    bool CSOW = false;
    FText<15> OBJNAME;
    bool UPDMOD = false;
    FText<1> PRLET;
    FText<3> TXOO;
    FText<1> SEPLET;
    int32_t READNO = 0;
    FText<1> UDLET;
    FText<80> LABEL;
    bool ISVAR = false;
    FText<1> HDROPT;
    // Long-name, element and subset records
    FText<70> LONGNAME;
    bool blankLongName = false;
    std::array<int32_t, 7> IEINT{}, ARGSUB{}, NSSMAP{};
    int32_t NMPSK = 0;
    std::array<int32_t, kMostMaps> MPSK{};
    // Working state
    FText<12> NAME12;
    bool DOIT = false;
    int32_t CSSIZE = 0;
    // Geometry of the slice (Dims7, dimension 1 first): full extents, starts, counts.
    Dims7 EXT{1, 1, 1, 1, 1, 1, 1}, ST{1, 1, 1, 1, 1, 1, 1}, CNT{1, 1, 1, 1, 1, 1, 1};
    // File access chosen for this pass
    bool useHA = false;
    int32_t unit = 0;
    int32_t file = 0;
    FText<4> readHeader;     // the header a Header Array READ reads
    bool headerMissing = false;
    bool keptOnWorkFile = false;  // its values went to the coefficient work file, not memory
    // The coefficient's own values when a real READ fills them, or a WRITE or DISPLAY takes
    // them, in place of rcmem (empty otherwise).
    VecView<float> ownValues;
};

// The read path: fills the statement's slice of coefficient memory from the file, the RDT
// file or the update store, and records the long name found.
void readStatement(const ModelDescription& model, PassTables& pass, Statement& s, YqscrsArguments& a,
                   TextView checkLetters, Status& errmes);
// The write and display paths: the statement's slice of a coefficient or variable, a
// mapping, one set or all sets to its file, the terminal or the Display file.
void writeStatement(const ModelDescription& model, PassTables& pass, Statement& s, YqscrsArguments& a,
                    Status& errmes);
// The slice geometry of the statement from the set sizes (EXT, ST, CNT); an element beyond
// its set is damage to the Statement file on `statementUnit`.
void sliceGeometry(const Zvinc5Layout& sets, int32_t statementUnit, Statement& s, Status& errmes);

}  // namespace iostatement
