// The data files of a run: every logical data file of the model gets its actual names
// (the original or new file, the final updated file and the intermediate update files),
// is opened once at set-up to prove that it can be, and has the state of each name kept
// in the logical-file table (`afn`) and the data files' status (`afs`).
// Later stages reopen a logical file on the reading or writing unit through `yqcofl`;
// `yqcdf` and `yqcdfe` close, reposition and delete the files during and at the end of
// the run. A unit holds at most one logical file: `LFNORD` and `LFNOWR` say which.
#pragma once

#include <cstdint>

#include "command/cmdreader.h"
#include "core/ftext.h"
#include "core/status.h"
#include "tables/tablerecords.h"

// What the main program and the option statements decided before the data files are named.
struct DataFileSettings {
    bool writes = true;               // the model's WRITE statements are carried out
    bool finalUpdates = false;        // updated data files are produced
    bool doFinalUpdate = false;       // the final update is done in this run
    bool simulation = false;          // a simulation is done
    bool reuseEquationsBcv = false;   // the Equations and BCV files of an earlier run are reused
    bool terminalUpdated = false;     // data read from the terminal is updated
    bool saveFormulaInitial = false;  // updated FORMULA(INITIAL) data is saved ...
    bool confirmFormulaInitial = false;  // ... and this confirms it
    bool postsimJob = false;          // the post-simulation job will run
    bool postsimStatements = false;   // ... and carry out the post-simulation statements
    bool EXTIF = false;               // the extra entry NUMFL + 1 is in use
    bool stepFiles = false;           // the step files (slots 3 and 4) are used
    FText<6> method{"euler"};
    int32_t solutions = 1;            // multi-step solutions
    int32_t firstSteps = 1;           // steps of the first solution
    int32_t subintervals = 1;
    bool automaticAccuracy = false;
    FText<70> identification;         // the program's identification text
    bool listTemporaryUpdates = false;  // debug switch 174
};

// The units of the data files and which logical file each holds (0 none); the form letter
// of the file on the writing unit ('h' or 't', blank when none).
struct DataUnits {
    int32_t RDUN = 0;
    int32_t WRUN = 0;
    int32_t LFNORD = 0;
    int32_t LFNOWR = 0;
    char LFFOWR = ' ';
};

// Names every logical data file, opens and closes each one (creating the new ones and the
// updated ones), names the intermediate update files and proves them writable. In a
// Command-file run no updated, intermediate or new name may name an original file or
// another input of the run ("E-File name conflict"). `formulaInitialName` receives the
// name of the updated FORMULA(INITIAL) file. The names and their status letters go to the
// version tables of `files`, record lengths, counts and temporary copies to `status`.
// `reportedFiles` counts the files listed on the Report file, the run files listed before
// included: each data file listed there takes the next number.
void yqoadf(const DataFileSettings& settings, DataUnits& units, ZkcmRecord& cm, Zvinc5Description& files,
            DataFileStatus& status, int32_t& reportedFiles, TextRef formulaInitialName, Status& errmes);
// Checks that no data-file name of `files` is the Display file's name (when the Display
// file is open).
void yqntds(const Zvinc5Description& files, bool displayOpen, TextView displayName, int32_t displayLength,
            Status& errmes);
// Succeeds when name slot `slot` of logical file `file` of `files` is not blank.
void yqcfn(const Zvinc5Description& files, int32_t file, int32_t slot, Status& errmes);
// Opens name slot `slot` of logical file `file` on `unit` to read ("r") or write ("w")
// with form 'h' or 't', first closing the logical file `openFile` the unit holds; a file
// opened to write is positioned at its end. The status letters of both are kept in `status`.
// Read: name, unit, openForm, kind, form, file, slot, reclen. Written: errmes. Read and written: status,
//  openFile.
void yqcofl(DataFileStatus& status, TextView name, int32_t unit, int32_t& openFile, char openForm, TextView kind, char form, int32_t file,
            int32_t slot, int32_t reclen, Status& errmes);
