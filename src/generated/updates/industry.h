// The arrays of one industry-indexed family (BAS1, MAR1, TAX1, ...; or their second-family
// counterparts) as the flow, tax and margin updates take them: BAS, MAR, TAX, C00031,
// C00035, PVAL1A, IS_DOM, IS_IMP, then (margins only) C00133, then C00295, C00296, C00317,
// then (flows and taxes only) x1c, then z, deltax, p0a, a1marg_ij, amarg_i.
#pragma once

#include "generated/updates/family.h"

namespace generated::updates {

struct IndustryArrays {
    Coef<4, 14, 1, 13> BAS;
    Coef<4, 14, 1, 13, 5> MAR;
    Coef<4, 14, 1, 13> TAX;
    Coef<4> kA, kB;
    Coef<4, 14, 1, 13> PVAL;
    Coef<14> DOM, IMP;
    Coef<4, 14, 13> Q;  // margins only
    Coef<4, 1, 13> CP, CQ;
    Coef<4, 14, 1, 13> CR;
    Coef<4, 1, 13> xc;  // flows and taxes only
    Coef<1, 13> demand;
    Coef<4> deltax;
    Coef<4, 14> p0a;
    Coef<14, 13, 5> amargOwn, amarg;

    IndustryArrays(Binder& b, bool margins)
        : BAS(b.coef<4, 14, 1, 13>(1)), MAR(b.coef<4, 14, 1, 13, 5>(2)), TAX(b.coef<4, 14, 1, 13>(3)),
          kA(b.coef<4>(4)), kB(b.coef<4>(5)), PVAL(b.coef<4, 14, 1, 13>(6)), DOM(b.coef<14>(7)), IMP(b.coef<14>(8)),
          Q(margins ? b.coef<4, 14, 13>(9) : Coef<4, 14, 13>()), CP(b.coef<4, 1, 13>(margins ? 10 : 9)),
          CQ(b.coef<4, 1, 13>(margins ? 11 : 10)), CR(b.coef<4, 14, 1, 13>(margins ? 12 : 11)),
          xc(margins ? Coef<4, 1, 13>() : b.coef<4, 1, 13>(12)), demand(b.coef<1, 13>(13)), deltax(b.coef<4>(14)),
          p0a(b.coef<4, 14>(15)), amargOwn(b.coef<14, 13, 5>(16)), amarg(b.coef<14, 13, 5>(17))
    {
    }
};

}  // namespace generated::updates
