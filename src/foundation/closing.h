// Closing and positioning the files on units: close keeping or deleting, rewind,
// backspace, end-of-file record, positioning after the last record, the connection
// test, the files nominated for deletion at the end of the run, and the Report-file
// line naming a file.
#pragma once

#include <cstdint>

#include "core/foundationrecords.h"
#include "core/ftext.h"
#include "core/globalnames.h"
#include "core/status.h"
#include "foundation/units.h"

GLOBAL_NAME inline ZkdfroRecord& zkdfroNames = foundationRecords.zkdfroNames;

// Closes a sequential file ("keep" or "delete"): tests the connection, rewinds, closes.
void clseq(int32_t unit, TextView status, Status& errmes);
// Closes the unit ("keep" or "delete"); a temporary converted copy is always deleted.
void clfile(int32_t unit, TextView status, Status& errmes);
// Closes with `close` (clseq, clfile or clnwhf) an output its writer has written to its end,
// keeping it, and marks it complete when that close succeeded (unitio::markComplete): the one
// proof that a run ending with an error keeps it. A writer already failed marks nothing.
using Closer = void (*)(int32_t unit, TextView status, Status& errmes);
void keepComplete(int32_t unit, Closer close, Status& errmes);
// Rewinds the unit.
void zkrew(int32_t unit, Status& errmes);
// Backspaces the unit `nrec` records (nothing when `nrec` <= 0).
void zkbsp(int32_t unit, int32_t nrec, Status& errmes);
// Writes an end-of-file record: the file ends at the current position.
void zkwndf(int32_t unit, Status& errmes);
// Positions the file after its last record; kind "header", "formatted" or "unformatted".
void endseq(int32_t unit, TextView kind, bool& done, Status& errmes);
// Keeps ("so", "se") or returns ("?o", "?e") the file to delete at an ok or error end.
void zkdfro(TextView action, bool& set, int32_t& unit, TextRef name, Status& errmes);
// Writes "<kind> = <name of the file on the unit>" to the Report file when one is open.
void zkfnrp(TextView kind, int32_t unit, Status& errmes);
// The log file's line on the Report file (none can fail).
void zklfrp(Status& errmes);
