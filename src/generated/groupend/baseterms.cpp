// Binding of the operands of the bracketed terms at a formula's own places.
#include "generated/groupend/baseterms.h"

namespace groupend {

using namespace generated;

namespace {

template <int... Sets>
Coef<Sets...> bindAt(Binder& b, int8_t place)
{
    return place != 0 ? b.coef<Sets...>(place) : Coef<Sets...>();
}

}  // namespace

BaseTerms::BaseTerms(Binder& b, const TermPlaces& at)
    : BAS3(bindAt<4, 14, 13>(b, at.bas)), PVAL3A(bindAt<4, 14, 13>(b, at.pval)), C00386(bindAt<4, 14, 13>(b, at.c386)),
      C00033(bindAt<4>(b, at.c33)), C00037(bindAt<4>(b, at.c37)), IS_DOM(bindAt<14>(b, at.dom)),
      IS_IMP(bindAt<14>(b, at.imp)), C00315(bindAt<4, 13>(b, at.c315)), C00316(bindAt<4, 13>(b, at.c316)),
      m10(b.map<10, 15, 14>()), e34(b.fixed<14, 34>())
{
}

}  // namespace groupend
