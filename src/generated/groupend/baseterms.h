// The bracketed terms of the third user's formulas, shared by the formulas of C00402 to
// C00422: with a weight w (BAS3(c,x,r), or C00133 in C00417) and positions c in set 4,
// x and y in set 14 and r in set 13,
//   U = w IS_DOM(x) C00033(c) C00315(c,r) PVAL3A(c,y,r) + w IS_IMP(x) C00033(c) C00315(c,r) PVAL3A(c,y,r)
//   V = -(w IS_DOM(x) C00033(c) C00316(c,r) PVAL3A(c,y,r)) + w IS_DOM(x) C00037(c) C00316(c,r) PVAL3A(c,y,r)
// each formed left to right in double precision, and their sums over set 14 and over set
// 15 (through subset 10), each term times C00386 and a last factor the formula names.
#pragma once

#include <cstdint>

#include "generated/groupend/parts.h"

namespace groupend {

// The argument places of the operands a formula passes (0: not passed).
struct TermPlaces {
    int8_t bas = 0, c33 = 0, c37 = 0, pval = 0, dom = 0, imp = 0, c315 = 0, c316 = 0, c386 = 0;
};

struct BaseTerms {
    generated::Coef<4, 14, 13> BAS3, PVAL3A, C00386;
    generated::Coef<4> C00033, C00037;
    generated::Coef<14> IS_DOM, IS_IMP;
    generated::Coef<4, 13> C00315, C00316;
    M10 m10;
    generated::Pos<14> e34;

    BaseTerms(generated::Binder& b, const TermPlaces& at);

    double U(double w, generated::Pos<4> c, generated::Pos<14> x, generated::Pos<13> r, generated::Pos<14> y) const
    {
        return w * IS_DOM(x) * C00033(c) * C00315(c, r) * PVAL3A(c, y, r) +
               w * IS_IMP(x) * C00033(c) * C00315(c, r) * PVAL3A(c, y, r);
    }
    double V(double w, generated::Pos<4> c, generated::Pos<14> x, generated::Pos<13> r, generated::Pos<14> y) const
    {
        return -(w * IS_DOM(x) * C00033(c) * C00316(c, r) * PVAL3A(c, y, r)) +
               w * IS_DOM(x) * C00037(c) * C00316(c, r) * PVAL3A(c, y, r);
    }
    // The sum over set 14 (y) of -(U(w,c,x,r,y) C00386(c,y,r) last(y)).
    template <class Last>
    float sumU(const generated::FormulaTables& t, double w, generated::Pos<4> c, generated::Pos<14> x,
               generated::Pos<13> r, Last last) const
    {
        return generated::sumOver<14>(t, [&](generated::Pos<14> y, double acc) {
            return acc - U(w, c, x, r, y) * C00386(c, y, r) * last(y);
        });
    }
    // The sum over set 15 (y = M10(q)) of -(V(w,c,x,r,y) C00386(c,y,r) last(y)).
    template <class Last>
    float sumV(const generated::FormulaTables& t, double w, generated::Pos<4> c, generated::Pos<14> x,
               generated::Pos<13> r, Last last) const
    {
        return generated::sumOver<15>(t, [&](generated::Pos<15> q, double acc) {
            const generated::Pos<14> y = m10(q);
            return acc - V(w, c, x, r, y) * C00386(c, y, r) * last(y);
        });
    }
    // The weight BAS3(c,x,r) in double.
    double bas(generated::Pos<4> c, generated::Pos<14> x, generated::Pos<13> r) const { return dbl(BAS3(c, x, r)); }
};

}  // namespace groupend
