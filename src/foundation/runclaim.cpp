// The run's claims on its Command file and its outputs (claimRun, claimExistingFile,
// releaseRunClaim, removeRunClaimFilesAtAbort): advisory locks, taken without waiting.
#include "foundation/runclaim.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

struct Held {
    int fd = -1;
    std::string name;
    bool created = false;
};
std::vector<Held> held;

// A claim file found is locked and, as its holder ends, deleted: a few tries settle the race.
constexpr int kTries = 8;

// What a claim file holds, so that a file of a claim's name that is not one is never taken
// for one: the mark and the process number. The claims of earlier versions are empty.
const std::string kMark = "claim of the run of process ";

bool isClaimFile(int fd)
{
    char head[64] = {};
    const ssize_t got = ::pread(fd, head, sizeof head, 0);
    return got == 0 || (got >= static_cast<ssize_t>(kMark.size()) && std::string(head, kMark.size()) == kMark);
}

bool namesFile(int fd, const std::string& name)
{
    struct stat open, named;
    return fstat(fd, &open) == 0 && stat(name.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

// Makes the claim file locked from its first moment: a file of this run's own name is
// created and locked, then linked under `name`, which fails with EEXIST when `name` exists.
// Another run never finds the claim file unlocked while its maker runs, so it never takes
// over a claim that is not stale. Returns the locked descriptor, or -1 with errno set.
int publishLocked(const std::string& name)
{
    const std::string own = name + "." + std::to_string(::getpid()) + ".new";
    const int fd = ::open(own.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return -1;
    int failure = 0;
    const std::string mark = kMark + std::to_string(::getpid()) + "\n";
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 || ::write(fd, mark.data(), mark.size()) != static_cast<ssize_t>(mark.size()) ||
        ::link(own.c_str(), name.c_str()) != 0)
        failure = errno;
    ::unlink(own.c_str());
    if (failure == 0) return fd;
    ::close(fd);
    errno = failure;
    return -1;
}

}  // namespace

RunClaim claimRun(const std::string& name)
{
    bool removedStale = false;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        bool created = true;
        int fd = publishLocked(name);
        if (fd < 0 && errno == EEXIST) {
            created = false;
            fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
        }
        if (fd < 0) {
            if (errno == ENOENT) continue;  // its holder deleted it meanwhile
            return RunClaim::unavailable;
        }
        // A file this run published is locked already; one found is locked here, which
        // succeeds only when the run that made it has ended.
        if (!created && flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const bool busy = errno == EWOULDBLOCK;
            ::close(fd);
            return busy ? RunClaim::held : RunClaim::unavailable;
        }
        // Locked after its holder deleted it as it ended: that file claims nothing any more.
        if (!namesFile(fd, name)) {
            ::close(fd);
            continue;
        }
        if (!created && !isClaimFile(fd)) {
            ::close(fd);
            return RunClaim::notAClaim;
        }
        if (!created) {
            // Left by a run that no longer exists: removed while locked, so that a run
            // that opened it meanwhile finds it gone, and made afresh as this run's own.
            removedStale = ::unlink(name.c_str()) == 0;
            ::close(fd);
            continue;
        }
        held.push_back({fd, name, created});
        return removedStale ? RunClaim::takenStale : RunClaim::taken;
    }
    return RunClaim::unavailable;
}

RunClaim claimExistingFile(const std::string& name)
{
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return RunClaim::unavailable;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool busy = errno == EWOULDBLOCK;
        ::close(fd);
        return busy ? RunClaim::held : RunClaim::unavailable;
    }
    held.push_back({fd, name, false});
    return RunClaim::taken;
}

void releaseRunClaim()
{
    for (const Held& claim : held) {
        if (claim.created) ::unlink(claim.name.c_str());
        ::close(claim.fd);
    }
    held.clear();
}

void removeRunClaimFilesAtAbort()
{
    for (const Held& claim : held)
        if (claim.created) ::unlink(claim.name.c_str());
}
