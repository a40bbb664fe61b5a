// Start-up and stop of the run: `zkstrt` puts the run settings into their start state,
// opens the temporary log, reads the command line and applies its basic options;
// `zkstop` ends every run, normal or failed, with its closing lines and exit status.
// Between them the temporary log is either copied into the user's log (`zkplog`) or
// deleted (`zktlg`).
#pragma once

#include <cstdint>

#include "core/foundationrecords.h"
#include "core/ftext.h"
#include "core/globalnames.h"
#include "core/status.h"

GLOBAL_NAME inline ZktlogRecord& zktlogFile = foundationRecords.zktlogFile;
// The basic options of the terminal and log session, as start-up and the dialogue leave them.
GLOBAL_NAME inline ZkbopRecord& zkbopState = foundationRecords.zkbopState;

// Start-up: run flags and integers, start date, temporary log, command line, basic
// options from the command line, banner, program path. `menu` asks for the basic-options
// menu at every start (false in this program).
void zkstrt(TextView banner, bool menu, TextView kind, int32_t version, Status& errmes);
// At the run's start: an internal error, naming every empty required slot of the foundation
// (core/slots.h), unless all are filled.
void checkFoundationSlots(Status& errmes);
// The log written out at a phase of the run (the slot phaseReached), and made the one an abort
// writes its line to: a run stopped in a long calculation leaves its log as far as it got,
// with the reason it ended. The temporary log, which a run that names no log deletes, is not.
void writeOutLogAtPhase();
// Records today as the run's start day (run integers 49 and 50), which names converted
// copies; start-up does it, and tools that read files without a run.
void recordStartDate(Status& errmes);
// The run's stop begins: a stop signal that comes from now on is held until the process ends;
// one that came before and was not acted on yet is shown and fails the run.
void beginStop(Status& errmes);
// Ends the run with exit status 1 after an error ('E'), else 0; never returns. Before its
// verdict the run commits the outputs it completed (each reaches its name, all or none),
// whatever the verdict; the files still being written go. A run stopped by a signal commits
// nothing, so that every earlier file of an output's name stays as it was.
[[noreturn]] void zkstop(Status& errmes);
// Opens the temporary log and writes its creation lines.
void zktlog(TextView banner, Status& errmes);
// The unit of the temporary log (0 when it is not open).
int32_t temporaryLogUnit();
// Copies the temporary log into the file open on `unit` and deletes the temporary log.
void zkplog(int32_t unit, Status& errmes);
// Ends the temporary log when `open` (deleting it unless `keep`), marks it closed and
// names the log file on the Report file.
void zktlg(int32_t& open, int32_t keep, Status& errmes);
// The library's release text (35 characters); sets run integer 14 to 90000.
void relinf(TextRef text);
// Writes the banner lines.
void echprv(TextView banner, Status& errmes);
// Writes the creation lines that begin every log file to the file open on `unit`: when
// it was created, by which program (`banner`) and with which release of the library.
void writeLogCreationLines(int32_t unit, TextView banner, Status& errmes);
// Applies the basic options given on the command line ("-log" or "-lon", then "-sti").
// With a Command file the log of "-log", "-lon" or "-los" is left to openCommandLineLog.
void zkcbop(TextView banner, bool verbose, bool fromcmd, Status& errmes);
// Opens the log named by "-log", "-lon" or "-los" in a run from a Command file, once the
// run has named all its files; it takes over the temporary log's output so far.
void openCommandLineLog(TextView banner, Status& errmes);
// Seeds the random-number generator afresh from the clock when `flag` is true.
void zksrnd(int32_t dummy, bool flag, Status& errmes);
// u x a + (1 - u) x b for u drawn uniformly from [0, 1).
float zkrand(float a, float b);
