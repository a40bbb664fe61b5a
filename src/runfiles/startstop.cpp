// Start-up and stop of the run (zkstrt, zkstop, zkcbop, echprv, relinf): the start state
// of every run setting, the command line and its basic options, the banner; at the end the
// pending reports, the closing of the Stored-input, store-inputs, log and Report files,
// the nominated files, the closing summary and the exit status.
// Resets and fills the run flags and integers (`zkrun`, `zkruni`), the unit table, the
// input channels, the nominated files, the basic-option state (`zkbopState`) and the
// arithmetic-problem mode of `zkbas1` and the duplicate-header policy; sets the stopping
// flag (run flag 21) and repeats the duplicate-header warning at the end.
#include "runfiles/startstop.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/arith.h"
#include "core/basicvalues.h"
#include "foundation/closing.h"
#include "runfiles/cmdline.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/inputchannels.h"
#include "foundation/messages.h"
#include "runfiles/openfile.h"
#include "foundation/platform.h"
#include "fileio/runclaim.h"
#include "foundation/runflags.h"
#include "fileio/runphases.h"
#include "core/slots.h"
#include "foundation/textlen.h"
#include "fileio/unitio.h"
#include "foundation/units.h"

namespace {

// A run stopped by a signal keeps none of its outputs: it was cut short at a moment no phase
// of the run chose.
bool stoppedBySignal = false;

constexpr TextView kRelease = "<VORTANE  Release 9.0   April 2005>";
constexpr int32_t kReleaseNumber = 90000;
constexpr int32_t kArithmeticProblemsListed = 20;

// Every run setting in its start state (the run-flag defaults in their fixed order).
void resetRunSettings(int32_t version, TextView kind, Status& errmes)
{
    zkrun.reset();
    zkruni.reset();
    // Not silent until the command line says so: a start-up that fails before it is read
    // still stops with a readable flag.
    zkssil(false);
    zkspvi(version);
    zksapn('b');
    char letter = ' ';
    int32_t unit1 = 0;
    int32_t unit2 = 0;
    int32_t count = 0;
    zkstil("b", 'n', letter, unit1, unit2, count, errmes);
    if (errmes.failed()) return;
    recordStartDate(errmes);
    if (errmes.failed()) return;
    zksprn(kind, errmes);
    if (errmes.failed()) return;
    zksstp(false);
    int32_t warnings = 0;
    zkwrn("st", warnings);
    int32_t unit = 0;
    zkunit("begin", unit, errmes);
    if (errmes.failed()) return;
    bool none = false;
    int32_t noUnit = 0;
    FText<512> noName;
    zkdfroNames.reset();
    zkdfro("so", none, noUnit, noName, errmes);
    if (!errmes.failed()) zkdfro("se", none, noUnit, noName, errmes);
    zkscmp();
    char policy = 'd';
    char seen = 'n';
    foundationSlots().zkdphs("s", policy, seen, 0, errmes);
    if (errmes.failed()) return;
    zktlogFile.reset();
    zkbopState.reset();
}

// A count right-justified in `width` characters.
std::string rightJustified(int32_t n, int width)
{
    char text[16];
    std::snprintf(text, sizeof text, "%*d", width, static_cast<int>(n));
    return text;
}

void line(TextView text) { zktowe("t", 0, "x", text); }

// A pending arithmetic problem, and the count of those met in warning mode.
void reportArithmeticProblems(Status& errmes)
{
    bool found = false;
    FText<128> description;
    zkaprb(true, found, description);
    if (found) {
        line(zkbas1.arithFatal ? TextView("%% Have encountered the arithmetic problem:")
                               : TextView("%%WARNING. Have encountered the arithmetic problem:"));
        line(description);
        if (!errmes.failed()) errmes = zkbas1.arithFatal ? TextView("E-Arithmetic problem") : TextView("W-Arithmetic problem");
    }
    const int32_t count = zkbas1.arithCount;
    if (zkbas1.arithFatal || count <= 0) return;
    line(" ");
    line(" %%WARNING. There have been " + rightJustified(count, count > 9999 ? 9 : 4) + " arithmetic problems.");
    if (count > kArithmeticProblemsListed) {
        line(" Search for \"arithmetic problem\" in your LOG file");
        line("  to see the first " + rightJustified(kArithmeticProblemsListed, 5) + " of these.");
    } else {
        line(" Search for \"arithmetic problem\" in your LOG file to see them.");
    }
    if (errmes.failed()) return;
    int32_t one = 1;
    zkwrn("in", one);
    errmes = "W-Have been arithmetic problems";
}

// The Stored-input and store-inputs files are kept.
void closeInputFiles(Status& errmes)
{
    char state = 'n';
    int32_t unit = 0;
    Status own;
    zksti(state, unit, own);
    if (state != 'n') clseq(unit, "keep", errmes);
    bool storing = false;
    zksif(storing, unit, own);
    if (!storing) return;
    zkiefn(0, unit, "Inputs are stored on file", own);
    clseq(unit, "keep", errmes);
}

// The file nominated for deletion at an ok end ("?o") or an end with error ("?e").
void settleNominatedFile(TextView action, bool deleteIt, TextView note, Status& errmes)
{
    bool set = false;
    int32_t unit = 0;
    FText<512> name;
    Status own;
    zkdfro(action, set, unit, name, own);
    if (!set) return;
    if (deleteIt) {
        line(" ");
        line(note);
        line("(Specified file is " + name.trimmedStr());
    }
    clseq(unit, deleteIt ? TextView("delete") : TextView("keep"), errmes);
}

// The closing lines: the verdict, the warnings and, after a failed write, the file and the
// system's reason.
std::vector<std::string> closingLines(const Status& errmes)
{
    std::vector<std::string> lines = {" ", errmes.failed() ? " (The program terminated with an error.)"
                                                           : " (The program has completed without error.)"};
    int32_t warnings = 0;
    zkwrn("hm", warnings);
    if (warnings > 0) {
        lines.push_back(" (There were " + rightJustified(warnings, 9) + " warnings.)");
        lines.push_back(" (If you have a LOG file, search for '%%W' to see them.)");
        if (errmes.warned()) {
            lines.push_back(" (The last was:");
            lines.push_back("  '" + errmes.sub(3, errmes.len()).trimmedStr() + "')");
        }
    }
    const unitio::OsFailure& failure = unitio::firstOsFailure();
    if (errmes.failed() && failure.errnum != 0) lines.push_back(osFailureLine(failure.name, failure.errnum));
    lines.push_back(" ");
    return lines;
}

// The log's end: the closing lines, an empty line and "This run ended" with the time and
// date, written out at once. Lines that cannot all be written are taken back whole, so
// that the log never holds a verdict cut short or one the run then changes; false then.
bool endLog(int32_t unit, int64_t end, const std::vector<std::string>& lines)
{
    FText<40> when;
    Status own;
    zktdc(when, own);
    unitio::takeOsFailure();
    bool written = unitio::truncate(unit, end) == unitio::kOk;
    for (const std::string& l : lines) written = written && unitio::writeLine(unit, " " + l) == unitio::kOk;
    written = written && unitio::writeLine(unit, " ") == unitio::kOk &&
              unitio::writeLine(unit, "This run ended " + when.trimmedStr()) == unitio::kOk &&
              unitio::flush(unit) == unitio::kOk;
    if (!written) unitio::truncate(unit, end);
    return written;
}

void closeReport(Status& errmes)
{
    bool open = false;
    int32_t unit = 0;
    Status own;
    zkrpt(open, unit, own);
    if (!open) return;
    if (errmes.failed()) {
        zktowe("f", unit, "a", "Status = error");
        zktowe("f", unit, "a", "Error = " + errmes.trimmedStr());
    } else {
        zktowe("f", unit, "a", "Status = ok");
    }
    clseq(unit, "keep", errmes);
}

// The files still being written when a run fails are incomplete: each goes, and is named.
void deleteIncompleteFiles()
{
    for (const std::string& name : unitio::stagedNames()) {
        const int32_t unit = unitio::unitNamed(name);
        Status own;
        // What goes is the file under its temporary name: the one under its own name stays.
        noteFile(0, unitio::diskName(name), "Deleted incomplete file", own);
        unitio::close(unit, false);
    }
}

// Every file the run made and could not delete stays, and is named with the system's reason.
void nameFilesLeft()
{
    for (const unitio::OsFailure& left : unitio::takeFilesLeft()) line(osFailureLine(left.name, left.errnum));
}

// Why the commit put no output in place, and the run fails.
void reportFailedCommit(Status& errmes)
{
    const unitio::CommitFailure& failure = unitio::commitFailure();
    line(" ");
    if (!failure.reason.empty()) {
        line("%% The output '" + failure.name + "' " + failure.reason + ".");
        if (!errmes.failed()) errmes = "E-Output name changed during the run";
    } else if (errmes.failed()) {
        line(osFailureLine(failure.name, failure.errnum));
    } else {
        failAfterFailedWrite(errmes);
    }
    if (unitio::commitResult() == unitio::CommitResult::mixed)
        line("%% An earlier file could not be put back: the record of the commit stays beside it, and the next "
             "run that writes in its folder settles it.");
    else
        line(" (No output of this run has been put in place: each earlier file of their names is as it was.)");
}

// The commit: every complete output of the run reaches its name, all or none. After an error
// only the outputs their writers marked complete do, and the log names each one kept; every
// other goes, and is named.
void commitOutputs(Status& errmes)
{
    reachPhase(RunPhase::commit);
    if (errmes.failed()) {
        for (const std::string& gone : unitio::discardIncomplete()) {
            Status own;
            noteFile(0, gone, "Deleted incomplete file", own);
        }
    }
    const std::vector<std::string> outputs = unitio::heldNames();
    if (unitio::commitOutputs() != unitio::kOk) return reportFailedCommit(errmes);
    if (!errmes.failed()) return;
    for (const std::string& name : outputs) line(" (Kept the complete file '" + name + "'.)");
}

}  // namespace

void relinf(TextRef text)
{
    text = kRelease;
    zkruni(runint::kRelease) = kReleaseNumber;
}

void echprv(TextView banner, Status& errmes)
{
    FText<35> release;
    relinf(release);
    zkto1("\\n%t", banner, 0, errmes);
    if (!errmes.failed()) zkto1("  This program accesses some of the routines in the %s", "VORTANE software release", 0, errmes);
    if (!errmes.failed()) zkto1("%t\\n", release, 0, errmes);
    if (errmes.failed()) peret("ECHPRV");
}

void writeLogCreationLines(int32_t unit, TextView banner, Status& errmes)
{
    FText<40> when;
    zktdc(when, errmes);
    if (errmes.failed()) return;
    FText<35> release;
    relinf(release);
    zktog("f", unit, "\\n This VORTANE log file was created %t by the program",
          "\\n  %t\\n which accesses some of the routines in", " the VORTANE software release\\n  %t\\n", when, banner,
          release, 0, 0, 0.0f, 0.0f, errmes);
}

namespace {

// Switches on one basic option of the command line and shows its confirmation.
void switchOnBasicOption(TextView code, TextView banner, Status& errmes)
{
    ZkbopRecord& s = zkbopState;
    FText<70> reply;
    foundationSlots().zkpbop('+', code, s.batch, s.briefPrompts, s.stiState, s.storeInputs, s.logFlag, reply, banner,
                             s.tempLog, s.report, s.keepTempLog, errmes);
    if (!errmes.failed()) zkto1("%t", reply, 0, errmes);
}

}  // namespace

void zkcbop(TextView banner, bool verbose, [[maybe_unused]] bool fromcmd, Status& errmes)
{
    // The menu (fromcmd false) is never shown at start-up in this program: the options
    // come from the command line only.
    const bool logKey = logOnCommandLine();
    if (verbose && (zkcmdl.stiGiven || zkcmdl.cmfGiven || logKey)) {
        zkto("\\n (Processing command line options.)\\n", errmes);
        if (failed("ZKCBOP", errmes)) return;
    }
    ZkbopRecord& s = zkbopState;
    s.reset();
    if (zkcmdl.stiGiven || zkcmdl.cmfGiven) s.batch = 1;
    // With a Command file the log waits for openCommandLineLog.
    const bool logNow = logKey && !zkcmdl.cmfGiven;
    if (logNow) switchOnBasicOption("log", banner, errmes);
    if (!errmes.failed() && zkcmdl.stiGiven) switchOnBasicOption("sti", banner, errmes);
    if (!errmes.failed()) foundationSlots().zksbop(s.batch, s.briefPrompts, errmes);
    if (!errmes.failed() && logNow) zktlg(s.tempLog, s.keepTempLog, errmes);
    if (errmes.failed()) peret("ZKCBOP");
}

void openCommandLineLog(TextView banner, Status& errmes)
{
    if (!logOnCommandLine() || !zkcmdl.cmfGiven) return;
    ZkbopRecord& s = zkbopState;
    s.logFlag = 0;  // the option settings count it as open from the start
    switchOnBasicOption("log", banner, errmes);
    if (!errmes.failed()) zktlg(s.tempLog, s.keepTempLog, errmes);
    if (errmes.failed()) peret("ZKCBOP");
}

void recordStartDate(Status& errmes)
{
    FText<11> date;
    zkdate(date, errmes);
    if (errmes.failed()) return;
    bool dayOk = false;
    bool yearOk = false;
    bool monthOk = false;
    int32_t day = 0;
    int32_t year = 0;
    int32_t month = 0;
    zkctip(date.sub(1, 2), dayOk, day, errmes);
    if (!errmes.failed()) zkctip(date.sub(8, 11), yearOk, year, errmes);
    if (errmes.failed()) return;
    zkcmn(date.sub(4, 6), month, monthOk);
    if (!dayOk || !yearOk || !monthOk) return;
    zkruni(runint::kStartDayNumber) = zkdno(month, day, year);
    zkruni(runint::kStartYear) = year;
}

void checkFoundationSlots(Status& errmes)
{
    bool allFilled = true;
    for (const SlotState* slot : foundationSlots().all()) {
        if (!slot->required() || slot->filled()) continue;
        allFilled = false;
        Status own;
        zkto1("\\n **The foundation's slot '%t' was not filled at start-up.", std::string(slot->name()), 0, own);
    }
    if (allFilled) return;
    fault::fail("ZKSTRT", "E-Foundation slot not filled", errmes, fault::internal);
}

void writeOutLogAtPhase()
{
    char state = 'n';
    int32_t unit = 0;
    Status own;
    zklog(state, unit, own);
    const bool open = state != 'n' && unit != 0 && unit != temporaryLogUnit();
    if (open) unitio::flush(unit);
    setLogOfAnAbort(open ? unit : 0);
}

void zkstrt(TextView banner, bool menu, TextView kind, int32_t version, Status& errmes)
{
    errmes.clear();
    checkFoundationSlots(errmes);
    if (errmes.failed()) return;
    // A file grown past the process's size limit must fail its write, which the run reports
    // and cleans up after, rather than end the process at once.
    std::signal(SIGXFSZ, SIG_IGN);
    resetRunSettings(version, kind, errmes);
    beginPlanningRunFiles();
    if (!errmes.failed()) zktlog(banner, errmes);
    if (!errmes.failed()) zkpcml(kind, errmes);
    if (failed("ZKSTRT", errmes)) return;

    const ZkcmdlRecord& c = zkcmdl;
    if (menu || c.stiGiven || c.logGiven || c.lonGiven) {
        const bool fromcmd = !menu || c.extraCount > 0 || c.inCount > 0 || c.outCount > 0;
        zkcbop(banner, true, fromcmd, errmes);
        if (failed("ZKSTRT", errmes)) return;
    }
    echprv(banner, errmes);
    if (!errmes.failed()) zkpncd(errmes);
    if (failed("ZKSTRT", errmes)) return;
    zkbas1.arithFatal = true;
    zkbas1.arithCount = 0;
}

void beginStop(Status& errmes)
{
    const int signal = holdStopSignals();
    if (signal != 0) {
        line(stopSignalLine(signal));
        if (!errmes.failed()) errmes = "E-Stopped by a signal";
        stoppedBySignal = true;
    }
}

void zkstop(Status& errmes)
{
    beginStop(errmes);
    settleUnweighedEarlyOutputs();
    reachPhase(RunPhase::stop);
    // A write of the run that failed, even one no caller reported, fails the run.
    failAfterFailedWrite(errmes);
    zksstp(true);
    char policy = ' ';
    char seen = ' ';
    foundationSlots().zkdphs("m", policy, seen, 0, errmes);
    reportArithmeticProblems(errmes);
    closeInputFiles(errmes);
    settleNominatedFile("?o", !errmes.failed(), "(Ran ok so deleting specified file)", errmes);
    settleNominatedFile("?e", errmes.failed(), "(Ran with error so deleting specified file)", errmes);
    failAfterFailedWrite(errmes);
    // Terminal lines a regular file still holds go out before the verdict: a block that
    // cannot be written fails the run, as a line written on its own would have.
    flushTerminalLines(errmes);
    if (errmes.failed()) deleteIncompleteFiles();
    // A run stopped by a signal keeps nothing; any other keeps what it completed.
    if (stoppedBySignal) unitio::discardOutputs();
    else commitOutputs(errmes);
    nameFilesLeft();

    // The log is written out once the incomplete files have made room, its last lines and
    // the Report file's status before the terminal's verdict, which therefore never says
    // that a run completed that then fails. A log that cannot take them fails the run, and
    // its name and the system's reason are the terminal's last line.
    char logState = 'n';
    int32_t logUnit = 0;
    Status own;
    zklog(logState, logUnit, own);
    const bool logOpen = logState == 'l' || logState == 'b';
    bool silent = false;
    zksil(silent, own);
    const bool terminalToo = !(logState == 'l' && silent);
    zkslog(false, 0, ' ', own);
    const bool logFlushed = logOpen && unitio::flush(logUnit) == unitio::kOk;
    const int64_t logEnd = logFlushed ? unitio::fileSize(logUnit) : -1;
    bool logWritten = !logOpen || (logFlushed && endLog(logUnit, logEnd, closingLines(errmes)));
    const unitio::OsFailure logFailure = logWritten ? unitio::OsFailure{} : unitio::takeOsFailure();
    if (!logWritten && !errmes.failed()) errmes = "E-WRITE ERROR";
    const bool failedBefore = errmes.failed();
    closeReport(errmes);
    failAfterFailedWrite(errmes);
    if (errmes.failed() && !failedBefore) {
        deleteIncompleteFiles();
        nameFilesLeft();
        if (logWritten) logWritten = endLog(logUnit, logEnd, closingLines(errmes));
    }
    if (terminalToo || !logWritten)
        for (const std::string& text : closingLines(errmes)) line(text);
    if (logOpen && logWritten && terminalToo) zkiefn(0, logUnit, "Output has also been written to log file", own);
    const unitio::OsFailure& first = unitio::firstOsFailure();
    if (!logWritten && logFailure.errnum != 0 && logFailure.name != first.name)
        line(osFailureLine(logFailure.name, logFailure.errnum));
    unitio::closeAll();
    // The claims go last, once the log is complete: one that stays is named on the terminal.
    for (const ClaimLeft& claim : releaseRunClaim()) line(osFailureLine(claim.name, claim.errnum));
    std::exit(errmes.failed() ? 1 : 0);
}
