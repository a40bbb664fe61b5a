// The main program's run state and its first phase: the identity of the program, the
// records of the whole run that the main program owns (its own state `mainState`, the
// debug switches `yqdebg`, the preliminary-pass records `yqprei`, `yqtpri`, `yqtpsi`, the
// words it sets in `yqtpei` (whose record the model tables hold, beside TPSTEL) and the
// shock-check records `shsolcheck1`, `shsolcheck2`), the defaults given at start-up, the
// start-up itself with the program options and the options of the run, and the error
// exit through which every failed run ends.
#pragma once

#include <array>
#include <cassert>
#include <cstdint>

#include "command/datafiles.h"
#include "command/method.h"
#include "command/options.h"
#include "command/runfiles.h"
#include "extra/extra.h"
#include "foundation/farray.h"
#include "foundation/ftext.h"
#include "foundation/status.h"
#include "includes/mainstatus.h"
#include "includes/progopts.h"
#include "tables/tables.h"

// Fixed texts and numbers the main program hands to its callees.
namespace program {
inline constexpr TextView kModelName = "VASK";
inline constexpr TextView kKind = "yq";
inline constexpr TextView kBanner = "<VASK.for 13-FEB-2008 (a FRIND-generated program)>";
inline constexpr int32_t kVersion = 34000;
inline constexpr int32_t kDebugSwitches = 200;
inline constexpr int32_t kMostProgramOptions = 15;
}  // namespace program

// The debug switches DEBG(1..200), set by "debug options = ... ;", "-deb=" and the menu.
struct YqdebgRecord {
    std::array<int32_t, program::kDebugSwitches> DEBG{};
    int32_t& operator()(int i) { assert(i >= 1 && i <= program::kDebugSwitches); return DEBG[static_cast<std::size_t>(i - 1)]; }
    VecView<int32_t> view() { return vecView(DEBG.data(), program::kDebugSwitches); }
    void reset() { DEBG.fill(0); }
};
inline YqdebgRecord yqdebg;

// Preliminary pass: whether one is done, `PRELIM` (the current pass is pass 0), a third word.
struct YqpreiRecord {
    int32_t doPreliminary = 0;
    int32_t PRELIM = 0;
    int32_t third = 0;
    void reset() { *this = YqpreiRecord(); }
};
inline YqpreiRecord yqprei;

// The post-simulation job: word 1 in progress; words 2, 3 (`POSTSIMPASS2`), 4 its passes.
struct Yqpostsim1Record {
    int32_t inProgress = 0;
    int32_t POSTSIMPASS1 = 0;
    int32_t POSTSIMPASS2 = 0;
    int32_t POSTSIMPASS3 = 0;
    void reset() { *this = Yqpostsim1Record(); }
};
inline Yqpostsim1Record yqpostsim1;

// Reals and integers needed in coefficient memory, measured on the preliminary pass.
struct YqtpriRecord {
    int32_t reals = 0;
    int32_t integers = 0;
    int32_t RUNTSS = 0;  // the preliminary-pass word
    void reset() { *this = YqtpriRecord(); }
};
inline YqtpriRecord yqtpri;

// Words of the subset-map pool in use, and the preliminary-pass word.
struct YqtpsiRecord {
    int32_t NSSMP = 0;
    int32_t preliminary = 0;
    void reset() { *this = YqtpsiRecord(); }
};
inline YqtpsiRecord yqtpsi;

// Checks of accumulated solutions against the shocks: problem texts saved, largest error,
// total number of problems; and up to five descriptions.
struct Shsolcheck1Record {
    int32_t saved = 0;
    float largestError = 0.0f;
    int32_t total = 0;
    void reset() { *this = Shsolcheck1Record(); }
};
inline Shsolcheck1Record shsolcheck1;
struct Shsolcheck2Record {
    std::array<FText<80>, 5> text;
    void reset() { *this = Shsolcheck2Record(); }
};
inline Shsolcheck2Record shsolcheck2;

// The main program's own state, shared by its phases; yes/no words hold 1 or 0.
struct MainRunState {
    FText<512> modelName;      // "VASK", and its copy
    FText<512> modelNameCopy;
    FText<512> axsName;        // base names of the Auxiliary Statement and Table files: the
    FText<512> axtName;        // model name, or the menu's; as used once the files are open
    RunOptions options;        // settings of the options menu and the option statements
    MethodSettings method;     // how the simulation is solved
    ProgramOptions programOptions;
    ExtraStatementCounts extra;  // counted by yqcexs
    ExtraRun extraRun;           // the EXS file and whether an action is on it (yqpeac)
    AuxStatementHeader aux;    // header records of the Auxiliary Statement file
    FText<40> tableCreation;   // creation text of the Auxiliary Table file
    int32_t AXSUN = 0;         // units of the Auxiliary Statement and Table files
    int32_t AXTUN = 0;
    int32_t EL2UN = 0;         // unit of the element file while it exists
    int32_t NUCS = 0;          // coefficients of the model's own statements

    int32_t KTRY = 0;          // subinterval attempts started, redone ones included
    int32_t CONTSI = 1;        // the run may go on to the next subinterval
    int32_t RTSIOK = 1;        // the results of this subinterval are usable
    int32_t SIOK = 0;          // the subinterval just finished is accurate enough
    double FRBEG = 0.0;        // fraction done at the start of the subinterval, its length, at its end
    double FRLEN = 0.0;
    double FREND = 0.0;
    int32_t NSOLT = 0;         // solutions of a subinterval, the extra single-pass one included
    int32_t XSOLN = 0;         // the extra solution is the extrapolation solution
    int32_t KSTEP0 = 0;        // first pass number of the current solution
    int32_t KSTEPA = 0;        // pass number within the current solution
    int32_t NPASSD = 0;        // passes of the current solution
    int32_t XTRAPS = 0;        // the current pass is an extra pass for updated values
    float CPUBEG = 0.0f;       // CPU clock at start-up, and at the start of the attempt
    float CPUSIN = 0.0f;
    int32_t LOGDON = 0;        // the log file is settled
    int32_t FILTAB = 0;        // the file-status table of the logical files is set up
    int32_t CPLACT = 0;        // an approximate complementarity run precedes the accurate one
    int32_t LFNORD = 0;        // last READ and WRITE logical-file numbers
    int32_t LFNOWR = 0;
    int32_t RDFSNO = 1;        // read and write version columns
    int32_t WRFSNO = 1;
    char LFFOWR = ' ';         // form of the data file open on WRUN
    RunFileNames files;        // the run's files that are not data files
    DataFileSettings dataFiles;  // as the data files were named
    RunEndSettings fileEnd;    // what the closing of the run's files reads
    void reset() { *this = MainRunState(); }
};
inline MainRunState mainState;

// Steps 1 to 6 of start-up: program kind, model name, shock-check record, file-open flags
// and the defaults of the shared run settings and the debug switches.
void giveStartDefaults(MainRunState& state);
// Steps 7 to 12: start-up of the run foundation, the program options and the options of
// the run. A fault writes its trace lines under the main program's name.
void startUp(MainRunState& state, Status& errmes);
// The preliminary-pass flags as they stand before the first pass.
void setPreliminaryPassRecords();
// The error exit: the run's files closed, the log file's line on the Report file while
// the log is not settled, then the stop with exit status 1. The trace lines are written already.
[[noreturn]] void stopAfterError(MainRunState& state, Status& errmes);
