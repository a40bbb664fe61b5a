// Reading one record of a pass's work file (pivot work file PWKUN, equations work file
// EWKUN), shared by the reuse and analyse steps and the pass driver.
#pragma once

#include <cstdint>
#include <vector>

#include "core/ftext.h"
#include "core/status.h"

// Reads the next record; at its end or on an error writes the "**STOP" lines naming the
// unit by its description ("PWKUN ", "EWKUN ") with the IOSTAT value and sets
// "E--END OF FILE DURING READ" or "E--READ ERROR".
bool readWorkRecord(int32_t unit, TextView description, std::vector<unsigned char>& bytes, Status& errmes);
// Reads the next record of the pivot work file (the unit named "PWKUN ").
inline bool readPwkRecord(int32_t unit, std::vector<unsigned char>& bytes, Status& errmes)
{
    return readWorkRecord(unit, "PWKUN ", bytes, errmes);
}
