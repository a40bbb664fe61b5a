// The element store as the extra-statement parser sees it (tbsgel, tbspel): the
// 12-character element names of all sets by position, on the direct-access element-name
// file while it is open (unit ELTUN of the parser's `units1`), otherwise in `stel` of the layout's zvinc3; and the
// lookup of one name among a set's elements.
#include "extra/extra.h"
#include "foundation/fault.h"

#include <algorithm>

#include "foundation/directtext.h"
#include "foundation/errtrace.h"

namespace {

// The most element names the element-name file takes, so that a statement such as
// "(c1 - c999999999)" is refused before it fills the disk.
constexpr int32_t kMostElementsOnFile = 10'000'000;

}  // namespace

void tbsroom(const Zvinc3Record& elements, int32_t last, const Units1Record& units1, Status& errmes)
{
    incpar(last, units1.ELTUN != 0 ? kMostElementsOnFile : elements.MMEL, "MMEL", errmes);
    if (errmes.failed()) peret("TBSROOM");
}

void tbsgel(const Zvinc3Record& elements, int32_t pos, TextRef name, const Units1Record& units1, Status& errmes)
{
    if (units1.ELTUN != 0) {
        FText<12> record;
        tbgtrc(units1.ELTUN, pos, record, errmes);
        if (failed("TBSGEL", errmes)) return;
        name = record;
        return;
    }
    if (pos < 1 || pos > elements.MMEL) return tbsint("TBSGEL", "E-Element position out of range", units1, errmes);
    name = elements.stel(pos);
}

void tbspel(Zvinc3Record& elements, int32_t pos, TextView name, const Units1Record& units1, Status& errmes)
{
    const FText<12> record(name);
    tbsroom(elements, pos, units1, errmes);
    if (failed("TBSPEL", errmes)) return;
    if (units1.ELTUN != 0) {
        tbptrc(units1.ELTUN, pos, record, errmes);
        if (errmes.failed()) peret("TBSPEL");
        return;
    }
    elements.stel(pos) = record;
}

int32_t tbsepos(const ModelLayout& layout, int32_t set, TextView name, const Units1Record& units1, Status& errmes)
{
    const TextView wanted = name.sub(1, std::min(name.len(), 12));
    FText<12> candidate;
    for (int32_t i = 1; i <= layout.zvinc5.szub(set); ++i) {
        tbsgel(layout.zvinc3, layout.zvinc5.elad(set) + i - 1, candidate, units1, errmes);
        if (errmes.failed()) return 0;
        if (sameTextIgnoringCase(candidate, wanted)) return i;
    }
    return 0;
}
