// The folders a run puts files in and deletes files from, held open from the run's plan to
// its end: a name in one of them is reached through the folder's descriptor (the `*at` calls),
// so that a folder renamed or moved while the run is under way keeps every file the run puts
// there, and loses none of those it deletes. A name in a folder the run does not hold is
// reached by the walk of its name (fileio/pathwalk.h), a folder at a time.
#pragma once

#include <sys/stat.h>

#include <string>

namespace heldfolders {

// Holds the folder of `path` open for the rest of the run; a folder the run cannot open is
// left to its path.
void holdFolderOf(const std::string& path);

// Whether `now` names the file that `planned` named when the run held its folder: the same
// last part, in that folder held though it has been renamed or moved since.
bool inHeldFolderOf(const std::string& planned, const std::string& now);

// The system's calls on names, each through the folder held (errno set as they set it):
// lstat, open (O_CLOEXEC added; outside a folder held, a link at the last part followed
// only by the walk's rule), rename, link (no link followed) and unlink.
bool lstatHeld(const std::string& path, struct stat& st);
int openHeld(const std::string& path, int flags, mode_t mode = 0);
bool renameHeld(const std::string& from, const std::string& to);
bool linkHeld(const std::string& from, const std::string& to);
bool unlinkHeld(const std::string& path);
// Gives the file of no name open on `fd` (O_TMPFILE) the name `path`; false, errno EEXIST, when
// `path` exists.
bool nameHeld(int fd, const std::string& path);

}  // namespace heldfolders
