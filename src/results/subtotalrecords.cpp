// The subtotals of a run: counting the "subtotal" statements at set-up (yqcsbt), choosing
// each subtotal's shocked components and recording it on the subtotal work file (sguist),
// and the record of one subtotal on that file (wrsbrc, read back by rdsbrc).
// Reads the closure's counts and lists of the condensed variables handed to it (cvcncp,
// shcomp, shlst); uses the closure's sbcomp, sblist and the mark vectors bgset1, sbset1 as
// working space.
#include <cstdlib>

#include "closure/closure.h"
#include "command/cmdaccess.h"
#include "foundation/debugoptions.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "runfiles/filenames.h"
#include "foundation/messages.h"
#include "runfiles/openfile.h"
#include "foundation/platform.h"
#include "harray/harray.h"
#include "results/results.h"
#include "results/taggedrecords.h"
#include "tables/tablerecords.h"

namespace {

constexpr const StatementRow& kSubtotal = statementNamed("subtotal");

// Whether statement `statement` begins with the word "subtotal"; its use mark is left as it was.
bool isSubtotalStatement(int32_t statement, const ZkcmRecord& cm, Status& errmes)
{
    FText<80> word;
    int32_t next = 0;
    cmgnwc(word, statement, 1, next, 0, cm, errmes);
    return !errmes.failed() && sameTextIgnoringCase(word, TextView(statementLead(kSubtotal)));
}

// The next untaken "subtotal" statement, left untaken for the chooser; 0 when none is left.
int32_t nextSubtotalStatement(ZkcmRecord& cm, Status& errmes)
{
    int32_t statement = 0;
    cmgnck(kSubtotal, statement, cm, errmes);
    if (statement > 0) cm.cmst(statement) = std::abs(cm.cmst(statement));
    return statement;
}

// The subtotal work file's name: the Solution file's, its suffix replaced by the process
// number and the suffix of "sbt" (a work file of this run alone).
void subtotalFileName(TextView solutionName, TextView suffix, TextRef name)
{
    const int len = trimmedLength(solutionName);
    const int dot = len >= 4 && solutionName[len - 4] == '.' ? len - 4 : len;
    FText<512> built;
    built = runWorkName(std::string_view(solutionName.data(), static_cast<std::size_t>(dot)),
                        std::string_view(suffix.data(), 4));
    name = built;
}

}  // namespace

void wrsbrc(int32_t unit, int32_t number, TextView description, int32_t nvar, VecView<int32_t> counts, int32_t nlist,
            VecView<int32_t> list, int32_t MMRLR, Status& errmes)
{
    constexpr TextView name = "WRSBRC";
    FText<77> text = description;
    if (!tagged::writeInts(unit, {number}, name, errmes) || !tagged::writeText(unit, text, name, errmes) ||
        !tagged::writeInts(unit, {nlist}, name, errmes))
        return;
    wr1i1b(unit, static_cast<int32_t>(counts.size()), counts, 1, nvar, MMRLR, "    ", errmes);
    if (!errmes.failed())
        wr1i1b(unit, static_cast<int32_t>(list.size()), list, 1, nlist, MMRLR, "    ", errmes);
    if (errmes.failed()) peret(name);
}

void rdsbrc(int32_t unit, int32_t& number, TextRef description, int32_t& ncounts, VecView<int32_t> counts,
            int32_t& nlist, int32_t& nread, VecView<int32_t> list, Status& errmes)
{
    constexpr TextView name = "RDSBRC";
    if (!tagged::readInt(unit, number, name, errmes) || !tagged::readText(unit, description, name, errmes) ||
        !tagged::readInt(unit, nlist, name, errmes))
        return;
    FText<4> buffer;
    rd1i1b(unit, static_cast<int32_t>(counts.size()), counts, 1, ncounts, "    ", buffer, errmes);
    if (!errmes.failed()) rd1i1b(unit, static_cast<int32_t>(list.size()), list, 1, nread, "    ", buffer, errmes);
    if (errmes.failed()) peret(name);
}

void yqcsbt(bool commandFile, bool solutionWritten, ZkcmRecord& cm, int32_t& NSUBTO, VecView<int32_t> debug,
            Status& errmes)
{
    NSUBTO = 0;
    if (!commandFile || !solutionWritten) return;
    for (int32_t i = 1; i <= cm.ncmst; ++i) {
        if (cm.cmst(i) <= 0) continue;
        if (isSubtotalStatement(i, cm, errmes)) ++NSUBTO;
        if (failed("YQCSBT", errmes)) return;
    }
    if (debugOn(debug, debugopt::kSubtotalCount)) zkto1(" NSUBTO=%i", " ", NSUBTO, errmes);
    if (errmes.failed()) peret("YQCSBT");
}

namespace {

constexpr TextView kSguist = "SGUIST";

// The approximate run's cumulative solution as subtotal count + 1: all shocked components.
void recordApproximateRun(const Zvinc1Description& variables, const PassTables& pass, const SubtotalFile& file,
                          int32_t& count, int32_t MMRLR, Status& errmes)
{
    ++count;
    wrsbrc(file.unit, count, "Cumulative solution from approximate run", variables.NUMCVC, pass.closure.shcomp,
           shockedListLength(variables, pass), pass.closure.shlst, MMRLR, errmes);
    if (!errmes.failed())
        zkto2("\\n SUBTOTAL NUMBER %i will be the cumulative\\n%t.\\n", "\\x", "    solution from the approximate run",
              " ", count, 0, errmes);
    if (errmes.failed()) peret(kSguist);
}

// The components of the condensed variables, counted from their component counts.
int32_t condensedComponents(const Zvinc1Description& variables, const ModelLayout& layout)
{
    int32_t total = 0;
    for (int32_t v = 1; v <= variables.NUMCVC; ++v) total += layout.zvinc1.cvcncp(v);
    return total;
}

// Keeps of the chosen components (the closure's sbcomp, sblist) only the shocked ones,
// lowering the counts, and rebuilds the list; returns its length.
int32_t keepShockedOnly(const Zvinc1Description& variables, PassTables& pass, int32_t total, Status& errmes)
{
    ClosureColumns& closure = pass.closure;
    const Vec<int32_t>& shcomp = closure.shcomp;
    const Vec<int32_t>& shlst = closure.shlst;
    Vec<int32_t>& sbcomp = closure.sbcomp;
    Vec<int32_t>& sblist = closure.sblist;
    TextArray& bgset1 = closure.bgset1;
    TextArray& sbset1 = closure.sbset1;
    const Vec<int32_t>& cvcncp = pass.layout.zvinc1.cvcncp;
    const int32_t nvar = variables.NUMCVC;
    ssltc('y', 'n', shcomp, shlst, cvcncp, total, nvar, static_cast<int32_t>(bgset1.count()), 1, bgset1, errmes);
    if (!errmes.failed())
        ssltc('y', 'n', sbcomp, sblist, cvcncp, total, nvar, static_cast<int32_t>(sbset1.count()), 1, sbset1, errmes);
    if (errmes.failed()) return 0;
    int32_t kpos = 0;
    for (int32_t v = 1; v <= nvar; ++v) {
        for (int32_t c = 1; c <= cvcncp(v); ++c) {
            ++kpos;
            if (sbset1(kpos)[0] == 'y' && bgset1(kpos)[0] != 'y') {
                sbset1(kpos) = "n";
                --sbcomp(v);
            }
        }
    }
    if (kpos != total) {
        fault::fail(kSguist, "E-KPOS,NCOL problem", errmes, fault::internal);
        return 0;
    }
    int32_t nlist = 0;
    ssctl('y', 1, sbset1, nvar, cvcncp, 0, sbcomp, pass.simulation.MMLIST, "MMLIST", 0, sblist, nlist, errmes);
    return nlist;
}

// A subtotal over exogenous components none of which is shocked sums no shock: its column
// of results is zeros, which is said in a warning.
void warnIfNothingShocked(const Vec<int32_t>& sbcomp, int32_t nvar, int32_t count, Status& errmes)
{
    for (int32_t v = 1; v <= nvar; ++v) {
        if (sbcomp(v) > 0) return;
    }
    zkto1("\\n \\%\\%WARNING. Subtotal number %i sums over components none of which is shocked:", " ", count, errmes);
    if (!errmes.failed())
        zkto2("   its results are a column of zeros.", "\\n   [Name shocked components in the subtotal statement.]", " ",
              " ", 0, 0, errmes);
    int32_t one = 1;
    if (!errmes.failed()) zkwrn("in", one);
}

// One "subtotal" statement: its components from the chooser, shocked ones kept, its record.
void recordStatement(const Zvinc1Description& variables, PassTables& pass, const SubtotalFile& file,
                     const SubtotalChooser& choose, int32_t total, int32_t& count, int32_t MMRLR, Status& errmes)
{
    ClosureColumns& closure = pass.closure;
    ++count;
    zkto1("\\n SHOCKED VARIABLES DEFINING SUBTOTAL NUMBER %i \\n", " ", count, errmes);
    if (failed(kSguist, errmes)) return;
    FText<77> description;
    int32_t nlist = 0, nchosen = 0;
    choose(closure.sbcomp, closure.sblist, nlist, nchosen, description, errmes);
    if (failed(kSguist, errmes)) return;
    if (nchosen == 0) {
        zkto(" No exogenous components chosen to be summed over.", errmes);
        if (failed(kSguist, errmes)) return;
        return fault::fail(kSguist, "E-Nothing summed over", errmes, fault::plain);
    }
    nlist = keepShockedOnly(variables, pass, total, errmes);
    if (failed(kSguist, errmes)) return;
    warnIfNothingShocked(closure.sbcomp, variables.NUMCVC, count, errmes);
    if (failed(kSguist, errmes)) return;
    wrsbrc(file.unit, count, description, variables.NUMCVC, closure.sbcomp, nlist, closure.sblist, MMRLR, errmes);
    if (errmes.failed()) peret(kSguist);
}

}  // namespace

int32_t shockedListLength(const Zvinc1Description& variables, const PassTables& pass)
{
    const Vec<int32_t>& shcomp = pass.closure.shcomp;
    const Vec<int32_t>& cvcncp = pass.layout.zvinc1.cvcncp;
    int32_t n = 0;
    for (int32_t v = 1; v <= variables.NUMCVC; ++v)
        if (shcomp(v) > 0 && shcomp(v) < cvcncp(v)) n += shcomp(v);
    return n;
}

void sguist(const Zvinc1Description& variables, PassTables& pass, TextView caller, bool commandFile,
            SubtotalFile& file, ZkcmRecord& cm, TextView solutionName, TextView codeword, int32_t& count,
            char approximateLetter, bool takeAgain, const SubtotalChooser& choose, Status& errmes)
{
    if (!sameText(caller, "yq")) return fault::fail(kSguist, "E-Unexpected CALLER", errmes, fault::internal);
    const int32_t total = condensedComponents(variables, pass.layout);
    int32_t MMRLR = 0;
    zkbnf1("mmrlr", MMRLR, errmes);
    if (failed(kSguist, errmes)) return;
    if (takeAgain) {
        for (int32_t i = 1; i <= cm.ncmst; ++i) {
            const bool subtotal = isSubtotalStatement(i, cm, errmes);
            if (failed(kSguist, errmes)) return;
            if (subtotal) cm.cmst(i) = std::abs(cm.cmst(i));
        }
    }
    int32_t statement = commandFile ? nextSubtotalStatement(cm, errmes) : 0;
    if (failed(kSguist, errmes)) return;
    if (statement == 0 && approximateLetter != 'f' && approximateLetter != 'l') return;

    FText<4> suffix;
    int32_t suflen = 0;
    zksuf(codeword, suffix, suflen, errmes);
    if (failed(kSguist, errmes)) return;
    FText<512> name;
    subtotalFileName(solutionName, suffix, name);
    int32_t ok = 0;
    opflpn(file.unit, name, "new", "unformatted", ok, errmes);
    if (failed(kSguist, errmes)) return;
    if (ok == 0) {
        FText<70> text;
        text = std::string("E--could not open ") + std::string(suffix.data(), 4) + " file.";
        return fault::fail(kSguist, text, errmes, fault::plain);
    }
    file.open = 1;

    // The records' writers trace their own failures.
    if (approximateLetter == 'f') recordApproximateRun(variables, pass, file, count, MMRLR, errmes);
    while (!errmes.failed() && statement > 0) {
        recordStatement(variables, pass, file, choose, total, count, MMRLR, errmes);
        if (errmes.failed()) return;
        statement = nextSubtotalStatement(cm, errmes);
        if (failed(kSguist, errmes)) return;
    }
    if (!errmes.failed() && approximateLetter == 'l') recordApproximateRun(variables, pass, file, count, MMRLR, errmes);
}
