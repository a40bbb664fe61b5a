// Option statements (yqopcf): takes every option statement from the stored Command file,
// checks its value, sets the run setting it governs and echoes the setting. Statements
// are taken in a fixed order, which fixes the error reported when several are wrong.
// Reads the Command-file name and writes the log-file name of `zkcmdl`; writes the log
// state (run flag 19), the duplicate-header policy (run flag 16), the arithmetic mode of
// `zkbas1`, the option records it is handed (tables/optionrecords.h) and the SP48
// settings of the run's sparse records.
#include "command/options.h"

#include <algorithm>
#include <climits>
#include <initializer_list>
#include <string_view>

#include "command/cmdaccess.h"
#include "core/basicvalues.h"
#include "runfiles/cmdline.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "runfiles/filenames.h"
#include "foundation/messages.h"
#include "runfiles/openfile.h"
#include "foundation/runflags.h"
#include "runfiles/startstop.h"
#include "foundation/units.h"
#include "foundation/utilities.h"

// The option records below the command folder cannot read the statement table: their
// start values are held to the defaults of the statements that set them here.
static_assert(Yqpf1Record{}.CPU == yesNoStart("CPU", false) && Yqpf1Record{}.NRP == yesNoStart("NRP", true) &&
              Yqpf1Record{}.NIR == yesNoStart("NIR", true) && Yqpf1Record{}.NWE == yesNoStart("NWE", true));
// The second argument of `yesNoStart` matches the `negated` flag that `takeThirdYesNo` gives the
// same statement: true for DPN and D1C, false for DOI. Change one and the other must follow, or
// the start value is compared in the wrong sense.
static_assert(YqdsplRecord{}.newPageEach == yesNoStart("DPN", true) &&
              YqdsplRecord{}.oneDimAsRows == yesNoStart("D1C", true) &&
              YqdsplRecord{}.noIdentical == yesNoStart("DOI", false));

namespace {

constexpr TextView kName = "YQOPCF";
constexpr TextView kNonRecovery = "E-Unexpected input in non-recovery mode";

// What every step of `yqopcf` works with.
struct OptionRun {
    // These are references, so what one step stores is there for the next: `takeSecondYesNo` sets
    // `NAS` and `takeAssertions` reads it. The records handed to `yqopcf` must therefore outlive
    // the whole run of steps.
    RunOptions& opt;
    OptionRecords& records;
    Sp48RunRecord& sp48Run;
    ZkcmRecord& cm;
    TextView banner;
    // Stays blank unless `endsCmf` is 1, so test `endsCmf` before building a name from it.
    FText<512> stem;      // the Command file's name less ".cmf"
    int32_t endsCmf = 0;  // the Command file's name ends in ".cmf"
};

// A message of one template with up to two texts and one real.
bool say(TextView t, Status& errmes, TextView s1 = " ", TextView s2 = " ", float r1 = 0.0f)
{
    // The result tells the caller whether to go on: true when the message went out without a
    // failure. Callers that have more to do after an echo return on false.
    zktog("t", 0, t, "\\x", "\\x", s1, s2, " ", 0, 0, r1, 0.0f, errmes);
    return !failed(kName, errmes);
}

// The same contract as `say`, for a template that takes one integer.
bool sayInt(TextView t, int32_t i1, Status& errmes)
{
    zkto1(t, " ", i1, errmes);
    return !failed(kName, errmes);
}

// One "keyword = yes|no ;" statement: `setting` becomes the answer, or its negation when
// `negated` (a statement that switches something off).
struct YesNo {
    TextView keyword;
    // Points at the live setting, which both supplies the starting answer and receives the final
    // one. It may be a local, as `columnOrder` in `takeSecondYesNo` is, provided that it lives
    // until `takeYesNo` returns.
    int32_t* setting;
    bool negated;
    TextView yesText;
    TextView noText;
};

// A yes/no statement of the table: its keyword and echoes, and the setting it governs.
YesNo tableYesNo(const StatementRow& row, int32_t* setting, bool negated)
{
    return {TextView(statementKeyword(row)), setting, negated, TextView(row.yesEcho), TextView(row.noEcho)};
}

// A yes/no keyword of a statement that offers several: its keyword and echoes.
YesNo tableYesNo(const KeywordRow& row, int32_t* setting, bool negated)
{
    return {TextView(row.keyword), setting, negated, TextView(row.echo), TextView(row.noEcho)};
}

// Takes the statements in the order listed and stops at the first failure. Settings earlier in the
// list have then already been stored, while the failing one and those after it keep their values.
bool takeYesNo(OptionRun& run, std::initializer_list<YesNo> statements, Status& errmes)
{
    for (const YesNo& s : statements) {
        // The answer is seeded from the current setting, so an answer that `cmpyn` leaves alone
        // comes back as the same setting. Example for a negated one: `NOSIM` 0 gives the starting
        // answer 1; "simulation = no" turns the answer to 0, which is stored as `NOSIM` 1.
        int32_t answer = s.negated ? (*s.setting == 0 ? 1 : 0) : *s.setting;
        cmpyn(s.keyword, answer, s.yesText, s.noText, run.cm, errmes);
        // Tested before the store, so a bad answer never reaches the setting.
        if (failed(kName, errmes)) return false;
        *s.setting = s.negated ? (answer == 0 ? 1 : 0) : answer;
    }
    return true;
}

// A one-letter choice: found and letter (unchanged when the statement is absent).
bool takeLetter(OptionRun& run, TextView keyword, int32_t wordNumber, TextView allowed, int32_t& found, char& letter,
                Status& errmes)
{
    // `found` and the returned bool say different things: the bool is false only on a failure,
    // while an absent statement returns true with `found` 0. Callers that act on the letter test
    // both.
    cmpsoc(keyword, wordNumber, allowed, found, letter, run.cm, errmes);
    return !failed(kName, errmes);
}

// A one-letter choice of a statement of the table, among the first letters of its alternatives.
bool takeLetter(OptionRun& run, const StatementRow& row, int32_t& found, char& letter, Status& errmes)
{
    cmpsoc(row, TextView(choiceLetters(row).view()), found, letter, run.cm, errmes);
    return !failed(kName, errmes);
}

// A one-letter choice of a keyword of the table, with the letters it takes.
bool takeLetter(OptionRun& run, const KeywordRow& row, int32_t& found, char& letter, Status& errmes)
{
    // Counts the words by their blanks, so table keywords must have single blanks between words.
    // The value stands two words after the last keyword word because the "=" counts as one:
    // "duplicate headers" has 1 blank, so 2 words, and its letter is word 4.
    const auto words = static_cast<int32_t>(std::count(row.keyword.begin(), row.keyword.end(), ' ')) + 1;
    return takeLetter(run, TextView(row.keyword), words + 2, TextView(row.letters), found, letter, errmes);
}

// A value statement of kind 'c', 'i' or 'r'.
struct Value {
    // Only the member that belongs to the kind asked for is meant to be read, `text` for 'c',
    // `integer` for 'i' and `real` for 'r', and only when `found` is not 0.
    int32_t found = 0;
    FText<512> text;
    int32_t integer = -1;
    float real = -1.0f;
};

// True means that nothing failed, not that the statement was there. `wordNumber` counts the
// keyword's words and the "=", so a two-word keyword such as "log file" passes 4.
bool takeValue(OptionRun& run, TextView keyword, char kind, int32_t wordNumber, Value& v, Status& errmes)
{
    cmpsc(keyword, kind, wordNumber, v.found, v.text, v.integer, v.real, run.cm, errmes);
    return !failed(kName, errmes);
}

// The words a keyword of the table matches.
consteval TextView keyword(std::string_view words)
{
    // The table is searched at compile time, so a call must pass words that are compile-time
    // constants. For a row chosen at run time use `TextView(row.keyword)`, as
    // `takeDisplaySettings` does.
    const std::string_view k = keywordNamed(words).keyword;
    return TextView(k.data(), static_cast<int>(k.size()));
}

// The line a keyword of the table echoes.
consteval TextView echoOf(std::string_view words)
{
    const std::string_view echo = keywordNamed(words).echo;
    return TextView(echo.data(), static_cast<int>(echo.size()));
}

// Piece `piece` of a refusal of the table: its message, the texts it takes (a blank for
// one the row leaves empty) or its status (non-recovery mode's when empty).
TextView refusalPiece(const RefusalTexts& refusal, std::size_t piece)
{
    // The pieces of a row are 0 the message, 1 and 2 its texts, and 3 the status. The piece number
    // matters only when the text is empty, where 3 falls back to `kNonRecovery` and the others to
    // a blank.
    const std::string_view text = refusal[piece];
    if (!text.empty()) return TextView(text);
    return piece == 3 ? kNonRecovery : TextView(" ");
}

// Says a refusal of the table, with its own texts, and stops with its status.
void refuseAs(const RefusalTexts& refusal, Status& errmes)
{
    // The status of the row is set only if the message itself went out. If saying it failed, that
    // failure stays in `errmes` instead. Callers return straight after this call.
    if (say(TextView(refusal[0]), errmes, refusalPiece(refusal, 1), refusalPiece(refusal, 2))) {
        fault::fail(kName, refusalPiece(refusal, 3), errmes, fault::plain);
    }
}

// The Command file's stem: its name less ".cmf" when it is longer than 4 characters
// and ends so (any case).
void commandFileStem(OptionRun& run)
{
    const TextView name = zkcmdl.cmfName.view();
    const int length = trimmedLength(name);
    // Positions count from 1 and include both ends. For "run.cmf" the length is 7, characters 4 to
    // 7 are ".cmf", and the stem is characters 1 to 3, "run". A name that is just ".cmf" has
    // length 4 and fails the test, since it would leave an empty stem.
    run.endsCmf = length > 4 && sameTextIgnoringCase(name.sub(length - 3, length), ".cmf") ? 1 : 0;
    run.stem.blank();
    if (run.endsCmf != 0) run.stem = name.sub(1, length - 4);
}

// The log file's name: "<cmf>" replaced, "yes" standing for the stem and ".log".
void logFileName(OptionRun& run, bool logOnly, TextRef name, Status& errmes)
{
    zkomq(name, errmes);
    if (failed(kName, errmes)) return;
    // `name` is changed in place. The replacement comes first, so the test for "yes" below sees
    // the finished text.
    zkreps("cmf", run.endsCmf, run.stem, name, errmes);
    if (failed(kName, errmes)) return;
    // Only the whole word counts, in any case: "YES" asks for the stem, while "yes.txt" is longer
    // than 3 characters and is kept as a file name.
    if (!(trimmedLength(name) == 3 && sameTextIgnoringCase(name, "yes"))) return;
    // Without the ".cmf" ending there is no stem to build a name from, so "yes" is refused, with
    // the text of whichever of the two statements was used.
    if (run.endsCmf == 0) {
        refuseAs((logOnly ? keywordNamed("log only") : keywordNamed("log file")).refusal, errmes);
        return;
    }
    // Cuts off the trailing blanks of the fixed-length field so that ".log" follows the name
    // directly: stem "run" gives "run.log".
    const int length = trimmedLength(run.stem);
    name = (run.stem.sub(1, length).str() + ".log");
}

// "log file = name ;" (output to log and terminal) or "log only = name ;" (log only).
void takeLogFile(OptionRun& run, Status& errmes)
{
    Value file;
    Value only;
    // Both statements are read before either is acted on, so that a Command file with both is
    // refused before any unit is taken or file opened.
    if (!takeValue(run, keyword("log file"), 'c', 4, file, errmes)) return;
    if (!takeValue(run, keyword("log only"), 'c', 4, only, errmes)) return;
    if (file.found != 0 && only.found != 0) {
        refuseAs(keywordNamed("log only").conflict, errmes);
        return;
    }
    if (file.found == 0 && only.found == 0) return;
    // 'b' sends output to both log and terminal, 'l' to the log only. The mode is kept until
    // `zkslog` records it at the end.
    const char mode = file.found != 0 ? 'b' : 'l';
    FText<512>& name = file.found != 0 ? file.text : only.text;

    char state = 'n';
    int32_t logUnit = 0;
    zklog(state, logUnit, errmes);
    if (failed(kName, errmes)) return;
    // A log that is already active is a conflict unless it is the temporary one. State 'n' passes
    // at once; otherwise there must be a temporary unit (not 0) and the active unit must be that
    // very unit.
    if (state != 'n' && (temporaryLogUnit() == 0 || logUnit != temporaryLogUnit())) {
        refuseAs(keywordNamed("log file").conflict, errmes);
        return;
    }
    int32_t unit = 0;
    FText<6> description("LOGUN");
    zkuni2("new", unit, description, errmes);
    if (failed(kName, errmes)) return;
    // Said while the earlier log state is still in force, since `zkslog` is called only further
    // down.
    if (!say(mode == 'b' ? echoOf("log file") : echoOf("log only"), errmes)) {
        return;
    }
    int32_t ok = 0;
    // `name` refers to the text of `file` or `only`, so the resolved name lands there and is the
    // one opened and later stored.
    logFileName(run, mode == 'l', name, errmes);
    if (!errmes.failed()) {
        opflpn(unit, name, "nwk", "formatted", ok, errmes);  // written in place, as it grows
        if (!failed(kName, errmes) && ok != 1) fault::fail(kName, "E-Unable to open log file", errmes, fault::plain);
    }
    // Covers a failure in resolving the name as well as in opening the file. The unit taken above
    // is given back, with a status of its own so that the release cannot overwrite the error
    // already in `errmes`.
    if (errmes.failed()) {
        Status ignored;
        zkunit("end", unit, ignored);
        return;
    }
    // The order differs between the branches. With `LOGOK` set, `zkplog` handles the new unit
    // before `zkslog` makes it the log; otherwise the unit becomes the log first and the creation
    // lines with the banner are written to it afterwards.
    if (run.opt.LOGOK != 0) {
        zkplog(unit, errmes);
        if (!errmes.failed()) zkslog(true, unit, mode, errmes);
    } else {
        zkslog(true, unit, mode, errmes);
        if (!errmes.failed()) writeLogCreationLines(unit, run.banner, errmes);
    }
    if (failed(kName, errmes)) return;
    // Stored only once everything has worked, so after a failure `logName` still holds its earlier
    // value.
    zkcmdl.logName = name;
    run.opt.LOGOK = 0;
}

void takeFirstYesNo(OptionRun& run, Status& errmes)
{
    RunOptions& o = run.opt;
    // The returned bool can be dropped because this is the step's last action: a failure stays in
    // `errmes`, where `yqopcf` looks after each step.
    takeYesNo(run,
              {tableYesNo(statementNamed("simulation"), &o.NOSIM, true),
               tableYesNo(statementNamed("NIR"), &run.records.yqpf1.NIR, true),
               tableYesNo(statementNamed("CPU"), &run.records.yqpf1.CPU, false)},
              errmes);
}

// "NSC = ..." and "NSE = ..." are no longer available.
void refuseNscNse(OptionRun& run, Status& errmes)
{
    int32_t statement = 0;
    for (const StatementRow* row : {&statementNamed("NSC"), &statementNamed("NSE")}) {
        // Once NSC is found the search for NSE is skipped, so `statement` keeps its nonzero
        // number. One hit is enough, because the refusal names both statements.
        if (statement == 0) cmgnck(*row, statement, run.cm, errmes);
        if (failed(kName, errmes)) return;
    }
    if (statement == 0) return;
    zkto2("\\n \\%\\% The statements \"NSC = yes|no ;\" and %t", "\\n  are no longer available. %t.",
          "\"NSE = yes|no ;\"", "See section 14.4 of ZKD-3", 0, 0, errmes);
    if (!failed(kName, errmes)) fault::fail(kName, "E-NSC/NSE statements no longer available", errmes, fault::plain);
}

void takeEchoAll(OptionRun& run, Status& errmes)
{
    int32_t found = 0;
    constexpr const StatementRow& row = statementNamed("EAA");
    // The option itself is passed, so an absent statement leaves `EAA` as it was, and nothing is
    // echoed.
    if (!takeLetter(run, row, found, run.opt.EAA, errmes) || found == 0) return;
    echoSetting(TextView(run.opt.EAA == 'y' ? row.yesEcho : row.noEcho), errmes);
    // Called for the trace line it adds after a failure; the step ends here, so the result is not
    // needed.
    failed(kName, errmes);
}

void takeSecondYesNo(OptionRun& run, Status& errmes)
{
    RunOptions& o = run.opt;
    // `takeYesNo` works on integers while `TWORD` is a word, so the word is turned into 0 or 1
    // here and back after the call. With "col" the start is 1, and "TWC = no" makes it 0, which is
    // stored as "row".
    int32_t columnOrder = sameText(o.TWORD, "col") ? 1 : 0;
    const bool taken = takeYesNo(
        run,
        {tableYesNo(statementNamed("NRP"), &run.records.yqpf1.NRP, true),
         tableYesNo(statementNamed("NWE"), &run.records.yqpf1.NWE, true),
         tableYesNo(statementNamed("IZ1"), &o.keepZerosStep1, true),
         tableYesNo(statementNamed("KZ2"), &o.keepZerosLater, false),
         tableYesNo(statementNamed("DWS"), &o.DWS, false),
         tableYesNo(statementNamed("TWC"), &columnOrder, false),
         tableYesNo(statementNamed("NEQ"), &o.NEQ, false),
         tableYesNo(statementNamed("NDS"), &o.NDS, false),
         tableYesNo(statementNamed("NWR"), &o.NWR, false),
         tableYesNo(statementNamed("NUD"), &o.NUD, false),
         tableYesNo(statementNamed("NAS"), &o.NAS, false)},
        errmes);
    if (!taken) return;
    // `DWST` follows `DWS` whether or not a DWS statement was given, so both always leave this
    // step equal unless a statement failed.
    o.DWST = o.DWS;
    o.TWORD = columnOrder != 0 ? "col" : "row";
}

void takeAssertions(OptionRun& run, Status& errmes)
{
    int32_t found = 0;
    char letter = ' ';
    constexpr const KeywordRow& row = keywordNamed("assertions");
    if (!takeLetter(run, row, found, letter, errmes)) return;
    // Needs the `NAS` setting that `takeSecondYesNo` has just taken. Without an "assertions"
    // statement, `NAS` on gives 'n' and `NAS` off gives the table's start value.
    if (found == 0) {
        run.records.yqbas1.assertions = run.opt.NAS != 0 ? 'n' : choiceStart("assertions");
        return;
    }
    run.records.yqbas1.assertions = letter;
    // An explicit "assertions" statement overrides NAS: after "NAS = yes", any letter but 'n' sets
    // `NAS` back to 0, which keeps the two settings in agreement.
    run.opt.NAS = letter == 'n' ? 1 : 0;
    say(TextView(echoOfLetter(row, letter)), errmes);
}

void takeRequiredFigures(OptionRun& run, Status& errmes)
{
    Value v;
    if (!takeValue(run, keyword("RQF"), 'i', 3, v, errmes) || v.found == 0) return;
    // Reached only when the statement is there, so its absence leaves `RQF` unchanged and echoes
    // nothing.
    run.opt.RQF = v.integer;
    sayInt(echoOf("RQF"), v.integer, errmes);
}

// Display width, length or decimals with its limits.
struct DisplaySetting {
    const KeywordRow& row;
    int32_t* value;
    // Both limits are themselves allowed values.
    int32_t lowest;
    int32_t highest;
};

void takeDisplaySettings(OptionRun& run, Status& errmes)
{
    // A width of 70 or 200 is accepted, 69 or 201 refused. `INT_MAX` leaves the length without an
    // upper limit. The order of the rows decides which error is reported when several values are
    // out of range.
    for (const DisplaySetting& d :
         {DisplaySetting{keywordNamed("display width"), &run.records.yqdspi.width, 70, 200},
          DisplaySetting{keywordNamed("display length"), &run.records.yqdspi.length, 20, INT_MAX},
          DisplaySetting{keywordNamed("display decimals"), &run.records.yqdspi.decimals, 0, 10}}) {
        Value v;
        if (!takeValue(run, TextView(d.row.keyword), 'i', 4, v, errmes)) return;
        if (v.found == 0) continue;
        // Checked before the store, so a refused value leaves its setting alone, though a good
        // width taken earlier in the loop stays stored.
        if (v.integer < d.lowest || v.integer > d.highest) {
            refuseAs(d.row.refusal, errmes);
            return;
        }
        *d.value = v.integer;
        if (!sayInt(TextView(d.row.echo), v.integer, errmes)) return;
    }
}

void takeThirdYesNo(OptionRun& run, Status& errmes)
{
    RunOptions& o = run.opt;
    const bool taken = takeYesNo(
        run,
        {tableYesNo(statementNamed("DPN"), &run.records.yqdspl.newPageEach, true),
         tableYesNo(statementNamed("D1C"), &run.records.yqdspl.oneDimAsRows, true),
         tableYesNo(statementNamed("DOI"), &run.records.yqdspl.noIdentical, false),
         tableYesNo(statementNamed("NEL"), &o.NEL, false),
         tableYesNo(statementNamed("M28"), &o.USE48, true),
         tableYesNo(statementNamed("NWT"), &run.records.newtl(3), false),
         tableYesNo(statementNamed("SUI"), &o.SUI, false)},
        errmes);
    // Newton's master settings follow from `newtl(3)`, so "NWT = yes" switches on all three below.
    // "NWT = no" does not switch them off. The test looks at the setting, not the statement, so a
    // start value of 1 has the same effect.
    if (taken && run.records.newtl(3) == 1) {
        o.NEWTMT = 1;
        run.records.newtl(1) = 1;
        run.records.newtrptlog(1) = 1;
    }
}

void takeNewtonReports(OptionRun& run, Status& errmes)
{
    NewtrptlogRecord& reports = run.records.newtrptlog;
    Value v;
    if (!takeValue(run, keyword("report Newton min_error"), 'r', 5, v, errmes)) return;
    // Giving a minimum error implies that reports are wanted, so report 1 is switched on with it.
    if (v.found != 0) {
        run.records.newtr.minError = v.real;
        reports(1) = 1;
        if (!say(echoOf("report Newton min_error"), errmes, "Newton residual", " ", v.real)) return;
    }
    int32_t found = 0;
    char letter = ' ';
    constexpr const KeywordRow& errors = keywordNamed("report Newton errors");
    if (!takeLetter(run, errors, found, letter, errmes) || found == 0) return;
    // The reports count from 1 and the letters switch on growing sets: 'i' only 1, 'f' 1 and 3,
    // 's' 1 to 3, 'a' 1 to 4. These cases only add to what is already on.
    switch (letter) {
    case 'i': reports(1) = 1; break;
    case 'f': reports(3) = 1; reports(1) = 1; break;
    case 's':
        reports(2) = 1;
        reports(1) = 1;
        reports(3) = 1;
        break;
    case 'a':
        for (int i = 1; i <= 4; ++i) reports(i) = 1;
        break;
    // Any other letter clears all four, including report 1 if "NWT = yes" or the minimum error
    // above had switched it on. This is why the letter is taken after both.
    default:
        for (int i = 1; i <= 4; ++i) reports(i) = 0;
        break;
    }
    say(TextView(echoOfLetter(errors, letter)), errmes);
}

void takeSubintervalLetters(OptionRun& run, Status& errmes)
{
    int32_t found = 0;
    // The letters go straight into the options and keep their values when the statements are
    // absent, so `found` is not looked at. SUP is tried only if SSL did not fail.
    if (takeLetter(run, statementNamed("SSL"), found, run.opt.SSL, errmes)) {
        takeLetter(run, statementNamed("SUP"), found, run.opt.SUP, errmes);
    }
}

void takeShockAndLevels(OptionRun& run, Status& errmes)
{
    takeYesNo(run,
              {tableYesNo(statementNamed("statements to shock variable with none exogenous are ok"), &run.records.sh0x.on,
                          false),
               tableYesNo(statementNamed("levels results"), &run.opt.dolevl, false)},
              errmes);
}

// "closure information file = name ;" and "SVI file = name ;": silent.
void takeListingFiles(OptionRun& run, Status& errmes)
{
    // Ties a file statement to the flag and the name it fills. `wordNumber` is the keyword's word
    // count plus 2: three words give 5, two words give 4.
    struct Listing { TextView keyword; int32_t wordNumber; int32_t* requested; FText<512>* name; };
    for (const Listing& l : {Listing{"closure information file", 5, &run.opt.CLOSST, &run.opt.closureInfoName},
                             Listing{"SVI file", 4, &run.opt.SVIREQ, &run.opt.sviName}}) {
        Value v;
        if (!takeValue(run, l.keyword, 'c', l.wordNumber, v, errmes)) return;
        if (v.found == 0) continue;
        // Only "<cmf>" is replaced here. Unlike in `logFileName`, the word "yes" has no special
        // meaning and is taken as a file name.
        zkreps("cmf", run.endsCmf, run.stem, v.text, errmes);
        if (failed(kName, errmes)) return;
        *l.requested = 1;
        *l.name = v.text;
    }
}

// Check-on-read letters for sets, elements, coefficients and exact; silent.
void takeCheckOnRead(OptionRun& run, Status& errmes)
{
    // The positions are fixed: 0 sets, 1 elements, 2 coefficients, 3 exact.
    FText<4>& letters = run.records.yqchel.letters;
    int32_t found = 0;
    char letter = ' ';
    if (!takeLetter(run, keyword("check-on-read exact"), 4, "ywn", found, letter, errmes)) return;
    if (found != 0) {
        // `takeLetter` lets 'w' through for "exact" as for the other kinds, so it has to be turned
        // away here, with the row's own message.
        if (letter == 'w') {
            refuseAs(keywordNamed("check-on-read exact").refusal, errmes);
            return;
        }
        letters[3] = letter;
    }
    if (!takeLetter(run, keyword("check-on-read all"), 4, "ywn", found, letter, errmes)) return;
    if (found != 0) {
        letters[0] = letters[1] = letters[2] = letter;
        int32_t statement = 0;
        // The "exact" and "all" statements have been taken by now, so a check-on-read statement
        // still found here is treated as a clash with "all".
        cmgnck(statementNamed("check-on-read"), statement, run.cm, errmes);
        if (failed(kName, errmes)) return;
        if (statement != 0) {
            refuseAs(keywordNamed("check-on-read all").refusal, errmes);
            return;
        }
    } else {
        // The order must match positions 0 to 2 of `letters`, since the loop uses one index for
        // both. A kind without a statement keeps its letter.
        const TextView kinds[3] = {keyword("check-on-read sets"), keyword("check-on-read elements"),
                                   keyword("check-on-read coefficients")};
        for (int i = 0; i < 3; ++i) {
            if (!takeLetter(run, kinds[i], 4, "ywn", found, letters[i], errmes)) return;
        }
    }
    // Sets, elements and coefficients store 'y' as 'f'. The loop stops before position 3, so
    // "exact" keeps its 'y'.
    for (int i = 0; i < 3; ++i) {
        if (letters[i] == 'y') letters[i] = 'f';
    }
}

// "duplicate headers = delete|keep|warn|ignore ;": the policy of run flag 16.
void takeDuplicateHeaders(OptionRun& run, Status& errmes)
{
    int32_t found = 0;
    char letter = ' ';
    constexpr const KeywordRow& row = keywordNamed("duplicate headers");
    if (!takeLetter(run, row, found, letter, errmes) || found == 0) return;
    zkrun.flag(16) = letter;
    // Picks one of two message templates: 'd' and 'k' share the first, the other letters the
    // second. The text belonging to the letter itself is then put into the template.
    const bool fatal = letter == 'd' || letter == 'k';
    say(TextView(fatal ? row.echo : row.noEcho), errmes, TextView(echoOfLetter(row, letter)));
}

void takeRandomize(OptionRun& run, Status& errmes)
{
    takeYesNo(run, {tableYesNo(statementNamed("randomize"), &run.opt.randomize, false)},
              errmes);
}

void takeReadStyle(OptionRun& run, Status& errmes)
{
    Value v;
    constexpr const KeywordRow& row = keywordNamed("set elements read style");
    if (!takeValue(run, TextView(row.keyword), 'c', 6, v, errmes) || v.found == 0) return;
    // Only the whole word counts, in any case. Another word is not refused; it sets `SERTAB` to 0
    // and gets the other echo.
    const bool frind = sameTextIgnoringCase(v.text, "FRIND");
    run.opt.SERTAB = frind ? 1 : 0;
    say(TextView(frind ? row.echo : row.noEcho), errmes);
}

// "complementarity steps_approx_run = n ;" and "redo_step_min_fraction = r ;".
bool takeComplementarityNumbers(OptionRun& run, Status& errmes)
{
    Value steps;
    if (!takeValue(run, keyword("complementarity steps_approx_run"), 'i', 4, steps, errmes)) return false;
    if (steps.found != 0) {
        // At least one step is needed: 1 is accepted, 0 and negative numbers are refused before
        // the store.
        if (steps.integer < 1) {
            refuseAs(keywordNamed("complementarity steps_approx_run").refusal, errmes);
            return false;
        }
        run.opt.cplSteps = steps.integer;
        if (!sayInt(echoOf("complementarity steps_approx_run"), steps.integer, errmes)) return false;
    }
    if (!takeYesNo(run, {tableYesNo(keywordNamed("complementarity redo_steps"), &run.records.cplog5.on, false)},
                   errmes)) {
        return false;
    }
    Value fraction;
    if (!takeValue(run, keyword("complementarity redo_step_min_fraction"), 'r', 4, fraction, errmes)) return false;
    if (fraction.found != 0) {
        run.opt.cplMinFraction = fraction.real;
        // Both ends, 0 and 0.9, are accepted. Because the range test is negated as a whole, a
        // value that is not a number is refused too; testing for below 0 or above 0.9 would let it
        // pass.
        if (!(fraction.real >= 0.0f && fraction.real <= 0.9f)) {
            refuseAs(keywordNamed("complementarity redo_step_min_fraction").refusal, errmes);
            return false;
        }
        if (!say(echoOf("complementarity redo_step_min_fraction"), errmes, " ", " ", fraction.real)) return false;
    }
    return true;
}

// "complementarity subtotals = approximate|accurate ;"; without it the subtotals follow
// the approximate run.
bool takeComplementaritySubtotals(OptionRun& run, Status& errmes)
{
    constexpr const KeywordRow& row = keywordNamed("complementarity subtotals");
    Value v;
    if (!takeValue(run, TextView(row.keyword), 'c', 4, v, errmes)) return false;
    // Reads `cplApprox`, so this must run after `takeComplementarity` has taken "do_approx_run".
    // Nothing is echoed for this default.
    if (v.found == 0) {
        run.records.cplog8.on = run.opt.cplApprox;
        return true;
    }
    // Two letters decide, since both words begin with "a": "approx" counts as approximate and
    // "acc" as accurate, while "a" alone is refused.
    const TextView start = v.text.sub(1, 2);
    if (sameTextIgnoringCase(start, "ap")) {
        run.records.cplog8.on = 1;
    } else if (sameTextIgnoringCase(start, "ac")) {
        run.records.cplog8.on = 0;
    } else {
        // The word refused, then the line on what is expected.
        if (say(TextView(row.refusal[0]), errmes, v.text) && say(TextView(row.refusal[1]), errmes)) {
            fault::fail(kName, refusalPiece(row.refusal, 3), errmes, fault::plain);
        }
        return false;
    }
    return say(TextView(run.records.cplog8.on != 0 ? row.echo : row.noEcho), errmes);
}

void takeComplementarity(OptionRun& run, Status& errmes)
{
    RunOptions& o = run.opt;
    if (!takeYesNo(run,
                   {tableYesNo(keywordNamed("complementarity do_approx_run"), &o.cplApprox, false),
                    tableYesNo(keywordNamed("complementarity report_state_changes"), &o.cplReport, false)},
                   errmes)) {
        return;
    }
    if (!takeComplementarityNumbers(run, errmes)) return;
    int32_t found = 0;
    char letter = ' ';
    constexpr const KeywordRow& stateErrors = keywordNamed("complementarity state/bound_error");
    if (!takeLetter(run, stateErrors, found, letter, errmes)) return;
    if (found != 0) {
        // Only 'f' switches this on; any other letter taken switches it off.
        run.records.cplog6.on = letter == 'f' ? 1 : 0;
        if (!say(TextView(echoOfLetter(stateErrors, letter)), errmes)) return;
    }
    // Negated, so "complementarity do_acc_run = no" stores 1 in `cplog7.on`.
    if (!takeYesNo(run,
                   {tableYesNo(keywordNamed("complementarity do_acc_run"), &run.records.cplog7.on, true)},
                   errmes)) {
        return;
    }
    if (!takeComplementaritySubtotals(run, errmes)) return;
    // Blanked before the statement is looked for, so a blank afterwards means that it was absent.
    o.cplApproxSubtotal = ' ';
    constexpr const KeywordRow& asSubtotal = keywordNamed("complementarity approx_as_subtot");
    if (!takeLetter(run, asSubtotal, found, letter, errmes) || found == 0) return;
    // 'y' is stored as 'f' and other letters as they are. The echo below still uses the letter as
    // typed.
    o.cplApproxSubtotal = letter == 'y' ? 'f' : letter;
    say(TextView(echoOfLetter(asSubtotal, letter)), errmes);
}

void takeShocksAndSingular(OptionRun& run, Status& errmes)
{
    takeYesNo(run,
              {tableYesNo(statementNamed("auto_shocks"), &run.opt.autoShocks, false),
               tableYesNo(statementNamed("structurally singular solve modified equations"), &run.records.orsng(2),
                          false)},
              errmes);
}

// "initialise coefficients = yes|no|value ;" (or "initialize").
void takeInitialise(OptionRun& run, Status& errmes)
{
    constexpr const KeywordRow& row = keywordNamed("initialise coefficients");
    Value british;
    Value american;
    if (!takeValue(run, keyword("initialise coefficients"), 'c', 4, british, errmes)) return;
    if (!takeValue(run, keyword("initialize coefficients"), 'c', 4, american, errmes)) return;
    // Two statements are refused even when their values agree.
    if (british.found != 0 && american.found != 0) {
        refuseAs(row.conflict, errmes);
        return;
    }
    if (british.found == 0 && american.found == 0) return;
    const FText<512>& word = british.found != 0 ? british.text : american.text;
    if (sameTextIgnoringCase(word, "yes")) {
        // The pair is a switch and a start value: "yes" gives {1, 0}, "no" gives {0, 0} and "2.5"
        // gives {1, 2.5}.
        run.records.yqincf = {1, 0.0f};
        say(TextView(echoOfLetter(row, 'y')), errmes);
    } else if (sameTextIgnoringCase(word, "no")) {
        run.records.yqincf = {0, 0.0f};
        say(TextView(echoOfLetter(row, 'n')), errmes);
    } else {
        bool good = false;
        float value = 0.0f;
        // Anything but "yes" or "no" must convert to a real number. A word that does not is
        // reported through `good`, not through `errmes`, so both are tested.
        zkchtr(word.trimmed(), good, value, errmes);
        if (failed(kName, errmes)) return;
        if (!good) {
            if (say(TextView(row.refusal[0]), errmes, word)) {
                fault::fail(kName, refusalPiece(row.refusal, 3), errmes, fault::plain);
            }
            return;
        }
        run.records.yqincf = {1, value};
        say(TextView(row.echo), errmes, word);
    }
}

// Every "share_memory" statement: the word after it (an "=" skipped) is "yes", "no" or
// "no_coeff" when it is that word in full.
void takeShareMemory(OptionRun& run, Status& errmes)
{
    constexpr const KeywordRow& row = keywordNamed("share_memory");
    bool yes = false;
    bool no = false;
    bool noCoefficients = false;
    // Goes round once for each statement and ends when `cmgnck` finds no further one. The three
    // flags gather the words of them all, so the order of the statements does not matter.
    for (;;) {
        int32_t statement = 0;
        cmgnck(TextView(row.keyword), statement, run.cm, errmes);
        if (failed(kName, errmes)) return;
        if (statement == 0) break;
        FText<20> word;
        int32_t next = 0;
        cmgnwc(word, statement, 1, next, 1, run.cm, errmes);
        // In "share_memory = yes" word 1 is "=", so word 2 is read in its place; in "share_memory
        // yes" word 1 is already the answer.
        if (!errmes.failed() && sameText(word, "=")) cmgnwc(word, statement, 1, next, 2, run.cm, errmes);
        if (failed(kName, errmes)) return;
        yes = yes || sameTextIgnoringCase(word, "yes");
        no = no || sameTextIgnoringCase(word, "no");
        noCoefficients = noCoefficients || sameTextIgnoringCase(word, "no_coeff");
    }
    // Tested after the loop, so "yes" and "no" clash even when they come from separate statements.
    if (yes && no) {
        refuseAs(row.refusal, errmes);
        return;
    }
    // Without a "yes" nothing is changed or echoed, so "no_coeff" has an effect only beside a
    // "yes" from another statement.
    if (!yes) return;
    // Coefficients are shared only if the run allows it and no statement said "no_coeff". The echo
    // below depends on this result, so it has to be settled first.
    if (run.opt.coeffShareable != 0 && !noCoefficients) run.records.yqmemwf.shareCoefficients = 1;
    if (!say(TextView(run.records.yqmemwf.shareCoefficients != 0 ? row.echo : row.noEcho), errmes)) {
        return;
    }
    run.records.yqmemwf.shareMemory = 1;
}

void takeSp48(OptionRun& run, Status& errmes)
{
    if (!takeYesNo(run,
                   {tableYesNo(statementNamed("Markowitz pivots in SP48"), &run.records.yqmkow.on, false),
                    tableYesNo(keywordNamed("sp48 use_original"), &run.records.yq48or.on, false)},
                   errmes)) {
        return;
    }
    // Set by `takeShareMemory`, which must therefore run before this step. Sharing only supplies
    // defaults: an explicit sp48 statement wins in both places below.
    const bool sharing = run.records.yqmemwf.shareMemory != 0;
    int32_t found = 0;
    char letter = ' ';
    constexpr const KeywordRow& compress = keywordNamed("sp48 compress");
    if (!takeLetter(run, compress, found, letter, errmes)) return;
    if (found != 0) {
        run.sp48Run.sp48Compress = letter == 'y' ? TextView("yes") : letter == 'f' ? TextView("few") : TextView("no");
        if (!say(TextView(echoOfLetter(compress, letter)), errmes)) return;
    } else if (sharing) {
        run.sp48Run.sp48Compress = "yes";
        if (!say(TextView(compress.sharingEcho[0]), errmes, TextView(compress.sharingEcho[1]))) return;
    }
    constexpr const KeywordRow& increase = keywordNamed("sp48 increase_mmnz");
    if (!takeLetter(run, increase, found, letter, errmes)) return;
    if (found != 0) {
        struct Rate { char letter; TextView word; };
        // The letters differ, so at most one row matches and at most one echo is written.
        for (const Rate& r : {Rate{'s', "slow"}, Rate{'m', "medium"}, Rate{'f', "fast"}, Rate{'v', "veryfast"}}) {
            if (r.letter != letter) continue;
            run.sp48Run.IncreaseMMNZRateSP48 = r.word;
            say(TextView(echoOfLetter(increase, letter)), errmes);
        }
    } else if (sharing) {
        // The default rate under shared memory; without sharing and without a statement the rate
        // is left alone.
        run.sp48Run.IncreaseMMNZRateSP48 = "medium";
        say(TextView(increase.sharingEcho[0]), errmes, TextView(increase.sharingEcho[1]));
    }
}

void takeTranspose(OptionRun& run, Status& errmes)
{
    takeYesNo(run,
              {tableYesNo(statementNamed("LU decompose transpose"), &run.opt.LUTRAN, false)},
              errmes);
}

void takeArithmetic(OptionRun& run, Status& errmes)
{
    int32_t found = 0;
    char letter = ' ';
    constexpr const KeywordRow& row = keywordNamed("arithmetic problems");
    if (!takeLetter(run, row, found, letter, errmes) || found == 0) return;
    // 'f' makes arithmetic problems fatal and any other letter makes them not so; without the
    // statement `zkbas1` keeps its mode.
    zkbas1.arithFatal = letter == 'f';
    say(TextView(echoOfLetter(row, letter)), errmes);
}

void takePostsim(OptionRun& run, Status& errmes)
{
    // Negated: "postsim = no" stores 1 in `NPSOPT`.
    takeYesNo(run, {tableYesNo(statementNamed("postsim"), &run.opt.NPSOPT, true)},
              errmes);
}

}  // namespace

void yqopcf(TextView kind, RunOptions& opt, OptionRecords& records, Sp48RunRecord& sp48Run, ZkcmRecord& cm,
            TextView banner, Status& errmes)
{
    // Tested before anything is read or changed, so a wrong `kind` leaves the settings and the log
    // as they were.
    if (!sameText(kind, "yq")) {
        return fault::fail(kName, "E-Unexpected CALLER", errmes, fault::internal);
    }
    OptionRun run{opt, records, sp48Run, cm, banner, FText<512>(), 0};
    // Must come before the steps, since `takeLogFile` and `takeListingFiles` use the stem to
    // complete file names.
    commandFileStem(run);
    using Step = void (*)(OptionRun&, Status&);
    // Some places in this list are fixed by data: `takeSecondYesNo` before `takeAssertions`
    // (`NAS`), `takeThirdYesNo` before `takeNewtonReports` (report 1), and `takeShareMemory`
    // before `takeSp48` (`shareMemory`). `takeLogFile` stands first, so the echoes of the later
    // steps come after the log is set up.
    for (Step step : {takeLogFile, takeFirstYesNo, refuseNscNse, takeEchoAll, takeSecondYesNo, takeAssertions,
                      takeRequiredFigures, takeDisplaySettings, takeThirdYesNo, takeNewtonReports,
                      takeSubintervalLetters, takeShockAndLevels, takeListingFiles, takeCheckOnRead,
                      takeDuplicateHeaders, takeRandomize, takeReadStyle, takeComplementarity,
                      takeShocksAndSingular, takeInitialise, takeShareMemory, takeSp48, takeTranspose,
                      takeArithmetic, takePostsim}) {
        step(run, errmes);
        // Stops at the first failing step. What earlier steps stored is not undone, so after a
        // failure the settings are only partly taken.
        if (errmes.failed()) return;  // each step wrote its trace line
    }
}
