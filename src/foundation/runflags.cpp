// Run flags and run integers: the getters and setters of the run-control text ZKRCON
// (shared record `zkrun`) and of the run integers (`zkruni`), and their start-up state.
// A getter checks that the stored letter is one its setting allows; most reset a bad
// letter to 'n' so that the next call succeeds.
#include "foundation/runflags.h"

#include <string_view>

#include "foundation/fault.h"
#include "foundation/textlen.h"

namespace {

// Positions of ZKRCON.
constexpr int kRecovery = 1;
constexpr int kProgramLetter = 2;
constexpr int kPrompts = 5;
constexpr int kCommandFile = 7;
constexpr int kSilent = 8;
constexpr int kStoredInput = 9;
constexpr int kTestOldFiles = 10;
constexpr int kStoreInputs = 11;
constexpr int kConversion = 12;
constexpr int kHeaderEcho = 13;
constexpr int kReportOpenings = 15;
constexpr int kDuplicatePolicy = 16;
constexpr int kCreationInfo = 17;
constexpr int kDuplicatesSeen = 18;
// The record itself defines this position, so it is not repeated as a number here; the message in
// zklog names it as 19.
constexpr int kLogState = ZkrunRecord::kLogState;
constexpr int kDeleteAtOk = 20;
constexpr int kStopping = 21;
constexpr int kDeleteAtError = 22;
constexpr int kReportFile = 23;
constexpr int kOutputError = 25;
constexpr int kFamily = 27;       // 27-28
constexpr int kProgramName = 31;  // 31-38
constexpr int kProgramNameLength = 8;

// The record-convention family of this build: its unformatted records are framed by
// byte counts (the Tamblen convention).
constexpr std::string_view kOwnFamilyCode = "TB";
// Given out by zkccmp when the stored letters equal kOwnFamilyCode; the two-letter code is what
// the record holds.
constexpr std::string_view kOwnFamilyTag = "TAMB";

// Returns a reference into the shared record, so the same call serves for reading and for storing.
// Positions count from 1, as in the messages: kRecovery is ZKRCON(1:1).
char& letterAt(int pos) { return zkrun.flag(pos); }

// Stores without any check. The two letters must be the ones the matching getter accepts, or its
// next call reports a fault.
void setYesNo(int pos, bool flag, char yes, char no) { letterAt(pos) = flag ? yes : no; }

// The comparison is case-sensitive, which position 12 needs: 'Y' and 'y' are different settings
// there.
bool allows(std::string_view allowed, char letter) { return allowed.find(letter) != std::string_view::npos; }

// Check of the getters that repair: a bad letter becomes 'n'; the fault is reported
// unless the status already holds an error.
bool checkResetting(int pos, std::string_view allowed, TextView getter, TextView message, fault::Kind kind,
                    Status& errmes)
{
    if (allows(allowed, letterAt(pos))) return true;
    // The repair comes before the status test, so a bad letter is replaced even when an earlier
    // error keeps it from being reported.
    letterAt(pos) = 'n';
    if (!errmes.failed()) fault::fail(getter, message, errmes, kind);
    return false;
}

// Check of the getters that only report: the letter is left as it is.
bool checkReporting(int pos, std::string_view allowed, TextView getter, TextView message, fault::Kind kind,
                    Status& errmes)
{
    if (allows(allowed, letterAt(pos))) return true;
    // Unlike checkResetting, this reports whatever the status already holds, and it does so on
    // each call until a setter stores an allowed letter.
    fault::fail(getter, message, errmes, kind);
    return false;
}

// Getter of a yes/no flag whose bad letter is reset to 'n'.
void getResetting(int pos, char yes, TextView getter, TextView message, fault::Kind kind, bool& flag,
                  Status& errmes)
{
    // The array has no terminating null, so the view built from it must be given its length of 2.
    const char allowed[] = {yes, 'n'};
    // The result can be ignored: after a repair the letter is 'n', so the comparison below gives
    // false.
    checkResetting(pos, {allowed, 2}, getter, message, kind, errmes);
    flag = letterAt(pos) == yes;
}

// Getter of a yes/no flag whose bad letter is only reported.
void getReporting(int pos, char yes, char no, TextView getter, TextView message, fault::Kind kind, bool& flag,
                  Status& errmes)
{
    const char allowed[] = {yes, no};
    // A bad letter gives false as well, so a caller can tell it from a real "no" only by the
    // status.
    flag = checkReporting(pos, {allowed, 2}, getter, message, kind, errmes) && letterAt(pos) == yes;
}

}  // namespace

// Works on its own flags through flag(), not letterAt, which would reach the shared zkrun
// whichever record is being reset.
void ZkrunRecord::reset()
{
    // The '?' is in none of the allowed sets used below, so a checked position that has been given
    // no letter is reported by its getter instead of passing for a setting.
    ZKRCON.ref().assign(std::string(128, '?'));
    // The order of start-up: the stopping flag first, then the defaults.
    flag(kStopping) = 'n';
    flag(kLogState) = 'n';
    flag(kRecovery) = 'r';
    flag(kProgramLetter) = 'b';
    flag(kPrompts) = 'f';
    flag(kCommandFile) = 'n';
    flag(kStoredInput) = 'n';
    flag(kStoreInputs) = 'n';
    flag(kHeaderEcho) = 'y';
    flag(kReportOpenings) = 'y';
    flag(kCreationInfo) = 'y';
    flag(kReportFile) = 'n';
    flag(kOutputError) = 'n';
    flag(kTestOldFiles) = 'y';
    // Capital 'Y' means conversion allowed and reported; zkclf turns it into true and true.
    flag(kConversion) = 'Y';
    flag(kDeleteAtOk) = 'n';
    flag(kDeleteAtError) = 'n';
    flag(kFamily) = kOwnFamilyCode[0];
    flag(kFamily + 1) = kOwnFamilyCode[1];
    flag(kDuplicatePolicy) = 'd';
    flag(kDuplicatesSeen) = 'n';
}

void ZkruniRecord::reset()
{
    // The loop below overwrites only indexes 1 to 50, so the integers after them keep this 0.
    value.fill(0);
    // The -1 marks an integer as not set; zkpvi relies on it to recognise a missing version.
    for (int i = 1; i <= 50; ++i) (*this)(i) = -1;
    (*this)(runint::kWarningCount) = 0;
    (*this)(runint::kDeleteAtOkUnit) = runint::kUnitNotSet;
    (*this)(runint::kDeleteAtErrorUnit) = runint::kUnitNotSet;
}

void zksrec(bool flag) { setYesNo(kRecovery, flag, 'r', 'n'); }

void zkrec(bool& flag, Status& errmes)
{
    // The recovery getter writes only the trace line, not the internal-error notice.
    getResetting(kRecovery, 'r', "ZKREC", "E-UNEXPECTED VALUE OF ZKRCON(1:1)", fault::plain, flag, errmes);
}

void zksapn(char letter) { letterAt(kProgramLetter) = letter; }

// No set of letters is checked here, so whatever zksapn stored comes back unchanged.
void zkapn(char& letter) { letter = letterAt(kProgramLetter); }

void zksfpr(bool flag) { setYesNo(kPrompts, flag, 'f', 'b'); }

void zkfprt(bool& flag, Status& errmes)
{
    // The brief setting is 'b', not 'n'. The resetting check would not suit this flag, as the 'n'
    // it writes is not an allowed letter here.
    getReporting(kPrompts, 'f', 'b', "ZKFPRT", "E-UNEXPECTED VALUE OF ZKRCON(5:5)", fault::plain, flag, errmes);
}

void zkscmf(bool flag) { setYesNo(kCommandFile, flag, 'y', 'n'); }

void zkcmdf(bool& flag, Status& errmes)
{
    getReporting(kCommandFile, 'y', 'n', "ZKCMDF", "E-UNEXPECTED VALUE OF ZKRCON(7:7)", fault::internal, flag, errmes);
}

void zkssil(bool flag) { setYesNo(kSilent, flag, 's', 'n'); }

void zksil(bool& flag, Status& errmes)
{
    getResetting(kSilent, 's', "ZKSIL", "E-Unexpected Report info in ZKRCON(8:8)", fault::internal, flag, errmes);
}

void zkssti(char letter, int32_t unit, Status& errmes)
{
    letterAt(kStoredInput) = letter;
    // With 'n' the unit argument is ignored and integer 1 keeps its former value.
    if (letter == 'u' || letter == 'a') zkruni(runint::kStoredInputUnit) = unit;
    if (!allows("uan", letter)) fault::fail("ZKSSTI", "E-Unexpected ISSTI", errmes, fault::plain);
}

void zksti(char& letter, int32_t& unit, Status& errmes)
{
    checkResetting(kStoredInput, "uan", "ZKSTI", "E-Unexpected STI info in ZKRCON(9:9)", fault::internal, errmes);
    letter = letterAt(kStoredInput);
    // For 'n' the caller's unit is left as it was, so the letter must be looked at before the unit
    // is used.
    if (letter != 'n') unit = zkruni(runint::kStoredInputUnit);
}

void zkstlf(bool flag) { setYesNo(kTestOldFiles, flag, 'y', 'n'); }

void zktlf(bool& flag, Status& errmes)
{
    getResetting(kTestOldFiles, 'y', "ZKTLF", "E-Unexpected Report info in ZKRCON(10:10)", fault::internal, flag, errmes);
}

void zkssif(bool flag, int32_t unit)
{
    setYesNo(kStoreInputs, flag, 'y', 'n');
    // Switching the flag off leaves the old unit in integer 2; zksif does not hand it out while
    // the flag is 'n'.
    if (flag) zkruni(runint::kStoreInputsUnit) = unit;
}

void zksif(bool& flag, int32_t& unit, Status& errmes)
{
    getResetting(kStoreInputs, 'y', "ZKSIF", "E-Unexpected SIF info in ZKRCON(11:11)", fault::internal, flag, errmes);
    if (flag) unit = zkruni(runint::kStoreInputsUnit);
}

// Two flags fold into one letter. When conversion is not allowed the report flag is lost: (false,
// true) stores 'n' and reads back as false, false.
void zksclf(bool allowed, bool report) { letterAt(kConversion) = !allowed ? 'n' : report ? 'Y' : 'y'; }

void zkclf(bool& allowed, bool& report, Status& errmes)
{
    // A bad letter becomes 'n', so both results below are then false.
    checkResetting(kConversion, "Yyn", "ZKCLF", "E-Unexpected Report info in ZKRCON(12:12)", fault::internal, errmes);
    allowed = letterAt(kConversion) != 'n';
    report = letterAt(kConversion) == 'Y';
}

void zkseha(TextView action, Status& errmes)
{
    // Five is the length of "local", the longest action. A longer text is refused before any
    // comparison, and the stored letter stays.
    if (action.len() > 5) return fault::fail("ZKSEHA", "E-LEN(EHA) problem", errmes, fault::internal);
    if (sameText(action, "on")) {
        letterAt(kHeaderEcho) = 'y';
    } else if (sameText(action, "off")) {
        letterAt(kHeaderEcho) = 'n';
    } else if (sameText(action, "local")) {
        letterAt(kHeaderEcho) = 'l';
    } else {
        fault::fail("ZKSEHA", "E-Unexpected EHA", errmes, fault::internal);
    }
}

void zkeha(TextRef action, Status& errmes)
{
    // The caller's field must be exactly five characters, so that "local" fits; with another
    // length it is left untouched.
    if (action.len() != 5) return fault::fail("ZKEHA", "E-LLEHA problem", errmes, fault::internal);
    if (!checkReporting(kHeaderEcho, "ynl", "ZKEHA", "E-UNEXPECTED VALUE OF ZKRCON(13:13)", fault::internal, errmes)) {
        return action.blank();
    }
    switch (letterAt(kHeaderEcho)) {
    case 'y': action.assign("on"); break;
    case 'n': action.assign("off"); break;
    // Only 'l' can arrive here, because the check above has let through just 'y', 'n' and 'l'.
    default: action.assign("local"); break;
    }
}

void zksefo(bool flag) { setYesNo(kReportOpenings, flag, 'y', 'n'); }

void zkefo(bool& flag, Status& errmes)
{
    getReporting(kReportOpenings, 'y', 'n', "ZKEFO", "E-UNEXPECTED VALUE OF ZKRCON(15:15)", fault::internal, flag, errmes);
}

void zkseci(bool flag) { setYesNo(kCreationInfo, flag, 'y', 'n'); }

void zkeci(bool& flag, Status& errmes)
{
    getReporting(kCreationInfo, 'y', 'n', "ZKECI", "E-UNEXPECTED VALUE OF ZKRCON(17:17)", fault::internal, flag, errmes);
}

void zkslog(bool flag, int32_t unit, char letter, Status& errmes)
{
    // Switching the log off ignores unit and letter, so a wrong letter is not reported and integer
    // 3 keeps the last unit.
    if (!flag) {
        letterAt(kLogState) = 'n';
        return;
    }
    // Tested before anything is stored, so a refused call leaves the previous log state and unit
    // in force.
    if (letter != 'l' && letter != 'b') return fault::fail("ZKSLOG", "E-Unexpected OUTCH", errmes, fault::internal);
    zkruni(runint::kLogUnit) = unit;
    letterAt(kLogState) = letter;
}

void zklog(char& letter, int32_t& unit, Status& errmes)
{
    // The check must come first, so that readLogState finds one of the three allowed letters.
    checkResetting(kLogState, "nlb", "ZKLOG", "E-Unexpected LOG info in ZKRCON(19:19)", fault::internal, errmes);
    readLogState(letter, unit);
}

void zksstp(bool flag) { setYesNo(kStopping, flag, 'y', 'n'); }

// Has no status and reports nothing: any letter other than 'y' counts as not stopping.
void zkistp(bool& flag) { flag = letterAt(kStopping) == 'y'; }

void zksrpt(bool flag, int32_t unit)
{
    setYesNo(kReportFile, flag, 'y', 'n');
    if (flag) zkruni(runint::kReportUnit) = unit;
}

void zkrpt(bool& flag, int32_t& unit, Status& errmes)
{
    getResetting(kReportFile, 'y', "ZKRPT", "E-Unexpected Report info in ZKRCON(23:23)", fault::internal, flag, errmes);
    // The unit is written only while a Report file is open; otherwise the caller's variable keeps
    // its value.
    if (flag) unit = zkruni(runint::kReportUnit);
}

void zkswer(bool flag) { setYesNo(kOutputError, flag, 'y', 'n'); }

void zkscmp()
{
    // These are the letters reset() stores too, so straight after a reset this call changes
    // nothing.
    letterAt(kFamily) = kOwnFamilyCode[0];
    letterAt(kFamily + 1) = kOwnFamilyCode[1];
}

void zkccmp(TextRef tag)
{
    const bool own = letterAt(kFamily) == kOwnFamilyCode[0] && letterAt(kFamily + 1) == kOwnFamilyCode[1];
    tag.assign(own ? TextView(kOwnFamilyTag) : TextView("??"));
}

void zksprn(TextView name, Status& errmes)
{
    TextRef stored = zkrun.ZKRCON.sub(kProgramName, kProgramName + kProgramNameLength - 1);
    // Only the first eight characters are kept, in positions 31 to 38 (31 + 8 - 1).
    stored.assign(name.sub(1, kProgramNameLength));
    // The text is put in upper case in place, inside ZKRCON, so it has to be copied there first.
    // If this step fails, the copied name stays in the record.
    tbtrcs(stored, "upper", errmes);
    if (failed("ZKSPRN", errmes)) return;
}

void zkprn(TextRef name) { name.assign(zkrun.ZKRCON.sub(kProgramName, kProgramName + kProgramNameLength - 1)); }

void zkspvi(int32_t n) { zkruni(runint::kVersion) = n; }

void zkpvi(int32_t& n)
{
    n = zkruni(runint::kVersion);
    // The start value -1 is returned as 1, while the stored integer stays negative; a stored 0 is
    // returned as 0.
    if (n < 0) n = 1;
}
