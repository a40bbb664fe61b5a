// The one walk of a name: every name a run opens, reads, writes, renames or deletes is
// resolved one folder at a time from a descriptor (no folder opened by its path, no link
// followed by the kernel), and each link met on the way, at any part of the name, is weighed
// by a rule (Rule). A chain of more than 40 links is a loop, followed nowhere.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

namespace pathwalk {

// How a walk weighs the links on its way.
enum class Rule {
    // To a file the run reads: in a folder that is sticky, or writable by its group or by
    // all, a link is followed only when it is the running user's or the folder owner's (the
    // links the kernel's fs.protected_symlinks follows at a last part).
    input,
    // To a file the run writes: a link is followed only when it and every folder before it
    // (from the root, the current folder's own way included) belong to the user or to root,
    // each standing in a folder that no other user may write or that is sticky: no other
    // user could have placed the link or a folder before it.
    output,
};

// A folder reached by a walk, held by its descriptor until the object goes.
class Folder {
public:
    Folder() = default;
    explicit Folder(int fd) : fd_(fd) {}
    Folder(Folder&& other) noexcept : fd_(other.release()) {}
    Folder& operator=(Folder&& other) noexcept;
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    ~Folder();
    int fd() const { return fd_; }
    int release();

private:
    int fd_ = -1;
};

// Where a walk ends: the folder that holds the last part of the name, and that last part
// ("." for a name that ends with a slash).
struct Place {
    Folder folder;
    std::string name;
};

// Why the walk of `path` stopped at a link it does not follow: the link's name, and what
// makes the link one the rule refuses, with its owner; or that the links lead round in a
// loop. Empty when no link stopped it.
struct Refusal {
    enum class Why {
        none,
        loop,
        inputLink,    // another user's link in a folder others may write (Rule::input)
        linkOwner,    // the link is neither the user's nor root's (Rule::output)
        folderOwner,  // a folder before it is neither the user's nor root's
        othersWrite,  // a folder before it, not sticky, other users may write
    };
    std::string link;    // the link, as the name walked spells it
    std::string owner;   // "user 'bob'": of the link, or of the folder that makes its way unsafe
    std::string folder;  // absolute: the folder of the link, or the one that makes its way unsafe
    Why why = Why::none;
    bool empty() const { return why == Why::none; }
    // "a link of user 'bob' in the folder '/team', which other users may write; ..."
    std::string text() const;
};

// Walks `path` to the folder of its last part; with `followLast`, a link at the last part is
// followed too, by the same rule, so that the place holds the file itself. False, with errno
// set as the system sets it, when a folder on the way cannot be reached; false with errno
// ELOOP and `refused` filled when a link on the way is one `rule` does not follow.
bool walk(const std::string& path, bool followLast, Place& place, Refusal& refused, Rule rule = Rule::input);

// The link the walk of `path` (its last part followed) by `rule` would refuse; empty when none.
Refusal refusedLink(const std::string& path, Rule rule = Rule::input);

// The refusal of the last walk that stopped at a link, for the report of the failed call.
const Refusal& lastRefusal();

// The owner of the file of `st` for a message: "user 'bob'", or the user's number.
std::string userName(uid_t uid);

// Opens `path` through a walk by `rule`, by the output rule whatever `rule` when `flags` write
// or create: flags as open(2) (O_CLOEXEC added; the last part followed by the rule unless
// O_NOFOLLOW or O_EXCL is among them, and never by the kernel). -1 with errno set when it fails.
int openWalked(const std::string& path, int flags, mode_t mode = 0, Rule rule = Rule::input);

// stat of `path` through a walk, a link at its last part followed by the rule.
bool statWalked(const std::string& path, struct stat& st);

// Whether the names `a` and `b` both lead to one existing file, each through its walk.
bool sameFile(const std::string& a, const std::string& b);

}  // namespace pathwalk
