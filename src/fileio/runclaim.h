// The claims a run holds while it runs: on its Command file, the claim file beside it, and
// on each of its outputs, the claim file beside the output's resolved path and, while the
// output exists, the output itself. Each claim is an advisory lock taken by the run's process
// without waiting. The lock ends with the process however the process ends, so a run is under
// way exactly while its claims are locked, whatever its process number and wherever its
// process runs (another container, another host sharing the folder).
//
// A claim file begins with a line that marks it as one, then lists every file the run makes
// under a temporary name, each by its path and identity (device and inode), listed before the
// file has its name: a kill at any moment leaves a list that covers every file the run left.
// A run that takes over the claim of a run that has ended deletes the files of that list that
// are still the ones that run made, and nothing else. The claim files a run made are deleted
// at its end, while their names still lead to them.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

enum class RunClaim {
    taken,         // this run holds the claim
    takenStale,    // this run holds it, after removing the claim file of a run that has ended
    held,          // a run under way holds it
    unavailable,   // the claim file can be neither made nor opened (a read-only folder)
    locksRefused,  // the file system of the claim's folder refuses locks
    notAClaim,     // a file of the claim's name is there that no run made as a claim
    unremovable,   // a claim of a run that has ended (or of another user) is there that this run
                   // can neither read and lock nor remove: it never goes on without its claim
};

// The claim file of `path`: "<path>.lock", or, where that last part would pass the system's
// limit (255 bytes), the last part cut short with a hash of the whole of it before ".lock",
// the same for every run.
std::string claimName(const std::string& path);

// The files a run that takes over the claim of an ended run finds in its list.
struct LeftFiles {
    // Whether this run uses the file (an input, a file of its plan): never deleted.
    std::function<bool(const std::string& name)> spare;
    // The files deleted, as the claim listed them (absolute paths).
    std::vector<std::string> deleted;
};
// Takes the claim whose file is `name`; never writes or truncates an existing file. A claim
// file of a run that has ended is taken over: the files its list names that are still those
// that run made (same identity, owned by this user, as is the claim) and that `left.spare`
// does not keep are deleted and named in `left.deleted`, then the claim file goes. A file
// that is no claim stays as it is.
RunClaim claimRun(const std::string& name, LeftFiles& left);
// Takes the claim on the existing file `name` itself (whatever name leads to it): a write
// lock, which only a user who may write the file can take, so that a reader's lock never
// stands for a run under way. `held` while another run holds it, `unavailable` when it
// cannot be opened for writing or a reader's lock is on it.
RunClaim claimExistingFile(const std::string& name);
// Takes the claim whose file is `name` on an input of the run: the claim file of the input's
// name (claimName), made where none is there, and held by a shared lock, which every run
// reading the file holds at once; a run that would write the file cannot take that claim
// (claimRun) while any of them is under way. The last run holding it deletes it as it ends;
// one no run holds (of a run that has ended) is removed and made anew (`takenStale`).
// `held` while a run under way writes the file, `notAClaim` for a file there that is no
// claim, `unavailable` or `locksRefused` where none can be held (the run reads it all the same).
RunClaim claimInput(const std::string& name);
// Gives up this run's claim `name` on an input (claimInput) that the run is now to write, so
// that the claim of an output (claimRun) may take its place: the claim file goes, its lock
// kept to the run's end. False, the claim no longer held, while another run under way reads
// the file too; true where the run holds no such claim.
bool releaseInputClaim(const std::string& name);
// Whether the file `name` is a claim that runs under way hold on their input (claimInput).
bool claimOfAReaderUnderWay(const std::string& name);
// Whether the file `name` is the claim file of a run under way: a file with a claim's mark,
// locked. Takes no lock that lasts.
bool claimOfARunUnderWay(const std::string& name);
// Whether the file open on `fd` begins with a claim's mark.
bool isClaimFile(int fd);
// Creates the file `name` as an exclusive open for reading and writing with `mode` does
// (failing with EEXIST when a file of the name is there), listed first in every claim file of
// this run, and in those it makes later. Returns the descriptor, or -1 with errno set.
int createListedFile(const std::string& name, mode_t mode = 0666);
// A claim file the run could not delete (its folder made read-only meanwhile), and the system's reason.
struct ClaimLeft {
    std::string name;
    int errnum = 0;
};
// Ends every claim of this run, deleting the claim files it made while their names lead to
// them; returns those it could not delete.
std::vector<ClaimLeft> releaseRunClaim();
// The same deletion as the process ends without its stop (a signal with no safe point in
// time): only calls a signal handler may make.
void removeRunClaimFilesAtAbort();

// One file of a claim's list: a line "made <device> <inode> <path>", the path absolute, with
// a backslash and a line break in it written "\\" and "\n".
struct ListedFile {
    uint64_t device = 0;
    uint64_t inode = 0;
    std::string path;
    bool operator==(const ListedFile&) const = default;
};
// The line that lists `file`, with its line break.
std::string listedLine(const ListedFile& file);
// Reads one line of a list (without its line break); false for any other line.
bool parseListedLine(std::string_view line, ListedFile& file);
// Calls `each` for every file the claim file open on `fd` lists, in order; reads at most the
// first 64 MiB, a line at most 16 KiB long.
void readClaimList(int fd, const std::function<void(const ListedFile&)>& each);
