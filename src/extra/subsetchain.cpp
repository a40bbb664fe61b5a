// Whether one set is a subset of another (tbsmis, tbsmns): a depth-first search over the
// declared subset relations in increasing number, which never follows a relation back to a
// set already on the chain; relations marked 'y' in the caller's letters are not followed.
#include "extra/extra.h"
#include "foundation/fault.h"

#include <algorithm>

#include "foundation/errtrace.h"

namespace {

// The chain entry d (1-based depth) of the caller's chain.
int32_t& entry(VecView<int32_t> chain, int32_t offset, int32_t d) { return chain(offset + d); }

// Whether relation k can extend a chain whose set is s, with entries 1..staying kept.
bool usable(int32_t k, int32_t s, int32_t A, TextListView skipped, VecView<int32_t> ssltsn, VecView<int32_t> ssbgsn,
            VecView<int32_t> chain, int32_t offset, int32_t staying)
{
    if (k > ssltsn.size() || k > ssbgsn.size() || ssltsn(k) != s || ssbgsn(k) == A) return false;
    if (k <= skipped.count() && skipped(k)[0] == 'y') return false;
    for (int32_t d = 1; d <= staying; ++d) {
        const int32_t t = entry(chain, offset, d);
        if (t >= 1 && t <= ssltsn.size() && ssltsn(t) == ssbgsn(k)) return false;
    }
    return true;
}

}  // namespace

void tbsmns(int32_t A, int32_t& depth, const SubsetRelations& relations, const SubsetChain& store, bool& found,
            Status& errmes)
{
    const auto [skipped, declared, n, ssltsn, ssbgsn] = relations;
    const auto [capacity, capacityName, offset, chain] = store;
    (void)declared;
    found = false;
    if (n <= 0) return;
    if (depth < 0) {
        return fault::fail("TBSMNS", "E-CURLEV must not be negative", errmes, fault::plain);
    }
    const int32_t current = depth == 0 ? A : ssbgsn(entry(chain, offset, depth));
    for (int32_t k = 1; k <= n; ++k) {
        if (!usable(k, current, A, skipped, ssltsn, ssbgsn, chain, offset, depth)) continue;
        incpar(offset + depth + 1, std::min<int32_t>(capacity, static_cast<int32_t>(chain.size())), capacityName,
               errmes);
        if (failed("TBSMNS", errmes)) return;
        entry(chain, offset, ++depth) = k;
        found = true;
        return;
    }
    while (depth > 0) {
        const int32_t t = entry(chain, offset, depth);
        for (int32_t k = t + 1; k <= n; ++k) {
            if (!usable(k, ssltsn(t), A, skipped, ssltsn, ssbgsn, chain, offset, depth - 1)) continue;
            entry(chain, offset, depth) = k;
            found = true;
            return;
        }
        --depth;
    }
}

void tbsmis(int32_t A, int32_t B, const SubsetRelations& relations, bool& isSubset, int32_t& length,
            const SubsetChain& store, Status& errmes)
{
    const VecView<int32_t> ssbgsn = relations.ssbgsn, chain = store.chain;
    const int32_t offset = store.offset;
    isSubset = A == B;
    length = 0;
    if (isSubset) return;
    SubsetRelations searched = relations;
    searched.n = std::min<int32_t>(relations.n,
                                   static_cast<int32_t>(std::min(relations.ssltsn.size(), relations.ssbgsn.size())));
    int32_t depth = 0;
    for (;;) {
        bool found = false;
        tbsmns(A, depth, searched, store, found, errmes);
        if (failed("TBSMIS", errmes)) return;
        if (!found) return;
        if (ssbgsn(entry(chain, offset, depth)) == B) {
            isSubset = true;
            length = depth;
            return;
        }
    }
}
