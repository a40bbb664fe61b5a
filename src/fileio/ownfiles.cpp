// The files of a run's own beside another's (ownfiles.h).
#include "fileio/ownfiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "fileio/heldfolders.h"
#include "fileio/runclaim.h"

namespace ownfiles {

using heldfolders::lstatHeld;
using heldfolders::openHeld;

bool lendsPermissions(const std::string& name, struct stat& earlier)
{
    // A file of more than one name may have been linked here by another user, from a file of
    // the user's own they may write: its mode is not the user's choice for this name.
    if (!lstatHeld(name, earlier) || !S_ISREG(earlier.st_mode) || earlier.st_uid != ::geteuid() || earlier.st_nlink != 1)
        return false;
    const int fd = openHeld(name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
    // A file of the user's own that the user may not read is no claim or record of a run.
    if (fd < 0) return true;
    char head[kCommitRecordHead.size()] = {};
    const bool record = ::pread(fd, head, sizeof head, 0) == static_cast<ssize_t>(sizeof head) &&
                        std::string_view(head, sizeof head) == kCommitRecordHead;
    const bool claim = isClaimFile(fd);
    ::close(fd);
    return !record && !claim;
}

void takePermissions(int fd, const struct stat& earlier)
{
    // The group first: where the earlier group cannot be given, its permissions are not given
    // to the run's. The set-user, set-group and sticky bits are never given to new content.
    const bool group = fchown(fd, static_cast<uid_t>(-1), earlier.st_gid) == 0;
    fchmod(fd, earlier.st_mode & (group ? 0777 : 0707));
}

std::string linkTarget(const std::string& name)
{
    std::filesystem::path at = name;
    std::error_code ec;
    for (int hops = 0; hops < 40 && std::filesystem::is_symlink(at, ec); ++hops) {
        const std::filesystem::path to = std::filesystem::read_symlink(at, ec);
        if (ec) break;
        at = to.is_absolute() ? to : at.parent_path() / to;
    }
    return at.string();
}

std::string ownNameBeside(const std::string& name, int k, std::string_view suffix)
{
    return nameBeside(name, static_cast<int>(::getpid()), k, suffix);
}

std::string nameBeside(const std::string& name, int process, int k, std::string_view suffix)
{
    constexpr std::size_t kLongestFileName = 255;
    std::string tail = "." + std::to_string(process) + (k > 0 ? "-" + std::to_string(k) : "") + ".";
    tail += suffix;
    const std::size_t slash = name.rfind('/');
    const std::size_t lastPart = name.size() - (slash == std::string::npos ? 0 : slash + 1);
    if (lastPart + tail.size() <= kLongestFileName || lastPart > kLongestFileName) return name + tail;
    return name.substr(0, slash == std::string::npos ? 0 : slash + 1) + "staged" + tail;
}

}  // namespace ownfiles
