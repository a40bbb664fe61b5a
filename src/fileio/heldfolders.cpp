// The folders held (holdFolderOf) and the calls on names through them.
// Shared state: the descriptors of the folders held, of this file only; they stay open until
// the process ends, but for those a HoldWhile holds.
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

}  // namespace

bool place(const std::string& path, Place& p)
{
    p.folder = heldFolderOf(path, p.name);
    if (p.folder >= 0) return true;
    pathwalk::Place walked;
    pathwalk::Refusal refused;
    if (!pathwalk::walk(path, false, walked, refused, pathwalk::Rule::output)) return false;
    p.walked = std::move(walked.folder);
    p.folder = p.walked.fd();
    p.name = std::move(walked.name);
    return true;
}

HoldWhile::HoldWhile(const std::string& path, const std::string& as)
{
    const std::string folder = folderPart(as);
    Place p;
    if (folder.empty() || heldDescriptors().count(folder) || !place(path, p)) return;
    const int fd = p.walked.fd() >= 0 ? p.walked.release() : ::fcntl(p.folder, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return;
    heldDescriptors().emplace(folder, fd);
    folder_ = folder;
}

HoldWhile::~HoldWhile()
{
    const auto held = heldDescriptors().find(folder_);
    if (folder_.empty() || held == heldDescriptors().end()) return;
    ::close(held->second);
    heldDescriptors().erase(held);
}

void holdFolderOf(const std::string& path)
{
    const std::string folder = folderPart(path);
    if (folder.empty() || heldDescriptors().count(folder)) return;
    const int fd = pathwalk::openWalked(folder, O_PATH | O_DIRECTORY, 0, pathwalk::Rule::output);
    if (fd >= 0) heldDescriptors().emplace(folder, fd);
}

bool inHeldFolderOf(const std::string& planned, const std::string& now)
{
    const std::string folder = folderPart(planned), nowFolder = folderPart(now);
    const auto held = heldDescriptors().find(folder);
    if (folder.empty() || held == heldDescriptors().end() || planned.substr(folder.size()) != now.substr(nowFolder.size()))
        return false;
    const pathwalk::Folder reached(
        pathwalk::openWalked(nowFolder.empty() ? "." : nowFolder, O_PATH | O_DIRECTORY, 0, pathwalk::Rule::output));
    struct stat was, is;
    return reached.fd() >= 0 && fstat(held->second, &was) == 0 && fstat(reached.fd(), &is) == 0 &&
           was.st_dev == is.st_dev && was.st_ino == is.st_ino;
}

bool lstatHeld(const std::string& path, struct stat& st)
{
    Place a;
    return place(path, a) && fstatat(a.folder, a.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

int openHeld(const std::string& path, int flags, mode_t mode)
{
    std::string name;
    const int held = heldFolderOf(path, name);
    if (held >= 0) return ::openat(held, name.c_str(), flags | O_CLOEXEC, mode);
    return pathwalk::openWalked(path, flags, mode, pathwalk::Rule::output);
}

bool renameHeld(const std::string& from, const std::string& to)
{
    Place a, b;
    return place(from, a) && place(to, b) && ::renameat(a.folder, a.name.c_str(), b.folder, b.name.c_str()) == 0;
}

bool linkHeld(const std::string& from, const std::string& to)
{
    Place a, b;
    return place(from, a) && place(to, b) && ::linkat(a.folder, a.name.c_str(), b.folder, b.name.c_str(), 0) == 0;
}

bool unlinkHeld(const std::string& path)
{
    Place a;
    return place(path, a) && ::unlinkat(a.folder, a.name.c_str(), 0) == 0;
}

}  // namespace heldfolders
