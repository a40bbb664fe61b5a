// Pivot threshold and saving the Environment and LU files (sgusp, sgesv). sgusp sets the
// threshold U that the sparse routines use for the rest of the run; sgesv writes the
// closure with the model identification on a new Environment file and starts a new LU file
// with the same heading, leaving it open for the factors of the first factorisation.
// No shared records: the caller stores U in the run counters.
#include <vector>

#include "closure/pivotsave.h"
#include "command/cmdaccess.h"
#include "foundation/closing.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "runfiles/filenames.h"
#include "foundation/messages.h"
#include "runfiles/openfile.h"
#include "core/recordbytes.h"
#include "foundation/runflags.h"
#include "foundation/textlen.h"
#include "fileio/unitio.h"
#include "harray/harray.h"
#include "harray/modelrecords.h"
#include "text/answers.h"

namespace {

void writeReal(TextView text, float value, Status& errmes)
{
    zktog("t", 0, text, "\\x", "\\x", " ", " ", " ", 0, 0, value, 0.0f, errmes);
}

// U of an old LU file: the 1 x 1 real array UVAL ("ha"), or the record after the record
// "UVAL", four blanks and the real ("4b").
void readOldThreshold(int32_t unit, float& U, Status& errmes)
{
    FText<2> writeType;
    zkflwt("rd", unit, writeType, errmes);
    if (errmes.failed()) return;
    if (sameText(writeType, "ha")) {
        float value = 0.0f;
        FText<70> longName;
        getrmc(unit, "UVAL", ArrayView<float, 2>(&value, {1, 1}), 1, 1, 1, 1, longName, errmes);
        if (!errmes.failed()) U = value;
        return;
    }
    FText<4> buffer;
    posfil(unit, "UVAL", buffer, errmes);
    if (errmes.failed()) return;
    std::vector<unsigned char> record;
    const int iostat = unitio::readRecord(unit, record);
    if (iostat == unitio::kEndOfFile) return zkeofe(unit, errmes);
    RecordReader reader(record);
    FText<4> tag;
    reader.chars(tag);
    const float value = reader.real();
    if (iostat != unitio::kOk || !reader.complete()) return zkrerr(unit, iostat == unitio::kOk ? 1 : iostat, errmes);
    U = value;
}

// U from the "pivot parameter =" statement (its row's default without one) or typed at the terminal.
void askThreshold(float& U, ZkcmRecord& cm, Status& errmes)
{
    bool commandFile = false;
    zkcmdf(commandFile, errmes);
    if (errmes.failed()) return;
    if (commandFile) {
        int32_t found = 0;
        FText<1> text;
        int32_t ivalue = 0;
        float rvalue = 0.0f;
        cmpsc(statementNamed("pivot parameter"), 'r', found, text, ivalue, rvalue, cm, errmes);
        U = found == 1 ? rvalue : realStart("pivot parameter");
        return;
    }
    zkto1("\\n  Type in the value of the pivot parameter %s.", "for the sparse matrix routines", 0, errmes);
    if (!errmes.failed()) zkto("  (It must be between zero and one.)", errmes);
    if (!errmes.failed()) zkinrl(U, errmes);
}

// The save choice: 'n' neither, 'e' Environment, 'l' LU, 'b' both.
struct SaveChoice {
    char what = 'n';
    FText<512> envName;  // the names as the statements give them, suffix removed
    FText<512> luName;
};

// Failures below write the trace line of SGESV: `traced` after a callee's error, `refuse`
// after writing the message of the system's own refusal.
void traced() { peret("SGESV"); }

void refuse(TextView message, TextView piece, TextView status, Status& errmes)
{
    zkto1(message, piece, 0, errmes);
    if (errmes.failed()) return traced();
    fault::fail("SGESV", status, errmes, fault::plain);
}

// The file name of a "save ... file" statement, "<cmf>" replaced by the Command file's root
// as in every name a statement gives, without its suffix; found false without one.
void savedName(const KeywordRow& row, TextView suffix, bool& found, FText<512>& name, ZkcmRecord& cm,
               Status& errmes)
{
    int32_t present = 0;
    int32_t ivalue = 0;
    float rvalue = 0.0f;
    cmpsc(row, 'c', present, name, ivalue, rvalue, cm, errmes);
    found = present == 1;
    std::string root;
    const bool rooted = commandFileStem(root);
    if (!errmes.failed() && found) zkreps("cmf", rooted ? 1 : 0, TextView(root), name, errmes);
    if (!errmes.failed() && found) zkomsf(name, suffix, errmes);
    if (errmes.failed()) traced();
}

void choiceFromCommandFile(bool useOldLU, bool simulation, bool transpose, TextView envSuffix, TextView luSuffix,
                           TextView modifiedEnvironment, bool modifyingEnvironment, SaveChoice& choice,
                           ZkcmRecord& cm, Status& errmes)
{
    bool env = false;
    savedName(keywordNamed("save environment file"), envSuffix, env, choice.envName, cm, errmes);
    if (errmes.failed()) return;
    if (env && modifyingEnvironment) {
        bool same = false;
        icceq2(choice.envName.trimmedStr() + envSuffix.trimmedStr(), modifiedEnvironment, same, errmes);
        if (errmes.failed()) return traced();
        if (same) {
            return refuse("\\n \\%\\% Cannot save a new Environment file with same name%t",
                          " as the old Environment file being modified.",
                          "E-Modify/Save Environment file must not have same name", errmes);
        }
    }
    bool lu = false;
    savedName(keywordNamed("save LU file"), luSuffix, lu, choice.luName, cm, errmes);
    if (errmes.failed()) return;
    if (lu) {
        if (useOldLU) {
            return refuse("\\n Cannot save an LU file when are using one.", " ", "E-Cannot save LU file if using one",
                          errmes);
        }
        if (!simulation) {
            return refuse("\\n Cannot save an LU file when are not doing a simulation.", " ",
                          "E-Cannot save LU file when no sim", errmes);
        }
        if (transpose) {
            return refuse("\\n Cannot save an LU file when are LU decomposing %t.", "transpose of LHS Matrix",
                          "E-Cannot save LU file when LU decompose transpose", errmes);
        }
    }
    choice.what = env ? (lu ? 'b' : 'e') : (lu ? 'l' : 'n');
}

void choiceFromTerminal(bool useOldLU, bool simulation, bool transpose, SaveChoice& choice, Status& errmes)
{
    FText<1> answer;
    if (useOldLU || !simulation || transpose) {
        zkto("\\n  Do you wish to save an Environment file  [e] or not [N]?", errmes);
        if (!errmes.failed()) ansck(answer, "enEN ", errmes);
    } else {
        bool full = false;
        zkfprt(full, errmes);
        if (errmes.failed()) return traced();
        if (full) {
            zkto("\\n  Do you wish to save an", errmes);
            if (!errmes.failed()) zkto2("  LU file                     [l]", "\\n  or an Environment file      [e]", " ", " ", 0, 0, errmes);
            if (!errmes.failed())
                zkto2("  or both of these            [b]", "\\n  or neither of these?        [N] (the default)", " ", " ",
                      0, 0, errmes);
        } else {
            zkto("\\n  Save E(nvironment file) L(U file) B(oth) N(one:default) ?", errmes);
        }
        if (!errmes.failed()) ansck(answer, "lebnLEBN ", errmes);
    }
    if (errmes.failed()) return traced();
    const char a = static_cast<char>(answer[0] | 0x20);
    choice.what = a == ' ' ? 'n' : a;
}

// Opens a new file for the Environment ('e') or LU ('l') file: by the statement's name, or
// by a name typed after the heading.
void openSaved(char kind, int32_t unit, bool commandFile, const SaveChoice& choice, TextView suffix, Status& errmes)
{
    FText<512> fullName;
    int32_t ok = 0;
    if (commandFile) {
        zkto(" ", errmes);
        if (errmes.failed()) return;
        opflps(unit, "new", "unformatted", kind == 'e' ? choice.envName : choice.luName, suffix, fullName, ok, errmes);
    } else {
        if (kind == 'e') {
            zkto2("\\n  NAME OF ENVIRONMENT FILE TO BE SAVED", "\\n  ------------------------------------", " ", " ", 0,
                  0, errmes);
        } else {
            zkto2("\\n  NAME OF LU FILE TO BE SAVED", "\\n  ---------------------------", " ", " ", 0, 0, errmes);
        }
        if (!errmes.failed()) opapps(unit, "new", "unformatted", suffix, fullName, ok, errmes);
    }
    if (errmes.failed()) return traced();
    if (ok == 1) return;
    fault::fail("SGESV", kind == 'e' ? TextView("E-Environment file to save not opened") : TextView("E-LU file to save not opened"), errmes, fault::plain);
}

}  // namespace

void writeClosureHeading(int32_t unit, char kind, TextView programName, const ClosureOnFile& c, Status& errmes)
{
    wrcref(unit, programName, "header", errmes);
    FText<2> writeType("ha");
    if (!errmes.failed()) zkflwt("wr", unit, writeType, errmes);
    int32_t version = 1;
    if (!errmes.failed()) {
        putiv(unit, "XXVN", vecView(&version, 1), 1, 1, 1, 1,
              versionLongName(kind == 'e' ? FileKind::Environment : FileKind::LU), errmes);
    }
    if (!errmes.failed()) {
        wren4(unit, c.modelName, c.version, c.identifier, c.nvar, c.names, c.components, c.exoPointers, c.nexoList,
              c.exoList, c.endoPointers, c.nendoList, c.endoList, errmes);
    }
    if (errmes.failed()) peret("SGESV");
}

void sgusp(bool useOldLU, int32_t oldUnit, float& U, ZkcmRecord& cm, Status& errmes)
{
    bool clamped = false;
    if (useOldLU) {
        readOldThreshold(oldUnit, U, errmes);
        if (!errmes.failed()) writeReal("\\n Value of U from old LU file is %r", U, errmes);
    } else {
        askThreshold(U, cm, errmes);
        if (!errmes.failed() && (U < 0.0f || U > 1.0f)) {
            U = U < 0.0f ? 0.0f : 1.0f;
            clamped = true;
            zkto(" \\%\\%WARNING:  value of U must be between zero and one.", errmes);
            int32_t one = 1;
            zkwrn("in", one);
        }
    }
    if (!errmes.failed()) writeReal("\\n (Value of pivot parameter U to be used is  %r.)", U, errmes);
    if (failed("SGUSP", errmes)) return;
    if (clamped) errmes = "W-U must be between zero and one";
}

void sgesv(bool useOldLU, bool simulation, int32_t unit, bool transpose, TextView programName,
           const ClosureOnFile& closure, bool& luOpen, TextView modifiedEnvironment, bool modifyingEnvironment,
           ZkcmRecord& cm, Status& errmes)
{
    luOpen = false;
    FText<10> envSuffix;
    FText<10> luSuffix;
    int32_t length = 0;
    zksuf("env", envSuffix, length, errmes);
    if (!errmes.failed()) zksuf("lu", luSuffix, length, errmes);
    bool commandFile = false;
    if (!errmes.failed()) zkcmdf(commandFile, errmes);
    if (errmes.failed()) return traced();

    SaveChoice choice;
    if (commandFile) {
        choiceFromCommandFile(useOldLU, simulation, transpose, envSuffix, luSuffix, modifiedEnvironment,
                              modifyingEnvironment, choice, cm, errmes);
    } else {
        choiceFromTerminal(useOldLU, simulation, transpose, choice, errmes);
    }
    if (errmes.failed()) return;
    if (choice.what == 'n') return;

    if (choice.what == 'e' || choice.what == 'b') {
        openSaved('e', unit, commandFile, choice, envSuffix, errmes);
        if (!errmes.failed()) writeClosureHeading(unit, 'e', programName, closure, errmes);
        if (errmes.failed()) return;
        zkiefn(0, unit, " Saved Environment file", errmes);
        if (!errmes.failed()) keepComplete(unit, clseq, errmes);
        if (errmes.failed()) return traced();
    }
    if (choice.what == 'l' || choice.what == 'b') {
        openSaved('l', unit, commandFile, choice, luSuffix, errmes);
        if (errmes.failed()) return;
        writeClosureHeading(unit, 'l', programName, closure, errmes);
        if (errmes.failed()) {
            Status closing;
            clseq(unit, "delete", closing);
            return;
        }
        luOpen = true;
    }
}
