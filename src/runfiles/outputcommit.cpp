// The commit of a run's outputs (commitTogether) and the settling of commits that ended
// part-way (settleCommitsLeftIn). The record of a commit is a text file of the run's own name
// in the folder of each output, held locked by the run while it commits:
//   VASK output commit
//   process <number of the committing process>
//   record <folder> <name of each copy of the record of the set>
//   output <folder> <final name> <temporary name> <second name> <identity of the temporary> <identity of the earlier file>
//   end
// Each folder is given relative to the folder of the copy that names it ("." for its own), so
// that a folder moved as a whole is settled where it now lies; the names are the last parts
// of the paths, of the forms the commit gives them for its process. Every word is escaped
// (escaped()) and "-" stands for an output with no earlier file. An identity is the file's
// device, inode, size and time of last change of its content. The line "end" says the
// record is whole: no rename comes before it is on the disk. A run that finds a record of
// the user's own, unlocked (its run has ended), settles the set by what it finds: each output
// under its final name (the file there is the temporary file it recorded) or still under its
// temporary name, while the final name holds the earlier file or none, and then the set is
// completed; otherwise it is undone.
#include "runfiles/outputcommit.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <set>
#include <utility>

#include "fileio/heldfolders.h"
#include "fileio/ownfiles.h"
#include "fileio/runphases.h"
#include "core/slots.h"
#include "runfiles/runfileplan.h"

namespace outputcommit {

namespace {

using heldfolders::linkHeld;
using heldfolders::lstatHeld;
using heldfolders::openHeld;
using heldfolders::renameHeld;
using heldfolders::unlinkHeld;
using ownfiles::lendsPermissions;
using ownfiles::linkTarget;
using ownfiles::nameBeside;
using ownfiles::ownNameBeside;
using ownfiles::takePermissions;

constexpr std::string_view kMagic = ownfiles::kCommitRecordHead;
constexpr std::string_view kRecordSuffix = "commit";
constexpr std::string_view kEarlierSuffix = "was";
constexpr std::string_view kTemporarySuffix = "part";
// Far above the record of any run's outputs; a larger file is no record.
constexpr off_t kLongestRecord = 1 << 22;
// Why a record waits: it names a data file whose use the run has yet to decide.
constexpr std::string_view kUndecided = "undecided";


std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

std::string lastPartOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The file's device and inode as "<device>:<inode>", from its status.
std::string inodeOf(const struct stat& st)
{
    return std::to_string(static_cast<unsigned long long>(st.st_dev)) + ":" +
           std::to_string(static_cast<unsigned long long>(st.st_ino));
}

// The file's device, inode, size and time of last change of its content, as
// "<device>:<inode>:<size>:<seconds>.<nanoseconds>"; "" when there is no file. A file put
// in the place of another since it was recorded differs in one of them.
std::string identity(const std::string& path)
{
    struct stat st;
    if (!lstatHeld(path, st)) return "";
    return inodeOf(st) + ":" + std::to_string(static_cast<long long>(st.st_size)) + ":" +
           std::to_string(static_cast<long long>(st.st_mtim.tv_sec)) + "." +
           std::to_string(static_cast<long long>(st.st_mtim.tv_nsec));
}

bool syncPath(const std::string& path, int flags)
{
    const int fd = openHeld(path, flags);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}
bool syncFile(const std::string& path) { return syncPath(path, O_RDONLY); }
bool syncFolder(const std::string& folder) { return syncPath(folder, O_RDONLY | O_DIRECTORY); }

// A word of a record: every control character, blank, backslash and byte beyond ASCII written
// "\xHH", so that a line splits into its words at single blanks whatever the path holds;
// "-" for none.
std::string escaped(const std::string& word)
{
    if (word.empty()) return "-";
    std::string out;
    for (const char c : word) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte > ' ' && byte < 0x7f && c != '\\' && !(c == '-' && word.size() == 1)) {
            out += c;
            continue;
        }
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02x", byte);
        out += hex;
    }
    return out;
}

// The word as written by escaped(); false for a word escaped() never writes.
bool unescaped(std::string_view word, std::string& out)
{
    out.clear();
    if (word == "-") return true;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const auto byte = static_cast<unsigned char>(word[i]);
        if (byte <= ' ' || byte >= 0x7f) return false;
        if (word[i] != '\\') {
            out += word[i];
            continue;
        }
        unsigned value = 0;
        if (i + 3 >= word.size() || word[i + 1] != 'x') return false;
        const auto [end, ec] = std::from_chars(word.data() + i + 2, word.data() + i + 4, value, 16);
        if (ec != std::errc() || end != word.data() + i + 4 || value == 0) return false;
        out += static_cast<char>(value);
        i += 3;
    }
    return !out.empty();
}

// One output of a set, each name the path as this run names it.
struct Entry {
    std::string temporary;
    std::string target;
    std::string earlier;  // the second link to the earlier file of the final name; "" when none
    std::string temporaryId;
    std::string earlierId;
};

struct Record {
    int process = 0;                 // the process that committed
    std::vector<std::string> paths;  // the record's copies, one in each folder of the set
    std::vector<Entry> entries;
    bool whole = false;
};

// The folder `to` as seen from the folder `from`, both with their trailing slash: relative
// to it through their real paths, so that moving both together keeps it.
std::string folderFrom(const std::string& from, const std::string& to)
{
    std::error_code ec;
    const std::filesystem::path fromReal = std::filesystem::canonical(from, ec);
    const std::filesystem::path toReal = std::filesystem::canonical(to, ec);
    const std::string relative = toReal.lexically_relative(fromReal).string();
    return relative.empty() ? "." : relative;
}

// The copy of the record that lies in `folder`.
std::string text(const Record& r, const std::string& folder)
{
    std::string out(kMagic);
    out += "\nprocess " + std::to_string(r.process) + "\n";
    for (const std::string& path : r.paths)
        out += "record " + escaped(folderFrom(folder, folderOf(path))) + " " + escaped(lastPartOf(path)) + "\n";
    for (const Entry& e : r.entries)
        out += "output " + escaped(folderFrom(folder, folderOf(e.target))) + " " + escaped(lastPartOf(e.target)) + " " +
               escaped(lastPartOf(e.temporary)) + " " + escaped(e.earlier.empty() ? "" : lastPartOf(e.earlier)) + " " +
               escaped(e.temporaryId) + " " + escaped(e.earlierId) + "\n";
    return out + "end\n";
}

// The process number and count of a name of the form "<...>.<process>[-<k>].<suffix>";
// false for a name of any other form.
bool ownNameParts(std::string_view name, std::string_view suffix, int& process, int& k)
{
    const std::string tail = "." + std::string(suffix);
    if (!name.ends_with(tail)) return false;
    name.remove_suffix(tail.size());
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return false;
    const std::string_view number = name.substr(dot + 1);
    const std::size_t dash = number.find('-');
    const auto decimal = [](std::string_view digits, int& value) {
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        return ec == std::errc() && end == digits.data() + digits.size() && value > 0 && digits[0] != '0';
    };
    k = 0;
    return decimal(number.substr(0, dash), process) && (dash == std::string_view::npos || decimal(number.substr(dash + 1), k));
}

// Whether `name` is a name the commit of `process` gives beside the final name `target`.
bool ownNameOf(const std::string& name, const std::string& target, int process, std::string_view suffix)
{
    int of = 0, k = 0;
    return ownNameParts(lastPartOf(name), suffix, of, k) && of == process && nameBeside(target, process, k, suffix) == name;
}

// A name of `folder` not yet taken, of this run's own.
std::string freeOwnName(const std::string& beside, std::string_view suffix, const std::set<std::string>& taken)
{
    for (int k = 0;; ++k) {
        const std::string name = ownNameBeside(beside, k, suffix);
        struct stat st;
        if (!lstatHeld(name, st) && errno == ENOENT && !taken.count(name)) return name;
    }
}

// Writes a copy of the record, made new, readable by the user alone, and locked for as long as
// `fd` stays open.
bool writeCommitRecord(const std::string& path, const std::string& content, int& fd)
{
    fd = openHeld(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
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
    for (const std::string& path : r.paths) unlinkHeld(path);
}

// Two names of one file, or none.
bool sameFile(const std::string& a, const std::string& b)
{
    struct stat sa, sb;
    return lstatHeld(a, sa) && lstatHeld(b, sb) && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

// The earlier file of an output not renamed back as it was: it takes its final name back where
// it was moved aside (the name is empty), and its second name goes where the final name still
// leads to it (or has been taken by another file since).
bool keepEarlierFile(const Entry& e)
{
    if (e.earlier.empty() || identity(e.earlier) != e.earlierId) return true;
    if (identity(e.target).empty()) return renameHeld(e.earlier, e.target);
    return unlinkHeld(e.earlier);
}

// The earlier files back under their names, for the first `renamed` outputs and the others.
// False when an earlier file could not be put back.
bool putEarlierFilesBack(const Record& r, std::size_t renamed)
{
    bool back = true;
    for (std::size_t i = 0; i < r.entries.size(); ++i) {
        const Entry& e = r.entries[i];
        if (i >= renamed) back = keepEarlierFile(e) && back;
        else if (!e.earlier.empty()) back = renameHeld(e.earlier, e.target) && back;
        else back = unlinkHeld(e.target) && back;
    }
    return back;
}

// Keeps the earlier file of `e` under its second name: a second link to it, or, where the file
// system makes no links, the file itself moved aside (its final name is then empty until the
// rename, and the record says where the file is).
bool setAside(const Entry& e)
{
    if (e.earlier.empty() || linkHeld(e.target, e.earlier)) return true;
    return errno != EEXIST && renameHeld(e.target, e.earlier);
}

void syncFolders(const Record& r)
{
    std::set<std::string> folders;
    for (const Entry& e : r.entries) folders.insert(folderOf(e.target));
    for (const std::string& folder : folders) syncFolder(folder);
}

// Whether the temporary name of `o` still holds the file the run made there (not a file or
// a link put in its place since).
bool madeByRun(const Output& o)
{
    struct stat st;
    return lstatHeld(o.temporary, st) && S_ISREG(st.st_mode) && st.st_dev == o.device &&
           st.st_ino == o.inode;
}

// Why the output `o` is not the file the run made: its folder deleted while the run ran, or
// another file under its temporary name.
std::string notMadeByRun(const Output& o)
{
    heldfolders::Place at;
    struct stat folder;
    if (heldfolders::place(o.temporary, at) && ::fstat(at.folder, &folder) == 0 && folder.st_nlink == 0)
        return "cannot be written: its folder was deleted while the run was under way";
    return "is no longer the file this run wrote under the temporary name '" + o.temporary + "'";
}

// Why the final name of `o` may not take its output: "" when it may.
std::string changedName(const Output& o)
{
    if (!madeByRun(o)) return notMadeByRun(o);
    const std::string leadsTo = linkTarget(o.name);
    if (leadsTo != o.target) return leadsElsewhere(leadsTo, o.target);
    struct stat st;
    if (lstatHeld(o.target, st) && !S_ISREG(st.st_mode)) return "is no longer a regular file";
    return foundationSlots().finalNameCheck(o.name);
}

// The temporary file of `o` takes the permissions of the earlier file it is to replace,
// where that file lends them.
void keepPermissions(const Output& o)
{
    struct stat earlier;
    if (!lendsPermissions(o.target, earlier)) return;
    const int fd = openHeld(o.temporary, O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return;
    struct stat made;
    if (fstat(fd, &made) == 0 && made.st_dev == o.device && made.st_ino == o.inode) takePermissions(fd, earlier);
    ::close(fd);
}

// The record of a set, its second links to the earlier files made, on the disk; false (with
// the failure) when something could not be made, after taking back what was.
bool prepare(const std::vector<Output>& outputs, Record& r, std::vector<int>& locks, Failure& failure)
{
    // The commit works on absolute paths; each copy of the record names its files from its
    // own folder.
    r.process = static_cast<int>(::getpid());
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
    const std::vector<std::string> planned = r.paths;
    r.paths.clear();
    for (const std::string& path : planned) {
        locks.push_back(-1);
        const bool written = writeCommitRecord(path, text(Record{r.process, planned, r.entries}, folderOf(path)), locks.back());
        if (locks.back() >= 0) r.paths.push_back(path);  // made: it goes with the others
        if (!written) {
            failure = {path, errno, ""};
            return false;
        }
    }
    for (std::size_t i = 0; i < r.entries.size(); ++i) {
        const Entry& e = r.entries[i];
        keepPermissions(outputs[i]);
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
    // The commit names its files by their absolute paths: each reaches the folder the run
    // holds of its output, however the output's folder is reached now.
    std::deque<heldfolders::HoldWhile> folders;
    for (const Output& o : outputs) {
        std::error_code ec;
        folders.emplace_back(o.target, std::filesystem::absolute(o.target, ec).string());
        folders.emplace_back(o.temporary, std::filesystem::absolute(o.temporary, ec).string());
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
        // Checked again just before its rename: a file put in its place is never installed.
        if (!madeByRun(outputs[i]))
            failure = {outputs[i].name, 0, notMadeByRun(outputs[i])};
        else if (renameHeld(r.entries[i].temporary, r.entries[i].target))
            continue;
        else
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
        if (!e.earlier.empty()) unlinkHeld(e.earlier);
    removeCommitRecords(r);
    unlock(locks);
    return Result::done;
}

namespace {

void report(Settled what, const std::string& name, const std::string& why = "")
{
    // Without the report the commit is settled all the same, and nothing says so.
    if (foundationSlots().settledCommitReport.filled()) foundationSlots().settledCommitReport(what, name, why);
}

// The inodes ("<device>:<inode>") of the files named by records this run found and left.
std::set<std::string>& namedByRecordsLeft()
{
    static auto* inodes = new std::set<std::string>;
    return *inodes;
}

// A copy of a record as found: open on `fd`, its status and its content as read.
struct FoundRecord {
    explicit FoundRecord(std::string name, int open = -1) : path(std::move(name)), fd(open) {}
    std::string path;
    int fd;
    struct stat st {};
    std::string content;
};

void closeFound(std::vector<FoundRecord>& copies)
{
    for (const FoundRecord& copy : copies)
        if (copy.fd >= 0) ::close(copy.fd);
    copies.clear();
}

// Reads the record open on `copy.fd` whole: "" when it is a record file of the user's own,
// else why it is none.
std::string readCopy(FoundRecord& copy)
{
    if (::fstat(copy.fd, &copy.st) != 0 || !S_ISREG(copy.st.st_mode)) return "it is not a regular file";
    if (copy.st.st_uid != ::geteuid()) return "it belongs to another user";
    if (copy.st.st_size > kLongestRecord) return "it is far longer than any record";
    copy.content.resize(static_cast<std::size_t>(copy.st.st_size));
    std::size_t done = 0;
    while (done < copy.content.size()) {
        const ssize_t n = ::pread(copy.fd, copy.content.data() + done, copy.content.size() - done, static_cast<off_t>(done));
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    copy.content.resize(done);
    return "";
}

// Opens the copy of a record without following a link and without waiting on a FIFO, and
// reads it (readCopy).
std::string openRecord(FoundRecord& copy)
{
    copy.fd = openHeld(copy.path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
    if (copy.fd < 0) return errno == ENOENT ? "it is gone" : "it cannot be opened as a file";
    return readCopy(copy);
}

// The words of a line at single blanks, each unescaped; false for a word escaped() never writes.
bool wordsOf(std::string_view line, std::vector<std::string>& words)
{
    words.clear();
    for (std::size_t from = 0; from <= line.size();) {
        const std::size_t blank = std::min(line.find(' ', from), line.size());
        words.emplace_back();
        if (!unescaped(line.substr(from, blank - from), words.back())) return false;
        from = blank + 1;
    }
    return true;
}

// A folder of a record: "." or a relative path of folders, followed from the record's own.
bool relativeFolder(const std::string& folder) { return !folder.empty() && folder[0] != '/'; }

// A name of a record: the last part of a path.
bool lastPart(const std::string& name)
{
    return !name.empty() && name.find('/') == std::string::npos && name != "." && name != "..";
}

// The path of `name` in `folder`, both as a record gives them, seen from `base` (the folder
// the record lies in, as this run names it, with its trailing slash; "." for the current).
std::string pathFrom(const std::string& base, const std::string& folder, const std::string& name)
{
    const std::string start = base == "." ? "" : base;
    return folder == "." ? start + name : start + folder + "/" + name;
}

// One line of a record after its first, read into `r`: false for a line of no record's form.
bool parseLine(const std::vector<std::string>& w, bool second, const std::string& base, Record& r)
{
    if (second && w.size() == 2 && w[0] == "process") {
        const auto [end, ec] = std::from_chars(w[1].data(), w[1].data() + w[1].size(), r.process);
        return ec == std::errc() && end == w[1].data() + w[1].size() && r.process > 0;
    }
    if (w.size() == 3 && w[0] == "record" && relativeFolder(w[1]) && lastPart(w[2])) {
        r.paths.push_back(pathFrom(base, w[1], w[2]));
        return true;
    }
    if (w.size() != 7 || w[0] != "output" || !relativeFolder(w[1]) || !lastPart(w[2]) || !lastPart(w[3]) ||
        !(w[4].empty() || lastPart(w[4])))
        return false;
    r.entries.push_back({pathFrom(base, w[1], w[3]), pathFrom(base, w[1], w[2]),
                         w[4].empty() ? "" : pathFrom(base, w[1], w[4]), w[5], w[6]});
    return true;
}

// The record in `content`, its names seen from `base`: "" when it is whole, else how it is
// damaged. The outputs of the lines read before the damage are in `r`.
std::string parseRecord(const std::string& content, const std::string& base, Record& r)
{
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < content.size();) {
        const std::size_t end = content.find('\n', at);
        if (end == std::string::npos) return "it ends in the middle of a line";
        lines.push_back(content.substr(at, end - at));
        at = end + 1;
    }
    if (lines.empty()) return "it is empty";
    if (lines[0] != kMagic) return "it does not begin as a record of a commit";
    std::vector<std::string> words;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (r.whole) return "it goes on after its end line";
        if (lines[i] == "end") r.whole = true;
        else if (!wordsOf(lines[i], words) || !parseLine(words, i == 1, base, r)) return "a line of it is of no record's form";
    }
    if (!r.whole) return "it has no end line";
    if (r.process <= 0) return "it names no process";
    return "";
}

// Remembers the files a record names, for the clean-up of claims to spare while it is left.
void spareNamedFiles(const Record& r)
{
    struct stat st;
    for (const Entry& e : r.entries)
        for (const std::string* name : {&e.temporary, &e.target, &e.earlier})
            if (!name->empty() && lstatHeld(*name, st)) namedByRecordsLeft().insert(inodeOf(st));
}

// Why the names of the record `path` are not those a commit of its process gives: "" when
// each is of its form beside its final name, and the record is among its copies.
std::string unlikeItsForms(const Record& r, const std::string& path)
{
    if (r.entries.empty()) return "it names no output";
    std::set<std::string> finals, folders;
    for (const Entry& e : r.entries) {
        if (!ownNameOf(e.temporary, e.target, r.process, kTemporarySuffix) ||
            (!e.earlier.empty() && !ownNameOf(e.earlier, e.target, r.process, kEarlierSuffix)))
            return "the names beside '" + e.target + "' are of no commit's form";
        if (e.earlier.empty() != e.earlierId.empty() || e.temporaryId.empty())
            return "'" + e.target + "' has no identity recorded";
        if (!finals.insert(e.target).second) return "it names '" + e.target + "' twice";
        folders.insert(folderOf(e.target));
    }
    bool listed = false;
    for (const std::string& copy : r.paths) {
        const bool beside = std::any_of(r.entries.begin(), r.entries.end(), [&](const Entry& e) {
            return folderOf(e.target) == folderOf(copy) && ownNameOf(copy, e.target, r.process, kRecordSuffix);
        });
        if (!beside || !folders.erase(folderOf(copy))) return "its copy '" + copy + "' is of no commit's form";
        listed = listed || copy == path;
    }
    if (!listed || !folders.empty()) return "its copies are not listed in it";
    return "";
}

// Why the record names a file this run uses: a final name may be one of the run's outputs,
// no other name any file of the run's.
std::string namesAFileOfThisRun(const Record& r, const std::string& path)
{
    const auto& runUse = foundationSlots().runUse;
    for (const Entry& e : r.entries) {
        if (runUse(e.target) == RunUse::undecided) return std::string(kUndecided);
        if (runUse(e.target) == RunUse::other) return "'" + e.target + "' is a file this run reads";
        // The second name of the earlier file of one of this run's outputs is that file.
        const bool earlierOfOutput = runUse(e.target) == RunUse::output && identity(e.earlier) == e.earlierId;
        for (const std::string* name : {&e.temporary, &e.earlier})
            if (!name->empty() && !(name == &e.earlier && earlierOfOutput) && runUse(*name) != RunUse::none)
                return "'" + *name + "' is a file of this run";
    }
    for (const std::string& copy : r.paths)
        if (copy != path && runUse(copy) != RunUse::none) return "'" + copy + "' is a file of this run";
    return "";
}

// Why the record proves nothing of the files it names: not one of them is, by its identity,
// a file it recorded. A folder copied or restored since keeps the names, sizes and times of
// its files but gives them new identities: the record is then left, never undone by names.
std::string matchesNoFile(const Record& r)
{
    for (const Entry& e : r.entries) {
        const std::string target = identity(e.target);
        if (identity(e.temporary) == e.temporaryId || target == e.temporaryId ||
            (!e.earlier.empty() && identity(e.earlier) == e.earlierId) || (!target.empty() && target == e.earlierId))
            return "";
    }
    return "not one file it names is the file it recorded (the folder may have been copied)";
}

// Whether two copies describe the same set: the same process, outputs and identities, and
// copies that are the same files.
bool sameSet(const Record& a, const Record& b)
{
    if (a.process != b.process || a.entries.size() != b.entries.size() || a.paths.size() != b.paths.size()) return false;
    for (std::size_t i = 0; i < a.entries.size(); ++i) {
        const Entry& x = a.entries[i];
        const Entry& y = b.entries[i];
        if (x.target != y.target && !sameFile(folderOf(x.target), folderOf(y.target))) return false;
        if (lastPartOf(x.target) != lastPartOf(y.target) || x.temporaryId != y.temporaryId || x.earlierId != y.earlierId)
            return false;
    }
    for (std::size_t i = 0; i < a.paths.size(); ++i)
        if (!sameFile(a.paths[i], b.paths[i])) return false;
    return true;
}

// Whether the copy is still the file under its name, as read before it was locked.
bool unchangedUnderItsName(const FoundRecord& copy)
{
    struct stat now;
    if (!lstatHeld(copy.path, now) || now.st_dev != copy.st.st_dev || now.st_ino != copy.st.st_ino) return false;
    FoundRecord again(copy.path, copy.fd);
    return readCopy(again).empty() && again.content == copy.content;
}

// Each copy of the record opened, read and locked, in the order of their inodes, which is the
// same for every run, and then found still under its name as read: "" when the set is this
// run's to settle, "locked" while another run commits or settles it, else why it is left.
std::string lockEveryCopy(const Record& r, const std::string& base, std::vector<FoundRecord>& copies)
{
    for (const std::string& path : r.paths) {
        copies.emplace_back(path);
        if (std::string why = openRecord(copies.back()); !why.empty()) return "its copy '" + path + "': " + why;
        Record other;
        const std::string folder = folderOf(path);
        if (!parseRecord(copies.back().content, folder == "." ? base : folder, other).empty() || !sameSet(r, other))
            return "its copy '" + path + "' is of another set";
    }
    std::sort(copies.begin(), copies.end(), [](const FoundRecord& a, const FoundRecord& b) {
        return std::pair(a.st.st_dev, a.st.st_ino) < std::pair(b.st.st_dev, b.st.st_ino);
    });
    for (const FoundRecord& copy : copies) {
        if (flock(copy.fd, LOCK_EX | LOCK_NB) == 0) continue;
        return errno == EWOULDBLOCK ? "locked"
                                    : "the file system of its folder refuses locks, so no run can tell that its run has ended";
    }
    // A run that settled the set before these locks were taken has removed every copy.
    for (const FoundRecord& copy : copies)
        if (!unchangedUnderItsName(copy)) return "locked";
    return "";
}

// Completes the set: each output still under its temporary name renamed into place, while
// its final name holds its earlier file or none. False, having renamed none, when an output is
// lost or its final name has been taken by another file since.
bool completeSet(const Record& r)
{
    for (const Entry& e : r.entries) {
        const std::string now = identity(e.target);
        if (now == e.temporaryId) continue;
        if (identity(e.temporary) != e.temporaryId || !(now.empty() || now == e.earlierId)) return false;
    }
    for (const Entry& e : r.entries) {
        if (identity(e.target) == e.temporaryId) continue;
        if (!renameHeld(e.temporary, e.target)) return false;
    }
    for (const Entry& e : r.entries) {
        if (!e.earlier.empty() && identity(e.earlier) == e.earlierId) unlinkHeld(e.earlier);
        report(Settled::completed, e.target);
    }
    return true;
}

// Undoes the set: each output renamed gives way to its earlier file (or goes, where its final
// name had none); each still under its temporary name goes. A final name whose earlier file
// is gone keeps the output, and one taken by another file since stays as it is; each named.
void undoSet(const Record& r)
{
    for (const Entry& e : r.entries) {
        const bool earlierThere = !e.earlier.empty() && identity(e.earlier) == e.earlierId;
        if (identity(e.target) == e.temporaryId) {
            const bool back = earlierThere ? renameHeld(e.earlier, e.target) : e.earlier.empty() && unlinkHeld(e.target);
            report(back ? Settled::undone : Settled::keptNew, e.target);
            continue;
        }
        if (identity(e.temporary) == e.temporaryId) unlinkHeld(e.temporary);
        const std::string now = identity(e.target);
        keepEarlierFile(e);
        report(now.empty() || now == e.earlierId ? Settled::undone : Settled::changed, e.target);
    }
}

// Settles the record found at `path` in the folder `base`, or names it and leaves it; false
// when it waits for the run to decide the use of a file it names.
bool settleRecord(const std::string& base, const std::string& path)
{
    std::vector<FoundRecord> found{FoundRecord(path)};
    Record r;
    std::string why = openRecord(found[0]);
    if (why.empty()) why = parseRecord(found[0].content, base, r);
    closeFound(found);
    if (why.empty()) why = unlikeItsForms(r, path);
    // Each folder of the set held until it is settled: the set is settled in the folders it
    // was found in, though one is moved or replaced by a link meanwhile.
    std::deque<heldfolders::HoldWhile> folders;
    if (why.empty())
        for (const std::string& copy : r.paths) folders.emplace_back(copy);
    if (why.empty()) why = namesAFileOfThisRun(r, path);
    if (why.empty()) why = matchesNoFile(r);
    std::vector<FoundRecord> copies;
    if (why.empty()) why = lockEveryCopy(r, base, copies);
    if (!why.empty()) {
        closeFound(copies);
        spareNamedFiles(r);
        // A locked record is one another run commits or settles now.
        if (why != "locked" && why != kUndecided) report(Settled::recordLeft, path, why);
        return why != kUndecided;
    }
    reachPhase(RunPhase::settling);
    if (!completeSet(r)) undoSet(r);
    syncFolders(r);
    for (const FoundRecord& copy : copies)
        if (unchangedUnderItsName(copy)) unlinkHeld(copy.path);
    closeFound(copies);
    return true;
}

// Whether `name` has the form of a record's name: "<final name>.<process>[-<k>].commit".
bool recordName(const std::string& name)
{
    int process = 0, k = 0;
    return ownNameParts(name, kRecordSuffix, process, k);
}

std::set<std::string>& settledFolders()
{
    static auto* folders = new std::set<std::string>;
    return *folders;
}

}  // namespace

void settleCommitsLeftIn(const std::string& folder)
{
    // A folder is known by its real path, whatever name the run gives it. It is held while it
    // is settled.
    std::error_code ec;
    const std::filesystem::path real = std::filesystem::canonical(folder, ec);
    if (ec || !settledFolders().insert(real.string()).second) return;
    const heldfolders::HoldWhile held(folder);
    std::vector<std::string> records;
    if (DIR* listing = fdopendir(openHeld(folder, O_RDONLY | O_DIRECTORY))) {
        while (const struct dirent* entry = readdir(listing))
            if (recordName(entry->d_name)) records.push_back(folder == "." ? entry->d_name : folder + entry->d_name);
        closedir(listing);
    }
    std::sort(records.begin(), records.end());
    bool settled = true;
    for (const std::string& path : records) settled = settleRecord(folder, path) && settled;
    // A record that waits is settled by a later call.
    if (!settled) settledFolders().erase(real.string());
}

void settleCommitsBeside(const std::string& name)
{
    heldfolders::holdFolderOf(name);
    const std::size_t slash = name.rfind('/');
    settleCommitsLeftIn(slash == std::string::npos ? "." : name.substr(0, slash + 1));
}

bool namedByRecordLeft(const std::string& name)
{
    struct stat st;
    return lstatHeld(name, st) && namedByRecordsLeft().count(inodeOf(st)) > 0;
}

}  // namespace outputcommit
