// The line that names the file open on a unit, which every report of a failed read on the
// unit writes after its own lines, so that the user learns which file could not be read.
#pragma once

#include <cstdint>

// Writes "  [File is NAME]" through the error-tolerant writer when a file is connected to
// the unit; otherwise nothing. It cannot fail.
void nameUnitFile(int32_t unit);
