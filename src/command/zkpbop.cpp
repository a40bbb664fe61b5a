// Basic options (zkbop, zkibop, zkpbop, zksbop): recognising an option code and switching
// one option on or off with the file it opens or closes: the log file, the Stored-input
// file, the store-inputs file, the Report file and the files to delete at the end.
// Reads the command-line keys of `zkcmdl` and the program's place in `zkbas1`; writes the
// run flags of recovery (1), prompts (5), Stored-input (9), store-inputs (11), creation
// information (17), log (19), Report file (23) and the nominated files (20, 22).
#include "command/zkpbop.h"

#include <algorithm>
#include <string>

#include "core/basicvalues.h"
#include "foundation/closing.h"
#include "runfiles/cmdline.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "runfiles/openfile.h"
#include "foundation/runflags.h"
#include "runfiles/startstop.h"
#include "foundation/units.h"
#include "text/answers.h"
#include "text/linetools.h"

namespace {

// The option state of one call, by reference.
struct OptionState {
    // The members are references to the caller's variables, so a change is seen by the caller at
    // once, even when the option fails later on.
    int32_t& batch;
    int32_t& briefPrompts;
    // 'n' for no Stored-input file, 'u' while inputs are taken from one, 'a' while inputs are
    // added to an incomplete one.
    char& stiState;
    int32_t& storeInputs;
    // Nonzero while a log file opened by the "log" option is in use; a temporary log does not
    // count and has its own flag in `tempLog`.
    int32_t& logFlag;
    // The sentence that tells the caller what became of the option; refusals set it as well, so it
    // is no sign of success.
    TextRef result;
    TextView programName;
    int32_t& tempLog;
    int32_t& report;
    int32_t& keepTempLog;

    // A refusal ends the run unless someone at the terminal can answer again.
    bool interactive() const { return batch == 0 && stiState == 'n'; }
};

// The status of an option that cannot be asked again: no one is at the terminal.
constexpr TextView kNotInteractive("E-Unexpected input in non-recovery mode");

// Writes `text` and, when that fails, the trace line; true when all went well.
bool say(TextView text, Status& errmes)
{
    zkto(text, errmes);
    if (errmes.failed()) peret("ZKPBOP");
    return !errmes.failed();
}

// A unit from the unit table; `width` ("w512", ...) sets its record width unless blank.
bool newUnit(int32_t& unit, TextView width, Status& errmes)
{
    // If setting the width fails, the new unit stays taken; callers return at once on false.
    zkunit("new", unit, errmes);
    if (!errmes.failed() && !isBlank(width)) zkunit(width, unit, errmes);
    if (errmes.failed()) peret("ZKPBOP");
    return !errmes.failed();
}

// Closes the file on `unit` with "delete" and hands the unit back.
void deleteAndRelease(int32_t unit, Status& errmes)
{
    // The file is closed before its unit is handed back, so that the unit table cannot give the
    // number out again while a file is still on it.
    clseq(unit, "delete", errmes);
    if (failed("ZKPBOP", errmes)) return;
    zkunit("end", unit, errmes);
    if (failed("ZKPBOP", errmes)) return;
}

// Drops the store-inputs file, deleting it. The unit is asked for before zkssif clears the record,
// because afterwards there would be no way to find it. Nothing is closed when no inputs were being
// stored.
void stopStoringInputs(Status& errmes)
{
    bool storing = false;
    int32_t unit = 0;
    zksif(storing, unit, errmes);
    if (failed("ZKPBOP", errmes)) return;
    zkssif(false, 0);
    if (storing) deleteAndRelease(unit, errmes);
}

// Writes `heading` and opens the file whose name is typed next; false after an error.
bool openTypedFile(int32_t unit, TextView heading, TextView status, FText<512>& name, int32_t& ok, Status& errmes)
{
    // True means that no error occurred, not that the file is open: that is told by `ok`, which
    // each caller tests for itself.
    if (!say(heading, errmes)) return false;
    opfile(unit, status, "formatted", name, ok, errmes);
    if (errmes.failed()) peret("ZKPBOP");
    return !errmes.failed();
}

// A file that could not be opened: the result, then a refusal or the unit handed back.
void notOpened(OptionState& s, int32_t unit, TextView result, bool fatalUnlessInteractive, Status& errmes)
{
    // Without someone at the terminal, and if the option asks for it, the run ends here. Otherwise
    // the unit goes back to the table, so that repeated attempts at a file name do not use up
    // units.
    s.result = result;
    closeUnopenedFile(unit);
    if (fatalUnlessInteractive && !s.interactive()) return fault::fail("ZKPBOP", kNotInteractive, errmes, fault::plain);
    zkunit("end", unit, errmes);
    if (failed("ZKPBOP", errmes)) return;
}

// Where the output goes once a log file is in use: asked when neither key settles it.
void askBothOrLog(char& choice, Status& errmes)
{
    // The two values fill the %s of the two lines in turn, so each prompt line is made of a left
    // and a right part.
    zkto2(" Do you want output to go both to the terminal%s", "  or just to the log file  [L]?  %s",
          " and the log file   [B]", "([B] is the default)", 0, 0, errmes);
    if (failed("ZKPBOP", errmes)) return;
    FText<1> answer;
    ansck(answer, " bl", errmes);
    if (failed("ZKPBOP", errmes)) return;
    // A blank answer counts as "both", in keeping with the default shown; only "l" in either case
    // sends output to the log alone.
    choice = answer[0] == 'l' || answer[0] == 'L' ? 'l' : 'b';
}

// The options that only set a flag of the state; false for any other code.
bool switchFlag(OptionState& s, TextView code, bool on)
{
    // One row per plain flag: its code, the state member it sets and the result text for either
    // direction.
    struct FlagOption {
        TextView code;
        int32_t& flag;
        TextView onResult;
        TextView offResult;
    };
    // Built anew on each call because the rows hold references into this call's state; it must not
    // be made static.
    const FlagOption options[] = {
        {"bat", s.batch, "Running in batch", "Not running in batch"},
        {"bpr", s.briefPrompts, "Brief prompts", "Full prompts"},
        {"klg", s.keepTempLog, "Keeping temporary log file", "Not keeping temporary log file"},
    };
    for (const FlagOption& o : options) {
        if (!sameText(code, o.code)) continue;
        o.flag = on ? 1 : 0;
        s.result = on ? o.onResult : o.offResult;
        return true;
    }
    return false;
}

// --- Switching off ---------------------------------------------------------------------------

void switchOff(OptionState& s, TextView code, Status& errmes)
{
    // The plain flags are dealt with first; the codes below open or close files and need work of
    // their own.
    if (switchFlag(s, code, false)) return;
    if (sameText(code, "sti") || sameText(code, "asi")) {
        const bool sti = sameText(code, "sti");
        // Once a Stored-input file is in use it cannot be given up, and the attempt ends the run
        // whatever the mode, since nobody is answering at the terminal.
        if (s.stiState != 'n') {
            if (!say(sti ? TextView("\\n Cannot turn off Stored-input file input.")
                         : TextView("\\n Cannot turn off adding to Stored-input file."),
                     errmes))
                return;
            return fault::fail("ZKPBOP", kNotInteractive, errmes, fault::plain);
        }
        s.result = sti ? TextView("Not taking inputs from a Stored-input file")
                       : TextView("Not adding to an incomplete Stored-input file");
    } else if (sameText(code, "sif")) {
        s.result = "Not storing inputs on a file";
        s.storeInputs = 0;
        stopStoringInputs(errmes);
    } else if (sameText(code, "log")) {
        // A key on the command line outranks the option. This is no error: the result tells it,
        // the log stays open and the run goes on.
        if (logOnCommandLine()) {
            s.result = "Cannot turn off since -LOG or -LON was on command line";
            return;
        }
        s.result = "Not sending output to a log file";
        // Only a log file of this option is closed: the temporary log stays as it is.
        if (s.logFlag == 0) return;
        s.logFlag = 0;
        // The unit is read before zkslog forgets the log, as it is needed for deleting the file.
        char state = 'n';
        int32_t unit = 0;
        zklog(state, unit, errmes);
        if (failed("ZKPBOP", errmes)) return;
        zkslog(false, 0, ' ', errmes);
        if (state != 'n') deleteAndRelease(unit, errmes);
    } else if (sameText(code, "rpt")) {
        // The Report file is taken out of the run's records before it is deleted, so nothing can
        // be written to it in between. Having none open is no error: flag and result are set all
        // the same.
        bool open = false;
        int32_t unit = 0;
        zkrpt(open, unit, errmes);
        if (failed("ZKPBOP", errmes)) return;
        if (open) {
            zksrpt(false, 0);
            deleteAndRelease(unit, errmes);
            if (errmes.failed()) return;
        }
        s.result = "Not writing a Report file";
        s.report = 0;
    } else {
        // "dro" and "dre" end up here too, as a nominated file cannot be withdrawn. At the
        // terminal the result text is enough; otherwise the run ends.
        s.result = "Invalid option";
        if (!s.interactive() && say("\\n Invalid option", errmes)) fault::fail("ZKPBOP", kNotInteractive, errmes, fault::plain);
    }
}

// --- Switching on ----------------------------------------------------------------------------

void takeStoredInput(OptionState& s, bool sti, Status& errmes)
{
    // Stored input in use already means that `interactive()` is false, so this refusal needs no
    // test of it and ends the run.
    if (s.stiState != 'n') {
        if (say(" Input is already being taken from a Stored-input file.", errmes)) fault::fail("ZKPBOP", kNotInteractive, errmes, fault::plain);
        return;
    }
    // Matters only for "sti" while a log is in use; the log is then registered again with this
    // choice. A file named on the command line settles it without a question: 'l' if -LON was
    // given, else 'b'.
    char choice = 'b';
    if (sti && s.logFlag != 0) {
        if (zkcmdl.stiGiven) {
            choice = zkcmdl.lonGiven ? 'l' : 'b';
        } else {
            askBothOrLog(choice, errmes);
            if (errmes.failed()) return;
        }
    }
    int32_t unit = 0;
    // The file to be added to gets a record width of 512, as inputs are written to it; a file that
    // is only read keeps the unit's default.
    if (!newUnit(unit, sti ? TextView(" ") : TextView("w512"), errmes)) return;
    if (!zkcmdl.stiGiven && !say("\\n STORED-INPUT FILE TO USE", errmes)) return;
    // zkseci is off just around the opening and is switched on again before errmes is looked at,
    // so that no return can leave it off.
    zkseci(false);
    int32_t ok = 0;
    FText<512> name;
    // A file that is read must exist ("old"), whereas the one to be added to is opened with "wro".
    if (sti && zkcmdl.stiGiven) {
        zkto1("\\n (Opening Stored-input file '%t')", zkcmdl.stiName, 0, errmes);
        if (!errmes.failed()) opflpn(unit, zkcmdl.stiName, "old", "formatted", ok, errmes);
    } else if (sti) {
        opfile(unit, "old", "formatted", name, ok, errmes);
    } else {
        opfile(unit, "wro", "formatted", name, ok, errmes);
    }
    zkseci(true);
    if (failed("ZKPBOP", errmes)) return;
    if (ok != 1) return notOpened(s, unit, "(Not taking inputs from a Stored-input file)", true, errmes);

    if (sti) {
        s.result = "Taking inputs from a Stored-input file";
        s.stiState = 'u';
        // The same log unit is registered again, now with the new choice, because taking inputs
        // from a file may change whether the terminal still gets the output.
        if (s.logFlag != 0) {
            char state = 'n';
            int32_t logUnit = 0;
            zklog(state, logUnit, errmes);
            if (!errmes.failed()) zkslog(true, logUnit, choice, errmes);
        }
    } else {
        s.result = "Adding to incomplete Stored-input file";
        s.stiState = 'a';
        // Inputs are not stored on two files at once: adding to an incomplete file puts an end to
        // the store-inputs file, which is deleted.
        if (s.storeInputs != 0) stopStoringInputs(errmes);
    }
    if (!errmes.failed()) zkssti(s.stiState, unit, errmes);
    if (failed("ZKPBOP", errmes)) return;
    // From here on nobody answers at the terminal: batch is set and recovery switched off, so that
    // a bad input ends the run instead of being asked for again.
    s.batch = 1;
    zksrec(false);
}

// Opens the file that records the inputs and puts the program in batch mode. The flag and the unit
// are registered only after a successful open, so a refused name leaves the state as it was.
void storeInputs(OptionState& s, Status& errmes)
{
    int32_t unit = 0;
    if (!newUnit(unit, "w512", errmes)) return;
    int32_t ok = 0;
    FText<512> name;
    if (!openTypedFile(unit, "\\n FILE TO STORE INPUTS ON", "nwk", name, ok, errmes)) return;
    if (ok != 1) return notOpened(s, unit, "(Not storing inputs on a file)", true, errmes);
    s.result = "Storing inputs on a file";
    s.storeInputs = 1;
    zkssif(true, unit);
    s.batch = 1;
    zksrec(false);
    // Replaying the file selects BAT first.
    zktog("f", unit, "bat  !  This runs the program in \"batch\" mode", "\\x", "\\x", " ", " ", " ", 0, 0, 0.0f, 0.0f,
          errmes);
    if (failed("ZKPBOP", errmes)) return;
}

// Opens a log file under the name from the command line or one typed in, and registers it. Where
// the output goes is settled first, then the file is opened, and the state changes only when that
// has worked.
void openLog(OptionState& s, Status& errmes)
{
    if (s.logFlag != 0) {
        // A second log is refused. At the terminal the message is enough and the first log stays
        // in use; in any other mode the run ends.
        if (say(" There is already a log file in use.", errmes) && !s.interactive()) fault::fail("ZKPBOP", kNotInteractive, errmes, fault::plain);
        return;
    }
    const bool fromCommandLine = logOnCommandLine();
    char choice = zkcmdl.lonGiven ? 'l' : 'b';
    // The question is asked only when batch mode, stored input or store-inputs is in force and no
    // command-line key has decided. A plain session at the terminal gets both outputs without
    // being asked.
    if (!fromCommandLine && !(s.stiState == 'n' && s.storeInputs == 0 && s.batch == 0)) {
        bool recovery = false;
        // The recovery setting is saved, switched off for this one question and put back before
        // the error test, so that a failed answer does not change it for the rest of the run.
        zkrec(recovery, errmes);
        if (failed("ZKPBOP", errmes)) return;
        zksrec(false);
        askBothOrLog(choice, errmes);
        zksrec(recovery);
        if (errmes.failed()) return;
    }
    int32_t unit = 0;
    if (!newUnit(unit, " ", errmes)) return;
    int32_t ok = 0;
    if (fromCommandLine) {
        zkto1("\\n (Opening log file '%t')", zkcmdl.logName, 0, errmes);
        if (!errmes.failed()) opflpn(unit, zkcmdl.logName, "nwk", "formatted", ok, errmes);
        if (failed("ZKPBOP", errmes)) return;
    } else {
        FText<512> name;
        if (!openTypedFile(unit, "\\n FILE TO WRITE OUTPUT TO", "nwk", name, ok, errmes)) return;
    }
    if (ok != 1 && fromCommandLine) {
        // The log named on the command line is what the user asked for: no run without it.
        s.result = "(Not sending output to a log file)";
        return fault::fail("ZKPBOP", "E-Unable to open log file", errmes, fault::plain);
    }
    // Here the name was typed, so someone at the terminal may try another one; the unit is handed
    // back for that.
    if (ok != 1) return notOpened(s, unit, "(Not sending output to a log file)", true, errmes);

    s.result = choice == 'b' ? TextView("Sending output to a log file (and the terminal)")
                             : TextView("Sending output just to a log file");
    s.logFlag = 1;
    // With a temporary log in use, zkplog is called for the new unit before the log is registered,
    // and the temporary flag is cleared. The creation lines are written only when there was no
    // temporary log.
    if (s.tempLog != 0) {
        zkplog(unit, errmes);
        if (failed("ZKPBOP", errmes)) return;
        s.tempLog = 0;
        zkslog(true, unit, choice, errmes);
    } else {
        zkslog(true, unit, choice, errmes);
        if (!errmes.failed()) writeLogCreationLines(unit, s.programName, errmes);
    }
    if (failed("ZKPBOP", errmes)) return;
}

// The Report file's first lines: the release, the version, the build and where it runs.
void writeReportHeading(int32_t unit, Status& errmes)
{
    // Writes nothing once a line has failed, so the calls below need no tests of their own and one
    // trace line at the end is enough.
    const auto line = [&](TextView t, TextView text, int32_t value) {
        if (!errmes.failed()) zktog("f", unit, t, "\\x", "\\x", text, " ", " ", value, 0, 0.0f, 0.0f, errmes);
    };
    FText<35> release;
    relinf(release);
    int32_t version = 0;
    zkpvi(version);
    FText<6> compiler;
    zkccmp(compiler);
    line("[Result]", " ", 0);
    // Registered after "[Result]" has gone out, which keeps that line the first in the file.
    zksrpt(true, unit);
    if (zkruni(runint::kRelease) > 0) line("ZKVer Large = %i", " ", zkruni(runint::kRelease));
    // Never below 1: a version that is still 0 is written as 1.
    line("PRVer Integer = %i", " ", std::max(version, 1));
    line("Compiler code = %t", compiler, 0);
    // Whether the path is known is written in any case, the path itself only when it is, so a
    // reader of the file can tell an unknown path from a lost line. The current directory follows
    // the same pattern.
    line("Full path name of EXE known = %t", zkbas1.exePathFound ? TextView("yes") : TextView("no"), 0);
    if (zkbas1.exePathFound) line("Full path name of EXE = %t", zkbas1.exePath, 0);
    line("Current directory known = %t", zkbas1.currentDirFound ? TextView("yes") : TextView("no"), 0);
    if (zkbas1.currentDirFound) line("CurrentDirectory = %t", zkbas1.currentDir, 0);
    if (errmes.failed()) peret("ZKPBOP");
}

// Only one Report file can be open; a second request is answered in the result text and the first
// file stays. A file that cannot be opened is no fault in any mode, unlike a log or a store-inputs
// file.
void openReport(OptionState& s, Status& errmes)
{
    bool open = false;
    int32_t unit = 0;
    zkrpt(open, unit, errmes);
    if (failed("ZKPBOP", errmes)) return;
    if (open) {
        s.result = "Is already a report file open";
        return;
    }
    if (!newUnit(unit, "w612", errmes)) return;
    int32_t ok = 0;
    FText<512> name;
    if (!openTypedFile(unit, "\\n FILE TO WRITE REPORTS TO", "nwk", name, ok, errmes)) return;
    if (ok != 1) return notOpened(s, unit, "(Not writing a report file)", false, errmes);
    s.result = "Writing a report file";
    s.report = 1;
    writeReportHeading(unit, errmes);
}

// "dro" and "dre": a file to delete when the run ends well, or with errors.
void nominateForDeletion(OptionState& s, bool atOk, Status& errmes)
{
    bool set = false;
    int32_t unit = 0;
    FText<512> name;
    // The query comes first because each of the two kinds can hold one file: the first nomination
    // stands and a later one is only reported.
    zkdfro(atOk ? "?o" : "?e", set, unit, name, errmes);
    if (failed("ZKPBOP", errmes)) return;
    if (set) {
        s.result = atOk ? TextView("DRO already chosen") : TextView("DRE already chosen");
        return;
    }
    if (!newUnit(unit, " ", errmes)) return;
    int32_t ok = 0;
    if (!openTypedFile(unit, "\\n FILE TO DELETE IF RUN OK", "wro", name, ok, errmes)) return;
    if (ok != 1) return notOpened(s, unit, "(Could not open file to delete)", false, errmes);
    s.result = atOk ? TextView("Deleting specified file if run ok") : TextView("Deleting specified file if run with errors");
    set = true;
    // The file stays open on its unit, and unit and name are passed on together, so the unit must
    // not be handed back here.
    zkdfro(atOk ? "so" : "se", set, unit, name, errmes);
    if (failed("ZKPBOP", errmes)) return;
}

// The counterpart of switchOff, with the same codes and "dro" and "dre" besides. A code added here
// must also go into the list of zkbop, or it will not be recognised.
void switchOn(OptionState& s, TextView code, Status& errmes)
{
    if (switchFlag(s, code, true)) return;
    if (sameText(code, "sti") || sameText(code, "asi")) {
        takeStoredInput(s, sameText(code, "sti"), errmes);
    } else if (sameText(code, "sif")) {
        storeInputs(s, errmes);
    } else if (sameText(code, "log")) {
        openLog(s, errmes);
    } else if (sameText(code, "rpt")) {
        openReport(s, errmes);
    } else if (sameText(code, "dro") || sameText(code, "dre")) {
        nominateForDeletion(s, sameText(code, "dro"), errmes);
    } else {
        s.result = "Invalid option";
        if (!s.interactive() && say("\\n Invalid option", errmes)) fault::fail("ZKPBOP", kNotInteractive, errmes, fault::plain);
    }
}

}  // namespace

// Sets `answer` to 1 for a code that switchOn handles and to 0 for any other, a blank one
// included. It cannot fail, so the status is left alone.
void zkbop(TextView code, int32_t& answer, Status& /*errmes*/)
{
    static constexpr const char* kCodes[] = {"bat", "bpr", "asi", "sti", "sif", "log", "rpt", "klg", "dro", "dre"};
    answer = std::any_of(std::begin(kCodes), std::end(kCodes),
                         [&](const char* c) { return sameText(code, TextView(std::string_view(c))); })
                 ? 1
                 : 0;
}

// Takes the first word of `line` as an option code, asking again until there is one. "?" sets
// `all` and leaves the option blank, which makes `known` 0, so callers should look at `all` first.
void zkibop(TextView line, int32_t codeLength, TextRef option, int32_t& known, int32_t& all, Status& errmes)
{
    // A copy, because the answer to a repeated question is read into it and the caller's line must
    // not change.
    FText<1024> text(line);
    bool found = false;
    int32_t first = 0;
    int32_t last = 0;
    for (;;) {
        zkgnw3(text, 1, false, " ", false, found, first, last, errmes);
        if (failed("ZKIBOP", errmes)) return;
        if (found) break;
        zkto("Please enter help option", errmes);
        if (!errmes.failed()) zkincs(text, errmes);
        if (failed("ZKIBOP", errmes)) return;
    }
    const TextView word = text.sub(first, last);
    all = sameText(word, "?") ? 1 : 0;
    // A longer word is cut to the code length: with length 3, "logfile" becomes "log". The minimum
    // keeps a shorter word such as "lo" from being read past its end.
    option = all ? TextView(" ") : word.sub(1, std::min(codeLength, word.len()));
    zkbop(option, known, errmes);
}

// Gathers the caller's variables into one state and hands it to the side the sign asks for. A sign
// other than '+' or '-' is a mistake in the calling code, not in the input, hence the internal
// fault.
void zkpbop(char sign, TextView code, int32_t& batch, int32_t& briefPrompts, char& stiState, int32_t& storeInputs,
            int32_t& logFlag, TextRef result, TextView programName, int32_t& tempLog, int32_t& report,
            int32_t& keepTempLog, Status& errmes)
{
    OptionState s{batch, briefPrompts, stiState, storeInputs, logFlag, result, programName, tempLog, report,
                  keepTempLog};
    if (sign == '+') return switchOn(s, code, errmes);
    if (sign == '-') return switchOff(s, code, errmes);
    fault::fail("ZKPBOP", "E-Unexpcted ONOFF", errmes, fault::internal);
}

// Puts the chosen options into force once the choosing is over. The two flags can only switch
// recovery and full prompts off; a zero leaves the present setting alone.
void zksbop(int32_t batch, int32_t briefPrompts, Status& errmes)
{
    if (batch != 0) zksrec(false);
    if (briefPrompts != 0) zksfpr(false);
    bool open = false;
    int32_t unit = 0;
    zkrpt(open, unit, errmes);
    if (failed("ZKSBOP", errmes)) return;
    if (open) {
        FText<35> release;
        relinf(release);
        // The text from the 19th of the 35 characters onwards is written, which is at most 17
        // characters.
        zktowe("f", unit, "a", FText<100>(TextView("Release = " + release.view().from(19).str())));
    }
    char state = 'n';
    int32_t stiUnit = 0;
    zksti(state, stiUnit, errmes);
    if (failed("ZKSBOP", errmes)) return;
    // A Stored-input file is reported under a name that tells whether it is read ('u') or added to
    // ('a'); with 'n' there is no unit to report.
    if (state == 'u' || state == 'a') zkfnrp(state == 'u' ? "STI file" : "ASI file", stiUnit, errmes);
    if (failed("ZKSBOP", errmes)) return;
}
