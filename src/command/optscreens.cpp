// Options at the start of a run (yqipfl, yqcop, yqdop, yqcxo1): the file-open flags are
// cleared, every run option gets its start value, and then either the Command file named
// on the command line is opened or the interactive options menu runs: single codes
// switch options on ("code") or off ("-code"), "?code" gives help, "/" redraws, "cmf"
// opens a Command file and an empty answer ends the menu.
// Reads the command-line keys of `zkcmdl` and writes its Command-file name; writes the
// basic-option states `zkbopState`, the run flags of recovery (1), Command file (7),
// creation-information echo (17) and log (19), and the option records it is handed
// (`yqpf1`, `yqlg1`, `yqdspi`, `yqdspl` and `yqchel`).
#include "command/optscreens.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "command/basicscreens.h"
#include "command/dispscreens.h"
#include "command/opthelp.h"
#include "command/statementtable.h"
#include "command/zkpbop.h"
#include "runfiles/cmdline.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "runfiles/openfile.h"
#include "foundation/platform.h"
#include "foundation/runflags.h"
#include "runfiles/startstop.h"
#include "foundation/textlen.h"
#include "fileio/unitio.h"
#include "foundation/units.h"
#include "text/answers.h"

namespace {

// Shared by invalidCode, which puts it in the status, and answer, which raises it again through
// ownFault to get the trace line, so both report the same text.
constexpr TextView kNonRecovery = "E-Unexpected input in non-recovery mode";

// The menu's state between answers.
struct Menu {
    // The references reach the caller's settings directly: an option switched on takes effect at
    // once and stays changed even if the menu fails later.
    RunOptions& opt;
    OptionRecords& records;
    TextView kind;
    TextView banner;
    int32_t ndebug;
    VecView<int32_t> debug;
    // Marks such as SP28 and NWE are held here until finish turns them into settings of the
    // opposite sense: SP28 at 1 gives USE48 at 0.
    MenuMarks marks;
    // Edited by the DTO screen and copied to the settings and option records by finish, so the
    // choices of a menu that fails are not passed on.
    DisplayChoices display;
    FText<512> auxName;        // the name typed for NAX
    // What answer prints after acting on a code; left blank, nothing is printed, as after the
    // check-on-read help.
    FText<70> confirmation;
    // Ends the loop in yqcop: set by an empty answer or by a Command file that was opened
    // successfully.
    bool finished = false;
    bool traced = false;  // the menu's own refusal wrote the first trace line
};

// A refusal of the menu itself: the status and the first trace line.
void ownFault(Menu& m, TextView status, Status& errmes)
{
    fault::fail("YQCOP", status, errmes, fault::plain);
    // Tells yqcop that the trace line is already written, so it does not add its own with peret.
    m.traced = true;
}

// Reads one answer of up to 70 characters, in lower case.
void readAnswer(TextView prompt, FText<70>& answer, Status& errmes)
{
    // Each step runs only if the one before it succeeded. The lower-casing comes before any use of
    // the answer, so a refusal quotes it in lower case.
    zkto(prompt, errmes);
    if (!errmes.failed()) zkincs(answer, errmes);
    if (!errmes.failed()) tbtrcs(answer, "lower", errmes);
}

// "\n Invalid option code": fatal when no one can answer again, and then said with the
// answer given; a Command file given as a Stored-input file is named as such. True when
// the refusal set the status (false when a message itself failed, or the menu goes on).
bool invalidCode(TextView typed, int32_t batch, char stiState, Status& errmes)
{
    zkto("\\n Invalid option code", errmes);
    // With no batch run and no Stored-input file someone is at the terminal, so the message alone
    // is enough and the caller asks again.
    if (errmes.failed() || (batch == 0 && stiState == 'n')) return false;
    zkto1(" \\%\\% '%t' is not an option code.", typed.trimmed(), 0, errmes);
    if (!errmes.failed() && stiState != 'n' && typed.sv().find(';') != std::string_view::npos)
        zkto(" \\%\\% That is a Command-file statement: run a Command file with -cmf, not -sti.", errmes);
    // A message that could not be written has left its own status; returning false keeps the
    // caller from replacing it with the refusal.
    if (errmes.failed()) return false;
    errmes = kNonRecovery;
    return true;
}

// A yes/no option of the menu: the setting takes `on` or `off`.
struct Switch {
    TextView code;
    int32_t* setting;
    // The value that switching on stores; switchOption stores 1 - on when switching off, so it
    // must be 0 or 1. The display table in displayCode has 1 throughout and stores 1 or 0 without
    // reading this field.
    int32_t on;
    TextView onText;
    TextView offText;
};

// The check-on-read options, which the screen does not show.
void checkOnReadHelp(Status& errmes)
{
    for (TextView line : {TextView("There are several options related to how check-on-read"),
                          TextView(" discrepancies are treated."),
                          TextView("You can select these options directly from the main"),
                          TextView(" options menu (even though they are not shown on it)."), TextView("  Option      Meaning"),
                          TextView("   CRN       No check-on-read (ie, turned off)"),
                          TextView("   CRW       Check-on-read discrepancies generate warnings"),
                          TextView("   CRF       Check-on-read discrepancies are fatal"), TextView("\\x")}) {
        if (!errmes.failed()) zkto(line, errmes);
    }
}

// "crn", "crw", "crf": the letters chosen, or back to the default checks.
bool checkOnRead(Menu& m, TextView code, bool on)
{
    struct Choice { TextView code; TextView letters; TextView text; };
    // The table gives the letters stored for a code that is switched on. Switching off ignores
    // which code was named: after "crw", the answer "-crf" also restores the record's start
    // letters and clears the mark.
    for (const Choice& c : {Choice{"crn", "nnnn", "Check-on-read turned off"},
                            Choice{"crw", "wwwn", "Check-on-read discrepancies generate warnings"},
                            Choice{"crf", "yyyn", "Check-on-read discrepancies are fatal"}}) {
        if (!sameText(code, c.code)) continue;
        m.records.yqchel.letters = on ? c.letters : YqchelRecord().letters.view();
        m.marks.checkOnRead = on ? 1 : 0;
        m.confirmation = on ? c.text : TextView("Check-on-read reverts to the default checks");
        return true;
    }
    return false;
}

// The options that only switch a setting.
bool switchOption(Menu& m, TextView code, bool on)
{
    RunOptions& o = m.opt;
    // EAA is a letter that may also be blank, while the table points at integers, so this local
    // stands in for it. It is written back as 'y' or 'n' when its row matches, which ends the
    // undecided blank state.
    int32_t eaa = o.EAA == 'y' ? 1 : 0;
    // The table is built on each call because its rows point into this menu's settings. Rows with
    // 0 in the third column drive settings of the opposite sense: "iz1" stores 0 in keepZerosStep1
    // and "-iz1" stores 1, while "nsm" stores 1 in NOSIM and "-nsm" stores 0.
    const Switch switches[] = {
        {"eaa", &eaa, 1, "Echoing all activity", "Not echoing all activity"},
        {"iz1", &o.keepZerosStep1, 0, "Ignoring zero coefficients in step 1", "Not ignoring zero coefficients in step 1"},
        {"kz2", &o.keepZerosLater, 1, "Keeping zero coefficients in steps 2,3 etc",
         "Not keeping zero coefficients in steps 2,3 etc"},
        {"cpu", &m.records.yqpf1.CPU, 1, "Reporting CPU times", "Not reporting CPU times"},
        {"svx", &m.records.yqpf1.SVX, 1, "Selecting variables on SLX file (later)", "Not selecting variables on SLX file"},
        {"neq", &o.NEQ, 1, "Not doing equations", "Doing equations"},
        {"nds", &o.NDS, 1, "Not doing displays", "Doing displays"},
        {"nwr", &o.NWR, 1, "Not doing writes", "Doing writes"},
        {"nud", &o.NUD, 1, "Not doing updates", "Doing updates"},
        {"nsm", &o.NOSIM, 1, "Not doing simulation", "Doing simulation"},
        {"nir", &m.records.yqpf1.NIR, 0, "Not doing iterative refinement", "Doing iterative refinement"},
        {"nrp", &m.records.yqpf1.NRP, 0, "Not reusing pivots", "Reusing pivots"},
        {"nwe", &m.marks.NWE, 1, "Warnings will not be given re how well equations are solved",
         "Warnings will be given re how well equations are solved"},
        {"m28", &m.marks.SP28, 1, "Will use SP28 routines to solve equations",
         "Will use SP48 routines to solve equations"},
        {"nwt", &o.NEWTMT, 1, "Will use Newton's method to solve equations",
         "Will not use Newton's method to solve equations"},
        {"nas", &o.NAS, 1, "Not checking assertions", "Will check assertions"},
        {"sui", &o.SUI, 1, "Saving updated values of data initialised via formula(initial)s",
         "Not saving updated values of data initialised via formula(initial)s"},
    };
    for (const Switch& s : switches) {
        if (!sameText(code, s.code)) continue;
        *s.setting = on ? s.on : 1 - s.on;
        m.confirmation = on ? s.onText : s.offText;
        // The local is about to go out of scope, so its result has to be carried to the real
        // setting here; the other rows have already written theirs through the pointer.
        if (s.setting == &eaa) o.EAA = on ? 'y' : 'n';
        return true;
    }
    // Not a refusal yet: actOnCode goes on to the check-on-read codes and then to the options that
    // need more than a switch.
    return false;
}

// "rqf", "ssi", "nax": options that ask for a value when switched on.
void askRequiredFigures(Menu& m, bool on, Status& errmes)
{
    if (!on) {
        m.opt.RQF = 0;
        m.confirmation = "Not changing default figures of accuracy";
        return;
    }
    int32_t figures = 0;
    zkto("\\n Input number of figures required", errmes);
    if (!errmes.failed()) zkinnt(figures, errmes);
    if (errmes.failed()) return;
    // A negative number is stored as 0, the default accuracy; for example -3 becomes 0 and 6 stays
    // 6.
    m.opt.RQF = figures < 0 ? 0 : figures;
    m.confirmation = "Default figures of accuracy changed";
}

// Switching on asks for the count and sets both NSUBIN and the SSI mark that the screen shows;
// switching off puts back 1 and clears the mark. The two must change together or the menu would
// show a state the run does not have.
void askSubintervals(Menu& m, bool on, Status& errmes)
{
    if (!on) {
        m.records.yqpf1.NSUBIN = 1;
        m.marks.SSI = 0;
        m.confirmation = "Only one subinterval";
        return;
    }
    int32_t count = 0;
    zkto("\\n How many subintervals?", errmes);
    // The lowest count accepted is 2, because a single subinterval is what "-ssi" gives. The
    // answer goes to a local first, so a failed read leaves NSUBIN as it was.
    if (!errmes.failed()) zkinim(count, 2, errmes);
    if (errmes.failed()) return;
    m.records.yqpf1.NSUBIN = count;
    m.marks.SSI = 1;
    m.confirmation = "More than one subinterval";
}

// Keeps one typed name for both the AXS and the AXT file. It stays in the menu until finish copies
// it to the caller's two names, so "-nax" can still withdraw it by clearing the mark.
void askAuxiliaryName(Menu& m, bool on, Status& errmes)
{
    if (!on) {
        m.marks.NAX = 0;
        m.auxName.blank();
        m.confirmation = "Reverting to original names for AXS/T files";
        return;
    }
    zkto1("\\n Please input the new name (excluding suffix) for %s", "the AXS/T files", 0, errmes);
    if (!errmes.failed()) zkincs(m.auxName, errmes);
    if (errmes.failed()) return;
    m.marks.NAX = 1;
    m.confirmation = "Names for AXS/T files changed";
}

// " Do you want output to go both to the terminal and the log file [B] or just to the
// log file [L]?": 'l' or 'b'.
void askLogMode(char& mode, Status& errmes)
{
    zkto1(" Do you want output to go both to the terminal%s", " and the log file   [B]", 0, errmes);
    if (!errmes.failed()) zkto1("  or just to the log file  [L]?  %s", "([B] is the default)", 0, errmes);
    // The accepted answers are blank, 'b' and 'l'. Anything other than 'l' gives 'b', which covers
    // the blank default and also a failed read, so mode is set on every path.
    FText<1> reply;
    if (!errmes.failed()) ansck(reply, " bl", errmes);
    mode = reply[0] == 'l' ? 'l' : 'b';
}

// The full name of the file open on `unit`; false when it cannot be had.
bool fullNameOnUnit(int32_t unit, FText<512>& name)
{
    const std::string connected = unitio::connectedName(unit);
    if (connected.empty()) return false;
    std::error_code failure;
    // The overload with an error code is used so that a failure comes back as false rather than as
    // an exception; a relative name is completed from the current directory.
    const std::filesystem::path full = std::filesystem::absolute(connected, failure);
    if (failure) return false;
    name = full.string();
    return true;
}

// "cmf": opens the Command file named on the command line, or one asked for.
void takeCommandFile(Menu& m, Status& errmes)
{
    ZkbopRecord& b = zkbopState;
    const bool named = zkcmdl.cmfGiven;
    // The question needs someone to answer it, a log in use, no inputs being stored and a Command
    // file not named on the command line. It is settled now because batch is set to 1 further
    // down, which would make the condition false.
    const bool askLog = b.stiState == 'n' && b.logFlag != 0 && b.batch == 0 && b.storeInputs == 0 && !named;
    char mode = 'b';
    if (askLog) askLogMode(mode, errmes);
    if (!errmes.failed() && !named) zkto("\\n Command file to use", errmes);
    int32_t unit = 0;
    FText<6> description("CMDFUN");
    // The unit is reserved before the file is opened, so every failure of the opening below must
    // give it back.
    if (!errmes.failed()) zkuni2("new", unit, description, errmes);
    if (errmes.failed()) return;
    // Switched off just around the opening and on again straight after it, before either outcome
    // is examined, so no return can leave it off.
    zkseci(false);
    int32_t ok = 0;
    FText<512> name;
    if (named) {
        opflpn(unit, zkcmdl.cmfName, "old", "formatted", ok, errmes);
    } else {
        opfile(unit, "old", "formatted", name, ok, errmes);
    }
    zkseci(true);
    if (errmes.failed() || ok != 1) {
        closeUnopenedFile(unit);
        // The unit is released with a separate status, so that trouble in the clean-up cannot
        // overwrite errmes, which the next line still tests.
        Status ignored;
        zkunit("end", unit, ignored);
        if (errmes.failed()) return;
        // A name from the command line must end the run here: answer would otherwise supply "cmf"
        // again at every turn and the menu would never finish. A name typed at the terminal just
        // gets a message and the menu goes on.
        if (named) return ownFault(m, "E-Unable to open Command file", errmes);
        m.confirmation = "Unable to open command file";
        return;
    }
    m.opt.cmfInUse = 1;
    m.opt.cmfUnit = unit;
    zkto(" (Taking inputs from a command file.)", errmes);
    if (errmes.failed()) return;
    // The full name is written back to the command-line record in both cases, so a name that was
    // typed in is found there as well.
    if (!fullNameOnUnit(unit, zkcmdl.cmfName)) {
        zkto1("\\n  ** INQUIRE error  (IOSTAT value is %i.)", " ", unitio::kNotConnected, errmes);
        if (!errmes.failed()) ownFault(m, "E-INQUIRE error", errmes);
        return;
    }
    zkscmf(true);
    // From here on input comes from the file, so nobody can correct an answer: batch goes on and
    // recovery goes off, and a bad code is then fatal in invalidCode.
    b.batch = 1;
    zksrec(false);
    if (askLog) {
        // These locals only carry the result of zklog to zkslog, together with the 'b' or 'l'
        // answered before the file was opened.
        char state = 'n';
        int32_t logUnit = 0;
        zklog(state, logUnit, errmes);
        if (!errmes.failed()) zkslog(true, logUnit, mode, errmes);
        if (errmes.failed()) return;
    }
    // Reached only when the file is open, its full name is known and any log asked for has been
    // started; earlier returns leave the loop to the status or to the next answer.
    m.finished = true;
}

void showMenu(Menu& m, Status& errmes)
{
    const ZkbopRecord& b = zkbopState;
    yqdop(m.kind, m.opt, m.records.yqpf1, m.marks, b.batch, b.briefPrompts, b.stiState, b.storeInputs, b.logFlag, errmes);
}

// Acts on one code of the main menu; false when the code is not known.
bool actOnCode(Menu& m, TextView code, bool on, Status& errmes)
{
    m.confirmation.blank();
    // The plain switches are tried first, then the check-on-read codes. The bare "cr" is kept out
    // of the latter because it asks for help, which is handled further down.
    if (switchOption(m, code, on) || (!sameText(code, "cr") && checkOnRead(m, code, on))) return true;
    if (sameText(code, "cmf")) {
        if (on) {
            takeCommandFile(m, errmes);
        } else {
            m.confirmation = "Not taking inputs from a Command file";
        }
    } else if (sameText(code, "rqf")) {
        askRequiredFigures(m, on, errmes);
    } else if (sameText(code, "ssi")) {
        askSubintervals(m, on, errmes);
    } else if (sameText(code, "nax")) {
        askAuxiliaryName(m, on, errmes);
    } else if (sameText(code, "nsc") || sameText(code, "nse")) {
        refuseNscNseOptions("YQCOP", errmes);
        // The refusal is given the name YQCOP itself, so the mark stops yqcop from adding a second
        // trace line.
        m.traced = true;
    } else if (sameText(code, "cr") && on) {
        checkOnReadHelp(errmes);
    } else if (sameText(code, "deb") && on) {
        zkdbsl(m.ndebug, m.debug, errmes);
        m.confirmation = "Debug options selected";
    } else if (sameText(code, "dto")) {
        // The sign is not looked at, so "-dto" opens the screen too. The main menu is drawn again
        // afterwards because the other screen has replaced it.
        yqcxo1(zkbopState.batch, zkbopState.stiState, m.display, errmes);
        if (!errmes.failed()) showMenu(m, errmes);
    } else {
        // Also reached by "-cr" and "-deb", whose branches require the option to be switched on;
        // answer then treats them as invalid codes.
        return false;
    }
    return true;
}

// A basic option is handed to the basic-options switch.
void basicOption(Menu& m, char sign, TextView code, Status& errmes)
{
    ZkbopRecord& b = zkbopState;
    // The confirmation is passed along with the basic-option states, so answer can print it in the
    // same way as for the menu's own codes.
    zkpbop(sign, code, b.batch, b.briefPrompts, b.stiState, b.storeInputs, b.logFlag, m.confirmation, m.banner,
           m.opt.LOGOK, b.report, b.keepTempLog, errmes);
}

// One answer at "Your selection >" (or "cmf" taken from the command line).
void answer(Menu& m, Status& errmes)
{
    FText<70> typed;
    // A Command file named on the command line replaces the prompt. Batch is set before the code
    // is acted on, so takeCommandFile does not ask about the log and a failure is not left waiting
    // for a new answer.
    if (zkcmdl.cmfGiven) {
        typed = "cmf";
        zkbopState.batch = 1;
        zksrec(false);
    } else {
        readAnswer("Your selection >", typed, errmes);
        if (errmes.failed()) return;
        // Help for check-on-read is reached through the code "cr" in actOnCode, so this one
        // question is rewritten before the general "?" branch can send it to yqhop.
        if (sameText(typed, "?cr")) typed = "cr";
    }
    if (isBlank(typed)) {
        m.finished = true;
        return;
    }
    if (sameText(typed, "/")) return showMenu(m, errmes);
    if (typed[0] == '?') {
        FText<3> work;
        return yqhop(m.kind, typed.sub(2, typed.len()), work, errmes);
    }
    const bool on = typed[0] != '-';
    // The code is three characters long: sub counts from 1 and includes its end, so "iz1" gives
    // characters 1 to 3 and "-iz1" characters 2 to 4. Anything typed after them is ignored, so
    // "nudge" acts as "nud".
    const TextView code = on ? typed.sub(1, 3) : typed.sub(2, 4);
    int32_t basic = 0;
    // Basic options are looked up first, so a code that is both basic and in the menu goes to the
    // basic-options switch.
    zkbop(code, basic, errmes);
    if (errmes.failed()) return;
    m.confirmation.blank();
    if (basic != 0) {
        basicOption(m, on ? '+' : '-', code, errmes);
    } else if (!actOnCode(m, code, on, errmes)) {
        // invalidCode returns false both when the menu may ask again and when a message failed;
        // the loop in yqcop tells the two apart by the status.
        if (invalidCode(typed, zkbopState.batch, zkbopState.stiState, errmes)) ownFault(m, kNonRecovery, errmes);
        return;
    }
    if (errmes.failed() || isBlank(m.confirmation)) return;
    zkto1("%t", m.confirmation, 0, errmes);
}

// Start values of the options that the menu and the option statements set.
void startValues(Menu& m, Status& errmes)
{
    RunOptions& o = m.opt;
    // Freshly made records supply the start values, so the defaults drawn from the statement table
    // hold here without being repeated. Settings that are not copied keep the caller's value,
    // apart from those that finish sets, such as DWS, TWORD, NEL and USE48.
    const RunOptions start;
    const Yqpf1Record startRecord;
    const YqdspiRecord startDisplay;
    o.RQF = start.RQF;
    o.keepZerosStep1 = start.keepZerosStep1;
    o.keepZerosLater = start.keepZerosLater;
    o.cmfInUse = o.cmfUnit = 0;
    m.records.yqpf1.CPU = startRecord.CPU;
    m.records.yqpf1.SVX = startRecord.SVX;
    m.records.yqpf1.NRP = startRecord.NRP;
    m.records.yqpf1.NIR = startRecord.NIR;
    o.NEQ = start.NEQ;
    o.NDS = start.NDS;
    o.NWR = start.NWR;
    o.NUD = start.NUD;
    o.NOSIM = start.NOSIM;
    o.NAS = start.NAS;
    o.EAA = start.EAA;
    // Width and length come through zkbnf1, unlike the decimals, which come from the fresh record.
    // A failure here does not return: the remaining values are still set and yqcop tests the
    // status afterwards.
    zkbnf1("page width", m.records.yqdspi.width, errmes);
    if (!errmes.failed()) zkbnf1("page length", m.records.yqdspi.length, errmes);
    m.records.yqdspi.decimals = startDisplay.decimals;
    m.records.yqpf1.NSUBIN = 1;
    o.NEWTMT = start.NEWTMT;
    o.SUI = start.SUI;
    const bool logNamed = logOnCommandLine();
    // LOGOK and logFlag are opposites at the start: a log named on the command line gives LOGOK 0
    // and logFlag 1, otherwise 1 and 0.
    o.LOGOK = logNamed ? 0 : 1;
    m.records.yqchel = YqchelRecord();
    o.firstSetting = 1;
    o.secondSetting = 0;

    ZkbopRecord& b = zkbopState;
    b.batch = b.briefPrompts = b.storeInputs = 0;
    b.stiState = zkcmdl.stiGiven ? 'u' : 'n';
    b.logFlag = logNamed ? 1 : 0;
    // The same number becomes both the current value and the default, so "-dpw" later returns to
    // it. This must follow the filling of yqdspi above.
    m.display.width = m.display.widthDefault = m.records.yqdspi.width;
    m.display.length = m.display.lengthDefault = m.records.yqdspi.length;
    m.display.decimals = m.display.decimalsDefault = m.records.yqdspi.decimals;
}

// The menu's choices become the run's settings.
void finish(Menu& m, TextRef axsName, TextRef axtName, Status& errmes)
{
    RunOptions& o = m.opt;
    // This also runs when a Command file ended the menu, so the settings below are written on both
    // ways out.
    zksbop(zkbopState.batch, zkbopState.briefPrompts, errmes);
    if (errmes.failed()) return;
    o.DWS = o.DWST = m.display.DWS;
    o.TWORD = m.display.TWC != 0 ? "col" : "row";
    m.records.yqpf1.NWE = m.marks.NWE != 0 ? 0 : 1;
    // Without NAX the caller's two names are left untouched; with it both receive the same text.
    if (m.marks.NAX != 0) {
        axsName = m.auxName;
        axtName = m.auxName;
    }
    o.auxNamed = m.marks.NAX;
    o.SIMNEQ = 0;
    o.finishSetting = 1;
    m.records.yqdspi.width = m.display.width;
    m.records.yqdspi.length = m.display.length;
    m.records.yqdspi.decimals = m.display.decimals;
    // DPN means a new page only when needed, so it is inverted here: DPN 1 gives newPageEach 0.
    // D1C is inverted likewise for oneDimAsRows, whereas DOI is copied as it stands.
    m.records.yqdspl.newPageEach = m.display.DPN != 0 ? 0 : 1;
    m.records.yqdspl.noIdentical = m.display.DOI;
    m.records.yqdspl.oneDimAsRows = m.display.D1C != 0 ? 0 : 1;
    o.NEL = m.display.NEL;
    o.USE48 = m.marks.SP28 != 0 ? 0 : 1;
}

// One display option switched on or off; false when the code is not known.
bool displayCode(DisplayChoices& d, TextView code, bool on, FText<80>& confirmation, Status& errmes)
{
    const Switch switches[] = {
        {"dws", &d.DWS, 1, "Doing displays and terminal writes at all steps",
         "Not doing displays and terminal writes at all steps"},
        {"twc", &d.TWC, 1, "Terminal writes will be in column order", "Terminal writes will be in row order"},
        {"dpn", &d.DPN, 1, "Will start a new page on display file only when needed",
         "Each coefficient displayed will start on a new page"},
        {"d1c", &d.D1C, 1, "Any one dimensional array will be displayed as a column",
         "Any one dimensional array will be displayed as a row"},
        {"doi", &d.DOI, 1, "\"Identical\" messages will be not be given in displays",
         "\"Identical\" messages will be given in displays"},
        {"nel", &d.NEL, 1, "Element labels will be not written onROW_ORDER or COL_ORDER text files",
         "Element labels will be written onROW_ORDER or COL_ORDER text files."},
    };
    for (const Switch& s : switches) {
        if (!sameText(code, s.code)) continue;
        *s.setting = on ? 1 : 0;
        confirmation = on ? s.onText : s.offText;
        return true;
    }
    // Page width, page length and decimals: a value asked for, or back to the default.
    struct Size {
        TextView code;
        // Set to 1 when a value is entered and to 0 when the default is restored; yqcxo1 passes it
        // to the screen along with the switches.
        int32_t* changed;
        int32_t* value;
        int32_t byDefault;
        TextView question;
        // Fills the %s of the question where it has one, as for "ddc"; the other rows pass a
        // blank.
        TextView questionText;
        int32_t lowest;
        int32_t highest;  // 0: no upper limit
        TextView changedText;
        TextView resetText;
    };
    const Size sizes[] = {
        {"dpw", &d.widthChanged, &d.width, d.widthDefault, "\\n Please enter new page width (between 70 and 200).", " ",
         70, 200, "Display page width changed to ", "Resetting display page width to its default value of "},
        {"dpl", &d.lengthChanged, &d.length, d.lengthDefault, "\\n Please enter new page length (at least 20).", " ",
         20, 0, "Display page length changed to ", "Resetting display page length to its default value of "},
        {"ddc", &d.decimalsChanged, &d.decimals, d.decimalsDefault,
         "\\n Please enter number of figures after the %s", "decimal place (between 0 and 10).", 0, 10,
         "Resetting number of figures after decimal point indisplays to ",
         "Resetting number of figures after decimal point in displays to "},
    };
    for (const Size& s : sizes) {
        if (!sameText(code, s.code)) continue;
        // Switching off asks nothing: it puts the default back and clears the changed mark.
        if (!on) {
            *s.value = s.byDefault;
            *s.changed = 0;
            confirmation = s.resetText.str() + std::to_string(s.byDefault);
            return true;
        }
        int32_t value = 0;
        zkto1(s.question, s.questionText, 0, errmes);
        if (!errmes.failed()) zkto1("\\n  (Current value is %i.)", " ", *s.value, errmes);
        if (!errmes.failed()) {
            // A row with an upper limit asks for a value in a range, so "ddc" accepts 0 to 10.
            // "dpl" has 0 as its upper limit and is checked against its minimum of 20 alone.
            if (s.highest > 0) {
                zkbet(s.lowest, s.highest, value, errmes);
            } else {
                zkinim(value, s.lowest, errmes);
            }
        }
        // The code was known even though the question failed, so the result is true and the caller
        // finds the failure in the status. The old value is kept.
        if (errmes.failed()) return true;
        *s.value = value;
        *s.changed = 1;
        confirmation = s.changedText.str() + std::to_string(value);
        return true;
    }
    return false;
}

// The options screen's text for the option of a statement of the table.
consteval std::string_view onScreen(std::string_view keyword)
{
    // The lookup takes place during compilation, so yqdop gets the option's text without searching
    // the table while the program runs.
    return statementNamed(keyword).screen;
}

}  // namespace

void yqipfl(Yqlg1Record& flags)
{
    flags.reset();
}

void yqcop(TextView kind, RunOptions& opt, OptionRecords& records, TextView banner, int32_t ndebug,
           VecView<int32_t> debug, TextRef axsName, TextRef axtName, Status& errmes)
{
    // Checked before anything is touched, so a wrong kind leaves the settings, records and names
    // as they were.
    if (!sameText(kind, "yq")) {
        return fault::fail("YQCOP", "E-Unexpected CALLER", errmes, fault::internal);
    }
    // The values are matched to the members of Menu by position, so a member added or moved there
    // must be followed here; finished and traced take their own defaults.
    Menu m{opt, records, kind, banner, ndebug, debug, MenuMarks(), DisplayChoices(), FText<512>(), FText<70>()};
    startValues(m, errmes);
    if (!errmes.failed()) showMenu(m, errmes);
    while (!errmes.failed() && !m.finished) answer(m, errmes);
    // Skipped after a failure, so the marks and display choices are then not carried over and the
    // file names stay unchanged.
    if (!errmes.failed()) finish(m, axsName, axtName, errmes);
    if (errmes.failed() && !m.traced) peret("YQCOP");
}

void yqdop(TextView, const RunOptions& opt, const Yqpf1Record& counters, const MenuMarks& marks, int32_t batch,
           int32_t briefPrompts, char stiState, int32_t storeInputs, int32_t logFlag, Status& errmes)
{
    zkdbop("FRIND-GENERATED PROGRAM", "top", batch, briefPrompts, stiState, storeInputs, logFlag, errmes);
    if (failed("YQDOP", errmes)) return;
    struct Line { bool leftOn; TextView left; bool rightOn; TextView right; };
    // Stands in for a missing left-hand option so that the right-hand column stays in line: 2
    // blanks, 3 for the arrow, 26 for this text, 1 blank and 3 more put the right-hand text at
    // column 36. It must outlive the lines that refer to it.
    const std::string none(26, ' ');
    // The arrow shows that the option is in force, not that the setting is nonzero: NRP, NIR and
    // IZ1 are marked when their setting is 0, matching the values that switchOption stores.
    const Line lines[] = {
        {marks.NAX != 0, onScreen("Auxiliary files"), opt.cmfInUse != 0, " CMF Take inputs from a Command file"},
        {opt.EAA == 'y', onScreen("EAA"), counters.SVX != 0, "   SVX Select variables on XAC file (later)"},
        {counters.CPU != 0, onScreen("CPU"), opt.RQF != 0, onScreen("RQF")},
        {counters.NRP == 0, onScreen("NRP"), counters.NIR == 0, onScreen("NIR")},
        {false, none, opt.keepZerosStep1 == 0, onScreen("IZ1")},
        {false, none, opt.keepZerosLater == 1, onScreen("KZ2")},
        {opt.NEQ != 0, onScreen("NEQ"), marks.NWE != 0, onScreen("NWE")},
        {opt.NDS != 0, onScreen("NDS"), marks.SSI != 0, onScreen("subintervals")},
        {opt.NWR != 0, onScreen("NWR"), marks.SP28 != 0, onScreen("M28")},
        {opt.NAS != 0, onScreen("NAS"), opt.SUI != 0, onScreen("SUI")},
        {opt.NUD != 0, onScreen("NUD"), false, "           Extra Options Screen"},
        {opt.NOSIM != 0, onScreen("simulation"), false, "           --------------------"},
        {opt.NEWTMT != 0, onScreen("NWT"), false, "   DTO Display, Terminal/Text write Options"},
        {marks.checkOnRead != 0, " CR  Check-on-read options ", false, ""},
    };
    for (const Line& l : lines) {
        const std::string text = "  " + std::string(l.leftOn ? "-->" : "   ") + l.left.str() + " " +
                                 (l.rightOn ? "-->" : "   ") + l.right.str();
        zkto1("%t", FText<79>(text), 0, errmes);
        if (failed("YQDOP", errmes)) return;
    }
    zkdbop("FRIND-GENERATED PROGRAM", "bot", batch, briefPrompts, stiState, storeInputs, logFlag, errmes);
    if (errmes.failed()) peret("YQDOP");
}

// Repeats until an empty answer or a failure. The choices are changed in place and reach the run's
// settings only through finish, after the main menu ends.
void yqcxo1(int32_t batch, char stiState, DisplayChoices& choices, Status& errmes)
{
    // Cleared after help or an invalid code, so that text stays in view instead of being pushed
    // away by the screen; any other answer sets it again.
    bool redraw = true;
    for (;;) {
        if (redraw) {
            yqdxo1(choices.DWS, choices.TWC, choices.lengthChanged, choices.widthChanged, choices.decimalsChanged,
                   choices.DPN, choices.D1C, choices.DOI, choices.NEL, errmes);
        }
        FText<70> typed;
        if (!errmes.failed()) readAnswer("\\nYour selection >", typed, errmes);
        if (failed("YQCXO1", errmes)) return;
        if (isBlank(typed)) return;
        redraw = true;
        if (sameText(typed, "/")) continue;
        if (typed[0] == '?') {
            FText<3> option;
            yqhxo1(typed.sub(2, typed.len()), 3, option, errmes);
            if (failed("YQCXO1", errmes)) return;
            redraw = false;
            continue;
        }
        const bool on = typed[0] != '-';
        FText<80> confirmation;
        if (!displayCode(choices, on ? typed.sub(1, 3) : typed.sub(2, 4), on, confirmation, errmes)) {
            // True means nobody can answer again, and the status is already set, so the routine
            // leaves with its trace. Otherwise the next lines separate a failed message from a
            // simple retry.
            if (invalidCode(typed, batch, stiState, errmes)) return peretm("YQCXO1", errmes);
            if (failed("YQCXO1", errmes)) return;
            redraw = false;
            continue;
        }
        // displayCode also returns true when its question failed, so the status has to be tested
        // before the confirmation is printed.
        if (!errmes.failed()) zkto1("%t", confirmation, 0, errmes);
        if (failed("YQCXO1", errmes)) return;
    }
}
