// Writing the groups of the EXS statement work file: each record is built field by field
// (4-byte integers and logicals, fixed-width texts) and written as one unformatted record.
// Internal to the extra statements.
#pragma once

#include <cstdint>

#include "core/recordbytes.h"
#include "core/status.h"

// Writes `record` on the EXS unit; a failure is reported as a write error under `name`.
void exsWrite(int32_t unit, const RecordWriter& record, TextView name, Status& errmes);
// The header record of a group: four blanks and the two-letter kind.
void exsHeader(int32_t unit, TextView kind, TextView name, Status& errmes);
