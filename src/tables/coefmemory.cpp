// Coefficient memory and the other single-array records of the model tables' memory:
// the ordinary and post-simulation coefficient arrays (`zvinc4`, `psimmod2`), the changes
// of updated coefficients (`zvinc7`), the subset-map pool (`zvinc6`), the simulation
// results (`simres0`), the equation drivers' work space (`zvinc5b`), `rcow` (`zvinc8`),
// `smvlst` (`smvlst0`) and `stmval` (`yqsmvl`); their allocators with the action letters,
// and `yqincp`, which grows one of them (or the element names `stel` of `zvinc3`) on
// demand keeping its contents. Fresh coefficient arrays take the "initialise coefficients"
// fill handed to their allocators.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "tables/optionrecords.h"
#include "tables/memory.h"
#include "tables/modeltables.h"

namespace {

// A failed allocation: the allocation report, then the allocator's trace line.
void allocationFailed(int stat, TextView trace, Status& errmes)
{
    zkaerr(stat, errmes);
    peretm(trace, errmes);
}

void releaseFailed(TextView trace, Status& errmes)
{
    zkderr(1, errmes);
    peretm(trace, errmes);
}

// Allocates `a` with n elements (none when n is negative); the length variable becomes n.
template <class T>
bool allocateFresh(Vec<T>& a, int32_t n, int32_t& length, TextView trace, Status& errmes)
{
    if (a.allocated()) {  // allocating an allocated array fails as an allocation
        allocationFailed(1, trace, errmes);
        return false;
    }
    const int stat = a.allocate({std::max(n, 0)});
    if (stat != 0) {
        allocationFailed(stat, trace, errmes);
        return false;
    }
    length = n;
    return true;
}

// Carries out the action letter on `a` ("d", "?", "p", those of `accepted`). Returns true
// when the array was allocated afresh (not kept by "?").
template <class T>
bool allocateByAction(TextView action, TextView accepted, Vec<T>& a, int32_t n, int32_t& length, TextView trace,
                      Status& errmes)
{
    const char letter = action.len() > 0 ? action[0] : ' ';
    if (letter == ' ' || accepted.sv().find(letter) == std::string_view::npos) {
        return fault::refused(trace, "E-Unexpected ACTION", errmes, fault::internal);
    }
    if (letter == 'd') {
        if (!a.allocated()) {
            releaseFailed(trace, errmes);
            return false;
        }
        a.deallocate();
    } else if (letter == '?' && a.allocated()) {
        if (a.size() >= n) return false;
        a.deallocate();
    }
    return allocateFresh(a, n, length, trace, errmes);
}

template <class T>
void fillCoefficients(Vec<T>& a, T value)
{
    std::fill(a.begin(), a.end(), value);
}

void allocateRealCoefficients(TextView action, Vec<float>& a, int32_t n, int32_t& length, const YqincfRecord& fill,
                              TextView trace, Status& errmes)
{
    if (allocateByAction(action, "d?p", a, n, length, trace, errmes) && fill.fill) fillCoefficients(a, fill.value);
}

void allocateIntegerCoefficients(TextView action, Vec<int32_t>& a, int32_t n, int32_t& length, const YqincfRecord& fill,
                                 TextView trace, Status& errmes)
{
    if (allocateByAction(action, "d?p", a, n, length, trace, errmes) && fill.fill)
        fillCoefficients(a, fill.integerValue());
}

// Saves the first `keep` values of the array `data()` points at, re-creates it through
// `reallocate` and puts the values back into its first positions.
template <class T, class Data, class Reallocate>
void growKeeping(int64_t keep, Data data, Reallocate reallocate, Status& errmes)
{
    std::vector<T> saved;
    try {
        saved.assign(data(), data() + std::max<int64_t>(keep, 0));
    } catch (const std::bad_alloc&) {
        return allocationFailed(1, "YQINCP", errmes);
    }
    reallocate(errmes);
    if (failed("YQINCP", errmes)) return;
    std::copy(saved.begin(), saved.end(), data());
}

// One array that yqincp can grow: its name, its length variable and how it is grown
// (`allocate(action, n, errmes)`).
template <class T, class Allocate>
void growVec(Vec<T>& a, int32_t& length, int32_t newLength, Allocate allocate, Status& errmes)
{
    const int64_t keep = std::min<int64_t>(length, a.size());
    growKeeping<T>(keep, [&] { return a.data(); }, [&](Status& e) { allocate(std::string_view("d"), newLength, e); }, errmes);
}

// The length an array asked to hold `request` grows to: half as much again as now when
// that is more, so that a run of small requests does not copy the array each time.
int32_t grownLength(int32_t request, int32_t current)
{
    return static_cast<int32_t>(
        std::min<int64_t>(std::max<int64_t>(request, 3 * static_cast<int64_t>(current) / 2), INT32_MAX));
}

void growElementNames(Zvinc3Record& elements, int32_t newLength, Status& errmes)
{
    constexpr int64_t width = 12;
    const int64_t keep = std::min<int64_t>(elements.MMEL, elements.stel.count()) * width;
    growKeeping<char>(keep, [&] { return elements.stel.data(); },
                      [&](Status& e) { zvinc3::allel(elements, "d", newLength, e); }, errmes);
}

}  // namespace

namespace zvinc4 {
void allrcm(Zvinc4Record& memory, TextView action, int32_t n, const YqincfRecord& fill, Status& errmes)
{
    allocateRealCoefficients(action, memory.rcmem, n, memory.DRCMEM, fill, "ALLRCM", errmes);
}
void allicm(Zvinc4Record& memory, TextView action, int32_t n, const YqincfRecord& fill, Status& errmes)
{
    allocateIntegerCoefficients(action, memory.icmem, n, memory.DICMEM, fill, "ALLICM", errmes);
}
}  // namespace zvinc4

namespace psimmod2 {
void allrcmps(Psimmod2Record& memory, TextView action, int32_t n, const YqincfRecord& fill, Status& errmes)
{
    allocateRealCoefficients(action, memory.rcmemps, n, memory.DRCMEMPS, fill, "ALLRCMPS", errmes);
}
void allicmps(Psimmod2Record& memory, TextView action, int32_t n, const YqincfRecord& fill, Status& errmes)
{
    allocateIntegerCoefficients(action, memory.icmemps, n, memory.DICMEMPS, fill, "ALLICMPS", errmes);
}
}  // namespace psimmod2

namespace zvinc7 {
void allucm(Zvinc7Record& updates, TextView action, int32_t n, Status& errmes)
{
    allocateByAction(action, "d?p", updates.ucmem, n, updates.DUCMEM, "ALLUCM", errmes);
}
}  // namespace zvinc7

namespace zvinc6 {
void allssm(Zvinc6Record& maps, TextView action, int32_t n, Status& errmes)
{
    allocateByAction(action, "dp", maps.ssmp, n, maps.DSSMP, "ALLSSM", errmes);
}
}  // namespace zvinc6

namespace zvinc8 {
void allcow(Zvinc8Record& record, TextView action, int32_t n, Status& errmes)
{
    allocateByAction(action, "dp", record.rcow, n, record.length, "ALLCOW", errmes);
}
}  // namespace zvinc8

namespace simres0 {
void allsmr(Simres0Record& results, int32_t n, Status& errmes)
{
    allocateFresh(results.simres, n, results.DSMRES, "ALLSMR", errmes);
}
}  // namespace simres0

namespace zvinc5b {
void allmco1(Zvinc5bRecord& work, int32_t n, Status& errmes)
{
    for (Vec<int32_t>* a : {&work.lrw, &work.adr, &work.icn}) a->deallocate();
    work.ent.deallocate();
    for (Vec<int32_t>* a : {&work.lrw, &work.adr, &work.icn}) {
        if (!allocateFresh(*a, n, work.length, "ALLMCO1", errmes)) return;
    }
    allocateFresh(work.ent, n, work.length, "ALLMCO1", errmes);
}
}  // namespace zvinc5b

namespace smvlst0 {
void all_smvlst(Smvlst0Record& record, int32_t n, Status& errmes)
{
    int32_t length = 0;
    if (allocateFresh(record.smvlst, n, length, "ALL_SMVLST", errmes))
        std::fill(record.smvlst.begin(), record.smvlst.end(), -1);
}
}  // namespace smvlst0

namespace yqsmvl {
void allsmv(YqsmvlRecord& record, TextView action, int32_t n, Status& errmes)
{
    const char letter = action.len() > 0 ? action[0] : ' ';
    if (letter == 'p') {
        allocateFresh(record.stmval, n, record.length, "ALLSMV", errmes);
    } else if (letter == 'd' && n > record.length) {
        const int64_t keep = std::clamp<int64_t>(record.inUse, 0, record.stmval.size());
        growKeeping<int32_t>(keep, [&] { return record.stmval.data(); },
                             [&](Status& e) {
                                 record.stmval.deallocate();
                                 allocateFresh(record.stmval, n, record.length, "ALLSMV", e);
                             },
                             errmes);
    }
}
}  // namespace yqsmvl

void yqincp(PassTables& pass, int32_t request, int32_t& current, TextView name, const YqincfRecord& fill,
            Status& errmes)
{
    if (current >= request) return;
    const int32_t newLength = grownLength(request, current);
    Zvinc4Record& ordinary = pass.coefficients.zvinc4;
    Psimmod2Record& postSimulation = pass.coefficients.psimmod2;
    Zvinc6Record& maps = pass.coefficients.zvinc6;
    struct Grown {
        std::string_view name;
        int32_t* length;
    };
    const Grown arrays[] = {{"MMEL", &pass.layout.zvinc3.MMEL},          {"DRCMEM", &ordinary.DRCMEM},
                            {"DICMEM", &ordinary.DICMEM},                {"DRCMEMPS", &postSimulation.DRCMEMPS},
                            {"DICMEMPS", &postSimulation.DICMEMPS},      {"DSSMP", &maps.DSSMP}};
    const Grown* found = nullptr;
    for (const Grown& g : arrays) {
        if (sameText(name, g.name)) found = &g;
    }
    if (!found) {
        return fault::fail("YQINCP", "E-Unexpected DNAME '" + name.str() + "'", errmes, fault::internal);
    }
    if (current != *found->length) {
        return fault::fail("YQINCP", "E-curval/" + std::string(found->name) + " problem", errmes, fault::internal);
    }
    // Each coefficient array grows through its allocator, which gives the added values the fill.
    const auto ordinaryReals = [&](TextView a, int32_t n, Status& e) { zvinc4::allrcm(ordinary, a, n, fill, e); };
    const auto ordinaryIntegers = [&](TextView a, int32_t n, Status& e) { zvinc4::allicm(ordinary, a, n, fill, e); };
    const auto postReals = [&](TextView a, int32_t n, Status& e) { psimmod2::allrcmps(postSimulation, a, n, fill, e); };
    const auto postIntegers = [&](TextView a, int32_t n, Status& e) {
        psimmod2::allicmps(postSimulation, a, n, fill, e);
    };
    const auto subsetMaps = [&](TextView a, int32_t n, Status& e) { zvinc6::allssm(maps, a, n, e); };
    const std::string_view which = found->name;
    if (which == "MMEL") growElementNames(pass.layout.zvinc3, newLength, errmes);
    else if (which == "DRCMEM") growVec(ordinary.rcmem, ordinary.DRCMEM, newLength, ordinaryReals, errmes);
    else if (which == "DICMEM") growVec(ordinary.icmem, ordinary.DICMEM, newLength, ordinaryIntegers, errmes);
    else if (which == "DRCMEMPS") growVec(postSimulation.rcmemps, postSimulation.DRCMEMPS, newLength, postReals, errmes);
    else if (which == "DICMEMPS")
        growVec(postSimulation.icmemps, postSimulation.DICMEMPS, newLength, postIntegers, errmes);
    else growVec(maps.ssmp, maps.DSSMP, newLength, subsetMaps, errmes);
    if (errmes.failed()) return;
    *found->length = newLength;
    current = newLength;
}

void growElementStore(Zvinc3Record& elements, int32_t request, Status& errmes)
{
    if (elements.MMEL >= request) return;
    const int32_t newLength = grownLength(request, elements.MMEL);
    growElementNames(elements, newLength, errmes);
    if (!errmes.failed()) elements.MMEL = newLength;
}
