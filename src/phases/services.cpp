// The copies hand the store a view that starts at the caller's start position and runs to
// the end of the caller's vector, so the store's own length check guards the copy: a
// coefficient longer than the room left is refused, never written past the end.
#include "phases/services.h"

#include <algorithm>

#include "foundation/errtrace.h"
#include "model/stores/stores.h"
#include "tables/modeltables.h"

namespace {

// The part of `v` (length L) from position J on, and its length; empty when J lies
// outside the vector.
template <class T>
VecView<T> tailFrom(VecView<T> v, int32_t L, int32_t J, int32_t& remaining)
{
    remaining = (J >= 1 && J <= L) ? L - J + 1 : 0;
    if (remaining == 0) return VecView<T>();
    return vecView(&v(J), remaining);
}

void postsimLetter(const TextArray& letters, int32_t N, TextRef letter)
{
    letter.assign(N >= 1 ? letters(N) : TextView("n"));
}

}  // namespace

void yqctri(const Zvinc1Description& model, const Zvinc5Layout& sets, int32_t MMNST, VecView<int32_t> SSZ, int32_t N,
            VectorFrom<float> real, VectorFrom<int32_t> integer, Status& errmes)
{
    int32_t realRoom = 0, integerRoom = 0;
    VecView<float> reals = tailFrom(real.vector, real.length, real.from, realRoom);
    VecView<int32_t> integers = tailFrom(integer.vector, integer.length, integer.from, integerRoom);
    vask_c3::ssctri(model, sets, MMNST, SSZ, N, realRoom, reals, integerRoom, integers, errmes);
    if (errmes.failed()) peretm("YQCTRI", errmes);
}

void yqutv(const Zvinc1Description& model, const Zvinc5Layout& sets, int32_t MMNST, VecView<int32_t> SSZ, int32_t N,
           int32_t L, VecView<float> V, int32_t J, Status& errmes)
{
    int32_t room = 0;
    VecView<float> values = tailFrom(V, L, J, room);
    vask_u2::ssctu(model, sets, MMNST, SSZ, N, room, values, errmes);
    if (errmes.failed()) peretm("YQUTV", errmes);
}

void tbsstp(const ModelDescription& model, int32_t N, TextRef letter)
{
    postsimLetter(model.zvinc5.stpostsim, N, letter);
}
void tbsssp(const ModelDescription& model, int32_t N, TextRef letter)
{
    postsimLetter(model.zvinc5.sspostsim, N, letter);
}
void tbscsp(const ModelDescription& model, int32_t N, TextRef letter)
{
    postsimLetter(model.zvinc1.cspostsim, N, letter);
}
