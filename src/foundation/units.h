// The unit table: the only source of unit numbers (51 to 290) for the files of a run.
// Each entry keeps a 6-character description, the output width the message engine
// uses for the unit, and whether a temporary converted copy is open on it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/foundationrecords.h"
#include "core/ftext.h"
#include "core/globalnames.h"
#include "core/status.h"


GLOBAL_NAME inline Zkuni2Record& zkuni2Table = foundationRecords.zkuni2Table;

// Carries out one action ("begin", "new", "end", "width", "w<digits>", "desc",
// "tempcopy", "nottempc", "tempc?") on the table; `lunit` is input and output,
// `undesc` the description in ("new") or out ("desc", "tempc?").
void zkuni2(TextView action, int32_t& lunit, TextRef undesc, Status& errmes);
// The same without a description; refuses "desc", "tempcopy", "nottempc", "tempc?".
void zkunit(TextView action, int32_t& unit, Status& errmes);

// An integer right-aligned in 6 characters, as messages show unit numbers and status values.
FText<6> sixWide(int32_t value);

// The companions of the fault reporters; none of them can fail.
void zktios(int32_t iostat);  // the platform's message for an input/output status value
void zktun(int32_t unit);     // the unit's description line
// The line that names a failed write's file and the system's reason.
std::string osFailureLine(const std::string& name, int errnum);
// Tests whether a file is connected to the unit, reporting a missing one when asked.
void zkflatun(int32_t unit, bool report, TextView mode, bool& connected, Status& errmes);
