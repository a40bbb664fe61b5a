// Closing and positioning the files on units. The closers also work while the run is
// stopping after an error: then (or when the status text already holds an error) every
// step is tried, its failures pass silently and the first error stays in the status text.
// Shared records: reads the unit table's temporary-copy letters and marks units "nottempc"
// (zkuni2Table); reads the stopping flag and the Report file (zkrun, zkruni); keeps the
// nominated files in run flags 20 and 22, run integers 6 and 7 and zkdfroNames.
#include "foundation/closing.h"

#include <cerrno>
#include <string>

#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "foundation/runflags.h"
#include "fileio/unitio.h"
#include "foundation/units.h"

namespace {

constexpr int kDeleteAtOkFlag = 20;
constexpr int kDeleteAtErrorFlag = 22;
constexpr int kLongestKindText = 612;

// Failures pass silently while the run is stopping or after an earlier error.
bool tolerantMode(const Status& errmes)
{
    bool stopping = false;
    zkistp(stopping);
    return stopping || errmes.failed();
}

void writeNote(TextView line) { zktowe("t", 0, "x", line); }

// "<text><unit in 6 characters><end>", the form of the lines that name a unit.
std::string unitLine(TextView text, int32_t unit, TextView end)
{
    std::string line(text.sv());
    line += sixWide(unit).view().sv();
    line += end.sv();
    return line;
}

void writeIostatLine(int code) { writeNote(unitLine("      (IOSTAT value is ", code, ").")); }

// Whether the file on `unit` is a temporary converted copy, by the unit table.
void isTempCopy(int32_t unit, bool& copy, Status& status)
{
    FText<6> letter;
    int32_t lunit = unit;
    zkuni2("tempc?", lunit, letter, status);
    copy = !status.failed() && letter[0] == 'y';
}

// Reads one record or line; the input/output status value of the read.
int readOneRecord(int32_t unit, bool formatted)
{
    if (!formatted) return unitio::skipRecord(unit);
    std::string line;
    return unitio::readLine(unit, line);
}

void reportEndseqReadError(int32_t unit, int code, Status& errmes)
{
    Status own;
    zkto2("\\n  **STOP since error during read from unit number %i.", "\\n     (IOSTAT value is %i.)", " ", " ", unit,
          code, own);
    fault::fail("ENDSEQ", "E-Read error", errmes, fault::plain);
}

// The system's reason for the failed close of the file `name` just tried: the failure the
// file layer kept for it, else the one the system left (`left`, 0 when none).
int closeFailureReason(const std::string& name, int left)
{
    const unitio::OsFailure kept = unitio::takeOsFailure();
    return kept.errnum != 0 && kept.name == name ? kept.errnum : left;
}

struct NominatedEntry {
    int flag;
    int integer;
    FText<512>* name;
};

bool findNominated(TextView action, NominatedEntry& entry, bool& query)
{
    const bool ok = action.len() >= 2 && (action[1] == 'o' || action[1] == 'e') && trimmedLength(action) == 2;
    if (!ok || (action[0] != 's' && action[0] != '?')) return false;
    query = action[0] == '?';
    entry = action[1] == 'o' ? NominatedEntry{kDeleteAtOkFlag, runint::kDeleteAtOkUnit, &zkdfroNames.okName}
                             : NominatedEntry{kDeleteAtErrorFlag, runint::kDeleteAtErrorUnit, &zkdfroNames.errorName};
    return true;
}

}  // namespace

void clseq(int32_t unit, TextView status, Status& errmes)
{
    const bool tolerant = tolerantMode(errmes);
    bool connected = false;
    zkflatun(unit, true, "internal", connected, errmes);
    if (errmes.failed() && !tolerant) return peret("CLSEQ");
    // A file to be deleted is not positioned first: it is closed without being written out.
    if (!sameText(status, "delete")) zkrew(unit, errmes);
    // A file whose rewind failed is closed all the same (its closing is then tolerant), so
    // that no unit the caller gives up keeps a file: a staged one that could not be
    // written is deleted by its closing.
    clfile(unit, status, errmes);
    if (errmes.failed() && !tolerant) return peret("CLSEQ");
}

void clfile(int32_t unit, TextView status, Status& errmes)
{
    const bool tolerant = tolerantMode(errmes);
    bool connected = false;
    zkflatun(unit, true, "internal", connected, errmes);
    if (errmes.failed() && !tolerant) return peret("CLFILE");

    bool keep = sameText(status, "keep");
    if (!keep && !sameText(status, "delete")) {
        if (!tolerant) {
            zkpger(0);
            writeNote(" Status must be lowercase 'keep' or 'delete'");
            return fault::fail("CLFILE", "E-Unexpected status", errmes, fault::plain);
        }
        keep = true;
        writeNote(" (In subroutine CLFILE,");
        writeNote("  status set to 'keep' for file in fatal error situation.)");
    }

    if (keep) {  // a converted temporary copy never survives its closing
        Status enquiry;
        bool copy = false;
        isTempCopy(unit, copy, enquiry);
        if (enquiry.failed() && !tolerant) {
            errmes = enquiry;
            return peret("CLFILE");
        }
        keep = !copy;
    }

    const std::string name = unitio::connectedName(unit);
    errno = 0;
    const int code = unitio::close(unit, keep);
    const int left = errno;
    if (code != unitio::kOk) {
        if (tolerant) return;
        const int reason = closeFailureReason(name, left);
        writeNote("");
        writeNote(unitLine("   ** ERROR closing file attached to unit number ", unit, "."));
        if (!name.empty() && reason != 0) writeNote(osFailureLine(name, reason));
        writeIostatLine(code);
        zktios(code);
        return fault::fail("CLFILE", "E-Error closing unit", errmes, fault::plain);
    }

    Status mark;
    int32_t lunit = unit;
    FText<6> unused;
    zkuni2("nottempc", lunit, unused, mark);
    if (mark.failed() && !tolerant) {
        errmes = mark;
        peret("CLFILE");
    }
}

void keepComplete(int32_t unit, Closer close, Status& errmes)
{
    const bool failedBefore = errmes.failed();
    const std::string name = unitio::connectedName(unit);
    close(unit, TextView("keep"), errmes);
    if (!failedBefore && !errmes.failed() && !name.empty()) unitio::markComplete(name);
}

void zkrew(int32_t unit, Status& errmes)
{
    const int code = unitio::rewind(unit);
    if (code == unitio::kOk || errmes.failed()) return;
    writeNote("");
    writeNote(unitLine("   ** ERROR rewinding file attached to unit number ", unit, "."));
    zktun(unit);
    writeIostatLine(code);
    zktios(code);
    fault::fail("ZKREW", "E-ERROR REWINDING FILE", errmes, fault::plain);
}

void zkbsp(int32_t unit, int32_t nrec, Status& errmes)
{
    for (int32_t k = 1; k <= nrec; ++k) {
        const int code = unitio::backspace(unit);
        if (code == unitio::kOk) continue;
        Status own;
        zkto2("\\n  ** ERROR backspacing file attached to unit number %i.", "\\n     (IOSTAT value is %i.)", " ", " ",
              unit, code, own);
        zktun(unit);
        zktios(code);
        return fault::fail("ZKBSP", "E-ERROR backspacing file", errmes, fault::plain);
    }
}

void zkwndf(int32_t unit, Status& errmes)
{
    const int code = unitio::endfile(unit);
    if (code == unitio::kOk) return;
    zkefer(unit, code, errmes);
    peretm("ZKWNDF", errmes);
}

void endseq(int32_t unit, TextView kind, bool& done, Status& errmes)
{
    const bool formatted = sameTextIgnoringCase(kind, "formatted");
    if (!formatted && !sameTextIgnoringCase(kind, "header") && !sameTextIgnoringCase(kind, "unformatted")) {
        return fault::fail("ENDSEQ", "E-UNEXPECTED FILE TYPE", errmes, fault::plain);
    }
    done = false;
    zkrew(unit, errmes);
    if (failed("ENDSEQ", errmes)) return;

    int32_t count = 0;
    int code;
    while ((code = readOneRecord(unit, formatted)) == unitio::kOk) ++count;
    if (code != unitio::kEndOfFile) return reportEndseqReadError(unit, code, errmes);

    zkrew(unit, errmes);
    if (failed("ENDSEQ", errmes)) return;
    for (int32_t k = 1; k <= count; ++k) {
        code = readOneRecord(unit, formatted);
        if (code == unitio::kOk) continue;
        if (code != unitio::kEndOfFile) return reportEndseqReadError(unit, code, errmes);
        Status own;
        zkto("\\n Premature end-of-file on second pass", own);
        zkto2("  (Unit number is %i, IOSTAT value is %i.)", "\\x", " ", " ", unit, code, own);
        return fault::fail("ENDSEQ", "E-Premature EOF", errmes, fault::plain);
    }
    done = true;
}

void zkdfro(TextView action, bool& set, int32_t& unit, TextRef name, Status& errmes)
{
    NominatedEntry entry{};
    bool query = false;
    if (!findNominated(action, entry, query)) {
        if (errmes.failed()) return;
        std::string text = "E-Unexpected ACTION ";
        text += action.trimmed().sv();
        return fault::fail("ZKDFRO", TextView(text), errmes, fault::internal);
    }
    char& letter = zkrun.flag(entry.flag);
    int32_t& storedUnit = zkruni(entry.integer);
    if (query) {
        set = letter == 'y';
        name = set ? entry.name->view() : TextView();
        unit = storedUnit;
        return;
    }
    letter = set ? 'y' : 'n';
    storedUnit = set ? unit : runint::kUnitNotSet;
    *entry.name = set ? name.view() : TextView();
}

void zkfnrp(TextView kind, int32_t unit, Status& errmes)
{
    const bool tolerant = tolerantMode(errmes);
    bool open = false;
    int32_t reportUnit = 0;
    Status own;
    zkrpt(open, reportUnit, own);
    if (own.failed() && !tolerant) {
        errmes = own;
        return peret("ZKFNRP");
    }
    if (!open) return;

    if (!unitio::isConnected(unit)) {
        if (errmes.failed()) return;
        writeNote("");
        writeNote(unitLine("   ** INQUIRE ERROR on unit number ", unit, "."));
        writeIostatLine(unitio::kNotConnected);
        return fault::fail("ZKFNRP", "E-INQUIRE ERROR", errmes, fault::plain);
    }
    FText<512> name = TextView(unitio::connectedName(unit));
    std::string line(kind.sub(1, kLongestKindText).sv());
    line += " = ";
    line += name.view().sv();
    if (tolerant) return zktowe("f", reportUnit, "a", line);
    zktow("f", reportUnit, "a", line, errmes);
    if (errmes.failed()) peret("ZKFNRP");
}

void zklfrp(Status& errmes)
{
    bool stopping = false;
    zkistp(stopping);
    const bool tolerant = stopping || errmes.failed();
    // While tolerant, the callees see a status of their own and their failures pass silently.
    Status own = errmes;
    Status& status = tolerant ? own : errmes;

    bool reportOpen = false;
    int32_t reportUnit = 0;
    zkrpt(reportOpen, reportUnit, status);
    if (status.failed() && !tolerant) return peret("ZKLFRP");
    if (!reportOpen) return;
    char logState = 'n';
    int32_t logUnit = 0;
    zklog(logState, logUnit, status);
    if (status.failed() && !tolerant) return peret("ZKLFRP");
    if (logState == 'n') return;
    zkfnrp("Log file", logUnit, status);
    if (status.failed() && !tolerant) return peret("ZKLFRP");
}
