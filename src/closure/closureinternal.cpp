// The shared helpers of the closure operations (closureinternal.h).
#include "closure/closureinternal.h"

#include <cstdlib>

#include "closure/closure.h"
#include "foundation/compnames.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "tables/memory.h"
#include "tables/modeltables.h"

int32_t wordPosition(const ZkcmRecord& cm, int32_t statement, int32_t next, TextView word)
{
    // A number outside 1 to ncmst gives position 1 instead of reading past the statement table, so
    // the error marker still has a place to go.
    if (statement < 1 || statement > cm.ncmst) return 1;
    // The stored start may carry a minus sign, hence the abs. Offset `next` is store position
    // start + next - 1, one past the word, and taking off the word's length gives its first
    // character: start 101, `next` 5 and a word of 4 characters give 101 + 5 - 4 - 1 = 101.
    return std::abs(cm.cmst(statement)) + next - trimmedLength(word) - 1;
}

std::string componentText(const ModelDescription& model, const ModelLayout& layout, int32_t v, int32_t cmpno,
                          Status& errmes)
{
    FText<130> text;
    int32_t length = 0;
    zkcta2(v, cmpno, model.zvinc1.NUMCVC, layout.zvinc1.cvcnam, layout.zvinc1.cvcnin, layout.zvinc1.cvcstn,
           layout.zvinc5.ssz, layout.zvinc5.stelst, layout.zvinc5.elad, layout.zvinc3.stel, ",", false, text, length,
           errmes);
    return text.view().sub(1, length).str();
}

bool isWord(TextView text, TextView word) { return sameTextIgnoringCase(text.trimmed(), word); }

ClosureOnFile closureOnFile(const ClosureRun& run, const ModelDescription& model, const ModelLayout& layout,
                            const ClosureColumns& closure, const ClosureRecord& clstat)
{
    ClosureOnFile c;
    c.modelName = run.modelName;
    c.version = run.version;
    c.identifier = run.identifier;
    c.nvar = model.zvinc1.NUMCVC;
    c.names = layout.zvinc1.cvcnam;
    c.components = layout.zvinc1.cvcncp;
    c.exoPointers = closure.excmp;
    c.nexoList = clstat.nexo;
    c.exoList = closure.exlst;
    c.endoPointers = closure.endcmp;
    c.nendoList = clstat.nendo;
    c.endoList = closure.endlst;
    return c;
}

bool Reporter::fail(TextView status)
{
    // An error already held in errmes is kept and passed on; the new status does not replace it.
    if (!failed(routine, errmes)) fault::fail(routine, status, errmes, fault::plain);
    return false;
}

bool Reporter::traced()
{
    peret(routine);
    return false;
}

void Reporter::say(TextView t1, TextView t2, TextView s1, TextView s2, int32_t i1, float r1)
{
    // Writes nothing once errmes holds an error, so several lines can be written in a row and the
    // outcome tested once, at `fail`.
    if (!errmes.failed()) zktog("t", 0, t1, t2, "\\x", s1, s2, " ", i1, 0, r1, 0.0f, errmes);
}
