// The second evaluation of the submatrix procedures: see submatrixref.h.
#include "support/submatrixref.h"

#include <functional>
#include <stdexcept>

namespace subref {

namespace {

using Idx = std::vector<int32_t>;

// Gives, for a coefficient number, the sets its indices run over, in index order. Reads::C takes
// the index count, the ranges and the strides from here, so a wrong or reordered entry makes it
// read another element or throw. The table is built on the first call and lives until the program
// ends, which lets Reads keep pointers into it.
const std::map<int32_t, Idx>& coefficientTable()
{
    static const std::map<int32_t, Idx> table = [] {
        std::map<int32_t, Idx> t;
        // Each number in one call gets its own copy of the set list. A number put a second time
        // would keep the later list, since the assignment overwrites.
        const auto put = [&t](std::initializer_list<int32_t> cs, Idx sets) {
            for (int32_t c : cs) t[c] = sets;
        };
        // Order matters as much as membership: coefficient 1 is read as C(1, {c, dd, i, t}), with
        // c in set 4, dd in set 14, i in set 1 and t in set 13, and c moves fastest in memory.
        put({1, 2, 13, 14, 42, 45, 317, 350}, {4, 14, 1, 13});
        put({3, 5, 6, 15, 48, 133, 318, 351, 386}, {4, 14, 13});
        put({4, 16, 51, 123, 424}, {4, 15});
        put({7, 8}, {4, 14, 1, 13, 5});
        put({9, 11, 12}, {4, 14, 13, 5});
        put({10, 478, 480}, {4, 15, 5});
        put({28, 31, 32, 33, 35, 36, 37}, {4});
        put({54, 68}, {1, 13});
        put({77, 91, 92}, {13});
        // An empty list makes the coefficient a scalar. It is read with an empty index list, as in
        // C(130, {}), and its offset stays 0.
        put({98, 99, 130}, {});
        put({116, 120, 305, 306, 307, 308, 309, 315, 316, 321, 354, 414, 416}, {4, 13});
        put({128, 129}, {14});
        put({295, 296, 303, 304}, {4, 1, 13});
        put({319, 324, 352, 357, 388, 393, 449}, {13, 5});
        put({320, 353}, {4, 15, 13});
        put({322, 355, 450}, {14, 13, 5});
        put({323, 356, 392}, {15, 13, 5});
        put({387}, {4, 13, 5});
        // A set may occur twice: coefficient 395 takes two independent positions in set 15, read
        // as {c, r, r1} by statement 504.
        put({395}, {5, 15, 15});
        put({396, 397, 451}, {5, 15});
        put({399}, {6, 15, 15});
        put({400, 401, 453}, {6, 15});
        put({425, 476, 477}, {15, 5});
        put({452}, {5, 15, 14});
        put({454}, {6, 15, 14});
        put({462, 468}, {1, 15, 5});
        put({466, 472, 479, 481, 483}, {15, 5, 5});
        put({467, 473, 482, 486, 488, 489}, {14, 15, 5});
        put({23, 24, 84, 310, 311, 312, 313, 314, 369, 420, 421}, {4, 13});
        put({52, 366}, {4, 14, 13});
        put({368}, {4, 15, 13});
        put({337, 370, 371, 402}, {4, 13, 5});
        put({83}, {4});
        put({55}, {1});
        put({20, 21, 22, 70, 124}, {1, 13});
        put({58, 60, 62, 66, 72, 76, 79, 85, 87, 88, 89}, {13});
        put({102}, {12});
        put({338, 372}, {1, 13, 5});
        put({405}, {15, 13, 5});
        put({406, 427, 457}, {13, 5});
        put({458}, {14, 13, 5});
        return t;
    }();
    return table;
}

// These lists hold the coefficient numbers read by the statement of the same number, directly or
// through helpers: 504 reads 395 to 397, 452, 479 and 480 itself and the rest through marginPrice,
// p0aSpread and p0aSourced. members() copies the lists on its first call, so that call must come
// after these globals are constructed.
const Idx k504 = {1,   2,   3,   7,   8,   9,   13,  14,  15,  31,  32,  33,  35,  36,  37,  42,  45,  48,  120,
                  128, 129, 133, 295, 296, 303, 304, 315, 316, 317, 350, 386, 387, 395, 396, 397, 452, 479, 480};
// There is no 13, 14 or 15 here because marginFlows multiplies by margin coefficients and never by
// the BAS + TAX sums. 483 and 489 are its copied blocks 7 and 8.
const Idx k511 = {1,   2,   3,   7,   8,   9,   31,  32,  33,  35,  36,  37,  42,  45,  48,
                  120, 128, 129, 133, 295, 296, 303, 304, 315, 316, 317, 350, 386, 483, 489};
// 120 and 133 are absent because statement 520 reaches the shared terms only through marginPrice,
// which reads neither of them.
const Idx k520 = {1,   2,   3,   7,   8,   9,   31,  32,  33,  35,  36,  37,  42,  45,  48, 128,
                  129, 295, 296, 303, 304, 315, 316, 317, 350, 386, 387, 399, 400, 401, 454};
// This is k524 plus 371, which statement 537 adds in its third block.
const Idx k537 = {1,  2,   3,   7,   8,   9,   31,  32,  33,  35,  36,  37,  42,  45,
                  48, 120, 128, 129, 295, 296, 303, 304, 315, 316, 317, 350, 371, 386};
const Idx k524 = {1,  2,   3,   7,   8,   9,   31,  32,  33,  35,  36,  37,  42,  45,
                  48, 120, 128, 129, 295, 296, 303, 304, 315, 316, 317, 350, 386};

}  // namespace

// Returns a copy. An unknown number throws std::out_of_range rather than giving an empty list,
// because an empty list already means a scalar.
std::vector<int32_t> coefficientSets(int32_t c)
{
    const auto at = coefficientTable().find(c);
    if (at == coefficientTable().end()) throw std::out_of_range("coefficient " + std::to_string(c));
    return at->second;
}

// An entry holds the statement number, a number that goes with the variable name, one that goes
// with the equation name, the row sets and the variable's sets. The flag is true for exactly the
// statements whose body opens a block after the first, and the list behind it holds the
// coefficient numbers the body reads. A change to a body that adds a block or a coefficient has to
// be carried over here.
const std::vector<Member>& members()
{
    static const std::vector<Member> list = {
        {398, 18, 11, {1, 13}, {1, 13}, false, {68, 130}, "xi_fac", "E_xi_fac"},
        {401, 15, 13, {1, 13}, {1, 13}, false, {54, 130}, "p1lab", "E_p1lab"},
        {409, 28, 14, {1, 13}, {1, 13}, false, {54, 130}, "labind", "E_labind"},
        {419, 65, 24, {13}, {4, 14}, true, {3, 15, 48, 116, 315, 386, 388}, "p0a", "E_utility"},
        {424, 65, 41, {13}, {4, 14}, true, {318, 319, 320, 321}, "p0a", "E_taxrev1"},
        {425, 70, 41, {13}, {14, 13, 5}, true, {322, 323, 324}, "a1marg_ij", "E_taxrev1"},
        {426, 76, 41, {13}, {14, 13, 5}, true, {322, 323, 324}, "amarg_i", "E_taxrev1"},
        {432, 65, 43, {13}, {4, 14}, true, {351, 352, 353, 354}, "p0a", "E_taxrev2"},
        {433, 71, 43, {13}, {14, 13, 5}, true, {355, 356, 357}, "a2marg_ij", "E_taxrev2"},
        {434, 76, 43, {13}, {14, 13, 5}, true, {355, 356, 357}, "amarg_i", "E_taxrev2"},
        {440, 56, 45, {13}, {4}, false, {305, 306, 414, 416}, "deltax", "E_taxrev3"},
        {441, 65, 45, {13}, {4, 14}, true, {3, 15, 33, 37, 48, 120, 128, 305, 306, 307, 308, 309, 315, 316, 386, 449},
         "p0a", "E_taxrev3"},
        {442, 72, 45, {13}, {14, 13, 5}, true, {392, 393, 450}, "a3marg_i", "E_taxrev3"},
        {443, 76, 45, {13}, {14, 13, 5}, true, {392, 393, 450}, "amarg_i", "E_taxrev3"},
        {448, 65, 47, {15}, {4, 14}, false, {16}, "p0a", "E_taxrev4"},
        {455, 81, 49, {13}, {13}, false, {91, 130}, "taxrev5", "E_taxrev5"},
        {458, 87, 50, {}, {}, false, {98, 130}, "nattaxrev5", "E_nattaxrev5"},
        {461, 82, 51, {13}, {13}, false, {92, 130}, "taxrev6", "E_taxrev6"},
        {464, 88, 52, {}, {}, false, {99, 130}, "nattaxrev6", "E_nattaxrev6"},
        {465, 56, 53, {7, 15}, {4}, false, {4, 28, 424}, "deltax", "E_x4r"},
        {466, 65, 53, {7, 15}, {4, 14}, true, {4, 10, 16, 28, 424}, "p0a", "E_x4r"},
        {467, 69, 53, {7, 15}, {}, false, {28, 51, 130, 424}, "natphi", "E_x4r"},
        {468, 73, 53, {7, 15}, {15, 5}, false, {10, 28, 424}, "a4marg_i", "E_x4r"},
        {469, 89, 53, {7, 15}, {4, 15}, false, {}, "x4r", "E_x4r"},
        {470, 99, 53, {7, 15}, {4}, false, {28}, "fep", "E_x4r"},
        {471, 100, 53, {7, 15}, {4}, false, {}, "feq", "E_x4r"},
        {472, 101, 53, {7, 15}, {}, false, {28}, "natfep", "E_x4r"},
        {478, 89, 55, {8, 15}, {4, 15}, false, {}, "x4r", "E_nt_x4r"},
        {483, 56, 56, {15}, {4}, false, {4, 51, 424}, "deltax", "E_aggnt_p4r"},
        {484, 65, 56, {15}, {4, 14}, true, {4, 16, 51, 424, 425}, "p0a", "E_aggnt_p4r"},
        {487, 95, 56, {15}, {15}, false, {77}, "aggnt_p4r", "E_aggnt_p4r"},
        {499, 12, 65, {5, 15}, {1, 13}, true, {1, 123, 128, 129, 130, 462}, "z", "E_mkt_clear_margins"},
        {500, 37, 65, {5, 15}, {1, 13}, true, {2, 128, 129, 468}, "y", "E_mkt_clear_margins"},
        {501, 47, 65, {5, 15}, {13}, true, {3, 120, 128, 129, 476}, "luxexp", "E_mkt_clear_margins"},
        {502, 48, 65, {5, 15}, {13}, true, {3, 120, 128, 129, 477}, "qhous", "E_mkt_clear_margins"},
        {503, 56, 65, {5, 15}, {4}, true, {451, 478}, "deltax", "E_mkt_clear_margins"},
        {504, 65, 65, {5, 15}, {4, 14}, true, k504, "p0a", "E_mkt_clear_margins"},
        {505, 70, 65, {5, 15}, {14, 13, 5}, true, {1, 7, 31, 35, 42, 128, 129, 133, 295, 296, 317, 466, 467},
         "a1marg_ij", "E_mkt_clear_margins"},
        {506, 71, 65, {5, 15}, {14, 13, 5}, true, {2, 8, 32, 36, 45, 128, 129, 133, 303, 304, 350, 472, 473},
         "a2marg_ij", "E_mkt_clear_margins"},
        {507, 72, 65, {5, 15}, {14, 13, 5}, true, {3, 9, 33, 37, 48, 120, 128, 129, 133, 315, 316, 386, 481, 482},
         "a3marg_i", "E_mkt_clear_margins"},
        {509, 74, 65, {5, 15}, {14, 13, 5}, false, {486}, "a5marg_i", "E_mkt_clear_margins"},
        {510, 75, 65, {5, 15}, {14, 13, 5}, false, {488}, "a6marg_i", "E_mkt_clear_margins"},
        {511, 76, 65, {5, 15}, {14, 13, 5}, true, k511, "amarg_i", "E_mkt_clear_margins"},
        {512, 89, 65, {5, 15}, {4, 15}, true, {4, 10}, "x4r", "E_mkt_clear_margins"},
        {513, 90, 65, {5, 15}, {4, 14, 13}, true, {5, 11}, "x5a", "E_mkt_clear_margins"},
        {514, 91, 65, {5, 15}, {4, 14, 13}, true, {6, 12}, "x6a", "E_mkt_clear_margins"},
        {515, 12, 66, {6, 15}, {1, 13}, true, {1, 123, 128, 129, 130}, "z", "E_mkt_clear_nomarg"},
        {516, 37, 66, {6, 15}, {1, 13}, false, {2, 128, 129}, "y", "E_mkt_clear_nomarg"},
        {517, 47, 66, {6, 15}, {13}, false, {3, 120, 128, 129}, "luxexp", "E_mkt_clear_nomarg"},
        {518, 48, 66, {6, 15}, {13}, false, {3, 120, 128, 129}, "qhous", "E_mkt_clear_nomarg"},
        {519, 56, 66, {6, 15}, {4}, false, {453}, "deltax", "E_mkt_clear_nomarg"},
        {520, 65, 66, {6, 15}, {4, 14}, true, k520, "p0a", "E_mkt_clear_nomarg"},
        {521, 70, 66, {6, 15}, {14, 13, 5}, true, {1, 7, 31, 35, 42, 128, 129, 295, 296, 317}, "a1marg_ij",
         "E_mkt_clear_nomarg"},
        {522, 71, 66, {6, 15}, {14, 13, 5}, true, {2, 8, 32, 36, 45, 128, 129, 303, 304, 350}, "a2marg_ij",
         "E_mkt_clear_nomarg"},
        {523, 72, 66, {6, 15}, {14, 13, 5}, true, {3, 9, 33, 37, 48, 120, 128, 129, 315, 316, 386}, "a3marg_i",
         "E_mkt_clear_nomarg"},
        {524, 76, 66, {6, 15}, {14, 13, 5}, true, k524, "amarg_i", "E_mkt_clear_nomarg"},
        {525, 89, 66, {6, 15}, {4, 15}, false, {4}, "x4r", "E_mkt_clear_nomarg"},
        {526, 90, 66, {6, 15}, {4, 14, 13}, false, {5}, "x5a", "E_mkt_clear_nomarg"},
        {527, 91, 66, {6, 15}, {4, 14, 13}, false, {6}, "x6a", "E_mkt_clear_nomarg"},
        {528, 12, 67, {4, 13}, {1, 13}, false, {1, 128, 129}, "z", "E_x0impa"},
        {529, 37, 67, {4, 13}, {1, 13}, false, {2, 128, 129}, "y", "E_x0impa"},
        {530, 47, 67, {4, 13}, {13}, false, {3, 120, 128, 129}, "luxexp", "E_x0impa"},
        {531, 48, 67, {4, 13}, {13}, false, {3, 120, 128, 129}, "qhous", "E_x0impa"},
        {532, 56, 67, {4, 13}, {4}, false, {3, 128, 129, 414, 420}, "deltax", "E_x0impa"},
        {533, 65, 67, {4, 13}, {4, 14}, true, {3, 15, 33, 37, 48, 120, 128, 129, 315, 316, 366, 368, 369, 386, 387, 402},
         "p0a", "E_x0impa"},
        {534, 70, 67, {4, 13}, {14, 13, 5}, true, {1, 7, 31, 35, 42, 128, 129, 295, 296, 317, 337}, "a1marg_ij",
         "E_x0impa"},
        {535, 71, 67, {4, 13}, {14, 13, 5}, true, {2, 8, 32, 36, 45, 128, 129, 303, 304, 350, 370}, "a2marg_ij",
         "E_x0impa"},
        {536, 72, 67, {4, 13}, {14, 13, 5}, true, {3, 9, 33, 37, 48, 120, 128, 129, 315, 316, 386}, "a3marg_i",
         "E_x0impa"},
        {537, 76, 67, {4, 13}, {14, 13, 5}, true, k537, "amarg_i", "E_x0impa"},
        {540, 117, 67, {4, 13}, {4, 13}, false, {23, 130}, "x0imp", "E_x0impa"},
        {542, 118, 68, {4}, {4}, false, {83, 130}, "natx0imp", "E_natx0imp"},
        {548, 65, 69, {1, 13}, {4, 14}, true, {1, 13, 42, 124, 130, 317, 338}, "p0a", "E_p0a"},
        {549, 70, 69, {1, 13}, {14, 13, 5}, false, {7, 42, 317}, "a1marg_ij", "E_p0a"},
        {550, 76, 69, {1, 13}, {14, 13, 5}, false, {7, 42, 317}, "amarg_i", "E_p0a"},
        {551, 119, 69, {1, 13}, {1, 13}, false, {124, 130}, "a", "E_p0a"},
        {556, 119, 70, {1, 13}, {1, 13}, false, {124, 130}, "a", "E_a"},
        {558, 65, 71, {1, 13}, {4, 14}, true, {2, 14, 45, 350, 372}, "p0a", "E_pi"},
        {559, 71, 71, {1, 13}, {14, 13, 5}, false, {8, 45, 350}, "a2marg_ij", "E_pi"},
        {560, 76, 71, {1, 13}, {14, 13, 5}, false, {8, 45, 350}, "amarg_i", "E_pi"},
        {561, 120, 71, {1, 13}, {1, 13}, false, {70, 130}, "pi", "E_pi"},
        {566, 19, 73, {13}, {1, 13}, false, {20, 60}, "curcap", "E_caprev"},
        {567, 20, 73, {13}, {1, 13}, false, {20, 60}, "p1cap", "E_caprev"},
        {577, 22, 75, {13}, {1, 13}, false, {21, 62}, "n", "E_lndrev"},
        {578, 23, 75, {13}, {1, 13}, false, {21, 62}, "p1land", "E_lndrev"},
        {580, 11, 76, {13}, {1, 13}, false, {22, 66}, "f1oct", "E_octrev"},
        {581, 12, 76, {13}, {1, 13}, false, {22, 66}, "z", "E_octrev"},
        {584, 69, 77, {13}, {}, false, {24}, "natphi", "E_taxrevm"},
        {589, 77, 78, {13}, {13}, false, {87, 102}, "taxrev1", "E_taxind"},
        {590, 78, 78, {13}, {13}, false, {88, 102}, "taxrev2", "E_taxind"},
        {591, 79, 78, {13}, {13}, false, {89, 102}, "taxrev3", "E_taxind"},
        {592, 81, 78, {13}, {13}, false, {91, 102}, "taxrev5", "E_taxind"},
        {595, 129, 79, {1}, {1}, false, {55, 130}, "natlabind", "E_natlabind"},
        {596, 28, 80, {13}, {1, 13}, false, {54, 58}, "labind", "E_l"},
        {598, 19, 81, {13}, {1, 13}, false, {20, 60}, "curcap", "E_kt"},
        {604, 56, 83, {13}, {4}, false, {310, 311, 414, 421}, "deltax", "E_c_a"},
        {605, 65, 83, {13}, {4, 14}, true, {3, 15, 33, 37, 48, 120, 128, 310, 311, 312, 313, 314, 315, 316, 386, 457},
         "p0a", "E_c_a"},
        {606, 72, 83, {13}, {14, 13, 5}, true, {405, 406, 458}, "a3marg_i", "E_c_a"},
        {607, 76, 83, {13}, {14, 13, 5}, true, {405, 406, 458}, "amarg_i", "E_c_a"},
        {615, 37, 86, {13}, {1, 13}, false, {70, 72}, "y", "E_ir"},
        {620, 90, 88, {13}, {4, 14, 13}, false, {52, 79}, "x5a", "E_othreal5"},
        {627, 56, 91, {13}, {4}, false, {4, 51, 76, 424}, "deltax", "E_export"},
        {628, 65, 91, {13}, {4, 14}, true, {4, 16, 51, 76, 424, 427}, "p0a", "E_export"},
        {630, 73, 91, {13}, {15, 5}, false, {427}, "a4marg_i", "E_export"},
        {631, 89, 91, {13}, {4, 15}, false, {51, 76}, "x4r", "E_export"},
        {640, 117, 94, {13}, {4, 13}, false, {84, 85}, "x0imp", "E_imp"},
        {641, 121, 94, {13}, {4}, false, {84, 85}, "pm", "E_imp"},
    };
    return list;
}

// Searches the list from the front by statement number. The reference points into the static list,
// so it stays valid after the call; an unknown number throws std::out_of_range.
const Member& member(int32_t statement)
{
    for (const Member& m : members())
        if (m.statement == statement) return m;
    throw std::out_of_range("member " + std::to_string(statement));
}

namespace {

// Reads of the model, 1-based.
struct Reads {
    // The Model is held by reference and found() keeps pointers into its values, so it must
    // outlive the Reads and stay unchanged meanwhile.
    const Model& m;
    // The set number is used as the vector position without a shift and without a range check, so
    // callers must pass a number that m.size covers.
    int32_t N(int32_t set) const { return m.size[static_cast<std::size_t>(set)]; }
    // Turns position e of one set into a position of another. Map 14 leads from set 13 to set 15
    // and map 10 from set 15 to set 14, so M(10, M(14, r)) takes a set 13 position to set 14. An
    // unknown map, or an e outside the map's length, throws through at().
    int32_t M(int32_t subset, int32_t e) const { return m.maps.at(subset).at(static_cast<std::size_t>(e - 1)); }
    // Values lie with the first index fastest. With N(4) = 3 and N(13) = 2, C(414, {2, 2}) has
    // offset (2 - 1) * 1 + (2 - 1) * 3 = 4, the fifth value. The stored float is widened, so the
    // products in the terms are formed in double until f() rounds them.
    double C(int32_t c, const Idx& idx) const
    {
        const Coefficient& coefficient = found(c);
        const Idx& sets = *coefficient.sets;
        if (sets.size() != idx.size()) throw std::logic_error("index count of " + std::to_string(c));
        std::size_t off = 0, stride = 1;
        for (std::size_t k = 0; k < sets.size(); ++k) {
            // Without this test an index one past its set would silently hit the next column: with
            // N(4) = 3, {4, 1} has the same offset 3 as {1, 2}, and at() below would accept it.
            if (idx[k] < 1 || idx[k] > N(sets[k])) throw std::out_of_range("index of " + std::to_string(c));
            off += static_cast<std::size_t>(idx[k] - 1) * stride;
            stride *= static_cast<std::size_t>(N(sets[k]));
        }
        // at() still catches a value vector that is shorter than the product of the set sizes.
        return static_cast<double>(coefficient.values->at(off));
    }

    // Two null pointers mean that the coefficient has not been looked up yet.
    struct Coefficient {
        const Idx* sets = nullptr;
        const std::vector<float>* values = nullptr;
    };
    // The terms read a few coefficients millions of times: each one's sets and values are
    // looked up once.
    const Coefficient& found(int32_t c) const
    {
        // Tested before the cast, which would turn a negative number into a huge position and make
        // the resize below ask for that much memory.
        if (c < 1) throw std::out_of_range("coefficient " + std::to_string(c));
        const auto at = static_cast<std::size_t>(c);
        // Growing may move the records, so a reference returned by found() is good only until the
        // next call. C finishes with it before another coefficient is looked up.
        if (at >= coefficients_.size()) coefficients_.resize(at + 1);
        Coefficient& known = coefficients_[at];
        // Both lookups run before the assignment, so a coefficient that is missing from the table
        // or from the model throws and leaves the record marked as not looked up.
        if (!known.sets) known = {&coefficientTable().at(c), &m.coef.at(c)};
        return known;
    }
    // Filled from const methods, so one Reads must not be shared between threads. entries() makes
    // its own for each call.
    mutable std::vector<Coefficient> coefficients_{};
};

// The row buffer: keep test, exogenous test, append in block 1, merge later.
struct Buffer {
    // Both members are references and must outlive the buffer; entries() declares its Reads before
    // the buffer for that reason of lifetime.
    const Settings& s;
    const Reads& r;
    // A component has one position for each set listed here, in this order. An empty list is a
    // scalar variable, whose only component number is 1.
    Idx varSets;
    // Raised by entries() before each row. It separates the marks of the current row from those
    // left by earlier rows, so mark never has to be cleared.
    int32_t row = 0;
    bool later = false;
    Row entries{};
    std::map<int32_t, std::pair<int32_t, std::size_t>> mark{};  // component -> (row, position)
    int32_t code = 0;  // 2 once a guarded division met a zero divisor

    // A body calls this before the puts of each part. Block 1 appends without looking for
    // duplicates, while later blocks merge into what the row holds. The call with 1 at the start
    // of a body is needed on each row, because the flag is still set from the last block of the
    // row before.
    void block(int k) { later = k > 1; }
    // v arrives already rounded to float. comp must hold at least one position per set of varSets;
    // the positions are not range-checked here, so a wrong one would give another component's
    // number.
    void put(float v, Idx comp)
    {
        // Component numbers run with the first index fastest, like the coefficient offsets. With
        // varSets {4, 14} and N(4) = 3, component {2, 4} gives (2 - 1) * 1 + (4 - 1) * 3 = 10, and
        // adding 1 makes it number 11.
        int32_t c = 0, stride = 1;
        for (std::size_t k = 0; k < varSets.size(); ++k) {
            c += (comp[k] - 1) * stride;
            stride *= r.N(varSets[k]);
        }
        c += 1;
        // Zeros of either sign are dropped, but a NaN compares unequal to 0 and is kept. The test
        // sees one contribution, not the merged sum: an entry that a later block brings back to 0
        // stays in the row.
        if (!(v != 0.0f) && !s.keepZeros) return;
        // letters is indexed by component number, so with split set it needs a letter for each
        // component that gets this far; at() throws if it is too short. A component dropped here
        // gets no mark, so later blocks cannot merge into it either.
        if (s.split && s.letters.at(static_cast<std::size_t>(c - 1)) == 'x') return;
        const auto at = mark.find(c);
        // The row must match as well, because a mark from an earlier row holds a position in an
        // entries vector that has since been cleared.
        if (later && at != mark.end() && at->second.first == row) {
            float& e = entries[at->second.second].first;
            // The sum is formed in double and rounded once. An entry of 2.5 that receives -1 from
            // a later block becomes 1.5 and keeps its place in the row.
            e = static_cast<float>(static_cast<double>(e) + static_cast<double>(v));
            return;
        }
        entries.emplace_back(v, c);
        // If block 1 puts the same component twice, both entries stay and the mark points to the
        // second, which then receives the merges.
        mark[c] = {row, entries.size() - 1};
    }
};

// f rounds to single precision and d widens again. Floating-point addition is not associative, so
// where a term is rounded and in which order parts are added can change the last bits. Treat the
// parentheses, the float subtotals and the order of the sums in the terms below as part of the
// result.
float f(double x) { return static_cast<float>(x); }
double d(float x) { return static_cast<double>(x); }

using Body = std::function<void(const Reads&, const Idx&, Buffer&)>;

// --- The terms of the market-clearing members, one family at a time ------------------
// Industry family k (1 or 2): BAS, MAR, kA, kB, PVAL, CP, CQ, CR, TAX coefficient numbers.
struct Fam {
    // These are coefficient numbers, not values. The two families have the same index sets in each
    // column, so one formula serves both: BAS, PVAL, CR and TAX take sets {4, 14, 1, 13}, CP and
    // CQ take {4, 1, 13}, kA and kB take {4}, and MAR takes the sets of BAS followed by set 5.
    int32_t BAS, MAR, kA, kB, PVAL, CP, CQ, CR, TAX;
};
// Element 0 is filler so that k can be used as 1 or 2 directly. Reading through it would ask for
// coefficient 0, which found() refuses.
const Fam kFam[3] = {{}, {1, 7, 31, 35, 42, 295, 296, 317, 13}, {2, 8, 32, 36, 45, 303, 304, 350, 14}};

// The block 1-4 parts at row positions c (set 4), d (set 14); s34 = 34.
float famB1(const Reads& R, int k, int c, int dd, int s, int t, int u)
{
    // The result is minus the sum over set 1 of BAS * (C128 + C129) * kA * CP * PVAL * CR * MAR.
    // The C129 part is rounded to float as T before it joins the C128 part. For one element with
    // BAS 10, shares 0.75 and 0.25, kA 0.5, CP 2, PVAL 1, CR 1 and MAR 0.5, T is 2.5 and the
    // result is -(7.5 + 2.5) * 0.5 = -5.
    const Fam& F = kFam[k];
    float acc = 0.0f;
    for (int i = 1; i <= R.N(1); ++i) {
        const float T = f(R.C(F.BAS, {c, dd, i, t}) * R.C(129, {dd}) * R.C(F.kA, {c}) * R.C(F.CP, {c, i, t}) *
                          R.C(F.PVAL, {c, s, i, t}));
        acc = f(d(acc) - (R.C(F.BAS, {c, dd, i, t}) * R.C(128, {dd}) * R.C(F.kA, {c}) * R.C(F.CP, {c, i, t}) *
                              R.C(F.PVAL, {c, s, i, t}) +
                          d(T)) *
                             R.C(F.CR, {c, s, i, t}) * R.C(F.MAR, {c, s, i, t, u}));
    }
    return acc;
}
// The counterpart of famB1 for a source sq that the callers reach from set 15 through map 10. It
// uses CQ, reads only the C128 share and scales with kB - kA. Only the kA part is rounded, as T,
// so with equal kA and kB the two may fail to cancel exactly, and the small rest would count as
// non-zero in Buffer::put.
float famB2(const Reads& R, int k, int c, int dd, int sq, int t, int u)
{
    const Fam& F = kFam[k];
    float acc = 0.0f;
    for (int i = 1; i <= R.N(1); ++i) {
        const float T = f(-(R.C(F.BAS, {c, dd, i, t}) * R.C(128, {dd}) * R.C(F.kA, {c}) * R.C(F.CQ, {c, i, t}) *
                            R.C(F.PVAL, {c, sq, i, t})));
        acc = f(d(acc) - (R.C(F.BAS, {c, dd, i, t}) * R.C(128, {dd}) * R.C(F.kB, {c}) * R.C(F.CQ, {c, i, t}) *
                              R.C(F.PVAL, {c, sq, i, t}) +
                          d(T)) *
                             R.C(F.CR, {c, sq, i, t}) * R.C(F.MAR, {c, sq, i, t, u}));
    }
    return acc;
}
// The own-source term: CR and MAR are taken at dd, the same set 14 position as the flow itself, so
// no PVAL share enters.
float famB3(const Reads& R, int k, int c, int dd, int t, int u)
{
    const Fam& F = kFam[k];
    float acc = 0.0f;
    for (int i = 1; i <= R.N(1); ++i)
        acc = f(d(acc) - R.C(F.BAS, {c, dd, i, t}) * R.C(128, {dd}) * R.C(F.kB, {c}) * R.C(F.CR, {c, dd, i, t}) *
                             R.C(F.MAR, {c, dd, i, t, u}));
    return acc;
}
// The counterpart of famB3 with the C129 share and kA, with CR and MAR taken at position 34 of set
// 14. The 34 is fixed in the code, so set 14 must have at least 34 elements; otherwise the range
// check in Reads::C throws.
float famB4(const Reads& R, int k, int c, int dd, int t, int u)
{
    const Fam& F = kFam[k];
    float acc = 0.0f;
    for (int i = 1; i <= R.N(1); ++i)
        acc = f(d(acc) - R.C(F.BAS, {c, dd, i, t}) * R.C(129, {dd}) * R.C(F.kA, {c}) * R.C(F.CR, {c, 34, i, t}) *
                             R.C(F.MAR, {c, 34, i, t, u}));
    return acc;
}
// Returns the value in double, and value14 rounds it, alone or with the family sums. T1 is
// positive because the two minus signs cancel. With C3 = 10, shares 0.75 and 0.25, C120 = 0.5, C33
// = 0.25 and the other factors 1, T1 is 5, T2 is 0.625 and the result is 5 - (1.875 + 0.625) =
// 2.5, that is 10 * (C120 - C33).
double comB1(const Reads& R, int c, int dd, int s, int t, int u)
{
    const double B3 = R.C(3, {c, dd, t});
    const float T1 = f(-((-(B3 * R.C(128, {dd})) - B3 * R.C(129, {dd})) * R.C(120, {c, t}) * R.C(315, {c, t}) *
                         R.C(48, {c, s, t}) * R.C(386, {c, s, t})));
    const float T2 = f(B3 * R.C(129, {dd}) * R.C(33, {c}) * R.C(315, {c, t}) * R.C(48, {c, s, t}));
    return R.C(9, {c, s, t, u}) * d(T1) -
           (B3 * R.C(128, {dd}) * R.C(33, {c}) * R.C(315, {c, t}) * R.C(48, {c, s, t}) + d(T2)) * R.C(386, {c, s, t}) *
               R.C(9, {c, s, t, u});
}
// Same shape as famB2 without the sum over set 1: coefficients 37 and 33 stand where kB and kA do,
// and only the 33 part is rounded before the two are joined.
double comB2(const Reads& R, int c, int dd, int sq, int t, int u)
{
    const double B3 = R.C(3, {c, dd, t});
    const float T3 = f(-(B3 * R.C(128, {dd}) * R.C(33, {c}) * R.C(316, {c, t}) * R.C(48, {c, sq, t})));
    return -((B3 * R.C(128, {dd}) * R.C(37, {c}) * R.C(316, {c, t}) * R.C(48, {c, sq, t}) + d(T3)) *
             R.C(386, {c, sq, t}) * R.C(9, {c, sq, t, u}));
}
// The commodity form of famB3: one product with the source equal to dd, left in double for the
// caller to round.
double comB3(const Reads& R, int c, int dd, int t, int u)
{
    return -(R.C(3, {c, dd, t}) * R.C(128, {dd}) * R.C(37, {c}) * R.C(386, {c, dd, t}) * R.C(9, {c, dd, t, u}));
}
// The commodity form of famB4, with coefficients 386 and 9 read at the fixed position 34 of set
// 14.
double comB4(const Reads& R, int c, int dd, int t, int u)
{
    return -(R.C(3, {c, dd, t}) * R.C(129, {dd}) * R.C(33, {c}) * R.C(386, {c, 34, t}) * R.C(9, {c, 34, t, u}));
}

// Blocks 5 and 6 sums, row margin j, buyer e.
float famB5(const Reads& R, int k, int s, int e, int j, int u)
{
    // Three nested sums, with set 4 innermost, then set 14, then set 1. Each level keeps its own
    // float subtotal, so merging the loops or swapping them would round differently. MAR enters
    // twice: once with the row's margin j at the summed source v, and once with the column's
    // margin u at s.
    const Fam& F = kFam[k];
    float s3 = 0.0f;
    for (int i = 1; i <= R.N(1); ++i) {
        float s4 = 0.0f;
        for (int v = 1; v <= R.N(14); ++v) {
            float s5 = 0.0f;
            for (int kk = 1; kk <= R.N(4); ++kk) {
                // Here both share parts are joined in double and rounded together, unlike in
                // famB1, where only one of them is rounded first.
                const float T = f(R.C(133, {kk, v, e}) * R.C(128, {v}) * R.C(F.kA, {kk}) * R.C(F.CP, {kk, i, e}) *
                                      R.C(F.PVAL, {kk, s, i, e}) +
                                  R.C(133, {kk, v, e}) * R.C(129, {v}) * R.C(F.kA, {kk}) * R.C(F.CP, {kk, i, e}) *
                                      R.C(F.PVAL, {kk, s, i, e}));
                s5 = f(d(s5) - R.C(F.MAR, {kk, v, i, e, j}) * d(T) * R.C(F.CR, {kk, s, i, e}) *
                                   R.C(F.MAR, {kk, s, i, e, u}));
            }
            s4 = f(d(s4) + d(s5));
        }
        s3 = f(d(s3) + d(s4));
    }
    return s3;
}
// The part of block 5 in which the summed source is s itself, so the sum over set 14 falls away
// and kB takes the place of kA. Callers add it to famB5 for the same arguments.
float famB5own(const Reads& R, int k, int s, int e, int j, int u)
{
    const Fam& F = kFam[k];
    float s6 = 0.0f;
    for (int i = 1; i <= R.N(1); ++i) {
        float s7 = 0.0f;
        for (int kk = 1; kk <= R.N(4); ++kk)
            s7 = f(d(s7) - R.C(F.MAR, {kk, s, i, e, j}) * R.C(133, {kk, s, e}) * R.C(128, {s}) * R.C(F.kB, {kk}) *
                               R.C(F.CR, {kk, s, i, e}) * R.C(F.MAR, {kk, s, i, e, u}));
        s6 = f(d(s6) + d(s7));
    }
    return s6;
}
// The block 6 counterpart of famB5, with CQ in place of CP and kB - kA as the scale. Both products
// use the C128 share, and their difference is rounded once as T.
float famB6(const Reads& R, int k, int sq, int e, int j, int u)
{
    const Fam& F = kFam[k];
    float s3 = 0.0f;
    for (int i = 1; i <= R.N(1); ++i) {
        float s4 = 0.0f;
        for (int v = 1; v <= R.N(14); ++v) {
            float s5 = 0.0f;
            for (int kk = 1; kk <= R.N(4); ++kk) {
                const float T = f(-(R.C(133, {kk, v, e}) * R.C(128, {v}) * R.C(F.kA, {kk}) * R.C(F.CQ, {kk, i, e}) *
                                    R.C(F.PVAL, {kk, sq, i, e})) +
                                  R.C(133, {kk, v, e}) * R.C(128, {v}) * R.C(F.kB, {kk}) * R.C(F.CQ, {kk, i, e}) *
                                      R.C(F.PVAL, {kk, sq, i, e}));
                s5 = f(d(s5) - R.C(F.MAR, {kk, v, i, e, j}) * d(T) * R.C(F.CR, {kk, sq, i, e}) *
                                   R.C(F.MAR, {kk, sq, i, e, u}));
            }
            s4 = f(d(s4) + d(s5));
        }
        s3 = f(d(s3) + d(s4));
    }
    return s3;
}
// Without set 1 there are two levels, set 4 inside set 14. T4 already contains the factor C386,
// while T5 joins the C120 part and the C33 part and carries C9 for the column. The row's margin j
// enters only in the last product.
float comB5(const Reads& R, int s, int e, int j, int u)
{
    float s3 = 0.0f;
    for (int v = 1; v <= R.N(14); ++v) {
        float s4 = 0.0f;
        for (int k = 1; k <= R.N(4); ++k) {
            const double a = R.C(133, {k, v, e});
            const float T4 = f((a * R.C(128, {v}) * R.C(33, {k}) * R.C(315, {k, e}) * R.C(48, {k, s, e}) +
                                a * R.C(129, {v}) * R.C(33, {k}) * R.C(315, {k, e}) * R.C(48, {k, s, e})) *
                               R.C(386, {k, s, e}));
            const float T5 = f(-((-(a * R.C(128, {v})) - a * R.C(129, {v})) * R.C(120, {k, e}) * R.C(315, {k, e}) *
                                 R.C(48, {k, s, e}) * R.C(386, {k, s, e}) * R.C(9, {k, s, e, u})) -
                               R.C(9, {k, s, e, u}) * d(T4));
            s4 = f(d(s4) + R.C(9, {k, v, e, j}) * d(T5));
        }
        s3 = f(d(s3) + d(s4));
    }
    return s3;
}
// The own-source part for commodities: one float sum over set 4 with coefficient 37, to be added
// to comB5.
float comB5own(const Reads& R, int s, int e, int j, int u)
{
    float s5 = 0.0f;
    for (int k = 1; k <= R.N(4); ++k)
        s5 = f(d(s5) - R.C(9, {k, s, e, j}) * R.C(133, {k, s, e}) * R.C(128, {s}) * R.C(37, {k}) *
                           R.C(386, {k, s, e}) * R.C(9, {k, s, e, u}));
    return s5;
}
// The commodity form of famB6. C386 is multiplied in after T6 has been rounded, whereas comB5 has
// it inside the rounded T4.
float comB6(const Reads& R, int sq, int e, int j, int u)
{
    float s3 = 0.0f;
    for (int v = 1; v <= R.N(14); ++v) {
        float s4 = 0.0f;
        for (int k = 1; k <= R.N(4); ++k) {
            const double a = R.C(133, {k, v, e});
            const float T6 = f(-(a * R.C(128, {v}) * R.C(33, {k}) * R.C(316, {k, e}) * R.C(48, {k, sq, e})) +
                               a * R.C(128, {v}) * R.C(37, {k}) * R.C(316, {k, e}) * R.C(48, {k, sq, e}));
            s4 = f(d(s4) - R.C(9, {k, v, e, j}) * d(T6) * R.C(386, {k, sq, e}) * R.C(9, {k, sq, e, u}));
        }
        s3 = f(d(s3) + d(s4));
    }
    return s3;
}

// The margin flow members: parts 1 (family 1), 2 (family 2), 3 (commodity) or 0 (all).
// Row (j, r); c through map `rowMap`; margins rows also carry blocks 5 to 8.
Body marginFlows(int part, int rowMap, bool margins, int copy7, int copy8)
{
    // The arguments are captured by value because the returned body is called after marginFlows
    // has returned.
    return [=](const Reads& R, const Idx& row, Buffer& b) {
        const int j = row[0], r = row[1];
        // c is the row's element of set 4 and dd its element of set 14. rowMap is 3 when the rows
        // run over set 5 and 4 when they run over set 6.
        const int c = R.M(rowMap, j), dd = R.M(10, r);
        // Both parts arrive as functions, so only what the member needs is computed: the commodity
        // term for part 3, one family for parts 1 and 2. For part 0 the three are added as
        // commodity, family 2, family 1, and the total is rounded once.
        const auto value14 = [&](auto com, auto fam) {
            if (part == 3) return f(com());
            if (part == 1 || part == 2) return fam(part);
            const double x = com();
            const float s2 = fam(2);
            const float s1 = fam(1);
            return f(x + d(s2) + d(s1));
        };
        // Block 1 visits each component {s, t, u}, s fastest. The later blocks therefore mostly
        // add to entries that exist, and append only where block 1 produced a zero that was
        // dropped.
        b.block(1);
        for (int u = 1; u <= R.N(5); ++u)
            for (int t = 1; t <= R.N(13); ++t)
                for (int s = 1; s <= R.N(14); ++s)
                    b.put(value14([&] { return comB1(R, c, dd, s, t, u); },
                                  [&](int k) { return famB1(R, k, c, dd, s, t, u); }),
                          {s, t, u});
        b.block(2);
        for (int u = 1; u <= R.N(5); ++u)
            for (int t = 1; t <= R.N(13); ++t)
                for (int q = 1; q <= R.N(15); ++q) {
                    // Map 10 turns the set 15 position into the set 14 position that the component
                    // needs, so the value lands on the entry that block 1 made for the same
                    // source.
                    const int sq = R.M(10, q);
                    b.put(value14([&] { return comB2(R, c, dd, sq, t, u); },
                                  [&](int k) { return famB2(R, k, c, dd, sq, t, u); }),
                          {sq, t, u});
                }
        // The own-source term goes to source dd, and block 4 below to source 34, so at these two
        // sources the entry is the sum of several blocks.
        b.block(3);
        for (int u = 1; u <= R.N(5); ++u)
            for (int t = 1; t <= R.N(13); ++t)
                b.put(value14([&] { return comB3(R, c, dd, t, u); }, [&](int k) { return famB3(R, k, c, dd, t, u); }),
                      {dd, t, u});
        b.block(4);
        for (int u = 1; u <= R.N(5); ++u)
            for (int t = 1; t <= R.N(13); ++t)
                b.put(value14([&] { return comB4(R, c, dd, t, u); }, [&](int k) { return famB4(R, k, c, dd, t, u); }),
                      {34, t, u});
        // Leaves before map 13 and the copied coefficients are touched. Callers without margins
        // pass 0 for copy7 and copy8, and reading coefficient 0 would throw.
        if (!margins) return;
        const int e = R.M(13, r);
        b.block(5);
        for (int u = 1; u <= R.N(5); ++u)
            for (int s = 1; s <= R.N(14); ++s) {
                float v;
                if (part == 3) {
                    v = f(d(comB5own(R, s, e, j, u)) + d(comB5(R, s, e, j, u)));
                } else if (part != 0) {
                    v = f(d(famB5own(R, part, s, e, j, u)) + d(famB5(R, part, s, e, j, u)));
                } else {
                    // For part 0 the own term comes first in family 1 but second in family 2 and
                    // in the commodity part. All six are added in double in this order and rounded
                    // once, so the result need not equal the rounded sum of the values of parts 1,
                    // 2 and 3.
                    v = f(d(famB5own(R, 1, s, e, j, u)) + d(famB5(R, 1, s, e, j, u)) + d(famB5(R, 2, s, e, j, u)) +
                          d(famB5own(R, 2, s, e, j, u)) + d(comB5(R, s, e, j, u)) + d(comB5own(R, s, e, j, u)));
                }
                b.put(v, {s, e, u});
            }
        b.block(6);
        for (int u = 1; u <= R.N(5); ++u)
            for (int q = 1; q <= R.N(15); ++q) {
                const int sq = R.M(10, q);
                float v;
                if (part == 3) {
                    v = comB6(R, sq, e, j, u);
                } else if (part != 0) {
                    v = famB6(R, part, sq, e, j, u);
                } else {
                    // Here family 2 comes before family 1, the other way round than in block 5.
                    v = f(d(famB6(R, 2, sq, e, j, u)) + d(famB6(R, 1, sq, e, j, u)) + d(comB6(R, sq, e, j, u)));
                }
                b.put(v, {sq, e, u});
            }
        b.block(7);
        // copy7 has the index sets {15, 5, 5}, row margin before column margin. Swapping j and u
        // would pass the range check, as both lie in set 5, and would give the wrong element.
        for (int u = 1; u <= R.N(5); ++u) b.put(f(R.C(copy7, {r, j, u})), {34, e, u});
        b.block(8);
        // Only the components whose margin equals the row's own j are touched, so this block loops
        // over s alone.
        for (int s = 1; s <= R.N(14); ++s) b.put(f(R.C(copy8, {s, r, j})), {s, e, j});
    };
}

// Block 2 of p0a in both market-clearing equations: the margin price V at c, d, t, u.
float marginPrice(const Reads& R, int c, int dd, int t, int u)
{
    // C3 and the two shares are read once here because many terms below use them; they stay in
    // double, so this does not change any rounding.
    const double B3 = R.C(3, {c, dd, t}), DOM = R.C(128, {dd}), IMP = R.C(129, {dd});
    float S1 = 0.0f;
    for (int s = 1; s <= R.N(14); ++s) {
        const float T1 = f(B3 * IMP * R.C(33, {c}) * R.C(315, {c, t}) * R.C(48, {c, s, t}));
        S1 = f(d(S1) - (B3 * DOM * R.C(33, {c}) * R.C(315, {c, t}) * R.C(48, {c, s, t}) + d(T1)) * R.C(386, {c, s, t}) *
                           R.C(9, {c, s, t, u}));
    }
    // S2, S3: sum over i of an inner sum over s; S4, S7: inner over q.
    const auto produced = [&](int k) {
        // The inner sum runs over s and the outer over set 1, each with its own float subtotal.
        // famB1 sums set 1 for a fixed s instead, so its values added over s can differ from this
        // in the last bits.
        const Fam& F = kFam[k];
        float out = 0.0f;
        for (int i = 1; i <= R.N(1); ++i) {
            float in = 0.0f;
            for (int s = 1; s <= R.N(14); ++s) {
                const double B = R.C(F.BAS, {c, dd, i, t});
                const float T = f(B * IMP * R.C(F.kA, {c}) * R.C(F.CP, {c, i, t}) * R.C(F.PVAL, {c, s, i, t}));
                in = f(d(in) - (B * DOM * R.C(F.kA, {c}) * R.C(F.CP, {c, i, t}) * R.C(F.PVAL, {c, s, i, t}) + d(T)) *
                                   R.C(F.CR, {c, s, i, t}) * R.C(F.MAR, {c, s, i, t, u}));
            }
            out = f(d(in) + d(out));
        }
        return out;
    };
    // Like produced, but over the sources that map 10 reaches from set 15, with CQ and the kB - kA
    // difference as in famB2.
    const auto sourced = [&](int k) {
        const Fam& F = kFam[k];
        float out = 0.0f;
        for (int i = 1; i <= R.N(1); ++i) {
            float in = 0.0f;
            for (int q = 1; q <= R.N(15); ++q) {
                const int sq = R.M(10, q);
                const double B = R.C(F.BAS, {c, dd, i, t});
                const float T = f(-(B * DOM * R.C(F.kA, {c}) * R.C(F.CQ, {c, i, t}) * R.C(F.PVAL, {c, sq, i, t})));
                in = f(d(in) - (B * DOM * R.C(F.kB, {c}) * R.C(F.CQ, {c, i, t}) * R.C(F.PVAL, {c, sq, i, t}) + d(T)) *
                                   R.C(F.CR, {c, sq, i, t}) * R.C(F.MAR, {c, sq, i, t, u}));
            }
            out = f(d(in) + d(out));
        }
        return out;
    };
    // The numbering follows the order of addition below, not the family: S2 and S7 belong to
    // family 2, S3 and S4 to family 1.
    const float S2 = produced(2), S3 = produced(1), S4 = sourced(1);
    const float S5 = famB3(R, 1, c, dd, t, u), S6 = famB4(R, 1, c, dd, t, u);
    const float S7 = sourced(2), S8 = famB3(R, 2, c, dd, t, u), S9 = famB4(R, 2, c, dd, t, u);
    float S10 = 0.0f;
    for (int q = 1; q <= R.N(15); ++q) {
        const int sq = R.M(10, q);
        const float T6 = f(-(B3 * DOM * R.C(33, {c}) * R.C(316, {c, t}) * R.C(48, {c, sq, t})));
        S10 = f(d(S10) - (B3 * DOM * R.C(37, {c}) * R.C(316, {c, t}) * R.C(48, {c, sq, t}) + d(T6)) *
                             R.C(386, {c, sq, t}) * R.C(9, {c, sq, t, u}));
    }
    // K gathers the commodity terms of the mapped sources and the own source, and is rounded
    // before it meets L.
    const float K = f(d(S10) - B3 * DOM * R.C(37, {c}) * R.C(386, {c, dd, t}) * R.C(9, {c, dd, t, u}));
    // L starts with the C387 term, whose minus signs cancel so that it enters positive, and then
    // adds S1 to S9 in sequence. The remaining C129 term at source 34 joins only in the return
    // expression, after both L and K have been rounded.
    const float L = f(-((-(B3 * DOM) - B3 * IMP) * R.C(387, {c, t, u})) + d(S1) + d(S2) + d(S3) + d(S4) + d(S5) +
                      d(S6) + d(S7) + d(S8) + d(S9));
    return f(d(L) + d(K) - B3 * IMP * R.C(33, {c}) * R.C(386, {c, 34, t}) * R.C(9, {c, 34, t, u}));
}

// Block 6 of s00504: component (i, s), buyer g, row margin c.
float p0aSpread(const Reads& R, int i, int s, int g, int c)
{
    // The family parts are kept in pairs: for k = 1 the sum over all sources goes to V[0] and the
    // own-source part to V[1], for k = 2 to V[2] and V[3].
    float V[5] = {};
    for (int k = 1; k <= 2; ++k) {
        const Fam& F = kFam[k];
        float outer = 0.0f;
        for (int j = 1; j <= R.N(1); ++j) {
            float in = 0.0f;
            for (int v = 1; v <= R.N(14); ++v) {
                // The margin row c enters through MAR, while the component (i, s) enters through
                // CR and the sum BAS + TAX at the same position.
                const double a = R.C(133, {i, v, g});
                const float T = f(a * R.C(128, {v}) * R.C(F.kA, {i}) * R.C(F.CP, {i, j, g}) *
                                      R.C(F.PVAL, {i, s, j, g}) +
                                  a * R.C(129, {v}) * R.C(F.kA, {i}) * R.C(F.CP, {i, j, g}) *
                                      R.C(F.PVAL, {i, s, j, g}));
                in = f(d(in) - R.C(F.MAR, {i, v, j, g, c}) * d(T) * R.C(F.CR, {i, s, j, g}) *
                                   (R.C(F.BAS, {i, s, j, g}) + R.C(F.TAX, {i, s, j, g})));
            }
            outer = f(d(in) + d(outer));
        }
        float own = 0.0f;
        for (int j = 1; j <= R.N(1); ++j)
            own = f(d(own) - R.C(F.MAR, {i, s, j, g, c}) * R.C(133, {i, s, g}) * R.C(128, {s}) * R.C(F.kB, {i}) *
                                 R.C(F.CR, {i, s, j, g}) * (R.C(F.BAS, {i, s, j, g}) + R.C(F.TAX, {i, s, j, g})));
        V[2 * (k - 1)] = outer;
        V[2 * (k - 1) + 1] = own;
    }
    // The commodity counterpart of BAS + TAX at (i, s, g). It does not depend on v, so it is read
    // once before the loop.
    const double bt = R.C(3, {i, s, g}) + R.C(15, {i, s, g});
    float V5 = 0.0f;
    for (int v = 1; v <= R.N(14); ++v) {
        const double a = R.C(133, {i, v, g});
        const float T1 = f((a * R.C(128, {v}) * R.C(33, {i}) * R.C(315, {i, g}) * R.C(48, {i, s, g}) +
                            a * R.C(129, {v}) * R.C(33, {i}) * R.C(315, {i, g}) * R.C(48, {i, s, g})) *
                           R.C(386, {i, s, g}));
        const float T2 = f(-((-(a * R.C(128, {v})) - a * R.C(129, {v})) * R.C(120, {i, g}) * R.C(315, {i, g}) *
                             R.C(48, {i, s, g}) * R.C(386, {i, s, g}) * bt));
        // T2 is the C120 part and already holds bt, whereas T1 does not, so bt is applied to T1
        // here.
        V5 = f((d(T2) - bt * d(T1)) * R.C(9, {i, v, g, c}) + d(V5));
    }
    // Within family 1 the own part V[1] is added before V[0], while family 2 goes V[2], V[3]. The
    // own-source commodity term is left in double and subtracted last, before the single rounding.
    return f(d(V[1]) + d(V[0]) + d(V[2]) + d(V[3]) + d(V5) -
             R.C(9, {i, s, g, c}) * R.C(133, {i, s, g}) * R.C(128, {s}) * R.C(37, {i}) * R.C(386, {i, s, g}) * bt);
}

// Block 8 of s00504: component (i, d'), buyer g, row margin c.
float p0aSourced(const Reads& R, int i, int dq, int g, int c)
{
    // W[0] and W[1] collect families 1 and 2, and W[2] the commodity part. The return adds them as
    // family 2, family 1, commodity.
    float W[3] = {};
    for (int k = 1; k <= 2; ++k) {
        const Fam& F = kFam[k];
        for (int j = 1; j <= R.N(1); ++j) {
            float in = 0.0f;
            for (int v = 1; v <= R.N(14); ++v) {
                const double a = R.C(133, {i, v, g});
                // The kA and kB products are joined in double and rounded once, so with equal kA
                // and kB the component gets next to nothing from this family.
                const float T = f(-(a * R.C(128, {v}) * R.C(F.kA, {i}) * R.C(F.CQ, {i, j, g}) *
                                    R.C(F.PVAL, {i, dq, j, g})) +
                                  a * R.C(128, {v}) * R.C(F.kB, {i}) * R.C(F.CQ, {i, j, g}) *
                                      R.C(F.PVAL, {i, dq, j, g}));
                in = f(d(in) - R.C(F.MAR, {i, v, j, g, c}) * d(T) * R.C(F.CR, {i, dq, j, g}) *
                                   (R.C(F.BAS, {i, dq, j, g}) + R.C(F.TAX, {i, dq, j, g})));
            }
            W[k - 1] = f(d(in) + d(W[k - 1]));
        }
    }
    for (int v = 1; v <= R.N(14); ++v) {
        const double a = R.C(133, {i, v, g});
        const float T = f(-(a * R.C(128, {v}) * R.C(33, {i}) * R.C(316, {i, g}) * R.C(48, {i, dq, g})) +
                          a * R.C(128, {v}) * R.C(37, {i}) * R.C(316, {i, g}) * R.C(48, {i, dq, g}));
        W[2] = f(d(W[2]) - R.C(9, {i, v, g, c}) * d(T) * R.C(386, {i, dq, g}) *
                               (R.C(3, {i, dq, g}) + R.C(15, {i, dq, g})));
    }
    return f(d(W[1]) + d(W[0]) + d(W[2]));
}

// Minus the flow split into two shares: b = 10 with shares 0.75 and 0.25 gives -7.5 - 2.5 = -10.
// Factoring b out would save a multiplication but can change the last bit.
double negBoth(double b, double dom, double imp) { return -(b * dom) - b * imp; }

// --- The members of the third to fifth equation drivers' own equations ----------------
// Quotient K / X with its guard: a zero X (either sign) gives 1.0 and code 2.
float quot(float K, double X, int32_t& code)
{
    // The substitute is +1.0 whatever the sign of K. Callers multiply the quotient by their
    // numerator A, so with K = -1 and A = 5, a divisor of 2 gives -2.5 while a divisor of 0 gives
    // +5. A NaN divisor is not equal to 0 and goes through the division.
    if (X == 0.0) {
        code = 2;
        return 1.0f;
    }
    return f(static_cast<double>(K) / X);
}

// E_x0impa: the domestic and imported shares of BAS3(c, 34, r).
double dom34(const Reads& R, int c, int r) { return R.C(3, {c, 34, r}) * R.C(128, {34}); }
// Both shares are taken at position 34 of set 14, so these members need that set to have at least
// 34 elements.
double imp34(const Reads& R, int c, int r) { return R.C(3, {c, 34, r}) * R.C(129, {34}); }

// s00534's (family 1) or s00535's (family 2) sums; block 1 at s, block 2 at t.
float indSum(const Reads& R, int fam, int block, int c, int s, int r, int m)
{
    // The same coefficient numbers as the matching row of kFam, so a change to one has to be made
    // to the other as well.
    const int BAS = fam == 1 ? 1 : 2, MAR = fam == 1 ? 7 : 8, kA = fam == 1 ? 31 : 32, kB = fam == 1 ? 35 : 36;
    const int PV = fam == 1 ? 42 : 45, CP = fam == 1 ? 295 : 303, CQ = fam == 1 ? 296 : 304, CR = fam == 1 ? 317 : 350;
    float S = 0.0f;
    for (int i = 1; i <= R.N(1); ++i) {
        const double B1 = R.C(BAS, {c, 34, i, r});
        // Any block other than 1 takes the second form, so this must not be called for block 3,
        // which the callers serve from copied coefficients. Both products are joined in double
        // inside the bracket, unlike in famB1 and famB2, where one of them is rounded first.
        if (block == 1)
            S = f(d(S) - (B1 * R.C(128, {34}) * R.C(kA, {c}) * R.C(CP, {c, i, r}) * R.C(PV, {c, s, i, r}) +
                          B1 * R.C(129, {34}) * R.C(kA, {c}) * R.C(CP, {c, i, r}) * R.C(PV, {c, s, i, r})) *
                             R.C(CR, {c, s, i, r}) * R.C(MAR, {c, s, i, r, m}));
        else
            S = f(d(S) - (-(B1 * R.C(128, {34}) * R.C(kA, {c}) * R.C(CQ, {c, i, r}) * R.C(PV, {c, s, i, r})) +
                          B1 * R.C(128, {34}) * R.C(kB, {c}) * R.C(CQ, {c, i, r}) * R.C(PV, {c, s, i, r})) *
                             R.C(CR, {c, s, i, r}) * R.C(MAR, {c, s, i, r, m}));
    }
    return S;
}
// s00536's block values (before rounding); block 1 also returns Q.
double comTerm(const Reads& R, int block, int c, int s, int r, int m)
{
    // With the values at source 34 read once, the three forms are: block 1 over all sources, block
    // 2 over the mapped ones, and otherwise the single term at source 34, which ignores s.
    const double Dv = dom34(R, c, r), Mv = imp34(R, c, r);
    if (block == 1) {
        // Only Q is rounded here. T stays in double, so the caller's rounding is the first one
        // applied to it.
        const float Q = f((Dv * R.C(33, {c}) * R.C(315, {c, r}) * R.C(48, {c, s, r}) +
                           Mv * R.C(33, {c}) * R.C(315, {c, r}) * R.C(48, {c, s, r})) *
                          R.C(386, {c, s, r}) * R.C(9, {c, s, r, m}));
        const double T = -((-Dv - Mv) * R.C(120, {c, r}) * R.C(315, {c, r}) * R.C(48, {c, s, r}) * R.C(386, {c, s, r}) *
                           R.C(9, {c, s, r, m}));
        return T - d(Q);
    }
    if (block == 2)
        return -((-(Dv * R.C(33, {c}) * R.C(316, {c, r}) * R.C(48, {c, s, r})) +
                  Dv * R.C(37, {c}) * R.C(316, {c, r}) * R.C(48, {c, s, r})) *
                 R.C(386, {c, s, r}) * R.C(9, {c, s, r, m}));
    return (-(R.C(128, {34}) * R.C(37, {c})) - R.C(129, {34}) * R.C(33, {c})) * R.C(3, {c, 34, r}) *
           R.C(386, {c, 34, r}) * R.C(9, {c, 34, r, m});
}

// Holds the bodies for the statements that body() has no case for. An unknown number throws here,
// when the body is built, before any row is evaluated.
Body bodyC(int32_t st)
{
    switch (st) {
        case 531:
            return [](const Reads& R, const Idx& row, Buffer& b) {
                const int c = row[0], r = row[1];
                b.block(1);
                // Uses 1 - C120 where statement 530 uses C120, so the two divide the same flow at
                // source 34 between their two variables.
                b.put(f((-dom34(R, c, r) - imp34(R, c, r)) * (1.0 - R.C(120, {c, r}))), {r});
            };
        case 532:
            return [](const Reads& R, const Idx& row, Buffer& b) {
                const int c = row[0], r = row[1];
                b.block(1);
                // The bracket is negative, so its minus sign makes the first part positive. With
                // C3 = 10, shares 0.75 and 0.25, C414 = 0.2 and C420 = 1, the value is -(-10 *
                // 0.2) + 1 = 3.
                b.put(f(-((-dom34(R, c, r) - imp34(R, c, r)) * R.C(414, {c, r})) + R.C(420, {c, r})), {c});
            };
        case 533:
            return [](const Reads& R, const Idx& row, Buffer& b) {
                const int c = row[0], r = row[1];
                const double Dv = dom34(R, c, r), Mv = imp34(R, c, r);
                const auto bt = [&](int s) { return R.C(3, {c, s, r}) + R.C(15, {c, s, r}); };
                b.block(1);
                for (int s = 1; s <= R.N(14); ++s) {
                    const double pv = R.C(48, {c, s, r});
                    // P is rounded on its own before it is subtracted, while the C120 part and
                    // coefficient 366 stay in double until the put.
                    const float P = f((Dv * R.C(33, {c}) * R.C(315, {c, r}) * pv + Mv * R.C(33, {c}) * R.C(315, {c, r}) * pv) *
                                      R.C(386, {c, s, r}) * bt(s));
                    b.put(f(-((-Dv - Mv) * R.C(120, {c, r}) * R.C(315, {c, r}) * pv * R.C(386, {c, s, r}) * bt(s)) - d(P) +
                            R.C(366, {c, s, r})),
                          {c, s});
                }
                b.block(2);
                // These components use element M(3, m) of set 4, which need not be the row's c.
                // Where it is, the value merges into the entry of block 1 at that source;
                // otherwise a new entry is appended.
                for (int m = 1; m <= R.N(5); ++m)
                    b.put(f(-((-Dv - Mv) * R.C(387, {c, r, m})) + R.C(402, {c, r, m})), {R.M(3, m), R.M(10, R.M(14, r))});
                b.block(3);
                for (int dd = 1; dd <= R.N(15); ++dd) {
                    // dd indexes coefficient 368, which runs over set 15, while t is the matching
                    // position in set 14 that the other factors and the component need.
                    const int t = R.M(10, dd);
                    const double pv = R.C(48, {c, t, r});
                    b.put(f(-((-(Dv * R.C(33, {c}) * R.C(316, {c, r}) * pv) + Dv * R.C(37, {c}) * R.C(316, {c, r}) * pv) *
                              R.C(386, {c, t, r}) * bt(t)) +
                            R.C(368, {c, dd, r})),
                          {c, t});
                }
                b.block(4);
                // Source 34 gets its own term on top of the one from block 1, and since this is
                // block 4 the two are merged into one entry.
                b.put(f((-(R.C(128, {34}) * R.C(37, {c})) - R.C(129, {34}) * R.C(33, {c})) * R.C(3, {c, 34, r}) *
                            R.C(386, {c, 34, r}) * bt(34) +
                        R.C(369, {c, r})),
                      {c, 34});
            };
        case 534:
        case 535:
        case 536:
        case 537:
            return [st](const Reads& R, const Idx& row, Buffer& b) {
                const int c = row[0], r = row[1];
                // One function serves four members: 534 and 535 are the family sums, 536 is the
                // commodity term and 537 is all three. For 537 the commodity term stays in double
                // while family 2 and then family 1 are added, and the total is rounded once.
                const auto value = [&](int block, int s, int m) -> float {
                    if (st == 534 || st == 535) return indSum(R, st == 534 ? 1 : 2, block, c, s, r, m);
                    if (st == 536) return f(comTerm(R, block, c, s, r, m));
                    const double T = comTerm(R, block, c, s, r, m);
                    // Must return before the family sums, because indSum has no form for block 3;
                    // coefficient 371 supplies that contribution instead.
                    if (block == 3) return f(T + R.C(371, {c, r, m}));
                    const float S2 = indSum(R, 2, block, c, s, r, m);
                    const float S1 = indSum(R, 1, block, c, s, r, m);
                    return f(T + d(S2) + d(S1));
                };
                b.block(1);
                for (int m = 1; m <= R.N(5); ++m)
                    for (int s = 1; s <= R.N(14); ++s) b.put(value(1, s, m), {s, r, m});
                b.block(2);
                for (int m = 1; m <= R.N(5); ++m)
                    for (int dd = 1; dd <= R.N(15); ++dd) b.put(value(2, R.M(10, dd), m), {R.M(10, dd), r, m});
                b.block(3);
                for (int m = 1; m <= R.N(5); ++m) {
                    // Statements 534 and 535 copy their source 34 values from coefficients 337 and
                    // 370. Only 536 and 537 go through value(), and comTerm ignores the source
                    // passed for block 3.
                    const float v = st == 534 ? f(R.C(337, {c, r, m})) : st == 535 ? f(R.C(370, {c, r, m})) : value(3, 34, m);
                    b.put(v, {34, r, m});
                }
            };
        case 540:
            return [](const Reads& R, const Idx& row, Buffer& b) {
                b.block(1);
                b.put(f(R.C(130, {}) + R.C(23, {row[0], row[1]})), {row[0], row[1]});
            };
        case 542:
            return [](const Reads& R, const Idx& row, Buffer& b) {
                b.block(1);
                b.put(f(R.C(130, {}) + R.C(83, {row[0]})), {row[0]});
            };
        case 548:
        case 558:
            return [st](const Reads& R, const Idx& row, Buffer& b) {
                const int i = row[0], r = row[1];
                const bool p0a = st == 548;
                // Statement 548 reads family 1's coefficients and statement 558 those of family 2;
                // the formula is the same.
                const int BAS = p0a ? 1 : 2, TAX = p0a ? 13 : 14, PV = p0a ? 42 : 45, C = p0a ? 317 : 350;
                // The set 14 position that belongs to the row's r, reached from set 13 by way of
                // set 15. Blocks 2 and 3 put their values at this source.
                const int own = R.M(10, R.M(14, r));
                b.block(1);
                for (int s = 1; s <= R.N(14); ++s)
                    for (int c = 1; c <= R.N(4); ++c)
                        b.put(f(R.C(PV, {c, s, i, r}) * R.C(C, {c, s, i, r}) * (R.C(BAS, {c, s, i, r}) + R.C(TAX, {c, s, i, r}))),
                              {c, s});
                b.block(2);
                for (int m = 1; m <= R.N(5); ++m) b.put(f(R.C(p0a ? 338 : 372, {i, r, m})), {R.M(3, m), own});
                // Only statement 548 has this block. It adds to the component that map 16 gives
                // for the row's i, which block 1 has already visited.
                if (p0a) {
                    b.block(3);
                    b.put(f(R.C(130, {}) + R.C(124, {i, r})), {R.M(16, i), own});
                }
            };
        case 549:
        case 550:
        case 559:
        case 560:
            return [st](const Reads& R, const Idx& row, Buffer& b) {
                const int i = row[0], r = row[1];
                // True for 549 and 550. The other two build the sum with minus signs and turn it
                // round at the put.
                const bool adding = st < 555;
                const int MAR = adding ? 7 : 8, PV = adding ? 42 : 45, C = adding ? 317 : 350;
                b.block(1);
                for (int m = 1; m <= R.N(5); ++m)
                    for (int s = 1; s <= R.N(14); ++s) {
                        float acc = 0.0f;
                        for (int c = 1; c <= R.N(4); ++c) {
                            const double pr = R.C(PV, {c, s, i, r}) * R.C(C, {c, s, i, r}) * R.C(MAR, {c, s, i, r, m});
                            acc = adding ? f(pr + d(acc)) : f(d(acc) - pr);
                        }
                        // For products 2 and 3 the adding form runs 0, 2, 5 and the other 0, -2,
                        // -5, and both put 5. The two can differ only in the sign of a zero, which
                        // shows up when keepZeros is set.
                        b.put(adding ? acc : -acc, {s, r, m});
                    }
            };
        case 551:
        case 556:
        case 561:
            return [st](const Reads& R, const Idx& row, Buffer& b) {
                // Statements 551 and 556 read the same coefficient, 124, but 551 enters with a
                // minus sign. Statement 561 uses 70 instead.
                const double sum = R.C(130, {}) + R.C(st == 561 ? 70 : 124, {row[0], row[1]});
                b.block(1);
                b.put(f(st == 551 ? -sum : sum), {row[0], row[1]});
            };
        case 566:
        case 567:
        case 577:
        case 578:
        case 580:
        case 581:
        case 596:
        case 598:
        case 615: {
            // Each pair holds the numerator over sets {1, 13} and the divisor over set 13. The two
            // numbers are copied into the returned body, so the map may vanish when the function
            // returns.
            const std::map<int32_t, std::pair<int, int>> ax = {
                {566, {20, 60}}, {567, {20, 60}}, {577, {21, 62}}, {578, {21, 62}}, {580, {22, 66}},
                {581, {22, 66}}, {596, {54, 58}}, {598, {20, 60}}, {615, {70, 72}}};
            const int A = ax.at(st).first, X = ax.at(st).second;
            return [A, X](const Reads& R, const Idx& row, Buffer& b) {
                const int r = row[0];
                b.block(1);
                // The divisor depends on r alone, so a zero one turns the whole row into plain
                // numerators and sets the buffer's code to 2.
                for (int i = 1; i <= R.N(1); ++i) b.put(f(R.C(A, {i, r}) * d(quot(-1.0f, R.C(X, {r}), b.code))), {i, r});
            };
        }
        case 584:
            return [](const Reads& R, const Idx& row, Buffer& b) {
                float S = 0.0f;
                // The sum is rounded after each element and negated only at the end. With set 4
                // empty it is -0, which put drops unless zeros are kept.
                for (int c = 1; c <= R.N(4); ++c) S = f(R.C(24, {c, row[0]}) + d(S));
                b.block(1);
                b.put(-S, {});
            };
        case 589:
        case 590:
        case 591:
        case 592: {
            // 589, 590 and 591 map to 87, 88 and 89; 592 breaks the run and takes 91.
            const int A = st == 592 ? 91 : 87 + (st - 589);
            return [A](const Reads& R, const Idx& row, Buffer& b) {
                const int r = row[0];
                b.block(1);
                // Coefficient 102 runs over set 12, which map 9 reaches from r. Rows mapped to the
                // same element share a divisor.
                b.put(f(R.C(A, {r}) * d(quot(-1.0f, R.C(102, {R.M(9, r)}), b.code))), {r});
            };
        }
        case 595:
            return [](const Reads& R, const Idx& row, Buffer& b) {
                b.block(1);
                b.put(f(R.C(130, {}) + R.C(55, {row[0]})), {row[0]});
            };
        case 604:
            return [](const Reads& R, const Idx& row, Buffer& b) {
                const int r = row[0];
                b.block(1);
                for (int c = 1; c <= R.N(4); ++c)
                    b.put(f(-((R.C(310, {c, r}) + R.C(311, {c, r})) * R.C(414, {c, r})) + R.C(421, {c, r})), {c});
            };
        case 605:
            return [](const Reads& R, const Idx& row, Buffer& b) {
                const int r = row[0];
                const auto bt = [&](int c, int s) { return R.C(3, {c, s, r}) + R.C(15, {c, s, r}); };
                b.block(1);
                for (int s = 1; s <= R.N(14); ++s)
                    for (int c = 1; c <= R.N(4); ++c) {
                        const double pv = R.C(48, {c, s, r});
                        // The bracket begins with minus signs and P is subtracted below, so its
                        // three parts enter the result with a plus sign. The middle one, 1 - C128
                        // * C37, depends on both s and c and is the only one without C315.
                        const float P = f((-(R.C(310, {c, r}) * R.C(33, {c}) * R.C(315, {c, r}) * pv) -
                                           (1.0 - R.C(128, {s}) * R.C(37, {c})) * pv - R.C(314, {c, r}) * R.C(315, {c, r}) * pv) *
                                          R.C(386, {c, s, r}) * bt(c, s));
                        b.put(f(-((R.C(310, {c, r}) + R.C(311, {c, r})) * R.C(120, {c, r}) * R.C(315, {c, r}) * pv *
                                  R.C(386, {c, s, r}) * bt(c, s)) -
                                d(P)),
                              {c, s});
                    }
                b.block(2);
                // The target source depends only on r, so this block touches a single set 14
                // position and merges with block 1 there.
                for (int m = 1; m <= R.N(5); ++m) b.put(f(R.C(457, {r, m})), {R.M(3, m), R.M(10, R.M(14, r))});
                b.block(3);
                for (int dd = 1; dd <= R.N(15); ++dd)
                    for (int c = 1; c <= R.N(4); ++c) {
                        const int t = R.M(10, dd);
                        const double pv = R.C(48, {c, t, r});
                        // C310 * C33 and C313 share the factor C316 * pv, so the value has the
                        // sign opposite to their difference when the remaining factors are
                        // positive.
                        b.put(f(-((R.C(310, {c, r}) * R.C(33, {c}) * R.C(316, {c, r}) * pv - R.C(313, {c, r}) * R.C(316, {c, r}) * pv) *
                                  R.C(386, {c, t, r}) * bt(c, t))),
                              {c, t});
                    }
                b.block(4);
                for (int c = 1; c <= R.N(4); ++c) b.put(f(-(R.C(312, {c, r}) * R.C(386, {c, 34, r}) * bt(c, 34))), {c, 34});
            };
        case 606:
        case 607:
            return [](const Reads& R, const Idx& row, Buffer& b) {
                const int r = row[0];
                b.block(1);
                // Statements 606 and 607 share this body: they copy the same three coefficients
                // and differ only in their variable. Coefficient 458 is indexed by set 14, 405 by
                // set 15 and 406 has no source index, since block 3 always goes to source 34.
                for (int m = 1; m <= R.N(5); ++m)
                    for (int s = 1; s <= R.N(14); ++s) b.put(f(R.C(458, {s, r, m})), {s, r, m});
                b.block(2);
                for (int m = 1; m <= R.N(5); ++m)
                    for (int dd = 1; dd <= R.N(15); ++dd) b.put(f(R.C(405, {dd, r, m})), {R.M(10, dd), r, m});
                b.block(3);
                for (int m = 1; m <= R.N(5); ++m) b.put(f(R.C(406, {r, m})), {34, r, m});
            };
        case 620:
            return [](const Reads& R, const Idx& row, Buffer& b) {
                const int r = row[0];
                b.block(1);
                // The loops run s outside and c inside, so entries come out in component order for
                // the row's r.
                for (int s = 1; s <= R.N(14); ++s)
                    for (int c = 1; c <= R.N(4); ++c)
                        b.put(f(R.C(52, {c, s, r}) * d(quot(-1.0f, R.C(79, {r}), b.code))), {c, s, r});
            };
        case 627:
        case 628:
        case 631:
            return [st](const Reads& R, const Idx& row, Buffer& b) {
                // Three positions of the same row element: r in set 13 for the divisor, dd in set
                // 15 for coefficients 4, 16, 51 and 424, and t in set 14 for the components of
                // p0a.
                const int r = row[0], dd = R.M(14, r), t = R.M(10, dd);
                b.block(1);
                for (int c = 1; c <= R.N(4); ++c) {
                    const double pv = R.C(51, {c, dd});
                    if (st == 631) {
                        // Statement 631 divides -1 by the total, whereas 627 and 628 divide +1.
                        // With a zero divisor the quotient is 1 in all three, so there the sign no
                        // longer differs.
                        b.put(f(pv * d(quot(-1.0f, R.C(76, {r}), b.code))), {c, dd});
                    } else if (st == 627) {
                        b.put(f(pv * d(quot(1.0f, R.C(76, {r}), b.code)) * R.C(424, {c, dd}) * R.C(4, {c, dd})), {c});
                    } else {
                        b.put(f(pv * d(quot(1.0f, R.C(76, {r}), b.code)) * R.C(424, {c, dd}) *
                                (R.C(4, {c, dd}) + R.C(16, {c, dd}))),
                              {c, t});
                    }
                }
                // Block 1 has put components at the same source t, so a margin's value is added to
                // the entry for element M(3, m) of set 4 if that entry was kept.
                if (st == 628) {
                    b.block(2);
                    for (int m = 1; m <= R.N(5); ++m) b.put(f(R.C(427, {r, m})), {R.M(3, m), t});
                }
            };
        case 630:
            return [](const Reads& R, const Idx& row, Buffer& b) {
                const int r = row[0];
                b.block(1);
                // The variable is indexed by set 15, so r is mapped for the component, while
                // coefficient 427 is read with r itself.
                for (int m = 1; m <= R.N(5); ++m) b.put(f(R.C(427, {r, m})), {R.M(14, r), m});
            };
        case 640:
        case 641:
            return [st](const Reads& R, const Idx& row, Buffer& b) {
                const int r = row[0];
                b.block(1);
                for (int c = 1; c <= R.N(4); ++c) {
                    // Statements 640 and 641 get the same values. They differ in the component
                    // only, because the second variable has no index over set 13.
                    const float v = f(R.C(84, {c, r}) * d(quot(-1.0f, R.C(85, {r}), b.code)));
                    if (st == 640)
                        b.put(v, {c, r});
                    else
                        b.put(v, {c});
                }
            };
        default: throw std::out_of_range("member " + std::to_string(st));
    }
}

// The bodies, by statement.
Body body(int32_t st)
{
    switch (st) {
        case 398:
        case 401:
        case 409: {
            // Statements 401 and 409 share coefficient 54, and only 398 reads 68.
            const int32_t X = st == 398 ? 68 : 54;
            return [X](const Reads& R, const Idx& row, Buffer& b) {
                b.block(1);
                b.put(f(R.C(130, {}) + R.C(X, {row[0], row[1]})), {row[0], row[1]});
            };
        }
        case 455:
        case 461:
            return [st](const Reads& R, const Idx& row, Buffer& b) {
                b.block(1);
                b.put(f(R.C(130, {}) + R.C(st == 455 ? 91 : 92, {row[0]})), {row[0]});
            };
        case 458:
        case 464:
            return [st](const Reads& R, const Idx&, Buffer& b) {
                b.block(1);
                b.put(f(R.C(130, {}) + R.C(st == 458 ? 98 : 99, {})), {});
            };
        case 419:
            return [](const Reads& R, const Idx& row, Buffer& b) {
                const int r = row[0];
                b.block(1);
                // The row has one position, r; the sets of the variable are walked with the first
                // index fastest, so block 1 appends in component order.
                for (int s = 1; s <= R.N(14); ++s)
                    for (int i = 1; i <= R.N(4); ++i)
                        b.put(f(R.C(116, {i, r}) * R.C(315, {i, r}) * R.C(48, {i, s, r}) * R.C(386, {i, s, r}) *
                                (R.C(3, {i, s, r}) + R.C(15, {i, s, r}))),
                              {i, s});
                b.block(2);
                for (int k = 1; k <= R.N(5); ++k) b.put(f(R.C(388, {r, k})), {R.M(3, k), R.M(10, R.M(14, r))});
            };
        case 424:
        case 432: {
            // The four blocks read consecutive coefficients, 318 to 321 or 351 to 354. Their index
            // sets differ: A takes {4, 14, 13}, A + 1 takes {13, 5}, A + 2 takes {4, 15, 13} and A
            // + 3 takes {4, 13}.
            const int32_t A = st == 424 ? 318 : 351;
            return [A](const Reads& R, const Idx& row, Buffer& b) {
                const int r = row[0];
                b.block(1);
                for (int s = 1; s <= R.N(14); ++s)
                    for (int i = 1; i <= R.N(4); ++i) b.put(f(R.C(A, {i, s, r})), {i, s});
                b.block(2);
                for (int k = 1; k <= R.N(5); ++k) b.put(f(R.C(A + 1, {r, k})), {R.M(3, k), R.M(10, R.M(14, r))});
                b.block(3);
                for (int t = 1; t <= R.N(15); ++t)
                    for (int i = 1; i <= R.N(4); ++i) b.put(f(R.C(A + 2, {i, t, r})), {i, R.M(10, t)});
                b.block(4);
                for (int i = 1; i <= R.N(4); ++i) b.put(f(R.C(A + 3, {i, r})), {i, 34});
            };
        }
        case 425:
        case 426:
        case 433:
        case 434:
        case 442:
        case 443: {
            // The numbers are chosen by comparing with the highest statement of each pair: 425
            // gets 322 to 324, 433 gets 355 to 357, and 442 gets 450, 392 and 393. The last group
            // is not consecutive, so an offset from A would not work here.
            const int32_t A = st <= 426 ? 322 : st <= 434 ? 355 : 450;
            const int32_t B = st <= 426 ? 323 : st <= 434 ? 356 : 392;
            const int32_t Cc = st <= 426 ? 324 : st <= 434 ? 357 : 393;
            return [A, B, Cc](const Reads& R, const Idx& row, Buffer& b) {
                const int r = row[0];
                b.block(1);
                for (int k = 1; k <= R.N(5); ++k)
                    for (int s = 1; s <= R.N(14); ++s) b.put(f(R.C(A, {s, r, k})), {s, r, k});
                b.block(2);
                // B is indexed by set 15, the component by set 14, so t is used directly in one
                // and mapped in the other.
                for (int k = 1; k <= R.N(5); ++k)
                    for (int t = 1; t <= R.N(15); ++t) b.put(f(R.C(B, {t, r, k})), {R.M(10, t), r, k});
                b.block(3);
                for (int k = 1; k <= R.N(5); ++k) b.put(f(R.C(Cc, {r, k})), {34, r, k});
            };
        }
        case 440:
            return [](const Reads& R, const Idx& row, Buffer& b) {
                const int r = row[0];
                b.block(1);
                for (int i = 1; i <= R.N(4); ++i)
                    b.put(f(R.C(416, {i, r}) - (R.C(305, {i, r}) + R.C(306, {i, r})) * R.C(414, {i, r})), {i});
            };
        case 441:
            return [](const Reads& R, const Idx& row, Buffer& b) {
                const int r = row[0];
                const auto bt = [&](int i, int s) { return R.C(3, {i, s, r}) + R.C(15, {i, s, r}); };
                b.block(1);
                for (int s = 1; s <= R.N(14); ++s)
                    for (int i = 1; i <= R.N(4); ++i) {
                        // The whole bracket together with the trailing C15 is rounded as V before
                        // W is added. bt is C3 + C15 at the same position, so coefficient 15
                        // enters here three times: in the bracket, in bt and alone at the end.
                        const float V = f(-((-R.C(305, {i, r}) * R.C(33, {i}) * R.C(315, {i, r}) * R.C(48, {i, s, r}) +
                                             R.C(15, {i, s, r}) * R.C(128, {s}) * R.C(37, {i}) -
                                             R.C(309, {i, r}) * R.C(315, {i, r}) * R.C(48, {i, s, r})) *
                                            R.C(386, {i, s, r}) * bt(i, s)) -
                                          R.C(15, {i, s, r}));
                        // W is left in double, so it is rounded once, together with V.
                        const double W = -((R.C(305, {i, r}) + R.C(306, {i, r})) * R.C(120, {i, r}) * R.C(315, {i, r}) *
                                           R.C(48, {i, s, r}) * R.C(386, {i, s, r}) * bt(i, s));
                        b.put(f(W + d(V)), {i, s});
                    }
                b.block(2);
                for (int k = 1; k <= R.N(5); ++k) b.put(f(R.C(449, {r, k})), {R.M(3, k), R.M(10, R.M(14, r))});
                b.block(3);
                // s is the set 14 position of t, fixed for the inner loop. No coefficient in this
                // block is indexed by set 15 itself, so t is used only for the mapping.
                for (int t = 1; t <= R.N(15); ++t) {
                    const int s = R.M(10, t);
                    for (int i = 1; i <= R.N(4); ++i)
                        b.put(f(-((R.C(305, {i, r}) * R.C(33, {i}) * R.C(316, {i, r}) * R.C(48, {i, s, r}) -
                                   R.C(308, {i, r}) * R.C(316, {i, r}) * R.C(48, {i, s, r})) *
                                  R.C(386, {i, s, r}) * bt(i, s))),
                              {i, s});
                }
                b.block(4);
                for (int i = 1; i <= R.N(4); ++i)
                    b.put(f(-(R.C(307, {i, r}) * R.C(386, {i, 34, r}) * bt(i, 34))), {i, 34});
            };
        case 448:
            return [](const Reads& R, const Idx& row, Buffer& b) {
                b.block(1);
                for (int i = 1; i <= R.N(4); ++i) b.put(f(-R.C(16, {i, row[0]})), {i, R.M(10, row[0])});
            };
        case 465:
        case 467:
        case 469:
        case 470:
        case 471:
        case 472:
            return [st](const Reads& R, const Idx& row, Buffer& b) {
                // Map 5 takes the row's set 7 position to set 4. r stays a set 15 position, which
                // is how coefficients 4, 51 and 424 expect it.
                const int p = R.M(5, row[0]), r = row[1];
                b.block(1);
                // Exactly one of these tests holds for a given statement. Statements 467 and 472
                // belong to scalar variables and so pass an empty component; 469 and 471 put the
                // constants 1 and -1 and read no coefficient.
                if (st == 465) b.put(f(R.C(28, {p}) * R.C(424, {p, r}) * R.C(4, {p, r})), {p});
                if (st == 467) b.put(f(-(R.C(28, {p}) * R.C(424, {p, r}) * (R.C(130, {}) + R.C(51, {p, r})))), {});
                if (st == 469) b.put(1.0f, {p, r});
                if (st == 470) b.put(f(R.C(28, {p})), {p});
                if (st == 471) b.put(-1.0f, {p});
                if (st == 472) b.put(f(R.C(28, {p})), {});
            };
        case 466:
            return [](const Reads& R, const Idx& row, Buffer& b) {
                const int p = R.M(5, row[0]), r = row[1];
                b.block(1);
                b.put(f(R.C(28, {p}) * R.C(424, {p, r}) * (R.C(4, {p, r}) + R.C(16, {p, r}))), {p, R.M(10, r)});
                b.block(2);
                // If map 3 sends a margin k to the row's own p, its value is added to the block 1
                // entry; other margins get entries of their own at the same source.
                for (int k = 1; k <= R.N(5); ++k)
                    b.put(f(R.C(28, {p}) * R.C(424, {p, r}) * R.C(10, {p, r, k})), {R.M(3, k), R.M(10, r)});
            };
        case 468:
            return [](const Reads& R, const Idx& row, Buffer& b) {
                const int p = R.M(5, row[0]), r = row[1];
                b.block(1);
                for (int k = 1; k <= R.N(5); ++k)
                    b.put(f(R.C(28, {p}) * R.C(424, {p, r}) * R.C(10, {p, r, k})), {r, k});
            };
        case 478:
            return [](const Reads& R, const Idx& row, Buffer& b) {
                b.block(1);
                // The row's set 8 position is mapped to set 4 by map 6, so each row holds a single
                // 1 for the matching component.
                b.put(1.0f, {R.M(6, row[0]), row[1]});
            };
        case 483:
            return [](const Reads& R, const Idx& row, Buffer& b) {
                const int r = row[0];
                b.block(1);
                // Walks set 8 and maps each position to set 4, so set 4 elements that map 6 does
                // not reach get no entry.
                for (int j = 1; j <= R.N(8); ++j) {
                    const int q = R.M(6, j);
                    b.put(f(R.C(51, {q, r}) * R.C(424, {q, r}) * R.C(4, {q, r})), {q});
                }
            };
        case 484:
            return [](const Reads& R, const Idx& row, Buffer& b) {
                const int r = row[0];
                b.block(1);
                // The same walk as for statement 483, but the last factor is C4 + C16 instead of
                // C4 and the component also has a source.
                for (int j = 1; j <= R.N(8); ++j) {
                    const int q = R.M(6, j);
                    b.put(f(R.C(51, {q, r}) * R.C(424, {q, r}) * (R.C(4, {q, r}) + R.C(16, {q, r}))), {q, R.M(10, r)});
                }
                b.block(2);
                for (int k = 1; k <= R.N(5); ++k) b.put(f(R.C(425, {r, k})), {R.M(3, k), R.M(10, r)});
            };
        case 487:
            return [](const Reads& R, const Idx& row, Buffer& b) {
                b.block(1);
                // Coefficient 77 is read at the set 13 position of the row, while the component
                // keeps the set 15 position.
                b.put(f(R.C(77, {R.M(13, row[0])})), {row[0]});
            };
        case 499:
        case 515:
            return [st](const Reads& R, const Idx& row, Buffer& b) {
                const int c = row[0], r = row[1];
                // Four views of one row: a is its element of set 4, dd its source in set 14, g its
                // element of set 13, and e the set 1 element that map 15 gives for a.
                const int a = R.M(st == 499 ? 3 : 4, c), dd = R.M(10, r), g = R.M(13, r), e = R.M(15, a);
                b.block(1);
                for (int t = 1; t <= R.N(13); ++t)
                    for (int j = 1; j <= R.N(1); ++j)
                        b.put(f(negBoth(R.C(1, {a, dd, j, t}), R.C(128, {dd}), R.C(129, {dd}))), {j, t});
                b.block(2);
                // Component {e, g} was visited in block 1 too, so this is normally an addition to
                // that entry rather than a new one.
                b.put(f(R.C(130, {}) + R.C(123, {a, r})), {e, g});
                // Statement 515 has rows over set 6, and its position c would be meaningless as
                // the set 5 index of coefficient 462.
                if (st == 515) return;
                b.block(3);
                for (int j = 1; j <= R.N(1); ++j) b.put(f(R.C(462, {j, r, c})), {j, g});
            };
        case 500:
        case 516:
            return [st](const Reads& R, const Idx& row, Buffer& b) {
                const int c = row[0], r = row[1];
                // Statements up to 514 in this equation group have rows over set 5 and use map 3;
                // from 515 on the rows run over set 6 and use map 4.
                const int a = R.M(st == 500 ? 3 : 4, c), dd = R.M(10, r);
                b.block(1);
                for (int t = 1; t <= R.N(13); ++t)
                    for (int j = 1; j <= R.N(1); ++j)
                        b.put(f(negBoth(R.C(2, {a, dd, j, t}), R.C(128, {dd}), R.C(129, {dd}))), {j, t});
                if (st == 516) return;
                b.block(2);
                for (int j = 1; j <= R.N(1); ++j) b.put(f(R.C(468, {j, r, c})), {j, R.M(13, r)});
            };
        case 501:
        case 502:
        case 517:
        case 518:
            return [st](const Reads& R, const Idx& row, Buffer& b) {
                const int c = row[0], r = row[1];
                const bool margins = st < 515, housing = st == 502 || st == 518;
                const int a = R.M(margins ? 3 : 4, c), dd = R.M(10, r);
                b.block(1);
                for (int t = 1; t <= R.N(13); ++t) {
                    const double x = negBoth(R.C(3, {a, dd, t}), R.C(128, {dd}), R.C(129, {dd}));
                    // C120 splits the flow between two variables. With a flow of 10 and C120 =
                    // 0.3, x is -10, the statements for the first variable get -3 and those with
                    // housing set get -7.
                    b.put(f(housing ? x * (1.0 - R.C(120, {a, t})) : x * R.C(120, {a, t})), {t});
                }
                if (!margins) return;
                b.block(2);
                // 476 and 477 have the index sets {15, 5}, so r comes before c, the reverse of the
                // row order.
                b.put(f(R.C(housing ? 477 : 476, {r, c})), {R.M(13, r)});
            };
        case 503:
            return [](const Reads& R, const Idx& row, Buffer& b) {
                const int c = row[0], r = row[1];
                b.block(1);
                b.put(f(R.C(451, {c, r})), {R.M(3, c)});
                b.block(2);
                // Runs over the whole of set 4, so it also reaches the element block 1 has just
                // put, and there the two values are merged.
                for (int i = 1; i <= R.N(4); ++i) b.put(f(R.C(478, {i, r, c})), {i});
            };
        case 504:
            return [](const Reads& R, const Idx& row, Buffer& b) {
                const int c = row[0], r = row[1];
                // The order of the nine blocks below decides both the order of the entries in the
                // row and the order in which merged values are rounded, so blocks cannot be
                // exchanged freely.
                const int a = R.M(3, c), dd = R.M(10, r), g = R.M(13, r);
                b.block(1);
                for (int s = 1; s <= R.N(14); ++s) b.put(f(R.C(452, {c, r, s})), {a, s});
                b.block(2);
                // For each margin c1 the value lands at the source that belongs to t. If two
                // positions t lead to the same source, the second merges into the first, since
                // this is already a later block.
                for (int c1 = 1; c1 <= R.N(5); ++c1)
                    for (int t = 1; t <= R.N(13); ++t)
                        b.put(marginPrice(R, a, dd, t, c1), {R.M(3, c1), R.M(10, R.M(14, t))});
                b.block(3);
                for (int r1 = 1; r1 <= R.N(15); ++r1) b.put(f(R.C(395, {c, r, r1})), {a, R.M(10, r1)});
                b.block(4);
                b.put(f(R.C(396, {c, r})), {a, dd});
                b.block(5);
                b.put(f(R.C(397, {c, r})), {a, 34});
                b.block(6);
                // This block visits each component of the variable, adding to what the earlier
                // blocks left and appending the rest, so most of a row's order is settled only
                // here.
                for (int s = 1; s <= R.N(14); ++s)
                    for (int i = 1; i <= R.N(4); ++i) b.put(p0aSpread(R, i, s, g, c), {i, s});
                b.block(7);
                // Coefficient 479 is indexed {15, 5, 5} with the row's margin c before the
                // column's c2, like the copied block 7 of marginFlows.
                for (int c2 = 1; c2 <= R.N(5); ++c2) b.put(f(R.C(479, {r, c, c2})), {R.M(3, c2), dd});
                b.block(8);
                // Goes through set 15 and maps it to set 14, so p0aSourced receives the source in
                // the numbering that its coefficients use.
                for (int r1 = 1; r1 <= R.N(15); ++r1)
                    for (int i = 1; i <= R.N(4); ++i) b.put(p0aSourced(R, i, R.M(10, r1), g, c), {i, R.M(10, r1)});
                b.block(9);
                for (int i = 1; i <= R.N(4); ++i) b.put(f(R.C(480, {i, r, c})), {i, 34});
            };
        // The arguments are the part, the row map, whether blocks 5 to 8 exist, and the
        // coefficients copied in blocks 7 and 8. Part 0 belongs to the variable that takes both
        // families and the commodity term together.
        case 505: return marginFlows(1, 3, true, 466, 467);
        case 506: return marginFlows(2, 3, true, 472, 473);
        case 507: return marginFlows(3, 3, true, 481, 482);
        case 511: return marginFlows(0, 3, true, 483, 489);
        // Rows over set 6: blocks 1 to 4 only, and the two zeros are never read because the body
        // returns before block 7.
        case 521: return marginFlows(1, 4, false, 0, 0);
        case 522: return marginFlows(2, 4, false, 0, 0);
        case 523: return marginFlows(3, 4, false, 0, 0);
        case 524: return marginFlows(0, 4, false, 0, 0);
        case 509:
        case 510:
            return [st](const Reads& R, const Idx& row, Buffer& b) {
                const int j = row[0], r = row[1];
                b.block(1);
                // The component repeats the row's own margin j, so a row has at most one entry for
                // each source.
                for (int s = 1; s <= R.N(14); ++s) b.put(f(R.C(st == 509 ? 486 : 488, {s, r, j})), {s, R.M(13, r), j});
            };
        case 512:
        case 525:
            return [st](const Reads& R, const Idx& row, Buffer& b) {
                const int j = row[0], r = row[1];
                const int c = R.M(st == 512 ? 3 : 4, j);
                b.block(1);
                b.put(f(-R.C(4, {c, r})), {c, r});
                if (st == 525) return;
                b.block(2);
                // Block 1 has put component {c, r}, so for a equal to c this adds to it and for
                // the others it appends.
                for (int a = 1; a <= R.N(4); ++a) b.put(f(-R.C(10, {a, r, j})), {a, r});
            };
        case 513:
        case 514:
        case 526:
        case 527:
            return [st](const Reads& R, const Idx& row, Buffer& b) {
                const int j = row[0], r = row[1];
                const bool margins = st < 515;
                // The second block reads BAS + 6, so 5 leads to 11 and 6 leads to 12. The
                // coefficient numbers have to keep this distance.
                const int BAS = (st == 513 || st == 526) ? 5 : 6;
                const int c = R.M(margins ? 3 : 4, j), dd = R.M(10, r);
                b.block(1);
                for (int t = 1; t <= R.N(13); ++t) b.put(f(-R.C(BAS, {c, dd, t})), {c, dd, t});
                if (!margins) return;
                const int e = R.M(13, r);
                b.block(2);
                // The component {a, bb, e} meets block 1 only where a is c, bb is dd and e is the
                // t of that entry; there the two negative values are merged.
                for (int bb = 1; bb <= R.N(14); ++bb)
                    for (int a = 1; a <= R.N(4); ++a) b.put(f(-R.C(BAS + 6, {a, bb, e, j})), {a, bb, e});
            };
        case 519:
            return [](const Reads& R, const Idx& row, Buffer& b) {
                b.block(1);
                // The coefficient is read with the row's set 6 position, but the component needs
                // the set 4 element behind it.
                b.put(f(R.C(453, {row[0], row[1]})), {R.M(4, row[0])});
            };
        case 520:
            return [](const Reads& R, const Idx& row, Buffer& b) {
                const int j = row[0], r = row[1];
                const int c = R.M(4, j), dd = R.M(10, r);
                b.block(1);
                for (int s = 1; s <= R.N(14); ++s) b.put(f(R.C(454, {j, r, s})), {c, s});
                b.block(2);
                // The same marginPrice as in statement 504, with c coming from map 4 instead of
                // map 3. No buyer blocks follow, because these rows have no margin of their own.
                for (int u = 1; u <= R.N(5); ++u)
                    for (int t = 1; t <= R.N(13); ++t)
                        b.put(marginPrice(R, c, dd, t, u), {R.M(3, u), R.M(10, R.M(14, t))});
                b.block(3);
                for (int q = 1; q <= R.N(15); ++q) b.put(f(R.C(399, {j, r, q})), {c, R.M(10, q)});
                b.block(4);
                b.put(f(R.C(400, {j, r})), {c, dd});
                b.block(5);
                b.put(f(R.C(401, {j, r})), {c, 34});
            };
        case 528:
        case 529:
            return [st](const Reads& R, const Idx& row, Buffer& b) {
                const int i = row[0], k = row[1];
                b.block(1);
                // The row's i is already a set 4 position and the source is fixed at 34, so no map
                // is needed and only set 1 is walked.
                for (int j = 1; j <= R.N(1); ++j)
                    b.put(f(negBoth(R.C(st == 528 ? 1 : 2, {i, 34, j, k}), R.C(128, {34}), R.C(129, {34}))), {j, k});
            };
        case 530:
            return [](const Reads& R, const Idx& row, Buffer& b) {
                const int i = row[0], k = row[1];
                b.block(1);
                // Takes the C120 share of the flow; statement 531 takes the remainder.
                b.put(f(negBoth(R.C(3, {i, 34, k}), R.C(128, {34}), R.C(129, {34})) * R.C(120, {i, k})), {k});
            };
        default: return bodyC(st);
    }
}

// Calls f(row) for every element of the sets, first index fastest.
void eachRow(const Reads& R, const Idx& sets, const std::function<void(const Idx&)>& fn)
{
    // The first row has 1 in each place. With no sets the vector is empty and stands for the
    // single row of a scalar equation.
    Idx row(sets.size(), 1);
    // An empty set means there are no rows at all. The test has to come before the loop, which
    // calls fn once before it looks at any size.
    for (int32_t s : sets)
        if (R.N(s) < 1) return;
    for (;;) {
        fn(row);
        // Counts like an odometer: the first index is raised, and if it passes its set it goes
        // back to 1 and carries into the next. With sizes 2 and 3 the rows are {1, 1}, {2, 1}, {1,
        // 2}, {2, 2}, {1, 3}, {2, 3}.
        std::size_t k = 0;
        while (k < sets.size() && ++row[k] > R.N(sets[k])) row[k++] = 1;
        // A carry out of the last index ends the walk. With no sets this holds right after the
        // first call, so fn runs exactly once.
        if (k == sets.size()) return;
    }
}

}  // namespace

// Returns one Row for each row of the equation, in eachRow's order, so element n - 1 belongs to
// row n. Rows in which nothing was kept stay in the result as empty ones. An unknown statement
// number throws in member() before anything is evaluated.
std::vector<Row> entries(int32_t statement, const Model& m, const Settings& s)
{
    const Member& mem = member(statement);
    const Reads R{m};
    const Body fn = body(statement);
    // One buffer serves the whole call: the marks and the row counter carry over from row to row,
    // while the entries are started afresh.
    Buffer b{s, R, mem.varSets};
    std::vector<Row> rows;
    eachRow(R, mem.rowSets, [&](const Idx& row) {
        // Must come before the body runs. If the number stayed the same, marks of the row before
        // would look current and a merge would write to a position that no longer belongs to that
        // component.
        ++b.row;
        b.entries.clear();
        fn(R, row, b);
        // Pushed as a copy, because the next row clears and refills the buffer's vector.
        rows.push_back(b.entries);
    });
    return rows;
}

}  // namespace subref
