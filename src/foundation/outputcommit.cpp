// The commit of a run's outputs (commitTogether) and the settling of commits that ended
// part-way (settleCommitsLeftIn). The record of a commit is a text file of the run's own name
// in the folder of each output, held locked by the run while it commits:
//   VASK output commit
//   record <path of each record of the set>
//   output <temporary> <target> <earlier> <identity of the temporary> <identity of the earlier file>
//   end
// with every path escaped (escaped()) and "-" for an output with no earlier file. The line
// "end" says the record is whole: no rename comes before it is on the disk. A run that finds
// a record unlocked (its run has ended) settles the set by what it finds: each output is
// under its final name (the file there is the temporary file it recorded) or still under its
// temporary name, and then the set is completed; otherwise it is undone.
#include "foundation/outputcommit.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "foundation/runphases.h"
#include "foundation/slots.h"

namespace outputcommit {

namespace {

constexpr std::string_view kMagic = "VASK output commit";
constexpr std::string_view kRecordSuffix = "commit";
constexpr std::string_view kEarlierSuffix = "was";


std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

// The file's device and inode as "<device>:<inode>"; "" when there is no file.
std::string identity(const std::string& path)
{
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) return "";
    return std::to_string(static_cast<unsigned long long>(st.st_dev)) + ":" +
           std::to_string(static_cast<unsigned long long>(st.st_ino));
}

bool syncPath(const std::string& path, int flags)
{
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}
bool syncFile(const std::string& path) { return syncPath(path, O_RDONLY); }
bool syncFolder(const std::string& folder) { return syncPath(folder, O_RDONLY | O_DIRECTORY); }

// Paths in a record: a space, a backslash or a line end escaped, so that a line splits into
// its words at spaces.
std::string escaped(const std::string& path)
{
    std::string out;
    for (const char c : path) {
        if (c == '\\') out += "\\\\";
        else if (c == ' ') out += "\\s";
        else if (c == '\n') out += "\\n";
        else out += c;
    }
    return out.empty() ? "-" : out;
}

std::string unescaped(const std::string& word)
{
    if (word == "-") return "";
    std::string out;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (word[i] != '\\' || i + 1 == word.size()) {
            out += word[i];
            continue;
        }
        const char next = word[++i];
        out += next == 's' ? ' ' : next == 'n' ? '\n' : next;
    }
    return out;
}

// One output of a set, as its record holds it.
struct Entry {
    std::string temporary;
    std::string target;
    std::string earlier;  // the second link to the earlier file of the final name; "" when none
    std::string temporaryId;
    std::string earlierId;
};

struct Record {
    std::vector<std::string> paths;  // the record's copies, one in each folder of the set
    std::vector<Entry> entries;
    bool whole = false;
};

std::string text(const Record& r)
{
    std::string out(kMagic);
    out += "\n";
    for (const std::string& path : r.paths) out += "record " + escaped(path) + "\n";
    for (const Entry& e : r.entries)
        out += "output " + escaped(e.temporary) + " " + escaped(e.target) + " " + escaped(e.earlier) + " " +
               escaped(e.temporaryId) + " " + escaped(e.earlierId) + "\n";
    return out + "end\n";
}

// A name of `folder` not yet taken, of this run's own.
std::string freeOwnName(const std::string& beside, std::string_view suffix, const std::set<std::string>& taken)
{
    for (int k = 0;; ++k) {
        const std::string name = ownNameBeside(beside, k, suffix);
        struct stat st;
        if (lstat(name.c_str(), &st) != 0 && errno == ENOENT && !taken.count(name)) return name;
    }
}

// Writes a copy of the record, made new and locked for as long as `fd` stays open.
bool writeCommitRecord(const std::string& path, const std::string& content, int& fd)
{
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    // Locked while this run commits, so that no other run settles it meanwhile. Where the file
    // system refuses locks it stays unlocked, and no run settles it: none can tell that this
    // one has ended.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) return false;
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return ::fsync(fd) == 0;
}

void removeCommitRecords(const Record& r)
{
    for (const std::string& path : r.paths) ::unlink(path.c_str());
}

// The earlier file of an output not renamed back as it was: it takes its final name back where
// it was moved aside (the name is empty), and its second name goes where the final name still
// leads to it (or has been taken by another file since).
bool keepEarlierFile(const Entry& e)
{
    if (e.earlier.empty() || identity(e.earlier) != e.earlierId) return true;
    if (identity(e.target).empty()) return ::rename(e.earlier.c_str(), e.target.c_str()) == 0;
    return ::unlink(e.earlier.c_str()) == 0;
}

// The earlier files back under their names, for the first `renamed` outputs and the others.
// False when an earlier file could not be put back.
bool putEarlierFilesBack(const Record& r, std::size_t renamed)
{
    bool back = true;
    for (std::size_t i = 0; i < r.entries.size(); ++i) {
        const Entry& e = r.entries[i];
        if (i >= renamed) back = keepEarlierFile(e) && back;
        else if (!e.earlier.empty()) back = ::rename(e.earlier.c_str(), e.target.c_str()) == 0 && back;
        else back = ::unlink(e.target.c_str()) == 0 && back;
    }
    return back;
}

// Keeps the earlier file of `e` under its second name: a second link to it, or, where the file
// system makes no links, the file itself moved aside (its final name is then empty until the
// rename, and the record says where the file is).
bool setAside(const Entry& e)
{
    if (e.earlier.empty() || ::link(e.target.c_str(), e.earlier.c_str()) == 0) return true;
    return errno != EEXIST && ::rename(e.target.c_str(), e.earlier.c_str()) == 0;
}

void syncFolders(const Record& r)
{
    std::set<std::string> folders;
    for (const Entry& e : r.entries) folders.insert(folderOf(e.target));
    for (const std::string& folder : folders) syncFolder(folder);
}

// Why the final name of `o` may not take its output: "" when it may.
std::string changedName(const Output& o)
{
    const std::string leadsTo = linkTarget(o.name);
    if (leadsTo != o.target) return "now leads to '" + leadsTo + "', not to '" + o.target + "'";
    struct stat st;
    if (lstat(o.target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return "is no longer a regular file";
    return foundationSlots().finalNameCheck(o.name);
}

// The record of a set, its second links to the earlier files made, on the disk; false (with
// the failure) when something could not be made, after taking back what was.
bool prepare(const std::vector<Output>& outputs, Record& r, std::vector<int>& locks, Failure& failure)
{
    // The record names every file by its absolute path: the run that settles it may run
    // from another folder.
    std::set<std::string> taken, folders;
    for (const Output& o : outputs) {
        std::error_code ec;
        const std::string target = std::filesystem::absolute(o.target, ec).string();
        Entry e{std::filesystem::absolute(o.temporary, ec).string(), target, "", identity(o.temporary), identity(target)};
        if (!e.earlierId.empty()) {
            e.earlier = freeOwnName(target, kEarlierSuffix, taken);
            taken.insert(e.earlier);
        }
        r.entries.push_back(e);
        if (folders.insert(folderOf(target)).second) {
            r.paths.push_back(freeOwnName(target, kRecordSuffix, taken));
            taken.insert(r.paths.back());
        }
    }
    const std::string content = text(r);
    const std::vector<std::string> planned = std::move(r.paths);
    r.paths.clear();
    for (const std::string& path : planned) {
        locks.push_back(-1);
        const bool written = writeCommitRecord(path, content, locks.back());
        if (locks.back() >= 0) r.paths.push_back(path);  // made: it goes with the others
        if (!written) {
            failure = {path, errno, ""};
            return false;
        }
    }
    for (std::size_t i = 0; i < r.entries.size(); ++i) {
        const Entry& e = r.entries[i];
        if (!syncFile(e.temporary)) {
            failure = {outputs[i].name, errno, ""};
            return false;
        }
        if (!setAside(e)) {
            failure = {outputs[i].name, errno, ""};
            return false;
        }
    }
    for (const std::string& folder : folders)
        if (!syncFolder(folder)) {
            failure = {folder, errno, ""};
            return false;
        }
    return true;
}

void unlock(std::vector<int>& locks)
{
    for (const int fd : locks)
        if (fd >= 0) ::close(fd);
    locks.clear();
}

}  // namespace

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
    constexpr std::size_t kLongestFileName = 255;
    std::string tail = "." + std::to_string(::getpid()) + (k > 0 ? "-" + std::to_string(k) : "") + ".";
    tail += suffix;
    const std::size_t slash = name.rfind('/');
    const std::size_t lastPart = name.size() - (slash == std::string::npos ? 0 : slash + 1);
    if (lastPart + tail.size() <= kLongestFileName || lastPart > kLongestFileName) return name + tail;
    return name.substr(0, slash == std::string::npos ? 0 : slash + 1) + "staged" + tail;
}


Result commitTogether(const std::vector<Output>& outputs, Failure& failure)
{
    failure = {};
    if (outputs.empty()) return Result::done;
    for (const Output& o : outputs) {
        if (std::string reason = changedName(o); !reason.empty()) {
            failure = {o.name, 0, reason};
            return Result::refused;
        }
    }
    Record r;
    std::vector<int> locks;
    if (!prepare(outputs, r, locks, failure)) {
        putEarlierFilesBack(r, 0);
        removeCommitRecords(r);
        unlock(locks);
        return Result::refused;
    }
    for (std::size_t i = 0; i < r.entries.size(); ++i) {
        reachPhase(RunPhase::renaming);
        if (::rename(r.entries[i].temporary.c_str(), r.entries[i].target.c_str()) == 0) continue;
        failure = {outputs[i].name, errno, ""};
        const bool back = putEarlierFilesBack(r, i);
        syncFolders(r);
        // An earlier file that could not be put back stays under its second name, and the
        // record with it, for the next run to settle.
        if (back) removeCommitRecords(r);
        unlock(locks);
        return back ? Result::rolledBack : Result::mixed;
    }
    syncFolders(r);
    for (const Entry& e : r.entries)
        if (!e.earlier.empty()) ::unlink(e.earlier.c_str());
    removeCommitRecords(r);
    unlock(locks);
    return Result::done;
}

namespace {

// The record in `path`, when it is one; false for a file of any other content.
bool readCommitRecord(const std::string& path, Record& r)
{
    std::ifstream in(path);
    std::string line;
    if (!std::getline(in, line) || line != kMagic) return false;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "end") {
            r.whole = true;
            break;
        }
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(unescaped(word));
        if (kind == "record" && w.size() == 1) r.paths.push_back(w[0]);
        else if (kind == "output" && w.size() == 5) r.entries.push_back({w[0], w[1], w[2], w[3], w[4]});
        else return false;
    }
    return true;
}

// Whether every name of the record lies where a commit puts it: each record, each temporary
// file and each second link in the folder of its output, so that settling a record touches
// nothing beyond the outputs it names.
bool plausible(const Record& r, const std::string& path)
{
    bool listed = false;
    std::set<std::string> folders;
    for (const Entry& e : r.entries) {
        const std::string folder = folderOf(e.target);
        if (e.target.empty() || folderOf(e.temporary) != folder || (!e.earlier.empty() && folderOf(e.earlier) != folder))
            return false;
        folders.insert(folder);
    }
    for (const std::string& copy : r.paths) {
        if (!folders.count(folderOf(copy))) return false;
        listed = listed || identity(copy) == identity(path);
    }
    return listed;
}

// Completes the set (true), or undoes it where part of it is lost or a rename fails.
bool settle(Record& r)
{
    if (!r.whole) {  // the commit ended before its first rename
        for (const Entry& e : r.entries) keepEarlierFile(e);
        return false;
    }
    // Whole: each output is under its final name or still under its temporary name.
    bool whole = true;
    for (const Entry& e : r.entries)
        whole = whole && (identity(e.target) == e.temporaryId || identity(e.temporary) == e.temporaryId);
    for (std::size_t i = 0; whole && i < r.entries.size(); ++i) {
        const Entry& e = r.entries[i];
        if (identity(e.target) != e.temporaryId) whole = ::rename(e.temporary.c_str(), e.target.c_str()) == 0;
    }
    if (whole) {
        for (const Entry& e : r.entries)
            if (!e.earlier.empty() && identity(e.earlier) == e.earlierId) ::unlink(e.earlier.c_str());
        return true;
    }
    // Undone: each output renamed goes back to its earlier file (or goes, where there was
    // none); each still under its temporary name goes.
    for (const Entry& e : r.entries) {
        if (identity(e.target) == e.temporaryId) {
            if (!e.earlier.empty() && identity(e.earlier) == e.earlierId) ::rename(e.earlier.c_str(), e.target.c_str());
            else ::unlink(e.target.c_str());
            continue;
        }
        if (identity(e.temporary) == e.temporaryId) ::unlink(e.temporary.c_str());
        keepEarlierFile(e);
    }
    return false;
}

std::set<std::string>& settledFolders()
{
    static auto* folders = new std::set<std::string>;
    return *folders;
}

}  // namespace

void settleCommitsLeftIn(const std::string& folder)
{
    if (!settledFolders().insert(folder).second) return;
    std::error_code ec;
    std::vector<std::string> candidates;
    const std::string tail = "." + std::string(kRecordSuffix);
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.ends_with(tail) && entry.is_regular_file(ec)) candidates.push_back(folder == "." ? name : folder + name);
    }
    for (const std::string& path : candidates) {
        Record r;
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        // A record still locked belongs to a run that is committing now.
        if (flock(fd, LOCK_EX | LOCK_NB) != 0 || !readCommitRecord(path, r) || !plausible(r, path)) {
            ::close(fd);
            continue;
        }
        const bool completed = settle(r);
        syncFolders(r);
        removeCommitRecords(r);
        ::close(fd);
        // Without the report the commit is settled all the same, and nothing says so.
        if (foundationSlots().settledCommitReport.filled() && r.whole)
            for (const Entry& e : r.entries) foundationSlots().settledCommitReport(completed, e.target);
    }
}

void settleCommitsBeside(const std::string& name)
{
    const std::size_t slash = name.rfind('/');
    settleCommitsLeftIn(slash == std::string::npos ? "." : name.substr(0, slash + 1));
}

}  // namespace outputcommit
