// The second evaluation of the trade, international-flow and national-aggregate
// submatrix procedures: see nationalref.h.
#include "support/nationalref.h"

#include <functional>
#include <map>
#include <stdexcept>
#include <string>

namespace natref {

namespace {

using Idx = std::vector<int32_t>;

// Lists the sets a coefficient is indexed by, in index order with the first varying fastest.
// Reads::C turns this order into an offset, so reordering a list would read other elements,
// without an error as long as the indexes still fit. An empty list is a scalar with one value.
const std::map<int32_t, Idx>& coefficientTable()
{
    static const std::map<int32_t, Idx> table = [] {
        std::map<int32_t, Idx> t;
        const auto put = [&t](std::initializer_list<int32_t> cs, Idx sets) {
            for (int32_t c : cs) t[c] = sets;
        };
        put({1, 2, 13, 14, 42, 45, 317, 350}, {4, 14, 1, 13});
        put({3, 5, 15, 48, 386}, {4, 14, 13});
        put({7, 8}, {4, 14, 1, 13, 5});
        put({9}, {4, 14, 13, 5});
        put({25, 31, 32, 33, 35, 36, 37}, {4});
        put({120, 315, 316, 414}, {4, 13});
        put({128, 129}, {14});
        put({295, 296, 303, 304}, {4, 1, 13});
        put({374, 375, 422}, {4, 15, 13});
        put({342, 343, 376, 377, 408, 409, 410, 411, 461}, {15, 13, 5});
        put({105}, {15, 13});
        put({106}, {15});
        put({58, 60, 62, 66, 76, 79, 93, 107}, {13});
        put({69, 71}, {1});
        put({59, 61, 63, 67, 73, 75, 78, 80, 82, 86, 94, 95, 96, 97, 98, 99, 100, 101, 103, 104, 130}, {});
        return t;
    }();
    return table;
}

const Idx k655 = {1,   2,   3,   13,  14,  15,  31,  32,  33,  35,  36,  37,  42,  45,  48,
                  120, 128, 129, 295, 296, 303, 304, 315, 316, 317, 350, 374, 375, 386, 461};
const Idx k659 = {1,   2,   3,   7,   8,   9,   31,  32,  33,  35,  36,  37,  42,  45, 48,
                  120, 128, 129, 295, 296, 303, 304, 315, 316, 317, 350, 386, 410, 411};

struct Reads {
    const subref::Model& m;
    int32_t N(int32_t set) const { return m.size[static_cast<std::size_t>(set)]; }
    int32_t M(int32_t subset, int32_t e) const { return m.maps.at(subset).at(static_cast<std::size_t>(e - 1)); }
    // The first index varies fastest: with 3 elements in set 15, coefficient 105 at {2, 4} has
    // offset 1 + 3 * 3 = 10. A wrong number of indexes throws std::logic_error and one outside its
    // set std::out_of_range, so a slip in a formula does not quietly read a neighbour. The stored
    // float is widened, which keeps the callers' products in double.
    double C(int32_t c, const Idx& idx) const
    {
        const Idx& sets = coefficientTable().at(c);
        if (sets.size() != idx.size()) throw std::logic_error("index count of " + std::to_string(c));
        std::size_t off = 0, stride = 1;
        for (std::size_t k = 0; k < sets.size(); ++k) {
            if (idx[k] < 1 || idx[k] > N(sets[k])) throw std::out_of_range("index of " + std::to_string(c));
            off += static_cast<std::size_t>(idx[k] - 1) * stride;
            stride *= static_cast<std::size_t>(N(sets[k]));
        }
        return static_cast<double>(m.coef.at(c).at(off));
    }
};

// The row buffer: keep test, exogenous test, append in block 1, merge in later blocks.
struct Buffer {
    const subref::Settings& s;
    const Reads& r;
    Idx varSets;
    // Stamps the marks below. entries() raises it before a row is filled, so the marks of earlier
    // rows no longer match and the map needs no clearing.
    int32_t row = 0;
    bool later = false;
    // Kept over the rows of one evaluation: a zero divisor sets it and nothing here puts it back
    // to 0.
    int32_t code = 0;
    subref::Row entries{};
    std::map<int32_t, std::pair<int32_t, std::size_t>> mark{};

    void block(int k) { later = k > 1; }
    void put(float v, Idx comp)
    {
        // The component's number with the first index fastest, made one-based at the end: in sets
        // of 3 and 4 elements {2, 4} gives 1 + 9 + 1 = 11. A scalar variable has no indexes and
        // gets column 1. Indexes are not checked here, so callers must keep them in range.
        int32_t c = 0, stride = 1;
        for (std::size_t k = 0; k < varSets.size(); ++k) {
            c += (comp[k] - 1) * stride;
            stride *= r.N(varSets[k]);
        }
        c += 1;
        // Both tests apply to the value being added, not to the running sum, so an entry merged
        // down to zero stays in the row.
        if (v == 0.0f && !s.keepZeros) return;
        if (s.split && s.letters.at(static_cast<std::size_t>(c - 1)) == 'x') return;
        const auto at = mark.find(c);
        // Merging needs a mark from this same row. In block 1 a repeated column is appended again
        // and the mark moves to the newer entry; a later block adds to the marked entry, or
        // appends when there is none, as when the earlier value was dropped.
        if (later && at != mark.end() && at->second.first == row) {
            float& e = entries[at->second.second].first;
            e = static_cast<float>(static_cast<double>(e) + static_cast<double>(v));
            return;
        }
        entries.emplace_back(v, c);
        mark[c] = {row, entries.size() - 1};
    }
    // K / divisor as a 4-byte value; a zero divisor gives 1 and code 2.
    float quotient(double K, double divisor)
    {
        // The result for a zero divisor is 1 whatever K is, so a share with K = -1 changes sign
        // there.
        if (divisor == 0.0) {
            code = 2;
            return 1.0f;
        }
        return static_cast<float>(K / divisor);
    }
};

// Each call stands where a value is stored as a float; moving or dropping one can change the last
// bits of an entry.
float f(double x) { return static_cast<float>(x); }
double d(float x) { return static_cast<double>(x); }

using Body = std::function<void(const Reads&, const Idx&, Buffer&)>;

// Industry family k: BAS, TAX, MAR, kA, kB, PVAL, CP, CQ, CR.
struct Fam {
    int32_t BAS, TAX, MAR, kA, kB, PVAL, CP, CQ, CR;
};
// Element 0 is a filler, so that the family numbers 1 and 2 index directly. The third group of
// coefficients, 3, 9, 15 and 48 among them, has no set 1 index, which is why its formulas stand
// apart in both3, shift3 and basTax3.
const Fam kFam[3] = {{}, {1, 13, 7, 31, 35, 42, 295, 296, 317}, {2, 14, 8, 32, 36, 45, 303, 304, 350}};

// The flow from source ip of family k at buyer r, priced at j: both source products added.
double both(const Reads& R, int k, int c, int ip, int s, int r, int j)
{
    const Fam& F = kFam[k];
    const double b = R.C(F.BAS, {c, ip, s, r});
    // The two products differ only in the factor 128 or 129. They are multiplied out separately
    // and from left to right; taking out the common factors would be equal on paper but could
    // round differently in the last bit.
    return b * R.C(128, {ip}) * R.C(F.kA, {c}) * R.C(F.CP, {c, s, r}) * R.C(F.PVAL, {c, j, s, r}) +
           b * R.C(129, {ip}) * R.C(F.kA, {c}) * R.C(F.CP, {c, s, r}) * R.C(F.PVAL, {c, j, s, r});
}
double both3(const Reads& R, int c, int ip, int r, int j)
{
    const double b = R.C(3, {c, ip, r});
    return b * R.C(128, {ip}) * R.C(33, {c}) * R.C(315, {c, r}) * R.C(48, {c, j, r}) +
           b * R.C(129, {ip}) * R.C(33, {c}) * R.C(315, {c, r}) * R.C(48, {c, j, r});
}
// The domestic products with kA and with kB at source kp.
double shiftA(const Reads& R, int k, int c, int ip, int s, int r, int kp)
{
    // The flow and coefficient 128 are taken at ip, PVAL at kp. shiftB differs in one factor, kB
    // for kA, and the callers use the difference of the two.
    const Fam& F = kFam[k];
    return R.C(F.BAS, {c, ip, s, r}) * R.C(128, {ip}) * R.C(F.kA, {c}) * R.C(F.CQ, {c, s, r}) *
           R.C(F.PVAL, {c, kp, s, r});
}
double shiftB(const Reads& R, int k, int c, int ip, int s, int r, int kp)
{
    const Fam& F = kFam[k];
    return R.C(F.BAS, {c, ip, s, r}) * R.C(128, {ip}) * R.C(F.kB, {c}) * R.C(F.CQ, {c, s, r}) *
           R.C(F.PVAL, {c, kp, s, r});
}
double shift3(const Reads& R, int32_t kc, int c, int ip, int r, int kp)
{
    return R.C(3, {c, ip, r}) * R.C(128, {ip}) * R.C(kc, {c}) * R.C(316, {c, r}) * R.C(48, {c, kp, r});
}
double basTax(const Reads& R, int k, int c, int j, int s, int r)
{
    return R.C(kFam[k].BAS, {c, j, s, r}) + R.C(kFam[k].TAX, {c, j, s, r});
}
double basTax3(const Reads& R, int c, int j, int r) { return R.C(3, {c, j, r}) + R.C(15, {c, j, r}); }
double negBoth(const Reads& R, int c, int ip, int r)
{
    // The minus binds to b, so this is the negated sum of the two products; a caller that needs it
    // positive subtracts the result.
    const double b = R.C(3, {c, ip, r});
    return -b * R.C(128, {ip}) - b * R.C(129, {ip});
}

// Fills the row for element i of set 15 and r of set 13 in five blocks. Block 1 offers a value for
// each pair (c, j) of the variable's sets, and the others add to those columns. Subset 10 places a
// set 15 element in set 14, by which the flow arrays are indexed. Block 1 must stay first, since
// merging begins only after it.
void p0a(const Reads& R, const Idx& row, Buffer& b)
{
    const int i = row[0], r = row[1], ip = R.M(10, i);
    b.block(1);
    for (int j = 1; j <= R.N(14); ++j)
        for (int c = 1; c <= R.N(4); ++c) {
            const float H = f(both3(R, c, ip, r, j) * R.C(386, {c, j, r}) * basTax3(R, c, j, r));
            float U[3] = {0, 0, 0};
            for (int k : {2, 1})
                for (int s = 1; s <= R.N(1); ++s) {
                    const float G = f(-both(R, k, c, ip, s, r, j) * R.C(kFam[k].CR, {c, j, s, r}));
                    U[k] = f(basTax(R, k, c, j, s, r) * d(G) + d(U[k]));
                }
            const double x = negBoth(R, c, ip, r) * R.C(120, {c, r}) * R.C(315, {c, r}) * R.C(48, {c, j, r}) *
                             R.C(386, {c, j, r}) * basTax3(R, c, j, r);
            b.put(f(-x - d(H) + d(U[2]) + d(U[1])), {c, j});
        }
    b.block(2);
    // Two maps in turn give the second index: subset 14 takes r from set 13 to set 15, and subset
    // 10 takes that element to set 14.
    for (int m = 1; m <= R.N(5); ++m) b.put(f(R.C(461, {i, r, m})), {R.M(3, m), R.M(10, R.M(14, r))});
    b.block(3);
    for (int k = 1; k <= R.N(15); ++k) {
        const int kp = R.M(10, k);
        for (int c = 1; c <= R.N(4); ++c) {
            const float W = f(-((-shift3(R, 33, c, ip, r, kp) + shift3(R, 37, c, ip, r, kp)) * R.C(386, {c, kp, r})));
            float V[3] = {0, 0, 0};
            for (int g : {2, 1})
                for (int s = 1; s <= R.N(1); ++s) {
                    const float Fp = f(-(-shiftA(R, g, c, ip, s, r, kp) + shiftB(R, g, c, ip, s, r, kp)));
                    V[g] = f(R.C(kFam[g].CR, {c, kp, s, r}) * d(Fp) * basTax(R, g, c, kp, s, r) + d(V[g]));
                }
            b.put(f(basTax3(R, c, kp, r) * d(W) + d(V[2]) + d(V[1])), {c, kp});
        }
    }
    b.block(4);
    for (int c = 1; c <= R.N(4); ++c)
        b.put(f(R.C(374, {c, i, r}) - R.C(3, {c, ip, r}) * R.C(128, {ip}) * R.C(37, {c}) * R.C(386, {c, ip, r}) *
                                          basTax3(R, c, ip, r)),
              {c, ip});
    // The column is the fixed element 34 of set 14, so that set needs at least 34 elements; R.C
    // throws on a shorter one. Block 4 pairs 128 with 37 at the row's own source, this one 129
    // with 33.
    b.block(5);
    for (int c = 1; c <= R.N(4); ++c)
        b.put(f(R.C(375, {c, i, r}) - R.C(3, {c, ip, r}) * R.C(129, {ip}) * R.C(33, {c}) * R.C(386, {c, 34, r}) *
                                          basTax3(R, c, 34, r)),
              {c, 34});
}

// Works in blocks as p0a does, but a column is (j, r, m) and the sum over c is taken inside each
// value, with arrays 9 and MAR where p0a has basTax3 and basTax. The region in the column is the
// row's own r, so the columns of other regions get no entry from this row.
void amarg(const Reads& R, const Idx& row, Buffer& b)
{
    const int i = row[0], r = row[1], ip = R.M(10, i);
    b.block(1);
    for (int m = 1; m <= R.N(5); ++m)
        for (int j = 1; j <= R.N(14); ++j) {
            // These totals are floats rounded after each addition, so the order in which c and s
            // run is part of the result.
            float P3 = 0, Q3 = 0, Q[3] = {0, 0, 0};
            for (int c = 1; c <= R.N(4); ++c)
                P3 = f(d(P3) - negBoth(R, c, ip, r) * R.C(120, {c, r}) * R.C(315, {c, r}) * R.C(48, {c, j, r}) *
                                   R.C(386, {c, j, r}) * R.C(9, {c, j, r, m}));
            for (int c = 1; c <= R.N(4); ++c)
                Q3 = f(d(Q3) - both3(R, c, ip, r, j) * R.C(386, {c, j, r}) * R.C(9, {c, j, r, m}));
            for (int k : {2, 1})
                for (int s = 1; s <= R.N(1); ++s) {
                    float q = 0;
                    for (int c = 1; c <= R.N(4); ++c)
                        q = f(d(q) - both(R, k, c, ip, s, r, j) * R.C(kFam[k].CR, {c, j, s, r}) *
                                         R.C(kFam[k].MAR, {c, j, s, r, m}));
                    Q[k] = f(d(q) + d(Q[k]));
                }
            b.put(f(d(Q3) + d(P3) + d(Q[2]) + d(Q[1])), {j, r, m});
        }
    b.block(2);
    for (int m = 1; m <= R.N(5); ++m)
        for (int k = 1; k <= R.N(15); ++k) {
            const int kp = R.M(10, k);
            float E3 = 0, E[3] = {0, 0, 0};
            for (int c = 1; c <= R.N(4); ++c) {
                const float W =
                    f(-((-shift3(R, 33, c, ip, r, kp) + shift3(R, 37, c, ip, r, kp)) * R.C(386, {c, kp, r})));
                E3 = f(R.C(9, {c, kp, r, m}) * d(W) + d(E3));
            }
            for (int g : {2, 1})
                for (int s = 1; s <= R.N(1); ++s) {
                    float e = 0;
                    for (int c = 1; c <= R.N(4); ++c) {
                        const float Fp = f(-(-shiftA(R, g, c, ip, s, r, kp) + shiftB(R, g, c, ip, s, r, kp)));
                        e = f(R.C(kFam[g].CR, {c, kp, s, r}) * d(Fp) * R.C(kFam[g].MAR, {c, kp, s, r, m}) + d(e));
                    }
                    E[g] = f(d(e) + d(E[g]));
                }
            // The order here is family 2, then the third group, then family 1, unlike block 1,
            // which starts with Q3 and P3. A rounded sum depends on its order, so the two patterns
            // are not interchangeable.
            b.put(f(d(E[2]) + d(E3) + d(E[1])), {kp, r, m});
        }
    b.block(3);
    for (int m = 1; m <= R.N(5); ++m) b.put(f(R.C(410, {i, r, m})), {ip, r, m});
    b.block(4);
    for (int m = 1; m <= R.N(5); ++m) b.put(f(R.C(411, {i, r, m})), {34, r, m});
}

// a1marg_ij (k = 1) and a2marg_ij (k = 2); copies: the two stored elements.
Body industryMargins(int k, int32_t atSource, int32_t atImport)
{
    // The lambda copies k and the two coefficient numbers, so the Body stays valid after this
    // function returns. k must be 1 or 2.
    return [=](const Reads& R, const Idx& row, Buffer& b) {
        const int i = row[0], r = row[1], ip = R.M(10, i);
        const Fam& F = kFam[k];
        b.block(1);
        for (int m = 1; m <= R.N(5); ++m)
            for (int j = 1; j <= R.N(14); ++j) {
                // inner sums over c for one s, rounded at each step, before it joins outer; a
                // single running total over s and c could round differently.
                float outer = 0;
                for (int s = 1; s <= R.N(1); ++s) {
                    float inner = 0;
                    for (int c = 1; c <= R.N(4); ++c)
                        inner = f(d(inner) -
                                  both(R, k, c, ip, s, r, j) * R.C(F.CR, {c, j, s, r}) * R.C(F.MAR, {c, j, s, r, m}));
                    outer = f(d(outer) + d(inner));
                }
                b.put(outer, {j, r, m});
            }
        b.block(2);
        for (int m = 1; m <= R.N(5); ++m)
            for (int u = 1; u <= R.N(15); ++u) {
                const int kp = R.M(10, u);
                float outer = 0;
                for (int s = 1; s <= R.N(1); ++s) {
                    float inner = 0;
                    for (int c = 1; c <= R.N(4); ++c) {
                        const float D = f(shiftA(R, k, c, ip, s, r, kp) - shiftB(R, k, c, ip, s, r, kp));
                        inner = f(d(inner) + d(D) * R.C(F.CR, {c, kp, s, r}) * R.C(F.MAR, {c, kp, s, r, m}));
                    }
                    outer = f(d(outer) + d(inner));
                }
                b.put(outer, {kp, r, m});
            }
        b.block(3);
        for (int m = 1; m <= R.N(5); ++m) b.put(f(R.C(atSource, {i, r, m})), {ip, r, m});
        b.block(4);
        for (int m = 1; m <= R.N(5); ++m) b.put(f(R.C(atImport, {i, r, m})), {34, r, m});
    };
}

// Follows the pattern of industryMargins for arrays without a set 1 index, so there is no loop
// over s. Block 1 has a further term, first, which carries coefficient 120. Block 2 then corrects
// the columns of the set 15 elements, and blocks 3 and 4 add the stored elements 408 and 409 at ip
// and at 34.
void a3marg(const Reads& R, const Idx& row, Buffer& b)
{
    const int i = row[0], r = row[1], ip = R.M(10, i);
    b.block(1);
    for (int m = 1; m <= R.N(5); ++m)
        for (int j = 1; j <= R.N(14); ++j) {
            float first = 0, second = 0;
            for (int c = 1; c <= R.N(4); ++c) {
                const double bb = R.C(3, {c, ip, r});
                first = f(d(first) + (bb * R.C(128, {ip}) + bb * R.C(129, {ip})) * R.C(120, {c, r}) *
                                         R.C(315, {c, r}) * R.C(48, {c, j, r}) * R.C(386, {c, j, r}) *
                                         R.C(9, {c, j, r, m}));
            }
            for (int c = 1; c <= R.N(4); ++c)
                second = f(d(second) - both3(R, c, ip, r, j) * R.C(386, {c, j, r}) * R.C(9, {c, j, r, m}));
            b.put(f(d(second) + d(first)), {j, r, m});
        }
    b.block(2);
    for (int m = 1; m <= R.N(5); ++m)
        for (int u = 1; u <= R.N(15); ++u) {
            const int kp = R.M(10, u);
            float sum = 0;
            for (int c = 1; c <= R.N(4); ++c) {
                const float D = f((shift3(R, 33, c, ip, r, kp) - shift3(R, 37, c, ip, r, kp)) * R.C(386, {c, kp, r}));
                sum = f(d(sum) + d(D) * R.C(9, {c, kp, r, m}));
            }
            b.put(sum, {kp, r, m});
        }
    b.block(3);
    for (int m = 1; m <= R.N(5); ++m) b.put(f(R.C(408, {i, r, m})), {ip, r, m});
    b.block(4);
    for (int m = 1; m <= R.N(5); ++m) b.put(f(R.C(409, {i, r, m})), {34, r, m});
}

// TINY + X(row) at the row's own position.
Body diagonal(int32_t X)
{
    // A row has this one entry, so the sets of X, of the row and of the variable must be the same;
    // R.C throws when the number of indexes differs. Where X is 0 the entry is coefficient 130
    // alone.
    return [X](const Reads& R, const Idx& row, Buffer& b) {
        b.block(1);
        b.put(f(R.C(130, {}) + R.C(X, row)), row);
    };
}

// numerator(e) x (K / divisor) over the elements e of `set` (0: the one value).
Body share(int32_t numerator, int32_t divisor, int32_t set, double K = -1.0)
{
    // The quotient is rounded to float before the product. With K = -1, a numerator of 30 over a
    // divisor of 120 gives -0.25 and the entry -7.5; a zero divisor gives 1, so the entry is 30
    // and the code 2.
    return [=](const Reads& R, const Idx&, Buffer& b) {
        b.block(1);
        if (set == 0) {
            const float q = b.quotient(K, R.C(divisor, {}));
            b.put(f(R.C(numerator, {}) * d(q)), {});
            return;
        }
        // The division is inside the loop, so an empty set gives an empty row and no code even
        // when the divisor is zero.
        for (int e = 1; e <= R.N(set); ++e) {
            const float q = b.quotient(K, R.C(divisor, {}));
            b.put(f(R.C(numerator, {e}) * d(q)), {e});
        }
    };
}

// Maps a statement number to the procedure that fills one row. Statements with the same formula
// share a case and differ in the variable or the row sets that members() lists, so a statement
// needs both a case here and a line there.
Body body(int32_t st)
{
    switch (st) {
        case 654:
            return [](const Reads& R, const Idx& row, Buffer& b) {
                const int i = row[0], r = row[1], ip = R.M(10, i);
                b.block(1);
                for (int c = 1; c <= R.N(4); ++c)
                    b.put(f(R.C(422, {c, i, r}) - negBoth(R, c, ip, r) * R.C(414, {c, r})), {c});
            };
        case 655: return p0a;
        case 656: return industryMargins(1, 342, 343);
        case 657: return industryMargins(2, 376, 377);
        case 658: return a3marg;
        case 659: return amarg;
        case 660:
            return [](const Reads& R, const Idx& row, Buffer& b) {
                const int i = row[0], r = row[1], ip = R.M(10, i);
                b.block(1);
                for (int c = 1; c <= R.N(4); ++c) b.put(f(-R.C(5, {c, ip, r})), {c, ip, r});
            };
        case 661:
        case 662: return diagonal(105);
        case 663:
        case 666:
            // Block 1 gives minus the coefficient for every s, and block 2 adds it back at q, the
            // place of r in set 13. With 5, 7 and 9 along the row and q = 2 the entries are -5, 0
            // and -9; the zero stays, because put tests only the value being added.
            return [](const Reads& R, const Idx& row, Buffer& b) {
                const int r = row[0];
                b.block(1);
                for (int s = 1; s <= R.N(13); ++s) b.put(f(-R.C(105, {r, s})), {r, s});
                b.block(2);
                const int q = R.M(13, r);
                b.put(f(R.C(105, {r, q})), {r, q});
            };
        case 667:
        case 670:
            return [](const Reads& R, const Idx& row, Buffer& b) {
                const int s = row[0];
                b.block(1);
                for (int r = 1; r <= R.N(15); ++r) b.put(f(-R.C(105, {r, s})), {r, s});
                b.block(2);
                const int q = R.M(14, s);
                b.put(f(R.C(105, {q, s})), {q, s});
            };
        case 664:
        case 665: return diagonal(106);
        case 668:
        case 669:
        case 675:
        case 677: return diagonal(107);
        case 674:
        case 676:
            return [](const Reads& R, const Idx& row, Buffer& b) {
                const int q = R.M(14, row[0]);
                b.block(1);
                b.put(-f(R.C(130, {}) + R.C(106, {q})), {q});
            };
        case 685: return share(60, 61, 13);
        case 687: return share(58, 59, 13);
        case 689: return share(62, 63, 13);
        case 691: return share(66, 67, 13);
        case 693: return share(93, 100, 13);
        case 695:
        case 696:
        case 697:
        case 698:
        case 699:
        case 700: return share(94 + (st - 695), 101, 0);
        case 701: return share(100, 101, 0);
        case 703: return share(61, 104, 0);
        case 704: return share(59, 104, 0);
        case 705: return share(63, 104, 0);
        case 706: return share(67, 104, 0);
        case 707: return share(101, 104, 0);
        case 709: return share(60, 61, 13);
        case 711: return share(58, 59, 13);
        case 716: return diagonal(69);
        case 725: return share(71, 73, 1);
        case 732: return share(79, 80, 13);
        case 736:
            return [](const Reads& R, const Idx&, Buffer& b) {
                b.block(1);
                for (int k = 1; k <= R.N(15); ++k) {
                    // share() does not fit here, since the loop is over set 15 while the numerator
                    // and the column are over set 13. Elements of set 13 that the map does not
                    // reach get no entry.
                    const int r = R.M(13, k);
                    const float q = b.quotient(-1.0, R.C(78, {}));
                    b.put(f(R.C(76, {r}) * d(q)), {r});
                }
            };
        case 742:
        case 743: return share(25, 86, 4);
        case 749:
            return [](const Reads& R, const Idx&, Buffer& b) {
                b.block(1);
                const float q = b.quotient(-1.0, R.C(103, {}));
                // The difference is taken in double before the rounded quotient multiplies it: 100
                // less 80 with a divisor of 4 gives 20 * -0.25 = -5.
                b.put(f((R.C(78, {}) - R.C(86, {})) * d(q)), {});
            };
        case 750: return share(75, 103, 0);
        case 751: return share(73, 103, 0);
        case 752: return share(80, 103, 0);
        case 753: return share(82, 103, 0);
        case 754: return share(78, 103, 0);
        case 755: return share(86, 103, 0, 1.0);
        default: throw std::out_of_range("member " + std::to_string(st));
    }
}

void eachRow(const Reads& R, const Idx& sets, const std::function<void(const Idx&)>& fn)
{
    Idx row(sets.size(), 1);
    // One empty set means no rows at all, while a scalar equation, which has no sets, gets one
    // row: fn runs once with an empty index and the loop ends.
    for (int32_t s : sets)
        if (R.N(s) < 1) return;
    for (;;) {
        fn(row);
        // Counts like an odometer with the first index fastest: sets of 2 and 3 elements give
        // (1,1), (2,1), (1,2), (2,2), (1,3), (2,3). The loop ends when the last index rolls over.
        std::size_t k = 0;
        while (k < sets.size() && ++row[k] > R.N(sets[k])) row[k++] = 1;
        if (k == sets.size()) return;
    }
}

}  // namespace

std::vector<int32_t> coefficientSets(int32_t c)
{
    const auto at = coefficientTable().find(c);
    if (at == coefficientTable().end()) throw std::out_of_range("coefficient " + std::to_string(c));
    return at->second;
}

const std::vector<subref::Member>& members()
{
    using subref::Member;
    // The flag is true for the procedures with more than one block. The first set list gives the
    // row indexes that body() receives, the second the shape from which Buffer numbers the
    // columns, so the order within both must match the formulas.
    static const std::vector<Member> list = {
        {654, 56, 97, {15, 13}, {4}, false, {3, 128, 129, 414, 422}, "deltax", "E_trd"},
        {655, 65, 97, {15, 13}, {4, 14}, true, k655, "p0a", "E_trd"},
        {656, 70, 97, {15, 13}, {14, 13, 5}, true, {1, 7, 31, 35, 42, 128, 129, 295, 296, 317, 342, 343}, "a1marg_ij",
         "E_trd"},
        {657, 71, 97, {15, 13}, {14, 13, 5}, true, {2, 8, 32, 36, 45, 128, 129, 303, 304, 350, 376, 377}, "a2marg_ij",
         "E_trd"},
        {658, 72, 97, {15, 13}, {14, 13, 5}, true, {3, 9, 33, 37, 48, 120, 128, 129, 315, 316, 386, 408, 409},
         "a3marg_i", "E_trd"},
        {659, 76, 97, {15, 13}, {14, 13, 5}, true, k659, "amarg_i", "E_trd"},
        {660, 90, 97, {15, 13}, {4, 14, 13}, false, {5}, "x5a", "E_trd"},
        {661, 151, 97, {15, 13}, {15, 13}, false, {105, 130}, "psflo", "E_trd"},
        {662, 159, 97, {15, 13}, {15, 13}, false, {105, 130}, "xsflo", "E_trd"},
        {663, 151, 98, {15}, {15, 13}, true, {105}, "psflo", "E_int_exp"},
        {664, 152, 98, {15}, {15}, false, {106, 130}, "psexp", "E_int_exp"},
        {665, 154, 98, {15}, {15}, false, {106, 130}, "xsexp", "E_int_exp"},
        {666, 159, 98, {15}, {15, 13}, true, {105}, "xsflo", "E_int_exp"},
        {667, 151, 99, {13}, {15, 13}, true, {105}, "psflo", "E_int_imp"},
        {668, 153, 99, {13}, {13}, false, {107, 130}, "psimp", "E_int_imp"},
        {669, 155, 99, {13}, {13}, false, {107, 130}, "xsimp", "E_int_imp"},
        {670, 159, 99, {13}, {15, 13}, true, {105}, "xsflo", "E_int_imp"},
        {674, 152, 101, {13}, {15}, false, {106, 130}, "psexp", "E_delb_dom"},
        {675, 153, 101, {13}, {13}, false, {107, 130}, "psimp", "E_delb_dom"},
        {676, 154, 101, {13}, {15}, false, {106, 130}, "xsexp", "E_delb_dom"},
        {677, 155, 101, {13}, {13}, false, {107, 130}, "xsimp", "E_delb_dom"},
        {685, 123, 104, {}, {13}, false, {60, 61}, "caprev", "E_natcaprev"},
        {687, 124, 105, {}, {13}, false, {58, 59}, "labrev", "E_natlabrev"},
        {689, 125, 106, {}, {13}, false, {62, 63}, "lndrev", "E_natlndrev"},
        {691, 126, 107, {}, {13}, false, {66, 67}, "octrev", "E_natoctrev"},
        {693, 127, 108, {}, {13}, false, {93, 100}, "taxrevm", "E_nattaxrevm"},
        {695, 83, 109, {}, {}, false, {94, 101}, "nattaxrev1", "E_nattaxind"},
        {696, 84, 109, {}, {}, false, {95, 101}, "nattaxrev2", "E_nattaxind"},
        {697, 85, 109, {}, {}, false, {96, 101}, "nattaxrev3", "E_nattaxind"},
        {698, 86, 109, {}, {}, false, {97, 101}, "nattaxrev4", "E_nattaxind"},
        {699, 87, 109, {}, {}, false, {98, 101}, "nattaxrev5", "E_nattaxind"},
        {700, 88, 109, {}, {}, false, {99, 101}, "nattaxrev6", "E_nattaxind"},
        {701, 165, 109, {}, {}, false, {100, 101}, "nattaxrevm", "E_nattaxind"},
        {703, 161, 110, {}, {}, false, {61, 104}, "natcaprev", "E_natgdpinc"},
        {704, 162, 110, {}, {}, false, {59, 104}, "natlabrev", "E_natgdpinc"},
        {705, 163, 110, {}, {}, false, {63, 104}, "natlndrev", "E_natgdpinc"},
        {706, 164, 110, {}, {}, false, {67, 104}, "natoctrev", "E_natgdpinc"},
        {707, 166, 110, {}, {}, false, {101, 104}, "nattaxind", "E_natgdpinc"},
        {709, 131, 111, {}, {13}, false, {60, 61}, "kt", "E_natkt"},
        {711, 130, 112, {}, {13}, false, {58, 59}, "l", "E_natl"},
        {716, 171, 114, {1}, {1}, false, {69, 130}, "natz", "E_natZ"},
        {725, 176, 118, {}, {1}, false, {71, 73}, "naty", "E_natir"},
        {732, 139, 121, {}, {13}, false, {79, 80}, "othreal5", "E_natothreal5"},
        {736, 143, 123, {}, {13}, false, {76, 78}, "export", "E_natexport"},
        {742, 118, 125, {}, {4}, false, {25, 86}, "natx0imp", "E_natimp"},
        {743, 121, 125, {}, {4}, false, {25, 86}, "pm", "E_natimp"},
        {749, 69, 127, {}, {}, false, {78, 86, 103}, "natphi", "E_natgdpexp"},
        {750, 172, 127, {}, {}, false, {75, 103}, "natc", "E_natgdpexp"},
        {751, 173, 127, {}, {}, false, {73, 103}, "natin", "E_natgdpexp"},
        {752, 177, 127, {}, {}, false, {80, 103}, "natothnom5", "E_natgdpexp"},
        {753, 178, 127, {}, {}, false, {82, 103}, "natothnom6", "E_natgdpexp"},
        {754, 183, 127, {}, {}, false, {78, 103}, "natexport", "E_natgdpexp"},
        {755, 186, 127, {}, {}, false, {86, 103}, "natimp", "E_natgdpexp"},
    };
    return list;
}

const subref::Member& member(int32_t statement)
{
    for (const subref::Member& m : members())
        if (m.statement == statement) return m;
    throw std::out_of_range("member " + std::to_string(statement));
}

// Runs one procedure over all its rows, in the order of eachRow. A row with nothing kept is still
// returned, empty, and an unlisted statement throws std::out_of_range.
std::vector<subref::Row> entries(int32_t statement, const subref::Model& m, const subref::Settings& s, int32_t* code)
{
    const subref::Member& mem = member(statement);
    const Reads R{m};
    const Body fn = body(statement);
    Buffer b{s, R, mem.varSets};
    std::vector<subref::Row> rows;
    eachRow(R, mem.rowSets, [&](const Idx& row) {
        ++b.row;
        b.entries.clear();
        fn(R, row, b);
        rows.push_back(b.entries);
    });
    // The pointer may be null when the caller does not want the code; otherwise it receives 2 if a
    // divisor was zero in some row, else 0.
    if (code) *code = b.code;
    return rows;
}

}  // namespace natref
