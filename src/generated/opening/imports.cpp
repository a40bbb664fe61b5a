// s00001: IMPORTS, the imported part of the flows of the BAS arrays, taken at element 34
// of set 14 (the import source) for each element of set 4 and set 13.
#include "generated/opening/opening.h"
#include "generated/shared/kernels.h"

namespace opening {

using namespace generated;

// IMPORTS(c,r) = SUM(i in set 1: BAS1(c,34,i,r) + BAS2(c,34,i,r)) + BAS3(c,34,r) + BAS5(c,34,r)
// + BAS6(c,34,r).
void s00001(const FormulaTables& t, TextView doit, const FormulaArgs& args, Status& errmes)
{
    runFormula(t, doit, args, {"S00001", "IMPORTS", 6}, errmes, [&](Binder& b, int32_t&) {
        const auto BAS1 = b.coef<4, 14, 1, 13>(1);
        const auto BAS2 = b.coef<4, 14, 1, 13>(2);
        const auto BAS3 = b.coef<4, 14, 13>(3);
        const auto BAS5 = b.coef<4, 14, 13>(4);
        const auto BAS6 = b.coef<4, 14, 13>(5);
        const auto IMPORTS = b.coef<4, 13>(6);
        const Pos<14> u34 = b.fixed<14, 34>();
        if (!b.ok()) return;
        Nest<4, 13>::run(t, [&](Pos<4> c, Pos<13> r) {
            const float flows =
                sumOver<1>(t, [&](Pos<1> i, double acc) { return acc + BAS1(c, u34, i, r) + BAS2(c, u34, i, r); });
            IMPORTS(c, r) =
                static_cast<float>(static_cast<double>(flows) + BAS3(c, u34, r) + BAS5(c, u34, r) + BAS6(c, u34, r));
        });
    });
}

}  // namespace opening
