// The frame every generated formula procedure is built on, and the arithmetic it is
// written in.
//
// Positions are typed by set number (Pos<13> is an element of set 13), coefficient views
// by the sets of their indices (Coef<4, 13>), subset maps by subset, small set and big set
// (SubsetMap<14, 13, 15> sends Pos<13> to Pos<15>): an index given in the wrong place is a
// compile error. Every extent and loop bound is the set's current size.
//
// Arithmetic: a SUM is a 4-byte accumulator rounded after every term, a term of several
// operands being added to it one after the other in double precision; every other
// expression is evaluated in double precision and rounded once, when stored.
//
// The frame (runFormula): the arithmetic check before the calculation, the do-it letter
// ("n", exactly, skips), the binding of the arguments (each coefficient array checked
// once against its sets' sizes, each subset map once for its place in the pool and its
// entries, each fixed element once against its set), the calculation, the zero-divide
// report of a procedure that divides, the arithmetic-error report of a guard, the check
// after the calculation, and the trace line under the procedure's name.
#pragma once

#include <array>
#include <cassert>
#include <cstdint>
#include <utility>

#include "foundation/errtrace.h"
#include "core/ftext.h"
#include "core/status.h"
#include "generated/shared/context.h"

namespace generated {

// An element of set `Set`, by its position from 1.
template <int Set>
struct Pos {
    int32_t v;
};

// Calls f(k) for every element k of set `Set`, in order; the size is read on entry.
template <int Set, class F>
void forEach(const FormulaTables& t, F f)
{
    const int32_t n = t.size(Set);
    for (int32_t k = 1; k <= n; ++k) f(Pos<Set>{k});
}

// Calls f(p1, ..., pn) for every element of the sets, the last index outermost, so that
// the elements of an array over them come in storage order.
template <int First, int... Rest>
struct Nest {
    template <class F>
    static void run(const FormulaTables& t, F f)
    {
        if constexpr (sizeof...(Rest) == 0) {
            forEach<First>(t, f);
        } else {
            Nest<Rest...>::run(t, [&](Pos<Rest>... rest) { forEach<First>(t, [&](Pos<First> p) { f(p, rest...); }); });
        }
    }
};

// Calls f(p1, ..., pn) for every element of the sets in storage order, or f() once when
// there is no set (a one-element coefficient).
template <int... Sets, class F>
void forElements(const FormulaTables& t, F f)
{
    if constexpr (sizeof...(Sets) == 0) {
        f();
    } else {
        Nest<Sets...>::run(t, f);
    }
}

// SUM(k in set `Set`: term): term(k, acc) returns the accumulator (in double precision)
// with the term's operands added to it left to right; the accumulator is rounded to
// single precision after each k.
template <int Set, class Term>
float sumOver(const FormulaTables& t, Term term)
{
    float acc = 0.0f;
    forEach<Set>(t, [&](Pos<Set> k) { acc = static_cast<float>(term(k, static_cast<double>(acc))); });
    return acc;
}

// The guarded division: a zero denominator (of either sign) gives 1.0 and error code 2;
// any other, a NaN included, the quotient rounded once.
inline float guardedQuotient(float numerator, float denominator, int32_t& IER)
{
    if (denominator == 0.0f) {
        IER = 2;
        return 1.0f;
    }
    return static_cast<float>(static_cast<double>(numerator) / static_cast<double>(denominator));
}

// The guarded reciprocal -1 / (TINY + X): the denominator is held in single precision and
// guarded as guardedQuotient guards it, so a zero sum gives 1.0 and error code 2.
inline float negatedReciprocal(float TINY, float X, int32_t& IER)
{
    const float denominator = static_cast<float>(static_cast<double>(TINY) + static_cast<double>(X));
    return guardedQuotient(-1.0f, denominator, IER);
}

// Division under the zero-divide default: a denominator that is not zero (a NaN
// included) divides; over a zero denominator (of either sign) a zero numerator gives the
// zero/zero default and is counted, any other numerator, a NaN included, gives 1.0 and
// error code 4.
inline float defaultQuotient(float numerator, float denominator, float zeroByZero, int32_t& zeroByZeroCount,
                             int32_t& IER)
{
    if (denominator != 0.0f) return static_cast<float>(static_cast<double>(numerator) / static_cast<double>(denominator));
    if (numerator == 0.0f) {
        ++zeroByZeroCount;
        return zeroByZero;
    }
    IER = 4;
    return 1.0f;
}

// The guarded power X ** Y of a held base and exponent, held in single precision: a
// positive base takes the real power; zero to a positive power is 0; zero to the power
// zero (code 11) or to a negative power (code 12), any other base to the power zero (code
// 13) and to a power that is not an integer (code 14) give 1.0. A NaN exponent, or one
// beyond the range of 4-byte integers, is not an integer.
float guardedPower(float X, float Y, int32_t& IER);

// A view of a coefficient array of element type T over the sets `Sets`, with the sets'
// current sizes as extents; column-major, first index fastest. Coef views the real
// coefficients, IntCoef the two integer ones (136 and 137).
template <class T, int... Sets>
class Elements {
public:
    static constexpr int kRank = sizeof...(Sets);
    Elements() = default;
    Elements(T* data, const std::array<int64_t, kRank>& extents) : data_(data), extents_(extents)
    {
        int64_t stride = 1;
        for (int d = 0; d < kRank; ++d) {
            strides_[d] = stride;
            first_ += stride;
            stride *= extents_[d];
        }
    }

    T& operator()(Pos<Sets>... p) const { return data_[offset(std::make_index_sequence<kRank>{}, p.v...)]; }

    // The storage from element (1, ..., 1) on, for kernels that walk the array as plain
    // strided runs (the strides: the extents' products, first index fastest).
    T* data() const { return data_; }

private:
    // The strides are formed once, when the view is made; the offset is written out over
    // the indices (no loop, no index array): the first index as it is, one multiply and
    // add for each other.
    template <std::size_t... D, class... Index>
    int64_t offset(std::index_sequence<D...>, Index... index) const
    {
        assert(((index >= 1 && index <= extents_[D]) && ...));
        return (-first_ + ... + step<D>(index));
    }
    template <std::size_t D>
    int64_t step(int32_t index) const
    {
        if constexpr (D == 0) {
            return index;
        } else {
            return index * strides_[D];
        }
    }
    T* data_ = nullptr;
    std::array<int64_t, kRank> extents_{};
    std::array<int64_t, kRank> strides_{};
    int64_t first_ = 0;  // the offset of element (1, ..., 1) counted from 0
};
template <int... Sets>
using Coef = Elements<float, Sets...>;
template <int... Sets>
using IntCoef = Elements<int32_t, Sets...>;

// The map of subset `Subset`: element q of its small set `Small` is element m(q) of its
// big set `Big`.
template <int Subset, int Small, int Big>
class SubsetMap {
public:
    SubsetMap() = default;
    explicit SubsetMap(const int32_t* run) : run_(run) {}
    Pos<Big> operator()(Pos<Small> q) const { return Pos<Big>{run_[q.v - 1]}; }

private:
    const int32_t* run_ = nullptr;
};

// Binds a procedure's arguments for one call. The first failure leaves an 'E' status and
// every later binding an empty view; the procedure computes only when ok().
class Binder {
public:
    Binder(const FormulaTables& t, const FormulaArgs& args, int32_t expectedArrays, Status& errmes);
    bool ok() const { return !errmes_.failed(); }

    // Coefficient array `argument` (from 1) over the sets `Sets`: a real array, or with
    // icoef an integer one.
    template <int... Sets>
    Coef<Sets...> coef(int32_t argument)
    {
        return view<float, Sets...>(handed(args_.arrays, argument));
    }
    template <int... Sets>
    IntCoef<Sets...> icoef(int32_t argument)
    {
        return view<int32_t, Sets...>(handed(args_.integers, argument));
    }
    // The map of subset `Subset`.
    template <int Subset, int Small, int Big>
    SubsetMap<Subset, Small, Big> map()
    {
        const int32_t* run = mapInside(Subset, Small, Big);
        return run ? SubsetMap<Subset, Small, Big>(run) : SubsetMap<Subset, Small, Big>();
    }
    // Element `K` of set `Set`, which must have that many elements.
    template <int Set, int32_t K>
    Pos<Set> fixed()
    {
        elementInside(Set, K);
        return Pos<Set>{K};
    }
    // The zero/zero and nonzero/zero defaults handed to a procedure that divides.
    bool zeroDivideDefaults();

    // Divisions of zero by zero given the zero-divide default in this call.
    int32_t zeroByZeroCount = 0;

private:
    // The array handed at `argument` (from 1), or none.
    template <class T>
    static stores::StoreArray<T>* handed(std::span<stores::StoreArray<T>* const> arrays, int32_t argument)
    {
        return argument >= 1 && argument <= static_cast<int32_t>(arrays.size()) ? arrays[static_cast<std::size_t>(argument - 1)]
                                                                                : nullptr;
    }
    template <class T, int... Sets>
    Elements<T, Sets...> view(stores::StoreArray<T>* a)
    {
        const std::array<int32_t, sizeof...(Sets)> sets{Sets...};
        std::array<int64_t, sizeof...(Sets)> extents{};
        for (std::size_t d = 0; d < sets.size(); ++d) extents[d] = t_.size(sets[d]);
        if (!ok()) return {};
        if (a == nullptr || !a->allocated()) {
            fail("E-Coefficient array not allocated");
            return {};
        }
        for (std::size_t d = 0; d < sets.size(); ++d) {
            if (extents[d] > a->extent(static_cast<int>(d) + 1)) {
                fail("E-Coefficient array smaller than the sets it is over");
                return {};
            }
        }
        return Elements<T, Sets...>(a->data(), extents);
    }
    const int32_t* mapInside(int32_t subset, int32_t small, int32_t big);
    void elementInside(int32_t set, int32_t k);
    void fail(TextView text);

    const FormulaTables& t_;
    const FormulaArgs& args_;
    Status& errmes_;
};

// What is fixed in one formula procedure.
struct FormulaFacts {
    TextView procedure;    // its name in upper case, for the trace: "S00001"
    TextView coefficient;  // the model name of the coefficient it computes
    int32_t arrays;        // the number of coefficient arrays it takes
    bool divides = false;  // it takes the zero-divide defaults and reports them
};

// The check made before the calculation; false (trace line written) on an 'E' status.
bool checkBeforeFormula(const FormulaFacts& facts, Status& errmes);
// Everything after the calculation: the zero-divide report, the guard's error report or
// the check after the calculation, and the trace line on a failure.
// `zeroByZeroCount` counts the divisions of zero by zero the zero-divide default gave.
void finishFormula(const FormulaTables& t, const FormulaArgs& args, const FormulaFacts& facts, int32_t IER,
                   Status& errmes, int32_t zeroByZeroCount = 0);
// Whether the do-it letter is "n": one character, exactly ("N" computes).
inline bool skipped(TextView doit) { return doit.len() >= 1 && doit[0] == 'n'; }

// One formula procedure: body(binder, IER) binds the arguments and, when the binder is
// ok, computes every element, setting IER where a guard replaced a value. The body and
// its loops, sums and accessors are inlined whole into the procedure (flatten): left to
// the compiler's own limits, the nested lambdas of a sum become a call per term.
template <class Body>
[[gnu::flatten]] void runFormula(const FormulaTables& t, TextView doit, const FormulaArgs& args, const FormulaFacts& facts,
                Status& errmes, Body body)
{
    if (!checkBeforeFormula(facts, errmes)) return;
    if (skipped(doit)) return;
    Binder binder(t, args, facts.arrays, errmes);
    if (facts.divides) binder.zeroDivideDefaults();
    int32_t IER = 0;
    if (binder.ok()) body(binder, IER);
    if (errmes.failed()) return peretm(facts.procedure, errmes);
    finishFormula(t, args, facts, IER, errmes, binder.zeroByZeroCount);
}

}  // namespace generated
