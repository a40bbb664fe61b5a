// The VASK-shaped fixture: element names chosen so that every subset's map is a
// permutation or a strict selection of its big set's elements, never the identity, and
// data generated from a fixed seed.
#include "support/vaskmodel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <random>
#include <stdexcept>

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
    {2, 1}, {3, 1}, {5, 4}, {6, 1}, {7, 6}, {8, 4}, {12, 12}, {13, 12},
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
    case 6: return named("G", {2, 4, 6, 1, 3, 5});
    case 7: return named("G", {4, 2});
    case 8: return named("G", {6, 2, 4});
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

int32_t setSize(int32_t set) { return static_cast<int32_t>(elements(set).size()); }

SubsetShape subsetShape(int32_t subset)
{
    if (subset < 1 || subset > kSubsets) throw std::out_of_range("subset " + std::to_string(subset));
    return kSubsetShapes[static_cast<std::size_t>(subset - 1)];
}

std::vector<int32_t> subsetMap(int32_t subset)
{
    const SubsetShape shape = subsetShape(subset);
    const std::vector<std::string> small = elements(shape.small);
    const std::vector<std::string> big = elements(shape.big);
    std::vector<int32_t> map;
    for (const std::string& name : small) {
        const auto at = std::find(big.begin(), big.end(), name);
        if (at == big.end()) throw std::logic_error(name + " is not in the big set");
        map.push_back(static_cast<int32_t>(at - big.begin()) + 1);
    }
    return map;
}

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

// The READ statements of m00004 to m00007 in their drivers' stretches, each datum read
// before the formula that first reads it; C00258 only after m00006 has allocated it. The
// rest read coefficients no formula of these drivers reads.
const std::array<std::vector<int32_t>, 4> kFirstGroupReads = {{
    {115, 116, 137, 134, 142, 143, 144, 145, 146, 147, 148, 149, 150, 151, 189, 191, 192, 199, 209, 214, 215, 225,
     229, 230, 231},
    {232, 234, 246, 248, 249, 253, 260, 261, 263, 270, 280, 281, 282, 283, 284, 426, 428, 429, 447, 448, 455, 456,
     500, 285, 286, 287, 305},
    {306, 307, 308, 309, 310, 311, 312, 313, 314, 315, 316, 321, 336, 344, 347, 354, 369, 380, 383, 414, 415, 416,
     420, 421, 423, 424, 433, 434, 440, 441, 443, 258, 445, 490, 491},
    {492, 493, 494, 495, 496, 497, 498, 499, 501, 288, 289, 290, 291, 292, 295},
}};

std::vector<Record> reads(const std::vector<int32_t>& coefficients)
{
    std::vector<Record> records;
    for (int32_t c : coefficients) records.push_back({"rd", c});
    return records;
}

}  // namespace

std::vector<Record> driverRecords(int32_t driver)
{
    switch (driver) {
    case 4: return reads(kFirstGroupReads[0]);
    case 5: return reads(kFirstGroupReads[1]);
    case 6: {
        // 31 reads, the SET statement of set 17, then 4 reads.
        std::vector<Record> r = reads(kFirstGroupReads[2]);
        r.insert(r.begin() + 31, Record{"st", 17});
        return r;
    }
    case 7: {
        // 13 reads, the SET statements of sets 18 to 24, their SUBSET statements, the SET
        // statement of set 25 (the last two reads come before the SET statements).
        std::vector<Record> r = reads(kFirstGroupReads[3]);
        for (int32_t k = 0; k < 7; ++k) r.push_back({"st", 18 + k});
        for (int32_t k = 0; k < 7; ++k) r.push_back({"ss", 17 + k});
        r.push_back({"st", 25});
        return r;
    }
    case 8: return {{"ss", 24}};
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

std::vector<int32_t> firstGroupReads()
{
    std::vector<int32_t> all;
    for (const std::vector<int32_t>& part : kFirstGroupReads) all.insert(all.end(), part.begin(), part.end());
    return all;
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

std::vector<int32_t> formulaGroups()
{
    std::vector<int32_t> groups = {89, 90};
    for (int32_t g = 133; g <= 147; ++g) groups.push_back(g);
    for (int32_t g = 164; g <= 179; ++g) groups.push_back(g);
    for (int32_t g = 193; g <= 205; ++g) groups.push_back(g);
    for (int32_t g = 210; g <= 214; ++g) groups.push_back(g);
    for (int32_t g = 231; g <= 247; ++g) groups.push_back(g);
    for (int32_t g : {250, 251}) groups.push_back(g);
    for (int32_t g = 262; g <= 271; ++g) groups.push_back(g);
    return groups;
}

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
    for (float& v : values) v = kind == Data::balanced ? balancedValue(coefficient, g) : std::ldexp(mantissa(g), exponent(g));
    return values;
}

double total(int32_t coefficient)
{
    const std::vector<float> v = generated(coefficient, Data::balanced, 1);
    return std::accumulate(v.begin(), v.end(), 0.0);
}

// The imports: every BAS array of the users that IMPORTS counts, at element 34 of set 14.
double importTotal()
{
    double sum = 0.0;
    for (int32_t c : {1, 2}) {
        const std::vector<float> v = generated(c, Data::balanced, 1);
        for (int64_t k = 0; k < static_cast<int64_t>(v.size()); ++k) {
            if ((k / 7) % 34 == 33) sum += v[static_cast<std::size_t>(k)];
        }
    }
    for (int32_t c : {3, 5, 6}) {
        const std::vector<float> v = generated(c, Data::balanced, 1);
        for (int64_t k = 0; k < static_cast<int64_t>(v.size()); ++k) {
            if ((k / 7) % 34 == 33) sum += v[static_cast<std::size_t>(k)];
        }
    }
    return sum;
}

}  // namespace

int64_t valueCount(int32_t c)
{
    int64_t n = 1;
    for (int32_t set : coefficientSets(c)) n *= setSize(set);
    return n;
}

std::vector<float> dataValues(int32_t coefficient, Data kind, uint32_t seed)
{
    // The exponents and the base of the debt terms stay small integers, so that the powers
    // stay in range whatever the data.
    if (coefficient == 137 || coefficient == 258 || coefficient == 260) kind = Data::balanced;
    std::vector<float> values = generated(coefficient, kind, seed);
    if (coefficient == 191) {
        // The labour supply exceeds employment everywhere, by at least the employment (the
        // difference is never lost to rounding): C_HHLDD001 and C_HHLDD002 divide by it.
        const std::vector<float> employed = generated(192, kind, seed);
        for (std::size_t k = 0; k < values.size(); ++k) values[k] += 2.0f * employed[k];
    }
    if (kind == Data::balanced && coefficient == 22) {
        // Expenditure less imports equals factor income, other costs and all taxes when
        // OTHCOST takes up what final demand (with margins) exceeds the other costs by;
        // the taxes on final demand and the tariffs stand on both sides.
        double demand = 0.0;
        for (int32_t c : {2, 3, 4, 5, 6, 8, 9, 10, 11, 12}) demand += total(c);
        const double costs = total(13) + total(19) + total(20) + total(21) + total(22) + importTotal();
        values[0] += static_cast<float>(demand - costs);
        if (values[0] <= 0.0f) throw std::logic_error("unbalanced data");
    }
    return values;
}

std::vector<int32_t> coefficientSets(int32_t c)
{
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
        {{58, 60, 62, 64, 66, 72, 74, 76, 77, 79, 81, 85, 87, 88, 89, 91, 92, 93, 107}, {13}},
        {{90, 106}, {15}},
        {{102}, {12}},
        {{105}, {15, 13}},
        {{108}, {4, 15, 13}},
        {{109, 113}, {4, 15}},
    };
    // The coefficients of the drivers after m00003.
    static const std::vector<std::pair<std::vector<int32_t>, std::vector<int32_t>>> later = {
        {{115, 118}, {13}},
        {{127}, {15}},
        {{116, 117, 119, 120}, {4, 13}},
        {{121, 123, 125}, {4, 15}},
        {{122}, {5, 15}},
        {{124, 134, 139, 140, 141, 142, 143, 144, 145, 146, 147, 148, 149, 150, 151, 285, 286, 287, 305, 306, 307,
          308, 309, 310, 311, 312, 313, 314, 315, 316, 321, 336, 344, 347, 354, 369, 380, 383, 414, 415, 416, 420,
          421, 423, 424, 433, 434, 440, 441, 443, 445, 490, 491, 492, 493, 494, 495, 496, 497, 498, 499, 501},
         {1, 13}},
        {{126}, {4}},
        {{128, 129}, {14}},
        {{152, 153, 154, 155, 156, 157, 158, 159, 160, 161, 162, 163, 164, 165, 187, 188, 191, 192, 214, 215, 225,
          229, 230, 231, 232, 234, 249, 261, 262, 263, 264, 269, 270, 271, 280, 281, 282, 283, 284, 426, 428, 429,
          447, 448, 455, 456, 500},
         {13}},
        {{189, 199, 209, 247, 248}, {12}},
        {{258}, {17}},
        {{288, 289, 290, 291, 292, 295}, {4, 1, 13}},
    };
    for (const auto* table : {&shapes, &later}) {
        for (const auto& [numbers, sets] : *table) {
            if (std::find(numbers.begin(), numbers.end(), c) != numbers.end()) return sets;
        }
    }
    return {};  // one element, or a coefficient these drivers do not reach
}

auxfixture::Model auxiliaryModel()
{
    auxfixture::Model m;
    m.flags = {1, 1, 1, 1, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 1, 1};
    for (int32_t k = 1; k <= kSets; ++k) {
        const std::string name = "SET" + std::string(k < 10 ? "0" : "") + std::to_string(k);
        m.sets.push_back({name, setSize(k), 'f', elements(k)});
    }
    for (int32_t s = 1; s <= kSubsets; ++s) m.subsets.push_back({subsetShape(s).small, subsetShape(s).big});
    for (int32_t c = 1; c <= 502; ++c) {
        const bool integer = c == 136 || c == 137;
        m.coefficients.push_back({.name = "C" + std::string(c < 10 ? "0000" : c < 100 ? "000" : "00") + std::to_string(c),
                                  .sets = coefficientSets(c), .type = integer ? 'i' : 'r'});
    }
    m.ownCoefficients = 502;
    m.files = {{"BASEDATA", "old", 'h'}};
    m.groups.assign(kGroups, auxfixture::Group{"fm", {}});
    // The statements in the order the drivers consume them, each in the next group, the
    // READ statements of m00002 before IMPORTS and between NATTARIFF and PVAL1A, those of
    // the drivers after m00003 from group 1452 on, after every formula group.
    std::vector<Record> records = setupRecords();
    for (const Record& r : readAndFormulaRecords()) records.push_back(r);
    const std::size_t firstOfLater = records.size();
    for (const Record& r : firstGroupRecords()) records.push_back(r);
    int32_t group = 0;
    int32_t readNumber = 0;
    for (std::size_t k = 0; k < records.size(); ++k) {
        group = k == 55 ? 91 : k == firstOfLater ? 1452 : group + 1;
        const Record& r = records[k];
        auxfixture::Group& g = m.groups[static_cast<std::size_t>(group - 1)];
        g.kind = r.kind;
        if (r.kind == "st") {
            m.setStatements.push_back({.group = group, .set = r.number, .name = m.sets[r.number - 1].name,
                                       .maxSize = setSize(r.number)});
        } else if (r.kind == "ss") {
            const SubsetShape shape = subsetShape(r.number);
            m.subsetStatements.push_back({.group = group, .subset = r.number, .small = shape.small, .big = shape.big,
                                          .subsetName = m.sets[shape.small - 1].name,
                                          .bigSetName = m.sets[shape.big - 1].name});
        } else {
            g.entries = {r.number};
            const std::string header = "D" + std::string(r.number < 10 ? "00" : r.number < 100 ? "0" : "") + std::to_string(r.number);
            m.reads.push_back({1, header});
            m.ioStatements.push_back({.kind = "rd", .group = group, .object = r.number, .sets = coefficientSets(r.number),
                                      .file = 1, .header = header,
                                      .objectType = m.coefficients[r.number - 1].type,
                                      .objectName = m.coefficients[r.number - 1].name, .readNumber = ++readNumber});
        }
    }
    return m;
}

}  // namespace vaskfixture
