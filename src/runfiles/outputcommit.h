// The commit of a run's outputs: every complete output, held under a temporary name beside
// its final one, reaches its final name in one set, or none does. Before the first rename the
// commit checks every final name, writes each output out to the disk, keeps each earlier file
// of a final name under a name of its own (a second link to it) and writes a record of the
// set; a rename that fails puts every earlier file back. A run that ends part-way through its
// commit (killed, or a power cut) leaves the record, from which the next run that writes in
// that folder completes the set, or undoes it when part of it is lost, and says which. The
// record names its files relative to its own folder, so that a folder moved since can still
// be settled.
// Nothing here writes messages; the run's stop reports what the results say.
#pragma once

#include <string>
#include <vector>

#include "fileio/unitio.h"

namespace outputcommit {

// What the file layer hands the commit, and what the commit tells it (fileio/unitio.h).
using Output = unitio::CommitOutput;
using Result = unitio::CommitResult;
using Failure = unitio::CommitFailure;

// Renames every output into place, all or nothing, each taking the permissions of the earlier
// file it replaces where that file lends them (lendsPermissions). The temporary files are left to
// the caller whatever the result (a renamed one is gone).
Result commitTogether(const std::vector<Output>& outputs, Failure& failure);

// What a run that settles the commits ended runs left part-way did with each name.
enum class Settled {
    completed,   // the output: it holds the output of the run that ended
    undone,      // the output: it is as it was before that run
    keptNew,     // the output: it keeps that run's output, its earlier file being gone
    changed,     // the output: a file put there since that run ended, left as it is
    recordLeft,  // the record: left as it is, with every file it names, and `why`
};

// The use this run makes of a file, as far as settling a record is concerned.
// `undecided`: a data file the model has yet to say it reads or writes.
enum class RunUse { none, output, other, undecided };

// The commits that runs which have ended left part-way in `folder` (the folder of a file,
// with its trailing slash, or "." ), each completed or undone, once a run, from records of the
// user's own that prove themselves commits of this kind; the slot settledCommitReport
// (core/slots.h) is told of each output of such a commit, and of each record left. A
// record that names an input of the run, or one of its planned files as anything but an output
// (the slot runUse), is left. A record naming as an output a data file whose use is still
// undecided waits, unreported and with its files spared, for a call once it is decided.
void settleCommitsLeftIn(const std::string& folder);
// The same for the folder of the file `name`, which the run holds from then on (heldfolders.h):
// what it settles and what it later claims or writes there is in that one folder.
void settleCommitsBeside(const std::string& name);
// Whether a record this run found and left names the file `name`.
// The clean-up of an ended run's claim spares such a file, for the record to be settled later.
bool namedByRecordLeft(const std::string& name);

}  // namespace outputcommit
