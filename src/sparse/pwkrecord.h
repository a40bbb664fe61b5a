// Reading one record of the pivot work file, shared by the reuse and analyse steps.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/status.h"

// Reads the next record; at its end or on an error writes the "**STOP" lines naming the
// unit "PWKUN" with the IOSTAT value and sets "E--END OF FILE DURING READ" or "E--READ ERROR".
bool readPwkRecord(int32_t unit, std::vector<unsigned char>& bytes, Status& errmes);
