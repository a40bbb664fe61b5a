// The fourth equation driver, m00017 (equations 68 to 78, E_natx0imp to E_taxind), and
// its 21 submatrix procedures.
#include "generated/equations/equations.h"
#include "generated/equations/terms.h"

namespace generated::equations {

namespace {

// The constants serve the facts of the procedures; kEquations writes 69 and 71 as literals of its
// own, which must be kept equal to these.
constexpr int32_t kPrices = 69;  // E_p0a
constexpr int32_t kInvestmentPrices = 71;  // E_pi

// p0a in E_p0a or E_pi, one row per (i, r): block 1 the purchases PVAL * C * (BAS + TAX)
// at (c, s); block 2 the margins C(i, r, m) at (map3(m), map10(map14(r))); in E_p0a block
// 3 TINY + COSTS(i, r) at (map16(i), map10(map14(r))). Arguments: BAS, TAX, PVAL, then in
// E_p0a COSTS and TINY, then C and the margins' coefficient.
template <bool Costs>
void purchasePrices(const EquationPass& p, TextView smnd, const FormulaArgs& args, const SubmatrixFacts& f,
                    Status& errmes)
{
    runSubmatrix<1, 13>(p, smnd, args, f, errmes, [&](Binder& b) {
        // COSTS and TINY take places 4 and 5 in E_p0a and push the last two arguments back by two:
        // C and margins are at 6 and 7 with Costs, at 4 and 5 without. The facts count 7 and 5
        // arguments to match.
        constexpr int32_t kAfter = Costs ? 2 : 0;
        const Coef<4, 14, 1, 13> BAS = b.coef<4, 14, 1, 13>(1);
        const Coef<4, 14, 1, 13> TAX = b.coef<4, 14, 1, 13>(2);
        const Coef<4, 14, 1, 13> PVAL = b.coef<4, 14, 1, 13>(3);
        // Declared outside the if constexpr so that the row function can name them. In E_pi they
        // stay default-built and are never read.
        Coef<1, 13> COSTS;
        Coef<> TINY;
        Map16 map16;
        if constexpr (Costs) {
            COSTS = b.coef<1, 13>(4);
            TINY = b.coef<>(5);
            map16 = b.map<16, 1, 4>();
        }
        const Coef<4, 14, 1, 13> C = b.coef<4, 14, 1, 13>(4 + kAfter);
        const Coef<1, 13, 5> margins = b.coef<1, 13, 5>(5 + kAfter);
        const Map3 map3 = b.map<3, 5, 4>();
        const Map10 map10 = b.map<10, 15, 14>();
        const Map14 map14 = b.map<14, 13, 15>();
        const FormulaTables& t = p.tables;
        const Var<4, 14> p0a{t};
        return [=, &t](RowEntries& e, Pos<1> i, Pos<13> r) {
            // The row's own source depends on r alone, so it is found once and used by blocks 2
            // and 3.
            const Pos<14> own = map10(map14(r));
            e.block(1);
            forEach<14>(t, [&](Pos<14> s) {
                forEach<4>(t, [&](Pos<4> c) {
                    // With PVAL 0.5, C 4, BAS 1 and TAX 0.25 the entry is 0.5 * 4 * 1.25 = 2.5.
                    // BAS and TAX are summed first, so both get the same weight.
                    e.put(F(D(PVAL(c, s, i, r)) * D(C(c, s, i, r)) * (D(BAS(c, s, i, r)) + D(TAX(c, s, i, r)))),
                          p0a(c, s));
                });
            });
            e.block(2);
            // Elements m that share a map3 value put to the same p0a column, which block 1 has
            // used as well; each is a contribution of its own.
            forEach<5>(t, [&](Pos<5> m) { e.put(margins(i, r, m), p0a(map3(m), own)); });
            // This block puts a single entry per row, and a zero COSTS(i, r) still leaves TINY in
            // it.
            if constexpr (Costs) {
                e.block(3);
                e.put(F(D(TINY()) + D(COSTS(i, r))), p0a(map16(i), own));
            }
        };
    });
}

// A margin flow in E_p0a or E_pi, one row per (i, r), one entry per (s, m) at (s, r, m):
// the sum over c of PVAL * C * MAR, added (E_p0a) or subtracted and then negated (E_pi).
// Arguments: MAR, PVAL, C.
template <bool Subtracting>
void marginPurchases(const EquationPass& p, TextView smnd, const FormulaArgs& args, const SubmatrixFacts& f,
                     Status& errmes)
{
    runSubmatrix<1, 13>(p, smnd, args, f, errmes, [&](Binder& b) {
        const Coef<4, 14, 1, 13, 5> MAR = b.coef<4, 14, 1, 13, 5>(1);
        const Coef<4, 14, 1, 13> PVAL = b.coef<4, 14, 1, 13>(2);
        const Coef<4, 14, 1, 13> C = b.coef<4, 14, 1, 13>(3);
        const FormulaTables& t = p.tables;
        const Var<14, 13, 5> v{t};
        return [=, &t](RowEntries& e, Pos<1> i, Pos<13> r) {
            e.block(1);
            forEach<5>(t, [&](Pos<5> m) {
                forEach<14>(t, [&](Pos<14> s) {
                    // The sum runs over c because v has no subscript for it: the purchases of
                    // every c from s fall on one margin column.
                    const float sum = sumOver<4>(t, [&](Pos<4> c, double acc) {
                        const double product = D(PVAL(c, s, i, r)) * D(C(c, s, i, r)) * D(MAR(c, s, i, r, m));
                        // Both forms reach the same total: products 2 and 3 give 5 by adding, or
                        // -5 by subtracting from zero and 5 after the minus sign below. The two
                        // choices on Subtracting belong together; changing one alone flips the
                        // sign in E_pi.
                        return Subtracting ? acc - product : product + acc;
                    });
                    // The column has no subscript i, so rows with the same r and different i put
                    // to the same columns.
                    e.put(Subtracting ? -sum : sum, v(s, r, m));
                });
            });
        };
    });
}

}  // namespace

// Rows run over set 4 alone, which matches the {4, 0, 0} that kServed gives for natx0imp.
void s00542(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    tinyDiagonal<4>(p, smnd, args, {"S00542", 118, 68, "natx0imp", "E_natx0imp", 2, false}, errmes);
}

// Uses the longer argument list: {1, 13, 42, 124, 130, 317, 338} puts 124 in COSTS, 130 in TINY,
// 317 in C and 338 in margins.
void s00548(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    purchasePrices<true>(p, smnd, args, {"S00548", 65, kPrices, "p0a", "E_p0a", 7, true}, errmes);
}

// The list {7, 42, 317} gives MAR, PVAL and C. Numbers 42 and 317 are also PVAL and C in s00548,
// so the price and margin entries of E_p0a rest on the same purchases.
void s00549(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    marginPurchases<false>(p, smnd, args, {"S00549", 70, kPrices, "a1marg_ij", "E_p0a", 3, false}, errmes);
}

// Term 550 passes the same coefficients as term 549, so amarg_i and a1marg_ij get equal entries in
// a row.
void s00550(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    marginPurchases<false>(p, smnd, args, {"S00550", 76, kPrices, "amarg_i", "E_p0a", 3, false}, errmes);
}

// No other tinyDiagonal call in this driver passes the extra true, not even s00556, which has the
// same variable and the same list {124, 130}. The two calls are therefore not interchangeable.
void s00551(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    tinyDiagonal<1, 13>(p, smnd, args, {"S00551", 119, kPrices, "a", "E_p0a", 2, false}, errmes, true);
}

void s00556(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    tinyDiagonal<1, 13>(p, smnd, args, {"S00556", 119, 70, "a", "E_a", 2, false}, errmes);
}

// The list {2, 14, 45, 350, 372} has no COSTS or TINY, so 350 at place 4 is C and 372 at place 5
// is margins.
void s00558(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    purchasePrices<false>(p, smnd, args, {"S00558", 65, kInvestmentPrices, "p0a", "E_pi", 5, true}, errmes);
}

void s00559(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    marginPurchases<true>(p, smnd, args, {"S00559", 71, kInvestmentPrices, "a2marg_ij", "E_pi", 3, false}, errmes);
}

void s00560(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    marginPurchases<true>(p, smnd, args, {"S00560", 76, kInvestmentPrices, "amarg_i", "E_pi", 3, false}, errmes);
}

void s00561(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    tinyDiagonal<1, 13>(p, smnd, args, {"S00561", 120, kInvestmentPrices, "pi", "E_pi", 2, false}, errmes);
}

// Terms 566 and 567 hand the same list {20, 60} to curcap and p1cap. E_lndrev and E_octrev
// likewise give one list to both of their variables, {21, 62} and {22, 66}, so the lists change in
// pairs.
void s00566(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    factorShares(p, smnd, args, {"S00566", 19, 73, "curcap", "E_caprev", 2, false}, errmes);
}

void s00567(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    factorShares(p, smnd, args, {"S00567", 20, 73, "p1cap", "E_caprev", 2, false}, errmes);
}

void s00577(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    factorShares(p, smnd, args, {"S00577", 22, 75, "n", "E_lndrev", 2, false}, errmes);
}

void s00578(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    factorShares(p, smnd, args, {"S00578", 23, 75, "p1land", "E_lndrev", 2, false}, errmes);
}

void s00580(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    factorShares(p, smnd, args, {"S00580", 11, 76, "f1oct", "E_octrev", 2, false}, errmes);
}

void s00581(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    factorShares(p, smnd, args, {"S00581", 12, 76, "z", "E_octrev", 2, false}, errmes);
}

// Since natphi has no subscripts, a row has one entry: minus the sum of TARIFF(c, r) over c.
// Tariffs of 2 and 3 put -5. The sum is built by adding and its sign turned once, at the put.
void s00584(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    const SubmatrixFacts f{"S00584", 69, 77, "natphi", "E_taxrevm", 1, false};
    runSubmatrix<13>(p, smnd, args, f, errmes, [&](Binder& b) {
        const Coef<4, 13> TARIFF = b.coef<4, 13>(1);
        const FormulaTables& t = p.tables;
        const Var<> natphi{t};
        return [=, &t](RowEntries& e, Pos<13> r) {
            e.block(1);
            const float S = sumOver<4>(t, [&](Pos<4> c, double acc) { return D(TARIFF(c, r)) + acc; });
            e.put(-S, natphi());
        };
    });
}

// The four taxShares calls differ in their variable and in the first coefficient, 87, 88, 89 and
// 91; the second, 102, is common to them. The step from 89 to 91 goes with the step from variable
// 79 to 81.
void s00589(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    taxShares(p, smnd, args, {"S00589", 77, 78, "taxrev1", "E_taxind", 2, false}, errmes);
}

void s00590(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    taxShares(p, smnd, args, {"S00590", 78, 78, "taxrev2", "E_taxind", 2, false}, errmes);
}

void s00591(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    taxShares(p, smnd, args, {"S00591", 79, 78, "taxrev3", "E_taxind", 2, false}, errmes);
}

void s00592(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    taxShares(p, smnd, args, {"S00592", 81, 78, "taxrev5", "E_taxind", 2, false}, errmes);
}

namespace {

constexpr EquationTerm kNatx0imp[] = {simpleTerm(541, 117, 23, 7, 33), generatedTerm(542, 118, s00542, {83, 130})};
// Terms 548 to 550 share coefficients 42 and 317, and terms 548 and 551 share 124 and 130, so
// renumbering one of these touches several lists.
constexpr EquationTerm kP0a[] = {
    simpleTerm(543, 11, 22, 7, 33),       simpleTerm(544, 13, 22, 7, 33), simpleTerm(545, 20, 20, 7, 33),
    simpleTerm(546, 23, 21, 7, 33),       simpleTerm(547, 56, 348, 7, 7, 33),
    generatedTerm(548, 65, s00548, {1, 13, 42, 124, 130, 317, 338}),
    generatedTerm(549, 70, s00549, {7, 42, 317}),
    generatedTerm(550, 76, s00550, {7, 42, 317}),
    generatedTerm(551, 119, s00551, {124, 130}),
    simpleTerm(552, 206, 286, 7, 33),     simpleTerm(553, 207, 286, 7, 33),
};
constexpr EquationTerm kA[] = {simpleTerm(554, 16, 54, 7, 33), simpleTerm(555, 29, 68, 7, 33), generatedTerm(556, 119, s00556, {124, 130})};
constexpr EquationTerm kPi[] = {
    simpleTerm(557, 56, 384, 7, 7, 33),
    generatedTerm(558, 65, s00558, {2, 14, 45, 350, 372}),
    generatedTerm(559, 71, s00559, {8, 45, 350}),
    generatedTerm(560, 76, s00560, {8, 45, 350}),
    generatedTerm(561, 120, s00561, {70, 130}),
};
// Equation 72 has simple terms alone, so no procedure above belongs to it; the same holds for
// kLabrev and equation 74.
constexpr EquationTerm kP0ab[] = {simpleTerm(562, 65, 0), simpleTerm(563, 69, 0), simpleTerm(564, 121, 0), simpleTerm(565, 122, 0)};
constexpr EquationTerm kCaprev[] = {generatedTerm(566, 19, s00566, {20, 60}), generatedTerm(567, 20, s00567, {20, 60}),
                                    simpleTerm(568, 123, 0)};
constexpr EquationTerm kLabrev[] = {simpleTerm(569, 15, 496, 7, 33), simpleTerm(570, 16, 497, 7, 33), simpleTerm(571, 17, 498, 7, 33),
                                    simpleTerm(572, 18, 499, 7, 33), simpleTerm(573, 25, 500, 33),    simpleTerm(574, 124, 0),
                                    simpleTerm(575, 206, 501, 7, 33), simpleTerm(576, 207, 501, 7, 33)};
constexpr EquationTerm kLndrev[] = {generatedTerm(577, 22, s00577, {21, 62}), generatedTerm(578, 23, s00578, {21, 62}),
                                    simpleTerm(579, 125, 0)};
constexpr EquationTerm kOctrev[] = {generatedTerm(580, 11, s00580, {22, 66}), generatedTerm(581, 12, s00581, {22, 66}),
                                    simpleTerm(582, 13, 281, 33), simpleTerm(583, 126, 0)};
constexpr EquationTerm kTaxrevm[] = {generatedTerm(584, 69, s00584, {24}), simpleTerm(585, 117, 24, 7, 33), simpleTerm(586, 121, 24, 7, 33),
                                     simpleTerm(587, 122, 23, 7, 33), simpleTerm(588, 127, 93, 33)};
constexpr EquationTerm kTaxind[] = {generatedTerm(589, 77, s00589, {87, 102}), generatedTerm(590, 78, s00590, {88, 102}),
                                    generatedTerm(591, 79, s00591, {89, 102}), generatedTerm(592, 81, s00592, {91, 102}),
                                    simpleTerm(593, 128, 0)};

// The name and number of an equation must match those in the facts of its procedures, as E_caprev
// and 73 do in s00566 and s00567.
constexpr DriverEquation kEquations[] = {
    {"E_natx0imp", 68, kNatx0imp}, {"E_p0a", 69, kP0a},       {"E_a", 70, kA},
    {"E_pi", 71, kPi},             {"E_p0ab", 72, kP0ab},     {"E_caprev", 73, kCaprev},
    {"E_labrev", 74, kLabrev},     {"E_lndrev", 75, kLndrev}, {"E_octrev", 76, kOctrev},
    {"E_taxrevm", 77, kTaxrevm},   {"E_taxind", 78, kTaxind},
};

// Has one row for each variable used by a generated term here, even if several terms use it: p0a
// serves 548 and 558. The shapes must match the subscripts the procedures use, so natphi is {0, 0,
// 0} and taxrev1, over set 13 alone, is {13, 0, 0}.
constexpr ServedVariable kServed[] = {
    {11, "f1oct", {1, 13, 0}},      {12, "z", {1, 13, 0}},        {19, "curcap", {1, 13, 0}},
    {20, "p1cap", {1, 13, 0}},      {22, "n", {1, 13, 0}},        {23, "p1land", {1, 13, 0}},
    {65, "p0a", {4, 14, 0}},        {69, "natphi", {0, 0, 0}},    {70, "a1marg_ij", {14, 13, 5}},
    {71, "a2marg_ij", {14, 13, 5}}, {76, "amarg_i", {14, 13, 5}}, {77, "taxrev1", {13, 0, 0}},
    {78, "taxrev2", {13, 0, 0}},    {79, "taxrev3", {13, 0, 0}},  {81, "taxrev5", {13, 0, 0}},
    {118, "natx0imp", {4, 0, 0}},   {119, "a", {1, 13, 0}},       {120, "pi", {1, 13, 0}},
};

}  // namespace

// The span views an array with static storage, so it stays valid for the whole run of the program.
std::span<const DriverEquation> m00017Equations() { return kEquations; }

void m00017(const EquationPass& pass, Status& errmes) { walkEquations(kEquations, kServed, pass, "M00017", errmes); }

}  // namespace generated::equations
