// The claim a run of a Command file holds on that file's outputs while it runs: the file
// "<Command file>.lock" beside the Command file, locked by the run's process. The lock ends
// with the process however the process ends, so that the claim of a killed run blocks no
// later run; a run deletes the claim file at its end when it created it.
#pragma once

#include <string>

enum class RunClaim {
    taken,        // this run holds the claim
    held,         // a living process holds it
    unavailable,  // the claim file can be neither made nor locked (a read-only folder)
};
// Takes the claim whose file is `name`; never writes, truncates or deletes an existing file.
RunClaim claimRun(const std::string& name);
// Ends this run's claim, deleting its file when this run created it.
void releaseRunClaim();
