// The shock stage of a run (yqshk) and the values asked for at the terminal (sgshk). The
// stage decides which exogenous components are shocked and by how much, tidies the choice
// (zero shocks dropped, "$del_Newton" added in a Newton run), writes the shock work file that
// every pass reads and fills the complementarity marks cpxnap and cpshap. Works on zvinc1
// (shcomp, excmp, the condensed-variable tables) and zvinc5 (shock, shlst, exlst).
#include <algorithm>
#include <vector>

#include "closure/closure.h"
#include "closure/closureinternal.h"
#include "foundation/closing.h"
#include "foundation/debugoptions.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "foundation/msgarrays.h"
#include "runfiles/openfile.h"
#include "foundation/runflags.h"
#include "foundation/units.h"
#include "foundation/utilities.h"
#include "tables/memory.h"
#include "tables/modeltables.h"
#include "text/answers.h"
#include "text/textdata.h"

namespace {

constexpr TextView kName("YQSHK");

// Returns false in all cases, so a bool helper can end with `return !errmes.failed() ||
// traced(kName)`: true on success, otherwise the trace entry and false.
bool traced(TextView name)
{
    peret(name);
    return false;
}

// Closes the data file the reads left open and records its status letter.
void closeOpenDataFile(const ModelDescription& model, DataFileStatus& files, OpenDataFile& open)
{
    // File number 0 means no data file was left open, so there is nothing to close or record.
    if (open.file == 0) return;
    // The close reports into its own Status, so a failure here does not reach the caller or stop
    // the shock stage.
    Status closing;
    clseq(open.unit, "keep", closing);
    // The file and version numbers index the status table, so both are checked first. Within
    // range, versions 3 to 7 get "d" and the others "k": version 5 gives "d", version 2 gives "k".
    if (open.file >= 1 && open.file <= model.zvinc5.MMNFL && open.version >= 1 &&
        open.version <= zvinc5::kFileVersions) {
        files.afsAt(open.file, open.version) = open.version >= 3 && open.version <= 7 ? TextView("d") : TextView("k");
    }
    open = OpenDataFile();
}

// Interactively: the shocked components among the exogenous, then their values.
bool interactiveShocks(const ModelDescription& model, PassTables& pass, const ShockStage& stage, int32_t& nshk,
                       ShockRecord& shkstat, Status& errmes)
{
    const ModelLayout& layout = pass.layout;
    ClosureColumns& closure = pass.closure;
    InteractiveChoice choice;
    choice.eligibleKind = "exogenous";
    choice.description = "shocked";
    choice.letters = "am1fsLw";
    choice.vars = condensedVariables(model, layout);
    // The exogenous pointers and list limit what may be chosen. The choice itself lands in shcomp
    // and shlst, which sgshk and the later steps of the stage read.
    choice.restrictPointers = closure.excmp;
    choice.restrictList = closure.exlst;
    choice.pointers = closure.shcomp;
    choice.list = closure.shlst;
    choice.capacity = pass.simulation.MMLIST;
    choice.capacityName = "MMLIST";
    choice.model = &model;
    choice.layout = &layout;
    choice.subsetMaps = &pass.coefficients.zvinc6;
    ChoiceResult result;
    chss(choice, result, errmes);
    if (errmes.failed()) return traced(kName);
    shkstat.nshlst = result.listLength;
    nshk = result.total;
    // Checked before values are asked for, because the shock column takes one value per chosen
    // component, not one per variable.
    if (nshk > pass.simulation.MMSHK) {
        zkto2("\\n **STOP because must increase parameter MMSHK (declared", " in subroutine SSEQB) to at least %i.", " ",
              " ", nshk, 0, errmes);
        if (!errmes.failed()) zkto1(" (Total number of variables shocked is %i.)\\n", " ", nshk, errmes);
        if (!failed(kName, errmes)) fault::fail(kName, "E-MMSHK too small", errmes, fault::plain);
        return false;
    }
    sgshk(model, layout, closure, pass.simulation, stage.input.fileUnit, nshk, errmes);
    return !errmes.failed() || traced(kName);
}

// A multi-pass simulation shocks only variables of the types "c", "p" and "n": false after
// the refusal lines (the caller asks again in recovery mode).
bool typesAllowed(const ModelDescription& model, const ModelLayout& layout, const ClosureColumns& closure,
                  Status& errmes)
{
    // Stops at the first shocked variable of another type, so one refusal names one variable.
    // False can come with or without an error in errmes, and the caller has to test errmes to tell
    // a refusal from a failed message.
    for (int32_t v = 1; v <= model.zvinc1.NUMCVC; ++v) {
        const char type = model.zvinc1.cvctp(v)[0];
        if (closure.shcomp(v) == 0 || type == 'c' || type == 'p' || type == 'n') continue;
        zkto1(" Variable '%t' is of unspecified type, and so", layout.zvinc1.cvcnam(v), 0, errmes);
        if (!errmes.failed()) zkto("  cannot be shocked in a multi-step simulation.", errmes);
        return false;
    }
    return true;
}

// Drops the shocks of exactly 0.0 (a value that is not a number is kept).
bool zeroShocksDropped(const ModelDescription& model, const ModelLayout& layout, ClosureColumns& closure,
                       const Zvinc5SimulationRecord& simulation, int32_t total, TextArray& marks, int32_t& nshk,
                       ShockRecord& shkstat, Status& errmes)
{
    // Expands the pointer and list form into one mark per component, 'y' where shocked and 'n'
    // elsewhere, in variable order. The k-th 'y' therefore belongs to shock(k).
    ssltc('y', 'n', closure.shcomp, closure.shlst, layout.zvinc1.cvcncp, total, model.zvinc1.NUMCVC, marks.count(), 1,
          marks, errmes);
    if (errmes.failed()) return traced(kName);
    int32_t taken = 0;
    int32_t kept = 0;
    int32_t walked = 0;
    for (int32_t v = 1; v <= model.zvinc1.NUMCVC; ++v) {
        for (int32_t c = 1; c <= layout.zvinc1.cvcncp(v); ++c) {
            ++walked;
            char& m = marks(walked)[0];
            if (m != 'y') continue;
            // Leaves only the inner loop, but `taken` is now above nshk and never comes back down,
            // so no value past nshk is read and the test after the loops reports the mismatch.
            if (++taken > nshk) break;
            const float value = closure.shock(taken);
            if (value == 0.0f) {
                m = 'n';
            } else {
                // Compacts in place. `kept` never passes `taken`, so no unread value is
                // overwritten: 2, 0, 5 becomes 2, 5 with kept = 2, and the old third entry is
                // ignored once nshk is 2.
                closure.shock(++kept) = value;
            }
        }
    }
    // Both counts must agree with what the choice promised: one value for each marked component,
    // and one mark for each component of the model.
    if (taken != nshk || walked != total) {
        fault::fail(kName, "E-OSHPOS or CSOFAR problem", errmes, fault::internal);
        return false;
    }
    // When all the shocks are zero the choice stays as it was: shcomp, shlst, nshk and the shock
    // values have not been touched yet, only the work marks.
    if (kept == 0) return true;
    // `block` is the number of components before variable v, and it grows by v's size before v
    // advances. With sizes 3 and 2, the second variable has block 3 and owns marks 4 and 5.
    for (int32_t v = 1, block = 0; v <= model.zvinc1.NUMCVC; block += layout.zvinc1.cvcncp(v), ++v) {
        closure.shcomp(v) = 0;
        for (int32_t c = 1; c <= layout.zvinc1.cvcncp(v); ++c) closure.shcomp(v) += marks(block + c)[0] == 'y' ? 1 : 0;
    }
    nshk = kept;
    // The old list may still name dropped components, so it is rebuilt from the marks along with
    // its length in shkstat.
    ssctl('y', 1, marks, model.zvinc1.NUMCVC, layout.zvinc1.cvcncp, 0, closure.shcomp, simulation.MMLIST, "MMLIST", 0,
          closure.shlst, shkstat.nshlst, errmes);
    if (errmes.failed()) return traced(kName);
    // Recounts from the pointers as a cross-check that they still agree with the number of values
    // kept.
    int32_t counted = 0;
    for (int32_t v = 1; v <= model.zvinc1.NUMCVC; ++v) counted += closure.shcomp(v);
    if (counted != nshk) {
        fault::fail(kName, "E-SHCOMP,TSHOCK problem", errmes, fault::internal);
        return false;
    }
    zkto1("(Total number of nonzero shocks is %i.)", " ", nshk, errmes);
    return !errmes.failed() || traced(kName);
}

// A Newton run shocks "$del_Newton" by 0.0 at its place in variable order.
bool newtonVariableAdded(const ModelDescription& model, const ModelLayout& layout, ClosureColumns& closure,
                         const Zvinc5SimulationRecord& simulation, int32_t& nshk, Status& errmes)
{
    bool found = false;
    int32_t v = 0;
    gicfd("$del_Newton", model.zvinc1.NUMCVC, layout.zvinc1.cvcnam, 1, model.zvinc1.NUMCVC, found, v, errmes);
    if (errmes.failed()) return traced(kName);
    if (!found) {
        zkto1("\\n \\%\\% The Newton variable \"$del_Newton\" is not %s.", "in the model", 0, errmes);
        if (!errmes.failed())
            zkto1("\\n   Did you use option NWT when you ran FRIND?\\n%s", "   [See section 7.5 of ZKD-3 for more details.]", 0,
                  errmes);
        if (!failed(kName, errmes)) fault::fail(kName, "E-Newton variable not found", errmes, fault::plain);
        return false;
    }
    if (closure.shcomp(v) != 0) {
        fault::fail(kName, "E-Newton variable should not be shocked", errmes, fault::internal);
        return false;
    }
    // Makes sure one more value fits, against the smaller of the declared limit and the real size
    // of the column, before anything is moved.
    incpar(nshk + 1, std::min<int32_t>(simulation.MMSHK, static_cast<int32_t>(closure.shock.size())), "MMSHK", errmes);
    if (errmes.failed()) return traced(kName);
    int32_t before = 0;
    // Counts the shocks of the variables ahead of v, which gives the slot that keeps the shock
    // column in variable order.
    for (int32_t u = 1; u < v; ++u) before += closure.shcomp(u);
    // Moves from the top down so that no value is overwritten before it is copied. With nshk = 4
    // and before = 2, shock 4 goes to 5 and shock 3 to 4, and slot 3 takes the 0.0.
    for (int32_t k = nshk; k > before; --k) closure.shock(k + 1) = closure.shock(k);
    closure.shock(before + 1) = 0.0f;
    closure.shcomp(v) = 1;
    ++nshk;
    return true;
}

// The complementarity marks: "x" on the exogenous components, "y" on the shocked.
bool complementarityMarks(const ModelDescription& model, const ModelLayout& layout, ClosureColumns& closure,
                          int32_t total, Status& errmes)
{
    // Both mark arrays need a place for each component. The message gives the smaller of the two
    // sizes.
    if (closure.cpxnap.count() < total || closure.cpshap.count() < total) {
        zkto2("DimCPAP=%i is too small. Needs to be at least TCOL=%i", "\\x", " ", " ",
              std::min(closure.cpxnap.count(), closure.cpshap.count()), total, errmes);
        fault::fail(kName, "E-DimCPAP too small", errmes, fault::internal);
        return false;
    }
    ssltc('x', 'n', closure.excmp, closure.exlst, layout.zvinc1.cvcncp, total, model.zvinc1.NUMCVC,
          closure.cpxnap.count(), 1, closure.cpxnap, errmes);
    if (!errmes.failed())
        ssltc('y', 'n', closure.shcomp, closure.shlst, layout.zvinc1.cvcncp, total, model.zvinc1.NUMCVC,
              closure.cpshap.count(), 1, closure.cpshap, errmes);
    return !errmes.failed() || traced(kName);
}

}  // namespace

// Runs in a fixed order: choose the shocks, check their types, drop zeros, add the Newton
// variable, then write the work file and the marks. Each step relies on shcomp, shlst and shock
// agreeing with nshk as the step before left them.
void yqshk(const ModelDescription& model, PassTables& pass, const ShockStage& stage, OpenDataFile& openFile,
           ClosureRecords& records, ZkcmRecord& cm, Status& errmes)
{
    ShockRecord& shkstat = records.shkstat;
    const ModelLayout& layout = pass.layout;
    ClosureColumns& closure = pass.closure;
    const Zvinc5SimulationRecord& simulation = pass.simulation;
    // The component counts summed below are needed for the marks and for each walk over the
    // components, so the set sizes must be settled first.
    if (!stage.setSizesKnown) return fault::fail(kName, "E-Expect SZENDN true", errmes, fault::internal);
    bool recovery = false;
    bool commandFile = false;
    zkrec(recovery, errmes);
    if (!errmes.failed()) zkcmdf(commandFile, errmes);
    if (failed(kName, errmes)) return;
    closeOpenDataFile(model, pass.files, openFile);
    int32_t total = 0;
    for (int32_t v = 1; v <= model.zvinc1.NUMCVC; ++v) total += layout.zvinc1.cvcncp(v);
    // At least one element is allocated, even when the model has no components.
    TextArray marks(1, std::max(total, 1));

    int32_t nshk = 0;
    const bool multiPass = stage.solutions > 1 || stage.passes > 1;
    // Goes round again only when a multi-pass run shocks a variable of a type that is not allowed
    // and recovery mode is on. Other outcomes leave the loop or the function.
    for (;;) {
        if (commandFile) {
            zkto1("\\n SHOCKS\\n%s\\n", " ------", 0, errmes);
            if (!errmes.failed()) cmchsh(model, pass, stage.input, cm, nshk, shkstat, errmes);
        } else {
            // The bool result is not needed: each false return leaves an error in errmes, which is
            // tested just below for both ways of reading.
            interactiveShocks(model, pass, stage, nshk, shkstat, errmes);
        }
        if (failed(kName, errmes)) return;
        if (!multiPass || typesAllowed(model, layout, closure, errmes)) break;
        // Separates an error while writing the refusal, which ends the stage, from the refusal
        // itself, which may lead to a new choice.
        if (failed(kName, errmes)) return;
        if (!recovery) {
            return fault::fail(kName, "E-Unexpected input in non-recovery mode", errmes, fault::plain);
        }
        zkto("\\n Please re-specify the shocks.", errmes);
        if (failed(kName, errmes)) return;
    }
    const bool keepZeros = debugOn(stage.input.debug, debugopt::kZeroShocksAndSizes);
    // Must come before the Newton variable is added, since that variable's shock is exactly 0.0
    // and would be dropped here.
    if (!keepZeros && !zeroShocksDropped(model, layout, closure, simulation, total, marks, nshk, shkstat, errmes))
        return;
    if (stage.newton && !newtonVariableAdded(model, layout, closure, simulation, nshk, errmes)) return;
    // Stored only now that the count is final, because the work file writer is handed these
    // records.
    shkstat.nshk = nshk;
    if (stage.simulates) {
        wrswk(stage.workUnit, stage.MMRLR, model.zvinc1, closure, records, errmes);
        if (failed(kName, errmes)) return;
    }
    if (stage.input.complementarities && (stage.NSUBIN > 1 || stage.automaticAccuracy))
        complementarityMarks(model, layout, closure, total, errmes);
}

// Fills shock(1) to shock(nshk) variable by variable, taking the number of values for each from
// shcomp, which must already be set and add up to nshk. An error part way leaves the earlier
// values in place.
void sgshk(const ModelDescription& model, const ModelLayout& layout, ClosureColumns& closure,
           const Zvinc5SimulationRecord& simulation, int32_t unit, int32_t nshk, Status& errmes)
{
    constexpr TextView name("SGSHK");
    FText<1> answer;
    zkto("\\n  Are all (repeat ALL) shocks equal to 1.0? [y/n]", errmes);
    if (!errmes.failed()) ansck(answer, "yn", errmes);
    if (failed(name, errmes)) return;
    if (nshk > closure.shock.size()) {
        incpar(nshk, static_cast<int32_t>(closure.shock.size()), "MMSHK", errmes);
        return peret(name);
    }
    if (answer[0] == 'y') {
        for (int32_t k = 1; k <= nshk; ++k) closure.shock(k) = 1.0f;
        zkto(" All shocks equal 1\\%.", errmes);
        if (!errmes.failed()) zkto1(" Total number of components shocked is %i.", " ", nshk, errmes);
        if (errmes.failed()) peret(name);
        return;
    }
    // Counts the values stored so far. The next variable's values start at given + 1, so each
    // branch below must add k once its values are in.
    int32_t given = 0;
    bool fileOpen = false;
    // Closes the shock file if it is open, then reports `status`, but only when errmes holds no
    // error. An error already there is kept and just gets the trace entry, which is why some
    // callers clear errmes first.
    const auto fail = [&](TextView status) {
        if (fileOpen) {
            Status closing;
            clseq(unit, "keep", closing);
        }
        if (!errmes.failed()) {
            return fault::fail(name, status, errmes, fault::plain);
        }
        peret(name);
    };
    for (int32_t v = 1; v <= model.zvinc1.NUMCVC; ++v) {
        const int32_t k = closure.shcomp(v);
        if (k == 0) continue;
        // Keeps the writes within the nshk places checked above, should shcomp add up to more than
        // nshk.
        if (given + k > nshk) return fail("E 4 170");
        float value = 0.0f;
        if (k == 1) {
            zkto1(" Type in numerical shock for '%t'.", layout.zvinc1.cvcnam(v), 0, errmes);
            if (!errmes.failed()) zkinrl(value, errmes);
            if (failed(name, errmes)) return;
            closure.shock(given + 1) = value;
            given += k;
            continue;
        }
        zkto1(" Do you want uniform shocks for '%t'  [y/n]?", layout.zvinc1.cvcnam(v), 0, errmes);
        if (!errmes.failed()) ansck(answer, "yn", errmes);
        if (failed(name, errmes)) return;
        if (answer[0] == 'y') {
            zkto1(" Type in numerical uniform shock for '%t'.", layout.zvinc1.cvcnam(v), 0, errmes);
            if (!errmes.failed()) zkinrl(value, errmes);
            if (failed(name, errmes)) return;
            for (int32_t j = 1; j <= k; ++j) closure.shock(given + j) = value;
            given += k;
            continue;
        }
        zkto1("\\n  Do you want to read the shocks for '%t'", layout.zvinc1.cvcnam(v), 0, errmes);
        if (!errmes.failed()) zkto("   from a file [f] or the terminal [t] ?", errmes);
        if (!errmes.failed()) ansck(answer, "ft", errmes);
        if (failed(name, errmes)) return;
        if (answer[0] == 't') {
            zkto2(" Type in the %i numerical shocks for '%t'", "\\x", layout.zvinc1.cvcnam(v), " ", k, 0, errmes);
            bool done = false;
            if (!errmes.failed()) zkinra(0, "zk", nshk, closure.shock, given + 1, k, 1, done, errmes);
            if (failed(name, errmes)) return;
            given += k;
            continue;
        }
        zkto2("\\n  NAME OF FILE CONTAINING THE SHOCKS", "\\x", " ", " ", 0, 0, errmes);
        if (!errmes.failed()) zkto("  ----------------------------------", errmes);
        bool echo = false;
        // The echo setting is saved, switched off while the file name is read, and put back before
        // the result is tested, so that a failed open restores it too.
        if (!errmes.failed()) zkeci(echo, errmes);
        if (failed(name, errmes)) return;
        FText<512> fileName;
        int32_t ok = 0;
        zkseci(false);
        opfile(unit, "old", "formatted", fileName, ok, errmes);
        zkseci(echo);
        if (errmes.failed() || ok != 1) {
            closeUnopenedFile(unit);
            // Drops the error from the open so that `fail` reports the status given here instead
            // of only adding a trace entry.
            errmes.clear();
            return fail("E-Shock file not opened");
        }
        fileOpen = true;
        // Starting at 1 keeps unused dimensions neutral in the product below.
        std::array<int32_t, 7> extents{1, 1, 1, 1, 1, 1, 1};
        FText<3> order;
        FText<4> header;
        FText<70> longName;
        bool headerGiven = false;
        bool success = false;
        rwr7tx("r", unit, "v", false, false, 0, extents, ArrayView<float, 1>(), {1, 1, 1, 1, 1, 1, 1},
               std::min<int32_t>(simulation.MMSHK, static_cast<int32_t>(closure.shock.size())), "MMSHK in SGSHK",
               closure.shock, given + 1, extents, order, ',', false, 0, false, false, {}, success, headerGiven, header,
               longName, errmes);
        // The number of values is the product of the seven extents, built up in 64 bits. A 3 by 4
        // array gives 12 and suits a variable with k = 12, while 3 by 5 gives 15 and is refused.
        int64_t product = 1;
        for (int32_t e : extents) product *= e;
        if (errmes.failed() || !success) {
            errmes.clear();
            return fail("E-Error reading shocks");
        }
        if (product != k) {
            zkto2("\\n Expected %i values but found %i.", "\\x", " ", " ", k, static_cast<int32_t>(product), errmes);
            return fail("E-Error reading shocks");
        }
        Status closing;
        clseq(unit, "keep", closing);
        // Cleared at once, so that a later `fail` for another variable does not close the unit a
        // second time.
        fileOpen = false;
        zktoar("t", 0, nshk, closure.shock, given + 1, k, 1, errmes);
        if (failed(name, errmes)) return;
        given += k;
    }
    // The guard in the loop catches too many values. This catches too few, when shcomp adds up to
    // less than nshk.
    tsteqi(given, nshk, "E 4 170", errmes);
    if (errmes.failed()) peretm(name, errmes);
}
