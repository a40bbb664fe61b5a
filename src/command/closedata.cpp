// Closing and repositioning the data files (yqcdf, yqcdfe). Reads and writes the states
// `afs` and `fltempcopy` of the data files' status and the data units; deletes
// intermediate update files once read, cuts the final updated file back when the last
// subinterval is redone, deletes temporary converted copies at the end of the run and,
// after an error, deletes what the run had not completed: intermediate files, the file
// being written, new files that hold only their creation information and updated files
// never written. No file the run reads is ever deleted or cut here
// (`refuseToDestroyInput`), nor the final updated file a post-simulation job reads.
#include "command/closedata.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "command/datafiles.h"
#include "command/planrunfiles.h"
#include "command/runfiles.h"
#include "foundation/closing.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "runfiles/openfile.h"
#include "fileio/pathwalk.h"
#include "foundation/runflags.h"
#include "fileio/unitio.h"
#include "foundation/units.h"
#include "harray/modelrecords.h"
#include "tables/modeltables.h"

namespace {

using fault::fail;

bool isStepSlot(int32_t slot) { return slot >= 3 && slot <= 7; }
bool isUpdated(const Zvinc5Description& files, int32_t i)
{
    return files.fludst(i)[0] == 'y' || sameText(files.fltyp(i), "wuv");
}
bool readOrHolds(const Zvinc5Description& files, int32_t i)
{
    return sameText(files.fltyp(i), "old") || sameText(files.fltyp(i), "wuv");
}
bool anyUpdatedTextFile(const Zvinc5Description& files)
{
    for (int32_t i = 1; i <= files.NUMFL; ++i) {
        if (files.flsm(i) != 0 && files.flfm(i)[0] == 't' && readOrHolds(files, i)) return true;
    }
    return false;
}

// Whether slot 1 of some entry names the temporary copy now on `unit`.
bool holdsTemporaryCopy(Zvinc5Description& files, DataFileStatus& status, int32_t unit)
{
    const std::string name = unitio::connectedName(unit);
    for (int32_t i = 1; i <= files.MMNFL; ++i) {
        if (status.fltempcopy(i)[0] == 'y' && files.afnAt(i, 1).trimmedStr() == name) return true;
    }
    return false;
}

bool sameFile(const std::string& a, const std::string& b)
{
    return pathwalk::sameFile(unitio::diskName(a), unitio::diskName(b));
}

// Whether the file on `unit` is a complete original or final version of some entry: a
// later phase reads the final updated file through an intermediate slot of its name.
bool holdsCompleteVersion(const Zvinc5Description& files, const DataFileStatus& status, int32_t unit)
{
    const std::string name = unitio::connectedName(unit);
    for (int32_t i = 1; i <= std::min(files.MMNFL, files.NUMFL + 1); ++i) {
        for (int32_t slot : {1, 2}) {
            if (status.afsAt(i, slot)[0] == 'k' && !isBlank(files.afnAt(i, slot)) &&
                sameFile(files.afnAt(i, slot).trimmedStr(), name))
                return true;
        }
    }
    return false;
}

// Closes the unit deleting its file, unless that file is an input of the run or a
// complete version it keeps; true when deleted.
bool deleteOnUnit(Zvinc5Description& files, DataFileStatus& status, int32_t unit, TextView routine, Status& errmes)
{
    if (refuseToDestroyInput(unit, holdsTemporaryCopy(files, status, unit), routine, errmes)) return false;
    const bool complete = holdsCompleteVersion(files, status, unit);
    clseq(unit, complete ? TextView("keep") : TextView("delete"), errmes);
    return !complete;
}

// The model's data files are written by its statements, a file on the writing unit at a time,
// closed and opened again as the statements go from file to file: no close says a file is
// whole. A new file is, once the statements of the pass that writes it are done, and an
// updated file once the simulation is complete: each version kept ('k') is then marked
// complete, the one proof that a run ending with an error keeps it.
void markCompleteVersions(const Zvinc5Description& files, const DataFileStatus& status, bool simulationComplete)
{
    for (int32_t i = 1; i <= std::min(files.MMNFL, files.NUMFL + 1); ++i) {
        for (const int32_t slot : {1, 2, 5}) {
            if ((slot != 1 && !simulationComplete) || status.afsAt(i, slot)[0] != 'k' || isBlank(files.afnAt(i, slot)))
                continue;
            unitio::markComplete(files.afnAt(i, slot).trimmedStr());
        }
    }
}

// --- yqcdf -------------------------------------------------------------------------------------

// The slot whose file phase `phase` removes for entry i; 0 when none.
int32_t slotToRemove(const Zvinc5Description& files, char phase, int32_t i, int32_t RDFSNO, const DataCloseSettings& s)
{
    const bool model = i <= files.NUMFL;
    if (model && !isUpdated(files, i)) return 0;
    if (phase == 'u') return s.stepFiles && (RDFSNO == 3 || RDFSNO == 4) ? RDFSNO : 0;
    const bool keep = s.keepSubintervalFiles || s.complementarityKeeps;
    if (phase == 'c') return (RDFSNO == 8 || RDFSNO == 9) && !s.automaticAccuracy && !keep ? RDFSNO : 0;
    // Subinterval k writes its data for the next to version 8 when k is odd, 9 when even,
    // and reads the previous one's from the other (the first reads the original). A
    // subinterval to be redone loses what it wrote; an accepted one, what it read.
    // The last writes the final version (2) instead, which a redo cuts back even where the
    // versions of the subintervals are kept: the redo writes it again.
    if (s.redo && s.KSINT == s.NSUBIN) return 2;
    if (keep) return 0;
    const bool odd = s.KSINT % 2 == 1;
    if (s.redo) return odd ? 8 : 9;
    if (s.KSINT == 1) return 0;
    return odd ? 9 : 8;
}

// Cuts the final updated file back to just before its first "XXCR" record.
void resetFinalUpdated(int32_t unit, int32_t i, Status& errmes)
{
    if (refuseToDestroyInput(unit, false, "YQCDF", errmes)) return;
    zkrew(unit, errmes);
    if (failed("YQCDF", errmes)) return;
    std::vector<unsigned char> record;
    std::string first;
    for (;;) {
        const int iostat = unitio::readRecord(unit, record);
        if (iostat == unitio::kEndOfFile) {
            zkeofe(unit, errmes);
            return peretm("YQCDF", errmes);
        }
        if (iostat != unitio::kOk) {
            zkrerr(unit, iostat, errmes);
            return peretm("YQCDF", errmes);
        }
        first.assign(record.begin(), record.begin() + static_cast<long>(std::min<std::size_t>(4, record.size())));
        first.resize(4, ' ');
        if (first == "    ") continue;
        if (sameTextIgnoringCase(TextView(first), "XXCR")) break;
    }
    zkbsp(unit, 1, errmes);
    if (!errmes.failed()) zkwndf(unit, errmes);
    if (!errmes.failed()) clseq(unit, "keep", errmes);
    if (!errmes.failed())
        zkto1("[YQCDF. Repositioned final updated file number %i after %t.]", TextView(first), i, errmes);
    failed("YQCDF", errmes);
}

void removeFile(Zvinc5Description& files, DataFileStatus& status, char phase, int32_t i, int32_t slot,
                const DataUnits& units, const DataCloseSettings& s, Status& errmes)
{
    yqcfn(files, i, slot, errmes);
    if (failed("YQCDF", errmes)) return;
    int32_t ok = 0;
    int32_t width = 0;
    opsfpn(units.WRUN, files.afnAt(i, slot), "wro", "unformatted", 0, width, ok, errmes);
    if (failed("YQCDF", errmes)) return;
    if (ok == 0) return fail("YQCDF", "E-Unable to open file", errmes, fault::plain);
    // The final updated file of a last subinterval to be redone goes back to what it held
    // before that subinterval wrote it (a final file after an accepted one is kept whole).
    if (phase == 'e' && s.automaticAccuracy && slot == 2 && s.redo && files.flfm(i)[0] == 'h')
        return resetFinalUpdated(units.WRUN, i, errmes);
    const bool deleted = deleteOnUnit(files, status, units.WRUN, "YQCDF", errmes);
    if (failed("YQCDF", errmes) || !deleted) return;
    status.afsAt(i, slot) = "n";
    bool report = false;
    zkefo(report, errmes);
    if (!errmes.failed() && report) zkto("      ... and has now been deleted.", errmes);
    failed("YQCDF", errmes);
}

// --- yqcdfe ------------------------------------------------------------------------------------

// Deletes every temporary copy of an original file; failures matter only on a normal end.
void deleteTemporaryCopies(Zvinc5Description& files, DataFileStatus& status, DataUnits& units, int32_t RDFSNO,
                           bool normalEnd, Status& errmes)
{
    int32_t unit = 0;
    FText<6> description = "YQCDFE";
    Status taken;
    zkuni2("new", unit, description, taken);
    if (taken.failed()) return;
    for (int32_t i = 1; i <= files.MMNFL; ++i) {
        if (status.fltempcopy(i)[0] != 'y') continue;
        Status own;
        if (RDFSNO == 1 && units.LFNORD == i) {
            clseq(units.RDUN, "keep", own);
            units.LFNORD = 0;
        }
        int32_t ok = 0;
        int32_t width = 0;
        if (!own.failed()) opsfpn(unit, files.afnAt(i, 1), "old", "unformatted", 0, width, ok, own);
        if (own.warned()) own.clear();
        if (!own.failed() && ok == 1) {
            clseq(unit, "delete", own);
            if (!own.failed()) {
                status.fltempcopy(i) = "n";
                zktowe("t", 0, "x", "Deleted following file - it is a temporary copy of an original file:");
                zktowe("t", 0, "x", " " + files.afnAt(i, 1).trimmedStr());
            }
        }
        if (own.failed() && normalEnd) {
            errmes = own;
            peret("YQCDFE");
            break;
        }
    }
    Status ignored;
    zkunit("end", unit, ignored);
}

// The file being written when the run failed is incomplete: deleted, as the other new
// files of the run that hold nothing yet.
void deleteFileBeingWritten(Zvinc5Description& files, DataFileStatus& status, int32_t unit)
{
    Status own;
    // What goes is the file under its temporary name: the one under its own name stays.
    noteFile(0, unitio::diskName(unitio::connectedName(unit)), "Deleted incomplete file", own);
    deleteOnUnit(files, status, unit, "YQCDFE", own);
}

// Opens a file the run wrote ('d': a step file, or a new file that holds no more than its
// creation information) on `unit` and deletes it; neither is a complete output.
void deleteWrittenFile(Zvinc5Description& files, DataFileStatus& status, int32_t unit, int32_t i, int32_t slot,
                       bool formatted)
{
    // A file already deleted, or never created, has nothing to settle.
    const std::string name = files.afnAt(i, slot).trimmedStr();
    if (!unitio::fileExists(name)) return;
    Status own;
    // A file still being written when the run failed goes from the unit that holds it.
    if (const int32_t holder = unitio::unitNamed(name); holder != 0) {
        if (slot <= 2) deleteFileBeingWritten(files, status, holder);
        else deleteOnUnit(files, status, holder, "YQCDFE", own);
        return;
    }
    // The unit may still hold the file the run was reading when it failed: the file then
    // goes through a unit of its own.
    int32_t spare = 0;
    if (unitio::isConnected(unit)) {
        FText<6> description = "YQCDFE";
        zkuni2("new", spare, description, own);
        if (own.failed()) return;
        unit = spare;
    }
    int32_t ok = 0;
    int32_t width = 0;
    opsfpn(unit, files.afnAt(i, slot), "wro", formatted ? TextView("formatted") : TextView("unformatted"), 0, width,
           ok, own);
    if (own.failed() || ok == 0) closeUnopenedFile(unit);
    else if (slot <= 2) deleteFileBeingWritten(files, status, unit);
    else deleteOnUnit(files, status, unit, "YQCDFE", own);
    if (spare != 0) zkunit("end", spare, own);
}

// An updated file is created empty when it is named, to prove it can be written; one the
// run never came to write is deleted.
void deleteUnwrittenUpdatedFiles(const Zvinc5Description& files, const DataFileStatus& status, int32_t entries)
{
    for (int32_t i = 1; i <= entries; ++i) {
        if (status.afsAt(i, 2)[0] != 'n' || isBlank(files.afnAt(i, 2))) continue;
        const std::string name = files.afnAt(i, 2).trimmedStr();
        std::error_code ec;
        if (!createdByThisRun(name) || std::filesystem::file_size(unitio::diskName(name), ec) != 0 || ec) continue;
        Status own;
        const std::string onDisk = unitio::diskName(name);
        if (unitio::removeFile(name)) zkto1("\n (Deleted incomplete file '%t'.)", TextView(onDisk), 0, own);
    }
}

// An updated file written by a subinterval is whole only once the simulation is complete:
// the last subinterval may be redone, or fail. Marked as written ('d'), it then goes as the
// other files that hold no complete data.
void markUnfinishedUpdates(DataFileStatus& status, const DataCloseSettings& s, int32_t entries)
{
    if (s.simulationComplete) return;
    for (int32_t i = 1; i <= entries; ++i)
        if (status.afsAt(i, 2)[0] == 'k') status.afsAt(i, 2) = "d";
}

void closeAfterError(Zvinc5Description& files, DataFileStatus& status, DataUnits& units, int32_t RDFSNO, int32_t WRFSNO,
                     const DataCloseSettings& s, int32_t entries)
{
    Status own;
    if (units.LFNORD != 0) {
        const int32_t i = units.LFNORD;
        if (status.afsAt(i, RDFSNO)[0] != 'r') {
            zktowe("t", 0, "x", "[Inconsistent LFNORD]");
        } else {
            // Only an intermediate file the run wrote goes: the original and the final
            // updated file (read by the post-simulation job, complete) stay.
            const bool kept = RDFSNO == 1 || RDFSNO == 2 || ((RDFSNO == 8 || RDFSNO == 9) && !isUpdated(files, i));
            if (kept) clseq(units.RDUN, "keep", own);
            else deleteOnUnit(files, status, units.RDUN, "YQCDFE", own);
        }
    }
    if (units.LFNOWR != 0) {
        const int32_t i = units.LFNOWR;
        if (status.afsAt(i, WRFSNO)[0] != 'w') {
            zktowe("t", 0, "x", "[Inconsistent LFNOWR]");
        } else if (WRFSNO == 1 || WRFSNO == 2) {
            deleteFileBeingWritten(files, status, units.WRUN);
        } else {
            deleteOnUnit(files, status, units.WRUN, "YQCDFE", own);
        }
        units.LFNOWR = 0;
    }
    for (int32_t i = 1; i <= entries; ++i) {
        for (int32_t slot = 1; slot <= zvinc5::kFileVersions; ++slot) {
            if (status.afsAt(i, slot)[0] != 'd') continue;
            char form = 'h';
            if (i <= files.NUMFL) {
                form = files.flfm(i)[0];
            } else {
                form = slot == 2 ? 't' : 'h';
                if (!s.EXTIF) zktowe("t", 0, "x", "[EXTIF problem]");
            }
            deleteWrittenFile(files, status, units.RDUN, i, slot, form == 't');
        }
    }
    deleteUnwrittenUpdatedFiles(files, status, entries);
}

// With extrapolation the slots 2 and 5 to 9 live on the four extrapolation units; the step
// versions (3 and 4) on the data units, as without. The final updated file being read (by
// the post-simulation job) is complete and stays.
void closeExtrapolationFiles(Zvinc5Description& files, DataFileStatus& status, DataUnits& units, int32_t RDFSNO,
                             int32_t WRFSNO, const DataCloseSettings& s, int32_t entries)
{
    Status own;
    if (units.LFNORD != 0 && (RDFSNO == 3 || RDFSNO == 4)) deleteOnUnit(files, status, units.RDUN, "YQCDFE", own);
    if (units.LFNOWR != 0 && (WRFSNO == 3 || WRFSNO == 4)) {
        deleteOnUnit(files, status, units.WRUN, "YQCDFE", own);
        units.LFNOWR = 0;
    }
    for (int32_t i = 1; i <= entries; ++i) {
        for (int32_t slot = 1; slot <= zvinc5::kFileVersions; ++slot) {
            const char state = status.afsAt(i, slot)[0];
            const bool onExtrapolationUnit = slot == 2 || slot >= 5;
            if (onExtrapolationUnit && (state == 'r' || state == 'w')) {
                const int32_t unit = s.extrapolationUnits[static_cast<std::size_t>(slot >= 5 && slot <= 7 ? slot - 5 : 3)];
                // A failure between a version's close and the change of its state leaves the unit
                // free: the version then goes by its name (the final updated file stays).
                if (!unitio::isConnected(unit)) {
                    if (slot != 2) deleteWrittenFile(files, status, units.RDUN, i, slot, false);
                } else if (slot == 2 && state == 'r') clseq(unit, "keep", own);
                else if (slot == 2) deleteFileBeingWritten(files, status, unit);
                else deleteOnUnit(files, status, unit, "YQCDFE", own);
            } else if (state == 'd') {
                const bool text = slot <= 2 && (i > files.NUMFL || files.flfm(i)[0] == 't');
                deleteWrittenFile(files, status, units.RDUN, i, slot, text);
            }
        }
    }
    deleteUnwrittenUpdatedFiles(files, status, entries);
}

// The step and per-solution versions are read and deleted by the next step, or by the
// extrapolated update. A run that does no final update leaves those of its last step and of
// each solution unread: they go at its end, unless marked to be kept.
void deleteLeftStepFiles(Zvinc5Description& files, DataFileStatus& status, const DataUnits& units, int32_t entries)
{
    for (int32_t i = 1; i <= entries; ++i) {
        for (int32_t slot = 3; slot <= 7; ++slot) {
            if (status.afsAt(i, slot)[0] == 'd') deleteWrittenFile(files, status, units.RDUN, i, slot, false);
        }
    }
}

// The data a subinterval wrote for the next (versions 8 and 9, complete and kept until the
// next subinterval has read them) serve no one once the run has failed.
void deleteSubintervalVersions(Zvinc5Description& files, DataFileStatus& status, const DataUnits& units,
                               int32_t entries)
{
    for (int32_t i = 1; i <= entries; ++i) {
        if (i <= files.NUMFL && !isUpdated(files, i)) continue;
        for (int32_t slot : {8, 9}) {
            if (status.afsAt(i, slot)[0] == 'k' && !isBlank(files.afnAt(i, slot)))
                deleteWrittenFile(files, status, units.RDUN, i, slot, false);
        }
    }
}

}  // namespace

void yqcdf(Zvinc5Description& files, DataFileStatus& status, char phase, DataUnits& units, int32_t RDFSNO,
           int32_t WRFSNO, const DataCloseSettings& s, Status& errmes)
{
    if (units.LFNORD != 0) {
        clseq(units.RDUN, "keep", errmes);
        if (failed("YQCDF", errmes)) return;
        status.afsAt(units.LFNORD, RDFSNO) = isStepSlot(RDFSNO) ? "d" : "k";
        units.LFNORD = 0;
    }
    if (units.LFNOWR != 0) {
        if (units.LFFOWR == 'h') clnwhf(units.WRUN, "keep", errmes);
        else clseq(units.WRUN, "keep", errmes);
        if (failed("YQCDF", errmes)) return;
        status.afsAt(units.LFNOWR, WRFSNO) = isStepSlot(WRFSNO) ? "d" : "k";
        units.LFNOWR = 0;
        units.LFFOWR = ' ';
    }
    markCompleteVersions(files, status, s.simulationComplete);
    if (phase == 'e' && !s.automaticAccuracy) return;
    if (phase != 'c' && phase != 'u' && phase != 'e') return fail("YQCDF", "E-Unexpected PHASE", errmes, fault::internal);
    const bool acts = (phase == 'u' && s.stepFiles && (RDFSNO == 3 || RDFSNO == 4)) ||
                      (phase == 'c' && (RDFSNO == 8 || RDFSNO == 9)) || phase == 'e';
    int32_t entries = files.NUMFL;
    if ((s.EXTIF || anyUpdatedTextFile(files)) && acts) {
        tstlei(files.NUMFL + 1, files.MMNFL, "E 1 430", errmes);
        if (failed("YQCDF", errmes)) return;
        entries = files.NUMFL + 1;
    }
    for (int32_t i = 1; i <= entries; ++i) {
        if (i <= files.NUMFL && (files.flsm(i) == 0 || !readOrHolds(files, i) || files.flfm(i)[0] != 'h')) continue;
        const int32_t slot = slotToRemove(files, phase, i, RDFSNO, s);
        if (slot == 0 || (i > files.NUMFL && slot == 2 && isBlank(files.afnAt(i, 2)))) continue;
        removeFile(files, status, phase, i, slot, units, s, errmes);
        if (errmes.failed()) return;
    }
}

void yqcdfe(Zvinc5Description& files, DataFileStatus& status, DataUnits& units, int32_t RDFSNO, int32_t WRFSNO,
            const DataCloseSettings& s, Status& errmes)
{
    const Status incoming = errmes;
    errmes.clear();
    const bool normalEnd = !incoming.failed();
    deleteTemporaryCopies(files, status, units, RDFSNO, normalEnd, errmes);
    if (errmes.failed()) return;
    errmes = incoming;
    const int32_t entries = std::min(files.MMNFL, files.NUMFL + 1);
    if (normalEnd) {
        deleteLeftStepFiles(files, status, units, entries);
        return markCompleteVersions(files, status, s.simulationComplete);
    }
    zksefo(false);
    markUnfinishedUpdates(status, s, entries);
    if (s.extrapolation) closeExtrapolationFiles(files, status, units, RDFSNO, WRFSNO, s, entries);
    else closeAfterError(files, status, units, RDFSNO, WRFSNO, s, entries);
    if (!s.keepSubintervalFiles) deleteSubintervalVersions(files, status, units, entries);
    markCompleteVersions(files, status, s.simulationComplete);
    errmes = incoming;
}
