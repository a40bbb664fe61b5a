// hadump's listing of a Header Array file, shared with the fuzzing of the readers.
#pragma once

#include <cstdio>
#include <string>

// Lists the arrays of the Header Array file `path` on `out`, one line each (see hadump),
// as a run of its own: the run's settings and unit table are set up afresh. A fault
// writes its status text as the last line and gives 1; an array stored other than in full is
// named on its line and passed over, and gives 1 once the listing is done; otherwise 0.
int listHeaderArrayFile(const std::string& path, std::FILE* out);
