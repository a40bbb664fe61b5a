// Closure from an old Environment, LU or Solution file (rden4, compat, tmodel, opptr): the
// closure records every such file carries (MODL, VARS and VNCP, the exogenous and
// endogenous pointer arrays with their lists) read into the closure state, the check that
// the file's variables are the condensed variables of this model, the model identification
// line, and the endogenous list as the complement of the exogenous one. Reads and writes
// ovname, oncomp, excmp, endcmp (zvinc1), exlst, endlst (zvinc5) and the closure record.
#include <algorithm>

#include "closure/closure.h"
#include "closure/closureinternal.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "foundation/textlen.h"
#include "foundation/utilities.h"
#include "harray/modelrecords.h"
#include "tables/memory.h"
#include "tables/modeltables.h"

namespace {

// The first variable on the file whose pointer or list entries do not fit its component
// count or the list's length; 0 when none.
int32_t firstUnfitting(const ClosureColumns& closure, const ClosureRecord& clstat, VecView<int32_t> pointers,
                       int32_t nlist, VecView<int32_t> list)
{
    // Counts the list entries taken up by the variables already passed, so the entries of variable
    // v start at list(used + 1). With partial pointers 2 and then 3, the second variable reads
    // entries 3 to 5.
    int32_t used = 0;
    for (int32_t v = 1; v <= clstat.oldNvar; ++v) {
        const int32_t p = pointers(v);
        const int32_t n = closure.oncomp(v);
        if (p < 0 || p > n) return v;
        // A pointer of 0 (no component) or n (all components) needs no list entries, so `used`
        // stays where it is. Only a partial pointer, such as 2 out of 5, takes its components from
        // the list.
        if (p == 0 || p == n) continue;
        // Tested before the entries are read: the p entries must lie within both the length given
        // by the file and the vector that holds them.
        if (used + p > nlist || used + p > list.size()) return v;
        // List entries are component numbers within their own variable, counted from 1 to n, not
        // positions among all the components.
        for (int32_t k = 1; k <= p; ++k) {
            if (list(used + k) < 1 || list(used + k) > n) return v;
        }
        used += p;
    }
    return 0;
}

// One pointer-and-list pair of the file; a pair that does not fit names its variable.
void readPointers(ClosureColumns& closure, const ClosureRecord& clstat, const Zvinc5SimulationRecord& simulation,
                  int32_t unit, TextView header, FText<2>& writeType, VecView<int32_t> pointers, int32_t& nlist,
                  VecView<int32_t> list, Status& errmes)
{
    rptrd(unit, header, true, writeType, clstat.oldNvar, closure.oncomp, pointers, nlist, simulation.MMLIST, list,
          errmes);
    // The search for a variable to blame runs only after a failed read, over the arrays as they
    // then stand. When every entry fits, the error set by the read is kept and only traced.
    if (!errmes.failed()) return;
    const int32_t v = firstUnfitting(closure, clstat, pointers, nlist, list);
    if (v == 0) return peret("RDEN4");
    // The status must be cleared first: inconsistentClosure sets its own error text only when
    // `errmes` is not already failed.
    errmes.clear();
    inconsistentClosure(clstat.oldFile, closure.ovname(v), errmes);
    peretm("RDEN4", errmes);
}

}  // namespace

void inconsistentClosure(TextView fileName, TextView variable, Status& errmes)
{
    zkto2("\\n \\%\\% The closure on file '%t' is not consistent for variable '%t'.", "\\x", fileName, variable, 0,
          0, errmes);
    // An error met while writing the message is kept in place of this one. Either way the caller
    // gets a failed status.
    if (!errmes.failed()) errmes = "E-Inconsistent closure on old file";
}

void tmodel(int32_t unit, TextView modelName, TextView identifier, int32_t version, Status& errmes)
{
    // The unit may be 0 but not negative; rden4 passes 0.
    tstlei(0, unit, "E 1 110", errmes);
    if (errmes.failed()) return peretm("TMODEL", errmes);
    zktog("u", unit, "\\n THE UNDERLYING MODEL IS '%t'.", "\\n  VERSION NUMBER IS %i", "\\n   IDENTIFIER IS \\b'%t'",
          modelName, identifier, " ", version, 0, 0.0f, 0.0f, errmes);
    if (errmes.failed()) peret("TMODEL");
}

// The steps depend on each other: both pointer reads need oldNvar and oncomp, which rdvars fills.
// A step is skipped once `errmes` has failed, so after a failure the closure may be only partly
// filled and must not be used.
void rden4(const ModelDescription& model, ClosureColumns& closure, const Zvinc5SimulationRecord& simulation,
           int32_t unit, int32_t mmcomp, bool writeIdentification, ClosureRecord& clstat, Status& errmes)
{
    constexpr TextView name("RDEN4");
    FText<2> writeType;
    zkflwt("rd", unit, writeType, errmes);
    if (!errmes.failed())
        rmodel(unit, true, writeType, clstat.oldModel, clstat.oldVersion, clstat.oldIdentifier, errmes);
    // Written only when the identification has been read without error, as tmodel prints the
    // values just stored in `clstat`.
    if (!errmes.failed() && writeIdentification) {
        zkto(" INFORMATION FROM THE OLD FILE IS AS FOLLOWS:", errmes);
        if (!errmes.failed()) tmodel(0, clstat.oldModel, clstat.oldIdentifier, clstat.oldVersion, errmes);
    }
    int32_t largest = 0;
    if (!errmes.failed())
        rdvars(unit, true, writeType, model.zvinc1.NUMCVC, largest, clstat.oldNvar, closure.ovname, closure.oncomp,
               errmes);
    if (failed(name, errmes)) return;
    // Summed in 64 bits so that many large component counts cannot wrap round and slip under the
    // limit. A total equal to mmcomp is accepted: with mmcomp 100, counts of 60 and 40 pass, 60
    // and 41 are refused.
    int64_t total = 0;
    for (int32_t v = 1; v <= clstat.oldNvar; ++v) total += closure.oncomp(v);
    if (total > mmcomp) return fault::fail(name, "E-MMCOMP too small", errmes, fault::internal);
    readPointers(closure, clstat, simulation, unit, "OREX", writeType, closure.excmp, clstat.nexo, closure.exlst,
                 errmes);
    // The endogenous side is taken here as the file states it; opptr instead works out the same
    // three items (nendo, endcmp, endlst) from the exogenous side.
    if (!errmes.failed())
        readPointers(closure, clstat, simulation, unit, "ORND", writeType, closure.endcmp, clstat.nendo,
                     closure.endlst, errmes);
}

// A mismatch is reported through `result`, which becomes "no", and through the messages written.
// `errmes` fails only if writing a message fails, so a caller has to test both.
void compat(const ModelDescription& model, const ModelLayout& layout, const ClosureColumns& closure,
            const ClosureRecord& clstat, TextView source, TextView fileName, TextRef result, Status& errmes)
{
    result = "ok";
    // The kinds are 0 for agreement, 1 for a different number of variables, 2 for a different name
    // and 3 for a different length. The number is compared first, because the loop below uses the
    // same v for the file and the model.
    int32_t kind = clstat.oldNvar == model.zvinc1.NUMCVC ? 0 : 1;
    int32_t v = 1;
    for (; kind == 0 && v <= model.zvinc1.NUMCVC; ++v) {
        bool equal = false;
        iccheq(closure.ovname(v), layout.zvinc1.cvcnam(v), equal);
        // The name is compared before the length, so a length is reported as different only for a
        // variable that has the same name on both sides.
        if (!equal) kind = 2;
        else if (closure.oncomp(v) != layout.zvinc1.cvcncp(v))
            kind = 3;
        // Leaving here skips the increment, so v still numbers the first variable that differs
        // when the messages below use it.
        if (kind != 0) break;
    }
    if (kind == 0) return;
    result = "no";
    zkto("\\n  ??ERROR reading old economic environment.", errmes);
    if (!errmes.failed()) zkto1(" Some information on the old file '%t'", fileName, 0, errmes);
    if (!errmes.failed()) zkto(" is incompatible with the corresponding", errmes);
    if (!errmes.failed()) zkto1(" information on the original '%t' file.", source, 0, errmes);
    if (failed("COMPAT", errmes)) return;
    if (kind == 1) {
        zkto2(" The '%t' file shows the model has %i vector variables", "\\x", source, " ", model.zvinc1.NUMCVC, 0,
              errmes);
        if (!errmes.failed()) zkto1("  but the information on old file '%t'", fileName, 0, errmes);
        if (!errmes.failed()) zkto1(" is that there are %i vector variables.", " ", clstat.oldNvar, errmes);
    } else if (kind == 2) {
        zkto2(" The '%t' file indicates that variable number %i", "\\x", source, " ", v, 0, errmes);
        if (!errmes.failed()) zkto1(" has name '%t'", layout.zvinc1.cvcnam(v), 0, errmes);
        if (!errmes.failed()) zkto1("  but the information on old file '%t'", fileName, 0, errmes);
        if (!errmes.failed()) zkto1(" is that its name is '%t'.", closure.ovname(v), 0, errmes);
    } else {
        zkto2("\\n The '%t' file indicates that variable '%t'", "\\x", source, layout.zvinc1.cvcnam(v), 0, 0, errmes);
        if (!errmes.failed()) zkto1(" has length %i", " ", layout.zvinc1.cvcncp(v), errmes);
        if (!errmes.failed()) zkto1("  but the information on old file '%t'", fileName, 0, errmes);
        if (!errmes.failed()) zkto1(" is that its length is %i", " ", closure.oncomp(v), errmes);
    }
    if (errmes.failed()) peret("COMPAT");
}

// The variables on the file must already agree with those of the model, since v indexes excmp from
// the file and cvcncp from the model alike. For a variable of 5 components with 2 and 4 exogenous,
// endcmp becomes 3 and endlst receives 1, 3 and 5.
void opptr(const ModelDescription& model, const ModelLayout& layout, ClosureColumns& closure,
           const Zvinc5SimulationRecord& simulation, VecView<int32_t> work, ClosureRecord& clstat, Status& errmes)
{
    constexpr TextView name("OPPTR");
    clstat.nendo = 0;
    int32_t position = 0;
    for (int32_t v = 1; v <= model.zvinc1.NUMCVC; ++v) {
        const int32_t n = layout.zvinc1.cvcncp(v);
        closure.endcmp(v) = n - closure.excmp(v);
        // A variable wholly on one side has no list entries on either: endcmp is then 0 or n, and
        // neither `position` nor nendo moves.
        if (closure.excmp(v) <= 0 || closure.excmp(v) >= n) continue;
        if (n > work.size() || position + closure.excmp(v) > clstat.nexo ||
            position + closure.excmp(v) > closure.exlst.size())
            return fault::fail(name, "E-addition check failed", errmes, fault::internal);
        // `work` holds one flag per component and is used again for each variable, so the flags of
        // the one before must be wiped.
        std::fill_n(&work(1), n, 0);
        for (int32_t b = 1; b <= closure.excmp(v); ++b) {
            const int32_t c = closure.exlst(position + b);
            // An entry outside 1 to n sets no flag, which the count test below turns into an
            // error. With n = 5 and entries 2 and 9, endcmp is 3 but four components stay
            // unflagged. A repeated entry shows up the same way.
            if (c >= 1 && c <= n) work(c) = 1;
        }
        position += closure.excmp(v);
        const int32_t before = clstat.nendo;
        for (int32_t c = 1; c <= n; ++c) {
            if (work(c) != 0) continue;
            // The new count is checked against the smaller of MMLIST and the real length of endlst
            // before the entry is stored.
            incpar(++clstat.nendo, std::min<int32_t>(simulation.MMLIST, static_cast<int32_t>(closure.endlst.size())),
                   "MMLIST", errmes);
            if (failed(name, errmes)) return;
            closure.endlst(clstat.nendo) = c;
        }
        if (clstat.nendo - before != closure.endcmp(v)) {
            return fault::fail(name, "E-addition check failed", errmes, fault::plain);
        }
    }
}
