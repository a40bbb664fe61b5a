// The run's claim on its Command file's outputs (claimRun, releaseRunClaim): an advisory
// lock on a claim file, taken without waiting.
#include "foundation/runclaim.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

struct Held {
    int fd = -1;
    std::string name;
    bool created = false;
};
Held held;

// A claim file found is locked and, as its holder ends, deleted: a few tries settle the race.
constexpr int kTries = 8;

bool namesFile(int fd, const std::string& name)
{
    struct stat open, named;
    return fstat(fd, &open) == 0 && stat(name.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

}  // namespace

RunClaim claimRun(const std::string& name)
{
    for (int attempt = 0; attempt < kTries; ++attempt) {
        bool created = true;
        int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno == EEXIST) {
            created = false;
            fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
        }
        if (fd < 0) {
            if (errno == ENOENT) continue;  // its holder deleted it meanwhile
            return RunClaim::unavailable;
        }
        if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const bool busy = errno == EWOULDBLOCK;
            ::close(fd);
            return busy ? RunClaim::held : RunClaim::unavailable;
        }
        // Locked after its holder deleted it as it ended: that file claims nothing any more.
        if (!namesFile(fd, name)) {
            ::close(fd);
            continue;
        }
        held = {fd, name, created};
        return RunClaim::taken;
    }
    return RunClaim::unavailable;
}

void releaseRunClaim()
{
    if (held.fd < 0) return;
    if (held.created) ::unlink(held.name.c_str());
    ::close(held.fd);
    held = Held();
}
