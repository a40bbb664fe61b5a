// Name lookups and set relations of the extra-statement parser: a set by name with its
// post-simulation check (tbsmst), a coefficient or variable by name (tbsmcv), and whether
// one set is a subset of another through a chain of declared subset relations (tbsmis
// with its search step tbsmns). Reads the set, subset, coefficient and variable tables.
#include "extra/extra.h"

#include <string>

#include "foundation/errtrace.h"
#include "foundation/utilities.h"
#include "tables/modeltables.h"

void tbsmst(TextView name, int32_t position, const Statement& st, TextView currentPostsim, int32_t& set,
            Status& errmes)
{
    using namespace zvinc5;
    bool found = false;
    gicfd(name, MMNST, stnm, 1, NUMST, found, set, errmes);
    if (errmes.failed()) return peret("TBSMST");
    if (!found) {
        set = 0;
        tbsme2(position, st, errmes);
        if (!errmes.failed()) tbsmsg(" Unknown set.", "\\x", "\\x", " ", " ", " ", 0, 0, errmes);
        if (errmes.failed()) peret("TBSMST");
        return;
    }
    if (sameText(currentPostsim, "y")) return;
    if (!sameText(currentPostsim, "n")) {
        const std::string status = "E-Unexpected value of CurrentPostsim:" + currentPostsim.str();
        return tbsint("TBSMST", status, errmes);
    }
    if (stpostsim(set)[0] != 'y') return;
    tbsme2(position, st, errmes);
    if (!errmes.failed())
        tbsmsg(" This set \"%t\" is a Postsim one, so is", "  only allowed in Postsim statements.", "\\x", stnm(set),
               " ", " ", 0, 0, errmes);
    if (errmes.failed()) peret("TBSMST");
}

void tbsmcv(TextView name, bool& found, char& kind, int32_t& number, char& postsim, Status& errmes)
{
    using namespace zvinc1;
    postsim = ' ';
    kind = ' ';
    gicfd(name, MMNCS, csnam, 1, NUMCS, found, number, errmes);
    if (errmes.failed()) return peret("TBSMCV");
    if (found) {
        kind = 'c';
        postsim = cspostsim(number)[0] == 'y' ? 'y' : 'n';
        return;
    }
    gicfd(name, MMNVC, vcnam, 1, NUMVC, found, number, errmes);
    if (errmes.failed()) return peret("TBSMCV");
    if (found) kind = 'v';
    else number = 0;
}

namespace {

struct ChainSearch {
    int32_t a;
    bool skipPostsim;
    int32_t n;
    int32_t capacity;
    TextView capacityName;
    int32_t offset;
    int32_t* chain;  // chain[offset + 1 .. offset + depth], 1-based through at()
    int32_t& at(int32_t j) const { return chain[offset + j - 1]; }

    // Relation k leads on from set s without closing a cycle over the first `staying` entries.
    bool usable(int32_t k, int32_t s, int32_t staying) const
    {
        using namespace zvinc5;
        if (skipPostsim && sspostsim(k)[0] == 'y') return false;
        if (ssltsn(k) != s || ssbgsn(k) == a) return false;
        for (int32_t j = 1; j <= staying; ++j)
            if (ssbgsn(k) == ssltsn(at(j))) return false;
        return true;
    }
};

// One step of the depth-first search: a relation appended, or the last one replaced by
// the next usable one, dropping entries that lead nowhere.
void tbsmns(const ChainSearch& s, int32_t& depth, bool& found, Status& errmes)
{
    found = false;
    if (s.n == 0) return;
    if (depth < 0) return tbsint("TBSMNS", "E-CURLEV must not be negative", errmes);
    const int32_t current = depth == 0 ? s.a : zvinc5::ssbgsn(s.at(depth));
    for (int32_t k = 1; k <= s.n; ++k) {
        if (!s.usable(k, current, depth)) continue;
        incpar(s.offset + depth + 1, s.capacity, s.capacityName, errmes);
        if (errmes.failed()) return peret("TBSMNS");
        s.at(++depth) = k;
        found = true;
        return;
    }
    while (depth > 0) {
        const int32_t last = s.at(depth);
        for (int32_t k = last + 1; k <= s.n; ++k) {
            if (!s.usable(k, zvinc5::ssltsn(last), depth - 1)) continue;
            s.at(depth) = k;
            found = true;
            return;
        }
        --depth;
    }
}

}  // namespace

void tbsmis(int32_t a, int32_t b, bool skipPostsim, int32_t n, bool& isSubset, int32_t& length, int32_t capacity,
            TextView capacityName, int32_t offset, int32_t* chain, Status& errmes)
{
    isSubset = a == b;
    length = 0;
    if (isSubset) return;
    const ChainSearch search{a, skipPostsim, n, capacity, capacityName, offset, chain};
    int32_t depth = 0;
    while (true) {
        bool found = false;
        tbsmns(search, depth, found, errmes);
        if (errmes.failed()) return peret("TBSMIS");
        if (!found) return;
        if (zvinc5::ssbgsn(search.at(depth)) == b) {
            isSubset = true;
            length = depth;
            return;
        }
    }
}
