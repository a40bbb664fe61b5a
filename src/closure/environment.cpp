// Closure choice and the economic environment (yqen, enini): the closure step of a run. It
// derives the condensed-variable tables it needs from the full variable tables, lets the
// complementarity step force its variables, settles the closure from the Command file's
// statements, an old Environment, LU or Solution file, or the blanket choices all exogenous
// and all endogenous, checks its count (an invalid closure from a Command file is listed and
// ends the run), then saves it on request and settles the pivot threshold. A closure read
// from a file is checked for consistency before it is used. Writes the closure state
// (zvinc1, zvinc5, the closure record) and U and SHDONE of the run counters it is handed.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "closure/closure.h"
#include "closure/closureinternal.h"
#include "closure/pivotsave.h"
#include "command/cmdaccess.h"
#include "foundation/closing.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "runfiles/filenames.h"
#include "foundation/messages.h"
#include "runfiles/openfile.h"
#include "tables/optionrecords.h"
#include "foundation/runflags.h"
#include "foundation/units.h"
#include "fileio/unitio.h"
#include "foundation/utilities.h"
#include "harray/harray.h"
#include "harray/modelrecords.h"
#include "tables/memory.h"
#include "tables/modeltables.h"
#include "text/answers.h"

namespace {

// Brings a run from no closure to one that is settled, counted and ready to be saved. yqen fills
// the condensed tables and column offsets, allocates work space and calls enini, which loops over
// choosing a source, loading it into the shared closure columns, applying statements and counting,
// until the closure is used, given up or refused. Offsets must exist before marks are touched, and
// each change must be followed by a count. The closure record carries the outcome back: total,
// list lengths, whether the user gave up, and the unit of an LU file left open. yqen then hands
// these to the saving step and the pivot threshold step.
constexpr TextView kEnini("ENINI");
constexpr TextView kYqen("YQEN");
constexpr int32_t kListingWidth = 70;

// Where the closure comes from.
enum class Source { Statements, File, Prompts, AllExogenous, AllEndogenous, GiveUp };
// The kind of an old closure file: 'e' Environment, 's' Solution, 'l' LU.
struct OldFile {
    char kind = 'e';
    bool useLU = false;      // an LU file whose decomposition is to be used
    bool modify = false;     // the statements are applied to it afterwards
    // Taken from a Command file statement. An interactive run does not set it, because the name is
    // asked for when the file is opened.
    FText<512> name;
};

// The run flags the step reads.
struct Flags {
    // enini fills the three flags once, before any source is chosen. `commandFile` decides between
    // statements and menu, and `recovery` decides whether a refused old file leads back to the
    // menu or ends the run.
    bool commandFile = false;
    bool recovery = false;
    bool fullPrompts = false;
};

// An error of ENINI's own: the status and the first trace line.
void own(TextView status, Status& errmes)
{
    // An error already in the status takes precedence: it gets a trace line and the new text is
    // dropped. Callers may therefore use this right after messages that could have failed
    // themselves.
    if (failed(kEnini, errmes)) return;
    fault::fail(kEnini, status, errmes, fault::plain);
}

// The same for the readers that answer whether the closure was read: false.
bool refused(TextView status, Status& errmes)
{
    own(status, errmes);
    return false;
}
bool traced()
{
    // For a status that has already failed: adds the trace line and supplies the false that the
    // file readers return.
    peret(kEnini);
    return false;
}

void callerChecked(TextView caller, std::initializer_list<TextView> allowed, TextView routine, Status& errmes)
{
    // Only the first two characters of the caller are compared, so a longer name that begins with
    // an allowed pair passes as well.
    for (TextView a : allowed) {
        if (caller.sub(1, 2) == a) return;
    }
    fault::fail(routine, "E-Unexpected CALLER: " + caller.sub(1, 2).str(), errmes, fault::internal);
}

// colbfc and the total T of the condensed variables' components.
int32_t columnOffsets(const ModelDescription& model, const ModelLayout& layout, ClosureColumns& closure)
{
    // Variables with 3, 1 and 4 components get offsets 0, 3 and 4, and the total is 8. Component c
    // of variable v is then entry colbfc(v) + c, with c counted from 1.
    int32_t total = 0;
    for (int32_t v = 1; v <= model.zvinc1.NUMCVC; ++v) {
        closure.colbfc(v) = total;
        total += layout.zvinc1.cvcncp(v);
    }
    return total;
}

// The default suffix of a file kind ("env", "lu", "sln").
FText<10> suffixOf(TextView codeword, Status& errmes)
{
    // After a failure the returned suffix has no meaning, so callers test errmes before they use
    // it.
    FText<10> suffix;
    int32_t length = 0;
    zksuf(codeword, suffix, length, errmes);
    return suffix;
}

// The kind of file an old closure file of kind 'e', 's' or 'l' must be.
FileKind kindOf(char kind)
{
    // A letter other than 'l' or 's' means an Environment file. codewordOf follows the same
    // mapping, and the two must stay in step, or a file would be opened with one kind's suffix and
    // checked against another kind.
    return kind == 'l' ? FileKind::LU : kind == 's' ? FileKind::Solution : FileKind::Environment;
}

TextView codewordOf(char kind) { return kind == 'l' ? TextView("lu") : kind == 's' ? TextView("sln") : TextView("env"); }

// Statement `statement`'s word number `number` (1-based).
FText<512> wordOf(int32_t statement, int32_t number, ZkcmRecord& cm, Status& errmes)
{
    FText<512> word;
    // cmgnwc is given the number of words to pass over, hence the minus one: word 4 is reached by
    // passing over 3.
    int32_t next = 0;
    cmgnwc(word, statement, 1, next, number - 1, cm, errmes);
    return word;
}

// "take closure from" or "modify closure from": the kind and the file name; a second such
// statement is an error. Traces its failures.
bool closureFromStatement(const StatementRow& row, OldFile& old, ZkcmRecord& cm, Status& errmes)
{
    // False has two meanings here: there is no such statement, or something failed. The caller
    // tells them apart by errmes, and only in the first case goes on to the next possible source.
    int32_t statement = 0;
    cmgnck(row, statement, cm, errmes);
    if (errmes.failed()) return traced();
    if (statement == 0) return false;
    // In "take closure from environment file abc" the fourth word is the kind and the sixth is the
    // name.
    const FText<512> kind = wordOf(statement, 4, cm, errmes);
    if (!errmes.failed()) old.name = wordOf(statement, 6, cm, errmes);
    if (errmes.failed()) return traced();
    if (isWord(kind, "environment")) old.kind = 'e';
    else if (isWord(kind, "solution")) old.kind = 's';
    else if (isWord(kind, "lu")) old.kind = 'l';
    else {
        fault::fail(kEnini, "E-Unexpected CLFLTP", errmes, fault::internal);
        return false;
    }
    int32_t second = 0;
    // Asking for the same statement again finds a further one if there is any; both statement
    // numbers go into the report.
    cmgnck(row, second, cm, errmes);
    if (errmes.failed()) return traced();
    if (second > 0) {
        sayRepeated(TextView(statementLead(row)), statement, second, errmes);
        own("E-Repeated command not allowed here", errmes);
    }
    return !errmes.failed();
}

// The check that no closure statement stands beside a statement that takes a closure as it is.
void noClosureStatements(TextView phrase, ZkcmRecord& cm, Status& errmes)
{
    bool conflict = false;
    cmusck(conflict, phrase, cm, errmes);
    if (failed(kEnini, errmes)) return;
    if (conflict) own("E-Error in command file input", errmes);
}

// What a run needs to use the LU decomposition of an LU file: the Equations and BCV files
// of the run that saved it, and the LHS matrix itself, not its transpose, factorised.
void luReuseNeeds(const ClosureRun& run, Status& errmes)
{
    // Explains why yqen's condition for using an LU file does not hold. Its two parts are tested
    // in turn, so when both fail the files are named and the transpose is not.
    if (!run.existingBcv)
        zkto1("\\n   [Using its LU decomposition needs the Equations and BCV files %t.]",
              "of the run that saved it: add \"use equations file <name> ;\"", 0, errmes);
    else if (run.transpose)
        zkto1("\\n   [Its LU decomposition cannot be used with %t.]", "\"LU decompose transpose = yes ;\"", 0, errmes);
}

// The source named by the Command file's statements.
Source commandFileSource(const ClosureRun& run, bool mayUseLU, OldFile& old, ClosureRecord& clstat, ZkcmRecord& cm,
                         Status& errmes)
{
    // The statements are tried in a fixed order, and the first one found decides: use lu file, use
    // environment file, take, modify. With none of them the closure comes from the ordinary
    // closure statements. After a failure the returned source means nothing, and enini tests
    // errmes before looking at it.
    int32_t found = 0;
    int32_t ivalue = 0;
    float rvalue = 0.0f;
    constexpr const KeywordRow& useLu = keywordNamed("use lu file");
    constexpr const KeywordRow& useEnvironment = keywordNamed("use environment file");
    cmpsc(useLu, 'c', found, old.name, ivalue, rvalue, cm, errmes);
    if (!errmes.failed() && found == 1) {
        // Asking to use an LU file is refused outright here. Taking only the closure from one
        // stays possible through the take statement below, which leaves useLU false.
        if (!mayUseLU) {
            zkto1("\\n Cannot use LU file here. Can only %s", "take closure from it.", 0, errmes);
            if (!errmes.failed()) luReuseNeeds(run, errmes);
            own("E-Cannot use LU file", errmes);
            return Source::GiveUp;
        }
        old.kind = 'l';
        old.useLU = true;
        noClosureStatements(TextView(useLu.keyword), cm, errmes);
        return Source::File;
    }
    if (!errmes.failed()) cmpsc(useEnvironment, 'c', found, old.name, ivalue, rvalue, cm, errmes);
    if (!errmes.failed() && found == 1) {
        old.kind = 'e';
        noClosureStatements(TextView(useEnvironment.keyword), cm, errmes);
        return Source::File;
    }
    if (failed(kEnini, errmes)) return Source::Statements;
    // closureFromStatement traces its own failures.
    constexpr const StatementRow& take = statementNamed("take");
    if (closureFromStatement(take, old, cm, errmes)) {
        noClosureStatements(TextView(statementLead(take)), cm, errmes);
        return Source::File;
    }
    if (!errmes.failed() && closureFromStatement(statementNamed("modify"), old, cm, errmes)) {
        // `modify` makes enini apply the statements on top of the closure read from the file.
        // useLU stays false on this path, so a changed closure is not paired with the old
        // decomposition. The Environment flag is kept in the record because yqen passes it to the
        // saving step.
        old.modify = true;
        clstat.modifyingEnvironment = old.kind == 'e';
        return Source::File;
    }
    return Source::Statements;
}

// The menu of an interactive run.
Source menuSource(const Flags& flags, Status& errmes)
{
    zkto("\\nHow do you want to start specifying your closure ?", errmes);
    if (flags.fullPrompts) {
        zkto2("    From an EXISTING closure (which you %s", "\\x", "may modify if you wish)?   [e]", " ", 0, 0, errmes);
        zkto2("    By responding to PROMPTS about the v%s", "\\x", "ariables one at a time?    [p]", " ", 0, 0, errmes);
        zkto2("    By setting all components of all var%s", "\\x", "iables EXOGENOUS?          [x]", " ", 0, 0, errmes);
        zkto2("    By setting all components of all var%s", "\\x", "iables ENDOGENOUS?         [n]", " ", 0, 0, errmes);
        zkto2("    GIVE UP trying to specify a closure%s", "\\x", "                            [g]", " ", 0, 0, errmes);
        zkto("\\nPlease enter your choice now.   ", errmes);
    } else {
        zkto2(" E(xisting) P(rompts) X(exogenous) N(endogenous)%s", "\\x", " G(ive up)", " ", 0, 0, errmes);
    }
    FText<1> answer;
    // The letters allowed match the cases of the switch; 'g' is the one that reaches the default.
    // A failure also returns GiveUp, but enini leaves on the error before that is considered.
    if (!errmes.failed()) ansck(answer, "epxng", errmes);
    if (failed(kEnini, errmes)) return Source::GiveUp;
    switch (answer[0]) {
    case 'e': return Source::File;
    case 'p': return Source::Prompts;
    case 'x': return Source::AllExogenous;
    case 'n': return Source::AllEndogenous;
    default: return Source::GiveUp;
    }
}

// A closure read from a file: per variable the two counts adding up to its components, and
// every component in exactly one of the two lists.
void fileClosureChecked(const ModelDescription& model, const ModelLayout& layout, ClosureColumns& closure,
                        const ClosureRecord& clstat, TextView fileName, Status& errmes)
{
    const int32_t total = clstat.total;
    // Holds the number of the first variable found inconsistent, and 0 while there is none. All
    // loops stop on it, since the report names a single variable.
    int32_t bad = 0;
    for (int32_t v = 1; v <= model.zvinc1.NUMCVC && bad == 0; ++v) {
        if (closure.excmp(v) + closure.endcmp(v) != layout.zvinc1.cvcncp(v)) bad = v;
    }
    if (bad == 0) {
        // Exogenous components get 'x' and all others 'u' for unsettled. The endogenous pass then
        // turns each 'u' into 'n', so a component in both lists or listed twice shows up as a mark
        // that is no longer 'u', and one in neither list as a 'u' left over. With 3 components,
        // exogenous 1 and endogenous 2 and 2, the second 2 meets 'n' and is caught.
        ssltc('x', 'u', closure.excmp, closure.exlst, layout.zvinc1.cvcncp, total, model.zvinc1.NUMCVC,
              closure.sbset1.count(), 1, closure.sbset1, errmes);
        if (failed(kEnini, errmes)) return;
        int32_t cursor = 0;
        for (int32_t v = 1; v <= model.zvinc1.NUMCVC && bad == 0; ++v) {
            const int32_t n = layout.zvinc1.cvcncp(v);
            // Only a variable that is partly endogenous has entries in endlst; for a wholly
            // endogenous one the components are simply 1 to n.
            const bool partial = closure.endcmp(v) > 0 && closure.endcmp(v) < n;
            for (int32_t k = 1; k <= closure.endcmp(v) && bad == 0; ++k) {
                // `cursor` runs through endlst across the variables. If variable 1 has 2 of 4
                // components endogenous, it uses entries 1 and 2; a wholly endogenous variable 2
                // uses none, and the next partial variable starts at entry 3.
                const int32_t c = partial ? closure.endlst(++cursor) : k;
                char& m = closure.sbset1(closure.colbfc(v) + c)[0];
                if (m != 'u') bad = v;
                m = 'n';
            }
            for (int32_t c = 1; c <= n && bad == 0; ++c) {
                if (closure.sbset1(closure.colbfc(v) + c)[0] == 'u') bad = v;
            }
        }
    }
    if (bad == 0) return;
    inconsistentClosure(fileName, layout.zvinc1.cvcnam(bad), errmes);
    peretm(kEnini, errmes);
}

// Opens and reads the old file. Returns false with no error when an interactive run goes
// back to the menu.
bool readOldFile(const ModelDescription& model, const ModelLayout& layout, ClosureColumns& closure,
                 const Zvinc5SimulationRecord& simulation, bool mayUseLU, const Flags& flags, OldFile& old,
                 int32_t mmcomp, ClosureRecord& clstat, Status& errmes)
{
    FText<1> answer;
    if (!flags.commandFile) {
        zkto2("Is the closure on an ENVIRONMENT file [e],\\n%s", "\\x", "a SOLUTION file [s], or on a LU file [l]?",
              " ", 0, 0, errmes);
        if (!errmes.failed()) ansck(answer, "esl", errmes);
        if (errmes.failed()) return traced();
        old.kind = answer[0];
        // Only a first assumption: for an LU file the user is asked below, once the file is open
        // and its kind has been confirmed.
        old.useLU = old.kind == 'l';
    }
    const TextView heading = old.kind == 'e' ? TextView("\\nENVIRONMENT FILE TO BE USED\\n%s")
                             : old.kind == 's' ? TextView("\\nSOLUTION FILE TO BE USED\\n%s")
                                               : TextView("\\nLU FILE TO BE USED\\n%s");
    const TextView rule = old.kind == 'e' ? TextView("---------------------------")
                          : old.kind == 's' ? TextView("------------------------")
                                            : TextView("------------------");
    const FText<10> suffix = suffixOf(codewordOf(old.kind), errmes);
    if (!errmes.failed()) zkto1(heading, rule, 0, errmes);
    int32_t unit = 0;
    FText<6> description("OLDENV");
    if (!errmes.failed()) zkuni2("new", unit, description, errmes);
    int32_t ok = 0;
    if (!errmes.failed() && flags.commandFile) zkomsf(old.name, suffix, errmes);
    if (errmes.failed()) return traced();
    if (flags.commandFile) {
        opflps(unit, "old", "unformatted", old.name, suffix, clstat.oldFile, ok, errmes);
    } else {
        opapps(unit, "old", "unformatted", suffix, clstat.oldFile, ok, errmes);
    }
    // A file that cannot be opened ends a batch run, whatever the opener said.
    if (errmes.failed() || ok != 1) {
        // errmes may already hold the opener's error, so the unit number is released under a
        // separate Status.
        Status releasing;
        zkuni2("end", unit, description, releasing);
        if (flags.commandFile || !flags.recovery) {
            // The opener's error is removed first, because otherwise the batch error would be
            // dropped in favour of merely tracing the old one.
            errmes.clear();
            return refused("E - Error in batch mode", errmes);
        }
        if (errmes.failed()) return traced();
        // False with a clean status sends enini back to the menu, where another file or source can
        // be chosen.
        return false;
    }
    // Closing reports into its own Status, so it can follow an error without changing errmes. The
    // old file itself is kept.
    const auto closeOld = [&] {
        Status closing;
        clseq(unit, "keep", closing);
        zkuni2("end", unit, description, closing);
    };
    expectFileKind(unit, kindOf(old.kind), kEnini, errmes);
    if (errmes.failed()) {
        closeOld();
        return false;
    }
    if (!flags.commandFile && old.kind == 'l') {
        zkto("\\n Do you want to use", errmes);
        zkto1("\\n    both the closure AND LU decomposition on this file%s", "?  [B]", 0, errmes);
        zkto1("\\n               or just take the closure from this file%s", "?  [c]", 0, errmes);
        if (!errmes.failed()) ansck(answer, " bc", errmes);
        if (errmes.failed()) return traced();
        // Only 'c' limits the use to the closure; a blank or 'b' takes the decomposition as well.
        old.useLU = answer[0] != 'c';
    }
    FText<2> writeType;
    int32_t found = 0;
    int32_t nv = 0;
    zkflwt("rd", unit, writeType, errmes);
    if (!errmes.failed()) rhmdv2(unit, writeType, "VARS", 1, found, nv, errmes);
    // Tested before rden4 reads the closure into tables laid out for the current model. A file
    // with 120 variables is refused when the model has 100; one with 80 goes on, and compat judges
    // whether it fits.
    if (!errmes.failed() && nv > model.zvinc1.NUMCVC) {
        zkto2("\\n The closure specified to use or modify is not\\n%s", "\\x",
              " suitable since it relates to a model with", " ", 0, 0, errmes);
        if (!errmes.failed())
            zkto2(" %i variables but the current model only has %i variables", "\\n  in the condensed system.", " ",
                  " ", nv, model.zvinc1.NUMCVC, errmes);
        if (!errmes.failed() && old.kind == 's') {
            zkto2(" [Note that a Solution file containing solutions for",
                  "\\n  variables which are backsolved for cannot be used\\n%s",
                  "   to specify a closure for the associated condensed model.]", " ", 0, 0, errmes);
        }
        closeOld();
        return refused("E-Inappropriate closure", errmes);
    }
    if (!errmes.failed()) rden4(model, closure, simulation, unit, mmcomp, true, clstat, errmes);
    FText<2> result;
    if (!errmes.failed()) compat(model, layout, closure, clstat, "Equations", clstat.oldFile, result, errmes);
    if (errmes.failed()) {
        closeOld();
        return traced();
    }
    // Incompatibility comes back as an answer and not as an error, so it is turned into an error
    // only where nobody can choose again. Otherwise the menu is offered once more.
    if (result == "no") {
        zkto2("\\n (The environment on file '%t' %s", "\\x", clstat.oldFile, "is not compatible with your model.)", 0, 0,
              errmes);
        if (!errmes.failed()) zkto(" (Giving up attempt to specify a closure.)", errmes);
        closeOld();
        if (flags.commandFile || !flags.recovery) return refused("E - Error in batch mode", errmes);
        return errmes.failed() ? traced() : false;
    }
    // Comes after compat because it measures the file's counts against the component numbers of
    // the current model.
    fileClosureChecked(model, layout, closure, clstat, clstat.oldFile, errmes);
    if (errmes.failed()) {
        closeOld();
        return false;
    }
    // Reached when an interactive user asks for a decomposition this run cannot use; with a
    // Command file, commandFileSource has refused it already. The closure is still taken, and only
    // the decomposition is dropped.
    if (old.kind == 'l' && old.useLU && !mayUseLU) {
        zkto2("\\n (Will calculate LU decomposition of LHS matrix %s", "\\x", "from scratch - not reading", " ", 0, 0,
              errmes);
        if (!errmes.failed()) zkto("  it from the old LU file accessed.)", errmes);
        old.useLU = false;
    }
    // The file stays open because its decomposition is still to be read. From here on the record
    // owns the unit: closeKeptLU gives it back if the closure is not used as read, otherwise yqen
    // passes it on.
    if (old.kind == 'l' && old.useLU) {
        clstat.keepLU = true;
        clstat.oldUnit = unit;
    } else {
        closeOld();
    }
    if (errmes.failed()) peret(kEnini);
    return !errmes.failed();
}

// The blanket choices: every component exogenous, or every one endogenous; no list entries.
void allOneKind(const ModelDescription& model, const ModelLayout& layout, ClosureColumns& closure, bool exogenous,
                ClosureRecord& clstat)
{
    // Lists hold entries only for variables split between the two kinds. After a blanket choice
    // there are none, so zero lengths describe the closure completely. A variable of 4 components
    // gets counts 4 and 0, or 0 and 4.
    for (int32_t v = 1; v <= model.zvinc1.NUMCVC; ++v) {
        closure.excmp(v) = exogenous ? layout.zvinc1.cvcncp(v) : 0;
        closure.endcmp(v) = exogenous ? 0 : layout.zvinc1.cvcncp(v);
    }
    clstat.nexo = 0;
    clstat.nendo = 0;
}

// The listing of an invalid closure from a Command file, and the error.
void invalidOnCommandFile(const ModelDescription& model, const ModelLayout& layout, ClosureColumns& closure,
                          TextView caller, const ClosureRun& run, const ClosureRecord& clstat, Status& errmes)
{
    // The caller "sg" gets a plain listing by kind, closed with a semicolon each; other callers
    // get the grouped report of enecl.
    if (caller.sub(1, 2) == "sg") {
        zkto("\\n  Current Closure on Command file:\\n", errmes);
        for (const bool exo : {true, false}) {
            zkto(exo ? TextView("Exogenous\\n") : TextView("\\nEndogenous\\n"), errmes);
            // Counts the list entries used by the variables already printed. Only partly chosen
            // variables have entries, so only they move it: two such variables with 2 and 3
            // entries print from positions 1 and 3.
            int32_t start = 0;
            for (int32_t v = 1; v <= model.zvinc1.NUMCVC && !errmes.failed(); ++v) {
                const int32_t n = (exo ? closure.excmp : closure.endcmp)(v);
                if (n == 0) continue;
                zkto1("%t", layout.zvinc1.cvcnam(v), 0, errmes);
                if (n < layout.zvinc1.cvcncp(v) && !errmes.failed()) {
                    prcmp(0, exo ? closure.exlst : closure.endlst, n, start + 1, kListingWidth, errmes);
                    start += n;
                }
            }
            if (!errmes.failed()) zkto(" ;", errmes);
        }
    } else {
        zkto1("\\n  Current Closure on Command file:\\n%t", "   [Variables are grouped according to their set arguments.]",
              0, errmes);
        if (!errmes.failed())
            zkto1("   [Only variables and equations in the condensed system\\n%s", "     are mentioned in this report.]",
                  0, errmes);
        if (!errmes.failed()) enecl(model, layout, closure, errmes);
        if (!errmes.failed()) zkto("\\n End of Closure on Command file.\\n", errmes);
    }
    if (!errmes.failed()) zkto("\\n \\%\\% E-Environment not ok for using.\\n", errmes);
    bool valid = false;
    // The answer in `valid` is not looked at, since the closure is already known to be invalid and
    // the error follows in either case.
    if (!errmes.failed()) ensum(clstat.total, run.required, model.zvinc1.NUMCVC, closure.excmp, valid, errmes);
    own("E - Error in batch mode", errmes);
}

// The interactive decision on a counted closure: 'u' use, 'm' modify, 's' start again, 'g' give up.
char decision(bool valid, const Flags& flags, Status& errmes)
{
    FText<1> answer;
    if (valid) {
        if (flags.fullPrompts) {
            zkto2("\\nDo you wish to USE this closure? %s", "\\n                   or MODIFY it? %s",
                  "     [U]   (the default)", "     [m]", 0, 0, errmes);
        } else {
            zkto("\\n U(se) M(odify) S(tart again) G(ive up) ?", errmes);
        }
    } else {
        zkto("\\nType a CARRIAGE RETURN (or [m]) if you wish", errmes);
        if (!errmes.failed()) zkto(" to modify the current exogenous/endogenous split.", errmes);
    }
    if (!errmes.failed()) zkto("(Alternativly, type [s] to start again", errmes);
    if (!errmes.failed())
        zkto1("                 or [g] to give up trying%s", " to specify a closure.)", 0, errmes);
    // 'u' is accepted only for a valid closure, so an invalid one cannot be used by typing the
    // letter anyway.
    if (!errmes.failed()) ansck(answer, valid ? TextView(" musg") : TextView(" msg"), errmes);
    // The letter returned on failure is only a filler; enini tests errmes before acting on it.
    if (failed(kEnini, errmes)) return 'g';
    // A bare carriage return uses a valid closure and modifies an invalid one.
    if (answer[0] == ' ') return valid ? 'u' : 'm';
    return answer[0];
}

// The closure chosen variable by variable: the exogenous components among all, the
// endogenous as their complement.
void chosenByPrompts(const ModelDescription& model, PassTables& pass, VecView<int32_t> work, ClosureRecord& clstat,
                     Status& errmes)
{
    const ModelLayout& layout = pass.layout;
    ClosureColumns& closure = pass.closure;
    InteractiveChoice choice;
    choice.eligibleKind = "original";
    choice.description = "exogenous";
    choice.letters = "amn1fsLw";
    choice.vars = condensedVariables(model, layout);
    // The dialogue is restricted by the full component numbers and works on the exogenous count
    // column and list, so what it chooses lands directly in the closure.
    choice.restrictPointers = layout.zvinc1.cvcncp;
    choice.pointers = closure.excmp;
    choice.list = closure.exlst;
    choice.capacity = pass.simulation.MMLIST;
    choice.capacityName = "MMLIST";
    choice.model = &model;
    choice.layout = &layout;
    choice.subsetMaps = &pass.coefficients.zvinc6;
    ChoiceResult result;
    chss(choice, result, errmes);
    if (!errmes.failed()) {
        // The length must be in the record before opptr is called, because opptr derives the
        // endogenous side from the exogenous one.
        clstat.nexo = result.listLength;
        opptr(model, layout, closure, pass.simulation, work, clstat, errmes);
    }
    if (errmes.failed()) peret(kEnini);
}

// Giving up: asked to be sure in recovery mode. True when the run gives up.
bool givesUp(const Flags& flags, Status& errmes)
{
    // Without recovery mode no question is asked. With it, a blank reply counts as yes. A failure
    // also answers true, so callers must test errmes before they record that the user gave up.
    if (!flags.recovery) return true;
    zkto("\\nAre you sure?   [Y/n]", errmes);
    FText<1> answer;
    if (!errmes.failed()) ansck(answer, " yn", errmes);
    if (failed(kEnini, errmes)) return true;
    return answer[0] != 'n';
}

void closeKeptLU(ClosureRecord& clstat)
{
    // Ends the record's hold on the LU file. Flag and unit are reset afterwards, so a second call
    // does nothing and later steps do not take the closed unit for an open one.
    if (!clstat.keepLU) return;
    Status closing;
    clseq(clstat.oldUnit, "keep", closing);
    FText<6> description;
    zkuni2("end", clstat.oldUnit, description, closing);
    clstat.keepLU = false;
    clstat.oldUnit = 0;
}

// The variables a Solution file holds (the length of its "VARS" array); 0 when it cannot be
// read, which the closure step then reports.
int32_t solutionFileVariables(TextView stem, TextView suffix)
{
    // Troubles of this early look stay in a local Status and do not fail the run. The answer is
    // then 0, which cannot exceed the number of variables in the model, so the caller lets the
    // file pass.
    Status own;
    int32_t unit = 0;
    FText<6> description("OLDSLN");
    zkuni2("new", unit, description, own);
    if (own.failed()) return 0;
    FText<512> full;
    int32_t ok = 0;
    opflps(unit, "old", "unformatted", stem, suffix, full, ok, own);
    FText<2> writeType;
    int32_t found = 0;
    int32_t variables = 0;
    // A file of another kind is left to the closure step, which names both kinds.
    const bool solution = !own.failed() && ok == 1 && fileKindOf(unit) == FileKind::Solution;
    if (solution) zkflwt("rd", unit, writeType, own);
    if (solution && !own.failed()) rhmdv2(unit, writeType, "VARS", 1, found, variables, own);
    Status closing;
    // The file is closed only if it was opened, but the unit number is released in either case.
    if (ok == 1) clseq(unit, "keep", closing);
    zkuni2("end", unit, description, closing);
    return own.failed() ? 0 : variables;
}

}  // namespace

void refuseUnsuitableClosureFile(const ModelDescription& model, const ZkcmRecord& cm, Status& errmes)
{
    // Looks at the file named by a take or modify statement without loading its closure. Two
    // things are refused here: a file that does not exist, and a Solution file with more variables
    // than the condensed system.
    for (const StatementRow* row : {&statementNamed("take"), &statementNamed("modify")}) {
        const std::string lead(statementLead(*row));
        const int32_t statement = firstStatement(TextView(lead), cm, errmes);
        if (failed(kEnini, errmes)) return;
        if (statement == 0) continue;
        FText<512> kind;
        FText<512> name;
        int32_t next = 0;
        // Passing over 3 and 5 words reaches the kind and the name, the same fourth and sixth
        // words that closureFromStatement reads.
        cmgnwc(kind, statement, 1, next, 3, cm, errmes);
        if (!errmes.failed()) cmgnwc(name, statement, 1, next, 5, cm, errmes);
        // A word that is none of the known kinds is treated as an Environment here;
        // closureFromStatement is the one that reports it as unexpected.
        const char letter = isWord(kind, "solution") ? 's' : isWord(kind, "lu") ? 'l' : 'e';
        const FText<10> suffix = suffixOf(codewordOf(letter), errmes);
        if (!errmes.failed()) zkomsf(name, suffix, errmes);
        if (failed(kEnini, errmes)) return;
        const std::string file = name.trimmedStr() + suffix.trimmedStr();
        const std::string clash = "Cannot " + lead + " " + kind.trimmedStr() + " file '" + file + "'";
        if (!unitio::fileExists(file)) {
            return refuseStatementPair(kEnini, TextView(clash + ": there is no such file."),
                                       "Name one an earlier run saved.", "E - Error in batch mode", errmes);
        }
        // Only a Solution file is opened for its variable count. The other kinds get 0 and pass,
        // and so does a Solution file whose count equals that of the model; with 150 against 120
        // it is refused.
        const int32_t variables = letter == 's' ? solutionFileVariables(name, suffix) : 0;
        if (variables <= model.zvinc1.NUMCVC) continue;
        const std::string advice = "The condensed system has " + std::to_string(model.zvinc1.NUMCVC) +
                                   ", none backsolved: use an Environment file.";
        return refuseStatementPair(kEnini, TextView(clash + ": " + std::to_string(variables) + " variables."),
                                   TextView(advice), "E-Inappropriate closure", errmes);
    }
}

void enini(const ModelDescription& model, PassTables& pass, TextView caller, const ClosureRun& run, bool mayUseLU,
           ClosureRecord& clstat, ZkcmRecord& cm, VecView<int32_t> work1, VecView<int32_t> work2, Status& errmes)
{
    const ModelLayout& layout = pass.layout;
    ClosureColumns& closure = pass.closure;
    const Zvinc5SimulationRecord& simulation = pass.simulation;
    // Returns in one of three states: a usable closure, gaveUp set, or a failed status. Callers
    // must test the status first and gaveUp next.
    callerChecked(caller, {"sg", "zv", "yq"}, kEnini, errmes);
    if (errmes.failed()) return;
    // Cleared at the start because the code below only ever sets gaveUp to true.
    clstat.gaveUp = false;
    clstat.keepLU = false;
    clstat.modifyingEnvironment = false;
    Flags flags;
    zkcmdf(flags.commandFile, errmes);
    if (!errmes.failed()) zkrec(flags.recovery, errmes);
    if (!errmes.failed()) zkfprt(flags.fullPrompts, errmes);
    if (failed(kEnini, errmes)) return;
    // The offsets come before everything else that touches marks, and the total is then tested
    // against the size of the mark vector, since the highest entry written is the total itself.
    clstat.total = columnOffsets(model, layout, closure);
    tstlei(clstat.total, closure.sbset1.count(), "E 1 110", errmes);
    if (errmes.failed()) return peretm(kEnini, errmes);
    const int32_t mmcomp = static_cast<int32_t>(work2.size());

    for (;;) {
        // A fresh record for each round, so that a kind, a name or an LU choice from a source
        // tried earlier does not carry over.
        OldFile old;
        Source source = flags.commandFile ? commandFileSource(run, mayUseLU, old, clstat, cm, errmes)
                                          : menuSource(flags, errmes);
        if (errmes.failed()) return;
        // Statements are applied when they are the source themselves or modify an old file.
        // Sources that take a closure as it stands have already been refused if closure statements
        // stand beside them.
        bool statementsPending = flags.commandFile && (source == Source::Statements || old.modify);
        if (source == Source::File &&
            !readOldFile(model, layout, closure, simulation, mayUseLU, flags, old, mmcomp, clstat, errmes)) {
            if (errmes.failed()) return;
            continue;  // back to the menu
        }
        if (source == Source::AllExogenous || source == Source::AllEndogenous)
            allOneKind(model, layout, closure, source == Source::AllExogenous, clstat);
        if (source == Source::Prompts) {
            chosenByPrompts(model, pass, work1, clstat, errmes);
            if (errmes.failed()) return;
        }
        if (source == Source::GiveUp) {
            if (!givesUp(flags, errmes)) continue;
            if (errmes.failed()) return;
            clstat.gaveUp = true;
            return;
        }
        // Repeats only after a valid edit, which goes back to the count. Any other way through
        // sets `counted` and leads to the menu, unless the function returns.
        for (bool counted = false; !counted;) {
            if (statementsPending) {
                enincf(model, pass, old.modify, 0, run.setInfo, clstat, cm, work2, errmes);
                if (failed(kEnini, errmes)) return;
                // The statements must be applied only once, however often the closure is counted
                // again.
                statementsPending = false;
            }
            bool valid = false;
            ensum(clstat.total, run.required, model.zvinc1.NUMCVC, closure.excmp, valid, errmes);
            if (failed(kEnini, errmes)) return;
            char choice = 'u';
            if (flags.commandFile) {
                if (!valid) {
                    // The run ends here, so an LU file left open by readOldFile is closed before
                    // the listing.
                    closeKeptLU(clstat);
                    return invalidOnCommandFile(model, layout, closure, caller, run, clstat, errmes);
                }
            } else {
                choice = decision(valid, flags, errmes);
                if (errmes.failed()) return;
            }
            // An old decomposition belongs to exactly the closure read with it. Editing would
            // break that match and starting again replaces the closure, so the file is let go
            // before either.
            if (choice != 'u') closeKeptLU(clstat);
            if (choice == 'm') {
                enmod(model, pass, run, clstat, valid, errmes);
                if (failed(kEnini, errmes)) return;
                // A valid edit is counted and offered for use again. After an abort `valid` is
                // false and the flow falls through to the menu.
                if (valid) continue;  // counted again
            }
            if (choice == 'u') {
                zkto("\\n(Completed specifying a closure.)", errmes);
                if (errmes.failed()) peret(kEnini);
                return;
            }
            // Declining to give up leads to the menu, not back to the question about the current
            // closure.
            if (choice == 'g') {
                if (givesUp(flags, errmes)) {
                    if (!errmes.failed()) clstat.gaveUp = true;
                    return;
                }
                if (errmes.failed()) return;
            }
            counted = true;  // start again: back to the menu
        }
    }
}

void yqen(const ModelDescription& model, PassTables& pass, TextView caller, const ClosureRun& run,
          Yqpf1Record& counters, ClosureRecord& clstat, ZkcmRecord& cm, Status& errmes)
{
    ModelLayout& layout = pass.layout;
    ClosureColumns& closure = pass.closure;
    callerChecked(caller, {"zv", "yq"}, kYqen, errmes);
    if (errmes.failed()) return;
    // The suffixes themselves are not kept; the loop only makes a failing lookup show up before
    // any question is asked or table filled.
    for (TextView codeword : {TextView("sln"), TextView("env"), TextView("lu")}) {
        suffixOf(codeword, errmes);
        if (failed(kYqen, errmes)) return;
    }
    // The argument sets of the condensed variables, and the levels coefficients.
    int32_t condensed = 0;
    int32_t listed = 0;
    int32_t position = 0;
    for (int32_t i = 1; i <= model.zvinc1.NUMVC; ++i) {
        const char status = model.zvinc1.vcstat(i)[0];
        // Variables of status 'c' and 'b' both count in `listed`, but only 'c' goes on to the
        // condensed tables. For the statuses c, b, another letter and c, `listed` ends at 3 and
        // `condensed` at 2.
        if (status != 'c' && status != 'b') continue;
        ++listed;
        bool found = false;
        int32_t coefficient = 0;
        iarfd(i, model.zvinc1.NUMCS, model.zvinc1.csdif, 1, model.zvinc1.NUMCS, found, coefficient, errmes);
        if (failed(kYqen, errmes)) return;
        // Beyond the size of the table the name is not stored, but the counter still advances, so
        // the check against NUMBVC after the loop stays meaningful.
        if (listed <= layout.zvinc1.bvclvn.count())
            layout.zvinc1.bvclvn(listed) = found ? model.zvinc1.csnam(coefficient) : TextView(" ");
        if (status != 'c') continue;
        // The size is tested before the write. The comparison after the loop also catches the
        // opposite case of too few variables.
        if (++condensed > layout.zvinc1.cvcnin.size()) return fault::fail(kYqen, "E - NUMCVC incorrect", errmes, fault::internal);
        layout.zvinc1.cvcnin(condensed) = model.zvinc1.vcnind(i);
        layout.zvinc1.cvclvn(condensed) = found ? model.zvinc1.csnam(coefficient) : TextView(" ");
        // Argument sets are packed end to end: a variable with 2 arguments followed by one with 3
        // uses entries 1 to 2 and 3 to 5. cvcnin tells how many entries belong to each.
        for (int32_t k = 0; k < model.zvinc1.vcnind(i); ++k) {
            if (++position > layout.zvinc1.cvcstn.size()) return fault::fail(kYqen, "E-DCVCSN error", errmes, fault::internal);
            layout.zvinc1.cvcstn(position) = model.zvinc1.vcstn(model.zvinc1.vcstnp(i) + k);
        }
    }
    if (condensed != model.zvinc1.NUMCVC) return fault::fail(kYqen, "E - NUMCVC incorrect", errmes, fault::internal);
    if (listed != model.zvinc1.NUMBVC) return fault::fail(kYqen, "E - NUMBVC incorrect", errmes, fault::internal);

    bool commandFile = false;
    zkto("\\n CHOICE OF ECONOMIC ENVIRONMENT", errmes);
    if (!errmes.failed()) zkcmdf(commandFile, errmes);
    if (failed(kYqen, errmes)) return;
    // enini works out the same offsets again, but yqcpbc receives the closure before that and
    // needs them in place.
    clstat.total = columnOffsets(model, layout, closure);
    yqcpbc(model, layout, closure, commandFile, errmes);
    if (failed(kYqen, errmes)) return;

    // Work arrays for the component numbers of one item (a swap holds two).
    const int64_t mmcomp = std::max<int64_t>(clstat.total, 1);
    Vec<int32_t> work1;
    Vec<int32_t> work2;
    if (work1.allocate({mmcomp}) != 0 || work2.allocate({2 * mmcomp}) != 0) {
        zkaerr(1, errmes);
        return peretm(kYqen, errmes);
    }
    // An old decomposition may be used only with an existing BCV file and without the transpose.
    // enini is told "yq" whichever caller yqen itself had.
    enini(model, pass, "yq", run, run.existingBcv && !run.transpose, clstat, cm, work1, work2, errmes);
    if (failed(kYqen, errmes)) return;
    // Giving up is not an error: SHDONE is set, the status stays good, and nothing is saved.
    if (clstat.gaveUp) {
        counters.SHDONE = 1;
        return;
    }
    int32_t unit = 0;
    FText<6> description("SAVEUN");
    zkuni2("new", unit, description, errmes);
    if (failed(kYqen, errmes)) return;
    // Built only now, because it describes the closure as enini finally left it, including the
    // list lengths.
    const ClosureOnFile onFile = closureOnFile(run, model, layout, closure, clstat);
    bool luOpen = false;
    sgesv(clstat.keepLU, run.simulation, unit, run.transpose, run.programName, onFile, luOpen, clstat.oldFile,
          clstat.modifyingEnvironment, cm, errmes);
    if (failed(kYqen, errmes)) return;
    // If the new LU file is open, its unit number stays reserved and the record takes it over;
    // otherwise the number is given back here.
    if (luOpen) {
        clstat.newLuUnit = unit;
    } else {
        zkuni2("end", unit, description, errmes);
    }
    if (failed(kYqen, errmes)) return;
    // A run without simulation on existing files ends at this point, so no pivot threshold is
    // settled for it.
    if (!run.simulation && run.existingBcv) {
        counters.SHDONE = 1;
        return;
    }
    // A separate Status lets the three outcomes be told apart: a failure is copied and traced, a
    // warning is copied without a trace line, and otherwise errmes is left as it was.
    Status threshold;
    sgusp(clstat.keepLU, clstat.oldUnit, counters.U, cm, threshold);
    if (threshold.failed()) {
        errmes = threshold;
        return peret(kYqen);
    }
    if (threshold.warned()) errmes = threshold;
}
