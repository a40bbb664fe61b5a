// The third equation driver, m00016: E_x5a, E_x6a, the market-clearing equations
// E_mkt_clear_margins and E_mkt_clear_nomarg, and E_x0impa (submatrices 489 to 540).
#include "generated/equations/equations.h"

namespace generated::equations {

namespace {

// Variables 103 to 110 have their names in the model tables only.
constexpr EquationTerm kX5a[] = {simpleTerm(489, 90, 0), simpleTerm(490, 103, 0), simpleTerm(491, 104, 0), simpleTerm(492, 105, 0),
                                 simpleTerm(493, 106, 0)};
// Same shape as kX5a: the equation's own variable first (91), then four consecutive ones (107 to
// 110), all with coefficient 0, the placeholder.
constexpr EquationTerm kX6a[] = {simpleTerm(494, 91, 0), simpleTerm(495, 107, 0), simpleTerm(496, 108, 0), simpleTerm(497, 109, 0),
                                 simpleTerm(498, 110, 0)};
// Submatrix procedures bind their coefficients by position, counted from 1, so the order inside
// the braces matters as much as the numbers: in {451, 478}, 478 is argument 2. Variable 73 is the
// one simple term here, with coefficient 485 and a single extent of 33.
constexpr EquationTerm kMargins[] = {
    generatedTerm(499, 12, s00499, {1, 123, 128, 129, 130, 462}),
    generatedTerm(500, 37, s00500, {2, 128, 129, 468}),
    generatedTerm(501, 47, s00501, {3, 120, 128, 129, 476}),
    generatedTerm(502, 48, s00502, {3, 120, 128, 129, 477}),
    generatedTerm(503, 56, s00503, {451, 478}),
    generatedTerm(504, 65, s00504, {1,   2,   3,   7,   8,   9,   13,  14,  15,  31,  32,  33,  35,  36,  37,  42,  45,  48,  120,
                          128, 129, 133, 295, 296, 303, 304, 315, 316, 317, 350, 386, 387, 395, 396, 397, 452, 479, 480}),
    generatedTerm(505, 70, s00505, {1, 7, 31, 35, 42, 128, 129, 133, 295, 296, 317, 466, 467}),
    generatedTerm(506, 71, s00506, {2, 8, 32, 36, 45, 128, 129, 133, 303, 304, 350, 472, 473}),
    generatedTerm(507, 72, s00507, {3, 9, 33, 37, 48, 120, 128, 129, 133, 315, 316, 386, 481, 482}),
    simpleTerm(508, 73, 485, 33),
    generatedTerm(509, 74, s00509, {486}),
    generatedTerm(510, 75, s00510, {488}),
    generatedTerm(511, 76, s00511, {1,   2,   3,   7,   8,   9,   31,  32,  33,  35,  36,  37,  42,  45,  48,
                          120, 128, 129, 133, 295, 296, 303, 304, 315, 316, 317, 350, 386, 483, 489}),
    generatedTerm(512, 89, s00512, {4, 10}),
    generatedTerm(513, 90, s00513, {5, 11}),
    generatedTerm(514, 91, s00514, {6, 12}),
};
// The variables of kMargins without 73, 74 and 75, and with a shorter coefficient list for each:
// x4r takes {4} here against {4, 10} there. Coefficient 133, which five of the kMargins lists
// hold, is in none of these.
constexpr EquationTerm kNomarg[] = {
    generatedTerm(515, 12, s00515, {1, 123, 128, 129, 130}),
    generatedTerm(516, 37, s00516, {2, 128, 129}),
    generatedTerm(517, 47, s00517, {3, 120, 128, 129}),
    generatedTerm(518, 48, s00518, {3, 120, 128, 129}),
    generatedTerm(519, 56, s00519, {453}),
    generatedTerm(520, 65, s00520, {1,   2,   3,   7,   8,   9,   31,  32,  33,  35,  36,  37,  42,  45,  48, 128,
                          129, 295, 296, 303, 304, 315, 316, 317, 350, 386, 387, 399, 400, 401, 454}),
    generatedTerm(521, 70, s00521, {1, 7, 31, 35, 42, 128, 129, 295, 296, 317}),
    generatedTerm(522, 71, s00522, {2, 8, 32, 36, 45, 128, 129, 303, 304, 350}),
    generatedTerm(523, 72, s00523, {3, 9, 33, 37, 48, 120, 128, 129, 315, 316, 386}),
    generatedTerm(524, 76, s00524, {1,  2,   3,   7,   8,   9,   31,  32,  33,  35,  36,  37,  42,  45,
                          48, 120, 128, 129, 295, 296, 303, 304, 315, 316, 317, 350, 386}),
    generatedTerm(525, 89, s00525, {4}),
    generatedTerm(526, 90, s00526, {5}),
    generatedTerm(527, 91, s00527, {6}),
};
// x5a and x6a are simple terms here, though the two market-clearing tables give them generated
// procedures. After coefficient 5 or 6 come the extents 7, 34 and 33, in the order of the sets {4,
// 14, 13} that kServed lists for both variables. x0imp has its only term in this table.
constexpr EquationTerm kX0impa[] = {
    generatedTerm(528, 12, s00528, {1, 128, 129}),
    generatedTerm(529, 37, s00529, {2, 128, 129}),
    generatedTerm(530, 47, s00530, {3, 120, 128, 129}),
    generatedTerm(531, 48, s00531, {3, 120, 128, 129}),
    generatedTerm(532, 56, s00532, {3, 128, 129, 414, 420}),
    generatedTerm(533, 65, s00533, {3, 15, 33, 37, 48, 120, 128, 129, 315, 316, 366, 368, 369, 386, 387, 402}),
    generatedTerm(534, 70, s00534, {1, 7, 31, 35, 42, 128, 129, 295, 296, 317, 337}),
    generatedTerm(535, 71, s00535, {2, 8, 32, 36, 45, 128, 129, 303, 304, 350, 370}),
    generatedTerm(536, 72, s00536, {3, 9, 33, 37, 48, 120, 128, 129, 315, 316, 386}),
    generatedTerm(537, 76, s00537, {1,   2,   3,   7,   8,   9,   31,  32,  33,  35,  36,  37,  42,  45,
                          48,  120, 128, 129, 295, 296, 303, 304, 315, 316, 317, 350, 371, 386}),
    simpleTerm(538, 90, 5, 7, 34, 33),
    simpleTerm(539, 91, 6, 7, 34, 33),
    generatedTerm(540, 117, s00540, {23, 130}),
};

// The submatrix numbers run on without a gap through the five tables, 489 to 540, while the
// equation numbers jump from 58 to 65. Order matters: yqcsm2 builds each simple term from the next
// record group, so a simple term moved or dropped would leave later ones reading the wrong group.
constexpr DriverEquation kEquations[] = {
    {"E_x5a", 57, kX5a},
    {"E_x6a", 58, kX6a},
    {"E_mkt_clear_margins", 65, kMargins},
    {"E_mkt_clear_nomarg", 66, kNomarg},
    {"E_x0impa", 67, kX0impa},
};

// One row for each variable that has a generated term in the tables above, in ascending order. The
// braces hold set numbers, not sizes, first index first, with 0 in unused places: p0a {4, 14, 0}
// matches Var<4, 14>. Variables 73 and 103 to 110 occur only in simple terms and have no row.
constexpr ServedVariable kServed[] = {
    {12, "z", {1, 13, 0}},         {37, "y", {1, 13, 0}},          {47, "luxexp", {13, 0, 0}},
    {48, "qhous", {13, 0, 0}},     {56, "deltax", {4, 0, 0}},      {65, "p0a", {4, 14, 0}},
    {70, "a1marg_ij", {14, 13, 5}}, {71, "a2marg_ij", {14, 13, 5}}, {72, "a3marg_i", {14, 13, 5}},
    {74, "a5marg_i", {14, 13, 5}}, {75, "a6marg_i", {14, 13, 5}},  {76, "amarg_i", {14, 13, 5}},
    {89, "x4r", {4, 15, 0}},       {90, "x5a", {4, 14, 13}},       {91, "x6a", {4, 14, 13}},
    {117, "x0imp", {4, 13, 0}},
};

}  // namespace

// The span refers to a table of static storage, so it stays valid after the return and the caller
// owns nothing.
std::span<const DriverEquation> m00016Equations() { return kEquations; }

// Walks the same table that m00016Equations gives out, so a change to kEquations reaches both the
// run and whoever reads the list.
void m00016(const EquationPass& pass, Status& errmes) { walkEquations(kEquations, kServed, pass, "M00016", errmes); }

}  // namespace generated::equations
