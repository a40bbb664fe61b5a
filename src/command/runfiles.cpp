// The start of the run-file set-up, the run's claim on its Command file's outputs and the
// Equations and BCV files (startRunFiles, claimRunOutputs, yqondf,
// openEquationsAndBcv). Writes the run files' records it is handed (the units `yqun1`,
// `rdti`, `e2wk`), the record limits of `yqpf1` and open flags 3, 7 and 20 of `yqlg1` in
// the option records it is handed, and the names, model identification and choices of
// `RunFileNames`; reads the Command file's
// statements "use equations file", "use bcv file", "equations file", "BCV file", "model",
// "version" and "identifier", or asks at the terminal.
#include "command/runfiles.h"

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "command/cmdaccess.h"
#include "command/datafiles.h"
#include "command/planrunfiles.h"
#include "command/tbopeq.h"
#include "foundation/closing.h"
#include "runfiles/cmdline.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "runfiles/filenames.h"
#include "fileio/heldfolders.h"
#include "foundation/messages.h"
#include "runfiles/openfile.h"
#include "tables/optionrecords.h"
#include "runfiles/outputcommit.h"
#include "fileio/ownfiles.h"
#include "foundation/platform.h"
#include "fileio/runclaim.h"
#include "foundation/runflags.h"
#include "fileio/unitio.h"
#include "foundation/units.h"
#include "harray/harray.h"
#include "harray/modelrecords.h"
#include "text/answers.h"

namespace {

constexpr TextView kName = "YQONDF";

struct Root {
    FText<512> text;
    bool exists = false;
};

// A name given by a statement: "<cmf>" replaced and a trailing `suffix` removed.
void givenName(const Root& root, TextRef name, TextView suffix, Status& errmes)
{
    zkreps("cmf", root.exists ? 1 : 0, root.text, name, errmes);
    if (!errmes.failed()) zkomsf(name, suffix, errmes);
}

// The word that follows the lead of the one statement of `row` (a statement or keyword
// row); `found` 0 when absent.
template <class Row>
void statementWord(const Row& row, int32_t& found, TextRef text, ZkcmRecord& cm, Status& errmes)
{
    int32_t ivalue = 0;
    float rvalue = 0.0f;
    cmpsc(row, 'c', found, text, ivalue, rvalue, cm, errmes);
}

void openByStatement(int32_t unit, TextView status, TextView name, TextView suffix, TextRef full, TextView failure,
                     Status& errmes)
{
    int32_t ok = 0;
    opflps(unit, status, "unformatted", name, suffix, full, ok, errmes);
    if (errmes.warned()) errmes.clear();
    if (failed(kName, errmes)) return;
    if (ok == 0) {
        closeUnopenedFile(unit);
        fault::fail(kName, failure, errmes, fault::plain);
    }
}

void readModelIdentification(int32_t unit, RunFileNames& f, Status& errmes)
{
    FText<2> writeType;
    rmodel(unit, false, writeType, f.modelName, f.version, f.identifier, errmes);
    failed(kName, errmes);
}

// True when the Command file holds the statement of `row` (which is taken).
template <class Row>
bool hasStatement(const Row& row, ZkcmRecord& cm, Status& errmes)
{
    FText<512> word;
    int32_t found = 0;
    statementWord(row, found, word, cm, errmes);
    return !failed(kName, errmes) && found != 0;
}

// "use bcv file" reuses the Base Coefficient Values of the run that wrote an Equations
// file, so it is refused, not passed over, without "use equations file".
void refuseBcvWithoutEquations(ZkcmRecord& cm, Status& errmes)
{
    if (!hasStatement(keywordNamed("use bcv file"), cm, errmes)) return;
    refuseStatementPair(kName, "Cannot use BCV file without \"use equations file\".",
                        "A BCV file is reused with its Equations file: add \"use equations file <name> ;\".",
                        "E-Cannot use BCV file without Equations file", errmes);
}

// A reused Equations file brings its BCV file and serves a simulation only: a run that
// does none, or that would write either file anew, is refused before any output is made.
void refuseWithReusedEquations(const RunFileSettings& s, ZkcmRecord& cm, Status& errmes)
{
    if (!s.simulation) {
        return refuseStatementPair(kName, "Cannot use Equations file when not doing a simulation.",
                                   "Remove \"use equations file\", or \"simulation = no ;\" and \"-nosim\".",
                                   "E-Cannot use Equations file without simulation", errmes);
    }
    if (hasStatement(statementNamed("equations file"), cm, errmes)) {
        return refuseStatementPair(kName, "Cannot write new Equations file when using existing Equations file.",
                                   "Remove \"equations file\" or \"use equations file\".",
                                   "E-Cannot write and use Equations file", errmes);
    }
    if (errmes.failed()) return;
    if (hasStatement(statementNamed("BCV file"), cm, errmes)) {
        refuseStatementPair(kName, "Cannot write new BCV file when using existing Equations file.",
                            "Its BCV file is reused: remove \"BCV file\" (\"use BCV file\" names it).",
                            "E-Cannot write BCV file and use Equations file", errmes);
    }
}

// A reused Equations file, and a reused LU file, need the BCV file written with the
// Equations file: without it the run is refused before any output is made.
void refuseWithoutReusedBcv(const std::string& bcv, ZkcmRecord& cm, Status& errmes)
{
    if (unitio::fileExists(bcv)) return;
    FText<512> lu;
    int32_t found = 0;
    statementWord(keywordNamed("use lu file"), found, lu, cm, errmes);
    if (failed(kName, errmes)) return;
    const std::string clash = std::string(found != 0 ? "Cannot use Equations and LU files" : "Cannot use Equations file") +
                              " without the BCV file '" + bcv + "'.";
    refuseStatementPair(kName, TextView(clash),
                        "Write it with \"BCV file = <name> ;\", or name it in \"use BCV file\".",
                        "E-Could not open BCV file", errmes);
}

// An Equations file reused must be there: the run is refused before any output is made.
void refuseWithoutEquationsFile(const std::string& equations, Status& errmes)
{
    if (unitio::fileExists(equations)) return;
    refuseStatementPair(kName, TextView("Cannot use Equations file '" + equations + "': there is no such file."),
                        "Name one written with \"equations file = <name> ;\".",
                        "E-Could not open Equations file", errmes);
}

// With a Command file: an Equations file reused, or written when a statement names it.
void equationsFromCommandFile(const RunFileSettings& s, RunFileNames& f, OptionRecords& options, const Root& root,
                              ZkcmRecord& cm, const Yqun1Record& yqun1, Status& errmes)
{
    FText<512> name;
    int32_t found = 0;
    statementWord(keywordNamed("use equations file"), found, name, cm, errmes);
    if (failed(kName, errmes)) return;
    if (found != 0) {
        if (!s.canSimulate) {
            zkto2("\\n \\%\\% This program is not capable of doing simulations\\n%s,",
                  "   so cannot use Equations file. \\n%s", " (perhaps because there are no UPDATE statements in the model)",
                  "  You must use PRASKET for simulations.", 0, 0, errmes);
            if (failed(kName, errmes)) return;
            return fault::fail(kName, "E-Cannot do sim so cannot use Eq file", errmes, fault::plain);
        }
        refuseWithReusedEquations(s, cm, errmes);
        if (errmes.failed()) return;
        givenName(root, name, ".eq4", errmes);
        if (failed(kName, errmes)) return;
        refuseWithoutEquationsFile(name.trimmedStr() + ".eq4", errmes);
        if (errmes.failed()) return;
        openByStatement(yqun1(unitword::EQSUN), "old", name, ".eq4", f.equations, "E-Could not open Equations file",
                        errmes);
        if (errmes.failed()) return;
        options.yqlg1(7) = 1;
        // From here the open Equations file is an input the run keeps, even if the BCV
        // file then fails to open.
        f.reuseBcv = true;
        expectFileKind(yqun1(unitword::EQSUN), FileKind::Equations, kName, errmes);
        if (errmes.failed()) return;
        readModelIdentification(yqun1(unitword::EQSUN), f, errmes);
        if (!errmes.failed()) zkiefn(0, yqun1(unitword::EQSUN), "Using existing Equations file", errmes);
        if (failed(kName, errmes)) return;
        FText<512> bcv;
        statementWord(keywordNamed("use bcv file"), found, bcv, cm, errmes);
        if (failed(kName, errmes)) return;
        if (found != 0) givenName(root, bcv, ".bcv", errmes);
        else bcv = name;
        if (failed(kName, errmes)) return;
        refuseWithoutReusedBcv(bcv.trimmedStr() + ".bcv", cm, errmes);
        if (errmes.failed()) return;
        openByStatement(yqun1(unitword::BCVUN), "old", bcv, ".bcv", f.bcv, "E-Could not open BCV file", errmes);
        if (errmes.failed()) return;
        options.yqlg1(3) = 1;
        expectFileKind(yqun1(unitword::BCVUN), FileKind::BCV, kName, errmes);
        if (errmes.failed()) return;
        zkiefn(0, yqun1(unitword::BCVUN), "Using existing Base Coefficient Values file", errmes);
        failed(kName, errmes);
        return;
    }

    refuseBcvWithoutEquations(cm, errmes);
    if (errmes.failed()) return;
    statementWord(statementNamed("equations file"), found, name, cm, errmes);
    if (failed(kName, errmes)) return;
    f.writeEquations = found != 0;
    if (f.writeEquations) {
        givenName(root, name, ".eq4", errmes);
        if (failed(kName, errmes)) return;
        openByStatement(yqun1(unitword::EQSUN), "new", name, ".eq4", f.equations, "E-Could not open Equations file",
                        errmes);
        if (errmes.failed()) return;
        options.yqlg1(7) = 1;
        zkiefn(0, yqun1(unitword::EQSUN), "New Equations file is", errmes);
        if (!errmes.failed()) zkfnrp("equations file", yqun1(unitword::EQSUN), errmes);
        // Debug option 9 deletes the new Equations file once it is complete.
        if (!errmes.failed() && s.debugDeletesEquations)
            zkto1("\\n Ignoring request to keep the Equations file since %t.\\n", "debug option 9 deletes it", 0, errmes);
        if (failed(kName, errmes)) return;
    }
    if (s.canSimulate) {
        FText<512> bcv;
        statementWord(statementNamed("BCV file"), found, bcv, cm, errmes);
        if (failed(kName, errmes)) return;
        f.bcvByDefault = found == 0;
        // Without a simulation the BCV file is completed only with the Equations file.
        if (found != 0 && !s.simulation && !f.writeEquations) {
            return refuseStatementPair(kName, "Cannot write BCV file when not doing a simulation.",
                                       "Add \"equations file\", or remove \"BCV file\".",
                                       "E-Cannot write BCV file without simulation", errmes);
        }
        if (found != 0) {
            givenName(root, bcv, ".bcv", errmes);
        } else if (std::string stem; root.exists && commandFileWorkStem(stem)) {
            // A BCV file the user did not name belongs to this run alone.
            bcv = TextView(runWorkName(stem, ""));
        } else {
            FText<512> temporary;
            zktmpn(".bcv", temporary, errmes);
            const std::string t = temporary.trimmedStr();
            bcv = TextView(t.substr(0, t.size() - 4));
            // The claim on the temporary name ends with the file it names.
            releaseTemporaryClaim(temporary);
            unitio::removeFile(t);
        }
        if (failed(kName, errmes)) return;
        openByStatement(yqun1(unitword::BCVUN), "new", bcv, ".bcv", f.bcv, "E-Could not open BCV file", errmes);
        if (errmes.failed()) return;
        options.yqlg1(3) = 1;
        if (!f.bcvByDefault) {
            zkiefn(0, yqun1(unitword::BCVUN), "New Base Coefficient Values file is", errmes);
            if (!errmes.failed()) zkfnrp("bcv file", yqun1(unitword::BCVUN), errmes);
            if (failed(kName, errmes)) return;
        }
    }
    FText<512> word;
    statementWord(statementNamed("model"), found, word, cm, errmes);
    if (failed(kName, errmes)) return;
    if (found != 0) f.modelName = word;
    if (found != 0 && trimmedLength(word) > f.modelName.len()) {
        zkto2("\\n (The model's name '%t' is cut to its first 8 characters, '%t':",
              "\\n  the name recorded on the Solution and Equations files.)", word.trimmed(), f.modelName.trimmed(),
              0, 0, errmes);
        if (failed(kName, errmes)) return;
    }
    int32_t version = -1;
    float rvalue = 0.0f;
    cmpsc(statementNamed("version"), 'i', found, word, version, rvalue, cm, errmes);
    if (failed(kName, errmes)) return;
    f.version = found != 0 ? version : integerStart("version");
    int32_t statement = 0;
    cmgnck(statementNamed("identifier"), statement, cm, errmes);
    if (failed(kName, errmes)) return;
    if (statement != 0) {
        // The text after "identifier =" and one blank, without the closing ";".
        const int32_t first = std::abs(cm.cmst(statement));
        const int32_t last = cm.cmen(statement) - 1;
        if (last >= first + 13) f.identifier = TextView(&cm.cmch(first + 13), std::min(60, last - first - 12));
    }
    zkto2(" (Model is '%t'.   Version number is %i.)", "\\x", f.modelName.trimmed(), " ", f.version, 0, errmes);
    if (!errmes.failed() && !isBlank(f.identifier))
        zkto1(" (Model identifier is\\b '%t'.)", f.identifier.trimmed(), 0, errmes);
    failed(kName, errmes);
}

// Without a Command file: the Equations and BCV files are asked for.
void equationsFromTerminal(const RunFileSettings& s, RunFileNames& f, OptionRecords& options, bool writeEquations,
                           const Yqun1Record& yqun1, Status& errmes)
{
    const int32_t eq = yqun1(unitword::EQSUN);
    const int32_t bcv = yqun1(unitword::BCVUN);
    for (;;) {
        FText<1> reply = "n";
        if (s.canSimulate) {
            zkto1("\\n Do you want to use existing Equations and \\n%s", "  BCV (Base Coefficient Values) files ? [y/N]", 0,
                  errmes);
            if (!errmes.failed()) ansck(reply, " yn", errmes);
            if (failed(kName, errmes)) return;
        }
        int32_t ok = 0;
        if (reply[0] != 'y' && writeEquations) {
            f.writeEquations = true;
            FText<4> suffix;
            int32_t suflen = 0;
            zksuf("eq", suffix, suflen, errmes);
            if (!errmes.failed()) tbopeq(eq, suffix, f.equations, f.modelName, f.version, f.identifier, errmes);
            if (failed(kName, errmes)) return;
            options.yqlg1(7) = 1;
            zkfnrp("equations file", eq, errmes);
            if (failed(kName, errmes)) return;
            const std::string name = f.equations.trimmedStr();
            if (name.size() < 5) return fault::fail(kName, "E-File length problem", errmes, fault::internal);
            f.bcv = TextView(name.substr(0, name.size() - 4) + ".bcv");
            opflpn(bcv, f.bcv, "new", "header", ok, errmes);
            if (failed(kName, errmes)) return;
            if (ok == 0) return fault::fail(kName, "E-Unable to open BCV file", errmes, fault::plain);
            options.yqlg1(3) = 1;
            zkiefn(0, bcv, "Base Coefficient Values file is", errmes);
            if (!errmes.failed()) zkfnrp("bcv file", bcv, errmes);
            failed(kName, errmes);
            return;
        }
        if (reply[0] != 'y') {
            f.equations.blank();
            zkto("\\n Type in the name of the model.", errmes);
            FText<512> answer;
            if (!errmes.failed()) zkincs(answer, errmes);
            f.modelName = answer;
            if (!errmes.failed()) zkto("\\n Type in the VERSION number for the model.", errmes);
            if (!errmes.failed()) zkinnt(f.version, errmes);
            if (!errmes.failed()) zkto("\\n Type in the MODEL IDENTIFIER for this version of the model.", errmes);
            if (!errmes.failed()) zkincs(answer, errmes);
            f.identifier = answer;
            if (!errmes.failed()) zkto1("\\n New BCV file\\n%s", " ------------", 0, errmes);
            if (!errmes.failed()) opapps(bcv, "new", "unformatted", ".bcv", f.bcv, ok, errmes);
            if (failed(kName, errmes)) return;
            if (ok == 0) return fault::fail(kName, "E-Unable to open BCV file", errmes, fault::plain);
            options.yqlg1(3) = 1;
            return;
        }
        zkto1("\\n Existing Equations file\\n%s", " -----------------------", 0, errmes);
        if (!errmes.failed()) opapps(eq, "old", "unformatted", ".eq4", f.equations, ok, errmes);
        if (failed(kName, errmes)) return;
        if (ok == 0) continue;
        options.yqlg1(7) = 1;
        f.reuseBcv = true;  // an input from here, kept however the run ends
        expectFileKind(eq, FileKind::Equations, kName, errmes);
        if (errmes.failed()) return;
        readModelIdentification(eq, f, errmes);
        if (errmes.failed()) return;
        const std::string name = f.equations.trimmedStr();
        if (name.size() < 5) return fault::fail(kName, "E-EQS file name problem", errmes, fault::plain);
        zkto1("\\n Existing Base Coefficient Values file\\n%s", " -------------------------------------", 0, errmes);
        if (!errmes.failed())
            opsfod(bcv, TextView(name.substr(0, name.size() - 4)), "old", "unformatted", true, ".bcv", f.bcv, ok, errmes);
        if (failed(kName, errmes)) return;
        if (ok == 0) return fault::fail(kName, "E-BCV file not opened", errmes, fault::plain);
        options.yqlg1(3) = 1;
        expectFileKind(bcv, FileKind::BCV, kName, errmes);
        return;
    }
}

// The identification headers of a new Equations file and a new BCV file.
void writeIdentification(const RunFileSettings& s, RunFileNames& f, OptionRecords& options, const Yqun1Record& yqun1,
                         Status& errmes)
{
    const int32_t eq = yqun1(unitword::EQSUN);
    if (f.writeEquations) {
        const bool fourB = sameText(s.equationsWriteType, "4b");
        if (fourB || sameText(s.equationsWriteType, "ha"))
            wrcref(eq, s.identification, fourB ? TextView("unformatted") : TextView("header"), errmes);
        FText<2> writeType = s.equationsWriteType;
        int32_t blanks = 4;
        if (!errmes.failed()) zkflwt("wr", eq, writeType, errmes);
        if (!errmes.failed()) zkflnb("wr", eq, blanks, errmes);
        FText<8> kind;
        zkprn(kind);
        const FText<6> program(kind.sub(1, 6));
        if (!errmes.failed())
            putcv(eq, "XXPG", TextListView(program.data(), 6, 1), 1, 1, 1, 6, "Program which created this Equations file",
                  errmes);
        if (!errmes.failed()) zkwpri(eq, errmes);
        std::vector<int32_t> one{1};
        if (!errmes.failed()) putiv(eq, "XXVN", vecView(one.data(), 1), 1, 1, 1, 1, versionLongName(FileKind::Equations), errmes);
        if (failed(kName, errmes)) return;
    }
    if (s.canSimulate && options.yqlg1(3) != 0) {
        wrcref(yqun1(unitword::BCVUN), s.identification, "unformatted", errmes);
        failed(kName, errmes);
    }
}

}  // namespace

void startRunFiles(RunFileNames& files, OptionRecords& options, RunFileRecords& runFiles, CndwkRecord& cndwk,
                   Status& errmes)
{
    Yqun1Record& yqun1 = runFiles.yqun1;
    RdtiRecord& rdti = runFiles.rdti;
    E2wkRecord& e2wk = runFiles.e2wk;
    for (int i = 1; i <= Yqun1Record::count; ++i) {
        if (i != unitword::AXSUN && i != unitword::AXTUN) yqun1(i) = 0;
    }
    rdti.reset();
    e2wk.reset();
    runFiles.yqslc1.reset();
    runFiles.yqaal.reset();
    cndwk.reset();
    zkbnf1("mmrli", options.yqpf1.MMRLI, errmes);
    if (!errmes.failed()) zkbnf1("mmrlr", options.yqpf1.MMRLR, errmes);
    if (!errmes.failed()) zkbnf1("mmrlch", options.yqpf1.MMRLCH, errmes);
    if (!errmes.failed()) zkbnf1("mmrdr", files.directRecordLength, errmes);
    if (failed(kName, errmes)) return;
    struct Handout {
        const char* description;
        int32_t* unit;
    };
    const Handout handouts[] = {
        {"EQSUN ", &yqun1(unitword::EQSUN)}, {"DSPUN ", &yqun1(unitword::DSPUN)}, {"BCVUN ", &yqun1(unitword::BCVUN)},
        {"CWKUN ", &yqun1(unitword::CWKUN)}, {"SWKUN ", &yqun1(unitword::SWKUN)}, {"PWKUN ", &yqun1(unitword::PWKUN)},
        {"SLNUN ", &yqun1(unitword::SLNUN)}, {"DWKUN ", &yqun1(unitword::DWKUN)}, {"IWKUN ", &yqun1(unitword::IWKUN)},
        {"SLXUN ", &yqun1(unitword::SLXUN)}, {"EWKUN ", &yqun1(unitword::EWKUN)}, {"UWUN  ", &yqun1(unitword::UWUN)},
        {"ENVUN ", &yqun1(unitword::ENVUN)}, {"SHUN  ", &yqun1(unitword::SHUN)}, {"UXUN1 ", &yqun1(unitword::UXUN1)},
        {"UXUN2 ", &yqun1(unitword::UXUN1 + 1)}, {"UXUN3 ", &yqun1(unitword::UXUN1 + 2)},
        {"UXUN4 ", &yqun1(unitword::UXUN1 + 3)}, {"RDTUN ", &rdti.unit}, {"E2KUN ", &e2wk.unit},
        {"PNSUN ", &yqun1(unitword::PNSUN)}, {"ENSUN ", &yqun1(unitword::ENSUN)}, {"SBTUN ", &yqun1(unitword::SBTUN)},
    };
    for (const Handout& h : handouts) {
        FText<6> description = TextView(h.description, 6);
        zkuni2("new", *h.unit, description, errmes);
        if (failed(kName, errmes)) return;
        if (h.unit == &yqun1(unitword::EQSUN)) yqun1(2) = -1;
        if (h.unit == &yqun1(unitword::DSPUN)) yqun1(4) = -1;
    }
    files.equations.blank();
    files.display.blank();
    files.solution.blank();
    files.reuseBcv = false;
}

namespace {

// A run that forms no equations (NEQ, or a model without any) neither writes nor reads an
// Equations or BCV file: each statement that asks for one is said to be ignored.
void ignoredEquationsStatements(ZkcmRecord& cm, Status& errmes)
{
    FText<512> name;
    int32_t found[4] = {};
    statementWord(statementNamed("equations file"), found[0], name, cm, errmes);
    if (!errmes.failed()) statementWord(statementNamed("BCV file"), found[1], name, cm, errmes);
    if (!errmes.failed()) statementWord(keywordNamed("use equations file"), found[2], name, cm, errmes);
    if (!errmes.failed()) statementWord(keywordNamed("use bcv file"), found[3], name, cm, errmes);
    if (failed(kName, errmes)) return;
    const TextView requests[4] = {"write Equations file", "write BCV file", "use Equations file", "use BCV file"};
    for (int k = 0; k < 4 && !errmes.failed(); ++k) {
        if (found[k] != 0) zkto1("\\n Ignoring request to %t since doing no equations.", requests[k], 0, errmes);
    }
    failed(kName, errmes);
}

}  // namespace

void openEquationsAndBcv(const RunFileSettings& s, RunFileNames& f, OptionRecords& options, ZkcmRecord& cm,
                         const Yqun1Record& yqun1, Status& errmes)
{
    bool commandFile = false;
    zkcmdf(commandFile, errmes);
    if (failed(kName, errmes)) return;
    if (!s.formsEquations) {
        if (commandFile) ignoredEquationsStatements(cm, errmes);
        return;
    }
    f.modelName.blank();
    f.identifier.blank();
    f.version = integerStart("version");
    f.equationsWriteType = s.equationsWriteType;
    if (commandFile) {
        Root root;
        commandFileRoot(root.text, root.exists, errmes);
        if (failed(kName, errmes)) return;
        equationsFromCommandFile(s, f, options, root, cm, yqun1, errmes);
    } else {
        // Without a Command file an Equations file is written only when there is no simulation.
        equationsFromTerminal(s, f, options, !s.simulation, yqun1, errmes);
    }
    if (errmes.failed()) return;
    if (f.writeEquations) {
        const std::string name = f.equations.trimmedStr();
        if (name.size() < 5) return fault::fail(kName, "E-EWK length error", errmes, fault::internal);
        f.equationsWork = TextView(runWorkName(name.substr(0, name.size() - 4), ".ewk"));
    }
    if (!f.reuseBcv) writeIdentification(s, f, options, yqun1, errmes);
}

namespace {

void refuseClaimed(TextView first, TextView second, const std::string& a, const std::string& b, TextView status,
                   Status& errmes)
{
    zkto2(first, second, a, b, 0, 0, errmes);
    if (failed(kName, errmes)) return;
    fault::fail(kName, status, errmes, fault::plain);
}

// What this run does with the file `name`: reads it (a file it has read, or one of its plan
// that is no output of its own), writes it as one of its outputs, or nothing. A file of the
// plan is known by its identity, or by its path where it was not there when planned.
outputcommit::RunUse useOfFile(const RunFilePlan* plan, const std::string& name)
{
    if (readByThisRun(name)) return outputcommit::RunUse::other;
    if (!plan) return outputcommit::RunUse::none;
    const std::string key = fileKey(name);
    const std::string path = resolvedPath(name);
    outputcommit::RunUse use = outputcommit::RunUse::none;
    for (const PlannedFile& f : plan->files) {
        if (f.key != key && f.path != path) continue;
        if (f.role == FileRole::Data && !plan->dataKindsKnown) return outputcommit::RunUse::undecided;
        if (!claimedByRun(f)) return outputcommit::RunUse::other;
        use = outputcommit::RunUse::output;
    }
    return use;
}

// Whether the clean-up of an ended run's claim spares the file `name`: one this run uses, or
// one a commit record left for a later run to settle names.
bool sparedByCleanUp(const RunFilePlan& plan, const std::string& name)
{
    return useOfFile(&plan, name) != outputcommit::RunUse::none || outputcommit::namedByRecordLeft(name);
}

void sayStaleClaimRemoved(const std::string& claim, Status& errmes)
{
    zkto1("\\n (Removed the claim \\b'%t'\\b of a run that no longer exists.)", claim, 0, errmes);
}

// Takes the claim file `claim`: deletes what an ended run's claim there lists and this run does
// not use, naming each file, and says once for each folder that refuses locks that the run
// goes on without its claims there.
RunClaim takeClaim(const RunFilePlan& plan, const std::string& claim, std::set<std::string>& refusingFolders,
                   Status& errmes)
{
    // A commit an ended run left part-way is settled first: its temporary files, which the
    // run's claim lists, are outputs of the set.
    outputcommit::settleCommitsBeside(claim);
    heldfolders::holdFolderOf(claim);
    LeftFiles left{[&](const std::string& name) { return sparedByCleanUp(plan, name); }, {}};
    const RunClaim got = claimRun(claim, left);
    // Each report on one line, however long the name, so that it is never broken inside its quotes.
    for (const std::string& name : left.deleted) {
        zktowe("t", 0, "x", "");
        zktowe("t", 0, "x", " (Deleted '" + name + "', left by a run that has ended.)");
    }
    if (got == RunClaim::takenStale) {
        sayStaleClaimRemoved(claim, errmes);
        if (failed(kName, errmes)) return got;
    }
    const std::string path = resolvedPath(claim);
    const std::string folder = path.substr(0, std::max<std::size_t>(path.rfind('/'), 1));
    if (got == RunClaim::locksRefused && refusingFolders.insert(folder).second)
        zkto2("\\n \\%\\% The file system of the folder \\b'%t'\\b refuses locks: this run goes on",
              " without its claims there. A run sharing its files there is not refused, and nothing left there by a "
              "run that has ended is deleted.",
              folder, " ", 0, 0, errmes);
    return got;
}

// A claim file of a run that has ended, or of another user, which this run can neither lock
// nor remove: without the claim, two runs could write one file at once.
void refuseUnremovableClaim(const std::string& claim, Status& errmes)
{
    refuseClaimed("\\n \\%\\% The claim \\b'%t'\\b is a file of %t that this run can neither remove nor hold as its own.",
                  "\\n (Without its claim, a run could write one file with another run at once.\\n  Its owner may "
                  "delete it once no run of its files is under way.)",
                  claim, ownerOf(claim), "E-Claim this run cannot take", errmes);
}

// An output held by a run under way under another name (a hard link), or that is its claim.
bool refuseOutputUnderWay(const std::string& output, Status& errmes)
{
    refuseClaimed("\\n \\%\\% The file \\b'%t'\\b is an output of another run under way%t",
                  "\\n (Two runs writing one file would destroy each other's output.)", output, " (under another name).",
                  "E-Output file in use by another run", errmes);
    return false;
}

// An output of this run that another run under way reads, whose claim `claim` they share.
bool refuseInputOfAnotherRun(const std::string& output, const std::string& claim, Status& errmes)
{
    refuseClaimed("\\n \\%\\% The file \\b'%t'\\b, an output of this run, is an input of another run under way.",
                  "\\n (A run never replaces a file another run reads. The claim of the runs reading it\\n  is the "
                  "file \\b'%t'\\b, which the last of them deletes as it ends.)",
                  output, claim, "E-Input file of another run", errmes);
    return false;
}

// The claim on one output: the output itself while it exists, so that a run that names it
// otherwise (a hard link, another path) meets this one, and its claim file. Whether the output
// or the claim's own name stands for another run is looked at after this run's claim file is
// made, so that of two runs whose claim and output share a name (one run's output
// "u.har.lock", the other's claim on "u.har"), one meets the other.
bool claimOutput(const RunFilePlan& plan, const std::string& output, const std::string& claim,
                 std::set<std::string>& refusingFolders, Status& errmes)
{
    if (unitio::fileExists(output) && claimExistingFile(output) == RunClaim::held)
        return refuseOutputUnderWay(output, errmes);
    const RunClaim got = takeClaim(plan, claim, refusingFolders, errmes);
    if (failed(kName, errmes)) return false;
    if (got == RunClaim::held && claimOfAReaderUnderWay(claim)) return refuseInputOfAnotherRun(output, claim, errmes);
    if (got == RunClaim::held) {
        refuseClaimed("\\n \\%\\% The file \\b'%t'\\b is an output of another run under way.",
                      "\\n (Two runs writing one file would destroy each other's output. That run's claim\\n  on it is "
                      "the file \\b'%t'\\b, which it deletes as it ends.)",
                      output, claim, "E-Output file in use by another run", errmes);
        return false;
    }
    if (got == RunClaim::notAClaim) {
        refuseClaimed("\\n \\%\\% The file \\b'%t'\\b is in the place of this run's claim on its output",
                      "\\n  \\b'%t'\\b (a file of that name made by a run). Rename or move it.", claim, output,
                      "E-File in the place of a claim", errmes);
        return false;
    }
    if (got == RunClaim::unremovable) {
        refuseUnremovableClaim(claim, errmes);
        return false;
    }
    if (claimOfARunUnderWay(claimName(claim))) {
        refuseClaimed("\\n \\%\\% The file \\b'%t'\\b, this run's claim on its output",
                      "\\n  \\b'%t'\\b, is an output of another run under way.", claim, output,
                      "E-Output file in use by another run", errmes);
        return false;
    }
    if (claimOfARunUnderWay(output)) return refuseOutputUnderWay(output, errmes);
    return true;
}

// Whether the run reads the planned file `f` as it starts: a file only read, or a data file
// there (which the model reads, or writes once it says so: claimModelOutputs).
bool readsAtStart(const PlannedFile& f)
{
    if (useOf(f.role) == FileUse::Data) return !claimedByRun(f);
    return useOf(f.role) == FileUse::Reads;
}

// The files this run reads, each held by a read lock (claimInput) from the Command file's
// reading on, so that no run writes one while this one is under way; a run is refused at its
// start when one of them is an output of another run under way.
void claimInputs(const RunFilePlan& plan, Status& errmes)
{
    std::set<std::string> claimed;
    for (const PlannedFile& f : plan.files) {
        if (!readsAtStart(f) || !unitio::fileExists(f.name)) continue;
        // The Command file's claim is the run's own already, whatever name it has.
        const std::string claim = claimName(f.path);
        if (!claimed.insert(claim).second ||
            std::any_of(plan.files.begin(), plan.files.end(),
                        [&](const PlannedFile& p) { return p.role == FileRole::Claim && p.path == claim; }))
            continue;
        heldfolders::holdFolderOf(claim);
        const RunClaim got = claimInput(claim);
        if (got == RunClaim::takenStale) {
            sayStaleClaimRemoved(claim, errmes);
            if (failed(kName, errmes)) return;
        }
        if (got == RunClaim::held && useOf(f.role) == FileUse::Data) {
            return refuseClaimed("\\n \\%\\% The file \\b'%t'\\b is an output of another run under way.",
                                 "\\n (A run never reads or writes a file another run is writing. Here it is %t.)",
                                 f.name, f.what, "E-Input file in use by another run", errmes);
        }
        if (got == RunClaim::held) {
            return refuseClaimed("\\n \\%\\% The file \\b'%t'\\b, which this run reads, is an output of another run under way.",
                                 "\\n (A run never reads a file another run is writing.)", f.name, " ",
                                 "E-Input file in use by another run", errmes);
        }
    }
}

}  // namespace

outputcommit::RunUse runUseOf(const std::string& name) { return useOfFile(planOfNewFiles(), name); }

void claimRunOutputs(const RunFilePlan& plan, Status& errmes)
{
    const std::string cmf = zkcmdl.cmfName.trimmedStr();
    const std::string claim = claimName(cmf);
    // The folders of its outputs are held for the rest of the run, as the plan names them, before
    // anything is settled or claimed there.
    for (const PlannedFile& f : plan.files) {
        if (!claimedByRun(f)) continue;
        heldfolders::holdFolderOf(f.name);
        heldfolders::holdFolderOf(ownfiles::linkTarget(f.name));
        heldfolders::holdFolderOf(f.path);
    }
    // Every folder of the run's outputs is settled before any claim's list is deleted: an ended
    // run's list names the temporary files of its commit, which the record there settles.
    for (const PlannedFile& f : plan.files)
        if (claimedByRun(f)) outputcommit::settleCommitsBeside(outputClaimName(f));
    std::set<std::string> refusingFolders;
    const RunClaim got = takeClaim(plan, claim, refusingFolders, errmes);
    if (failed(kName, errmes)) return;
    if (got == RunClaim::held) {
        return refuseClaimed("\\n \\%\\% Another run of the Command file \\b'%t'\\b is under way.",
                             "\\n (Two runs of one Command file would write the same files. Its claim on them is\\n  the "
                             "file \\b'%t'\\b, which it deletes as it ends.)",
                             cmf, claim, "E-Command file in use by another run", errmes);
    }
    if (got == RunClaim::unremovable) return refuseUnremovableClaim(claim, errmes);
    if (got == RunClaim::notAClaim) {
        return refuseClaimed("\\n \\%\\% The file \\b'%t'\\b is in the place of this run's claim on its Command file",
                             "\\n  \\b'%t'\\b (a file of that name made by a run). Rename or move it.", claim, cmf,
                             "E-File in the place of a claim", errmes);
    }
    // In the order of their claims' names, the same for every run: of two runs sharing
    // outputs, the one that claims the first shared output first takes them all.
    std::vector<std::pair<std::string, std::string>> outputs;
    for (const PlannedFile& f : plan.files)
        if (claimedByRun(f)) outputs.emplace_back(outputClaimName(f), f.name);
    std::sort(outputs.begin(), outputs.end());
    for (const auto& [claimFile, output] : outputs) {
        if (!claimOutput(plan, output, claimFile, refusingFolders, errmes)) return;
    }
    claimInputs(plan, errmes);
}

void claimModelOutputs(RunFilePlan& plan, const std::set<std::string>& written, Status& errmes)
{
    const std::vector<std::string> outputs = planModelOutputs(plan, written, errmes);
    if (failed(kName, errmes)) return;
    // The records that waited for the model settle now, before any claim of these is taken.
    for (const PlannedFile& f : plan.files)
        if (f.role == FileRole::Data || f.role == FileRole::NewData) outputcommit::settleCommitsBeside(f.path);
    std::vector<std::pair<std::string, std::string>> claims;
    for (const std::string& output : outputs) {
        claims.emplace_back(claimName(resolvedPath(output)), output);
        heldfolders::holdFolderOf(output);
        heldfolders::holdFolderOf(ownfiles::linkTarget(output));
    }
    std::sort(claims.begin(), claims.end());
    std::set<std::string> refusingFolders;
    for (const auto& [claimFile, output] : claims) {
        // Its claim as an input, taken as the Command file was read, becomes the claim of an output.
        if (!releaseInputClaim(claimFile)) return (void)refuseInputOfAnotherRun(output, claimFile, errmes);
        if (!claimOutput(plan, output, claimFile, refusingFolders, errmes)) return;
    }
}

void yqondf(const RunFileSettings& settings, RunFileNames& files, OptionRecords& options, ZkcmRecord& cm,
            YqmemwfGroupsRecord& sharing, RunFileRecords& runFiles, CndwkRecord& cndwk, Status& errmes)
{
    openEquationsAndBcv(settings, files, options, cm, runFiles.yqun1, errmes);
    if (!errmes.failed()) openSolutionFiles(settings, files, options, cm, runFiles, cndwk, errmes);
    if (!errmes.failed()) openWorkFiles(settings, files, options, cm, sharing, runFiles, errmes);
    options.yqpf1.USOEBC = files.reuseBcv ? 1 : 0;
}
