// Product and ranked set element names. `yqelpr` names every pair of a product set from
// shortened parts of the two element names joined by "_" (in the element store `stel`,
// or as records of the EL2 element file); `yqstrnk` orders the names of a set by ranking
// values. The SET executor's steps for 'p' and 'R' sets choose the sets and the values.
// Writes the element store of the layout; the ranking values come from coefficient memory
// or the solution of the pass's tables.
#include <algorithm>

#include "extra/extra.h"
#include "foundation/errtrace.h"
#include "foundation/messages.h"
#include "foundation/runrecords.h"
#include "foundation/textlen.h"
#include "foundation/utilities.h"
#include "model/executors/executors.h"
#include "model/executors/setforming.h"
#include "model/executors/stmtrecords.h"
#include "model/stores/stores.h"
#include "tables/memory.h"
#include "tables/tablerecords.h"

namespace {

constexpr TextView kYqelpr = "YQELPR";
constexpr TextView kYqst = "YQST";

// Name `address` of the store (unit 0) or of the EL2 file on `unit`.
bool getName(const Zvinc3Record& names, int32_t unit, int32_t address, FText<12>& name, Status& errmes)
{
    if (unit == 0) {
        name = names.stel(address);
        return true;
    }
    tbgtrc(unit, address, name, errmes);
    return !errmes.failed();
}

bool putName(Zvinc3Record& names, int32_t unit, int32_t address, TextView name, Status& errmes)
{
    if (unit == 0) {
        names.stel(address) = name;
        return true;
    }
    tbptrc(unit, address, name, errmes);
    return !errmes.failed();
}

bool longestName(const Zvinc3Record& names, int32_t unit, int32_t address, int32_t n, int32_t& longest,
                 Status& errmes)
{
    longest = 0;
    for (int32_t i = 1; i <= n; ++i) {
        FText<12> name;
        int32_t length = 0;
        if (!getName(names, unit, address + i - 1, name, errmes)) return false;
        tbsll(name, length, errmes);
        longest = std::max(longest, length);
    }
    return true;
}

// One part of a product name: the element's name, or, when shortened, the set's initial
// in capitals and the element's number followed by the rest of the name.
std::string productPart(TextView element, TextView setName, int32_t number, int32_t room, bool shortened,
                        Status& errmes)
{
    std::string part = element.str();
    if (shortened) {
        FText<1> initial = setName.sub(1, 1);
        tbtrcs(initial, "UPPER", errmes);
        FText<12> digits;
        int32_t d = 0;
        zkpitc(number, digits, d, errmes);
        const std::string code = initial.str() + digits.str().substr(0, static_cast<std::size_t>(d));
        bool equal = false;
        iccheq(element.sub(1, d + 1), TextView(code), equal);
        part = equal ? code + element.from(d + 2).str() : code + element.str();
        part.resize(12, ' ');
    }
    int32_t length = 0;
    tbsll(part, length, errmes);
    return part.substr(0, static_cast<std::size_t>(std::min(length, room)));
}

// The store holds every name the call reads or writes.
bool storeHolds(const Zvinc3Record& names, int32_t address, int64_t n, Status& errmes)
{
    if (n == 0) return true;
    tstlei(1, address, "E 1 501", errmes);
    if (!errmes.failed())
        tstlei(static_cast<int32_t>(std::min<int64_t>(address + n - 1, INT32_MAX)), names.MMEL, "E 1 502", errmes);
    return !errmes.failed();
}

// The ranking values of the statement, or none on a pass where an extra statement's
// coefficient has no values (`take` false).
bool rankingValues(const SetContext& context, TextView type, const SetStatement& s, int32_t n,
                   VecView<float>& values, bool& take, Status& errmes)
{
    const ModelLayout& layout = context.pass.layout;
    CoefficientMemory& memory = context.pass.coefficients;
    take = true;
    if (s.IEIN < 0) {
        const Simres0Record& solution = memory.simres0;
        const int32_t start = layout.zvinc1.vcwkst(-s.IEIN);
        if (start < 1 || static_cast<int64_t>(start) + n - 1 > solution.DSMRES ||
            static_cast<int64_t>(start) + n - 1 > solution.simres.size()) {
            internalError(kYqst, "E-No solution values for ranked set", errmes);
            return false;
        }
        values = vecView(solution.simres.data() + start - 1, n);
        return true;
    }
    const int32_t c = s.IEIN;
    int32_t size = 0;
    yqcvsiz(context.model.zvinc1, layout, "cs", c, size, errmes);
    if (errmes.failed()) return peret(kYqst), false;
    if (size != n) {
        refuseDamagedField(s.unit, type, "ranking coefficient", c, kYqst, errmes);
        return false;
    }
    Zvinc4Record& ordinary = memory.zvinc4;
    if (sameText(type, "yq")) {
        zvinc4::allrcm(ordinary, "?", std::max(1, n), context.fill, errmes);
        if (!errmes.failed())
            vask_c3::ssctri(context.model.zvinc1, layout.zvinc5, layout.zvinc5.MMNST, layout.zvinc5.ssz, c, ordinary.DRCMEM, ordinary.rcmem, ordinary.DICMEM,
                            ordinary.icmem, errmes);
        if (errmes.failed()) return peret(kYqst), false;
        values = vecView(ordinary.rcmem.data(), n);
        return true;
    }
    const RunRecords& records = context.records;
    const bool prelim = records.yqprei.PRELIM != 0;
    if (!prelim && records.yqpostsim1.POSTSIMPASS2 == 0) return take = false, true;
    Vec<float>& reals = prelim ? ordinary.rcmem : memory.psimmod2.rcmemps;
    const int32_t length = prelim ? ordinary.DRCMEM : memory.psimmod2.DRCMEMPS;
    const int32_t position = context.model.zvinc1.cspos(c);
    if (position < 1 || static_cast<int64_t>(position) + n - 1 > length) {
        internalError(kYqst, "E-Unexpected CSWKST(IEIN)", errmes);
        return false;
    }
    values = vecView(reals.data() + position - 1, n);
    return true;
}

}  // namespace

void yqelpr(Zvinc3Record& names, int32_t unit, TextView firstSetName, TextView secondSetName,
            TextView /*productSetName*/, int32_t a1, int32_t a2, int32_t ap, int32_t s1, int32_t s2, bool& ok,
            TextRef firstElement, TextRef secondElement, int32_t& i, int32_t& j, Status& errmes)
{
    ok = true;
    if (unit == 0 && (!storeHolds(names, a1, s1, errmes) || !storeHolds(names, a2, s2, errmes) ||
                      !storeHolds(names, ap, static_cast<int64_t>(s1) * s2, errmes)))
        return peret(kYqelpr);
    int32_t m1 = 0, m2 = 0;
    if (!longestName(names, unit, a1, s1, m1, errmes) || !longestName(names, unit, a2, s2, m2, errmes))
        return peret(kYqelpr);
    int32_t l1 = m1, l2 = m2;
    bool short1 = false, short2 = false;
    if (m1 + m2 > 11) {
        if (m1 <= 5) l2 = 11 - m1, short2 = true;
        else if (m2 <= 5) l1 = 11 - m2, short1 = true;
        else l1 = 6, l2 = 5, short1 = short2 = true;
    }
    for (int32_t jj = 1; jj <= s2; ++jj) {
        FText<12> second;
        if (!getName(names, unit, a2 + jj - 1, second, errmes)) return peret(kYqelpr);
        const std::string part2 = productPart(second, secondSetName, jj, l2, short2, errmes);
        for (int32_t ii = 1; ii <= s1; ++ii) {
            FText<12> first;
            if (!getName(names, unit, a1 + ii - 1, first, errmes)) return peret(kYqelpr);
            const FText<12> name(TextView(productPart(first, firstSetName, ii, l1, short1, errmes) + "_" + part2));
            const int32_t k = (jj - 1) * s1 + ii;
            for (int32_t q = 1; ok && q < k; ++q) {
                FText<12> earlier;
                if (!getName(names, unit, ap + q - 1, earlier, errmes)) return peret(kYqelpr);
                bool equal = false;
                iccheq(name, earlier, equal);
                if (!equal) continue;
                ok = false;
                firstElement = first;
                secondElement = second;
                i = ii;
                j = jj;
            }
            if (!putName(names, unit, ap + k - 1, name, errmes)) return peret(kYqelpr);
        }
    }
}

void yqstrnk(Zvinc3Record& names, int32_t n, int32_t descending, int32_t rankedFrom, int32_t rankedTo,
             VecView<float> values, Status& errmes)
{
    constexpr TextView kYqstrnk = "YQSTRNK";
    if (!storeHolds(names, rankedFrom, n, errmes) || !storeHolds(names, rankedTo, n, errmes)) return peret(kYqstrnk);
    Vec<float> RankedValues;
    Vec<int32_t> RankedSet2OrigSet;
    if (RankedValues.allocate({n}) != 0 || RankedSet2OrigSet.allocate({n}) != 0) {
        zkaerr(1, errmes);
        return peretm(kYqstrnk, errmes);
    }
    zkrank(n, descending != 0, values, RankedValues, RankedSet2OrigSet, errmes);
    if (errmes.failed()) return peret(kYqstrnk);
    std::vector<FText<12>> ranked;
    for (int32_t k = 1; k <= n; ++k) ranked.emplace_back(names.stel(rankedFrom + RankedSet2OrigSet(k) - 1));
    for (int32_t k = 1; k <= n; ++k) names.stel(rankedTo + k - 1) = ranked[static_cast<std::size_t>(k - 1)];
}

void productSetNames(ModelLayout& layout, TextView type, const SetStatement& s, int32_t setNo, Status& errmes)
{
    const Zvinc5Layout& sets = layout.zvinc5;
    if (!operandNamed(s.unit, layout, type, s.first, "first set", kYqst, errmes) ||
        !operandNamed(s.unit, layout, type, s.second, "second set", kYqst, errmes))
        return;
    growStore(layout.zvinc3, static_cast<int64_t>(sets.elad(setNo)) + sets.ssz(setNo) - 1, errmes);
    if (errmes.failed()) return peret(kYqst);
    bool ok = true;
    FText<12> first, second;
    int32_t i = 0, j = 0;
    yqelpr(layout.zvinc3, 0, sets.stnm(s.first), sets.stnm(s.second), sets.stnm(setNo), sets.elad(s.first),
           sets.elad(s.second), sets.elad(setNo), sets.ssz(s.first), sets.ssz(s.second), ok, first, second, i, j,
           errmes);
    if (errmes.failed()) return peret(kYqst);
    if (ok) return;
    Status own;
    zktog("t", 0, " Unable to allocate names for elements of Set product.",
          "\\n [Problem occurs with element \"%t\" (number %i) of first",
          "\\n   set, and element \"%t\" (number %i) of second set.]", first, second, " ", i, j, 0.0f, 0.0f, own);
    errmes = "E-Product not set up";
    peretm(kYqst, errmes);
}

void rankedSetNames(const SetContext& context, TextView type, const SetStatement& s, int32_t setNo,
                    Status& errmes)
{
    ModelLayout& layout = context.pass.layout;
    const Zvinc5Layout& sets = layout.zvinc5;
    const int32_t r = s.startInteger;
    if (!operandNamed(s.unit, layout, type, r, "set ranked", kYqst, errmes)) return;
    const int32_t n = sets.ssz(r);
    growStore(layout.zvinc3, static_cast<int64_t>(sets.elad(setNo)) + n, errmes);
    if (errmes.failed()) return peret(kYqst);
    if (s.IEIN == 0) return internalError(kYqst, "E-Unexpected IEIN value for ranked set", errmes);
    VecView<float> values;
    bool take = true;
    if (!rankingValues(context, type, s, n, values, take, errmes) || !take) return;
    const bool descending = s.ISTEM == "d";
    if (!descending && !(s.ISTEM == "u")) {
        return internalError(kYqst, "E-Unexpected ISTEM value for Set Ranked:" + s.ISTEM.str(), errmes);
    }
    if (n == 0) return;
    yqstrnk(layout.zvinc3, n, descending ? 1 : 0, sets.elad(r), sets.elad(setNo), values, errmes);
    if (errmes.failed()) peret(kYqst);
}
