// One text record of a direct-access file by its record number. No shared records.
#pragma once

#include <cstdint>

#include "core/ftext.h"
#include "core/status.h"

// Reads record `record` of the direct-access file on `unit` into `text` (its declared
// length is the record length read).
void tbgtrc(int32_t unit, int32_t record, TextRef text, Status& errmes);
// Writes `text` as record `record` of the direct-access file on `unit`.
void tbptrc(int32_t unit, int32_t record, TextView text, Status& errmes);
