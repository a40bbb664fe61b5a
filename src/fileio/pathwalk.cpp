// The walk of a name one folder at a time, the rule that weighs each link on the way, and the
// open of a file through the walk (walk, refusedLink, openWalked).
// Shared state: the refusal of the last walk that stopped at a link, of this file only.
#include "fileio/pathwalk.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <filesystem>

namespace pathwalk {

Folder& Folder::operator=(Folder&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.release();
    }
    return *this;
}

Folder::~Folder()
{
    if (fd_ >= 0) ::close(fd_);
}

int Folder::release()
{
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

std::string Refusal::text() const
{
    if (loop) return "a link that leads round in a loop of links, to no file";
    return "a link of " + owner + " in the folder '" + folder +
           "', which other users may write; a run follows a link there only when it is yours or the folder owner's";
}

std::string userName(uid_t uid)
{
    struct passwd entry;
    struct passwd* found = nullptr;
    char text[1024];
    if (getpwuid_r(uid, &entry, text, sizeof text, &found) == 0 && found != nullptr)
        return "user '" + std::string(found->pw_name) + "'";
    return "user " + std::to_string(uid);
}

namespace {

constexpr int kMostLinks = 40;  // the kernel's own bound on a chain of links
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

Refusal lastRefused;

// The parts of `path` between its slashes, "." parts left out; a name that ends with a slash
// names a folder, its own last part ".".
std::deque<std::string> partsOf(const std::string& path)
{
    std::deque<std::string> parts;
    std::size_t from = 0;
    while (from <= path.size()) {
        const std::size_t slash = std::min(path.find('/', from), path.size());
        std::string part = path.substr(from, slash - from);
        if (!part.empty() && part != ".") parts.push_back(std::move(part));
        from = slash + 1;
    }
    if (!path.empty() && (path.back() == '/' || parts.empty())) parts.push_back(".");
    return parts;
}

// The link `link` of `st` in the folder `folder` is one the run follows: the folder is none
// other users may write, or the link is this user's or the folder owner's.
bool trusted(int folder, const struct stat& st)
{
    struct stat shared;
    if (fstat(folder, &shared) != 0) return false;
    const bool othersWrite = (shared.st_mode & (S_ISVTX | S_IWGRP | S_IWOTH)) != 0;
    return !othersWrite || st.st_uid == ::geteuid() || st.st_uid == shared.st_uid;
}

bool refuse(Refusal& refused, Refusal why)
{
    refused = lastRefused = std::move(why);
    errno = ELOOP;
    return false;
}

// The walk's state: the folder reached, its spelling for messages, the parts still to walk.
struct Walk {
    Folder at;
    std::filesystem::path spelt;
    std::deque<std::string> rest;
    int links = 0;
    std::string firstLink;  // a loop is named by the link where it was entered

    bool startAt(bool root)
    {
        at = Folder(::open(root ? "/" : ".", kFolderFlags));
        spelt = root ? "/" : "";
        return at.fd() >= 0;
    }

    // Follows the link `part` of `st` in the folder reached, when the rule lets it.
    bool follow(const std::string& part, const struct stat& st, Refusal& refused)
    {
        const std::filesystem::path link = spelt / part;
        const std::filesystem::path folder = std::filesystem::absolute(link).lexically_normal().parent_path();
        if (firstLink.empty()) firstLink = link.string();
        if (++links > kMostLinks) return refuse(refused, {firstLink, "", folder.string(), true});
        if (!trusted(at.fd(), st)) return refuse(refused, {link.string(), userName(st.st_uid), folder.string(), false});
        std::string target(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        const ssize_t n = readlinkat(at.fd(), part.c_str(), target.data(), target.size());
        if (n <= 0) return n == 0 ? (errno = ENOENT, false) : false;
        target.resize(static_cast<std::size_t>(n));
        std::deque<std::string> parts = partsOf(target);
        rest.insert(rest.begin(), parts.begin(), parts.end());
        return target[0] != '/' || startAt(true);
    }
};

}  // namespace

bool walk(const std::string& path, bool followLast, Place& place, Refusal& refused)
{
    refused = {};
    if (path.empty()) {
        errno = ENOENT;
        return false;
    }
    Walk w;
    if (!w.startAt(path[0] == '/')) return false;
    w.rest = partsOf(path);
    while (!w.rest.empty()) {
        std::string part = std::move(w.rest.front());
        w.rest.pop_front();
        struct stat st;
        if (w.rest.empty()) {
            const bool link = followLast && fstatat(w.at.fd(), part.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                              S_ISLNK(st.st_mode);
            if (!link) {
                place = {std::move(w.at), std::move(part)};
                return true;
            }
        } else if (const int next = ::openat(w.at.fd(), part.c_str(), kFolderFlags | O_NOFOLLOW); next >= 0) {
            w.at = Folder(next);
            w.spelt /= part;
            continue;
        } else if (const int failure = errno;
                   fstatat(w.at.fd(), part.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(st.st_mode)) {
            errno = failure;
            return false;
        }
        if (!w.follow(part, st, refused)) return false;
    }
    errno = ENOENT;
    return false;
}

Refusal refusedLink(const std::string& path)
{
    Place place;
    Refusal refused;
    walk(path, true, place, refused);
    return refused;
}

const Refusal& lastRefusal() { return lastRefused; }

int openWalked(const std::string& path, int flags, mode_t mode)
{
    Place place;
    Refusal refused;
    const bool followLast = (flags & (O_NOFOLLOW | O_EXCL)) == 0;
    if (!walk(path, followLast, place, refused)) return -1;
    return ::openat(place.folder.fd(), place.name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
}

bool statWalked(const std::string& path, struct stat& st)
{
    Place place;
    Refusal refused;
    return walk(path, true, place, refused) &&
           fstatat(place.folder.fd(), place.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

bool sameFile(const std::string& a, const std::string& b)
{
    struct stat sa;
    struct stat sb;
    return statWalked(a, sa) && statWalked(b, sb) && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace pathwalk
