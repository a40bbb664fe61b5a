// An element name as an argument of a write or display statement (tbscen): found among
// the fixed elements of the set the argument ranges over or, when that set's elements are
// only known at run time, represented by a one-element set that is a subset of it, made
// (with its element, its "st" group, the subset relation and its "ss" group) on first use
// and found again afterwards. Writes the set, subset and group tables (zvinc5) and the
// element store after TPSTEL.
#include <algorithm>
#include <string>
#include <string_view>

#include "extra/extra.h"
#include "foundation/errtrace.h"
#include "foundation/textlen.h"
#include "foundation/utilities.h"

namespace {

constexpr int32_t kChainCapacity = 30;
// Element statuses of sets whose elements are formed only at run time, so that the element
// file the statements are checked against does not hold them: read ('r'), derived from
// other sets ('=', 'C', 'U', 'I', 'p', 'F', 'R'), and 'k', the status the model tables give
// a set that the model's own SET statement forms (such as one read from the data) until
// run set-up marks every set's elements known.
constexpr const char* kRunTimeStatuses = "r=CUIpFRk";
constexpr int32_t kLastCounter = 99999;

void semantic(int32_t position, const Statement& st, TextView t1, TextView t2, TextView s1, Status& errmes)
{
    tbsme2(position, st, errmes);
    if (!errmes.failed()) tbsmsg(t1, t2, "\\x", s1, " ", " ", 0, 0, st.parser.units1, errmes);
}

bool isSubsetOf(const Statement& st, int32_t small, int32_t big, TextView postsim, Status& errmes)
{
    const Zvinc5Layout& sets = st.pass.layout.zvinc5;
    bool subset = false;
    int32_t length = 0;
    int32_t chain[kChainCapacity] = {};
    tbsmis(small, big, {skippedRelations(postsim[0] == 'n', st.model), sets.NUMSS, sets.NUMSS,
                        sets.ssltsn, sets.ssbgsn},
           subset, length, {kChainCapacity, "MSSDEC declared locally in TBSCEN", 0, vecView(chain, kChainCapacity)},
           errmes);
    return subset;
}

// The first one-element set of fixed element `element` (a subset of `big` when `big` is
// not 0), post-simulation sets left out while `postsim` is "n"; 0 when none.
int32_t oneElementSet(const Statement& st, TextView element, int32_t big, TextView postsim, Status& errmes)
{
    const Zvinc5Layout& sets = st.pass.layout.zvinc5;
    for (int32_t s = 1; s <= sets.NUMST; ++s) {
        if (postsim[0] == 'n' && st.model.zvinc5.stpostsim(s)[0] == 'y') continue;
        if (sets.stelst(s)[0] != 'f' || sets.szub(s) != 1) continue;
        if (tbsepos(st.pass.layout, s, element, st.parser.units1, errmes) != 1) {
            if (errmes.failed()) return 0;
            continue;
        }
        if (big == 0 || isSubsetOf(st, s, big, postsim, errmes)) return s;
        if (errmes.failed()) return 0;
    }
    return 0;
}

void addSubset(const Statement& st, int32_t small, int32_t big, Status& errmes)
{
    Zvinc5Layout& sets = st.pass.layout.zvinc5;
    Zvinc5Description& declared = st.model.zvinc5;
    incpar(sets.NUMSS + 1, sets.MMNSS, "MMNSS", errmes);
    if (!errmes.failed()) incpar(declared.NUMIG + 1, declared.MMNIG, "MMNIG", errmes);
    if (errmes.failed()) return;
    ++sets.NUMSS;
    sets.ssltsn(sets.NUMSS) = small;
    sets.ssbgsn(sets.NUMSS) = big;
    declared.ssenfn(sets.NUMSS) = 0;
    declared.ssenhd(sets.NUMSS).blank();
    declared.sspostsim(sets.NUMSS) = st.parser.tbsdc2.POSTSIM;
    declared.igtp(++declared.NUMIG) = "ss";
}

// "S@" and the first 10 characters of the element, or the first free "S@xxxx1" ...
// "S@99999"; false when all are taken (reported).
bool freeName(const Zvinc5Layout& sets, TextView element, FText<12>& name, const Units1Record& units1, Status& errmes)
{
    auto taken = [&](TextView candidate) {
        bool found = false;
        int32_t at = 0;
        gicfd(candidate, sets.MMNST, sets.stnm, 1, sets.NUMST, found, at, errmes);
        return found;
    };
    name = "S@";
    name.sub(3, 12) = element.sub(1, std::min(element.len(), 10));
    if (!taken(name) || errmes.failed()) return !errmes.failed();
    for (int32_t counter = 1; counter <= kLastCounter; ++counter) {
        std::string digits = std::to_string(counter);
        name = "S@" + std::string(5 - digits.size(), 'x') + digits;
        if (!taken(name) || errmes.failed()) return !errmes.failed();
    }
    tbsmsg(" Too many elements of run-time sets used in FRIND Input file", "\\x", "\\x", " ", " ", " ", 0, 0, units1,
           errmes);
    if (!errmes.failed()) errmes = "E - Element set names exhausted";
    return false;
}

// A new one-element set of `element`, shaped after `expected`; 0 on failure.
int32_t newOneElementSet(const Statement& st, TextView element, int32_t expected, Status& errmes)
{
    ModelLayout& layout = st.pass.layout;
    Zvinc5Layout& sets = layout.zvinc5;
    Zvinc5Description& declared = st.model.zvinc5;
    YqtpeiRecord& yqtpei = st.pass.yqtpei;
    incpar(sets.NUMST + 1, sets.MMNST, "MMNST", errmes);
    if (!errmes.failed()) incpar(declared.NUMIG + 1, declared.MMNIG, "MMNIG", errmes);
    if (!errmes.failed() && st.parser.units1.ELTUN == 0)
        incpar(yqtpei.TPSTEL + 1, layout.zvinc3.MMEL, "MMSTEL", errmes);
    FText<12> name;
    if (errmes.failed() || !freeName(sets, element, name, st.parser.units1, errmes)) return 0;
    tbspel(layout.zvinc3, yqtpei.TPSTEL + 1, element, st.parser.units1, errmes);
    if (errmes.failed()) return 0;
    const int32_t n = ++sets.NUMST;
    sets.stnm(n) = name;
    declared.stlb(n) = "Set " + name.str() + "for element " + element.str();
    sets.stelst(n) = "f";
    sets.szub(n) = 1;
    sets.ssz(n) = 1;
    sets.elad(n) = ++yqtpei.TPSTEL;
    sets.sttp(n) = sets.sttp(expected);
    declared.stelfn(n) = 0;
    declared.stelhd(n).blank();
    declared.stistm(n).blank();
    declared.stiscn(n) = declared.stiecn(n) = -1;
    declared.stisin(n) = declared.stiein(n) = 0;
    declared.stpostsim(n) = st.parser.tbsdc2.POSTSIM;
    declared.igtp(++declared.NUMIG) = "st";
    return n;
}

// An element of a set whose elements are known only at run time: its one-element set.
void runTimeElement(const Statement& st, TextView element, int32_t expected, int32_t& set, TextView postsim,
                    Status& errmes)
{
    set = oneElementSet(st, element, expected, postsim, errmes);
    if (set != 0 || errmes.failed()) return;
    set = oneElementSet(st, element, 0, postsim, errmes);
    if (set == 0 && !errmes.failed()) set = newOneElementSet(st, element, expected, errmes);
    if (set != 0 && !errmes.failed()) addSubset(st, set, expected, errmes);
}

}  // namespace

void tbscen(TextView element, int32_t expected, int32_t& position, int32_t& foundSet, TextView postsim,
            int32_t markPosition, const Statement& st, Status& errmes)
{
    const Zvinc5Layout& sets = st.pass.layout.zvinc5;
    position = 0;
    foundSet = 0;
    const char status = sets.stelst(expected)[0];
    if (status == 'f') {
        position = tbsepos(st.pass.layout, expected, element, st.parser.units1, errmes);
        if (position != 0) foundSet = expected;
        else if (!errmes.failed())
            semantic(markPosition, st, " Expected an element of the set '%t'.", "\\x", sets.stnm(expected), errmes);
    } else if (status == 'u') {
        semantic(markPosition, st, " No elements of the set '%t' have been declared.", "\\x", sets.stnm(expected),
                 errmes);
    } else if (status == 'i') {
        semantic(markPosition, st, " Intertemporal elements of intertemporal sets are not",
                 "\\n  allowed as arguments. See section 4.2.4 of ZKD-2.", " ", errmes);
    } else if (std::string_view(kRunTimeStatuses).find(status) != std::string_view::npos) {
        runTimeElement(st, element, expected, foundSet, postsim, errmes);
        if (foundSet != 0) position = 1;
    } else {
        tbsmsg("\\n \\%\\% STELST(EXSETN)=%t", "\\x", "\\x", sets.stelst(expected), " ", " ", 0, 0, st.parser.units1,
               errmes);
        if (!errmes.failed()) tbsint("TBSCEN", "E-Unexpected STELST", st.parser.units1, errmes);
        return;
    }
    if (errmes.failed()) peret("TBSCEN");
}
