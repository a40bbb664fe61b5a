// The folders a run puts files in and deletes files from, held open from the run's plan to
// its end: a name in one of them is reached through the folder's descriptor (the `*at` calls),
// so that a folder renamed or moved while the run is under way keeps every file the run puts
// there, and loses none of those it deletes. A name in a folder the run does not hold is
// reached by the walk of its name (fileio/pathwalk.h), a folder at a time, by the rule for
// the ways to outputs: every name here is one the run writes, deletes or claims.
#pragma once

#include <sys/stat.h>

#include <string>

#include "fileio/pathwalk.h"

namespace heldfolders {

// Holds the folder of `path` open for the rest of the run; a folder the run cannot open is
// left to its path.
void holdFolderOf(const std::string& path);

// Holds the folder of `path` while the object lives, where the run does not hold it already:
// the calls below on names in it then reach that folder, though it is moved or replaced by a
// link meanwhile.
class HoldWhile {
public:
    explicit HoldWhile(const std::string& path) : HoldWhile(path, path) {}
    // Holds the folder `path` reaches now (the folder held of its spelling, where the run holds
    // one) under the spelling of the folder of `as`: two spellings of one folder reach one.
    HoldWhile(const std::string& path, const std::string& as);
    HoldWhile(const HoldWhile&) = delete;
    HoldWhile& operator=(const HoldWhile&) = delete;
    ~HoldWhile();

private:
    std::string folder_;  // the folder this object holds; empty when it holds none
};

// Where a name lies: its folder's descriptor and the last part of the name there.
struct Place {
    pathwalk::Folder walked;  // the folder reached by a walk, held while the object lives
    int folder = -1;
    std::string name;  // "." for the folder itself
};
// Where `path` lies, for a sequence of `*at` calls that must all meet one folder: the folder
// the run holds, else the folder its walk reaches (no link at the last part followed). False,
// errno set, when the walk cannot reach the folder.
bool place(const std::string& path, Place& p);

// Whether `now` names the file that `planned` named when the run held its folder: the same
// last part, in that folder held though it has been renamed or moved since.
bool inHeldFolderOf(const std::string& planned, const std::string& now);

// The system's calls on names, each through the folder held (errno set as they set it):
// lstat, open (O_CLOEXEC added; outside a folder held, a link at the last part followed
// only by the output rule), rename, link (no link followed) and unlink.
bool lstatHeld(const std::string& path, struct stat& st);
int openHeld(const std::string& path, int flags, mode_t mode = 0);
bool renameHeld(const std::string& from, const std::string& to);
bool linkHeld(const std::string& from, const std::string& to);
bool unlinkHeld(const std::string& path);

}  // namespace heldfolders
