// The unit table: hands out the unit numbers 51 to 290 (lowest free first), takes them
// back, and keeps each unit's description, output width and temporary-copy letter; the
// lines that describe a unit and the system's reason for a failure on it, and the test of
// a unit's connection. Shared record: zkuni2Table (read and written).
#include "foundation/units.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/farray.h"
#include "fileio/unitio.h"
#include "foundation/fault.h"
#include "foundation/runflags.h"
#include "foundation/textlen.h"
#include "foundation/utilities.h"

namespace {

constexpr int32_t kDefaultWidth = 80;
// Upper limit for a width set by "w<digits>"; a larger request is cut down to it without an error.
constexpr int32_t kLargestWidth = 999;

// The same with the refused action after `prefix`.
void failWithAction(TextView prefix, TextView action, fault::Kind kind, TextView name, Status& errmes)
{
    std::string text(prefix.sv());
    text += action.trimmed().sv();
    fault::fail(name, text, errmes, kind);
}

// Frees every entry. Widths and descriptions keep their old contents, which does no harm to later
// users of a unit because handing it out overwrites both.
void beginTable()
{
    zkuni2Table.inUse.fill(0);
    zkuni2Table.IsTempCopyOpen.fill('?');
}

// Takes the first entry not in use, so a unit given back is reused before higher numbers are
// touched. Width, description and letter are all set afresh, so nothing of the previous holder
// survives. When no entry is free, `lunit` keeps its input value and the call fails.
void handOutUnit(int32_t& lunit, TextView undesc, Status& errmes)
{
    for (std::size_t i = 0; i < zkuni2Table.inUse.size(); ++i) {
        if (zkuni2Table.inUse[i] != 0) continue;
        zkuni2Table.inUse[i] = 1;
        zkuni2Table.width[i] = kDefaultWidth;
        zkuni2Table.UNDESC[i] = undesc;
        zkuni2Table.IsTempCopyOpen[i] = 'n';
        lunit = zkuni2Table.UN[i];
        return;
    }
    fault::fail("ZKUNI2", "E - No unit numbers left", errmes, fault::plain);
}

// Reads action[0], so the caller must rule out an empty action first. The test on 'w' lets through
// "width" and "w<digits>" alike, and also malformed words such as "wx", which fail later when
// their digits are converted.
bool isEntryAction(TextView action)
{
    return sameText(action, "end") || action[0] == 'w' || sameText(action, "desc") ||
           sameText(action, "tempcopy") || sameText(action, "nottempc") || sameText(action, "tempc?");
}

// A width action "w<digits>": the digits after the 'w', at most 999.
void setWidth(TextView action, int32_t& width, Status& errmes)
{
    int32_t length = 0;
    tbsll(action, length, errmes);
    int32_t value = 0;
    // For "w132" padded with blanks, length is 4 and the digits are "132". "w1200" gives 999, but
    // a number beyond 4 bytes fails in zkchti and leaves the width as it was.
    zkchti(action.sub(2, length), value, errmes);
    if (failed("ZKUNI2", errmes)) return;
    width = value > kLargestWidth ? kLargestWidth : value;
}

void tellTempCopy(std::size_t i, int32_t lunit, TextRef undesc, Status& errmes)
{
    // The letter is '?' after "begin" or "end", so asking about a unit that has not been handed
    // out since ends in the internal fault below.
    const char letter = zkuni2Table.IsTempCopyOpen[i];
    if (letter == 'y' || letter == 'n') {
        undesc.assign(TextView(&letter, 1));
        return;
    }
    std::string line = "ZKUNI2. ACTION=tempc?. UNIT=";
    line += sixWide(lunit).view().sv();
    line += ". UNDESC=";
    line += zkuni2Table.UNDESC[i].view().sv();
    zktowe("t", 0, "x", "");
    zktowe("t", 0, "x", line);
    std::string text = "E-Unexpected value \"";
    text += letter;
    text += "\" in IsTempCopyOpen array";
    fault::fail("ZKUNI2", text, errmes, fault::internal);
}

// Relies on zkuni2 having checked the action, so the last branch can only be "tempc?".
void actOnEntry(TextView action, std::size_t i, int32_t& lunit, TextRef undesc, Status& errmes)
{
    if (sameText(action, "end")) {
        zkuni2Table.inUse[i] = 0;
        zkuni2Table.IsTempCopyOpen[i] = '?';
    } else if (sameText(action, "width")) {
        // The answer replaces the unit number in `lunit`, so a caller that still needs the number
        // must pass a copy. This test must stay ahead of the one on 'w', which would try to read
        // "idth" as digits.
        lunit = zkuni2Table.width[i];
    } else if (action[0] == 'w') {
        setWidth(action, zkuni2Table.width[i], errmes);
    } else if (sameText(action, "desc")) {
        undesc.assign(zkuni2Table.UNDESC[i].view());
    } else if (sameText(action, "tempcopy")) {
        zkuni2Table.IsTempCopyOpen[i] = 'y';
    } else if (sameText(action, "nottempc")) {
        zkuni2Table.IsTempCopyOpen[i] = 'n';
    } else {
        tellTempCopy(i, lunit, undesc, errmes);
    }
}

}  // namespace

FText<6> sixWide(int32_t value)
{
    char buf[16];
    // `n` is the full length of the number: 290 gives three blanks and "290", while 1000000 needs
    // seven characters and becomes asterisks.
    const int n = std::snprintf(buf, sizeof buf, "%6d", static_cast<int>(value));
    return n == 6 ? FText<6>(TextView(buf, 6)) : FText<6>("******");  // as a 6-wide field overflows
}

void zkuni2(TextView action, int32_t& lunit, TextRef undesc, Status& errmes)
{
    // The numbers are filled in on every call, so they are valid even before "begin". Entry 1 is
    // unit 51, entry 2 is unit 52, and so on.
    for (int32_t i = 1; i <= kUnitTableSize; ++i) zkuni2Table.UN[static_cast<std::size_t>(i - 1)] = 50 + i;

    // Refused by name before the lookup; otherwise it would pass as a width action and fail only
    // when '?' is read as a digit.
    if (sameText(action, "w?")) {
        zktowe("t", 0, "x", " ZKUNI2 called with invalid action = (w?)");
        return fault::fail("ZKUNI2", "E - bad ZKUNIT action (w?)", errmes, fault::internal);
    }
    // "begin" and "new" come before the lookup because they do not need an existing unit in
    // `lunit`.
    if (sameText(action, "begin")) return beginTable();
    if (sameText(action, "new")) return handOutUnit(lunit, undesc, errmes);
    if (action.len() == 0 || !isEntryAction(action))
        return failWithAction("E - Unexpected Action - ", action, fault::plain, "ZKUNI2", errmes);

    bool found = false;
    int32_t position = 0;
    // The search gets a status of its own, so `errmes` is set here only by the faults raised
    // below. It goes by unit number alone and does not ask whether the entry is in use.
    Status own;
    iarfd(lunit, kUnitTableSize, vecView(zkuni2Table.UN.data(), kUnitTableSize), 1, kUnitTableSize, found, position,
          own);
    if (!found) return fault::fail("ZKUNI2", "E - LUNIT does not exist", errmes, fault::plain);
    // `position` counts from 1, the table's arrays from 0.
    actOnEntry(action, static_cast<std::size_t>(position - 1), lunit, undesc, errmes);
}

void zkunit(TextView action, int32_t& unit, Status& errmes)
{
    if (sameText(action, "desc") || sameText(action, "tempcopy") || sameText(action, "nottempc") ||
        sameText(action, "tempc?"))
        return failWithAction("E-Unexpected ACTION:", action, fault::internal, "ZKUNIT", errmes);
    // With "new" this local text becomes the entry's description.
    FText<6> blankDescription;
    zkuni2(action, unit, blankDescription, errmes);
    if (errmes.failed()) peret("ZKUNIT");
}

// A full disk or a file-size limit is said to be a lack of room. One line, so that the
// last line of a failed run says both the file and the reason.
std::string osFailureLine(const std::string& name, int errnum)
{
    // An exceeded disk quota (EDQUOT) counts as a lack of room too.
    const bool room = errnum == ENOSPC || errnum == EFBIG || errnum == EDQUOT;
    const std::string lead = room ? "%% There is no room left to write the file '"
                                  : "%% The system could not complete the operation on the file '";
    return lead + name + "': " + std::strerror(errnum) + ".";
}

namespace {

// The file and the operating system's reason behind the failure just reported.
void reportOsFailure()
{
    const unitio::OsFailure failure = unitio::takeOsFailure();
    // An errnum of 0 means there is no system reason to tell, and no line is written.
    if (failure.errnum != 0) zktowe("t", 0, "x", osFailureLine(failure.name, failure.errnum));
}

}  // namespace

void zktios(int32_t iostat)
{
    const std::string text = unitio::iostatMessage(iostat).substr(0, 256);
    // With no message text the whole report is dropped, including the system's reason, which is
    // then not taken either.
    if (isBlank(text)) return;
    zktowe("t", 0, "x", " ");
    zktowe("t", 0, "x", "%% Kirro error message is:");
    zktowe("t", 0, "x", text);
    reportOsFailure();
    zktowe("t", 0, "x", " ");
}

void zktun(int32_t unit)
{
    // zkuni2 takes the unit by reference, so it works on a copy. The separate status keeps a
    // failed lookup, such as a unit outside the table, out of the caller's error state; the
    // description line is then simply left out.
    int32_t lunit = unit;
    FText<6> description;
    Status own;
    zkuni2("desc", lunit, description, own);
    if (own.failed() || isBlank(description)) return;
    zktowe("t", 0, "x", "  [Unit is " + description.str() + "]");
}

void zkflatun(int32_t unit, bool report, TextView mode, bool& connected, Status& errmes)
{
    bool stopping = false;
    zkistp(stopping);
    // When the run is already stopping or `errmes` already holds a failure, a missing file is only
    // mentioned in one line and no new fault is raised, so the first failure stays the one
    // reported.
    const bool tolerant = stopping || errmes.failed();
    connected = unitio::isConnected(unit);
    // `connected` is set before this return, so a caller that passes `report` false gets the
    // answer without any output or fault.
    if (connected || !report) return;
    if (tolerant) {
        zktowe("t", 0, "x", " [ZKFLATUN. %% There is no file connected to unit " + sixWide(unit).str() + "]");
    } else {
        zktowe("t", 0, "x", "");
        zktowe("t", 0, "x", " [ %% There is no file connected to unit " + sixWide(unit).str() + "]");
    }
    zktun(unit);
    if (tolerant) return;
    // `mode` matters only here: "fatal" selects a plain fault, any other text an internal one.
    fault::fail("ZKFLATUN", "E-No file connected to unit", errmes, sameText(mode, "fatal") ? fault::plain : fault::internal);
}
