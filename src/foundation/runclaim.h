// The claims a run holds while it runs: on its Command file, the file "<Command file>.lock"
// beside it, and on each of its outputs, the file "<output's resolved path>.lock" and, while
// the output exists, the output itself. Each claim is an advisory lock taken by the run's
// process without waiting. The lock ends with the process however the process ends, so that
// the claim of a killed run blocks no later run; the claim files a run made (or took over
// from a run that no longer exists) are deleted at its end.
#pragma once

#include <string>

enum class RunClaim {
    taken,        // this run holds the claim
    takenStale,   // this run holds it, after removing the claim file of a run that no longer exists
    held,         // a living process holds it
    unavailable,  // the claim file can be neither made nor locked (a read-only folder)
    notAClaim,    // a file of the claim's name is there that no run made as a claim
};
// Takes the claim whose file is `name`; never writes or truncates an existing file, and
// deletes only a claim file whose run has ended (a file that is no claim stays as it is).
RunClaim claimRun(const std::string& name);
// Takes the claim on the existing file `name` itself (whatever name leads to it): `held`
// while another run holds it, `unavailable` when it cannot be read.
RunClaim claimExistingFile(const std::string& name);
// Ends every claim of this run, deleting the claim files this run holds as its own.
void releaseRunClaim();
// Deletes the claim files this run holds as its own, as the process ends without its stop
// (a signal with no safe point in time): only calls a signal handler may make.
void removeRunClaimFilesAtAbort();
