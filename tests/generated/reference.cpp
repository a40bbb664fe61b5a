// The second evaluation of the first 80 formulas. Indices are 1-based as the formulas
// write them; at() turns them into the column-major place.
#include "generated/reference.h"

#include <array>
#include <initializer_list>
#include <stdexcept>

#include "support/vaskmodel.h"

namespace reference {

namespace {

// The fixture's set sizes and subset maps, taken once.
int32_t n(int32_t set)
{
    // Slot 0 stays 0 and unused, so a set number serves directly as the index. The table is built
    // on the first call and kept; a number above kSets makes at() throw instead of giving a wrong
    // size.
    static const std::vector<int32_t> sizes = [] {
        std::vector<int32_t> v(vaskfixture::kSets + 1, 0);
        for (int32_t k = 1; k <= vaskfixture::kSets; ++k) v[static_cast<std::size_t>(k)] = vaskfixture::setSize(k);
        return v;
    }();
    return sizes.at(static_cast<std::size_t>(set));
}
// Turns the q-th element of the smaller set, counted from 1, into its 1-based place in the larger
// set, ready to be handed to Access as an index. Slot 0 holds an empty map, so subset 0 throws for
// any q, as does a q past the end of the map.
int32_t m(int32_t subset, int32_t q)
{
    static const std::vector<std::vector<int32_t>> maps = [] {
        std::vector<std::vector<int32_t>> v(vaskfixture::kSubsets + 1);
        for (int32_t k = 1; k <= vaskfixture::kSubsets; ++k) v[static_cast<std::size_t>(k)] = vaskfixture::subsetMap(k);
        return v;
    }();
    return maps.at(static_cast<std::size_t>(subset)).at(static_cast<std::size_t>(q - 1));
}

// The index sets of each coefficient 1..114 that the formulas touch.
const std::vector<int32_t>& setsOf(int32_t c)
{
    // The order within each list is the order of the indices, the first varying fastest in memory,
    // so swapping two sets changes where values lie. An empty list marks a single value. Numbers
    // 27 to 41 have no entry, and at() throws for them.
    static const std::map<int32_t, std::vector<int32_t>> sets = {
        {1, {4, 14, 1, 13}}, {2, {4, 14, 1, 13}}, {3, {4, 14, 13}}, {4, {4, 15}}, {5, {4, 14, 13}},
        {6, {4, 14, 13}}, {7, {4, 14, 1, 13, 5}}, {8, {4, 14, 1, 13, 5}}, {9, {4, 14, 13, 5}}, {10, {4, 15, 5}},
        {11, {4, 14, 13, 5}}, {12, {4, 14, 13, 5}}, {13, {4, 14, 1, 13}}, {14, {4, 14, 1, 13}}, {15, {4, 14, 13}},
        {16, {4, 15}}, {17, {4, 14, 13}}, {18, {4, 14, 13}}, {19, {10, 1, 13}}, {20, {1, 13}}, {21, {1, 13}},
        {22, {1, 13}}, {23, {4, 13}}, {24, {4, 13}}, {25, {4}}, {26, {4}}, {42, {4, 14, 1, 13}},
        {43, {4, 16, 1, 13}}, {44, {4, 1, 13}}, {45, {4, 14, 1, 13}}, {46, {4, 16, 1, 13}}, {47, {4, 1, 13}},
        {48, {4, 14, 13}}, {49, {4, 16, 13}}, {50, {4, 13}}, {51, {4, 15}}, {52, {4, 14, 13}}, {53, {4, 14, 13}},
        {54, {1, 13}}, {55, {1}}, {56, {10, 13}}, {57, {10}}, {58, {13}}, {59, {}}, {60, {13}}, {61, {}},
        {62, {13}}, {63, {}}, {64, {13}}, {65, {}}, {66, {13}}, {67, {}}, {68, {1, 13}}, {69, {1}},
        {70, {1, 13}}, {71, {1}}, {72, {13}}, {73, {}}, {74, {13}}, {75, {}}, {76, {13}}, {77, {13}}, {78, {}},
        {79, {13}}, {80, {}}, {81, {13}}, {82, {}}, {83, {4}}, {84, {4, 13}}, {85, {13}}, {86, {}}, {87, {13}},
        {88, {13}}, {89, {13}}, {90, {15}}, {91, {13}}, {92, {13}}, {93, {13}}, {94, {}}, {95, {}}, {96, {}},
        {97, {}}, {98, {}}, {99, {}}, {100, {}}, {101, {}}, {102, {12}}, {103, {}}, {104, {}}, {105, {15, 13}},
        {106, {15}}, {107, {13}}, {108, {4, 15, 13}}, {109, {4, 15}}, {110, {4, 13}}, {111, {4}}, {112, {}},
        {113, {4, 15}}, {114, {4, 13}}};
    return sets.at(c);
}

// Element (i1, i2, ...) of coefficient c.
struct Access {
    Store& s;
    // Gives a reference into the store, so the same call serves for reading and for assigning. A
    // coefficient not yet there is created full of zeros, even when it is only read: a formula run
    // before its operands are ready gives totals of zeros rather than an error.
    float& operator()(int32_t c, std::initializer_list<int32_t> index)
    {
        const std::vector<int32_t>& sets = setsOf(c);
        // Only the number of indices is checked; the caller must keep each one within 1 to the
        // size of its set, since an index past its set can land on another element of the same
        // array.
        if (index.size() != sets.size()) throw std::logic_error("wrong number of indices");
        std::vector<float>& v = s[c];
        if (v.empty()) v.assign(static_cast<std::size_t>(valueCount(c)), 0.0f);
        // Each index adds (i - 1) times the product of the sizes before it. Coefficient 23 over
        // sets 4 and 13 at (2, 3) gives place 1 + 2 * n(4). With no indices the loop is skipped
        // and place 0 is the single value.
        int64_t place = 0, stride = 1;
        std::size_t d = 0;
        for (int32_t i : index) {
            place += (i - 1) * stride;
            stride *= n(sets[d++]);
        }
        return v[static_cast<std::size_t>(place)];
    }
};

// Rounds a whole expression once, at its end. Where the rounding falls decides the last bits, and
// the test compares bytes: 16777216 + 1 + 1 in double gives 16777218 here, while two calls of
// add() lose each 1 and stay at 16777216. Merging or splitting these calls therefore changes
// results.
float r4(double x) { return static_cast<float>(x); }
// acc + x, rounded to single precision.
float add(float acc, double x) { return static_cast<float>(static_cast<double>(acc) + x); }

}  // namespace

// A coefficient without index sets gives the empty product 1, which is the one element that a(c,
// {}) reaches.
int64_t valueCount(int32_t c)
{
    int64_t count = 1;
    for (int32_t set : setsOf(c)) count *= n(set);
    return count;
}

// Computes formula k by looking for it in the first switch, then in the tables of plain totals,
// then in the last switch; the branch that matches returns at once. Each result element is
// assigned, not added to, so running a formula again on the same operands gives the same values.
// Operands that are themselves results must have been computed before.
void evaluate(int32_t k, Store& s)
{
    Access a{s};
    const int32_t N1 = n(1), N4 = n(4), N5 = n(5), N8 = n(8), N10 = n(10), N13 = n(13), N14 = n(14), N15 = n(15),
                  N16 = n(16);
    switch (k) {
    case 1:
        for (int32_t r = 1; r <= N13; ++r)
            for (int32_t c = 1; c <= N4; ++c) {
                float sum = 0.0f;
                for (int32_t i = 1; i <= N1; ++i)
                    sum = r4(static_cast<double>(sum) + a(1, {c, 34, i, r}) + a(2, {c, 34, i, r}));
                // The sum over i was rounded once per step with both coefficients 1 and 2 in it;
                // the last three terms join in double and are rounded together.
                a(23, {c, r}) = r4(static_cast<double>(sum) + a(3, {c, 34, r}) + a(5, {c, 34, r}) + a(6, {c, 34, r}));
            }
        return;
    case 2:
        for (int32_t c = 1; c <= N4; ++c) {
            float sum = 0.0f;
            for (int32_t r = 1; r <= N13; ++r) sum = add(sum, a(24, {c, r}));
            a(26, {c}) = sum;
        }
        return;
    case 3: case 7: {
        // The numbering of the operands is regular: k = 3 reads 1, 7 and 13 into 42, and k = 7
        // reads 2, 8 and 14 into 45.
        const int32_t bas = k == 3 ? 1 : 2, mar = bas + 6, tax = bas + 12, x = k == 3 ? 42 : 45;
        for (int32_t r = 1; r <= N13; ++r)
            for (int32_t i = 1; i <= N1; ++i)
                for (int32_t u = 1; u <= N14; ++u)
                    for (int32_t c = 1; c <= N4; ++c) {
                        float sum = 0.0f;
                        // The total over set 5 is rounded at every step before it joins the other
                        // two terms, which are then rounded only once with it.
                        for (int32_t mm = 1; mm <= N5; ++mm) sum = add(sum, a(mar, {c, u, i, r, mm}));
                        a(x, {c, u, i, r}) = r4(static_cast<double>(a(bas, {c, u, i, r})) + a(tax, {c, u, i, r}) + sum);
                    }
        return;
    }
    case 11: case 16: case 17: {
        // The same offsets of 6 and 12 hold here: k = 11 reads 3, 9 and 15 into 48, k = 16 reads
        // 5, 11 and 17 into 52, and k = 17 reads 6, 12 and 18 into 53.
        const int32_t bas = k == 11 ? 3 : (k == 16 ? 5 : 6), x = k == 11 ? 48 : (k == 16 ? 52 : 53);
        for (int32_t r = 1; r <= N13; ++r)
            for (int32_t u = 1; u <= N14; ++u)
                for (int32_t c = 1; c <= N4; ++c) {
                    float sum = 0.0f;
                    for (int32_t mm = 1; mm <= N5; ++mm) sum = add(sum, a(bas + 6, {c, u, r, mm}));
                    a(x, {c, u, r}) = r4(static_cast<double>(a(bas, {c, u, r})) + a(bas + 12, {c, u, r}) + sum);
                }
        return;
    }
    case 15:
        for (int32_t sr = 1; sr <= N15; ++sr)
            for (int32_t c = 1; c <= N4; ++c) {
                // The pattern of operand, operand + 6 and operand + 12 again (4, 10 and 16), kept
                // apart because these arrays run over set 15 and have no index over set 13.
                float sum = 0.0f;
                for (int32_t mm = 1; mm <= N5; ++mm) sum = add(sum, a(10, {c, sr, mm}));
                a(51, {c, sr}) = r4(static_cast<double>(a(4, {c, sr})) + a(16, {c, sr}) + sum);
            }
        return;
    case 4: case 8: case 5: case 9: case 6: case 10: {
        // Formulas 4 to 6 work on 42, 43 and 44, formulas 8 to 10 on 45, 46 and 47. The first of
        // each three fills element 1 of T, the second fills element 2, and the third totals T into
        // O, so it must come after both.
        const int32_t A = k <= 6 ? 42 : 45, T = A + 1, O = A + 2;
        for (int32_t r = 1; r <= N13; ++r)
            for (int32_t i = 1; i <= N1; ++i)
                for (int32_t c = 1; c <= N4; ++c) {
                    if (k == 4 || k == 8) {
                        float sum = 0.0f;
                        // Subset 10 gives the place in set 14 of each element of set 15; q itself
                        // would be an index into the wrong set.
                        for (int32_t q = 1; q <= N15; ++q) sum = add(sum, a(A, {c, m(10, q), i, r}));
                        a(T, {c, 1, i, r}) = sum;
                    } else if (k == 5 || k == 9) {
                        a(T, {c, 2, i, r}) = a(A, {c, 34, i, r});
                    } else {
                        float sum = 0.0f;
                        for (int32_t t = 1; t <= N16; ++t) sum = add(sum, a(T, {c, t, i, r}));
                        a(O, {c, i, r}) = sum;
                    }
                }
        return;
    }
    case 12: case 13: case 14:
        for (int32_t r = 1; r <= N13; ++r)
            for (int32_t c = 1; c <= N4; ++c) {
                // The same three steps as formulas 4 to 6 without the index over set 1: 48 into
                // the two elements of 49, then 49 into 50.
                if (k == 12) {
                    float sum = 0.0f;
                    for (int32_t q = 1; q <= N15; ++q) sum = add(sum, a(48, {c, m(10, q), r}));
                    a(49, {c, 1, r}) = sum;
                } else if (k == 13) {
                    a(49, {c, 2, r}) = a(48, {c, 34, r});
                } else {
                    float sum = 0.0f;
                    for (int32_t t = 1; t <= N16; ++t) sum = add(sum, a(49, {c, t, r}));
                    a(50, {c, r}) = sum;
                }
            }
        return;
    case 18: case 20:
        for (int32_t r = 1; r <= N13; ++r)
            for (int32_t p = 1; p <= (k == 18 ? N1 : N10); ++p) {
                // p is the index that stays and q the one summed away. Formula 18 sums coefficient
                // 19 over set 10, formula 20 over set 1, so the two exchange the places of p and
                // q.
                float sum = 0.0f;
                for (int32_t q = 1; q <= (k == 18 ? N10 : N1); ++q)
                    sum = add(sum, k == 18 ? a(19, {q, p, r}) : a(19, {p, q, r}));
                a(k == 18 ? 54 : 56, {p, r}) = sum;
            }
        return;
    default:
        break;
    }
    // Totals of a two-index array over set 13: {formula, operand, result, first set}.
    struct RowTotal { int32_t k, A, X, first; };
    for (const RowTotal& t : {RowTotal{19, 54, 55, 1}, RowTotal{21, 56, 57, 10}, RowTotal{33, 68, 69, 1},
                              RowTotal{35, 70, 71, 1}, RowTotal{47, 23, 83, 4}}) {
        // A formula number stands in one row at most, so the first match does the work and
        // returns. Here the second index is summed and the first kept.
        if (t.k != k) continue;
        for (int32_t p = 1; p <= n(t.first); ++p) {
            float sum = 0.0f;
            for (int32_t r = 1; r <= N13; ++r) sum = add(sum, a(t.A, {p, r}));
            a(t.X, {p}) = sum;
        }
        return;
    }
    // Totals over the first index of a two-index array: {formula, operand, result, summed set, kept set}.
    struct ColumnTotal { int32_t k, A, X, summed, kept; };
    for (const ColumnTotal& t : {ColumnTotal{22, 54, 58, 1, 13}, ColumnTotal{24, 20, 60, 1, 13}, ColumnTotal{26, 21, 62, 1, 13},
                                 ColumnTotal{30, 22, 66, 1, 13}, ColumnTotal{36, 70, 72, 1, 13}, ColumnTotal{38, 50, 74, 4, 13},
                                 ColumnTotal{50, 84, 85, 4, 13}, ColumnTotal{55, 16, 90, 4, 15}, ColumnTotal{58, 24, 93, 4, 13}}) {
        if (t.k != k) continue;
        // The kept set is not always 13: formula 55 totals coefficient 16 over set 4 and leaves 90
        // over set 15.
        for (int32_t r = 1; r <= n(t.kept); ++r) {
            float sum = 0.0f;
            for (int32_t p = 1; p <= n(t.summed); ++p) sum = add(sum, a(t.A, {p, r}));
            a(t.X, {r}) = sum;
        }
        return;
    }
    // Totals into one element: {formula, operand, result, set}.
    struct OneTotal { int32_t k, A, X, set; };
    for (const OneTotal& t : {OneTotal{23, 58, 59, 13}, OneTotal{25, 60, 61, 13}, OneTotal{27, 62, 63, 13}, OneTotal{29, 64, 65, 13},
                              OneTotal{31, 66, 67, 13}, OneTotal{37, 72, 73, 13}, OneTotal{39, 74, 75, 13}, OneTotal{42, 76, 78, 13},
                              OneTotal{44, 79, 80, 13}, OneTotal{51, 25, 86, 4}, OneTotal{59, 87, 94, 13}, OneTotal{60, 88, 95, 13},
                              OneTotal{61, 89, 96, 13}, OneTotal{62, 90, 97, 15}, OneTotal{63, 91, 98, 13}, OneTotal{64, 92, 99, 13},
                              OneTotal{65, 93, 100, 13}, OneTotal{78, 111, 112, 4}}) {
        if (t.k != k) continue;
        // Summed in single precision step by step, unlike formula 66, which adds its seven single
        // values in double.
        float sum = 0.0f;
        for (int32_t p = 1; p <= n(t.set); ++p) sum = add(sum, a(t.A, {p}));
        a(t.X, {}) = sum;
        return;
    }
    // Double totals over sets 14 and 4: {formula, operand, result}.
    for (const std::array<int32_t, 3>& t : {std::array<int32_t, 3>{43, 52, 79}, {45, 53, 81}, {54, 15, 89}, {56, 17, 91}, {57, 18, 92}}) {
        if (t[0] != k) continue;
        for (int32_t r = 1; r <= N13; ++r) {
            // The inner total is finished before it joins the outer one, and this grouping shows
            // in the bits. Inner totals of 16777216 and 1 + 1 = 2 give 16777218, while one running
            // total over the same values would stay at 16777216.
            float outer = 0.0f;
            for (int32_t u = 1; u <= N14; ++u) {
                float inner = 0.0f;
                for (int32_t c = 1; c <= N4; ++c) inner = add(inner, a(t[1], {c, u, r}));
                outer = add(outer, inner);
            }
            a(t[2], {r}) = outer;
        }
        return;
    }
    switch (k) {
    case 28:
        // Needs the results of formulas 22, 24 and 26; the three are added in double and rounded
        // once.
        for (int32_t r = 1; r <= N13; ++r) a(64, {r}) = r4(static_cast<double>(a(58, {r})) + a(60, {r}) + a(62, {r}));
        return;
    case 32:
        for (int32_t r = 1; r <= N13; ++r)
            for (int32_t i = 1; i <= N1; ++i)
                a(68, {i, r}) = r4(static_cast<double>(a(54, {i, r})) + a(20, {i, r}) + a(21, {i, r}));
        return;
    case 34:
        for (int32_t r = 1; r <= N13; ++r)
            for (int32_t i = 1; i <= N1; ++i) {
                // A total over the first index like those of the column table, but its operand 47
                // has three indices, so it has its own loop.
                float sum = 0.0f;
                for (int32_t c = 1; c <= N4; ++c) sum = add(sum, a(47, {c, i, r}));
                a(70, {i, r}) = sum;
            }
        return;
    case 40: case 41:
        for (int32_t r = 1; r <= N13; ++r) {
            // Both formulas read the column of 51 that subset 14 assigns to element r of set 13.
            // Formula 40 totals all of set 4; formula 41 takes only the elements of set 4 that
            // subset 6 names.
            float sum = 0.0f;
            if (k == 40) {
                for (int32_t c = 1; c <= N4; ++c) sum = add(sum, a(51, {c, m(14, r)}));
            } else {
                for (int32_t j = 1; j <= N8; ++j) sum = add(sum, a(51, {m(6, j), m(14, r)}));
            }
            a(k == 40 ? 76 : 77, {r}) = sum;
        }
        return;
    case 46: {
        // Three levels of totals, each closed before it joins the next. Each mid equals the
        // element of 81 that formula 45 gives, though it is worked out again from 53.
        float total = 0.0f;
        for (int32_t r = 1; r <= N13; ++r) {
            float mid = 0.0f;
            for (int32_t u = 1; u <= N14; ++u) {
                float inner = 0.0f;
                for (int32_t c = 1; c <= N4; ++c) inner = add(inner, a(53, {c, u, r}));
                mid = add(mid, inner);
            }
            total = add(total, mid);
        }
        a(82, {}) = total;
        return;
    }
    case 48:
        for (int32_t r = 1; r <= N13; ++r)
            for (int32_t c = 1; c <= N4; ++c) a(84, {c, r}) = r4(static_cast<double>(a(23, {c, r})) - a(24, {c, r}));
        return;
    case 49:
        // Takes 83 from formula 47 and 26 from formula 2, which is why it stands behind both.
        for (int32_t c = 1; c <= N4; ++c) a(25, {c}) = r4(static_cast<double>(a(83, {c})) - a(26, {c}));
        return;
    case 52: case 53:
        for (int32_t r = 1; r <= N13; ++r) {
            // Summed over set 4, then 14, then 1; changing the nesting would change the rounding.
            // Formula 52 reads coefficient 13 and formula 53 reads 14.
            float outer = 0.0f;
            for (int32_t i = 1; i <= N1; ++i) {
                float mid = 0.0f;
                for (int32_t u = 1; u <= N14; ++u) {
                    float inner = 0.0f;
                    for (int32_t c = 1; c <= N4; ++c) inner = add(inner, a(k == 52 ? 13 : 14, {c, u, i, r}));
                    mid = add(mid, inner);
                }
                outer = add(outer, mid);
            }
            a(k == 52 ? 87 : 88, {r}) = outer;
        }
        return;
    case 66: {
        // Coefficients 94 to 100 are gathered in a double and rounded only at the end, so add()
        // would not be an equal replacement here.
        double v = a(94, {});
        for (int32_t c = 95; c <= 100; ++c) v += a(c, {});
        a(101, {}) = r4(v);
        return;
    }
    case 67:
        // Writes only the places of 102 that subset 9 names and leaves the others as they are;
        // place 34 comes from formula 68.
        for (int32_t r = 1; r <= N13; ++r)
            a(102, {m(9, r)}) = r4(static_cast<double>(a(87, {r})) + a(88, {r}) + a(89, {r}) + a(91, {r}));
        return;
    case 68:
        // Coefficients 97, 99 and 100 are the totals of 90, 92 and 93. With the four operands of
        // formula 67 they make up the same seven items that formula 66 adds into 101.
        a(102, {34}) = r4(static_cast<double>(a(97, {})) + a(99, {}) + a(100, {}));
        return;
    case 69:
        // The terms are added from left to right in double, 86 being taken off last. The test
        // expects 103 to equal 104 exactly on the fixture's data, although the two are built from
        // different operands.
        a(103, {}) = r4(static_cast<double>(a(75, {})) + a(73, {}) + a(80, {}) + a(82, {}) + a(78, {}) - a(86, {}));
        return;
    case 70:
        a(104, {}) = r4(static_cast<double>(a(65, {})) + a(67, {}) + a(101, {}));
        return;
    case 71:
        for (int32_t d = 1; d <= N13; ++d)
            for (int32_t q = 1; q <= N15; ++q) {
                const int32_t u = m(10, q);
                // Four totals are kept apart in single precision and joined in one double
                // expression. Parts 0 and 1 come from coefficients 1 and 2, each with a rounded
                // total over set 4 inside the one over set 1; parts 2 and 3 come from coefficients
                // 3 and 5.
                float part[4] = {0.0f, 0.0f, 0.0f, 0.0f};
                for (int32_t b = 0; b < 2; ++b)
                    for (int32_t c = 1; c <= N1; ++c) {
                        float inner = 0.0f;
                        for (int32_t i = 1; i <= N4; ++i) inner = add(inner, a(b + 1, {i, u, c, d}));
                        part[b] = add(part[b], inner);
                    }
                for (int32_t i = 1; i <= N4; ++i) part[2] = add(part[2], a(3, {i, u, d}));
                for (int32_t i = 1; i <= N4; ++i) part[3] = add(part[3], a(5, {i, u, d}));
                a(105, {q, d}) = r4(static_cast<double>(part[0]) + part[1] + part[2] + part[3]);
            }
        return;
    case 74:
        for (int32_t d = 1; d <= N13; ++d)
            for (int32_t q = 1; q <= N15; ++q)
                for (int32_t i = 1; i <= N4; ++i) {
                    const int32_t u = m(10, q);
                    // Same operands as formula 71, but set 4 is kept instead of summed. The
                    // additions run in another order, so totals of 108 over set 4 can differ from
                    // 105 in the last bits.
                    float s1 = 0.0f, s2 = 0.0f;
                    for (int32_t c = 1; c <= N1; ++c) s1 = add(s1, a(1, {i, u, c, d}));
                    for (int32_t c = 1; c <= N1; ++c) s2 = add(s2, a(2, {i, u, c, d}));
                    a(108, {i, q, d}) = r4(static_cast<double>(s1) + s2 + a(3, {i, u, d}) + a(5, {i, u, d}));
                }
        return;
    case 72:
        for (int32_t q = 1; q <= N15; ++q) {
            float sum = 0.0f;
            for (int32_t d = 1; d <= N13; ++d) sum = add(sum, a(105, {q, d}));
            // The total covers all of set 13, and the element that subset 13 pairs with q is then
            // taken off: with 3, 5 and 2 and the second one paired, 10 - 5 = 5. Skipping that
            // element in the loop could round differently.
            a(106, {q}) = r4(static_cast<double>(sum) - a(105, {q, m(13, q)}));
        }
        return;
    case 73:
        for (int32_t d = 1; d <= N13; ++d) {
            float sum = 0.0f;
            for (int32_t q = 1; q <= N15; ++q) sum = add(sum, a(105, {q, d}));
            // The mirror of formula 72: the sum runs over set 15 and subset 14 names the element
            // to take off for d.
            a(107, {d}) = r4(static_cast<double>(sum) - a(105, {m(14, d), d}));
        }
        return;
    case 75:
        for (int32_t q = 1; q <= N15; ++q)
            for (int32_t i = 1; i <= N4; ++i) {
                float sum = 0.0f;
                for (int32_t d = 1; d <= N13; ++d) sum = add(sum, a(108, {i, q, d}));
                // Formula 72 done for each i separately, with 108 in place of 105.
                a(109, {i, q}) = r4(static_cast<double>(sum) - a(108, {i, q, m(13, q)}));
            }
        return;
    case 76:
        for (int32_t d = 1; d <= N13; ++d)
            for (int32_t i = 1; i <= N4; ++i) {
                float sum = 0.0f;
                for (int32_t q = 1; q <= N15; ++q) sum = add(sum, a(108, {i, q, d}));
                // Formula 73 done for each i separately, again from 108.
                a(110, {i, d}) = r4(static_cast<double>(sum) - a(108, {i, m(14, d), d}));
            }
        return;
    case 77:
        for (int32_t i = 1; i <= N4; ++i) {
            // Nothing is taken off here, so the paired elements that formulas 75 and 76 leave out
            // are counted in 111.
            float outer = 0.0f;
            for (int32_t d = 1; d <= N13; ++d) {
                float inner = 0.0f;
                for (int32_t q = 1; q <= N15; ++q) inner = add(inner, a(108, {i, q, d}));
                outer = add(outer, inner);
            }
            a(111, {i}) = outer;
        }
        return;
    case 79: case 80: {
        // Formula 79 divides 109 by 106 over set 15, formula 80 divides 110 by 107 over set 13.
        const int32_t kept = k == 79 ? N15 : N13;
        for (int32_t p = 1; p <= kept; ++p)
            for (int32_t i = 1; i <= N4; ++i) {
                const float num = a(k == 79 ? 109 : 110, {i, p});
                const float den = a(k == 79 ? 106 : 107, {p});
                // A zero divisor gives 1 whatever the numerator is; otherwise 3 over 4 gives 0.75.
                // The test is for exact zero, so a tiny divisor still divides.
                a(k == 79 ? 113 : 114, {i, p}) = den == 0.0f ? 1.0f : r4(static_cast<double>(num) / den);
            }
        return;
    }
    default:
        // Reached for a number outside 1 to 80, so a wrong range fails loudly instead of leaving
        // results unset.
        throw std::logic_error("no formula " + std::to_string(k));
    }
}

// Rising order matters, since formulas read results of lower-numbered ones: 49 needs 2 and 47, and
// 80 needs 73 and 76. A range that starts above 1 expects the earlier results in the store
// already. Both ends are included, and first above last does nothing.
void evaluateRange(int32_t first, int32_t last, Store& s)
{
    for (int32_t k = first; k <= last; ++k) evaluate(k, s);
}

}  // namespace reference
