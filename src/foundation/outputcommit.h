// The commit of a run's outputs: every complete output, held under a temporary name beside
// its final one, reaches its final name in one set, or none does. Before the first rename the
// commit checks every final name, writes each output out to the disk, keeps each earlier file
// of a final name under a name of its own (a second link to it) and writes a record of the
// set; a rename that fails puts every earlier file back. A run that ends part-way through its
// commit (killed, or a power cut) leaves the record, from which the next run that writes in
// that folder completes the set, or undoes it when part of it is lost, and says which.
// Nothing here writes messages; the run's stop reports what the results say.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace outputcommit {

struct Output {
    std::string name;       // as the run named it
    std::string temporary;  // the complete file, beside `target`
    std::string target;     // where it goes: `name`, or the file the link `name` led to when staged
};

enum class Result {
    done,        // every output is under its final name
    refused,     // nothing was renamed: every earlier file is as it was
    rolledBack,  // a rename failed and every earlier file is back
    mixed,       // a rename failed and an earlier file could not be put back: the record stays
};

struct Failure {
    std::string name;
    int errnum = 0;      // the system's reason, when it gave one
    std::string reason;  // otherwise: what became of the name since it was planned
};

// Renames every output into place, all or nothing. The temporary files are left to the
// caller whatever the result (a renamed one is gone).
Result commitTogether(const std::vector<Output>& outputs, Failure& failure);

// The commits that runs which have ended left part-way in `folder` (the folder of a file,
// with its trailing slash, or "." ), each completed or undone, once a run; `report` is told
// of each output of such a commit (the slot settledCommitReport, foundation/slots.h): whether
// the set was completed, and its final name.
void settleCommitsLeftIn(const std::string& folder);
// The same for the folder of the file `name`.
void settleCommitsBeside(const std::string& name);

// The file that `name` stands for: the end of the chain of links it starts, whether or not
// a file is there; `name` itself when it is no link.
std::string linkTarget(const std::string& name);

// A name of this run's own beside `name` in its folder: the name with the process number,
// `k` (when above 0) and `suffix` added, or a short one of its own where that would make the
// last part of the name longer than the system allows.
std::string ownNameBeside(const std::string& name, int k, std::string_view suffix);

}  // namespace outputcommit
