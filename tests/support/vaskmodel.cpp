// The VASK-shaped fixture: element names chosen so that every subset's map is a
// permutation or a strict selection of its big set's elements, seldom the identity; the
// statement records and groups of the drivers m00001 to m00013; data generated from a
// fixed seed, balanced; and the rules a description must keep.
#include "support/vaskmodel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numeric>
#include <random>
#include <stdexcept>

#include "generated/stores/vaskstores.h"
#include "support/vaskdrivers.h"

namespace vaskfixture {

namespace {

// "G1".."G7": sets 1 and 4 hold the same names in different orders.
std::vector<std::string> named(const std::string& stem, const std::vector<int32_t>& order)
{
    std::vector<std::string> names;
    for (int32_t k : order) names.push_back(stem + std::to_string(k));
    return names;
}

// 1..n taken with stride `stride` (coprime with n), starting after `offset`.
std::vector<int32_t> strided(int32_t n, int32_t stride, int32_t offset)
{
    std::vector<int32_t> order;
    for (int32_t q = 0; q < n; ++q) order.push_back((q * stride + offset) % n + 1);
    return order;
}

// The regions "R1".."R33" in the order of each of sets 12 to 15; sets 12 and 14 end
// with the foreign source "ROW" as element 34.
std::vector<std::string> regions(int32_t stride, int32_t offset, bool withForeign)
{
    std::vector<std::string> names = named("R", strided(33, stride, offset));
    if (withForeign) names.push_back("ROW");
    return names;
}

constexpr std::array<SubsetShape, kSubsets> kSubsetShapes = {{
    {2, 1}, {3, 1}, {5, 4}, {6, 4}, {7, 4}, {8, 4}, {12, 12}, {13, 12},
    {13, 12}, {15, 14}, {5, 4}, {2, 1}, {15, 13}, {13, 15}, {4, 1}, {1, 4},
    {18, 13}, {19, 13}, {20, 13}, {21, 13}, {22, 13}, {23, 13}, {24, 13}, {25, 1},
}};

// Set 18 + k: the regions of set 13 at the positions p with (p - 1) mod 7 = k, from the
// last one down, so that sets 18 to 24 divide set 13 among them (sizes 5 5 5 5 5 4 4).
std::vector<std::string> regionGroup(int32_t k)
{
    const std::vector<std::string> all = regions(1, 0, false);
    std::vector<std::string> names;
    for (int32_t p = 33; p >= 1; --p) {
        if ((p - 1) % 7 == k) names.push_back(all[static_cast<std::size_t>(p - 1)]);
    }
    return names;
}

void checkSet(int32_t set)
{
    if (set < 1 || set > kSets) throw std::out_of_range("set " + std::to_string(set));
}

}  // namespace

std::vector<std::string> elements(int32_t set)
{
    checkSet(set);
    switch (set) {
    case 1: return named("G", {1, 2, 3, 4, 5, 6, 7});
    case 2: return named("G", {3, 1, 6});
    case 3: return named("G", {5, 2});
    case 4: return named("G", {3, 7, 1, 5, 2, 6, 4});
    case 5: return named("G", {6});
    case 6: return named("G", {2, 4, 7, 1, 3, 5});
    case 7: return named("G", {4, 2});
    case 8: return named("G", {6, 1, 3});
    case 9: return {"Z1", "Z2"};
    case 10: return {"OCC"};
    case 11: return {"W1", "W2"};
    case 12: return regions(4, 5, true);
    case 13: return regions(1, 0, false);
    case 14: return regions(5, 2, true);
    case 15: return regions(2, 7, false);
    case 16: return {"dom", "imp"};
    case 17: return {"T1", "T2", "T3"};
    case 25: return named("G", {6, 2, 4});
    default: return regionGroup(set - 18);
    }
}

int32_t setSize(int32_t set)
{
    checkSet(set);
    // Asked for in the innermost loops that fill the data: each set's names made once.
    static const std::array<int32_t, kSets> sizes = [] {
        std::array<int32_t, kSets> counted{};
        for (int32_t k = 1; k <= kSets; ++k)
            counted[static_cast<std::size_t>(k - 1)] = static_cast<int32_t>(elements(k).size());
        return counted;
    }();
    return sizes[static_cast<std::size_t>(set - 1)];
}

SubsetShape subsetShape(int32_t subset)
{
    if (subset < 1 || subset > kSubsets) throw std::out_of_range("subset " + std::to_string(subset));
    return kSubsetShapes[static_cast<std::size_t>(subset - 1)];
}

namespace {

// The position of each element of set `small` in set `big`, by name.
std::vector<int32_t> positionsIn(int32_t small, int32_t big)
{
    const std::vector<std::string> names = elements(small), bigNames = elements(big);
    std::vector<int32_t> at;
    for (const std::string& name : names) {
        const auto found = std::find(bigNames.begin(), bigNames.end(), name);
        if (found == bigNames.end()) throw std::logic_error(name + " is not in the big set");
        at.push_back(static_cast<int32_t>(found - bigNames.begin()) + 1);
    }
    return at;
}

}  // namespace

std::vector<int32_t> subsetMap(int32_t subset)
{
    const SubsetShape shape = subsetShape(subset);
    return positionsIn(shape.small, shape.big);
}

// --- Statement records ------------------------------------------------------------------

std::vector<Record> setupRecords()
{
    // The order of m00001: SET and SUBSET statements, then 18 READ statements.
    const std::vector<Record> opening = {
        {"st", 1},  {"st", 2},  {"ss", 1},  {"st", 3},  {"ss", 2},  {"st", 4},  {"st", 5},  {"ss", 3},
        {"st", 6},  {"ss", 4},  {"st", 7},  {"st", 8},  {"ss", 5},  {"ss", 6},  {"st", 9},  {"st", 10},
        {"st", 11}, {"st", 12}, {"st", 13}, {"ss", 7},  {"ss", 8},  {"ss", 9},  {"st", 14}, {"st", 15},
        {"ss", 10}, {"st", 16}, {"ss", 11}, {"ss", 12}, {"ss", 13}, {"ss", 14}, {"ss", 15}, {"ss", 16},
    };
    std::vector<Record> records = opening;
    const std::vector<int32_t> reads = readCoefficients();
    for (std::size_t k = 0; k < 18; ++k) records.push_back({"rd", reads[k]});
    return records;
}

std::vector<Record> readAndFormulaRecords()
{
    const std::vector<int32_t> reads = readCoefficients();
    std::vector<Record> records;
    for (std::size_t k = 18; k < reads.size(); ++k) records.push_back({"rd", reads[k]});
    return records;
}

namespace {

// The READ, WRITE and DISPLAY statements of m00004 to m00007 in their drivers' stretches:
// a positive number reads that coefficient, a negative one writes coefficient -n to the
// terminal. Every datum is read before the formula that first reads it, C00258 only after
// m00006 has formed set 17 and allocated it; the data no formula reads come where no
// datum is due. The 15 WRITE statements show national totals of the first formulas
// (NATGDPEX and NATGDPIN first), each once. The carried READs of P_GLOBAL and VALK_T1
// come in their drivers' stretches (driverRecords).
const std::array<std::vector<int32_t>, 4> kFirstGroupStatements = {{
    {115, 116, 137, 134, 142, 143, 144, 145, 146, 147, 148, 149, 150, 151, 189, 191, 192, 199, 209, 214, 215, 225,
     229, 230, 231},
    {232, 234, 246, 248, 249, 253, 260, 261, 263, 270, 133, 131, 27, 132, 136, 178, 179, 180, 181, 182, 183, 184,
     185, 186, 193, 194, 195},
    {196, 197, 198, 200, 201, 202, 203, 204, 205, 206, 207, 208, 210, 211, 216, 217, 218, 219, 220, 221, 222, 223,
     224, 226, 227, 228, 233, 235, 236, 237, 268, 258, 272, -103},
    {-104, -63, -65, -67, -73, -75, -78, -80, -82, -86, -94, -95, -96, -101},
}};

// The updated coefficients that a formula gives on the first step only.
constexpr int32_t kValkT1 = 140, kPGlobal = 259;

std::vector<Record> statements(const std::vector<int32_t>& numbers)
{
    std::vector<Record> records;
    for (int32_t n : numbers) records.push_back(n > 0 ? Record{"rd", n} : Record{"wr", -n});
    return records;
}

}  // namespace

std::vector<Record> driverRecords(int32_t driver)
{
    switch (driver) {
    case 1: return setupRecords();
    case 2: return readAndFormulaRecords();
    case 4: return statements(kFirstGroupStatements[0]);
    case 5: return statements(kFirstGroupStatements[1]);
    case 6: {
        // 31 statements, the SET statement of set 17, then 4 statements, the last the
        // carried READ after P_GLOBAL's formula, before BT's formula reads it.
        std::vector<Record> r = statements(kFirstGroupStatements[2]);
        r.insert(r.begin() + 31, Record{"st", 17});
        r.push_back({"rd", kPGlobal, true});
        return r;
    }
    case 7: {
        // 15 statements (the carried READ of VALK_T1, which no formula reads, second), the
        // SET statements of sets 18 to 24, their SUBSET statements, the SET statement of
        // set 25.
        std::vector<Record> r = statements(kFirstGroupStatements[3]);
        r.insert(r.begin() + 1, Record{"rd", kValkT1, true});
        for (int32_t k = 0; k < 7; ++k) r.push_back({"st", 18 + k});
        for (int32_t k = 0; k < 7; ++k) r.push_back({"ss", 17 + k});
        r.push_back({"st", 25});
        return r;
    }
    case 8: return {{"ss", 24}};
    case 3:
    case 9:
    case 10:
    case 11:
    case 12:
    case 13: return {};  // formulas only
    default: throw std::out_of_range("driver " + std::to_string(driver));
    }
}

std::vector<Record> firstGroupRecords()
{
    std::vector<Record> records;
    for (int32_t d = 4; d <= 8; ++d) {
        for (const Record& r : driverRecords(d)) records.push_back(r);
    }
    return records;
}

std::vector<Record> passRecords()
{
    std::vector<Record> records;
    for (int32_t d = 1; d <= kFormulaDrivers; ++d) {
        for (const Record& r : driverRecords(d)) records.push_back(r);
    }
    return records;
}

std::vector<int32_t> readCoefficients()
{
    // m00001: BAS1-6, MAR1-6, TAX1-6; m00002: TARIFF, LAB_OCC_IND, CAPITAL, LAND, OTHCOST
    // before IMPORTS, then fifteen coefficients no formula of the two drivers reads.
    std::vector<int32_t> reads(18);
    std::iota(reads.begin(), reads.end(), 1);
    for (int32_t c : {24, 19, 20, 21, 22, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 135}) reads.push_back(c);
    return reads;
}

std::vector<int32_t> firstGroupReads()
{
    std::vector<int32_t> reads;
    for (const std::vector<int32_t>& part : kFirstGroupStatements) {
        for (int32_t n : part) {
            if (n > 0) reads.push_back(n);
        }
    }
    return reads;
}

std::vector<int32_t> dataCoefficients()
{
    std::vector<int32_t> reads = readCoefficients();
    for (int32_t c : firstGroupReads()) reads.push_back(c);
    return reads;
}

std::vector<int32_t> writtenCoefficients()
{
    std::vector<int32_t> written;
    for (const std::vector<int32_t>& part : kFirstGroupStatements) {
        for (int32_t n : part) {
            if (n < 0) written.push_back(-n);
        }
    }
    return written;
}

std::vector<int32_t> formulaGroups()
{
    std::vector<int32_t> groups;
    for (int32_t d : {2, 3}) {
        for (const DriverStep& s : stepsOf(d)) {
            if (s.kind == Step::formula) groups.push_back(s.group);
        }
    }
    return groups;
}

// --- Coefficients -----------------------------------------------------------------------

std::vector<int32_t> coefficientSets(int32_t c)
{
    // The sets the drivers' formulas read the data and their first results over.
    static const std::vector<std::pair<std::vector<int32_t>, std::vector<int32_t>>> shapes = {
        {{1, 2, 13, 14, 42, 45}, {4, 14, 1, 13}},
        {{3, 5, 6, 15, 17, 18, 48, 52, 53}, {4, 14, 13}},
        {{4, 16, 51}, {4, 15}},
        {{7, 8}, {4, 14, 1, 13, 5}},
        {{9, 11, 12}, {4, 14, 13, 5}},
        {{10}, {4, 15, 5}},
        {{19}, {10, 1, 13}},
        {{20, 21, 22, 54, 68, 70}, {1, 13}},
        {{23, 24, 29, 30, 34, 38, 39, 40, 41, 50, 84, 110, 114}, {4, 13}},
        {{25, 26, 28, 31, 32, 33, 35, 36, 37, 83, 111}, {4}},
        {{43, 46}, {4, 16, 1, 13}},
        {{44, 47}, {4, 1, 13}},
        {{49}, {4, 16, 13}},
        {{55, 69, 71, 135}, {1}},
        {{56}, {10, 13}},
        {{57}, {10}},
        {{90, 106, 127}, {15}},
        {{102, 189, 199, 209, 247, 248}, {12}},
        {{105}, {15, 13}},
        {{108}, {4, 15, 13}},
        {{109, 113, 121, 123, 125}, {4, 15}},
        {{116, 117, 119, 120}, {4, 13}},
        {{122}, {5, 15}},
        {{126}, {4}},
        {{128, 129}, {14}},
        {{258}, {17}},
        {{288, 289, 290, 291, 292, 295}, {4, 1, 13}},
    };
    for (const auto& [numbers, sets] : shapes) {
        if (std::find(numbers.begin(), numbers.end(), c) != numbers.end()) return sets;
    }
    // The rest over the sets of the store's extents: 7 industries (set 1), 33 regions (set
    // 13), 34 sources (set 14), 6 (set 6), 2 (set 16), 1 (set 10).
    const stores::Shape& shape = vask_c1::kCoefficientTable[c].shape;
    std::vector<int32_t> sets;
    for (int32_t d = 0; d < shape.rank; ++d) {
        switch (shape.extents[static_cast<std::size_t>(d)]) {
        case 7: sets.push_back(1); break;
        case 33: sets.push_back(13); break;
        case 34: sets.push_back(14); break;
        case 6: sets.push_back(6); break;
        case 2: sets.push_back(16); break;
        default: sets.push_back(10); break;
        }
    }
    if (shape.rank == 1 && shape.extents[0] == 1) return {};  // one value
    return sets;
}

int64_t valueCount(int32_t c)
{
    int64_t n = 1;
    for (int32_t set : coefficientSets(c)) n *= setSize(set);
    return n;
}

// --- Data -------------------------------------------------------------------------------

namespace {

// Small integers: the flows of final users (BAS2 to BAS6 with their margins) are larger
// than the costs, so that OTHCOST can take up the difference and stay positive.
float balancedValue(int32_t coefficient, std::mt19937& g)
{
    const bool finalFlow = (coefficient >= 2 && coefficient <= 6) || (coefficient >= 8 && coefficient <= 12);
    std::uniform_int_distribution<int32_t> d(1, finalFlow ? 9 : 3);
    return static_cast<float>(d(g));
}

std::vector<float> generated(int32_t coefficient, Data kind, uint32_t seed)
{
    std::mt19937 g(seed * 1000u + static_cast<uint32_t>(coefficient));
    // Random reals spread over 2^-30 to 2^31, so that sums in double precision round and the
    // grouping of an expression shows in its result.
    std::uniform_real_distribution<float> mantissa(1.0f, 2.0f);
    std::uniform_int_distribution<int32_t> exponent(-30, 30);
    std::vector<float> values(static_cast<std::size_t>(valueCount(coefficient)));
    for (float& v : values) {
        v = kind == Data::balanced ? balancedValue(coefficient, g) : std::ldexp(mantissa(g), exponent(g));
    }
    return values;
}

// A column-major array of data read and written at 1-based positions: by default the
// balanced data of one seed as the description gives them.
class Flow {
public:
    Flow(int32_t coefficient, uint32_t seed)
        : Flow(coefficient, dataValues(coefficient, Data::balanced, seed))
    {
    }
    Flow(int32_t coefficient, std::vector<float> values) : sets_(coefficientSets(coefficient)), values_(std::move(values)) {}
    double operator()(std::initializer_list<int32_t> at) const { return values_[place(at)]; }
    float& at(std::initializer_list<int32_t> at) { return values_[place(at)]; }
    std::vector<float> values() && { return std::move(values_); }

private:
    std::size_t place(std::initializer_list<int32_t> at) const
    {
        int64_t place = 0;
        int64_t stride = 1;
        std::size_t d = 0;
        for (int32_t p : at) {
            place += (p - 1) * stride;
            stride *= setSize(sets_[d++]);
        }
        return static_cast<std::size_t>(place);
    }

    std::vector<int32_t> sets_;
    std::vector<float> values_;
};

// BAS5(i,s,d) such that the trade between every two regions balances: the flow from
// region a to region b (of every commodity: the basic flows BAS1, BAS2, BAS3 and BAS5 from
// a's domestic source to users in b) equals the flow from b to a, so that each region's
// sales to the others equal its purchases from them (the export and import values of
// E_delb_dom). The smaller direction's BAS5 takes up the difference, spread over the
// commodities; every value stays a small positive integer.
std::vector<float> balancedRegionalTrade(uint32_t seed)
{
    const Flow BAS1(1, seed), BAS2(2, seed), BAS3(3, seed);
    Flow BAS5(5, generated(5, Data::balanced, seed));
    const int32_t commodities = setSize(4), industries = setSize(1), regions = setSize(13);
    // Region q of set 13 as a source (set 14) and as a destination (set 13).
    const std::vector<int32_t> source = positionsIn(13, 14);
    const auto flow = [&](int32_t from, int32_t to) {
        const int32_t s = source[static_cast<std::size_t>(from - 1)];
        double total = 0.0;
        for (int32_t i = 1; i <= commodities; ++i) {
            total += BAS3({i, s, to}) + BAS5({i, s, to});
            for (int32_t j = 1; j <= industries; ++j) total += BAS1({i, s, j, to}) + BAS2({i, s, j, to});
        }
        return total;
    };
    for (int32_t a = 1; a <= regions; ++a) {
        for (int32_t b = a + 1; b <= regions; ++b) {
            const double ab = flow(a, b), ba = flow(b, a);
            const int32_t from = ab < ba ? a : b, to = ab < ba ? b : a;
            const auto gap = static_cast<int32_t>(std::abs(ab - ba));
            for (int32_t i = 1; i <= commodities; ++i) {
                const int32_t share = gap / commodities + (i <= gap % commodities ? 1 : 0);
                BAS5.at({i, source[static_cast<std::size_t>(from - 1)], to}) += static_cast<float>(share);
            }
        }
    }
    return std::move(BAS5).values();
}

// OTHCOST(j,r) such that the costs of industry j in region r equal the sales of its
// commodity c there (j = P15(c), r = P13(k) for k in set 15): sales are the basic flows
// from the domestic source P10(k) to every user and, for a margin commodity, the margins
// it earns in region P13(k); the costs are the industry's intermediate inputs with their
// margins and taxes, labour, capital and land. All values are small integers, so every
// sum is exact in single precision and the program's own sums give the same totals.
std::vector<float> balancedOtherCosts(uint32_t seed)
{
    const Flow BAS1(1, seed), BAS2(2, seed), BAS3(3, seed), BAS4(4, seed), BAS5(5, seed), BAS6(6, seed);
    const Flow MAR1(7, seed), MAR2(8, seed), MAR3(9, seed), MAR4(10, seed), MAR5(11, seed), MAR6(12, seed);
    const Flow TAX1(13, seed), LAB(19, seed), CAPITAL(20, seed), LAND(21, seed);
    const std::vector<int32_t> p3 = subsetMap(3), p10 = subsetMap(10), p13 = subsetMap(13), p15 = subsetMap(15);
    const int32_t commodities = setSize(4), sources = setSize(14), regions = setSize(13), industries = setSize(1);
    std::vector<float> othcost(static_cast<std::size_t>(industries * regions));
    for (int32_t k = 1; k <= setSize(15); ++k) {
        const int32_t s = p10[static_cast<std::size_t>(k - 1)];
        const int32_t u = p13[static_cast<std::size_t>(k - 1)];
        for (int32_t c = 1; c <= commodities; ++c) {
            double sales = BAS4({c, k});
            for (int32_t r = 1; r <= regions; ++r) {
                sales += BAS3({c, s, r}) + BAS5({c, s, r}) + BAS6({c, s, r});
                for (int32_t j = 1; j <= industries; ++j) sales += BAS1({c, s, j, r}) + BAS2({c, s, j, r});
            }
            for (std::size_t m = 1; m <= p3.size(); ++m) {
                if (p3[m - 1] != c) continue;
                const auto mm = static_cast<int32_t>(m);
                for (int32_t i = 1; i <= commodities; ++i) {
                    sales += MAR4({i, k, mm});
                    for (int32_t t = 1; t <= sources; ++t) {
                        sales += MAR3({i, t, u, mm}) + MAR5({i, t, u, mm}) + MAR6({i, t, u, mm});
                        for (int32_t j = 1; j <= industries; ++j) {
                            sales += MAR1({i, t, j, u, mm}) + MAR2({i, t, j, u, mm});
                        }
                    }
                }
            }
            const int32_t j = p15[static_cast<std::size_t>(c - 1)];
            double costs = CAPITAL({j, u}) + LAND({j, u});
            for (int32_t o = 1; o <= setSize(10); ++o) costs += LAB({o, j, u});
            for (int32_t t = 1; t <= sources; ++t) {
                for (int32_t i = 1; i <= commodities; ++i) {
                    costs += BAS1({i, t, j, u}) + TAX1({i, t, j, u});
                    for (int32_t m = 1; m <= setSize(5); ++m) costs += MAR1({i, t, j, u, m});
                }
            }
            othcost[static_cast<std::size_t>((j - 1) + industries * (u - 1))] = static_cast<float>(sales - costs);
        }
    }
    return othcost;
}

// C_DOMPQ000(r), each region's product from the expenditure side: the final demands
// C_DOMPQ110 to C_DOMPQ150, plus the exports to the other regions and abroad (C_DOMPQ210,
// C_DOMPQ310), less the imports from them (C_DOMPQ220, C_DOMPQ320). Each term is at least
// 1 and each import at most 3, so the total stays positive.
std::vector<float> balancedRegionalProduct(uint32_t seed)
{
    constexpr int32_t kAdded[] = {217, 218, 219, 220, 221, 223, 226}, kSubtracted[] = {224, 227};
    std::vector<float> total(static_cast<std::size_t>(setSize(13)), 0.0f);
    const auto add = [&](int32_t coefficient, float sign) {
        const std::vector<float> part = dataValues(coefficient, Data::balanced, seed);
        for (std::size_t r = 0; r < total.size(); ++r) total[r] += sign * part[r];
    };
    for (int32_t c : kAdded) add(c, 1.0f);
    for (int32_t c : kSubtracted) add(c, -1.0f);
    return total;
}

// C_Z10_I_R(j,r), whose regional totals C_Z10_R(r) are half the regional product
// C_DOMPQ000(r): E_gspexp weighs v249 by C_Z10_R against gspexp by C_DOMPQ000 - C_Z10_R,
// which the data thus make equal. Each region's total is shared among its industries in
// the proportions of the generated values.
std::vector<float> balancedIndustryCosts(uint32_t seed)
{
    std::vector<float> costs = generated(151, Data::balanced, seed);
    const std::vector<float> product = balancedRegionalProduct(seed);
    const auto industries = static_cast<std::ptrdiff_t>(setSize(1));
    for (std::size_t r = 0; r < product.size(); ++r) {
        const auto region = costs.begin() + static_cast<std::ptrdiff_t>(r) * industries;
        const double total = std::accumulate(region, region + industries, 0.0);
        for (auto c = region; c != region + industries; ++c) *c = static_cast<float>(*c * (product[r] / 2.0) / total);
    }
    return costs;
}

// C_DOMPY320(r), each region's tax revenue: the taxes on the flows to its industries, its
// investors, its households, its government and its other users (TAX1, TAX2, TAX3, TAX5,
// TAX6 over every commodity and source, and industry) and on its exports (TAX4 over every
// commodity), the totals AGGTAX1 to AGGTAX6 that E_dompy320 weighs.
std::vector<float> balancedTaxRevenue(uint32_t seed)
{
    const Flow TAX1(13, seed), TAX2(14, seed), TAX3(15, seed), TAX4(16, seed), TAX5(17, seed), TAX6(18, seed);
    const std::vector<int32_t> exporter = positionsIn(13, 15);
    std::vector<float> total(static_cast<std::size_t>(setSize(13)), 0.0f);
    for (int32_t r = 1; r <= setSize(13); ++r) {
        double sum = 0.0;
        for (int32_t i = 1; i <= setSize(4); ++i) {
            sum += TAX4({i, exporter[static_cast<std::size_t>(r - 1)]});
            for (int32_t s = 1; s <= setSize(14); ++s) {
                sum += TAX3({i, s, r}) + TAX5({i, s, r}) + TAX6({i, s, r});
                for (int32_t j = 1; j <= setSize(1); ++j) sum += TAX1({i, s, j, r}) + TAX2({i, s, j, r});
            }
        }
        total[static_cast<std::size_t>(r - 1)] = static_cast<float>(sum);
    }
    return total;
}

// DELTA(i,r), the marginal budget shares of the households of each region: whole numbers
// of kBudgetParts-ths summing to kBudgetParts, so that the shares sum to kBudgetShares (1) in
// every region and the price index of E_utility weighs the prices with weights of one total
// everywhere. The last commodity takes up the rest (at least 3 parts, as the others are at
// most 3 each). Shares of 1, not whole numbers, keep the households' elasticities
// EPS = DELTA / S3COM near 1: the household demands x3a respond to spending as demands do,
// not kBudgetParts times as much.
std::vector<float> balancedBudgetShares(uint32_t seed)
{
    std::vector<float> delta = generated(116, Data::balanced, seed);
    const auto commodities = static_cast<std::ptrdiff_t>(setSize(4));
    for (auto region = delta.begin(); region != delta.end(); region += commodities) {
        const auto last = region + commodities - 1;
        *last = static_cast<float>(kBudgetParts) - std::accumulate(region, last, 0.0f);
        for (auto share = region; share <= last; ++share) *share /= static_cast<float>(kBudgetParts);
    }
    return delta;
}

// The values that the invented sums of values (E_hhldy*, E_softq*, E_softy*, E_dompq*,
// E_dompy*) weigh: each total, region by region, the sum of its parts that those equations
// hold nominal, less the parts listed negative. The household income C_HHLDY000 of the
// incomes C_HHLDY100 (of C_HHLDY110 and C_HHLDY120) and C_HHLDY400 (C_HHLDY410); the
// domestic demand C_DOMPQ100 of C_DOMPQ110 to C_DOMPQ150, the interregional trade balance
// C_DOMPQ200 of the exports C_DOMPQ210 less the imports C_DOMPQ220, the foreign trade
// C_DOMPQ300 of C_DOMPQ310 and C_DOMPQ320; the domestic incomes C_DOMPY000 to C_DOMPY300
// of theirs; and the chains of C_SOFTQ000 and C_SOFTY000. Each total follows its parts in
// the list.
struct DataSum {
    int32_t total;
    std::vector<int32_t> parts;  // a negative number: that coefficient subtracted
};
const std::vector<DataSum>& dataSums()
{
    static const std::vector<DataSum> sums = {
        {179, {180, 181}}, {184, {185}}, {178, {179, 184}}, {194, {195, 196}}, {193, {194, 200}},
        {202, {193, 211}}, {206, {207}}, {203, {202, 206}}, {204, {203}}, {201, {202, 211}},
        {216, {217, 218, 219, 220, 221}}, {222, {223, -224}}, {225, {226, 227}},
        {234, {232}}, {230, {229, 231}}, {235, {236, 214, 237}}, {228, {229, 232, 235}},
    };
    return sums;
}

// The total `sum` of its parts' balanced data, region by region.
std::vector<float> balancedSum(const DataSum& sum, uint32_t seed)
{
    std::vector<float> total(static_cast<std::size_t>(valueCount(sum.total)), 0.0f);
    for (const int32_t part : sum.parts) {
        const std::vector<float> values = dataValues(std::abs(part), Data::balanced, seed);
        for (std::size_t r = 0; r < total.size(); ++r) total[r] += part < 0 ? -values[r] : values[r];
    }
    return total;
}

}  // namespace

std::vector<float> dataValues(int32_t coefficient, Data kind, uint32_t seed)
{
    // The exponents and the base of the debt terms stay small integers, so that the powers
    // stay in range whatever the data.
    if (coefficient == 137 || coefficient == 258 || coefficient == 260) kind = Data::balanced;
    if (kind == Data::balanced && coefficient == 22) return balancedOtherCosts(seed);
    if (kind == Data::balanced && coefficient == 5) return balancedRegionalTrade(seed);
    if (kind == Data::balanced && coefficient == 215) return balancedRegionalProduct(seed);
    if (kind == Data::balanced && coefficient == 151) return balancedIndustryCosts(seed);
    if (kind == Data::balanced && coefficient == 116) return balancedBudgetShares(seed);
    if (kind == Data::balanced && coefficient == 214) return balancedTaxRevenue(seed);
    if (kind == Data::balanced)
        for (const DataSum& sum : dataSums())
            if (sum.total == coefficient) return balancedSum(sum, seed);
    std::vector<float> values = generated(coefficient, kind, seed);
    if (kind == Data::balanced && coefficient == 223) {
        // The exports to the other regions exceed the imports from them, so that the trade
        // balance C_DOMPQ200 stays positive.
        const std::vector<float> imports = generated(224, kind, seed);
        for (std::size_t k = 0; k < values.size(); ++k) values[k] += imports[k];
    }
    if (coefficient == 191) {
        // The labour supply exceeds employment everywhere, by at least the employment (the
        // difference is never lost to rounding): C_HHLDD001 and C_HHLDD002 divide by it.
        const std::vector<float> employed = generated(192, kind, seed);
        for (std::size_t k = 0; k < values.size(); ++k) values[k] += 2.0f * employed[k];
    }
    return values;
}

// --- The description in Auxiliary files ---------------------------------------------------

namespace {

std::string dataHeader(int32_t c)
{
    const std::string digits = std::to_string(c);
    return "D" + std::string(3 - digits.size(), '0') + digits;
}

}  // namespace

std::string formulaHeader(int32_t c)
{
    const std::string digits = std::to_string(c);
    return "F" + std::string(3 - std::min<std::size_t>(3, digits.size()), '0') + digits;
}

namespace {

// Appends the statement of `r` in statement group `group` to the model.
void addStatement(auxfixture::Model& m, const Record& r, int32_t group)
{
    auxfixture::Group& g = m.groups.at(static_cast<std::size_t>(group - 1));
    g.kind = r.kind;
    if (r.kind == "st") {
        m.setStatements.push_back({.group = group, .set = r.number,
                                   .name = m.sets[static_cast<std::size_t>(r.number - 1)].name,
                                   .maxSize = setSize(r.number)});
        return;
    }
    if (r.kind == "ss") {
        const SubsetShape shape = subsetShape(r.number);
        m.subsetStatements.push_back({.group = group, .subset = r.number, .small = shape.small, .big = shape.big,
                                      .subsetName = m.sets[static_cast<std::size_t>(shape.small - 1)].name,
                                      .bigSetName = m.sets[static_cast<std::size_t>(shape.big - 1)].name});
        return;
    }
    g.entries = {r.number};
    const auxfixture::Coefficient& c = m.coefficients[static_cast<std::size_t>(r.number - 1)];
    auxfixture::IoStatement s{.kind = r.kind, .group = group, .object = r.number, .sets = c.sets, .objectType = c.type,
                              .objectName = c.name};
    if (r.kind == "rd") {
        s.file = 1;
        s.header = r.carried ? formulaHeader(r.number) : dataHeader(r.number);
        s.updatedHeader = s.header;  // the update section writes each read array under its own header
        if (r.carried) s.preliminary = 'f';
        else m.coefficients[static_cast<std::size_t>(r.number - 1)].assigned = 'a';  // read whole
        s.readNumber = static_cast<int32_t>(m.reads.size()) + 1;
        s.updated = vask_u1::kUpdateTable.has(r.number) ? 'y' : 'n';
        m.reads.push_back({1, s.header});
    } else {
        s.file = -1;  // the terminal, as text
        s.fileType = 't';
        s.longName = c.name;
        m.writes.push_back({-1, "", 'c'});
    }
    m.ioStatements.push_back(s);
}

// The data of every READ statement, under its header.
void addData(auxfixture::Model& m)
{
    for (const auxfixture::IoStatement& s : m.ioStatements) {
        if (s.kind != "rd" || s.preliminary == 'f') continue;
        const std::vector<float> values = dataValues(s.object, Data::balanced);
        if (s.objectType == 'i') {
            m.dataIntegers[s.header] = std::vector<int32_t>(values.begin(), values.end());
        } else {
            m.dataValues[s.header] = values;
        }
    }
}

}  // namespace

auxfixture::Model auxiliaryModel()
{
    auxfixture::Model m;
    m.flags = {1, 1, 1, 1, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 1, 1};
    for (int32_t k = 1; k <= kSets; ++k) {
        const std::string name = "SET" + std::string(k < 10 ? "0" : "") + std::to_string(k);
        m.sets.push_back({name, setSize(k), 'f', elements(k)});
    }
    for (int32_t s = 1; s <= kSubsets; ++s) m.subsets.push_back({subsetShape(s).small, subsetShape(s).big});
    for (int32_t c = 1; c <= vask_c1::kCoefficients; ++c) {
        const bool integer = vask_c1::kCoefficientTable[c].type == stores::Element::integer;
        m.coefficients.push_back({.name = coefficientName(c), .sets = coefficientSets(c), .type = integer ? 'i' : 'r',
                                  .neededWhenSolving = 'y'});
    }
    m.ownCoefficients = vask_c1::kCoefficients;
    m.files = {{"BASEDATA", "old", 'h', 'y'}};
    // Groups no statement of these drivers takes are empty ZERODIVIDE groups, which the
    // scheduler passes over.
    m.groups.assign(kGroups, auxfixture::Group{"zd", {}});
    // m00001's statements take groups 1 to 50; after that each statement takes the group
    // after the one before it, each formula its own group as its driver gives it.
    int32_t group = 0;
    for (const Record& r : setupRecords()) addStatement(m, r, ++group);
    for (int32_t d = 2; d <= kFormulaDrivers; ++d) {
        const std::vector<Record> records = driverRecords(d);
        std::size_t next = 0;
        for (const DriverStep& step : stepsOf(d)) {
            if (step.kind == Step::allocation) continue;
            if (step.kind == Step::formula) {
                group = step.group;
                const int32_t computed = computedBy(step);
                std::vector<int32_t> entries = {computed};
                for (int32_t c : arraysOf(step)) {
                    if (c != computed) entries.push_back(c);
                }
                m.groups.at(static_cast<std::size_t>(group - 1)) = {"fm", entries};
                continue;
            }
            ++group;
            if (step.kind == Step::zerodivide) continue;  // a "zd" group of no entries
            addStatement(m, records.at(next++), group);
        }
        if (next != records.size()) throw std::logic_error("driver " + std::to_string(d) + " leaves records over");
    }
    addData(m);
    return m;
}

// --- The generator's description and its rules ------------------------------------------

void formulaSide(Description& d)
{
    d.model = auxiliaryModel();
    d.command = {
        "! The synthetic VASK model: made-up sets and balanced made-up data, a test fixture",
        "! (the real model's numbers are not in it).",
        "auxiliary files = vask ;",
        "log file = <cmf>.log ;",
        "file basedata = basedata.har ;",
        "updated file basedata = <cmf>.upd ;",
        "solution file = <cmf> ;",
    };
}

Description describe(std::span<const DescriptionPart> parts)
{
    Description d;
    for (DescriptionPart part : parts) part(d);
    return d;
}

namespace {

// The faults of the data of one READ: values missing, of the wrong count, or not
// strictly positive.
void dataFaults(const auxfixture::Model& m, const auxfixture::IoStatement& s, std::vector<std::string>& faults)
{
    const std::string name = "coefficient " + s.objectName + " (header " + s.header + ")";
    std::vector<double> values;
    if (const auto real = m.dataValues.find(s.header); real != m.dataValues.end()) {
        values.assign(real->second.begin(), real->second.end());
    }
    if (const auto whole = m.dataIntegers.find(s.header); whole != m.dataIntegers.end()) {
        values.assign(whole->second.begin(), whole->second.end());
    }
    if (static_cast<int64_t>(values.size()) != valueCount(s.object)) {
        faults.push_back("complete data: " + name + " has " + std::to_string(values.size()) + " values, not " +
                         std::to_string(valueCount(s.object)));
        return;
    }
    const bool divisor = std::find(kGuardedData.begin(), kGuardedData.end(), s.object) != kGuardedData.end();
    for (std::size_t k = 0; k < values.size(); ++k) {
        if (values[k] > 0.0) continue;
        faults.push_back(std::string(divisor ? "nonzero divisor" : "positive data") + ": " + name + " is " +
                         std::to_string(values[k]) + " at value " + std::to_string(k + 1));
        return;
    }
}

}  // namespace

std::vector<std::string> descriptionFaults(const auxfixture::Model& m)
{
    std::vector<std::string> faults;
    const auto nameOf = [&](int32_t c) { return m.coefficients.at(static_cast<std::size_t>(c - 1)).name; };
    std::vector<bool> computed(m.coefficients.size() + 1, false);
    for (const auxfixture::Group& g : m.groups) {
        if (g.kind == "fm" && !g.entries.empty() && g.entries[0] >= 1) {
            computed.at(static_cast<std::size_t>(g.entries[0])) = true;
        }
    }
    // Walking the groups in order: every datum read before a formula uses it.
    std::vector<bool> read(m.coefficients.size() + 1, false);
    for (std::size_t g = 0; g < m.groups.size(); ++g) {
        const auxfixture::Group& group = m.groups[g];
        if (group.kind == "rd" && !group.entries.empty()) read.at(static_cast<std::size_t>(group.entries[0])) = true;
        if (group.kind != "fm") continue;
        for (std::size_t e = 1; e < group.entries.size(); ++e) {
            const auto c = static_cast<std::size_t>(group.entries[e]);
            if (computed.at(c) || read.at(c)) continue;
            faults.push_back("read before use: coefficient " + nameOf(group.entries[e]) +
                             " is used by the formula for " + nameOf(group.entries[0]) + " (group " +
                             std::to_string(g + 1) + ") before it is read");
            read[c] = true;  // named once
        }
    }
    std::map<std::string, std::string> headers;
    for (const auxfixture::IoStatement& s : m.ioStatements) {
        if (s.kind != "rd") continue;
        const std::string key = std::to_string(s.file) + ":" + s.header;
        if (const auto [at, fresh] = headers.emplace(key, s.objectName); !fresh) {
            faults.push_back("unique headers: header " + s.header + " is read for " + at->second + " and for " +
                             s.objectName);
        }
        if (s.preliminary != 'f') dataFaults(m, s, faults);  // a carried READ has no data
    }
    const auto labour = m.dataValues.find(dataHeader(191));
    const auto employed = m.dataValues.find(dataHeader(192));
    if (labour != m.dataValues.end() && employed != m.dataValues.end()) {
        for (std::size_t k = 0; k < std::min(labour->second.size(), employed->second.size()); ++k) {
            if (labour->second[k] != employed->second[k]) continue;
            faults.push_back("labour supply: " + nameOf(191) + " equals " + nameOf(192) + " at value " +
                             std::to_string(k + 1));
            break;
        }
    }
    return faults;
}

}  // namespace vaskfixture
