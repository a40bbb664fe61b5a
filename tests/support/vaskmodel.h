// A description of the VASK model as its first generated drivers see it, in one place:
// sets 1-16 at the sizes the coefficient store fixes, sets 17-25 of the data (17 of a
// size of its own, 18-24 dividing the regions of set 13 among them as subsets 17-23, 25
// three commodities of set 1 as subset 24), with element names from which
// subsets 1-16 take their maps, each big set formed before its subset; every map but that
// of subset 7 (set 12 onto itself: no other set of 34 is formed by then) is not the
// identity, and subset 10 leaves out element 34 of set 14, the foreign source. Then the
// statement records the drivers consume, in order (the 16 SET and 16 SUBSET statements
// and the 18 READ statements of m00001, the 20 READ statements of m00002, each datum read
// before its first formula); the statement groups of the 80 formulas; and data for the
// coefficients the READ statements bring in: balanced (small positive integers, every
// total exact and national expenditure equal to national income) or random positive reals
// of widely different magnitudes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/auxwriter.h"

namespace vaskfixture {

inline constexpr int32_t kSets = 25;
inline constexpr int32_t kSubsets = 24;
// Statement groups: the formula groups run to 1451; the statements of the drivers after
// m00003 take groups from 1452 on; the formulas that end the second group run to 1969.
inline constexpr int32_t kGroups = 1969;

// Set k's size and element names.
int32_t setSize(int32_t set);
std::vector<std::string> elements(int32_t set);

// Subset s: its small and big set, and its map (the position in the big set of each
// element of the small set).
struct SubsetShape {
    int32_t small;
    int32_t big;
};
SubsetShape subsetShape(int32_t subset);
std::vector<int32_t> subsetMap(int32_t subset);

// One statement as its records start: kind "st" (a SET statement of set `number`), "ss"
// (SUBSET statement of subset `number`), "rd" (a READ of coefficient `number`).
struct Record {
    std::string kind;
    int32_t number;
};
// The records m00001 consumes (50), then those of m00002 (20), then those of m00004 to
// m00008 (25, 27, 36, 30 and 1): READ statements, the SET statements of sets 17 to 25
// and the SUBSET statements of subsets 17 to 24.
std::vector<Record> setupRecords();
std::vector<Record> readAndFormulaRecords();
std::vector<Record> firstGroupRecords();
// The records each of m00004 to m00008 consumes (driver 4 to 8).
std::vector<Record> driverRecords(int32_t driver);

// The statement group of formula s00001 + k (k from 0), in formula order.
std::vector<int32_t> formulaGroups();

enum class Data { balanced, random };
// The values of data coefficient `coefficient` (one of those read), column-major over its
// sets at their fixed sizes; `seed` varies random data.
std::vector<float> dataValues(int32_t coefficient, Data kind, uint32_t seed = 1);
// The coefficients that READ statements bring in, in reading order: those of m00001 and
// m00002, and (firstGroupReads) those of m00004 to m00007.
std::vector<int32_t> readCoefficients();
std::vector<int32_t> firstGroupReads();
// The index sets of coefficient c as the store shapes it (none for one element and for a
// coefficient the fixture does not reach).
std::vector<int32_t> coefficientSets(int32_t c);
// The number of values of coefficient c at the fixture's set sizes.
int64_t valueCount(int32_t c);

// The same model as Auxiliary files describe it: the 16 sets with their names, the 16
// subsets by elements, coefficients 1..135, one Header Array data file, 271 statement
// groups (each SET, SUBSET and READ statement a group of its own, in driver order; the
// formula groups at their numbers) and the statements' records.
auxfixture::Model auxiliaryModel();

}  // namespace vaskfixture
