// Block copies between a dense vector and a rectangular block of an array of up to seven
// dimensions (yqtrss for reals, yqtiss for integers), each index carried through the
// statement's subset maps: entries of the subset-map pool `ssmp` (a subset's elements as
// positions in its bigger set) or the offsets `ssios` of shifted intertemporal subsets.
// Every check, the mapped positions included, runs before any value moves.
#include <vector>

#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "model/executors/executors.h"
#include "model/executors/internal.h"

namespace {

int64_t product(const Dims7& d)
{
    int64_t n = 1;
    for (int32_t e : d) n *= e < 0 ? 0 : e;
    return n;
}


// The array positions of the block's indices 1..N(d) in dimension d after its maps, or
// false when an entry or a mapped position leaves its table or the array.
bool mapDimension(int32_t d, const Dims7& N, const Dims7& BD, const Dims7& BS, const SubsetMaps& maps,
                  int32_t firstEntry, std::vector<int64_t>& positions)
{
    const std::array<int32_t, 7>& NSSMAP = maps.NSSMAP;
    const VecView<int32_t> ssmp = maps.ssmp, MPSK = maps.MPSK, ssios = maps.ssios;
    const int32_t MXMPSK = maps.MXMPSK;
    const int32_t entries = NSSMAP[d] < 0 ? -NSSMAP[d] : NSSMAP[d];
    if (entries > 0 && (firstEntry < 1 || firstEntry - 1 + entries > MXMPSK || firstEntry - 1 + entries > MPSK.size()))
        return false;
    positions.clear();
    for (int32_t i = 1; i <= N[d]; ++i) {
        int64_t k = i;
        for (int32_t j = 0; j < entries; ++j) {
            const int64_t e = MPSK(firstEntry + j);
            if (NSSMAP[d] > 0) {
                if (e + k < 1 || e + k > ssmp.size()) return false;
                k = ssmp(e + k);
            } else {
                if (e < 1 || e > ssios.size()) return false;
                k += ssios(e);
            }
        }
        const int64_t position = BS[d] + k - 1;
        if (position < 1 || position > BD[d]) return false;
        positions.push_back(position);
    }
    return true;
}

// Read: name, ACT, DSVECT, vectorName, N, BD, BS, maps. Written: errmes. Read and written: VECT, ARR.
template <class T>
void transfer(TextView name, TextView ACT, int32_t DSVECT, TextView vectorName, VecView<T> VECT, const Dims7& N,
              const Dims7& BD, VecView<T> ARR, const Dims7& BS, const SubsetMaps& maps, Status& errmes)
{
    const int64_t needed = product(N);
    if (needed > DSVECT || needed > VECT.size()) {
        if (!sameText(ACT, "f") || sameText(vectorName, "?"))
            return fault::fail(name, "E-DSVECT problem", errmes, fault::internal);
        incpar(static_cast<int32_t>(needed), DSVECT, vectorName, errmes);
        return peret(name);
    }
    for (int d = 0; d < 7; ++d) {
        if (BS[d] < 1 || static_cast<int64_t>(BS[d]) + N[d] - 1 > BD[d])
            return fault::fail(name, "E-BS,N,BD problem", errmes, fault::internal);
    }
    if (product(BD) > ARR.size()) return fault::fail(name, "E-BS,N,BD problem", errmes, fault::internal);
    for (int d = 0; d < 7; ++d) {
        if (BS[d] > 1 && N[d] > 1) return fault::fail(name, "E-BS,N problem", errmes, fault::internal);
    }
    const bool into = sameText(ACT, "t");
    if (!into && !sameText(ACT, "f")) return fault::fail(name, "E-ACT problem", errmes, fault::internal);

    std::array<std::vector<int64_t>, 7> positions;
    int32_t firstEntry = 1;
    SubsetMaps held = maps;
    held.ssmp = vecView(maps.ssmp.data(), std::min<int64_t>(maps.DSSMP, maps.ssmp.size()));
    held.ssios = vecView(maps.ssios.data(), std::min<int64_t>(maps.MMNSS, maps.ssios.size()));
    for (int d = 0; d < 7; ++d) {
        if (!mapDimension(d, N, BD, BS, held, firstEntry, positions[d]))
            return fault::fail(name, "E-Subset map outside the array", errmes, fault::internal);
        firstEntry += maps.NSSMAP[d] < 0 ? -maps.NSSMAP[d] : maps.NSSMAP[d];
    }
    if (needed == 0) return;

    std::array<int64_t, 7> stride;
    stride[0] = 1;
    for (int d = 1; d < 7; ++d) stride[d] = stride[d - 1] * BD[d - 1];
    std::array<int32_t, 7> i{};
    int64_t v = 0;
    for (;;) {
        int64_t a = 0;
        for (int d = 0; d < 7; ++d) a += (positions[d][static_cast<std::size_t>(i[d])] - 1) * stride[d];
        if (into) ARR.data()[a] = VECT.data()[v];
        else VECT.data()[v] = ARR.data()[a];
        ++v;
        int d = 0;
        while (d < 7 && ++i[d] == N[d]) i[d++] = 0;
        if (d == 7) return;
    }
}

}  // namespace

void yqtrss(TextView ACT, int32_t DSVECT, TextView vectorName, VecView<float> VECT, const Dims7& N, const Dims7& BD,
            VecView<float> ARR, const Dims7& BS, const SubsetMaps& maps, Status& errmes)
{
    transfer<float>("YQTRSS", ACT, DSVECT, vectorName, VECT, N, BD, ARR, BS, maps, errmes);
}

void yqtiss(TextView ACT, int32_t DSVECT, TextView vectorName, VecView<int32_t> VECT, const Dims7& N,
            const Dims7& BD, VecView<int32_t> ARR, const Dims7& BS, const SubsetMaps& maps, Status& errmes)
{
    transfer<int32_t>("YQTISS", ACT, DSVECT, vectorName, VECT, N, BD, ARR, BS, maps, errmes);
}
