// The share terms of the national aggregate equations (one row each): an aggregate times
// the guarded share quotient K / total, the quotient rounded when it is stored and formed
// anew for every entry, the product rounded again. The summed-row form puts one entry per
// element of a set, the single-entry form one entry at component 1; and the TINY diagonal
// of natz in E_natZ.
#include "generated/equations/equations.h"
#include "generated/equations/terms.h"

namespace generated::equations {

namespace {

// K / divisor rounded to a 4-byte real; a zero divisor (either sign) gives 1.0 and code 2.
float shareQuotient(double K, float divisor, int32_t& IER)
{
    // The test catches both zeros because -0.0f compares equal to 0.0f. A tiny nonzero divisor or
    // a NaN passes it and is divided as it stands.
    if (divisor == 0.0f) {
        // The code is written only on this path and never reset here, so a later good quotient
        // leaves an earlier 2 in place.
        IER = 2;
        // K has no part in this result, so its sign is dropped: with K = -1.0, a numerator of 30
        // and a zero divisor, the entry becomes +30.
        return 1.0f;
    }
    // The division runs in double and is rounded once to float. This rounded value, not the
    // double, goes into the product, so folding both steps into one expression could change the
    // last bit of an entry.
    return F(K / D(divisor));
}

// The summed-row form: numerator(e) x (-1.0 / divisor) at component e of a variable over
// LoopSet, for every e of the set. Arguments: the numerator, the divisor.
template <int LoopSet>
void summedShare(const EquationPass& p, TextView smnd, const FormulaArgs& args, const SubmatrixFacts& f,
                 Status& errmes)
{
    // The outer lambda binds arguments and tables once and hands back the closure that fills the
    // row. Arguments count from 1 and follow the order of the braces in the driver's term table.
    runSubmatrix<>(p, smnd, args, f, errmes, [&](Binder& b) {
        const Coef<LoopSet> numerator = b.coef<LoopSet>(1);
        const Coef<> divisor = b.coef<>(2);
        const FormulaTables& t = p.tables;
        const Var<LoopSet> v{t};
        // The closure is used after this setup lambda has returned, so the bound objects are
        // copied into it; only the tables, which belong to the pass, are held by reference.
        return [=, &t](RowEntries& e) {
            e.block(1);
            forEach<LoopSet>(t, [&](Pos<LoopSet> r) {
                // The quotient is formed inside the loop, so an empty set yields no entry and no
                // error code even when the divisor is zero. A zero divisor does not end the loop:
                // each element then gets its plain numerator.
                const float q = shareQuotient(-1.0, divisor(), e.IER);
                // With a numerator of 30 and a divisor of 120, q is about -0.00833 and the entry
                // about -0.25.
                e.put(F(D(numerator(r)) * D(q)), v(r));
            });
        };
    });
}

// The single-entry form: numerator x (K / divisor) at component 1; with `difference` the
// numerator is the unrounded difference of the first two arguments. Arguments: the
// numerator (or the two terms of the difference), the divisor.
void singleShare(const EquationPass& p, TextView smnd, const FormulaArgs& args, const SubmatrixFacts& f, double K,
                 bool difference, Status& errmes)
{
    runSubmatrix<>(p, smnd, args, f, errmes, [&](Binder& b) {
        const Coef<> first = b.coef<>(1);
        // Without a difference there is no second term, so an empty Coef fills the place; the test
        // on difference below keeps it from being read.
        const Coef<> second = difference ? b.coef<>(2) : Coef<>{};
        // The divisor comes last, so a difference moves it from argument 2 to argument 3. The
        // argument list in the driver must have the matching length.
        const Coef<> divisor = b.coef<>(difference ? 3 : 2);
        const Var<> v{p.tables};
        return [=](RowEntries& e) {
            e.block(1);
            // Unlike the summed form this runs unconditionally, so a zero divisor always sets the
            // code.
            const float q = shareQuotient(K, divisor(), e.IER);
            // Both terms are widened before the subtraction, which keeps digits that a float
            // difference would round off. With 96, 32, a divisor of 128 and K = -1.0, the entry is
            // 64 x -0.0078125 = -0.5.
            const double numerator = difference ? D(first()) - D(second()) : D(first());
            e.put(F(numerator * D(q)), v());
        };
    });
}

// These equation numbers must match the rows of the driver tables. The drivers use two of the same
// names, and more, for their term arrays; the unnamed namespaces keep them from clashing.
constexpr int32_t kNattaxind = 109;
constexpr int32_t kNatgdpinc = 110;
constexpr int32_t kNatgdpexp = 127;

}  // namespace

void s00685(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    // The facts give the term's name, the variable and equation numbers, their names and the
    // argument count. The numbers repeat what the driver tables say and must change together with
    // them. The loop set 13 is the set listed for caprev among the served variables.
    summedShare<13>(p, smnd, args, {"S00685", 123, 104, "caprev", "E_natcaprev", 2, false}, errmes);
}

void s00687(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    summedShare<13>(p, smnd, args, {"S00687", 124, 105, "labrev", "E_natlabrev", 2, false}, errmes);
}

void s00689(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    summedShare<13>(p, smnd, args, {"S00689", 125, 106, "lndrev", "E_natlndrev", 2, false}, errmes);
}

void s00691(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    summedShare<13>(p, smnd, args, {"S00691", 126, 107, "octrev", "E_natoctrev", 2, false}, errmes);
}

void s00693(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    summedShare<13>(p, smnd, args, {"S00693", 127, 108, "taxrevm", "E_nattaxrevm", 2, false}, errmes);
}

void s00695(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    singleShare(p, smnd, args, {"S00695", 83, kNattaxind, "nattaxrev1", "E_nattaxind", 2, false}, -1.0, false,
                errmes);
}

void s00696(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    singleShare(p, smnd, args, {"S00696", 84, kNattaxind, "nattaxrev2", "E_nattaxind", 2, false}, -1.0, false,
                errmes);
}

void s00697(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    singleShare(p, smnd, args, {"S00697", 85, kNattaxind, "nattaxrev3", "E_nattaxind", 2, false}, -1.0, false,
                errmes);
}

void s00698(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    singleShare(p, smnd, args, {"S00698", 86, kNattaxind, "nattaxrev4", "E_nattaxind", 2, false}, -1.0, false,
                errmes);
}

void s00699(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    singleShare(p, smnd, args, {"S00699", 87, kNattaxind, "nattaxrev5", "E_nattaxind", 2, false}, -1.0, false,
                errmes);
}

void s00700(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    singleShare(p, smnd, args, {"S00700", 88, kNattaxind, "nattaxrev6", "E_nattaxind", 2, false}, -1.0, false,
                errmes);
}

void s00701(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    // The numerator here is argument 100, the divisor of s00693, so the total that E_nattaxrevm
    // shares out over set 13 enters this equation as one component beside nattaxrev1 to
    // nattaxrev6.
    singleShare(p, smnd, args, {"S00701", 165, kNattaxind, "nattaxrevm", "E_nattaxind", 2, false}, -1.0, false,
                errmes);
}

void s00703(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    singleShare(p, smnd, args, {"S00703", 161, kNatgdpinc, "natcaprev", "E_natgdpinc", 2, false}, -1.0, false,
                errmes);
}

void s00704(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    singleShare(p, smnd, args, {"S00704", 162, kNatgdpinc, "natlabrev", "E_natgdpinc", 2, false}, -1.0, false,
                errmes);
}

void s00705(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    singleShare(p, smnd, args, {"S00705", 163, kNatgdpinc, "natlndrev", "E_natgdpinc", 2, false}, -1.0, false,
                errmes);
}

void s00706(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    singleShare(p, smnd, args, {"S00706", 164, kNatgdpinc, "natoctrev", "E_natgdpinc", 2, false}, -1.0, false,
                errmes);
}

void s00707(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    singleShare(p, smnd, args, {"S00707", 166, kNatgdpinc, "nattaxind", "E_natgdpinc", 2, false}, -1.0, false,
                errmes);
}

void s00709(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    // The loop set must be the one the variable is defined over, since the position that reads the
    // numerator also selects the component of kt.
    summedShare<13>(p, smnd, args, {"S00709", 131, 111, "kt", "E_natkt", 2, false}, errmes);
}

void s00711(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    summedShare<13>(p, smnd, args, {"S00711", 130, 112, "l", "E_natl", 2, false}, errmes);
}

void s00716(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    // This term forms no share quotient and so cannot raise the zero-divisor code of
    // shareQuotient; set 1 is the set natz ranges over.
    tinyDiagonal<1>(p, smnd, args, {"S00716", 171, 114, "natz", "E_natZ", 2, false}, errmes);
}

void s00725(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    summedShare<1>(p, smnd, args, {"S00725", 176, 118, "naty", "E_natir", 2, false}, errmes);
}

void s00732(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    summedShare<13>(p, smnd, args, {"S00732", 139, 121, "othreal5", "E_natothreal5", 2, false}, errmes);
}

// The summed-row form over the elements of set 15, each at its position in set 13 (map13).
void s00736(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    const SubmatrixFacts f{"S00736", 143, 123, "export", "E_natexport", 2, false};
    runSubmatrix<>(p, smnd, args, f, errmes, [&](Binder& b) {
        const Coef<13> AGGEXP = b.coef<13>(1);
        const Coef<> NATAGGEXP = b.coef<>(2);
        // The map is bound during setup and only looked up in the loop. It is needed because the
        // same element can stand at different positions in sets 15 and 13.
        const Map13 map13 = b.map<13, 15, 13>();
        const FormulaTables& t = p.tables;
        const Var<13> v{t};
        return [=, &t](RowEntries& e) {
            e.block(1);
            forEach<15>(t, [&](Pos<15> k) {
                const Pos<13> r = map13(k);
                const float q = shareQuotient(-1.0, NATAGGEXP(), e.IER);
                // Numerator and component both use the set 13 position r, never k. If set 15 holds
                // the elements at positions 2 and 5 of set 13, entries appear at components 2 and
                // 5 only, where summedShare<13> would fill each component.
                e.put(F(D(AGGEXP(r)) * D(q)), v(r));
            });
        };
    });
}

void s00742(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    summedShare<4>(p, smnd, args, {"S00742", 118, 125, "natx0imp", "E_natimp", 2, false}, errmes);
}

void s00743(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    summedShare<4>(p, smnd, args, {"S00743", 121, 125, "pm", "E_natimp", 2, false}, errmes);
}

void s00749(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    // The flag true makes arguments 1 and 2 a difference and argument 3 the divisor, hence the
    // count of 3. Since s00754 and s00755 use the same arguments 78 and 86 over 103, this
    // coefficient equals the sum of theirs apart from rounding, as long as the divisor is not
    // zero.
    singleShare(p, smnd, args, {"S00749", 69, kNatgdpexp, "natphi", "E_natgdpexp", 3, false}, -1.0, true, errmes);
}

void s00750(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    singleShare(p, smnd, args, {"S00750", 172, kNatgdpexp, "natc", "E_natgdpexp", 2, false}, -1.0, false, errmes);
}

void s00751(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    singleShare(p, smnd, args, {"S00751", 173, kNatgdpexp, "natin", "E_natgdpexp", 2, false}, -1.0, false, errmes);
}

void s00752(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    singleShare(p, smnd, args, {"S00752", 177, kNatgdpexp, "natothnom5", "E_natgdpexp", 2, false}, -1.0, false,
                errmes);
}

void s00753(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    singleShare(p, smnd, args, {"S00753", 178, kNatgdpexp, "natothnom6", "E_natgdpexp", 2, false}, -1.0, false,
                errmes);
}

void s00754(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    singleShare(p, smnd, args, {"S00754", 183, kNatgdpexp, "natexport", "E_natgdpexp", 2, false}, -1.0, false,
                errmes);
}

void s00755(const EquationPass& p, TextView smnd, const FormulaArgs& args, Status& errmes)
{
    // K is +1.0 here, the only positive one in these terms, so natimp enters with the opposite
    // sign to natexport and the other expenditure shares.
    singleShare(p, smnd, args, {"S00755", 186, kNatgdpexp, "natimp", "E_natgdpexp", 2, false}, 1.0, false, errmes);
}

}  // namespace generated::equations
