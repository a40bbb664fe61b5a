// The platform file layer: files connected to unit numbers, as the system's unit table
// hands them out (units 51 to 290), plus the console. Every operation returns an
// input/output status value ("iostat"): 0 success, -1 end of file, a positive code for
// an error (its text comes from `iostatMessage`). Nothing here writes messages or
// status texts; the system's operations above it do.
//
// Forms of connection:
//   Formatted   sequential text lines; a trailing carriage return is dropped on input,
//               so that files made on Windows read the same.
//   Unformatted sequential records, each a 4-byte little-endian byte count, the bytes,
//               and the same count again.
//   Direct      records of a fixed length, by record number (1-based).
//   Stream      raw bytes (used only to convert files of another record convention).
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace unitio {

inline constexpr int kConsoleError = 0;  // unit 0: the console's error stream

// Codes of the positive input/output status values this layer reports.
enum Iostat : int {
    kOk = 0,
    kEndOfFile = -1,
    kNotConnected = 101,   // no file is connected to the unit
    kAlreadyConnected,     // the unit already has a file
    kOpenFailed,           // the file could not be opened (missing, no permission, ...)
    kExists,               // opening "new" exclusively found the file already there
    kWrongForm,            // the operation does not fit the connection's form or access
    kReadFailed,           // the read failed or the record's framing is damaged
    kWriteFailed,          // the write failed (a full disk, ...)
    kRecordTooLong,        // a record longer than the connection allows
    kBadRecordNumber,      // a direct-access record number below 1 or beyond the file
    kCloseFailed,          // the file could not be closed or deleted
    kPositionFailed,       // rewind, backspace or end of file failed
    kBadUnit,              // a unit number outside the table
};

enum class Form { Formatted, Unformatted, Direct, Stream };
enum class Disposition { Old, New, NewExclusive };

struct OpenOptions {
    Form form = Form::Formatted;
    Disposition disposition = Disposition::Old;
    bool readOnly = false;
    int32_t recordLength = 0;  // Direct: bytes per record
    bool textRecords = false;  // Direct: formatted records, so a short write is blank-padded
    // New: the file is written under a temporary name in its folder ("<name>.<process>.part")
    // and renamed to `name` only when it is closed to be kept, or, while the run holds its
    // outputs, at the commit: no incomplete file ever stands under its name, and a file of
    // the name already there stays until the rename replaces it. A name that is a link is
    // staged beside the file the link leads to, which the rename replaces. The temporary name
    // is listed in the run's claims before the file has it (fileio/runclaim.h).
    bool staged = false;
    // NewExclusive: the file is listed in the run's claims before it has its name
    // (fileio/runclaim.h), so that a run that finds this one killed deletes it.
    bool listed = false;
    // New: the earlier file of the name, whose permissions (and owner, where the run may give
    // it) the new file takes; none when null.
    const struct stat* earlier = nullptr;
};

// Connects `name` to `unit`. Old: the file must exist; it is opened for reading and
// writing, or for reading only when that is asked or the file may not be written.
// New: any file of the name is replaced. NewExclusive: fails with kExists when the file
// (or a link) is there already. A folder is never opened.
int open(int unit, std::string_view name, const OpenOptions& options);
// Disconnects the unit, keeping or deleting its file; a unit with no file is left as it is.
int close(int unit, bool keep);
bool isConnected(int unit);
// The name the unit's file was opened with; empty when none.
std::string connectedName(int unit);
Form connectedForm(int unit);
// Formatted: the number of the line last read or written, counted from the file's start
// (0 at the start and after a rewind; a backspace goes back one).
int64_t linesPassed(int unit);
// Whether the last read of the unit met the end of its file.
bool atEndOfFile(int unit);
int32_t recordLength(int unit);  // Direct connections; 0 otherwise

// Where the file of `name` is on disk now: the temporary name of a staged file still being
// written or held for the commit, otherwise `name` itself.
std::string diskName(std::string_view name);
// The unit connected to the file of `name` (0 when none).
int unitNamed(std::string_view name);
// The names of the staged files still connected (each is incomplete).
std::vector<std::string> stagedNames();

// Sequential positioning. Rewinding a unit with no file does nothing.
int rewind(int unit);
int backspace(int unit);  // one record or line back
int endfile(int unit);    // truncates the file at the current position
int flush(int unit);      // writes what the unit holds back to its file
// Cuts the file back to its first `size` bytes, dropping what the unit still holds
// unwritten, and leaves the position at the new end: lines that could not all be written
// are taken back whole.
int truncate(int unit, int64_t size);

// Formatted sequential. A line read keeps at most its first kLongestLine characters (far
// more than any text of the system holds); the rest of a longer line is passed over.
inline constexpr std::size_t kLongestLine = 1u << 20;
int writeLine(int unit, std::string_view line);
int readLine(int unit, std::string& line);

// Unformatted sequential.
int writeRecord(int unit, const void* bytes, std::size_t count);
int readRecord(int unit, std::vector<unsigned char>& bytes);
// Reads the first `most` bytes of the next record (all of a shorter one) and passes over
// the rest, with the checks of readRecord.
int readRecordStart(int unit, std::size_t most, std::vector<unsigned char>& bytes);
// Reads only the length of the next record and leaves the position unchanged.
int peekRecordLength(int unit, std::size_t& count);
// Skips the next record without reading its bytes.
int skipRecord(int unit);

// Unformatted sequential: the byte position (-1 when the unit has none), and a move to a
// position that tell gave (the start or end of a record); seek clears the end-of-file state.
int64_t tell(int unit);
int seek(int unit, int64_t offset);
// A number given anew whenever the unit is opened or written through, or its file is
// opened or written through another unit; never given twice in a run (0 for a unit with
// no file): what was learnt of a file's contents through the unit holds only while the
// stamp stays the same.
uint64_t contentStamp(int unit);
// A file's size and modification time (nanoseconds); -1 when unknown.
struct FileState {
    int64_t size = -1;
    int64_t modifiedNs = -1;
    bool operator==(const FileState&) const = default;
};
// The unit's file as the platform sees it now, so that a change made behind the unit (by
// another program) shows.
FileState fileState(int unit);

// Direct access: record `rec` (1-based) of exactly recordLength bytes; a shorter
// write is padded with blanks (formatted) or zero bytes.
int writeDirect(int unit, int32_t rec, const void* bytes, std::size_t count);
int readDirect(int unit, int32_t rec, void* bytes, std::size_t count);

// Raw bytes.
int readBytes(int unit, void* bytes, std::size_t count, std::size_t& got);
int writeBytes(int unit, const void* bytes, std::size_t count);
int64_t fileSize(int unit);

// File system enquiries. Removing a staged file still being written, or one held for the
// commit, removes the run's file and leaves what stands under its name.
bool removeFile(std::string_view name);
// Deletes the file of `name` when it is one the run created, through the folder the run holds
// (though that folder was moved since): a file put under its name since stays. Whether it went.
bool removeMadeFile(std::string_view name);
// Whether a file of the name exists; a staged file still being written or held does.
bool fileExists(std::string_view name);

// The run's outputs reach their names together, at its end. From this call on, a staged file
// closed to be kept is held under its temporary name (where the run reads it back and writes
// it again) until commitOutputs renames every one into place, or discardOutputs deletes
// them; until then nothing under an output's name changes.
void holdOutputsForCommit();
// From this call until closeAll, a file opened to be read (an existing file, read only) is
// held by a descriptor, and every later open of its name to read it reads that same file,
// though its name leads to another since: a run never mixes two versions of an input. A name
// the run opens to write, or deletes, is held no longer.
void holdInputs();
// What the file layer hands the commit of its held outputs, one for each, and what the commit
// tells it back (the slot commitTogether, core/slots.h: the commit stands above this layer).
struct CommitOutput {
    std::string name;       // as the run named it
    std::string temporary;  // the complete file, beside `target`
    std::string target;     // where it goes: `name`, or the file the link `name` led to when staged
    // The identity of the file the run made under `temporary` (from its open descriptor): the
    // commit renames that file only, never one put under its name since.
    uint64_t device = 0;
    uint64_t inode = 0;
};

enum class CommitResult {
    done,        // every output is under its final name
    refused,     // nothing was renamed: every earlier file is as it was
    rolledBack,  // a rename failed and every earlier file is back
    mixed,       // a rename failed and an earlier file could not be put back: the record stays
};

struct CommitFailure {
    std::string name;
    int errnum = 0;      // the system's reason, when it gave one
    std::string reason;  // otherwise: what became of the name since it was planned
};

// Renames every held output into place, all or nothing (the slot commitTogether). When
// the commit fails, no output is put in place and every one is deleted; the failure is kept
// (commitFailure, and takeOsFailure when the system gave a reason); kCloseFailed then.
int commitOutputs();
// The writer of an output marks it complete once it has written its last record and its
// flush and close succeeded: no close, whatever its disposal, proves an output complete by
// itself. Marks the output of `name` held for the commit; an output opened again to be
// written is no longer complete until it is marked again. Nothing for any other name.
void markComplete(std::string_view name);
// Deletes every held output not marked complete (a run that ends with an error commits only
// the others): each earlier file of their names stays as it was. The temporary names deleted.
std::vector<std::string> discardIncomplete();
// How the last commit ended, and why when it failed.
CommitResult commitResult();
const CommitFailure& commitFailure();
// The names of the outputs held for the commit.
std::vector<std::string> heldNames();
// Deletes the held outputs.
void discardOutputs();
// Opens a new file of `name` under a temporary name beside it, as a staged file is, but
// known by its temporary name alone: nothing of `name` changes, and `name` still leads to
// the file that has it, until placeStaged.
int openAside(int unit, std::string_view name, OpenOptions options);
// Puts the staged file of `unit` under `under` now, where a link of that name leads, while it
// stays open: from then on it bears that name and is written in place. kCloseFailed, the
// failure kept, when the rename fails; the file stays staged then.
int placeStaged(int unit, const std::string& under);

// The platform's text for an input/output status value ("" for 0).
std::string iostatMessage(int iostat);
// A file and the operating system's error number of a failed operation on it.
struct OsFailure {
    std::string name;
    int errnum = 0;
};
// The files the run made and could not delete since last asked, each with the system's reason.
std::vector<OsFailure> takeFilesLeft();
// The last failed write, positioning or close (the buffer written out before a read or a
// positioning included); taken once (errnum 0 when none is left). A staged file that met
// such a failure is incomplete: closing it to keep it deletes it and fails. Closing a
// file to delete it writes nothing.
OsFailure takeOsFailure();
// The first failed write, positioning or close since the start or the last closeAll
// (errnum 0 when none), kept when taken.
const OsFailure& firstOsFailure();
// The file and the operating system's error number of the last open refused; taken once.
OsFailure takeOpenRefusal();
// Whether a failure is kept that no one has taken for its report.
bool osFailurePending();

// The console. Terminal lines go to standard output unless tests redirect them;
// the error console (unit 0) goes to standard error. Input comes from standard input.
void setTerminalOutput(std::FILE* out);  // nullptr restores standard output
void setTerminalInput(std::FILE* in);    // nullptr restores standard input
int writeTerminal(std::string_view line);
// Writes out the terminal lines still held (a regular file takes them in blocks).
int flushTerminal();
// The same from a signal handler that ends the process: done only when the run is in no
// call on the terminal's streams, whose state is whole then.
void writeOutTerminalAtAbort();
// The same for the file of `unit` (the log), with `line` after what it holds: the grace
// period ends only where no write came for long, so that no call on the file is under way.
void writeOutAtAbort(int unit, std::string_view line);
int writeConsoleError(std::string_view line);
int readTerminal(std::string& line);

// Disconnects every unit (keeping the files, and committing the held outputs) and forgets
// the failures kept; for tests and the end of a run.
void closeAll();
// Deletes the temporary files of every staged connection and held output; what stands
// under their names stays. Safe to call from a signal handler: it only unlinks names kept
// for it in advance.
void removeStagedFiles();

}  // namespace unitio
