// Opening files (opseq2, opseq, opsfpn, opflpn, opsfl, opflps, opapps, opfile, opsfod,
// opdpfn, opdir, zkdfnm, zkiefn). Writes `oseq` (the reason of a refused open), `zkcvnm`
// (the last file opened by the general opener) and `zkinputs` (files created and files
// read by the run, so that no new file replaces an input). Reads run flags 1 (recovery),
// 10 and 12 (Kirro files), 15 (report openings), 17 (echo Creation Information); counts a
// warning when an existing file's Creation Information cannot be read; marks converted
// copies in the unit table.
#include "runfiles/openfile.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "foundation/closing.h"
#include "runfiles/cmdline.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "runfiles/filenames.h"
#include "foundation/messages.h"
#include "fileio/ownfiles.h"
#include "fileio/pathwalk.h"
#include "runfiles/recconv.h"
#include "foundation/runflags.h"
#include "core/slots.h"
#include "foundation/textlen.h"
#include "fileio/unitio.h"
#include "foundation/units.h"

namespace {

constexpr int32_t kLongestName = 512;
constexpr int32_t kLongestRecord = 32000;  // the platform's largest record length
constexpr int32_t kLeastWidth = 80;

enum class OpenStatus { Old, Wro, New, None };
enum class Kind { Header, Formatted, Unformatted, Print, None };

bool sameWord(TextView text, TextView word)
{
    bool equal = false;
    iccheq(text, word, equal);
    return equal;
}

OpenStatus openStatus(TextView status)
{
    if (sameWord(status, "old")) return OpenStatus::Old;
    if (sameWord(status, "wro")) return OpenStatus::Wro;
    if (sameWord(status, "new") || sameWord(status, "nwk")) return OpenStatus::New;
    return OpenStatus::None;
}

Kind fileKind(TextView kind)
{
    if (sameWord(kind, "header")) return Kind::Header;
    if (sameWord(kind, "formatted")) return Kind::Formatted;
    if (sameWord(kind, "unformatted")) return Kind::Unformatted;
    if (sameWord(kind, "print")) return Kind::Print;
    return Kind::None;
}

void noteIostat(int iostat)
{
    Status own;
    zkto1("     (IOSTAT value is %i.)", " ", iostat, own);
}

// The notes after the platform refused an open, a rewind, a close or an enquiry.
void noteRefusal(int iostat, bool quiet)
{
    if (quiet) return;
    noteIostat(iostat);
    zktios(iostat);
}

// --- The files of the run ------------------------------------------------------------------

// A staged file still being written is known by its temporary name.
bool identify(const std::string& name, FileIdentity& id)
{
    struct stat st;
    if (!pathwalk::statWalked(unitio::diskName(name), st)) return false;
    id = {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino), name};
    return true;
}

// Whether `list` holds the file `id` under a name that still leads to it: the identity of
// a deleted file may be given to a new one.
bool listed(const std::vector<FileIdentity>& list, const FileIdentity& id)
{
    for (const FileIdentity& entry : list) {
        FileIdentity now;
        if (entry.device == id.device && entry.inode == id.inode && identify(entry.name, now) &&
            now.device == id.device && now.inode == id.inode)
            return true;
    }
    return false;
}

void noteCreated(const std::string& name)
{
    FileIdentity id;
    if (identify(name, id) && !listed(zkinputs.created, id)) zkinputs.created.push_back(id);
}

// An existing file opened to read is an input unless this run wrote it.
void noteRead(const std::string& name)
{
    FileIdentity id;
    if (identify(name, id) && !listed(zkinputs.created, id) && !listed(zkinputs.inputs, id))
        zkinputs.inputs.push_back(id);
}

// A new file of a name the run's plan does not hold is a fault of the program: a file the
// plan never weighed against the others might be one of them.
bool refuseUnplannedOutput(const std::string& name, TextView routine, Status& errmes)
{
    const RunFilePlan* plan = planOfNewFiles();
    if (plan == nullptr || planHoldsOutput(*plan, name)) return false;
    // A name of the plan that leads elsewhere now (a folder on its way moved, or replaced by a
    // link, since the run planned it) is no fault of the program: the run ends naming it.
    if (const std::string changed = foundationSlots().finalNameCheck(name); !changed.empty()) {
        // On one line, as the commit names such an output, however long the names.
        zktowe("t", 0, "x", "");
        zktowe("t", 0, "x", "%% The output '" + name + "' " + changed + ".");
        fault::fail(routine, "E-Output name changed during the run", errmes, fault::plain);
        return true;
    }
    zkto1("\\n **UNABLE TO OPEN NEW FILE \\b'%t'\\b: it is no output of this run's plan of its files.", name, 0,
          errmes);
    fault::fail(routine, "E-New file not in the plan of the run's files", errmes, fault::internal);
    return true;
}

// A new file may not take the place of a file this run reads, nor of one that is no
// regular file or is the running program: refuse with an error.
bool refuseToReplaceInput(const std::string& name, TextView routine, Status& errmes)
{
    if (const std::string unfit = unfitForOutput(name); !unfit.empty()) {
        zktog("t", 0, "\\n **UNABLE TO OPEN NEW FILE \\b'%t'.", "\\n This file %t",
              "\\n and may not be replaced by a new file.", name, unfit, " ", 0, 0, 0.0f, 0.0f, errmes);
        fault::fail(routine, "E-Not a file an output may replace", errmes, fault::plain);
        return true;
    }
    if (!readByThisRun(name)) return false;
    zktog("t", 0, "\\n **UNABLE TO OPEN NEW FILE \\b'%t'.", "\\n This file is read by this run, %t",
          "\\n so it may not be replaced by a new file.", name, "and a new file of its name would destroy it,", " ", 0,
          0, 0.0f, 0.0f, errmes);
    fault::fail(routine, "E-New file would replace an input file of this run", errmes, fault::plain);
    return true;
}

// Deletes the existing file of a new file's name; false when it is still there. A
// temporary name this run claimed holds its own empty file, created exclusively: it stays,
// for the new file's open to take over, so that the name is never free for another run to
// claim meanwhile.
// The file whose removal the system refused last, with its reason, until it is explained.
unitio::OsFailure refusedRemoval;

bool deleteExisting(const std::string& name, Status& errmes)
{
    if (releaseTemporaryClaim(name)) return true;
    if (!unitio::removeFile(name)) {
        refusedRemoval = {name, errno};
        return false;
    }
    if (unitio::fileExists(name)) return false;
    zkto1("\\n  (Existing file \\b'%s'\\b has been deleted.)", name, 0, errmes);
    return true;
}

// New files are staged, except a log ("nwk"), which its user follows as it grows.
unitio::OpenOptions sequentialOptions(bool formatted, unitio::Disposition disposition, bool readOnly,
                                      bool staged = false)
{
    unitio::OpenOptions options;
    options.form = formatted ? unitio::Form::Formatted : unitio::Form::Unformatted;
    options.disposition = disposition;
    options.readOnly = readOnly;
    options.staged = staged;
    return options;
}

// An empty file this run created to prove it can write it (as its updated data) is
// written later as a new file would be: staged, so that it stays empty until complete.
bool heldForWriting(const std::string& name)
{
    struct stat st;
    return pathwalk::statWalked(name, st) && st.st_size == 0 && createdByThisRun(name);
}

}  // namespace

void beginPlanningRunFiles() { openerRecords.earlyOutputs.planning = true; }

bool EarlyOutput::open() const { return unitio::isConnected(unit) && unitio::connectedName(unit) == aside; }

const std::vector<EarlyOutput>& earlyOutputs() { return openerRecords.earlyOutputs.files; }

void placeEarlyOutputs(Status& errmes)
{
    EarlyOutputsRecord& early = openerRecords.earlyOutputs;
    const RunFilePlan* plan = planOfNewFiles();
    const bool planned = plan != nullptr && plan->built;
    while (!early.files.empty()) {
        const EarlyOutput f = early.files.front();
        if (f.open()) {
            if (!planned && refuseToReplaceInput(f.name, "OPSEQ2", errmes)) return;
            if (unitio::placeStaged(f.unit, f.name) != unitio::kOk) {
                return fault::fail("OPSEQ2", "E-WRITE ERROR", errmes, fault::plain);
            }
            noteCreated(f.name);
        }
        early.files.erase(early.files.begin());
    }
    early.planning = false;
}

namespace {

// The log the plan never weighed goes under a temporary log name, as the log of a run
// refused before it opened its own.
void keepLogAside(int32_t unit)
{
    Status own;
    FText<4> suffix;
    int32_t length = 0;
    zksuf("log", suffix, length, own);
    FText<512> name;
    zktmn2(suffix, " ", name, own);
    if (own.failed()) return;
    releaseTemporaryClaim(name);
    if (unitio::placeStaged(unit, name.trimmedStr()) != unitio::kOk) unitio::removeFile(name.trimmedStr());
}

}  // namespace

FileRole EarlyOutput::role() const
{
    Status own;
    char logState = 'n';
    int32_t logUnit = 0;
    bool storing = false;
    int32_t sifUnit = 0;
    bool reporting = false;
    int32_t reportUnit = 0;
    zklog(logState, logUnit, own);
    zksif(storing, sifUnit, own);
    zkrpt(reporting, reportUnit, own);
    if (logState != 'n' && unit == logUnit)
        return logOnCommandLine() ? FileRole::CommandLineLog : FileRole::OptionLog;
    if (storing && unit == sifUnit) return FileRole::StoredInputs;
    return reporting && unit == reportUnit ? FileRole::Report : FileRole::WorkFile;
}

void settleUnweighedEarlyOutputs()
{
    for (const EarlyOutput& f : std::exchange(openerRecords.earlyOutputs.files, {})) {
        if (!f.open()) continue;
        const FileRole role = f.role();
        if (role == FileRole::OptionLog || role == FileRole::CommandLineLog) {
            keepLogAside(f.unit);
            continue;
        }
        if (role == FileRole::StoredInputs) zkssif(false, 0);
        if (role == FileRole::Report) zksrpt(false, 0);
        Status own;
        noteFile(0, unitio::connectedName(f.unit), "Deleted incomplete file", own);
        unitio::close(f.unit, false);
    }
}

bool createdByThisRun(const std::string& name)
{
    FileIdentity id;
    return identify(name, id) && listed(zkinputs.created, id);
}

bool readByThisRun(const std::string& name)
{
    FileIdentity id;
    return identify(name, id) && listed(zkinputs.inputs, id);
}

namespace {

// --- opseq2 --------------------------------------------------------------------------------

// The output width of a formatted file with a record length: at least 80, at most 32000;
// the unit table keeps at most 999.
void setUnitWidth(int32_t unit, int32_t reclen, int32_t& width, Status& errmes)
{
    width = std::clamp(reclen, kLeastWidth, kLongestRecord);
    std::string action(1, 'w');
    action += std::to_string(std::min(width, 999));
    int32_t u = unit;
    zkunit(action, u, errmes);
}

// Opens an existing file; reason 1 when it was opened but cannot be rewound or closed again.
void openExisting(int32_t unit, const std::string& name, OpenStatus status, bool formatted, int32_t& ok,
                  bool quiet, Status& errmes)
{
    const int attempts = status == OpenStatus::Old ? 1 : 2;
    const bool restage = status == OpenStatus::Wro && heldForWriting(name);
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        if (!unitio::fileExists(name)) return;
        if (status == OpenStatus::Old && !formatted) {
            zklahtbf(name, oseq.reason, errmes);
            if (failed("OPSEQ2", errmes)) return;
            if (oseq.reason != 0) return;
        }
        int iostat = unitio::open(unit, name,
                                  restage ? sequentialOptions(formatted, unitio::Disposition::New, false, true)
                                          : sequentialOptions(formatted, unitio::Disposition::Old,
                                                              status == OpenStatus::Old));
        // An open the platform refuses has no particular reason: the file may be missing,
        // unreadable or not a file at all.
        if (iostat != unitio::kOk) return noteRefusal(iostat, quiet);
        if (attempt == attempts) iostat = unitio::rewind(unit);
        if (iostat == unitio::kOk && status == OpenStatus::Wro && attempt == 1) iostat = unitio::close(unit, true);
        if (iostat != unitio::kOk) {
            if (unitio::isConnected(unit)) unitio::close(unit, true);
            oseq.reason = 1;
            return noteRefusal(iostat, quiet);
        }
    }
    if (status == OpenStatus::Old) noteRead(name);
    if (restage) noteCreated(name);  // the file that replaces the one this run created
    ok = 1;
}

// A new file the run opens before it has planned its files, and that is none of its own
// temporary or work files.
bool opensEarly(const std::string& name, bool claimed)
{
    const RunFilePlan* plan = planOfNewFiles();
    return !claimed && openerRecords.earlyOutputs.planning && (plan == nullptr || !plan->built) &&
           !isRunWorkName(name) && !isTemporaryName(name);
}

// Proves the new file on `unit` writable with a test record that reaches the disk, then takes
// it back: the file stays open, empty, never closed and opened again by its name.
int proveWritable(int32_t unit, bool formatted)
{
    const std::string test = "OPSEQ2";
    int iostat = formatted ? unitio::writeLine(unit, test) : unitio::writeRecord(unit, test.data(), test.size());
    if (iostat == unitio::kOk) iostat = unitio::flush(unit);
    if (iostat == unitio::kOk) iostat = unitio::truncate(unit, 0);
    if (iostat == unitio::kOk) iostat = unitio::rewind(unit);
    return iostat;
}

// Opens a new file: deletes a file of the name (the new file takes its permissions), creates
// the new one exclusively, never through a link put at its name meanwhile, and proves it
// writable. A staged file deletes nothing: the rename that puts it in place replaces the file
// of the name, which until then stays as it was. A claimed temporary name holds the run's
// own empty file, made exclusively and proved writable when it was claimed: it is opened in
// place, as it is.
void openNew(int32_t unit, const std::string& name, bool formatted, bool staged, int32_t& ok, bool quiet,
             Status& errmes)
{
    if (refuseUnplannedOutput(name, "OPSEQ2", errmes) || refuseToReplaceInput(name, "OPSEQ2", errmes)) return;
    const bool claimed = releaseTemporaryClaim(name);
    const bool early = opensEarly(name, claimed);
    staged = (staged || early) && !claimed;
    // A file written in place through a link is the file the link leads to: the link stays.
    const std::string inPlace = staged || claimed ? name : ownfiles::linkTarget(name);
    struct stat earlier;
    const bool replaces = !claimed && !staged && pathwalk::statWalked(inPlace, earlier);
    const bool lends = replaces && ownfiles::lendsPermissions(inPlace, earlier);
    if (replaces && !deleteExisting(inPlace, errmes)) {
        oseq.reason = 2;
        return;
    }
    using unitio::Disposition;
    unitio::OpenOptions options = sequentialOptions(
        formatted, claimed ? Disposition::Old : staged ? Disposition::New : Disposition::NewExclusive, false, staged);
    if (lends) options.earlier = &earlier;
    const int iostat = early ? unitio::openAside(unit, name, options) : unitio::open(unit, inPlace, options);
    if (iostat != unitio::kOk) return noteRefusal(iostat, quiet);
    if (const int proved = claimed ? unitio::kOk : proveWritable(unit, formatted); proved != unitio::kOk) {
        unitio::close(unit, false);
        oseq.reason = 3;
        return noteRefusal(proved, quiet);
    }
    // The file of an early output's name is not the run's until the output is placed there.
    if (early) openerRecords.earlyOutputs.files.push_back({unit, name, unitio::connectedName(unit)});
    else noteCreated(inPlace);
    ok = 1;
}

// --- opsfpn --------------------------------------------------------------------------------

// What a file that is not a regular one is, for the reason a run does not open it; empty for
// a regular file or a folder.
std::string irregularKind(const struct stat& st)
{
    if (S_ISFIFO(st.st_mode)) return "a FIFO";
    if (S_ISSOCK(st.st_mode)) return "a socket";
    if (S_ISCHR(st.st_mode)) return "a character device";
    if (S_ISBLK(st.st_mode)) return "a block device";
    return {};
}

// The system's own reason for refusing to open `name`, when it gave one, and a missing
// folder named as such. A file that is no regular file is named for what it is, though the
// walk of its name cannot reach it (a link to a pipe, such as /dev/stdin, leads to no path):
// the run never opens one, and never gives the walk's failure as the system's reason then.
void sayWhyRefused(TextView name, Status& errmes)
{
    const unitio::OsFailure failure = unitio::takeOpenRefusal();
    const std::string file = name.trimmedStr();
    int errnum = failure.name == file ? failure.errnum : 0;
    // An existing file is looked for before it is opened: a missing one was never tried.
    struct stat found;
    const bool walked = pathwalk::statWalked(file, found);
    if (errnum == 0 && !walked) errnum = errno;
    struct stat seen;
    const std::string kind = walked ? irregularKind(found) : ::stat(file.c_str(), &seen) == 0 ? irregularKind(seen) : "";
    const pathwalk::Refusal& link = pathwalk::lastRefusal();
    if (!kind.empty())
        zkto1("  (It is %t, not a regular file, and is not opened.)", kind, 0, errmes);
    else if (errnum == ELOOP && !link.empty())
        zkto1("  (It leads through %t.)", "the link '" + link.link + "', " + link.text(), 0, errmes);
    else if (errnum != 0) zkto1("  (The system's reason: %t.)", std::string(std::strerror(errnum)), 0, errmes);
    const std::size_t slash = file.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : file.substr(0, std::max<std::size_t>(slash, 1));
    struct stat st;
    if (!pathwalk::statWalked(folder, st)) zkto1("  (The folder \\b'%t'\\b does not exist.)", folder, 0, errmes);
}

// A name not found from the current folder, in a run whose Command file stands in another
// folder: names are taken from the current folder, not from the Command file's.
void sayNamesFromCurrentFolder(TextView name, Status& errmes)
{
    const std::string file = name.trimmedStr();
    std::string stem;
    if (file.empty() || file[0] == '/' || !commandFileStem(stem) || stem.rfind('/') == std::string::npos) return;
    const std::string folder = stem.substr(0, std::max<std::size_t>(stem.rfind('/'), 1));
    struct stat here, there, found;
    if (!pathwalk::statWalked(".", here) || !pathwalk::statWalked(folder, there) || pathwalk::statWalked(file, found))
        return;
    if (here.st_dev == there.st_dev && here.st_ino == there.st_ino) return;
    std::error_code unknown;
    const std::string current = std::filesystem::current_path(unknown).string();
    zktog("t", 0, "\\n \\%\\% There is no '%t' in the current folder '%t'.",
          "\\n   Names are taken from the current folder, not from the folder\\n   of the Command file, '%t'.",
          "\\n   [Run the program from that folder, or name the file from this one.]", file, current, folder, 0, 0,
          0.0f, 0.0f, errmes);
}

void explainRefusedOpen(TextView name, OpenStatus status, Status& errmes)
{
    const int32_t reason = oseq.reason;
    if (status == OpenStatus::New) {
        zkto1("\\n **UNABLE TO OPEN NEW FILE \\b'%t'.", name, 0, errmes);
        sayWhyRefused(name, errmes);
        const unitio::OsFailure removal = std::exchange(refusedRemoval, {});
        if (reason == 2 && removal.errnum != 0 && removal.name == name.trimmedStr()) {
            // The system said why the existing file could not be replaced: no guess is needed.
            zkto1("  (The existing file cannot be replaced. The system's reason: %t.)",
                  std::string(std::strerror(removal.errnum)), 0, errmes);
        } else if (reason == 2) {
            zkto1(" It seems that the existing version of this file\\n%s", "  may be in use in another application.", 0,
                  errmes);
            zkto1(" [If so, you will need to close the file in \\n%s.]", "  that application before proceeding here",
                  0, errmes);
            zkto1(" Alternatively, perhaps the file is owned by another \\n%s.",
                  "  user and you are not able to delete it", 0, errmes);
        } else if (reason == 3) {
            zkto1(" Unable to write to new file \\n%s", name, 0, errmes);
            zkto1(" Is this file open in another application or\\n%s",
                  " is writing not permitted in this directory?", 0, errmes);
        } else {
            zktog("t", 0, "\\n This may be because this is not a legal file name, or",
                  "\\n an existing version of this file may be in use\\n%s\\n%s", "\\x",
                  " in another application. If so, you will need to close the",
                  " file in that application before proceeding here.", " ", 0, 0, 0.0f, 0.0f, errmes);
        }
        return;
    }
    if (reason == 1) {
        zkto1("\\n **UNABLE TO OPEN EXISTING FILE \\b'%t'.", name, 0, errmes);
        sayWhyRefused(name, errmes);
        zkto1(" It seems that the file may be in use in %s.", "another application", 0, errmes);
        zkto1(" If so, you will need to close the file in \\n%s.", "  that application before proceeding here", 0,
              errmes);
    } else if (reason == 22) {
        zkto1("\\n **UNABLE TO OPEN EXISTING FILE \\b'%t'.", name, 0, errmes);
        zkto2("This file is a Kirro binary file. You need to %t", "\\n to a Tamblen binary file before this program %t.",
              "convert it", "read it", 0, 0, errmes);
    } else {
        sayNamesFromCurrentFolder(name, errmes);
        zkto1("\\n **UNABLE TO OPEN FILE \\b'%t'.", name, 0, errmes);
        sayWhyRefused(name, errmes);
        zktog("t", 0, "\\n This may be because this file does not exist, or", "\\n  because this is not a legal file name,\\n%s\\n%s",
              "\\x", "  or an existing version of this file may be in use", "  in another application. If so, you will need to",
              " ", 0, 0, 0.0f, 0.0f, errmes);
        zkto1("  close the file in that application before\\n%s", "  proceeding here.", 0, errmes);
    }
}

// An existing file named by a folder's name: the name is said to be a folder's, with the
// fix, before the system's line and reason; no guess at another application, no lines of
// the low-level open.
bool isFolder(const std::string& name)
{
    struct stat st;
    return pathwalk::statWalked(name, st) && S_ISDIR(st.st_mode);
}

void refuseFolder(TextView name, Status& errmes)
{
    zkto2("\\n \\%\\% '%t' is a folder, not a file:", "\\n   name the file itself (a file in that folder, perhaps).",
          name, " ", 0, 0, errmes);
    zkto1("\\n **UNABLE TO OPEN FILE \\b'%t'.", name, 0, errmes);
    zkto1("  (The system's reason: %t.)", std::string(std::strerror(EISDIR)), 0, errmes);
}

// Marks the unit as holding a converted copy, which its closing deletes.
void markTemporaryCopy(int32_t unit, Status& errmes)
{
    int32_t u = unit;
    FText<6> answer;
    zkuni2("tempcopy", u, answer, errmes);
    if (failed("OPSFPN", errmes)) return;
    zkuni2("tempc?", u, answer, errmes);
    if (failed("OPSFPN", errmes)) return;
    if (answer[0] != 'y')
        fault::fail("OPSFPN", TextView("E-Expect UNDESC=y but found UNDESC=" + answer.sub(1, 1).str()), errmes, fault::internal);
}

// Reads the Creation Information of an existing file, echoing it when openings are
// reported and the echo is asked for. A file whose information cannot be read gets a
// warning and OK 0, and stays open at its start: a caller that goes on reads it whole,
// a caller that gives up closes it with `closeUnopenedFile`. A Header Array file with a
// record that cannot be read is closed, and the read error ends the open.
void readCreationInformation(int32_t unit, TextView kindText, Kind kind, bool report, int32_t& ok, Status& errmes)
{
    bool echo = false;
    zkeci(echo, errmes);
    if (failed("OPSFPN", errmes)) return;
    foundationSlots().rcrepw(unit, kindText, report && echo, 0, errmes);
    if (!errmes.failed()) {
        // A Header Array file is read from its start; the others from after their creation records.
        if (kind == Kind::Header) zkrew(unit, errmes);
        if (errmes.failed()) peret("OPSFPN");
        return;
    }
    // A record of a Header Array file that cannot be read (the file named damaged above,
    // with the system's lines): the run would only meet it again at the first read of its
    // data, so it ends here.
    if (kind == Kind::Header && sameText(errmes, "E-Read error")) {
        ok = 0;
        closeUnopenedFile(unit);
        peret("OPSFPN");
        return;
    }
    errmes = "W-Problem reading Creation Information";
    int32_t one = 1;
    zkwrn("in", one);
    ok = 0;
    Status own;
    zkto1("\\n  \\%\\% WARNING. Problem in reading the %s.", "Creation Information from this file.", 0, own);
    if (kind == Kind::Header) zkto("    (Is this file really a Header Array file?)", own);
    zkto(" Despite that, continue executing the program.", own);
    zkrew(unit, own);
}

// A Header Array file is a sequence of records, each framed by its length before and after
// it. An existing file whose first record is not so framed (a text file, most often) is no
// Header Array file; an empty file is left to the readers, which find no header on it. Old
// binary files are tested only while the run tests them for the Kirro convention.
bool framedAsHeaderArray(int32_t unit)
{
    bool testOldFiles = true;
    Status own;
    zktlf(testOldFiles, own);
    if (!testOldFiles) return true;
    std::vector<unsigned char> first;
    const int iostat = unitio::readRecordStart(unit, 0, first);
    unitio::rewind(unit);
    return iostat == unitio::kOk || iostat == unitio::kEndOfFile;
}

// The file given where a Header Array file is read is named as what it is, once, before
// any reader reports the record it cannot read; the unit is closed.
void refuseNotHeaderArray(int32_t unit, TextView name, int32_t& ok, Status& errmes)
{
    ok = 0;
    closeUnopenedFile(unit);
    zkto1("\\n \\%\\% File '%t' does not look like a Header Array (binary) file:", name.trimmed(), 0, errmes);
    if (!errmes.failed()) zkto("    it is a text file, perhaps, or a damaged one.", errmes);
    if (failed("OPSFPN", errmes)) return;
    fault::fail("OPSFPN", "E-Not a Header Array file", errmes, fault::plain);
}

void reportOpening(int32_t unit, TextView name, OpenStatus status, TextView kindText, Kind kind, int32_t& ok,
                   Status& errmes)
{
    bool report = false;
    zkefo(report, errmes);
    if (failed("OPSFPN", errmes)) return;
    if (status == OpenStatus::New) {
        if (report) zkiefn(0, unit, "Opened new file", errmes);
    } else if (status == OpenStatus::Old) {
        if (report) zkiefn(0, unit, "Opened existing file", errmes);
        if (failed("OPSFPN", errmes)) return;
        if (kind == Kind::Header && !framedAsHeaderArray(unit)) return refuseNotHeaderArray(unit, name, ok, errmes);
        return readCreationInformation(unit, kindText, kind, report, ok, errmes);
    } else {
        if (report) zkiefn(0, unit, "Opened, for writing, file", errmes);
        if (!errmes.failed() && kind == Kind::Header) zkrew(unit, errmes);
    }
    if (errmes.failed()) peret("OPSFPN");
}

// --- opsfl ---------------------------------------------------------------------------------

// The default name must be there and fit the full name with the suffix.
void checkDefaultName(bool autoSuffix, TextView suffix, TextView defaultName, TextView fullName, Status& errmes)
{
    if (isBlank(defaultName)) return fault::fail("OPSFL", "E-Unexpected DEFNM", errmes, fault::internal);
    const int32_t needed = trimmedLength(defaultName) + (autoSuffix ? trimmedLength(suffix) : 0);
    if (needed > fullName.len()) return fault::fail("OPSFL", "E-DEFNM plus SUFFIX too long", errmes, fault::internal);
}

// Asks for a file name; `refused` when the answer cannot be a name. A default name is
// checked after the first prompt lines, before it is offered.
void promptForName(bool autoSuffix, TextView suffix, bool offerDefault, TextView defaultName, TextView fullName,
                   std::string& name, bool& refused, bool& tookDefault, Status& errmes)
{
    refused = false;
    tookDefault = false;
    if (autoSuffix) {
        zkto("\\n Input the full name (excluding suffix) of this file.", errmes);
        zkto2("  (The suffix '%s' will be ", "appended automatically to your input.)", suffix, " ", 0, 0, errmes);
    } else {
        zkto("\\n Input the full name (INCLUDING suffix) of this file.", errmes);
    }
    if (offerDefault) {
        checkDefaultName(autoSuffix, suffix, defaultName, fullName, errmes);
        if (errmes.failed()) return;
        zkto1("   Enter a CARRIAGE-RETURN to use the name \\b   '%t'.", defaultName, 0, errmes);
    }
    if (failed("OPSFL", errmes)) return;
    FText<kLongestName> answer;
    foundationSlots().zkincs(answer, errmes);
    if (failed("OPSFL", errmes)) return;
    if (offerDefault && isBlank(answer)) {
        name = defaultName.trimmedStr();
        tookDefault = true;
        return;
    }
    if (!offerDefault && answer[0] == ' ') {
        zkto(" Filenames should not begin with a blank character.", errmes);
        if (failed("OPSFL", errmes)) return;
        refused = true;
        return;
    }
    name = answer.trimmedStr();
}

// The full name from a name and the automatic suffix; false after an error.
bool buildFullName(const std::string& name, bool typed, bool autoSuffix, TextView suffix, TextRef fullName,
                   Status& errmes)
{
    const std::string tail = autoSuffix ? suffix.trimmedStr() : std::string();
    const std::size_t room = static_cast<std::size_t>(fullName.len());
    if (name.size() + tail.size() <= room) {
        fullName = TextView(name + tail);
        return true;
    }
    if (!typed) {
        fault::fail("OPSFL", autoSuffix ? TextView("E-NAME plus SUFFIX too long") : TextView("E-NAME too long"), errmes, fault::internal);
        return false;
    }
    // A typed name is cut to leave room for the suffix.
    const std::size_t kept = room > tail.size() ? room - tail.size() : 0;
    fullName = TextView(name.substr(0, kept) + tail);
    return true;
}

void checkNames(bool nameGiven, TextView givenName, bool autoSuffix, TextView suffix, Status& errmes)
{
    if (autoSuffix && trimmedLength(suffix) < 1) return fault::fail("OPSFL", "E-Invalid SUFFIX", errmes, fault::internal);
    if (nameGiven && trimmedLength(givenName) > kLongestName)
        return fault::fail("OPSFL", "E-NAMEXS too short", errmes, fault::internal);
}

}  // namespace

// --- Operations ----------------------------------------------------------------------------

void opseq2(int32_t unit, TextView name, TextView status, TextView form, int32_t reclen, int32_t& width,
            int32_t& ok, bool quiet, Status& errmes)
{
    oseq.reason = 0;
    ok = 0;
    width = 0;
    const OpenStatus st = openStatus(status);
    const bool formatted = sameWord(form, "formatted");
    if (st == OpenStatus::None || (!formatted && !sameWord(form, "unformatted")))
        return fault::fail("OPSEQ2", "E-Unexpected STATUS or FORM", errmes, fault::plain);
    if (isBlank(name)) return;
    if (formatted && reclen > 0) {
        setUnitWidth(unit, reclen, width, errmes);
        if (failed("OPSEQ2", errmes)) return;
    }
    const std::string fileName = name.trimmedStr();
    if (st == OpenStatus::New) openNew(unit, fileName, formatted, !sameWord(status, "nwk"), ok, quiet, errmes);
    else openExisting(unit, fileName, st, formatted, ok, quiet, errmes);
}

void opseq(int32_t unit, TextView name, TextView status, TextView form, int32_t reclen, int32_t& width,
           int32_t& ok, Status& errmes)
{
    opseq2(unit, name, status, form, reclen, width, ok, false, errmes);
    if (errmes.failed()) peret("OPSEQ");
}

void opsfpn(int32_t unit, TextView name, TextView status, TextView kind, int32_t reclen, int32_t& width,
            int32_t& ok, Status& errmes)
{
    oseq.reason = 0;
    ok = 0;
    const OpenStatus st = openStatus(status);
    const Kind k = fileKind(kind);
    if (st == OpenStatus::None || k == Kind::None) return fault::fail("OPSFPN", "E-UNEXPECTED STATUS OR TYPE", errmes, fault::plain);
    if (k == Kind::Print && st != OpenStatus::New)
        return fault::fail("OPSFPN", "E--PRINT FILES CANNOT BE OLD FILES", errmes, fault::plain);
    if (trimmedLength(name) > kLongestName) return fault::fail("OPSFPN", "E-CONVNM not long enough", errmes, fault::internal);

    if (st != OpenStatus::New && isFolder(name.trimmedStr())) {
        Status own;
        refuseFolder(name.trimmed(), own);
        return;
    }
    const bool unformatted = k == Kind::Header || k == Kind::Unformatted;
    bool converted = false;
    FText<kLongestName> toOpen(name.trimmed());
    if (unformatted && st == OpenStatus::Old) {
        zkcvbf(name.trimmed(), converted, toOpen, errmes);
        if (failed("OPSFPN", errmes)) return;
    }
    zkcvnm.converted = converted ? 'y' : 'n';
    zkcvnm.openedName = toOpen;
    zkcvnm.givenName = name.trimmed();

    opseq(unit, toOpen, status, unformatted ? TextView("unformatted") : TextView("formatted"), reclen, width, ok,
          errmes);
    if (failed("OPSFPN", errmes)) return;
    if (ok == 0) {
        Status own;
        explainRefusedOpen(name.trimmed(), st, own);
        return;
    }
    if (converted) {
        // The run reads the Kirro file through its copy: the file itself is the input.
        noteRead(name.trimmedStr());
        markTemporaryCopy(unit, errmes);
        if (errmes.failed()) return;
    }
    reportOpening(unit, name, st, kind, k, ok, errmes);
}

void closeUnopenedFile(int32_t unit)
{
    if (!unitio::isConnected(unit)) return;
    Status own;
    clfile(unit, "keep", own);
}

void opflpn(int32_t unit, TextView name, TextView status, TextView kind, int32_t& ok, Status& errmes)
{
    int32_t width = 0;
    opsfpn(unit, name, status, kind, 0, width, ok, errmes);
    if (errmes.failed()) peret("OPFLPN");
}

void opsfl(int32_t unit, bool nameGiven, TextView givenName, TextView status, TextView kind, bool autoSuffix,
           TextView suffix, bool offerDefault, TextView defaultName, int32_t reclen, int32_t& width,
           TextRef fullName, int32_t& fullLength, bool essential, int32_t& ok, Status& errmes)
{
    fullName.blank();
    fullLength = 1;
    ok = 0;
    checkNames(nameGiven, givenName, autoSuffix, suffix, errmes);
    if (errmes.failed()) return;
    bool defaultOffered = offerDefault;
    for (;;) {
        std::string name = givenName.trimmedStr();
        bool refused = false;
        if (!nameGiven) {
            bool tookDefault = false;
            promptForName(autoSuffix, suffix, defaultOffered, defaultName, fullName, name, refused, tookDefault,
                          errmes);
            if (errmes.failed()) return;
            if (tookDefault) defaultOffered = false;
        }
        if (!refused) {
            if (!buildFullName(name, !nameGiven, autoSuffix, suffix, fullName, errmes)) return;
            fullLength = trimmedLength(fullName);
            if (fullLength == 0) return fault::fail("OPSFL", "E-Invalid LUSNAM", errmes, fault::internal);
            opsfpn(unit, fullName, status, kind, reclen, width, ok, errmes);
            if (failed("OPSFL", errmes)) return;
            if (ok == 1) return;
            closeUnopenedFile(unit);
        }
        if (essential) return fault::fail("OPSFL", "E-Unable to open an essential file", errmes, fault::plain);
        // A name the caller gave has no other to try: the caller reports the failure.
        if (nameGiven) return;
        bool recovery = false;
        zkrec(recovery, errmes);
        if (failed("OPSFL", errmes)) return;
        if (!recovery) return fault::fail("OPSFL", "E-Unexpected input in non-recovery mode", errmes, fault::plain);
        bool again = false;
        zkdfnm(again, errmes);
        if (failed("OPSFL", errmes)) return;
        if (!again) return;
    }
}

void opflps(int32_t unit, TextView status, TextView kind, TextView name, TextView suffix, TextRef fullName,
            int32_t& ok, Status& errmes)
{
    int32_t width = 0;
    int32_t length = 0;
    opsfl(unit, true, name, status, kind, true, suffix, false, " ", 0, width, fullName, length, false, ok, errmes);
    if (errmes.failed()) peret("OPFLPS");
}

void opapps(int32_t unit, TextView status, TextView kind, TextView suffix, TextRef fullName, int32_t& ok,
            Status& errmes)
{
    int32_t width = 0;
    int32_t length = 0;
    opsfl(unit, false, " ", status, kind, true, suffix, false, " ", 0, width, fullName, length, false, ok, errmes);
    if (errmes.failed()) peret("OPAPPS");
}

void opfile(int32_t unit, TextView status, TextView kind, TextRef fullName, int32_t& ok, Status& errmes)
{
    int32_t width = 0;
    int32_t length = 0;
    opsfl(unit, false, " ", status, kind, false, " ", false, " ", 0, width, fullName, length, false, ok, errmes);
    if (errmes.failed()) peret("OPFILE");
}

void opsfod(int32_t unit, TextView defaultName, TextView status, TextView kind, bool autoSuffix, TextView suffix,
            TextRef fullName, int32_t& ok, Status& errmes)
{
    int32_t width = 0;
    int32_t length = 0;
    opsfl(unit, false, " ", status, kind, autoSuffix, suffix, true, defaultName, 0, width, fullName, length, false,
          ok, errmes);
    if (errmes.failed()) peret("OPSFOD");
}

void zkdfnm(bool& again, Status& errmes)
{
    again = false;
    bool recovery = false;
    zkrec(recovery, errmes);
    if (failed("ZKDFNM", errmes)) return;
    if (!recovery) return fault::fail("ZKDFNM", "E-Unexpected input in non-recovery mode", errmes, fault::plain);
    zkto("\\n Do you wish to enter a different file name?    [Y/n]", errmes);
    if (failed("ZKDFNM", errmes)) return;
    FText<1> answer;
    foundationSlots().ansck(answer, " yn", errmes);
    if (failed("ZKDFNM", errmes)) return;
    again = answer[0] != 'n';
    if (!again) zkto("  (Not attempting again to open the file.)", errmes);
    if (errmes.failed()) peret("ZKDFNM");
}

void opdir(int32_t unit, TextView name, TextView status, TextView form, int32_t nchar, int32_t nint, int32_t nreal,
           int32_t& ok, Status& errmes)
{
    ok = 0;
    const bool old = sameWord(status, "old");
    const bool formatted = sameWord(form, "formatted");
    if ((!old && !sameWord(status, "new")) || (!formatted && !sameWord(form, "unformatted")))
        return fault::fail("OPDIR", "E-Unexpected STATUS or FORM", errmes, fault::plain);
    const int64_t reclen =
        formatted ? int64_t{nchar} : int64_t{nchar} + 4 * (int64_t{nint} + int64_t{nreal});
    if (isBlank(name) || reclen < 1 || reclen > INT32_MAX) return;

    const std::string fileName = name.trimmedStr();
    if (!old && refuseUnplannedOutput(fileName, "OPDIR", errmes)) return;
    // A new file is staged: the file of its name stays until the new one replaces it. A
    // claimed temporary name is the run's own, opened in place.
    if (!old && unitio::fileExists(fileName) && refuseToReplaceInput(fileName, "OPDIR", errmes)) return;
    const bool claimed = !old && releaseTemporaryClaim(fileName);
    unitio::OpenOptions options;
    options.form = unitio::Form::Direct;
    options.disposition = old ? unitio::Disposition::Old : unitio::Disposition::New;
    options.recordLength = static_cast<int32_t>(reclen);
    options.textRecords = formatted;
    options.staged = !old && !claimed;
    const int iostat = unitio::open(unit, fileName, options);
    // A refused direct-access open is noted by its code alone; the explanation follows.
    if (iostat != unitio::kOk) return noteIostat(iostat);
    if (!old) noteCreated(fileName);
    ok = 1;
}

void opdpfn(int32_t unit, TextView name, TextView status, TextView form, int32_t nchar, int32_t nint,
            int32_t nreal, int32_t& ok, Status& errmes)
{
    ok = 0;
    const bool old = sameWord(status, "old");
    if ((!old && !sameWord(status, "new")) || (!sameWord(form, "formatted") && !sameWord(form, "unformatted")))
        return fault::fail("OPDPFN", "E-UNEXPECTED STATUS OR TYPE", errmes, fault::plain);
    opdir(unit, name, status, form, nchar, nint, nreal, ok, errmes);
    if (failed("OPDPFN", errmes)) return;
    if (ok == 0) {
        Status own;
        zkto1("\\n **UNABLE TO OPEN FILE \\b'%t'.", name, 0, own);
        sayWhyRefused(name, own);
        zkto2("\\n This may be because this file does not exist, or", "\\n  because this is not a legal file name, or\\n%s",
              "   for one of several other reasons.", " ", 0, 0, own);
        return;
    }
    bool report = false;
    zkefo(report, errmes);
    if (failed("OPDPFN", errmes)) return;
    if (report) zkiefn(0, unit, old ? TextView("Opened existing file") : TextView("Opened new file"), errmes);
    if (errmes.failed()) peret("OPDPFN");
}

void zkiefn(int32_t outunit, int32_t unit, TextView text, Status& errmes)
{
    if (!unitio::isConnected(unit)) {
        if (errmes.failed()) return;
        char line[80];
        zktowe("t", 0, "x", " ");
        std::snprintf(line, sizeof line, "   ** INQUIRE ERROR on unit number %6d.", static_cast<int>(unit));
        zktowe("t", 0, "x", std::string_view(line));
        std::snprintf(line, sizeof line, "      (IOSTAT value is %6d).", static_cast<int>(unitio::kNotConnected));
        zktowe("t", 0, "x", std::string_view(line));
        zktios(unitio::kNotConnected);
        return fault::fail("ZKIEFN", "E-INQUIRE ERROR", errmes, fault::plain);
    }
    noteFile(outunit, unitio::connectedName(unit), text, errmes);
}

void noteFile(int32_t outunit, const std::string& name, TextView text, Status& errmes)
{
    const std::string what = text.trimmedStr();
    const std::size_t textLength = what.size() + (outunit != 0 ? 2 : 0);
    std::vector<std::string> lines;
    if (name.size() + textLength >= 72) lines = {"(" + what, " '" + name + "'.)"};
    else lines = {"(" + what + " '" + name + "'.)"};

    if (outunit != 0) {
        // On a file the lines are comments, so that text files stay readable as data.
        zktowe("f", outunit, "a", "");
        for (const std::string& l : lines) zktowe("f", outunit, "a", (l[0] == ' ' ? "!" : "! ") + l);
        return;
    }
    if (errmes.failed()) {
        zktowe("t", 0, "x", " ");
        for (const std::string& l : lines) zktowe("t", 0, "x", l);
        return;
    }
    Status own;
    zkto1("\\n%t", lines[0], 0, own);
    if (lines.size() > 1) zkto1("%t", lines[1], 0, own);
}
