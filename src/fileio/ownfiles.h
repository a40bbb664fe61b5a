// The files of a run's own beside another's: the names it gives them, the file a name leads
// to, and the permissions a file it makes takes from the earlier file it replaces. Used by the
// file layer as it stages an output and by the output commit as it puts the outputs in place.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

namespace ownfiles {

// The first line of the record of an output commit, by which a file is known as one.
inline constexpr std::string_view kCommitRecordHead = "VASK output commit";

// Whether the file `name` lends its permissions to an output that replaces it: a regular file
// of the user's own (for a run of root, root's) of that one name (a hard link, which another
// user may have made, lends none), that is no claim or commit record of a run.
// Its status is in `earlier`. An output that replaces any other file keeps the usual
// permissions of a new file, and never takes another user's owner.
bool lendsPermissions(const std::string& name, struct stat& earlier);
// The file open on `fd`, of the run's own, takes the permissions of the earlier file `earlier`
// that lends them, and its group where the run may give it (without the group's permissions
// where it may not): a replaced output is never open to more users than the earlier one.
void takePermissions(int fd, const struct stat& earlier);

// The file that `name` stands for: the end of the chain of links it starts, whether or not
// a file is there; `name` itself when it is no link.
std::string linkTarget(const std::string& name);

// A name of this run's own beside `name` in its folder: the name with the process number,
// `k` (when above 0) and `suffix` added, or a short one of its own where that would make the
// last part of the name longer than the system allows.
std::string ownNameBeside(const std::string& name, int k, std::string_view suffix);
// The same for the process `process`.
std::string nameBeside(const std::string& name, int process, int k, std::string_view suffix);

}  // namespace ownfiles
