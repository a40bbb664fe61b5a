// The run's claims on its Command file and its outputs, and the list of the files it makes
// under temporary names (claimRun, claimExistingFile, createListedFile, releaseRunClaim,
// removeRunClaimFilesAtAbort): advisory locks, taken without waiting.
// Shared state: the claims this process holds and the files it listed, of this file only.
#include "fileio/runclaim.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <set>

#include "fileio/heldfolders.h"

namespace {

struct Held {
    int fd = -1;
    // The folder the claim file was made or found in, and its last part there: the claim goes
    // from that folder, though the folder is moved or replaced by a link meanwhile.
    int folder = -1;
    std::string name;
    bool created = false;
    bool shared = false;  // the claim on an input, which every run reading it shares
    std::string path{};   // its name as the run claimed it, for a report
};
std::vector<Held> held;
// Every file this process listed, for the claim files it makes later, and their lines: a file
// made again with the same identity (a name whose file the run deleted and made anew) is
// listed once.
std::vector<ListedFile> listed;
std::set<std::string> listedLines;

// A claim file found is locked and, as its holder ends, deleted: a few tries settle the race.
constexpr int kTries = 8;

// The line a claim file begins with, so that a file of a claim's name that is not one (an
// empty file, a user's file) is never taken for one: the mark and the process number.
const std::string kMark = "claim of the run of process ";

constexpr std::size_t kLongestListBytes = std::size_t{64} << 20;
constexpr std::size_t kLongestLine = std::size_t{16} << 10;
constexpr std::string_view kMade = "made ";

std::string lastPart(const std::string& name)
{
    const std::size_t slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// The folder part of `name` with its last slash, empty for a name in the current folder.
std::string folderPart(const std::string& name)
{
    const std::size_t slash = name.rfind('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

// FNV-1a, 64 bits: the same for every run on every host.
uint64_t nameHash(std::string_view text)
{
    uint64_t h = 14695981039346656037ull;
    for (const char c : text) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

// `folder`, `last` and `tail`, with `last` cut short and its hash added where the whole last
// part would pass the system's limit.
std::string fitted(const std::string& folder, const std::string& last, const std::string& tail)
{
    constexpr std::size_t kLongestPart = NAME_MAX;
    if (last.size() + tail.size() <= kLongestPart) return folder + last + tail;
    char hash[18];
    std::snprintf(hash, sizeof hash, "~%016llx", static_cast<unsigned long long>(nameHash(last)));
    return folder + last.substr(0, kLongestPart - tail.size() - (sizeof hash - 1)) + hash + tail;
}

}  // namespace

bool isClaimFile(int fd)
{
    char head[64] = {};
    const ssize_t got = ::pread(fd, head, sizeof head, 0);
    return got >= static_cast<ssize_t>(kMark.size()) && std::string_view(head, kMark.size()) == kMark;
}

namespace {

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether `name` itself (no link to it) in the folder open on `folder` is still the file open
// on `fd`: a claim file is deleted only then, never a file that has since taken its name. Safe
// in a signal handler.
bool stillNamed(int fd, int folder, const char* name)
{
    struct stat open, named;
    return fstat(fd, &open) == 0 && fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(open, named);
}

// The folder of `at` on a descriptor of its own, which the claim made or found there keeps.
int keptFolder(heldfolders::Place& at)
{
    return at.walked.fd() >= 0 ? at.walked.release() : ::fcntl(at.folder, F_DUPFD_CLOEXEC, 0);
}

// Whether the file the list names, `name` in the folder `at`, is still there as the one
// listed, a file of this user.
bool stillListed(const ListedFile& file, const heldfolders::Place& at)
{
    struct stat st;
    return fstatat(at.folder, at.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
           st.st_dev == file.device && st.st_ino == file.inode && st.st_uid == ::geteuid();
}
bool stillListed(const ListedFile& file)
{
    heldfolders::Place at;
    return heldfolders::place(file.path, at) && stillListed(file, at);
}

bool writeAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// What a new claim file holds: the mark, and the files listed so far that are still there.
std::string claimText()
{
    std::string text = kMark + std::to_string(::getpid()) + "\n";
    for (const ListedFile& file : listed)
        if (stillListed(file)) text += listedLine(file);
    return text;
}

// Adds `file` to the list of every claim file this run made. A list that cannot be written
// leaves the file unlisted: never deleted by another run, which is the safe side.
void list(const ListedFile& file)
{
    const std::string line = listedLine(file);
    if (!listedLines.insert(line).second) return;
    listed.push_back(file);
    for (const Held& claim : held)
        if (claim.created) writeAll(claim.fd, line);
}

bool identify(int fd, ListedFile& file)
{
    struct stat st;
    if (fstat(fd, &st) != 0) return false;
    file.device = static_cast<uint64_t>(st.st_dev);
    file.inode = static_cast<uint64_t>(st.st_ino);
    return true;
}

// A new file of no name in the folder `at`, or -1 where the file system makes none.
int unnamedFile(const heldfolders::Place& at, mode_t mode)
{
    return ::openat(at.folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
}

// Gives the file of no name open on `fd` the name of `at`; fails with EEXIST when that name
// exists, and with ENOENT where the system has no /proc.
int giveName(int fd, const heldfolders::Place& at)
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return ::linkat(AT_FDCWD, self.c_str(), at.folder, at.name.c_str(), AT_SYMLINK_FOLLOW);
}

enum class Published { made, exists, locksRefused, failed };

// Locks the new file open on `fd`, writes the claim's text into it and gives it its name with
// `link`, so that the claim file is locked and whole from its first moment: another run never
// finds it unlocked while its maker runs. The descriptor is closed on a failure.
template <typename Link>
Published publishOpen(int& fd, const std::string& text, Link link)
{
    Published how = Published::failed;
    int failure = 0;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        failure = errno;
        how = Published::locksRefused;  // no one else can hold the lock of a file just made
    } else if (!writeAll(fd, text)) {
        failure = errno;
    } else if (link() == 0) {
        return Published::made;
    } else {
        failure = errno;
        if (failure == EEXIST) how = Published::exists;
    }
    ::close(fd);
    fd = -1;
    errno = failure;
    return how;
}

// Makes the claim file of `at`, locked: a file of no name linked under its name, or where the
// file system makes none, a file of this run's own name linked and then unlinked.
Published publishLocked(const heldfolders::Place& at, int& fd)
{
    const std::string text = claimText();
    // Readable by the user alone: no other user can hold its lock and so pass for a run.
    fd = unnamedFile(at, 0600);
    if (fd >= 0) {
        const Published how = publishOpen(fd, text, [&] { return giveName(fd, at); });
        if (how != Published::failed || errno != ENOENT) return how;  // ENOENT: no /proc
    }
    const std::string own = fitted("", at.name, "." + std::to_string(::getpid()) + ".new");
    fd = ::openat(at.folder, own.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return Published::failed;
    const Published how =
        publishOpen(fd, text, [&] { return ::linkat(at.folder, own.c_str(), at.folder, at.name.c_str(), 0); });
    ::unlinkat(at.folder, own.c_str(), 0);
    return how;
}

// Deletes what the list of the ended run's claim open on `fd` names and that run made.
void deleteListed(int fd, const struct stat& claim, LeftFiles& left)
{
    // The claim of another user's run proves nothing of the files it names.
    if (claim.st_uid != ::geteuid()) return;
    readClaimList(fd, [&](const ListedFile& file) {
        heldfolders::Place at;
        if (!heldfolders::place(file.path, at) || !stillListed(file, at) || (left.spare && left.spare(file.path))) return;
        if (::unlinkat(at.folder, at.name.c_str(), 0) == 0) left.deleted.push_back(file.path);
    });
}

// The lock of a whole file of `type`, for fcntl.
struct flock wholeFile(short type)
{
    struct flock whole {};
    whole.l_type = type;
    whole.l_whence = SEEK_SET;
    return whole;
}

// Whether a write lock (a run's, never a reader's) is what keeps the lock of the file open on
// `fd` from this run.
bool writeLocked(int fd)
{
    struct flock asked = wholeFile(F_WRLCK);
    return fcntl(fd, F_OFD_GETLK, &asked) == 0 && asked.l_type == F_WRLCK;
}

enum class Found { stale, gone, held, locksRefused, notAClaim, unremovable };

// Locks the claim file found under the name of `at`, which succeeds only when the run that made
// it has ended, and deletes what its list names.
Found takeOverFound(int fd, const heldfolders::Place& at, LeftFiles& left)
{
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return Found::notAClaim;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) return errno == EWOULDBLOCK ? Found::held : Found::locksRefused;
    // Locked after its holder deleted it as it ended: that file claims nothing any more.
    if (!stillNamed(fd, at.folder, at.name.c_str())) return Found::gone;
    if (!isClaimFile(fd)) return Found::notAClaim;
    deleteListed(fd, st, left);
    // Removed while locked, so that a run that opened it meanwhile finds it gone. A claim the
    // run may not remove (another user's, in a folder where only its owner may) is no claim
    // this run holds: it never goes on as though it were.
    if (::unlinkat(at.folder, at.name.c_str(), 0) == 0) return Found::stale;
    return errno == ENOENT ? Found::gone : Found::unremovable;
}

}  // namespace

std::string claimName(const std::string& path) { return fitted(folderPart(path), lastPart(path), ".lock"); }

RunClaim claimRun(const std::string& name, LeftFiles& left)
{
    // Every step on the claim file is taken in the one folder its name reaches now.
    heldfolders::Place at;
    if (!heldfolders::place(name, at)) return RunClaim::unavailable;
    bool removedStale = false;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        int fd = -1;
        const Published how = publishLocked(at, fd);
        if (how == Published::made) {
            held.push_back({fd, keptFolder(at), at.name, true, false, name});
            return removedStale ? RunClaim::takenStale : RunClaim::taken;
        }
        if (how == Published::locksRefused) return RunClaim::locksRefused;
        if (how == Published::failed) return RunClaim::unavailable;
        // A link at the claim's name is no claim: the run never writes through it.
        fd = ::openat(at.folder, at.name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
        if (fd < 0) {
            if (errno == ENOENT) continue;  // its holder deleted it meanwhile
            if (errno == ELOOP) return RunClaim::notAClaim;
            return errno == EACCES ? RunClaim::unremovable : RunClaim::unavailable;
        }
        const Found found = takeOverFound(fd, at, left);
        ::close(fd);
        if (found == Found::held) return RunClaim::held;
        if (found == Found::locksRefused) return RunClaim::locksRefused;
        if (found == Found::notAClaim) return RunClaim::notAClaim;
        if (found == Found::unremovable) return RunClaim::unremovable;
        removedStale = removedStale || found == Found::stale;
    }
    return RunClaim::unavailable;
}

RunClaim claimExistingFile(const std::string& name)
{
    const int fd = heldfolders::openHeld(name, O_RDWR | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return RunClaim::unavailable;
    struct flock whole = wholeFile(F_WRLCK);
    if (fcntl(fd, F_OFD_SETLK, &whole) != 0) {
        const bool busy = (errno == EAGAIN || errno == EACCES) && writeLocked(fd);
        ::close(fd);
        return busy ? RunClaim::held : RunClaim::unavailable;
    }
    held.push_back({fd, -1, name, false});
    return RunClaim::taken;
}

RunClaim claimInput(const std::string& name)
{
    heldfolders::Place at;
    if (!heldfolders::place(name, at)) return RunClaim::unavailable;
    bool removedStale = false;
    for (int tries = 0; tries < kTries; ++tries) {
        int fd = ::openat(at.folder, at.name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0 && errno == ENOENT) {
            const Published how = publishLocked(at, fd);
            if (how == Published::exists) continue;
            if (how != Published::made) return how == Published::locksRefused ? RunClaim::locksRefused : RunClaim::unavailable;
        } else if (fd < 0) {
            return RunClaim::unavailable;
        } else if (!isClaimFile(fd)) {
            ::close(fd);
            return RunClaim::notAClaim;
        } else if (flock(fd, LOCK_EX | LOCK_NB) == 0 && stillNamed(fd, at.folder, at.name.c_str()) &&
                   ::unlinkat(at.folder, at.name.c_str(), 0) == 0) {
            // A claim no run holds is one of a run that has ended: it goes, and this run makes its own.
            removedStale = true;
            ::close(fd);
            continue;
        }
        // Shared from here on: a run that would write the input finds it held.
        if (flock(fd, LOCK_SH | LOCK_NB) != 0) {
            const bool busy = errno == EWOULDBLOCK;
            ::close(fd);
            return busy ? RunClaim::held : RunClaim::locksRefused;
        }
        // Its last holder may have deleted it meanwhile: a claim goes by its name.
        if (stillNamed(fd, at.folder, at.name.c_str())) {
            held.push_back({fd, keptFolder(at), at.name, false, true, name});
            return removedStale ? RunClaim::takenStale : RunClaim::taken;
        }
        ::close(fd);
    }
    return RunClaim::unavailable;
}

bool releaseInputClaim(const std::string& name)
{
    heldfolders::Place at;
    if (!heldfolders::place(name, at)) return true;
    for (Held& claim : held) {
        if (!claim.shared || !stillNamed(claim.fd, at.folder, at.name.c_str())) continue;
        // Another reader's lock keeps this one from becoming the run's alone.
        if (flock(claim.fd, LOCK_EX | LOCK_NB) != 0) return false;
        ::unlinkat(claim.folder, claim.name.c_str(), 0);
        claim.shared = false;
        return true;
    }
    return true;
}

bool claimOfAReaderUnderWay(const std::string& name)
{
    const int fd = heldfolders::openHeld(name, O_RDONLY | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) return false;
    const bool read = isClaimFile(fd) && flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK &&
                      flock(fd, LOCK_SH | LOCK_NB) == 0;
    ::close(fd);
    return read;
}

bool claimOfARunUnderWay(const std::string& name)
{
    const int fd = heldfolders::openHeld(name, O_RDONLY | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) return false;
    bool locked = false;
    if (isClaimFile(fd)) {
        locked = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        if (!locked) flock(fd, LOCK_UN);
    }
    ::close(fd);
    return locked;
}

int createListedFile(const std::string& name, mode_t mode)
{
    std::error_code ec;
    ListedFile file{0, 0, std::filesystem::absolute(name, ec).string()};
    if (ec) file.path = name;
    heldfolders::Place at;
    if (!heldfolders::place(name, at)) return -1;
    int fd = unnamedFile(at, mode);
    if (fd >= 0) {
        if (identify(fd, file)) {
            list(file);
            if (giveName(fd, at) == 0) return fd;
        }
        const int failure = errno;
        ::close(fd);
        errno = failure;
        if (failure == EEXIST) return -1;
    }
    // Where the file system makes no file without a name, the file is listed as soon as it has
    // one: a kill in between leaves it unlisted, never deleted.
    fd = ::openat(at.folder, at.name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 && identify(fd, file)) list(file);
    return fd;
}

std::vector<ClaimLeft> releaseRunClaim()
{
    std::vector<ClaimLeft> left;
    for (const Held& claim : held) {
        // A shared claim goes with the last run that holds it.
        if ((claim.created || (claim.shared && flock(claim.fd, LOCK_EX | LOCK_NB) == 0)) &&
            stillNamed(claim.fd, claim.folder, claim.name.c_str()) && ::unlinkat(claim.folder, claim.name.c_str(), 0) != 0)
            left.push_back({claim.path, errno});
        ::close(claim.fd);
        if (claim.folder >= 0) ::close(claim.folder);
    }
    held.clear();
    listed.clear();
    listedLines.clear();
    return left;
}

void removeRunClaimFilesAtAbort()
{
    for (const Held& claim : held)
        if ((claim.created || (claim.shared && flock(claim.fd, LOCK_EX | LOCK_NB) == 0)) &&
            stillNamed(claim.fd, claim.folder, claim.name.c_str()))
            ::unlinkat(claim.folder, claim.name.c_str(), 0);
}

std::string listedLine(const ListedFile& file)
{
    std::string line = std::string(kMade) + std::to_string(file.device) + " " + std::to_string(file.inode) + " ";
    for (const char c : file.path) {
        if (c == '\\')
            line += "\\\\";
        else if (c == '\n')
            line += "\\n";
        else
            line += c;
    }
    return line + "\n";
}

namespace {

// A decimal number and the blank after it, taken off the front of `rest`.
bool takeNumber(std::string_view& rest, uint64_t& value)
{
    std::size_t n = 0;
    value = 0;
    for (; n < rest.size() && rest[n] >= '0' && rest[n] <= '9'; ++n) {
        const uint64_t digit = static_cast<uint64_t>(rest[n] - '0');
        if (value > (UINT64_MAX - digit) / 10) return false;
        value = value * 10 + digit;
    }
    if (n == 0 || n == rest.size() || rest[n] != ' ') return false;
    rest.remove_prefix(n + 1);
    return true;
}

}  // namespace

bool parseListedLine(std::string_view line, ListedFile& file)
{
    if (!line.starts_with(kMade)) return false;
    line.remove_prefix(kMade.size());
    ListedFile read;
    if (!takeNumber(line, read.device) || !takeNumber(line, read.inode)) return false;
    if (line.empty() || line.front() != '/') return false;
    for (std::size_t k = 0; k < line.size(); ++k) {
        const char c = line[k];
        if (c == '\0' || c == '\n') return false;
        if (c != '\\') {
            read.path += c;
            continue;
        }
        if (++k == line.size()) return false;
        if (line[k] == '\\')
            read.path += '\\';
        else if (line[k] == 'n')
            read.path += '\n';
        else
            return false;
    }
    file = std::move(read);
    return true;
}

void readClaimList(int fd, const std::function<void(const ListedFile&)>& each)
{
    std::string line;
    bool overlong = false;
    std::vector<char> chunk(std::size_t{1} << 16);
    std::size_t at = 0;
    while (at < kLongestListBytes) {
        const ssize_t got =
            ::pread(fd, chunk.data(), std::min(chunk.size(), kLongestListBytes - at), static_cast<off_t>(at));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return;
        at += static_cast<std::size_t>(got);
        for (ssize_t k = 0; k < got; ++k) {
            if (chunk[static_cast<std::size_t>(k)] != '\n') {
                if (line.size() < kLongestLine)
                    line += chunk[static_cast<std::size_t>(k)];
                else
                    overlong = true;
                continue;
            }
            ListedFile file;
            if (!overlong && parseListedLine(line, file)) each(file);
            line.clear();
            overlong = false;
        }
    }
}
