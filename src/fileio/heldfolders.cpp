// The folders held (holdFolderOf) and the calls on names through them.
// Shared state: the descriptors of the folders held, of this file only; they stay open until
// the process ends.
#include "fileio/heldfolders.h"

#include <fcntl.h>
#include <unistd.h>

#include <map>

#include "fileio/pathwalk.h"

namespace heldfolders {

namespace {

std::map<std::string, int>& heldDescriptors()
{
    static auto* held = new std::map<std::string, int>;
    return *held;
}

// The folder part of `path` with its last slash; empty for a name in the current folder.
std::string folderPart(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The descriptor of the folder of `path` when the run holds it, with the last part of `path`
// ("." for the folder itself); -1 when it holds none.
int heldFolderOf(const std::string& path, std::string& name)
{
    const std::string folder = folderPart(path);
    const auto held = heldDescriptors().find(folder);
    if (folder.empty() || held == heldDescriptors().end()) return -1;
    name = path.substr(folder.size());
    if (name.empty()) name = ".";
    return held->second;
}

// Where `path` lies, for the `*at` calls: the folder the run holds, else the folder its walk
// reaches (no link at the last part followed). False, errno set, when the walk cannot reach it.
struct At {
    pathwalk::Folder walked;
    int folder = -1;
    std::string name;
};
bool at(const std::string& path, At& a)
{
    a.folder = heldFolderOf(path, a.name);
    if (a.folder >= 0) return true;
    pathwalk::Place place;
    pathwalk::Refusal refused;
    if (!pathwalk::walk(path, false, place, refused)) return false;
    a.walked = std::move(place.folder);
    a.folder = a.walked.fd();
    a.name = std::move(place.name);
    return true;
}

}  // namespace

void holdFolderOf(const std::string& path)
{
    const std::string folder = folderPart(path);
    if (folder.empty() || heldDescriptors().count(folder)) return;
    const int fd = pathwalk::openWalked(folder, O_PATH | O_DIRECTORY);
    if (fd >= 0) heldDescriptors().emplace(folder, fd);
}

bool inHeldFolderOf(const std::string& planned, const std::string& now)
{
    const std::string folder = folderPart(planned), nowFolder = folderPart(now);
    const auto held = heldDescriptors().find(folder);
    if (folder.empty() || held == heldDescriptors().end() || planned.substr(folder.size()) != now.substr(nowFolder.size()))
        return false;
    const pathwalk::Folder reached(pathwalk::openWalked(nowFolder.empty() ? "." : nowFolder, O_PATH | O_DIRECTORY));
    struct stat was, is;
    return reached.fd() >= 0 && fstat(held->second, &was) == 0 && fstat(reached.fd(), &is) == 0 &&
           was.st_dev == is.st_dev && was.st_ino == is.st_ino;
}

bool lstatHeld(const std::string& path, struct stat& st)
{
    At a;
    return at(path, a) && fstatat(a.folder, a.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

int openHeld(const std::string& path, int flags, mode_t mode)
{
    std::string name;
    const int held = heldFolderOf(path, name);
    return held >= 0 ? ::openat(held, name.c_str(), flags | O_CLOEXEC, mode) : pathwalk::openWalked(path, flags, mode);
}

bool renameHeld(const std::string& from, const std::string& to)
{
    At a, b;
    return at(from, a) && at(to, b) && ::renameat(a.folder, a.name.c_str(), b.folder, b.name.c_str()) == 0;
}

bool linkHeld(const std::string& from, const std::string& to)
{
    At a, b;
    return at(from, a) && at(to, b) && ::linkat(a.folder, a.name.c_str(), b.folder, b.name.c_str(), 0) == 0;
}

bool unlinkHeld(const std::string& path)
{
    At a;
    return at(path, a) && ::unlinkat(a.folder, a.name.c_str(), 0) == 0;
}

bool nameHeld(int fd, const std::string& path)
{
    At a;
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return at(path, a) && ::linkat(AT_FDCWD, self.c_str(), a.folder, a.name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

}  // namespace heldfolders
