// Product and ranked set element names: the product's pair names come from `yqelpr`
// (extra/extra.h); `yqstrnk` orders the names of a set by ranking values. The SET
// executor's steps for 'p' and 'R' sets choose the sets and the values.
// Writes the element store of the layout; the ranking values come from coefficient memory
// or the solution of the pass's tables.
#include <algorithm>

#include "extra/extra.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "model/executors/runrecords.h"
#include "foundation/textlen.h"
#include "foundation/utilities.h"
#include "model/executors/executors.h"
#include "model/executors/setforming.h"
#include "model/executors/stmtrecords.h"
#include "model/stores/stores.h"
#include "tables/memory.h"
#include "tables/tablerecords.h"

namespace {

// Works out the element names of sets built from other sets and writes them to the layout's
// element store. Both entry points check the operand sets first, then grow the store to cover the
// new set's names, and only then write. The ranked route also needs one value per element:
// rankingValues supplies a view straight into solution or coefficient memory, and yqstrnk turns
// those values into an order and copies the names in that order. Failures travel in the Status
// argument, which is tested after each step that the next one relies on.
constexpr TextView kYqst = "YQST";

// The ranking values of the statement, or none on a pass where an extra statement's
// coefficient has no values (`take` false).
bool rankingValues(const SetContext& context, TextView type, const SetStatement& s, int32_t n,
                   VecView<float>& values, bool& take, Status& errmes)
{
    const ModelLayout& layout = context.pass.layout;
    CoefficientMemory& memory = context.pass.coefficients;
    // Also stays true on failure, so the caller has to test the returned bool as well as this
    // flag.
    take = true;
    // The sign of IEIN picks the source: negative means the solution, at the place given by
    // vcwkst. With IEIN = -4, vcwkst(4) = 11 and n = 3, the view covers places 11 to 13, from
    // simres.data() + 10.
    if (s.IEIN < 0) {
        const Simres0Record& solution = memory.simres0;
        const int32_t start = layout.zvinc1.vcwkst(-s.IEIN);
        if (start < 1 || static_cast<int64_t>(start) + n - 1 > solution.DSMRES ||
            static_cast<int64_t>(start) + n - 1 > solution.simres.size()) {
            fault::fail(kYqst, "E-No solution values for ranked set", errmes, fault::internal);
            return false;
        }
        values = vecView(solution.simres.data() + start - 1, n);
        return true;
    }
    const int32_t c = s.IEIN;
    int32_t size = 0;
    yqcvsiz(context.model.zvinc1, layout, "cs", c, size, errmes);
    if (failed(kYqst, errmes)) return false;
    // Ranking pairs value k with name k, so a coefficient of another size cannot rank this set.
    if (size != n) {
        refuseDamagedField(s.unit, type, "ranking coefficient", c, kYqst, errmes);
        return false;
    }
    Zvinc4Record& ordinary = memory.zvinc4;
    if (sameText(type, "yq")) {
        // At least one place is requested even for an empty set. The values are then taken from
        // place 1 of rcmem, not from the coefficient's usual position.
        zvinc4::allrcm(ordinary, "?", std::max(1, n), context.fill, errmes);
        if (!errmes.failed())
            vask_c3::ssctri(context.model.zvinc1, layout.zvinc5, layout.zvinc5.MMNST, layout.zvinc5.ssz, c, ordinary.DRCMEM, ordinary.rcmem, ordinary.DICMEM,
                            ordinary.icmem, errmes);
        if (failed(kYqst, errmes)) return false;
        values = vecView(ordinary.rcmem.data(), n);
        return true;
    }
    const RunRecords& records = context.records;
    const bool prelim = records.yqprei.PRELIM != 0;
    // No values exist on such a pass. This returns success with take false, so the caller leaves
    // quietly and writes no names.
    if (!prelim && records.yqpostsim1.POSTSIMPASS2 == 0) return take = false, true;
    // The array and its length must come from the same record, or the range test below would guard
    // the wrong memory.
    Vec<float>& reals = prelim ? ordinary.rcmem : memory.psimmod2.rcmemps;
    const int32_t length = prelim ? ordinary.DRCMEM : memory.psimmod2.DRCMEMPS;
    const int32_t position = context.model.zvinc1.cspos(c);
    if (position < 1 || static_cast<int64_t>(position) + n - 1 > length) {
        fault::fail(kYqst, "E-Unexpected CSWKST(IEIN)", errmes, fault::internal);
        return false;
    }
    values = vecView(reals.data() + position - 1, n);
    return true;
}

}  // namespace

// Entry k of RankedSet2OrigSet is the original position of the element ranked k. For names a, b, c
// and a map of 2, 3, 1, the target receives b, c, a.
void yqstrnk(Zvinc3Record& names, int32_t n, int32_t descending, int32_t rankedFrom, int32_t rankedTo,
             VecView<float> values, Status& errmes)
{
    constexpr TextView kYqstrnk = "YQSTRNK";
    if (!elementStoreHolds(names, rankedFrom, n, errmes) || !elementStoreHolds(names, rankedTo, n, errmes)) return peret(kYqstrnk);
    Vec<float> RankedValues;
    Vec<int32_t> RankedSet2OrigSet;
    if (RankedValues.allocate({n}) != 0 || RankedSet2OrigSet.allocate({n}) != 0) {
        zkaerr(1, errmes);
        return peretm(kYqstrnk, errmes);
    }
    zkrank(n, descending != 0, values, RankedValues, RankedSet2OrigSet, errmes);
    if (failed(kYqstrnk, errmes)) return;
    // The names are copied out before the first one is written, so overlapping source and target
    // ranges still give the right result.
    std::vector<FText<12>> ranked;
    for (int32_t k = 1; k <= n; ++k) ranked.emplace_back(names.stel(rankedFrom + RankedSet2OrigSet(k) - 1));
    for (int32_t k = 1; k <= n; ++k) names.stel(rankedTo + k - 1) = ranked[static_cast<std::size_t>(k - 1)];
}

// yqelpr can fail in two ways: through errmes, or by clearing ok when a pair's name could not be
// formed. In the second case the names and numbers of that pair are used in the message.
void productSetNames(ModelLayout& layout, TextView type, const SetStatement& s, int32_t setNo, Status& errmes)
{
    const Zvinc5Layout& sets = layout.zvinc5;
    if (!operandNamed(s.unit, layout, type, s.first, "first set", kYqst, errmes) ||
        !operandNamed(s.unit, layout, type, s.second, "second set", kYqst, errmes))
        return;
    // Growth comes before yqelpr writes. A set starting at 21 with 6 elements needs places up to
    // 26.
    growStore(layout.zvinc3, static_cast<int64_t>(sets.elad(setNo)) + sets.ssz(setNo) - 1, errmes);
    if (failed(kYqst, errmes)) return;
    bool ok = true;
    FText<12> first, second;
    int32_t i = 0, j = 0;
    yqelpr(layout.zvinc3, 0, sets.stnm(s.first), sets.stnm(s.second), sets.stnm(setNo), sets.elad(s.first),
           sets.elad(s.second), sets.elad(setNo), sets.ssz(s.first), sets.ssz(s.second), ok, first, second, i, j,
           errmes);
    if (failed(kYqst, errmes)) return;
    if (ok) return;
    // The message has its own Status, so trouble in printing it does not hide the error raised
    // next.
    Status own;
    zktog("t", 0, " Unable to allocate names for elements of Set product.",
          "\\n [Problem occurs with element \"%t\" (number %i) of first",
          "\\n   set, and element \"%t\" (number %i) of second set.]", first, second, " ", i, j, 0.0f, 0.0f, own);
    fault::fail(kYqst, "E-Product not set up", errmes, fault::plain);
}

void rankedSetNames(const SetContext& context, TextView type, const SetStatement& s, int32_t setNo,
                    Status& errmes)
{
    ModelLayout& layout = context.pass.layout;
    const Zvinc5Layout& sets = layout.zvinc5;
    // For a ranked set, startInteger carries the number of the set being ranked.
    const int32_t r = s.startInteger;
    if (!operandNamed(s.unit, layout, type, r, "set ranked", kYqst, errmes)) return;
    const int32_t n = sets.ssz(r);
    growStore(layout.zvinc3, static_cast<int64_t>(sets.elad(setNo)) + n, errmes);
    if (failed(kYqst, errmes)) return;
    // Zero selects neither source: positive numbers mean a coefficient, negative ones the
    // solution.
    if (s.IEIN == 0) return fault::fail(kYqst, "E-Unexpected IEIN value for ranked set", errmes, fault::internal);
    VecView<float> values;
    bool take = true;
    if (!rankingValues(context, type, s, n, values, take, errmes) || !take) return;
    const bool descending = s.ISTEM == "d";
    if (!descending && !(s.ISTEM == "u")) {
        return fault::fail(kYqst, "E-Unexpected ISTEM value for Set Ranked:" + s.ISTEM.str(), errmes, fault::internal);
    }
    // An empty set leaves only after the statement's fields have been checked, so a bad ISTEM is
    // still reported for it.
    if (n == 0) return;
    yqstrnk(layout.zvinc3, n, descending ? 1 : 0, sets.elad(r), sets.elad(setNo), values, errmes);
    if (errmes.failed()) peret(kYqst);
}
