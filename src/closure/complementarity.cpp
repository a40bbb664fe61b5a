// Complementarity variables in the closure (yqcpbc): the starting point of every closure
// (all marks "u", all counts 0) and, in a model with complementarities, the closure the
// system gives its own variables: "$del_Comp" and the first variable of each complementarity
// exogenous, the others endogenous. Reads the variable tables and the complementarity table
// (zvcomp::cpint, fields 7, 4, 9 and 11); writes sbset1, excmp and endcmp.
#include <string>

#include "closure/closure.h"
#include "closure/closureinternal.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "foundation/utilities.h"
#include "tables/memory.h"
#include "tables/modeltables.h"

namespace {

constexpr TextView kName("YQCPBC");

// Forces the variable named `name` exogenous ('x') or endogenous ('n').
void force(const ModelDescription& model, const ModelLayout& layout, ClosureColumns& closure, TextView name, char mark,
           Status& errmes)
{
    bool found = false;
    int32_t v = 0;
    gicfd(name, model.zvinc1.NUMCVC, layout.zvinc1.cvcnam, 1, model.zvinc1.NUMCVC, found, v, errmes);
    if (failed(kName, errmes)) return;
    if (!found) return fault::fail(kName, "E-Comp variable not found in condensed", errmes, fault::internal);
    closure.excmp(v) = mark == 'x' ? layout.zvinc1.cvcncp(v) : 0;
    closure.endcmp(v) = mark == 'x' ? 0 : layout.zvinc1.cvcncp(v);
    for (int32_t c = 1; c <= layout.zvinc1.cvcncp(v); ++c) closure.sbset1(closure.colbfc(v) + c)[0] = mark;
    zkto2(" (All components of complementarity variable \"%t\"", "\\n  automatically set %t.)", name,
          mark == 'x' ? TextView("exogenous") : TextView("endogenous"), 0, 0, errmes);
    if (errmes.failed()) peret(kName);
}

// Forces variable number `var` of the full tables, which must be condensed.
void forceModelVariable(const ModelDescription& model, const ModelLayout& layout, ClosureColumns& closure, int32_t var,
                        char mark, Status& errmes)
{
    if (var < 1 || var > model.zvinc1.NUMVC)
        return fault::fail(kName, "E-Comp variable not found in condensed", errmes, fault::internal);
    if (model.zvinc1.vcstat(var)[0] != 'c') {
        const std::string but =
            "  But variable \"" + model.zvinc1.vcnam(var).trimmedStr() + "\" is not in the condensed system.";
        zkto2("\\%\\% System-initiated variables associated with\\n%t.",
              "    complementarities must be left in the condensed system.", but, " ", 0, 0, errmes);
        if (failed(kName, errmes)) return;
        return fault::fail(kName, "E-Complementarity variable condensed out", errmes, fault::plain);
    }
    force(model, layout, closure, model.zvinc1.vcnam(var), mark, errmes);
}

}  // namespace

void yqcpbc(const ModelDescription& model, const ModelLayout& layout, ClosureColumns& closure, bool commandFile,
            Status& errmes)
{
    if (model.zvcomp.NUMCP > 0 && !commandFile) {
        zkto2("\\n \\%\\% A Command file must be used when there are\\n%s\\n", "\\x",
              "  Complementarity statements in the model.", " ", 0, 0, errmes);
        if (failed(kName, errmes)) return;
        return fault::fail(kName, "E-Command file must be used", errmes, fault::plain);
    }
    int32_t total = 0;
    inttot(model.zvinc1.NUMCVC, model.zvinc1.NUMCVC, layout.zvinc1.cvcncp, total, errmes);
    if (failed(kName, errmes)) return;
    if (total > closure.sbset1.count()) return fault::fail(kName, "E-DSSET not large enough", errmes, fault::internal);
    for (int32_t i = 1; i <= total; ++i) closure.sbset1(i)[0] = 'u';
    for (int32_t v = 1; v <= model.zvinc1.NUMCVC; ++v) closure.excmp(v) = closure.endcmp(v) = 0;
    if (model.zvcomp.NUMCP <= 0) return;
    force(model, layout, closure, "$del_Comp", 'x', errmes);
    for (int32_t i = 1; i <= model.zvcomp.NUMCP && !errmes.failed(); ++i) {
        forceModelVariable(model, layout, closure, model.zvcomp.cpint(7, i), 'x', errmes);
        if (!errmes.failed()) forceModelVariable(model, layout, closure, model.zvcomp.cpint(4, i), 'n', errmes);
        for (int32_t field : {9, 11}) {
            if (!errmes.failed() && model.zvcomp.cpint(field, i) != 0)
                forceModelVariable(model, layout, closure, model.zvcomp.cpint(field, i), 'n', errmes);
        }
    }
}
