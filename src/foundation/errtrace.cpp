// The standard reporters of allocation, deallocation, read, write, end-of-file and
// internal-write failures, the warning counter and the internal checks with their
// "E--TYPE:" status. Their lines go through the error-tolerant `zktowe`, their messages
// through the message engine.
// Reads and writes the warning count (run integer 4) and the write-error flag (run flag 25).
#include "foundation/errtrace.h"

#include <string>

#include "foundation/fault.h"
#include "foundation/messages.h"
#include "foundation/runflags.h"
#include "foundation/unitfile.h"
#include "fileio/unitio.h"
#include "foundation/units.h"

// --- Reporters that pass the caller's status to the message engine -------------------

namespace {

// "<heading>" then " (IOSTAT value is <stat>.)" and the platform's text for the value.
void reportWithCallerStatus(TextView heading, int32_t stat, TextView name, TextView status, Status& errmes)
{
    // The lines go out with the caller's own status, so a fault left there by the message engine
    // is kept: `name` is added to the trace and `status` is not set. On success no trace line is
    // written here.
    zkto(heading, errmes);
    if (failed(name, errmes)) return;
    zkto1(" (IOSTAT value is %i.)", " ", stat, errmes);
    if (failed(name, errmes)) return;
    zktios(stat);
    errmes = status;
}

}  // namespace

void zkaerr(int32_t stat, Status& errmes)
{
    reportWithCallerStatus("\\n \\%\\% Unable to allocate sufficient memory.", stat, "ZKAERR", "E-Insufficient memory",
                           errmes);
}

void zkderr(int32_t stat, Status& errmes)
{
    reportWithCallerStatus("\\n \\%\\% Error deallocating memory.", stat, "ZKDERR", "E-Deallocation error", errmes);
}

void zkncal(TextView name, Status& errmes)
{
    // `fault::fail` is reached only when the message left no fault; it then sets the status and
    // writes the internal-error notice and the first trace line.
    zkto1("\\n Subroutine '%t' should not be called in this setting.", name, 0, errmes);
    if (failed("ZKNCAL", errmes)) return;
    fault::fail("ZKNCAL", "E-Routine should not be called", errmes, fault::internal);
}

void incpar(int32_t needed, int32_t value, TextView name, Status& errmes)
{
    // A large enough value returns with `errmes` untouched. With `needed` 100 and `value` 80, the
    // second line reads "Current value is 80 but should be at least 100", hence `value` is passed
    // before `needed`.
    if (value >= needed) return;
    zkto2("\\n (Parameter problem with '%t'.)", "\\n (Current value is %i but should be at least %i.)\\n", name, " ",
          value, needed, errmes);
    if (failed("INCPAR", errmes)) return;
    fault::fail("INCPAR", "E-Parameter value problem", errmes, fault::internal);
}

void nameUnitFile(int32_t unit)
{
    // A unit with no connected name adds no line. `zktowe` ignores its own errors, so this step
    // cannot change the caller's status.
    const std::string name = unitio::connectedName(unit);
    if (!name.empty()) zktowe("t", 0, "x", "  [File is " + name + "]");
}

void failAfterFailedWrite(Status& errmes)
{
    // An error already in `errmes` is the one reported and is left alone. A warning does not count
    // as one, so a recorded write failure replaces it.
    if (errmes.failed()) return;
    const unitio::OsFailure& first = unitio::firstOsFailure();
    if (first.errnum == 0) return;
    zkswer(true);
    unitio::takeOsFailure();
    zktowe("t", 0, "x", " ");
    zktowe("t", 0, "x", osFailureLine(first.name, first.errnum));
    errmes = "E-WRITE ERROR";
}

// --- Reporters with a status of their own: the caller always gets the reporter's status

void zkrerr(int32_t unit, int32_t iostat, Status& errmes)
{
    // The message's status lands in `own`, which is not looked at, so the caller gets the read
    // error even when the message itself cannot be written.
    Status own;
    zkto2("\\n  **STOP since error during read from unit number %i. ", "\\n     (IOSTAT value is %i.)", " ", " ", unit,
          iostat, own);
    zktun(unit);
    nameUnitFile(unit);
    zktios(iostat);
    errmes = "E-Read error";
}

void zkwerr(int32_t unit, int32_t iostat, Status& errmes)
{
    // The write-error flag is raised before any line is attempted, so it stands whatever becomes
    // of the message.
    zkswer(true);
    Status own;
    zkto2("\\n  ** ERROR during write to unit number %i.", "\\n     (IOSTAT value is %i.) \\n%s\\n",
          " Is the disk full?", " ", unit, iostat, own);
    zktun(unit);
    zktios(iostat);
    errmes = "E-WRITE ERROR";
}

void zkeofe(int32_t unit, Status& errmes)
{
    Status own;
    zkto2("\\n  **STOP since end of file reached during", "\\n    a read statement from unit number %i.", " ", " ",
          unit, 0, own);
    zktun(unit);
    nameUnitFile(unit);
    errmes = "E--END OF FILE DURING READ";
}

void zkiwer(int32_t iostat, Status& errmes)
{
    Status own;
    zkto2("\\n  ** ERROR during internal write.", "\\n     (IOSTAT value is %i.)", " ", " ", iostat, 0, own);
    zktios(iostat);
    errmes = "E-Internal write error";
}

void zkefer(int32_t unit, int32_t iostat, Status& errmes)
{
    Status own;
    zkto2("\\n  **STOP since error putting ENDFILE record on %s %i. ", "\\n     (IOSTAT value is %i.)", "unit number",
          " ", unit, iostat, own);
    zktios(iostat);
    // Unlike the read and write reporters, which overwrite `errmes`, this one keeps an earlier
    // error and replaces only a warning or success.
    if (!errmes.failed()) errmes = "E-ENDFILE error";
}

// --- Warnings ---------------------------------------------------------------------------

void zkwrn(TextView action, int32_t& n)
{
    // `count` refers to the run integer itself, so assignments change the stored counter. After
    // "st" with 0 and "in" with 1 twice, "hm" puts 2 in `n`. Another action changes nothing.
    int32_t& count = zkruni(runint::kWarningCount);
    if (sameText(action, "st")) {
        count = n;
    } else if (sameText(action, "in")) {
        count += n;
    } else if (sameText(action, "hm")) {
        n = count;
    }
}

// --- Internal checks ----------------------------------------------------------------------

namespace {

void countWarning()
{
    // `zkwrn` takes its number by non-const reference, so a literal cannot be passed.
    int32_t one = 1;
    zkwrn("in", one);
}

// An error code must begin with 'E'; otherwise the check warns and marks the status fatal.
bool errorCodeIsFaulty(TextView errval, TextView name, Status& errmes)
{
    // An empty code is faulty too.
    if (errval.len() > 0 && errval[0] == 'E') return false;
    Status own;
    zkto2(" \\%\\%WARNING in subroutine '%t'", "\\n  ERRVAL is \\b'%t'.", name, errval, 0, 0, own);
    countWarning();
    // Only the first character changes: "W-Warning in TSTEQC" becomes "E-Warning in TSTEQC".
    errmes[0] = 'E';
    return true;
}

// The message of a failed check (texts t and u, integers i and j), then its status.
void reportFailedCheck(TextView name, TextView t1, TextView t2, TextView s1, TextView s2, int32_t i, int32_t j,
                       TextView errval, Status& errmes)
{
    peret(name);
    Status own;
    zkto2(t1, t2, s1, s2, i, j, own);
    // `dcdev` overwrites `errmes`, including a warning set earlier by the same check. A failure of
    // the message itself only adds a second trace line.
    dcdev(errval, errmes);
    if (own.failed()) peret(name);
}

}  // namespace

void tstlei(int32_t i, int32_t j, TextView errval, Status& errmes)
{
    // The code is checked first, so a faulty `errval` fails the call even when `i <= j` holds.
    if (errorCodeIsFaulty(errval, "TSTLEI", errmes) || i <= j) return;
    reportFailedCheck("TSTLEI", "\\n One integer with value %i", "\\b  should not have been greater than %i.\\n", " ",
                      " ", i, j, errval, errmes);
}

void tsteqi(int32_t i, int32_t j, TextView errval, Status& errmes)
{
    if (errorCodeIsFaulty(errval, "TSTEQI", errmes) || i == j) return;
    reportFailedCheck("TSTEQI", " Two unequal integers should have been equal.", "\\n  Their values are %i and %i.\\n",
                      " ", " ", i, j, errval, errmes);
}

void tsteqc(TextView c1, TextView c2, TextView errval, Status& errmes)
{
    // Unequal lengths alone give a warning, and the texts are still compared below.
    if (c1.len() != c2.len()) {
        Status own;
        zkto2(" \\%\\%WARNING in subroutine '%t'", "\\n  Unequal lengths %i and %i.", "TSTEQC", " ", c1.len(), c2.len(),
              own);
        countWarning();
        if (!errmes.failed()) errmes = "W-Warning in TSTEQC";
    }
    if (errorCodeIsFaulty(errval, "TSTEQC", errmes) || sameText(c1, c2)) return;
    reportFailedCheck("TSTEQC", " Unequal character variables should have been equal.",
                      "\\n  Their values are \\b'%t' and \\b'%t'.\\n", c1, c2, 0, 0, errval, errmes);
}

void dcdev(TextView errval, Status& errmes)
{
    // The code's length picks the form: "EAB" gives "E- TYPE:AB", and "EAB12" gives "E--TYPE:AB
    // POSITION:12". A code of one character or none is copied as it is.
    const int n = errval.len();
    std::string text;
    if (n <= 1) {
        text = errval.str();
    } else if (n <= 3) {
        text = errval.sub(1, 1).str() + "- TYPE:" + errval.sub(2, n).str();
    } else {
        text = errval.sub(1, 1).str() + "--TYPE:" + errval.sub(2, 3).str() + "  POSITION:" + errval.sub(4, n).str();
    }
    errmes = text;
}
