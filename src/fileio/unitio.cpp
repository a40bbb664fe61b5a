// The platform file layer: a table of connections from unit numbers to open files, with
// the record framing of each form of connection. Sequential files follow the usual rules
// of sequential units: writing a record makes it the last of the file, an end of file
// reached by a read is passed back over by one backspace, and a backspace at the start
// does nothing. Reads never trust a length field further than the file bears it out.
// Shared state: the connection table and the console streams of this file only.
#include "fileio/unitio.h"

#include <fcntl.h>
#include <stdio_ext.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <utility>

#include "fileio/heldfolders.h"
#include "fileio/ownfiles.h"
#include "fileio/pathwalk.h"
#include "core/recordbytes.h"
#include "fileio/runclaim.h"
#include "core/slots.h"

namespace unitio {

namespace {

constexpr int kLargestUnit = 99999;
constexpr std::size_t kMarkerBytes = 4;            // an unformatted record's byte count
constexpr std::size_t kBufferBytes = 1u << 16;
constexpr std::size_t kShortMoveBytes = 4096;  // a move forward read through rather than positioned

enum class LastOp { None, Read, Write };

struct Connection {
    std::FILE* file = nullptr;
    std::string name;
    std::string path;     // where the file is on disk: a staged file's temporary name
    std::string target;   // where a staged file goes: `name`, or the file a link of that name leads to
    bool staged = false;  // put under `name` when closed to be kept, or at the commit
    int slot = -1;        // the staged file's entry in the signal-safe list
    OpenOptions options;
    bool readOnly = false;
    LastOp last = LastOp::None;
    bool afterEnd = false;  // a read met the end of the file (or an end of file was written)
    int64_t line = 0;       // formatted: lines read or written since the file's start
    uint64_t stamp = 0;     // given anew at the opening and at every write (contentStamp)
    std::pair<uint64_t, uint64_t> fileId;  // the file's device and inode
    std::unique_ptr<char[]> buffer;
    // The file's size as last asked of the platform; -1 once a write, a positioning or
    // another unit's write may have changed it. Reads record after record ask once.
    int64_t knownSize = -1;
    // Direct access: the position after the last record written or read, while transfers
    // of one kind follow one another. A transfer from there goes on without a positioning
    // call, which would make the C library write out its buffer and read a block back in.
    int64_t directAt = -1;
    // The system's reason for a write of this file that failed (0 while none has): what the
    // file holds is then incomplete, and a staged file is never put under its name.
    int failedErrnum = 0;
};

uint64_t lastStamp = 0;  // stamps are never given twice in a run

// The files the run created (by device and inode): only such a file is ever deleted by a name
// the run does not hold open (removeMadeFile), or opened again to be written whatever its mode.
std::set<std::pair<uint64_t, uint64_t>>& madeByRun()
{
    static auto* made = new std::set<std::pair<uint64_t, uint64_t>>;
    return *made;
}

// The last stamp given to each file (by device and inode) through any unit, so that a
// write through one unit shows on every other unit connected to the same file.
std::map<std::pair<uint64_t, uint64_t>, uint64_t>& fileStamps()
{
    static auto* stamps = new std::map<std::pair<uint64_t, uint64_t>, uint64_t>;
    return *stamps;
}

void stampAnew(Connection& c)
{
    c.stamp = ++lastStamp;
    fileStamps()[c.fileId] = c.stamp;
}

// Never destroyed: a file still open when the process ends is flushed by the C library
// after static objects are gone, and its buffer (owned here) must still exist then.
std::map<int, Connection>& table()
{
    static auto* units = new std::map<int, Connection>;
    return *units;
}

std::FILE* terminalOut = nullptr;
// The reader of the terminal lines has gone: no line can reach it any more.
bool readerGone = false;
std::FILE* terminalIn = nullptr;
std::FILE* judgedOutput = nullptr;  // the terminal output whose kind eachLineOut holds
bool eachLineOut = true;

// Without the safe point (no stop signal caught, or one being acted on) the write goes straight on.
void reachSafePoint()
{
    if (foundationSlots().safePoint.filled()) foundationSlots().safePoint();
}

Connection* find(int unit)
{
    auto it = table().find(unit);
    return it == table().end() ? nullptr : &it->second;
}

// Whether two spellings name the same place ("./a", "/dir/a").
bool sameName(std::string_view a, std::string_view b)
{
    if (a == b) return true;
    std::error_code ec;
    return std::filesystem::absolute(a, ec).lexically_normal() == std::filesystem::absolute(b, ec).lexically_normal();
}

// The staged connection of `name`, however the name is spelt.
const Connection* findStaged(std::string_view name)
{
    for (const auto& [unit, c] : table()) {
        if (c.staged && sameName(c.name, name)) return &c;
    }
    return nullptr;
}

// A complete output closed while the run holds its outputs for the commit: it stays under
// its temporary name until then.
struct Held {
    std::string name;
    std::string path;
    std::string target;  // where the file goes, as the staging found it
    int slot = -1;
    std::pair<uint64_t, uint64_t> fileId;  // the file the run made, from its descriptor
    // Its writer has marked it complete (markComplete) since it was last opened to be written:
    // only such an output reaches its name when the run ends with an error.
    bool complete = false;
};
bool holdingForCommit = false;

// The inputs of the run, each held by a descriptor from its first open until the run ends, by
// its absolute name: a later open of the name reads the same file, though another has taken
// its name since. A name the run itself writes is held no longer.
bool holdingInputs = false;
std::map<std::string, int>& heldInputs()
{
    static auto* held = new std::map<std::string, int>;
    return *held;
}

std::string inputKey(const std::string& name)
{
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(name, ec);
    return ec ? name : absolute.lexically_normal().string();
}

void releaseInput(const std::string& name)
{
    const auto it = heldInputs().find(inputKey(name));
    if (it == heldInputs().end()) return;
    ::close(it->second);
    heldInputs().erase(it);
}

// An input opened again: a new open of the file held, read from its start (`held` false for a
// name the run does not hold).
std::FILE* reopenInput(const std::string& name, bool& held)
{
    const auto it = heldInputs().find(inputKey(name));
    held = it != heldInputs().end();
    if (!held) return nullptr;
    const int fd = ::open(("/proc/self/fd/" + std::to_string(it->second)).c_str(), O_RDONLY | O_CLOEXEC);
    std::FILE* f = fd >= 0 ? ::fdopen(fd, "rb") : nullptr;
    if (fd >= 0 && !f) ::close(fd);
    return f;
}

void holdInput(const std::string& name, std::FILE* f)
{
    if (!holdingInputs || heldInputs().count(inputKey(name))) return;
    const int fd = ::fcntl(fileno(f), F_DUPFD_CLOEXEC, 0);
    if (fd >= 0) heldInputs().emplace(inputKey(name), fd);
}
CommitResult lastCommit = CommitResult::done;
CommitFailure lastCommitFailure;

std::vector<Held>& heldOutputs()
{
    static auto* held = new std::vector<Held>;
    return *held;
}

std::vector<Held>::iterator findHeld(std::string_view name)
{
    auto& held = heldOutputs();
    return std::find_if(held.begin(), held.end(), [&](const Held& h) { return sameName(h.name, name); });
}

// The temporary names of the staged and held files as plain characters, for a signal
// handler to unlink: written before an entry is marked used, and the mark cleared before
// the entry is reused. The
// list is constinit, all zero: it lies in zeroed static storage and nothing writes its
// 700 KB at start-up (an initializer run then would touch every page of it).
constexpr std::size_t kLongestPath = 1200;
// More than the unit table hands out, with the outputs held for the commit.
constexpr int kStagedEntries = 1000;
struct StagedEntry {
    volatile std::sig_atomic_t used = 0;
    // The folder of the temporary, on a descriptor of the entry's own (the current folder where
    // none could be had), and its name there: the temporary goes from the folder it was made
    // in, though that folder is moved or replaced by a link meanwhile.
    int folder;
    char temporary[kLongestPath];
};
constinit StagedEntry stagedEntries[kStagedEntries]{};

void copyPath(char* to, const std::string& from)
{
    const std::size_t n = std::min(from.size(), kLongestPath - 1);
    std::memcpy(to, from.data(), n);
    to[n] = '\0';
}

int listStaged(const std::string& temporary)
{
    heldfolders::Place at;
    const bool placed = heldfolders::place(temporary, at);
    for (int i = 0; i < kStagedEntries; ++i) {
        StagedEntry& e = stagedEntries[i];
        if (e.used) continue;
        const int folder = !placed ? -1 : at.walked.fd() >= 0 ? at.walked.release() : ::fcntl(at.folder, F_DUPFD_CLOEXEC, 0);
        e.folder = folder >= 0 ? folder : AT_FDCWD;
        copyPath(e.temporary, folder >= 0 ? at.name : temporary);
        std::atomic_signal_fence(std::memory_order_seq_cst);
        e.used = 1;
        return i;
    }
    return -1;
}

void unlistStaged(int slot)
{
    if (slot < 0) return;
    stagedEntries[slot].used = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (stagedEntries[slot].folder >= 0) ::close(stagedEntries[slot].folder);
}

// Creates the temporary file of a staged `name` in its folder, a name no other file has.
// Its name is the final name with the process number and ".part" added; where that would
// make the last part of the name longer than the system allows, though the final name fits,
// the temporary takes a short name of its own in the folder.
std::string stagedName(const std::string& name, int k) { return ownfiles::ownNameBeside(name, k, "part"); }

// A new file of `name`, created exclusively with `mode` (less the umask) and listed in the
// run's claims first.
std::FILE* createListed(const std::string& name, mode_t mode = 0666)
{
    const int fd = createListedFile(name, mode);
    if (fd < 0) return nullptr;
    std::FILE* f = ::fdopen(fd, "w+b");
    if (!f) {
        const int failure = errno;
        heldfolders::unlinkHeld(name);
        ::close(fd);
        errno = failure;
    }
    return f;
}

// The temporary file is listed in the run's claims before it has its name (runclaim.h): a run
// that finds the claims of this one ended deletes it, and no other file.
std::FILE* createStaged(const std::string& name, std::string& temporary)
{
    // A commit left part-way is settled before this run stages anything beside it.
    foundationSlots().settleCommitsBeside(name);
    // Made with no permission the output will not have: only its owner's, where the earlier
    // file lends it its own.
    struct stat earlier;
    const bool lends = ownfiles::lendsPermissions(name, earlier);
    for (int k = 0; k < 1000; ++k) {
        temporary = stagedName(name, k);
        if (temporary.size() >= kLongestPath) return nullptr;
        std::FILE* f = createListed(temporary, lends ? earlier.st_mode & 0700 : 0666);
        if (f && lends) ownfiles::takePermissions(fileno(f), earlier);
        if (f || errno != EEXIST) return f;
    }
    return nullptr;
}

// The files the run made and could not delete (a folder made read-only meanwhile), each with
// the system's reason, for the run's end to name.
std::vector<OsFailure>& filesLeft()
{
    static auto* left = new std::vector<OsFailure>;
    return *left;
}

// Deletes a file the run made; one that stays, for a reason the system gave, is kept in filesLeft.
bool unlinkMade(const std::string& path)
{
    errno = 0;
    if (heldfolders::unlinkHeld(path)) return true;
    if (errno != 0 && errno != ENOENT) filesLeft().push_back({path, errno});
    return false;
}

// Deletes the file `path` while it is still the one the run made (`made`): a file or link put
// under its name since stays.
void removeMade(const std::string& path, const std::pair<uint64_t, uint64_t>& made)
{
    struct stat st;
    if (heldfolders::lstatHeld(path, st) && S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_dev) == made.first &&
        static_cast<uint64_t>(st.st_ino) == made.second)
        unlinkMade(path);
}

// The operating system's reason for the last failed operation on a file, kept for its report.
OsFailure lastFailure;
// The first such failure of the run, which its end names again.
OsFailure firstFailure;
// Whether the operation under way has kept its failure already (where it met it).
bool keptInThisCall = false;
// The operating system's reason for the last open it refused, kept for the opener's report.
OsFailure lastOpenRefusal;

void keepFailure(Connection& c, int errnum)
{
    lastFailure = {c.name, errnum};
    if (firstFailure.errnum == 0) firstFailure = lastFailure;
    if (c.failedErrnum == 0) c.failedErrnum = errnum;
    keptInThisCall = true;
}

// Writes out what the C library holds for the file; a failure is kept with its reason.
bool writeOut(Connection& c)
{
    if (std::fflush(c.file) == 0) return true;
    keepFailure(c, errno);
    return false;
}

// Keeps the reason of a failed operation on the file of `unit`, when the system gave one
// and the operation did not keep it where it met it.
int noted(int unit, int code)
{
    if ((code != kWriteFailed && code != kPositionFailed) || errno == 0 || keptInThisCall) return code;
    if (Connection* c = find(unit)) keepFailure(*c, errno);
    return code;
}

// Starts an operation that may fail for a reason of the system.
void beginNoting()
{
    errno = 0;
    keptInThisCall = false;
}

bool isSequential(const Connection& c)
{
    return c.options.form == Form::Formatted || c.options.form == Form::Unformatted;
}

int64_t position(Connection& c)
{
    return static_cast<int64_t>(ftello(c.file));
}

// A short move forward while reading passes over the bytes, which the C library mostly
// holds already: a positioning would cost a call to the system each time, and a search
// for a header passes over many small records. A move that meets the end of the file, or
// any other move, is a positioning.
bool seekTo(Connection& c, int64_t pos)
{
    if (c.last == LastOp::Read && !std::feof(c.file)) {
        const int64_t ahead = pos - position(c);
        unsigned char passed[kShortMoveBytes];
        if (ahead >= 0 && ahead <= static_cast<int64_t>(kShortMoveBytes) &&
            std::fread(passed, 1, static_cast<std::size_t>(ahead), c.file) == static_cast<std::size_t>(ahead))
            return true;
    }
    return fseeko(c.file, static_cast<off_t>(pos), SEEK_SET) == 0;
}

bool readExactly(Connection& c, void* bytes, std::size_t count)
{
    return std::fread(bytes, 1, count, c.file) == count;
}

int64_t currentSize(Connection& c)
{
    if (c.knownSize >= 0) return c.knownSize;
    if (c.last == LastOp::Write && !writeOut(c)) return -1;
    struct stat st;
    if (fstat(fileno(c.file), &st) != 0) return -1;
    if (c.last != LastOp::Write) c.knownSize = static_cast<int64_t>(st.st_size);
    return static_cast<int64_t>(st.st_size);
}

// The C library asks for a positioning call between a write and a read; it also flushes
// what was written. Switching to None settles the stream before a positioning of our own.
bool switchTo(Connection& c, LastOp op)
{
    if (c.last != op && c.last == LastOp::Write && !writeOut(c)) return false;
    if (c.last != op && c.last != LastOp::None && fseeko(c.file, 0, SEEK_CUR) != 0) return false;
    c.last = op;
    if (op == LastOp::Write) {
        stampAnew(c);
        c.knownSize = -1;
    }
    return true;
}

bool truncateAt(Connection& c, int64_t pos)
{
    if (!writeOut(c)) return false;
    return ftruncate(fileno(c.file), static_cast<off_t>(pos)) == 0;
}

// A text file whose last line lacks its newline gets one before a line is appended,
// so that the new line does not run on from the old one.
int endLastLine(Connection& c, int64_t pos)
{
    if (pos == 0) return kOk;
    char last = '\n';
    if (!seekTo(c, pos - 1) || !readExactly(c, &last, 1) || !seekTo(c, pos)) return kPositionFailed;
    if (last != '\n' && std::fputc('\n', c.file) == EOF) return kWriteFailed;
    return kOk;
}

// A sequential write makes its record the last of the file: whatever followed the
// position goes. Only the first write after a read or a positioning needs the test.
int prepareSequentialWrite(Connection& c)
{
    if (c.readOnly) return kWriteFailed;
    const bool wasWriting = c.last == LastOp::Write;
    if (!switchTo(c, LastOp::Write)) return kPositionFailed;
    c.afterEnd = false;
    if (wasWriting) return kOk;
    const int64_t pos = position(c);
    const int64_t size = currentSize(c);
    if (pos < 0 || size < 0) return kPositionFailed;
    if (pos < size && !truncateAt(c, pos)) return kPositionFailed;
    return c.options.form == Form::Formatted ? endLastLine(c, pos) : kOk;
}

// Another unit has written the file since this one last looked: the bytes this unit holds
// in its buffer may be old, so they are dropped and the next read goes to the file.
bool catchUp(Connection& c)
{
    const uint64_t fileStamp = fileStamps()[c.fileId];
    if (fileStamp <= c.stamp) return true;
    // What the other units have written but still hold in their buffers goes to the file first.
    for (auto& [unit, other] : table())
        if (&other != &c && other.fileId == c.fileId && other.last == LastOp::Write && !writeOut(other))
            return false;
    const int64_t pos = position(c);
    if (pos < 0 || std::fflush(c.file) != 0 || !seekTo(c, pos)) return false;
    c.stamp = fileStamp;
    c.knownSize = -1;
    return true;
}

// Bytes read ahead into the buffer are dropped, so that a rewind or a move to a known
// position reads the file as it is now, even when another program has rewritten it.
bool dropReadAhead(Connection& c)
{
    c.knownSize = -1;
    return c.last != LastOp::Read || std::fflush(c.file) == 0;
}

int prepareRead(Connection& c, Form form)
{
    if (c.options.form != form) return kWrongForm;
    if (!switchTo(c, LastOp::Read) || !catchUp(c)) return kPositionFailed;
    return kOk;
}

// One line of text without its newline and without a trailing carriage return. Only the
// first kLongestLine characters are kept; the rest of a longer line is passed over.
int readTextLine(std::FILE* in, std::string& line)
{
    line.clear();
    int ch;
    bool any = false;
    while ((ch = getc_unlocked(in)) != EOF) {
        any = true;
        if (ch == '\n') break;
        if (line.size() < kLongestLine) line.push_back(static_cast<char>(ch));
    }
    if (ch == EOF && std::ferror(in)) return kReadFailed;
    if (!any) return kEndOfFile;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return kOk;
}

int writeTextLine(std::FILE* out, std::string_view line)
{
    if (std::fwrite(line.data(), 1, line.size(), out) != line.size() || std::fputc('\n', out) == EOF)
        return kWriteFailed;
    return kOk;
}

bool readMarker(Connection& c, int32_t& value)
{
    unsigned char b[kMarkerBytes];
    if (!readExactly(c, b, kMarkerBytes)) return false;
    value = getInt32LE(b);
    return true;
}

// Reads the leading byte count of the record at the position and checks that the whole
// record (both counts and the bytes) lies within the file.
int readRecordHeader(Connection& c, int64_t start, std::size_t& count)
{
    const int64_t size = currentSize(c);
    if (size < 0) return kReadFailed;
    if (start >= size) {
        c.afterEnd = true;
        c.knownSize = -1;  // the next read asks again, should the file have grown meanwhile
        return kEndOfFile;
    }
    int32_t n = 0;
    if (!readMarker(c, n) || n < 0) return kReadFailed;
    if (start + static_cast<int64_t>(2 * kMarkerBytes) + n > size) return kReadFailed;
    count = static_cast<std::size_t>(n);
    return kOk;
}

int readTrailer(Connection& c, std::size_t count)
{
    int32_t n = 0;
    if (!readMarker(c, n) || n < 0 || static_cast<std::size_t>(n) != count) return kReadFailed;
    return kOk;
}

// Leaves the unit at `start` (after a damaged record, so the file stays usable).
int failAt(Connection& c, int64_t start, int code)
{
    return seekTo(c, start) || code != kOk ? code : kPositionFailed;
}

// Moves over the record at `start` without reading its bytes, checking both counts.
int passRecord(Connection& c, int64_t start, std::size_t& count)
{
    if (const int code = readRecordHeader(c, start, count); code != kOk) return code;
    if (!seekTo(c, start + static_cast<int64_t>(kMarkerBytes + count))) return kReadFailed;
    return readTrailer(c, count);
}

// Scans back from `pos` for the start of the text line that ends before it.
int64_t startOfPreviousLine(Connection& c, int64_t pos)
{
    char buf[4096];
    int64_t end = pos;
    bool skippedNewline = false;
    while (end > 0) {
        const int64_t from = end > static_cast<int64_t>(sizeof buf) ? end - static_cast<int64_t>(sizeof buf) : 0;
        const std::size_t n = static_cast<std::size_t>(end - from);
        if (!seekTo(c, from) || !readExactly(c, buf, n)) return -1;
        for (std::size_t i = n; i-- > 0;) {
            if (buf[i] != '\n') continue;
            const int64_t at = from + static_cast<int64_t>(i);
            if (at == pos - 1 && !skippedNewline) {
                skippedNewline = true;  // the newline that ends the previous line
                continue;
            }
            return at + 1;
        }
        end = from;
    }
    return 0;
}

int backspaceUnformatted(Connection& c, int64_t pos)
{
    if (pos < static_cast<int64_t>(2 * kMarkerBytes)) return kPositionFailed;
    int32_t n = 0;
    if (!seekTo(c, pos - static_cast<int64_t>(kMarkerBytes)) || !readMarker(c, n) || n < 0) return kPositionFailed;
    const int64_t start = pos - static_cast<int64_t>(2 * kMarkerBytes) - n;
    if (start < 0) return kPositionFailed;
    int32_t lead = 0;
    if (!seekTo(c, start) || !readMarker(c, lead) || lead != n) return kPositionFailed;
    return seekTo(c, start) ? kOk : kPositionFailed;
}

// The flags of the open of an existing file (`Old`), a new file or a new file that may not exist yet.
int openFlags(const OpenOptions& o, bool readOnly)
{
    switch (o.disposition) {
    case Disposition::Old: return readOnly ? O_RDONLY : O_RDWR;
    case Disposition::New: return O_RDWR | O_CREAT | O_TRUNC;
    case Disposition::NewExclusive: return O_RDWR | O_CREAT | O_EXCL;
    }
    return O_RDONLY;
}

// Opens again to be written the file `name` of `folder` that the run made, where its mode (as
// the umask gave it) lets no one write it: its owner may write it for the open, and it has its
// mode back at once, the descriptor keeping the access it was opened with. Any other file
// stays closed (-1, errno EACCES).
int openMadeForWriting(int folder, const char* name)
{
    const int path = ::openat(folder, name, O_PATH | O_NOFOLLOW | O_CLOEXEC);
    struct stat st;
    if (path < 0 || ::fstat(path, &st) != 0 || !S_ISREG(st.st_mode) ||
        !madeByRun().count({static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)})) {
        if (path >= 0) ::close(path);
        errno = EACCES;
        return -1;
    }
    const std::string self = "/proc/self/fd/" + std::to_string(path);
    const mode_t mode = st.st_mode & 07777;
    const int fd = ::chmod(self.c_str(), mode | S_IWUSR) == 0 ? ::open(self.c_str(), O_RDWR | O_CLOEXEC) : -1;
    const int failure = errno;
    ::chmod(self.c_str(), mode);
    ::close(path);
    errno = failure;
    return fd;
}

// Opens again the file the run made under the temporary name of the staged list's entry
// `slot`, through the folder that entry holds, never by its name: the file only, `made`, never
// one put under its name since, nor one its folder, moved or replaced, now holds.
std::FILE* reopenMade(int slot, const std::pair<uint64_t, uint64_t>& made, bool readOnly)
{
    if (slot < 0) {
        errno = ENOENT;
        return nullptr;
    }
    const StagedEntry& e = stagedEntries[slot];
    int fd = ::openat(e.folder, e.temporary, (readOnly ? O_RDONLY : O_RDWR) | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == EACCES && !readOnly) fd = openMadeForWriting(e.folder, e.temporary);
    struct stat st;
    if (fd >= 0 && (::fstat(fd, &st) != 0 || static_cast<uint64_t>(st.st_dev) != made.first ||
                    static_cast<uint64_t>(st.st_ino) != made.second)) {
        ::close(fd);
        errno = ESTALE;
        return nullptr;
    }
    std::FILE* f = fd >= 0 ? ::fdopen(fd, readOnly ? "rb" : "r+b") : nullptr;
    if (fd >= 0 && !f) ::close(fd);
    return f;
}

// Whether a file of this status is refused, opened with `flags`: a FIFO or a socket, which a
// read could wait on for good, and a device read as an input.
bool refusedKind(const struct stat& st, int flags)
{
    if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) return true;
    return !S_ISREG(st.st_mode) && (flags & O_ACCMODE) == O_RDONLY;
}

// Opens `name` through the walk of its name (fileio/pathwalk.h). A file of a kind refused
// (refusedKind) is refused with errno 0, never waited on: it is opened without blocking, and
// looked at before anything is read.
std::FILE* openWalkedFile(const std::string& name, int flags)
{
    int fd = pathwalk::openWalked(name, flags | O_NONBLOCK, 0666);
    heldfolders::Place at;
    if (fd < 0 && errno == EACCES && flags == O_RDWR && heldfolders::place(name, at))
        fd = openMadeForWriting(at.folder, at.name.c_str());
    if (fd < 0) return nullptr;
    struct stat st;
    if (::fstat(fd, &st) != 0 || refusedKind(st, flags) || ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        ::close(fd);
        errno = 0;
        return nullptr;
    }
    std::FILE* f = ::fdopen(fd, (flags & O_ACCMODE) == O_RDONLY ? "rb" : "r+b");
    if (!f) ::close(fd);
    return f;
}

// Opens the file of a connection: a staged file created beside `target` (its name into
// `onDisk`), an output the run holds for its commit opened again (a held output opened to be
// written is no longer complete), a listed new file, or the file `onDisk` through its walk.
std::FILE* openOnDisk(const OpenOptions& options, bool staged, bool readOnly, const std::string& target,
                      std::string& onDisk)
{
    if (staged) return createStaged(target, onDisk);
    if (const auto held = findHeld(target); options.disposition == Disposition::Old && held != heldOutputs().end()) {
        if (!readOnly) held->complete = false;
        return reopenMade(held->slot, held->fileId, readOnly);
    }
    if (options.listed && options.disposition == Disposition::NewExclusive) return createListed(onDisk);
    return openWalkedFile(onDisk, openFlags(options, readOnly));
}

bool isDirectory(const std::string& name)
{
    struct stat st;
    return pathwalk::statWalked(name, st) && S_ISDIR(st.st_mode);
}

std::FILE* terminalOutput() { return terminalOut ? terminalOut : stdout; }

// A held output written anew: the run's earlier version of it goes.
void dropHeld(std::string_view name)
{
    const auto it = findHeld(name);
    if (it == heldOutputs().end()) return;
    removeMade(it->path, it->fileId);
    unlistStaged(it->slot);
    heldOutputs().erase(it);
}

}  // namespace

int open(int unit, std::string_view name, const OpenOptions& options)
{
    if (unit < 1 || unit > kLargestUnit) return kBadUnit;
    if (find(unit)) return kAlreadyConnected;
    if (options.form == Form::Direct && options.recordLength < 1) return kWrongForm;
    const std::string path(name);
    // A name with a NUL byte would open another file than the one named.
    if (path.empty() || path.find('\0') != std::string::npos) return kOpenFailed;
    if (isDirectory(path)) {
        lastOpenRefusal = {path, EISDIR};
        return kOpenFailed;
    }

    // A new file of a name that is a link is staged beside the file the link leads to, and
    // put in its place: the user's link stays, and leads to the new file.
    const bool staged = options.staged && options.disposition != Disposition::Old;
    if (staged) dropHeld(path);
    // A staged or held file of the run is read back under its temporary name.
    std::string onDisk = options.disposition == Disposition::Old ? diskName(path) : path;
    const std::string target = staged ? ownfiles::linkTarget(path) : path;
    bool readOnly = options.readOnly && options.disposition == Disposition::Old;
    // An input is read from the file held since its first open; a name written anew is no input.
    const bool input = readOnly && onDisk == path;
    if (!input) releaseInput(path);
    bool held = false;
    std::FILE* f = input ? reopenInput(path, held) : nullptr;
    if (!held) f = openOnDisk(options, staged, readOnly, target, onDisk);
    // An existing file that may not be written is still opened, for reading only.
    if (!f && options.disposition == Disposition::Old && !readOnly && (errno == EACCES || errno == EROFS)) {
        readOnly = true;
        f = openOnDisk(options, false, true, target, onDisk);
    }
    if (!f) {
        lastOpenRefusal = {path, errno};
        return errno == EEXIST ? kExists : kOpenFailed;
    }
    if (input) holdInput(path, f);

    Connection c;
    c.file = f;
    c.name = path;
    c.target = target;
    c.path = onDisk;
    c.staged = staged;
    if (staged) c.slot = listStaged(onDisk);
    c.options = options;
    c.readOnly = readOnly;
    c.buffer = std::make_unique_for_overwrite<char[]>(kBufferBytes);  // the C library writes before it reads
    struct stat st {};
    if (fstat(fileno(f), &st) == 0) c.fileId = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
    if (options.disposition != Disposition::Old) madeByRun().insert(c.fileId);
    if (options.earlier != nullptr && options.disposition != Disposition::Old)
        ownfiles::takePermissions(fileno(f), *options.earlier);
    stampAnew(c);
    std::setvbuf(f, c.buffer.get(), _IOFBF, kBufferBytes);
    table().emplace(unit, std::move(c));
    return kOk;
}

namespace {

// The staged file of `c` takes the permissions of the earlier file at `target` it is to
// replace, where that file lends them.
void takeEarlierPermissions(const Connection& c, const std::string& target)
{
    struct stat earlier;
    if (ownfiles::lendsPermissions(target, earlier)) ownfiles::takePermissions(fileno(c.file), earlier);
}

// Puts a staged file complete under its name, or holds it for the commit; an incomplete one
// (a write of it failed, or its last buffer could not be written) goes, and whatever stands
// under its name stays.
int settleStaged(Connection& c, bool closed)
{
    const bool whole = closed && c.failedErrnum == 0;
    if (whole && holdingForCommit) {
        heldOutputs().push_back({c.name, c.path, c.target, c.slot, c.fileId});
        return kOk;
    }
    unlistStaged(c.slot);
    if (whole && heldfolders::renameHeld(c.path, c.target)) return kOk;
    if (whole) keepFailure(c, errno);
    unlinkMade(c.path);
    return kCloseFailed;
}

}  // namespace

int close(int unit, bool keep)
{
    auto it = table().find(unit);
    if (it == table().end()) return kOk;
    Connection c = std::move(it->second);
    table().erase(it);
    // What a file to be deleted still holds in its buffer is never written.
    if (!keep) __fpurge(c.file);
    // A staged file put in place as it closes replaces the earlier file now (a held one, at the commit).
    if (keep && c.staged && !holdingForCommit) takeEarlierPermissions(c, c.target);
    beginNoting();
    const bool closed = std::fclose(c.file) == 0;
    if (!closed && errno != 0) keepFailure(c, errno);
    if (!keep) {
        unlistStaged(c.slot);
        const bool gone = unlinkMade(c.path);
        // A held output read back and deleted is no longer held.
        if (c.path != c.name) dropHeld(c.name);
        return gone ? kOk : kCloseFailed;
    }
    if (c.staged) return settleStaged(c, closed);
    return closed ? kOk : kCloseFailed;
}

void holdOutputsForCommit() { holdingForCommit = true; }

void markComplete(std::string_view name)
{
    const auto held = findHeld(name);
    if (held == heldOutputs().end()) return;
    // Still open to be written through a unit: its writer has not closed it.
    for (const auto& [unit, c] : table())
        if (c.fileId == held->fileId && !c.readOnly) return;
    held->complete = true;
}

std::vector<std::string> discardIncomplete()
{
    std::vector<std::string> gone;
    auto& held = heldOutputs();
    for (auto it = held.begin(); it != held.end();) {
        if (it->complete) {
            ++it;
            continue;
        }
        removeMade(it->path, it->fileId);
        unlistStaged(it->slot);
        gone.push_back(it->path);
        it = held.erase(it);
    }
    return gone;
}

std::vector<OsFailure> takeFilesLeft() { return std::exchange(filesLeft(), {}); }

void holdInputs() { holdingInputs = true; }

int commitOutputs()
{
    std::vector<CommitOutput> outputs;
    for (const Held& h : heldOutputs()) outputs.push_back({h.name, h.path, h.target, h.fileId.first, h.fileId.second});
    CommitFailure failure;
    lastCommit = foundationSlots().commitTogether(outputs, failure);
    if (lastCommit != CommitResult::done) {
        lastCommitFailure = failure;
        if (failure.errnum != 0) {
            lastFailure = {failure.name, failure.errnum};
            if (firstFailure.errnum == 0) firstFailure = lastFailure;
        }
        discardOutputs();  // none was put in place
        return kCloseFailed;
    }
    for (const Held& h : heldOutputs()) unlistStaged(h.slot);
    heldOutputs().clear();
    return kOk;
}

const CommitFailure& commitFailure() { return lastCommitFailure; }
CommitResult commitResult() { return lastCommit; }

std::vector<std::string> heldNames()
{
    std::vector<std::string> names;
    for (const Held& h : heldOutputs()) names.push_back(h.name);
    return names;
}

void discardOutputs()
{
    for (const Held& h : heldOutputs()) {
        removeMade(h.path, h.fileId);
        unlistStaged(h.slot);
    }
    heldOutputs().clear();
}

int openAside(int unit, std::string_view name, OpenOptions options)
{
    options.staged = true;
    const int code = open(unit, name, options);
    if (Connection* c = code == kOk ? find(unit) : nullptr) c->name = c->path;
    return code;
}

int placeStaged(int unit, const std::string& under)
{
    Connection* c = find(unit);
    if (!c || !c->staged) return kNotConnected;
    const std::string to = ownfiles::linkTarget(under);
    releaseInput(under);
    beginNoting();
    if (!writeOut(*c)) return kWriteFailed;
    takeEarlierPermissions(*c, to);
    if (!heldfolders::renameHeld(c->path, to)) {
        keepFailure(*c, errno);
        return kCloseFailed;
    }
    unlistStaged(c->slot);
    c->slot = -1;
    c->staged = false;
    c->name = under;
    c->path = c->target = to;
    return kOk;
}

OsFailure takeOsFailure()
{
    OsFailure failure = lastFailure;
    lastFailure = {};
    return failure;
}

const OsFailure& firstOsFailure() { return firstFailure; }

OsFailure takeOpenRefusal()
{
    OsFailure failure = lastOpenRefusal;
    lastOpenRefusal = {};
    return failure;
}

bool osFailurePending() { return lastFailure.errnum != 0; }

bool isConnected(int unit) { return find(unit) != nullptr; }

std::string connectedName(int unit)
{
    const Connection* c = find(unit);
    return c ? c->name : std::string();
}

std::string diskName(std::string_view name)
{
    if (const Connection* c = findStaged(name)) return c->path;
    const auto held = findHeld(name);
    return held != heldOutputs().end() ? held->path : std::string(name);
}

int unitNamed(std::string_view name)
{
    for (const auto& [unit, c] : table()) {
        if (c.name == name) return unit;
    }
    return 0;
}

std::vector<std::string> stagedNames()
{
    std::vector<std::string> names;
    for (const auto& [unit, c] : table()) {
        if (c.staged) names.push_back(c.name);
    }
    return names;
}

int64_t linesPassed(int unit)
{
    const Connection* c = find(unit);
    return c ? c->line : 0;
}

bool atEndOfFile(int unit)
{
    const Connection* c = find(unit);
    return c && c->afterEnd;
}

Form connectedForm(int unit)
{
    const Connection* c = find(unit);
    return c ? c->options.form : Form::Formatted;
}

int32_t recordLength(int unit)
{
    const Connection* c = find(unit);
    return c && c->options.form == Form::Direct ? c->options.recordLength : 0;
}

namespace {

int rewindUnnoted(int unit)
{
    Connection* c = find(unit);
    if (!c) return kOk;
    if (c->options.form == Form::Direct) return kWrongForm;
    if (!dropReadAhead(*c) || !switchTo(*c, LastOp::None) || !seekTo(*c, 0)) return kPositionFailed;
    c->afterEnd = false;
    c->line = 0;
    return kOk;
}

int backspaceUnnoted(int unit)
{
    Connection* c = find(unit);
    if (!c) return kNotConnected;
    if (!isSequential(*c)) return kWrongForm;
    if (!switchTo(*c, LastOp::None)) return kPositionFailed;
    if (c->afterEnd) {  // back over the end of file only: the position is after the last record
        c->afterEnd = false;
        return kOk;
    }
    const int64_t pos = position(*c);
    if (pos < 0) return kPositionFailed;
    if (pos == 0) return kOk;
    if (c->options.form == Form::Unformatted) return backspaceUnformatted(*c, pos);
    const int64_t start = startOfPreviousLine(*c, pos);
    if (start < 0 || !seekTo(*c, start)) return kPositionFailed;
    if (c->line > 0) --c->line;
    return kOk;
}

int truncateUnnoted(int unit, int64_t size)
{
    Connection* c = find(unit);
    if (!c) return kNotConnected;
    if (!isSequential(*c)) return kWrongForm;
    if (c->readOnly) return kWriteFailed;
    __fpurge(c->file);
    c->last = LastOp::None;
    stampAnew(*c);
    c->knownSize = -1;
    c->afterEnd = false;
    if (size < 0 || ftruncate(fileno(c->file), static_cast<off_t>(size)) != 0 || !seekTo(*c, size))
        return kPositionFailed;
    return kOk;
}

int endfileUnnoted(int unit)
{
    Connection* c = find(unit);
    if (!c) return kNotConnected;
    if (!isSequential(*c)) return kWrongForm;
    if (c->readOnly) return kWriteFailed;
    if (!switchTo(*c, LastOp::Write)) return kPositionFailed;
    const int64_t pos = position(*c);
    if (pos < 0 || !truncateAt(*c, pos)) return kPositionFailed;
    c->afterEnd = true;
    return kOk;
}

int writeLineUnnoted(int unit, std::string_view line)
{
    if (unit == kConsoleError) return writeConsoleError(line);
    Connection* c = find(unit);
    if (!c) return kNotConnected;
    if (c->options.form != Form::Formatted) return kWrongForm;
    if (const int code = prepareSequentialWrite(*c); code != kOk) return code;
    ++c->line;
    return writeTextLine(c->file, line);
}

}  // namespace

int readLine(int unit, std::string& line)
{
    line.clear();
    Connection* c = find(unit);
    if (!c) return kNotConnected;
    if (const int code = prepareRead(*c, Form::Formatted); code != kOk) return code;
    const int code = readTextLine(c->file, line);
    if (code == kEndOfFile) c->afterEnd = true;
    if (code == kOk) ++c->line;
    return code;
}

namespace {

int writeRecordUnnoted(int unit, const void* bytes, std::size_t count)
{
    Connection* c = find(unit);
    if (!c) return kNotConnected;
    if (c->options.form != Form::Unformatted) return kWrongForm;
    if (count > static_cast<std::size_t>(INT32_MAX - 2 * kMarkerBytes)) return kRecordTooLong;
    if (const int code = prepareSequentialWrite(*c); code != kOk) return code;
    unsigned char marker[kMarkerBytes];
    putInt32LE(marker, static_cast<int32_t>(count));
    if (std::fwrite(marker, 1, kMarkerBytes, c->file) != kMarkerBytes ||
        (count > 0 && std::fwrite(bytes, 1, count, c->file) != count) ||
        std::fwrite(marker, 1, kMarkerBytes, c->file) != kMarkerBytes)
        return kWriteFailed;
    return kOk;
}

}  // namespace

namespace {

// The first `most` bytes of the next record into `bytes`, as readRecordStart; `bytes` is
// left unspecified on a failure. The vector is resized from what it holds, not from empty:
// one that a caller reads record after record into has only its growth zeroed before the
// bytes read overwrite it, rather than the whole of every record.
int readRecordInto(int unit, std::size_t most, std::vector<unsigned char>& bytes)
{
    Connection* c = find(unit);
    if (!c) return kNotConnected;
    if (const int code = prepareRead(*c, Form::Unformatted); code != kOk) return code;
    const int64_t start = position(*c);
    std::size_t count = 0;
    if (const int code = readRecordHeader(*c, start, count); code != kOk) return failAt(*c, start, code);
    bytes.resize(std::min(most, count));
    const int64_t end = start + static_cast<int64_t>(kMarkerBytes + count);
    if (!readExactly(*c, bytes.data(), bytes.size()) || (bytes.size() < count && !seekTo(*c, end)) ||
        readTrailer(*c, count) != kOk)
        return failAt(*c, start, kReadFailed);
    return kOk;
}

}  // namespace

int readRecord(int unit, std::vector<unsigned char>& bytes) { return readRecordStart(unit, SIZE_MAX, bytes); }

int readRecordStart(int unit, std::size_t most, std::vector<unsigned char>& bytes)
{
    const int code = readRecordInto(unit, most, bytes);
    if (code != kOk) bytes.clear();
    return code;
}

int64_t tell(int unit)
{
    Connection* c = find(unit);
    if (!c || c->options.form != Form::Unformatted) return -1;
    return position(*c);
}

namespace {

int seekUnnoted(int unit, int64_t offset)
{
    Connection* c = find(unit);
    if (!c) return kNotConnected;
    if (c->options.form != Form::Unformatted) return kWrongForm;
    if (offset < 0 || !dropReadAhead(*c) || !switchTo(*c, LastOp::None) || !seekTo(*c, offset)) return kPositionFailed;
    c->afterEnd = false;
    return kOk;
}

}  // namespace

uint64_t contentStamp(int unit)
{
    const Connection* c = find(unit);
    return c ? std::max(c->stamp, fileStamps()[c->fileId]) : 0;
}

FileState fileState(int unit)
{
    const Connection* c = find(unit);
    struct stat st {};
    if (!c || fstat(fileno(c->file), &st) != 0) return {};
    return {static_cast<int64_t>(st.st_size),
            static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + static_cast<int64_t>(st.st_mtim.tv_nsec)};
}

int peekRecordLength(int unit, std::size_t& count)
{
    count = 0;
    Connection* c = find(unit);
    if (!c) return kNotConnected;
    if (const int code = prepareRead(*c, Form::Unformatted); code != kOk) return code;
    const int64_t start = position(*c);
    const int code = passRecord(*c, start, count);
    if (code != kOk) count = 0;
    return failAt(*c, start, code);
}

int skipRecord(int unit)
{
    Connection* c = find(unit);
    if (!c) return kNotConnected;
    if (const int code = prepareRead(*c, Form::Unformatted); code != kOk) return code;
    const int64_t start = position(*c);
    std::size_t count = 0;
    const int code = passRecord(*c, start, count);
    return code == kOk ? kOk : failAt(*c, start, code);
}

namespace {

// Writes `count` copies of `pad`, a block at a time.
bool writePadding(std::FILE* file, char pad, std::size_t count)
{
    char block[512];
    std::memset(block, pad, std::min(count, sizeof block));
    while (count > 0) {
        const std::size_t n = std::min(count, sizeof block);
        if (std::fwrite(block, 1, n, file) != n) return false;
        count -= n;
    }
    return true;
}

int writeDirectUnnoted(int unit, int32_t rec, const void* bytes, std::size_t count)
{
    Connection* c = find(unit);
    if (!c) return kNotConnected;
    if (c->options.form != Form::Direct) return kWrongForm;
    if (c->readOnly) return kWriteFailed;
    if (rec < 1) return kBadRecordNumber;
    const std::size_t length = static_cast<std::size_t>(c->options.recordLength);
    if (count > length) return kRecordTooLong;
    const int64_t start = static_cast<int64_t>(rec - 1) * static_cast<int64_t>(length);
    const bool follows = c->last == LastOp::Write && c->directAt == start;
    c->directAt = -1;  // until this record is whole
    if (!switchTo(*c, LastOp::Write) || (!follows && !seekTo(*c, start))) return kPositionFailed;
    if (std::fwrite(bytes, 1, count, c->file) != count) return kWriteFailed;
    if (!writePadding(c->file, c->options.textRecords ? ' ' : '\0', length - count)) return kWriteFailed;
    c->directAt = start + static_cast<int64_t>(length);
    return kOk;
}

}  // namespace

int readDirect(int unit, int32_t rec, void* bytes, std::size_t count)
{
    Connection* c = find(unit);
    if (!c) return kNotConnected;
    if (c->options.form != Form::Direct) return kWrongForm;
    const int64_t length = c->options.recordLength;
    if (count > static_cast<std::size_t>(length)) return kRecordTooLong;
    const int64_t size = currentSize(*c);
    if (size < 0) return kReadFailed;
    if (rec < 1 || static_cast<int64_t>(rec) * length > size) return kBadRecordNumber;
    const int64_t start = static_cast<int64_t>(rec - 1) * length;
    const bool follows = c->last == LastOp::Read && c->directAt == start;
    c->directAt = -1;  // until this record is read
    if (!switchTo(*c, LastOp::Read) || !catchUp(*c) || (!follows && !seekTo(*c, start))) return kPositionFailed;
    if (!readExactly(*c, bytes, count)) return kReadFailed;
    c->directAt = start + static_cast<int64_t>(count);
    return kOk;
}

int readBytes(int unit, void* bytes, std::size_t count, std::size_t& got)
{
    got = 0;
    Connection* c = find(unit);
    if (!c) return kNotConnected;
    if (const int code = prepareRead(*c, Form::Stream); code != kOk) return code;
    got = std::fread(bytes, 1, count, c->file);
    if (got == count) return kOk;
    return std::ferror(c->file) ? kReadFailed : kEndOfFile;
}

namespace {

int writeBytesUnnoted(int unit, const void* bytes, std::size_t count)
{
    Connection* c = find(unit);
    if (!c) return kNotConnected;
    if (c->options.form != Form::Stream) return kWrongForm;
    if (c->readOnly) return kWriteFailed;
    if (!switchTo(*c, LastOp::Write)) return kPositionFailed;
    if (count == 0) return kOk;  // an empty write may come with no buffer at all
    return std::fwrite(bytes, 1, count, c->file) == count ? kOk : kWriteFailed;
}

}  // namespace

int64_t fileSize(int unit)
{
    Connection* c = find(unit);
    return c ? currentSize(*c) : -1;
}

bool fileExists(std::string_view name)
{
    struct stat st;
    if (const auto held = findHeld(name); held != heldOutputs().end()) {
        // Through the folder the run holds, wherever it is now.
        if (held->slot < 0) return false;
        const StagedEntry& e = stagedEntries[held->slot];
        return ::fstatat(e.folder, e.temporary, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
               static_cast<uint64_t>(st.st_dev) == held->fileId.first && static_cast<uint64_t>(st.st_ino) == held->fileId.second;
    }
    return !name.empty() && pathwalk::statWalked(diskName(name), st);
}

bool removeFile(std::string_view name)
{
    if (name.empty()) return false;
    const std::string onDisk = diskName(name);
    releaseInput(onDisk);
    const bool removed = heldfolders::unlinkHeld(onDisk);
    if (onDisk != name) dropHeld(name);
    return removed;
}

bool removeMadeFile(std::string_view name)
{
    if (findHeld(name) != heldOutputs().end()) {
        dropHeld(name);
        return true;
    }
    heldfolders::Place at;
    struct stat st;
    if (name.empty() || !heldfolders::place(diskName(name), at) ||
        ::fstatat(at.folder, at.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
        !madeByRun().count({static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)}))
        return false;
    releaseInput(std::string(name));
    return ::unlinkat(at.folder, at.name.c_str(), 0) == 0;
}

std::string iostatMessage(int iostat)
{
    switch (iostat) {
    case kOk: return "";
    case kEndOfFile: return "End of file";
    case kNotConnected: return "No file is connected to the unit";
    case kAlreadyConnected: return "The unit is already connected to a file";
    case kOpenFailed: return "Cannot open the file (missing, a folder, or no permission)";
    case kExists: return "The file already exists";
    case kWrongForm: return "The operation does not fit the form or access of the connection";
    case kReadFailed: return "Read error: the record is damaged or incomplete";
    case kWriteFailed: return "Write error (is the disk full, or the file read-only?)";
    case kRecordTooLong: return "The record is longer than the connection allows";
    case kBadRecordNumber: return "The record number is outside the file";
    case kCloseFailed: return "Cannot close or delete the file";
    case kPositionFailed: return "Cannot position the file";
    case kBadUnit: return "The unit number is outside the allowed range";
    default: {
        std::string text = "Unknown input/output error ";
        return text += std::to_string(iostat);
    }
    }
}

void setTerminalOutput(std::FILE* out)
{
    terminalOut = out;
    readerGone = false;
    judgedOutput = nullptr;
}
void setTerminalInput(std::FILE* in) { terminalIn = in; }

namespace {

// Whether each terminal line goes to the system as it is written. A terminal, a pipe or a
// device may have a reader that follows the run as it goes (and a device may refuse a line,
// which its writer then reports at once). A regular file takes the lines in blocks, as the
// log file does: a line written out on its own costs a call to the system, and a run writes
// thousands. A block goes out before a read from the terminal, before a line on the error
// console and at the end of the run (flushTerminal).
bool eachLineGoesOut(std::FILE* out)
{
    if (out != judgedOutput) {
        struct stat st {};
        const int fd = fileno(out);
        eachLineOut = fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode);
        judgedOutput = out;
    }
    return eachLineOut;
}

}  // namespace

namespace {

// Set while the terminal's streams are being written or read: the C library's state of them
// is whole only outside such a call.
volatile std::sig_atomic_t usingTerminal = 0;

struct UsingTerminal {
    UsingTerminal() { usingTerminal = 1; }
    ~UsingTerminal() { usingTerminal = 0; }
};

}  // namespace

void writeOutTerminalAtAbort()
{
    if (!usingTerminal) std::fflush(terminalOutput());
}

void writeOutAtAbort(int unit, std::string_view line)
{
    const Connection* c = find(unit);
    if (!c) return;
    std::fflush(c->file);
    [[maybe_unused]] const ssize_t n = ::write(fileno(c->file), line.data(), line.size());
}

namespace {

int writeTerminalLine(std::string_view line)
{
    const UsingTerminal using_;
    std::FILE* out = terminalOutput();
    const int code = writeTextLine(out, line);
    if (code != kOk) return code;
    // A block that could not be written leaves the stream's error set: every later line
    // fails too, as it would written out on its own.
    if (!eachLineGoesOut(out)) return std::ferror(out) ? kWriteFailed : code;
    return std::fflush(out) != 0 ? kWriteFailed : code;
}

// A write to a reader that has gone brought SIGPIPE with its failure: the run stops as the
// signal stops it, not as a failed write does, and the lines that follow, the stop's among
// them, go to the log alone.
int stopIfTheReaderWentAway(int code)
{
    if (code == kOk || errno != EPIPE) return code;
    readerGone = true;
    reachSafePoint();
    return kOk;
}

}  // namespace

int writeTerminal(std::string_view line)
{
    reachSafePoint();
    if (readerGone) return kOk;
    return stopIfTheReaderWentAway(writeTerminalLine(line));
}

int flushTerminal()
{
    if (readerGone) return kOk;
    int code = kOk;
    {
        const UsingTerminal using_;
        code = std::fflush(terminalOutput()) == 0 ? kOk : kWriteFailed;
    }
    return stopIfTheReaderWentAway(code);
}

int writeConsoleError(std::string_view line)
{
    const UsingTerminal using_;
    std::fflush(terminalOutput());  // keep the two console streams in order
    const int code = writeTextLine(stderr, line);
    return code == kOk && std::fflush(stderr) != 0 ? kWriteFailed : code;
}

int readTerminal(std::string& line)
{
    const UsingTerminal using_;
    std::fflush(terminalOutput());  // a prompt is seen before the answer is awaited
    return readTextLine(terminalIn ? terminalIn : stdin, line);
}


void closeAll()
{
    while (!table().empty()) close(table().begin()->first, true);
    commitOutputs();
    holdingForCommit = false;
    for (const auto& [name, fd] : heldInputs()) ::close(fd);
    heldInputs().clear();
    holdingInputs = false;
    lastFailure = firstFailure = {};
}

void removeStagedFiles()
{
    for (StagedEntry& e : stagedEntries)
        if (e.used) ::unlinkat(e.folder, e.temporary, 0);
}

// The operations that may fail for a reason of the system keep it for the report.
int rewind(int unit)
{
    beginNoting();
    return noted(unit, rewindUnnoted(unit));
}

int backspace(int unit)
{
    beginNoting();
    return noted(unit, backspaceUnnoted(unit));
}

int endfile(int unit)
{
    beginNoting();
    return noted(unit, endfileUnnoted(unit));
}

int truncate(int unit, int64_t size)
{
    beginNoting();
    return noted(unit, truncateUnnoted(unit, size));
}

int flush(int unit)
{
    beginNoting();
    const Connection* c = find(unit);
    if (!c) return kNotConnected;
    return noted(unit, std::fflush(c->file) == 0 ? kOk : kWriteFailed);
}

int writeLine(int unit, std::string_view line)
{
    reachSafePoint();
    beginNoting();
    return noted(unit, writeLineUnnoted(unit, line));
}

int writeRecord(int unit, const void* bytes, std::size_t count)
{
    reachSafePoint();
    beginNoting();
    return noted(unit, writeRecordUnnoted(unit, bytes, count));
}

int seek(int unit, int64_t offset)
{
    beginNoting();
    return noted(unit, seekUnnoted(unit, offset));
}

int writeDirect(int unit, int32_t rec, const void* bytes, std::size_t count)
{
    reachSafePoint();
    beginNoting();
    return noted(unit, writeDirectUnnoted(unit, rec, bytes, count));
}

int writeBytes(int unit, const void* bytes, std::size_t count)
{
    reachSafePoint();
    beginNoting();
    return noted(unit, writeBytesUnnoted(unit, bytes, count));
}

}  // namespace unitio
