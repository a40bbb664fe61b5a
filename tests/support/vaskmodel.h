// A description of the VASK model as its read-and-formula drivers m00001 to m00013 see it,
// in one place: sets 1-16 at the sizes the coefficient store fixes, sets 17-25 of the data
// (17 of a size of its own, 18-24 dividing the regions of set 13 among them as subsets
// 17-23, 25 three commodities of set 1 as subset 24), with element names from which the
// subsets take their maps, each big set formed before its subset; every map but that of
// subset 7 (set 12 onto itself: no other set of 34 is formed by then) is not the identity,
// sets 5 and 6 divide set 4 between them, sets 7 and 8 (the traditional and the other
// exports) are disjoint, and subset 10 leaves out element 34 of set 14,
// the foreign source. Then the 502 coefficients with their names and sets; the statement
// records the drivers consume, in order (the 16 SET and 16 SUBSET statements of m00001,
// the 140 READ and WRITE statements of m00001 to m00007 - the 123 coefficients no formula
// computes each read once, before its first formula, and 17 WRITE statements to the
// terminal - and the SET and SUBSET statements of sets 17 to 25 and subsets 17 to 24); the
// statement-group table of all of them and of the 385 formulas; and data for every datum:
// balanced (small positive integers, the costs of every industry equal to the sales of its
// commodity, so national expenditure equals national income) or random positive reals of
// widely different magnitudes. The numbers are made up: a test fixture, not the model's.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "support/auxwriter.h"

namespace vaskfixture {

inline constexpr int32_t kSets = 25;
inline constexpr int32_t kSubsets = 24;
// Statement groups: the formula groups of m00013 end at 1967.
inline constexpr int32_t kGroups = 1969;
// The read-and-formula drivers m00001 to m00013.
inline constexpr int32_t kFormulaDrivers = 13;
// The data whose zeros the formulas divide by: FRISCH, C00137, C00246, C00260.
inline constexpr std::array<int32_t, 4> kGuardedData = {115, 137, 246, 260};
// What the marginal budget shares DELTA of every region sum to in the balanced data: 1, as
// marginal shares of spending do. Each share is a whole number of kBudgetParts-ths.
inline constexpr double kBudgetShares = 1.0;
inline constexpr int32_t kBudgetParts = 21;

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
// (SUBSET statement of subset `number`), "rd" (a READ of coefficient `number`), "wr" (a
// WRITE of coefficient `number` to the terminal). A `carried` READ follows the formula that
// gives an updated coefficient on the first step only: it reads nothing on the preliminary
// pass and the first step, and brings the coefficient's updated values back on the later
// steps.
struct Record {
    std::string kind;
    int32_t number;
    bool carried = false;
};
// The records m00001 consumes (50), then those of m00002 (20), then those of m00004 to
// m00008 (25, 27, 36, 30 and 1).
std::vector<Record> setupRecords();
std::vector<Record> readAndFormulaRecords();
std::vector<Record> firstGroupRecords();
// The records driver m0000d (1 to 13) consumes, and those of a whole pass of the 13.
std::vector<Record> driverRecords(int32_t driver);
std::vector<Record> passRecords();

// The statement group of formula s00001 + k (k from 0 to 79), in formula order.
std::vector<int32_t> formulaGroups();

enum class Data { balanced, random };
// The values of data coefficient `coefficient` (one of those read), column-major over its
// sets at their fixed sizes; `seed` varies random data. In the balanced data each total of
// the household incomes, the soft accounts and the domestic product and income accounts
// that an invented sum weighs is the sum of its parts.
std::vector<float> dataValues(int32_t coefficient, Data kind, uint32_t seed = 1);
// The coefficients that READ statements bring in, in reading order: those of m00001 and
// m00002 (readCoefficients), those of m00004 to m00007 (firstGroupReads), and all 123.
std::vector<int32_t> readCoefficients();
std::vector<int32_t> firstGroupReads();
std::vector<int32_t> dataCoefficients();
// The header under which the updated data hold coefficient c when a formula gives it: "F"
// and its number in three digits.
std::string formulaHeader(int32_t c);
// The coefficients the WRITE statements show, in order.
std::vector<int32_t> writtenCoefficients();
// The index sets of coefficient c (none for a coefficient of one value).
std::vector<int32_t> coefficientSets(int32_t c);
// The number of values of coefficient c at the fixture's set sizes.
int64_t valueCount(int32_t c);

// The same model as Auxiliary files describe it: the 25 sets with their names, the 24
// subsets by elements, the 502 coefficients (every one needed when solving), one Header
// Array data file BASEDATA holding every datum under a header of its own, the 1969
// statement groups (each statement a group of its own, in driver order; each formula's
// group its computed coefficient and then the others it reads, as its driver hands them)
// and the statements' records.
auxfixture::Model auxiliaryModel();

// --- The generator's description ----------------------------------------------------------

// What the generator writes: the model of the Auxiliary files and data, and the lines of
// the Command file.
struct Description {
    auxfixture::Model model;
    std::vector<std::string> command;
    // The shock statements of a run that tests homogeneity in the nominal variables: each
    // exogenous nominal component shocked by 1 (the equations side's).
    std::vector<std::string> nominalShocks;
};
// One part of the description, adding its sections to the model and its lines to the
// Command file. The formula side comes first; the equations side (variables, equations,
// simple-form terms, update statements, the closure) appends to what it leaves.
using DescriptionPart = void (*)(Description& d);
// The formula side: auxiliaryModel() and the Command file's file statements.
void formulaSide(Description& d);
// The description the parts build in order from an empty one.
Description describe(std::span<const DescriptionPart> parts);
// The rules `m` breaks, each as "<rule>: <the object and what is wrong>": a datum used by
// a formula before it is read ("read before use"), a header read twice ("unique
// headers"), a read without its full data ("complete data"), a datum not strictly
// positive ("positive data"; "nonzero divisor" for kGuardedData), and C_LABSUP equal to
// C_EMPLOY ("labour supply"). Empty when the description keeps them all.
std::vector<std::string> descriptionFaults(const auxfixture::Model& m);

}  // namespace vaskfixture
