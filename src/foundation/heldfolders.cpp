// The folders held (holdFolderOf) and the calls on names through them.
// Shared state: the descriptors of the folders held, of this file only; they stay open until
// the process ends.
#include "foundation/heldfolders.h"

#include <fcntl.h>
#include <unistd.h>

#include <map>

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

// Where `path` lies, for the `*at` calls: the descriptor of its folder when the run holds
// it, with the last part of `path` ("." for the folder itself); otherwise AT_FDCWD and `path`.
struct At {
    int folder;
    std::string name;
};
At at(const std::string& path)
{
    const std::string folder = folderPart(path);
    const auto held = heldDescriptors().find(folder);
    if (folder.empty() || held == heldDescriptors().end()) return {AT_FDCWD, path};
    const std::string name = path.substr(folder.size());
    return {held->second, name.empty() ? "." : name};
}

}  // namespace

void holdFolderOf(const std::string& path)
{
    const std::string folder = folderPart(path);
    if (folder.empty() || heldDescriptors().count(folder)) return;
    const int fd = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) heldDescriptors().emplace(folder, fd);
}

bool inHeldFolderOf(const std::string& planned, const std::string& now)
{
    const std::string folder = folderPart(planned), nowFolder = folderPart(now);
    const auto held = heldDescriptors().find(folder);
    if (folder.empty() || held == heldDescriptors().end() || planned.substr(folder.size()) != now.substr(nowFolder.size()))
        return false;
    struct stat was, is;
    return fstat(held->second, &was) == 0 && stat(nowFolder.empty() ? "." : nowFolder.c_str(), &is) == 0 &&
           was.st_dev == is.st_dev && was.st_ino == is.st_ino;
}

bool lstatHeld(const std::string& path, struct stat& st)
{
    const At a = at(path);
    return fstatat(a.folder, a.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

int openHeld(const std::string& path, int flags, mode_t mode)
{
    const At a = at(path);
    return ::openat(a.folder, a.name.c_str(), flags | O_CLOEXEC, mode);
}

bool renameHeld(const std::string& from, const std::string& to)
{
    const At a = at(from), b = at(to);
    return ::renameat(a.folder, a.name.c_str(), b.folder, b.name.c_str()) == 0;
}

bool linkHeld(const std::string& from, const std::string& to)
{
    const At a = at(from), b = at(to);
    return ::linkat(a.folder, a.name.c_str(), b.folder, b.name.c_str(), 0) == 0;
}

bool unlinkHeld(const std::string& path)
{
    const At a = at(path);
    return ::unlinkat(a.folder, a.name.c_str(), 0) == 0;
}

}  // namespace heldfolders
