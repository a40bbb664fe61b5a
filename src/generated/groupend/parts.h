// What the formula procedures of the group's end share besides the frame: operands taken
// into double precision, values held in single precision, and the maps and the fixed
// element of set 14 they read.
#pragma once

#include "generated/shared/kernels.h"

namespace groupend {

// An operand in double precision: every expression is evaluated in double and rounded
// only where it is stored.
inline double dbl(float x) { return static_cast<double>(x); }
// A value held in single precision (an accumulator, a temporary, an element).
inline float held(double x) { return static_cast<float>(x); }

// The subset maps these formulas read, by subset: element of the small set to position
// in the big set.
using M3 = generated::SubsetMap<3, 5, 4>;
using M4 = generated::SubsetMap<4, 6, 4>;
using M10 = generated::SubsetMap<10, 15, 14>;
using M13 = generated::SubsetMap<13, 15, 13>;

// The map of set K (5 or 6) into set 4: subset 3 or subset 4.
template <int K>
auto intoSet4(generated::Binder& b)
{
    if constexpr (K == 5) {
        return b.map<3, 5, 4>();
    } else {
        return b.map<4, 6, 4>();
    }
}

// The written coefficient of a member whose element adds a base: the base is the
// argument before the last, the written one the last.
struct BaseMember {
    generated::FormulaFacts facts;
    bool base = false;
};

// A member weighted by ALPHA_I itself, or with `complement` by 1.0 - ALPHA_I.
struct WeightMember {
    generated::FormulaFacts facts;
    bool complement = false;
};

// The written element: the base plus the sum, or the sum alone.
template <class Base, class... P>
float withBase(bool base, const Base& B, float sum, P... p)
{
    return base ? held(dbl(B(p...)) + sum) : sum;
}

}  // namespace groupend
