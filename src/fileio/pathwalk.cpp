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
    static const std::string outputRule =
        "; a run follows a link on the way to an output only when the link and every folder before it are yours "
        "or root's, each in a folder no other user may write or that is sticky";
    switch (why) {
    case Why::loop: return "a link that leads round in a loop of links, to no file";
    case Why::inputLink:
        return "a link of " + owner + " in the folder '" + folder +
               "', which other users may write; a run follows a link there only when it is yours or the folder owner's";
    case Why::linkOwner: return "a link of " + owner + " in the folder '" + folder + "'" + outputRule;
    case Why::folderOwner: return "a link reached through the folder '" + folder + "' of " + owner + outputRule;
    case Why::othersWrite:
        return "a link reached through the folder '" + folder + "' of " + owner + ", which other users may write" +
               outputRule;
    case Why::none: break;
    }
    return {};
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

// Whether other users may write the folder of `st` and so replace what stands in it: it is
// writable by its group or by all (the rule of the links other users may have placed there).
bool writableByOthers(const struct stat& st) { return (st.st_mode & (S_IWGRP | S_IWOTH)) != 0; }

// The link `link` of `st` in the folder `folder` is one the input rule follows: the folder is
// none other users may write, or the link is this user's or the folder owner's.
bool trusted(int folder, const struct stat& st)
{
    struct stat shared;
    if (fstat(folder, &shared) != 0) return false;
    const bool mayPlace = writableByOthers(shared) || (shared.st_mode & S_ISVTX) != 0;
    return !mayPlace || st.st_uid == ::geteuid() || st.st_uid == shared.st_uid;
}

// Whether a file of `uid` may stand on the way to an output: the user's or root's.
bool ownedSafely(uid_t uid) { return uid == ::geteuid() || uid == 0; }

// The folder the root stands in, for the weighing of the root: none, which no one writes.
const struct stat kNoFolder = {};

bool refuse(Refusal& refused, Refusal why)
{
    refused = lastRefused = std::move(why);
    errno = ELOOP;
    return false;
}

// What makes a way to an output unsafe, for the output rule: the outermost file on it of
// another user, and the outermost folder on it other users may write (not sticky). A link on
// the way is refused for the first of them, else for the second.
struct Way {
    Refusal othersOwn;
    Refusal othersWrite;

    // The file `at` of `st` on the way (a folder, or the link), standing in the folder `in`.
    void weigh(const std::filesystem::path& at, const struct stat& st, const std::filesystem::path& in,
               const struct stat& folder)
    {
        if (othersOwn.empty() && !ownedSafely(st.st_uid))
            othersOwn = {"", userName(st.st_uid), at.string(), Refusal::Why::folderOwner};
        if (othersWrite.empty() && writableByOthers(folder) && (folder.st_mode & S_ISVTX) == 0)
            othersWrite = {"", userName(folder.st_uid), in.string(), Refusal::Why::othersWrite};
    }
    // The way before this one (the current folder's own, from the root) comes first.
    void putBefore(Way before)
    {
        if (!before.othersOwn.empty()) othersOwn = std::move(before.othersOwn);
        if (!before.othersWrite.empty()) othersWrite = std::move(before.othersWrite);
    }
    const Refusal& unsafe() const { return othersOwn.empty() ? othersWrite : othersOwn; }
};

// The way from the root to the current folder: each folder weighed in its parent, up to the
// root, which stands in none and is weighed by its owner.
Way wayToCurrentFolder()
{
    Way way;
    std::error_code ec;
    std::filesystem::path spelt = std::filesystem::current_path(ec);
    Folder at(::open(".", kFolderFlags));
    struct stat st;
    if (at.fd() < 0 || fstat(at.fd(), &st) != 0) return way;
    for (int depth = 0; depth < 4096; ++depth) {
        Folder parent(::openat(at.fd(), "..", kFolderFlags));
        struct stat up;
        if (parent.fd() < 0 || fstat(parent.fd(), &up) != 0) return way;
        const bool root = up.st_dev == st.st_dev && up.st_ino == st.st_ino;
        Way outer;
        outer.weigh(spelt, st, spelt.parent_path(), root ? kNoFolder : up);
        way.putBefore(std::move(outer));
        if (root) return way;
        at = std::move(parent);
        st = up;
        spelt = spelt.parent_path();
    }
    return way;
}

// The walk's state: the folder reached, its spelling for messages, the parts still to walk.
struct Walk {
    Folder at;
    std::filesystem::path spelt;
    std::deque<std::string> rest;
    int links = 0;
    std::string firstLink;  // a loop is named by the link where it was entered
    Rule rule = Rule::input;
    Way way;                   // to the folder reached (Rule::output)
    bool fromCurrent = false;  // the way began at the current folder, whose own way is weighed at a link

    bool startAt(bool root)
    {
        at = Folder(::open(root ? "/" : ".", kFolderFlags));
        spelt = root ? "/" : "";
        way = {};
        fromCurrent = !root;
        struct stat st;
        if (root && rule == Rule::output && at.fd() >= 0 && fstat(at.fd(), &st) == 0)
            way.weigh("/", st, "/", kNoFolder);
        return at.fd() >= 0;
    }

    // A name for messages, from the root; as spelt where the current folder has no path.
    static std::filesystem::path absolute(const std::filesystem::path& name)
    {
        std::error_code ec;
        const std::filesystem::path full = std::filesystem::absolute(name, ec);
        return (ec ? name : full).lexically_normal();
    }

    // Steps into the folder `part`, open on `next`.
    void stepInto(const std::string& part, Folder next)
    {
        struct stat folder, st;
        if (rule == Rule::output && fstat(at.fd(), &folder) == 0 && fstat(next.fd(), &st) == 0)
            way.weigh(absolute(spelt / part), st, absolute(spelt.empty() ? std::filesystem::path(".") : spelt), folder);
        at = std::move(next);
        spelt /= part;
    }

    // Whether the output rule follows the link of `st` at `link`: else refused for what makes
    // its way unsafe.
    bool wayIsSafe(const std::filesystem::path& link, const struct stat& st, Refusal& refused)
    {
        if (fromCurrent) {
            way.putBefore(wayToCurrentFolder());
            fromCurrent = false;
        }
        struct stat folder;
        if (fstat(at.fd(), &folder) != 0) return false;
        way.weigh(absolute(link), st, absolute(link).parent_path(), folder);
        Refusal unsafe = way.unsafe();
        if (unsafe.empty()) return true;
        if (unsafe.folder == absolute(link).string())
            unsafe = {"", unsafe.owner, absolute(link).parent_path().string(), Refusal::Why::linkOwner};
        unsafe.link = link.string();
        return refuse(refused, std::move(unsafe));
    }

    // Follows the link `part` of `st` in the folder reached, when the rule lets it.
    bool follow(const std::string& part, const struct stat& st, Refusal& refused)
    {
        const std::filesystem::path link = spelt / part;
        const std::filesystem::path folder = absolute(link).parent_path();
        if (firstLink.empty()) firstLink = link.string();
        if (++links > kMostLinks) return refuse(refused, {firstLink, "", folder.string(), Refusal::Why::loop});
        if (rule == Rule::input && !trusted(at.fd(), st))
            return refuse(refused, {link.string(), userName(st.st_uid), folder.string(), Refusal::Why::inputLink});
        if (rule == Rule::output && !wayIsSafe(link, st, refused)) return false;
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

bool walk(const std::string& path, bool followLast, Place& place, Refusal& refused, Rule rule)
{
    refused = {};
    if (path.empty()) {
        errno = ENOENT;
        return false;
    }
    Walk w;
    w.rule = rule;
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
            w.stepInto(part, Folder(next));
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

Refusal refusedLink(const std::string& path, Rule rule)
{
    Place place;
    Refusal refused;
    walk(path, true, place, refused, rule);
    return refused;
}

const Refusal& lastRefusal() { return lastRefused; }

int openWalked(const std::string& path, int flags, mode_t mode, Rule rule)
{
    Place place;
    Refusal refused;
    const bool followLast = (flags & (O_NOFOLLOW | O_EXCL)) == 0;
    const bool writes = (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0;
    if (!walk(path, followLast, place, refused, writes ? Rule::output : rule)) return -1;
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
