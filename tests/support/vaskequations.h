// The equations side of the synthetic VASK description: the 404 variables with their sets
// (350 condensed, the 4 backsolved x1c, x1laboi, x2c and x3a, 50 substituted out), the 335
// equations (the 295 blocks of the equation drivers m00014 to m00032, the 4 backsolve
// equations, 36 substituted out), the 712 simple-form terms in the drivers' call order,
// the 131 update-mode statements in the update drivers' slot order with the statements
// of the extrapolated update, and a closure that makes the condensed system square and
// structurally nonsingular. The invented parts (forms, index patterns, the sets of
// equations that only simple-form terms describe) mean nothing economically, but their
// nominal terms are weighted so that a row's coefficients on the nominal variables (see
// Tag) sum to 0 where the base data or constants can do it.
//
// The sets of an equation with generated terms give the rows its procedures build; an equation of
// simple-form terms alone is over its own variable's sets (E_p0ab over the commodities alone: its
// import prices are those of the foreign source), or has one row when none of its variables can be
// its own. A simple-form term with a coefficient keeps the coefficient's values in the base data
// (a sum of values weighs its own variable by its total and the others by their parts, which the
// formulas or the data make add up; two prices of one coefficient take its values with opposite
// signs), a nominal term that the data cannot balance a constant weight; an equation's own variable
// (where a simple-form term allows one) without a coefficient gets the constant kDominant on the
// diagonal (row i, component i), or its weight among the nominal terms; the other terms without a
// coefficient get constants spread between 0.5 and 2, so that equal constants do not cancel. Equations own their economic partners: market clearing the activity levels z and
// labour demand E_labind the employment labind (as generated own variables), a sum the total it
// defines (E_zt_r v258, E_dompy330 v336, E_dompy320 v335, E_z03_r over the regions v242), a
// tax equation its revenue (E_taxrev3 taxrev3), the households' number equation E_pop_interf
// the number of households qhous, a demand equation its demand (E_x6a x6a); an invented equation that gives its partner up owns another of its terms
// (E_z04_r the capital rental p1cap, E_z10_r the swapped shifter f1oct), and the one-row national
// wage equation E_pwagei owns the national wage shifter natfwage. The closure is economic: the
// shifts and the nominal anchor (heldExogenous), and the regional capital rent v243 and wage term
// v210 in every region (a national equation would otherwise take one region's component, pinning
// that region alone), are exogenous whatever the structure, the exports x4r wherever their own
// rows leave them (the national export price shifter natfep is endogenous in their place), and
// only the other columns are found from the structure of the LHS at the description's set sizes and maps: the
// own diagonals first, then the rows of a generated term with one entry in each row on its
// equation's generated own variable (so that equations with the same generated terms, E_psexp
// and E_int_exp say, are told apart by different endogenous variables), then a maximum matching
// of rows to columns; the columns left over (a national column among them in place of the
// capital rent) are exogenous too.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "generated/equations/eqdriver.h"
#include "support/auxwriter.h"
#include "support/vaskmodel.h"

namespace vaskequations {

inline constexpr int32_t kVariables = 404;
inline constexpr int32_t kEquations = 335;
// The constant of the own variable's diagonal term.
inline constexpr const char* kDominant = "100";

// The size of set `set` where the drivers fix it (sets 1, 4, 5, 6, 10 and 12 to 16); -1
// for the other sets.
int32_t fixedSize(int32_t set);

// Variables 1..404 in number order, equations 1..335 in number order.
std::vector<auxfixture::Variable> variables();
std::vector<auxfixture::Equation> equations();
// The own variable of equation E (0: none).
int32_t ownVariable(int32_t E);
// The nominal anchor: the one nominal variable held exogenous.
inline constexpr const char* kAnchor = "natphi";
// The one shifter swapped in on purpose: f1oct is E_z10_r's own, so that its partner, the
// activity level z, is left to market clearing.
inline constexpr const char* kSwappedShifter = "f1oct";
// A closure an economist would use on the description beside its own: its swap, the shock
// a run of it gives, and what it means; its Command file (Gragg's 2-4-6, written beside the
// description) is `name`.cmf.
struct StandardClosure {
    const char* name;
    const char* swap;
    const char* shock;
    const char* meaning;
};
inline constexpr StandardClosure kStandardClosures[] = {
    {"capital", "swap curcap = p1cap ;", "shock p1cap = uniform 1 ;",
     "the long run, the capital rental p1cap held and the capital stock curcap adjusting"},
    {"labour", "swap v223 = l ;", "shock l = uniform 1 ;",
     "the labour market, the employment of each region l held and its real producer wage v223 adjusting"},
    {"anchor", "swap natphi = natgdpexp ;", "shock natgdpexp = uniform 1 ;",
     "the price index of the national product natgdpexp the nominal anchor, the exchange rate natphi floating"},
};
// Whether variable V is held exogenous by the closure: the anchor, and the shifts -
// technical change (a1lab, the margin coefficients a*marg*), the shifters of prices and
// quantities (names from "f" but kSwappedShifter), the fudges and
// slacks (names with "fudge", del_fgt, the investment slack delf_rate), the inventory
// change deltax, the population pop, the world import prices pm, the capital stocks
// curcap (a short-run closure: the rental p1cap clears capital), and every variable
// that is a term of one equation only without being its own variable (it only shifts it).
bool heldExogenous(int32_t V);

// How a variable moves when the anchor moves by 1 and the shifts stay: a nominal variable
// (a price, value, revenue, income or the anchor) by 1, a real one (a quantity, or a price
// or value in foreign currency) by 0; a shift (technical change, a shifter or slack held
// exogenous, the world import prices) is 0. The description's
// simple-form terms are chosen so that each row's coefficients on the nominal columns
// sum to 0 where the data or constants can balance them (see nominalWeights in the source).
enum class Tag { nominal, real, shift };
Tag tag(int32_t V);

// One equation driver: its name, the driver and its table.
struct EquationDriver {
    const char* name;
    void (*run)(const generated::equations::EquationPass&, Status&);
    std::span<const generated::equations::DriverEquation> (*table)();
};
// m00014 to m00032, in calling order.
const std::vector<EquationDriver>& equationDrivers();

// The simple-form terms of driver `driver` (an index into equationDrivers()), and all 712
// in the drivers' call order.
std::vector<auxfixture::SimpleFormTerm> simpleForms(std::size_t driver);
std::vector<auxfixture::SimpleFormTerm> simpleForms();

// The update section after "BUPD": one update-mode write per update slot with a record,
// in slot order (m00034 to m00038: 26, 33, 25, 25 and 22 records). updateRecordSlots()
// gives each record's updated coefficient in slot order, 0 for the 29 executor-only slots;
// the caller chooses the arrays those write (arrays without an update: their values are
// written unchanged).
std::vector<int32_t> updateRecordSlots();
// The records each update driver reads, m00034 to m00038.
std::vector<int32_t> updateDriverRecords();
// An array an update-mode write puts on the updated data file.
struct WrittenArray {
    int32_t coefficient = 0;
    std::string name;
    std::vector<int32_t> sets;
    char type = 'r';          // 'r' real, 'i' integer
    int32_t readNumber = 0;   // its READ; 0: a formula's values
    int32_t group = 0;        // the statement group of its READ (or formula)
    std::string header;       // its header on the data files
};
// The arrays of the update records from the READ statements of `m`: each updated
// coefficient's own READ (or, for one a formula computes on the first step, that
// formula's array), and in the executor-only slots, in slot order, the read
// coefficients without an update in ascending number and, when those run out, the real
// coefficients a formula gives on the first step only, whose values stay through the
// simulation, in statement-group order (under headers "F" and their number). Throws std::runtime_error naming the coefficient when an updated coefficient
// is not read, or when fewer than 29 arrays without an update exist.
std::vector<WrittenArray> writtenArrays(const auxfixture::Model& m);
// The 131 statements, `arrays` in slot order (one per record); `dataFile` is the file the
// updated data take the place of.
std::vector<auxfixture::IoStatement> updateStatements(const std::vector<WrittenArray>& arrays, int32_t dataFile);
// The extrapolated update's section: one file, reading the solutions' versions of
// `dataFile` and writing its updated version, a write of every array, then deleting the
// solutions' versions.
std::vector<auxfixture::ExtrapolatedFile> extrapolatedUpdate(const std::vector<WrittenArray>& arrays, int32_t dataFile);

// The sets at the description's sizes (index = set number, 1..25) and the subset maps.
struct SetTables {
    std::vector<int32_t> size;
    std::map<int32_t, std::vector<int32_t>> maps;
};

// The LHS structure of the condensed system: rows and columns numbered as rowbf and colbf
// number them, each entry once.
struct Structure {
    int32_t rows = 0, columns = 0;
    std::vector<std::pair<int32_t, int32_t>> entries;  // (row, column), sorted
};
// The entries the 19 drivers give at the sets' sizes and maps: the generated terms on
// random positive coefficients (so that no entry is 0 by chance), once with the integer
// switch of E_curcapT1 and E_yT on and once off (only entries of both count), and every
// simple-form term's pattern. Uses and releases the coefficient store. Throws
// std::runtime_error when a generated term's rows or components do not fit the
// description's equation or variable.
Structure lhsStructure(const SetTables& sets);
// The entries of simple-form term `t` at the sets' sizes, given the first row and column
// offsets of its equation and variable.
std::vector<std::pair<int32_t, int32_t>> simpleFormEntries(const auxfixture::SimpleFormTerm& t,
                                                           const SetTables& sets, int32_t rowbf, int32_t colbf);

// The exogenous columns of a closure that holds every shift, the anchor and the regional
// capital rent exogenous and leaves one endogenous column per row, the system structurally
// nonsingular. Throws
// std::runtime_error naming the equations with rows left over when no such closure exists.
std::vector<int32_t> exogenousColumns(const Structure& lhs, const SetTables& sets);
// The closure as Command-file lines: "exogenous" statements naming whole variables, or a
// variable's components, then "rest endogenous ;".
std::vector<std::string> closureLines(const std::vector<int32_t>& exogenous, const SetTables& sets);
// The shock statements that move every exogenous nominal component (the anchor's among
// them) by 1: in an economy homogeneous in its nominal variables, every nominal variable
// then moves by 1 and every other by 0.
std::vector<std::string> nominalShocks(const std::vector<int32_t>& exogenous, const SetTables& sets);

// The row and column offsets of the condensed system at the sets' sizes (by equation and
// variable number, from 1), and the total rows and columns.
struct Offsets {
    std::vector<int32_t> rowbf, colbf, neq, ncp;
    int32_t rows = 0, columns = 0;
};
Offsets offsets(const SetTables& sets);

// The description's sets: vaskfixture's sizes and subset maps.
SetTables descriptionSets();

// Adds the equations side to `m`: its variables, equations and simple-form terms; and
// (appendUpdates, after the READ statements are in `m`) the update section and the
// extrapolated update, the updated data taking the place of file `dataFile`, each
// updated coefficient marked as having an update.
void appendEquationsSide(auxfixture::Model& m);
void appendUpdates(auxfixture::Model& m, int32_t dataFile);
// The equations side as a part of the description, after the formula side: the sections
// above (the updated data taking the place of file 1, the base data) and the closure's
// lines in the Command file, and the nominal shocks (nominalShocks).
void equationSide(vaskfixture::Description& d);

}  // namespace vaskequations
