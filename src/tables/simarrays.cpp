// The simulation arrays of `zvinc5` whose extents follow from the closure and the set
// sizes: shocks and closure lists, solution vectors, the per-row and per-column arrays of
// the condensed system, levels values, multi-step solutions, scale factors, LU and
// refinement work space and Newton error terms. Each allocator records its n as the
// array's length; most refuse an array that is allocated already, the four that the
// simulation driver calls again (allsrw, alllva, all_scal, all_sim1) free it first.
// Five groups of them can be parked on their work files while other data need the memory
// (memory sharing): FGA, MV, SOL1, MSTSOL and SIMWK, whose switches and units are in
// `yqmemwfGroups`. Reads S (`MSUBTO`) and MMNROW; the multi-step solutions (NMSTSL) that
// size `mstsol` come from the caller.
#include <algorithm>
#include <array>
#include <cstdint>
#include <new>
#include <stdexcept>

#include "foundation/closing.h"
#include "foundation/errtrace.h"
#include "foundation/msgarrays.h"
#include "foundation/platform.h"
#include "harray/arrays7.h"
#include "harray/harray.h"
#include "tables/memory.h"

namespace zvinc5 {
namespace {

bool& vnfgaAllocated = modelTables.pass.simulation.vnfgaAllocated;

// Gives each array its extent; `stat` becomes nonzero at the first failure.
struct Allocation {
    int stat = 0;
    template <class T, int R>
    void array(Array<T, R>& a, const std::array<int64_t, R>& extents, T fill = T())
    {
        if (stat == 0) stat = a.allocate(extents, fill);
    }
    template <class T>
    void vec(Vec<T>& a, int64_t n, T fill = T())
    {
        array<T, 1>(a, {std::max<int64_t>(n, 0)}, fill);
    }
    void text(TextArray& a, int width, int64_t n)
    {
        if (stat != 0) return;
        if (n > INT32_MAX) {
            stat = 1;
            return;
        }
        try {
            a.resize(width, static_cast<int>(std::max<int64_t>(n, 0)));
        } catch (const std::bad_alloc&) {
            stat = 1;
        } catch (const std::length_error&) {
            stat = 1;
        }
    }
};

// The allocation report and trace line when the allocation failed; true when it went well.
bool finished(const Allocation& a, TextView trace, Status& errmes)
{
    if (a.stat == 0) return true;
    zkaerr(a.stat, errmes);
    peretm(trace, errmes);
    return false;
}

// An allocator of arrays that must not be allocated already.
bool refuseAllocated(bool allocated, TextView trace, Status& errmes)
{
    if (!allocated) return false;
    zkaerr(1, errmes);
    peretm(trace, errmes);
    return true;
}

// Allocates the arrays of an allocator whose arrays must not be allocated already; the
// length variable takes n when all went well.
template <class Arrays>
void allocateNew(bool allocated, TextView trace, int32_t n, int32_t& length, Arrays arrays, Status& errmes)
{
    if (refuseAllocated(allocated, trace, errmes)) return;
    Allocation a;
    arrays(a);
    if (finished(a, trace, errmes)) length = n;
}

void maxMeanArrays(Allocation& a, int64_t n)
{
    for (Vec<float>* v : {&mvmaxp, &mvmaxc, &mvmeap, &mvmeac}) a.vec(*v, n);
    a.vec(mvsint, n);
    a.text(mvxtpc, 1, n);
}

int64_t subtotalColumns() { return static_cast<int64_t>(std::max(MSUBTO, 0)) + 1; }

// The ten per-column arrays that the SIMWK group releases and re-creates.
void allocateColumnArrays(Allocation& a, int64_t n)
{
    for (Vec<float>* v : {&xshock, &xshoc2, &xshoc3}) a.vec(*v, n);
    a.vec(lhsmap, n);
    a.vec(cpfsol, n);
    for (TextArray* t : {&env, &bgset1, &sbset1, &cpxnap, &cpshap}) a.text(*t, 1, n);
}

void freeLevels()
{
    for (Vec<float>* a : {&prelev, &pstlev, &prelvi, &pstlvi}) a->deallocate();
}
void freeMaxMean()
{
    for (Vec<float>* a : {&mvmaxp, &mvmaxc, &mvmeap, &mvmeac}) a->deallocate();
    mvsint.deallocate();
    mvxtpc = TextArray();
}
void freeSim1()
{
    for (Vec<float>* a : {&rhs, &itrefy, &itrefr, &itrfar}) a->deallocate();
    itrfdr.deallocate();
    iww.deallocate();
    ikeep1.deallocate();
}

}  // namespace

void allsh(int32_t n, Status& errmes)
{
    allocateNew(shock.allocated(), "ALLSH", n, MMSHK, [&](Allocation& a) { a.vec(shock, n); }, errmes);
}

void allmli(int32_t n, Status& errmes)
{
    allocateNew(exlst.allocated(), "ALLMLI", n, MMLIST, [&](Allocation& a) {
        for (Vec<int32_t>* v : {&exlst, &endlst, &shlst, &sblist}) a.vec(*v, n);
    }, errmes);
}

void allbnc(int32_t n, Status& errmes)
{
    allocateNew(endsol.allocated(), "ALLBNC", n, MBNCOL, [&](Allocation& a) {
        a.vec(endsol, n);
        a.vec(pndsol, n);
    }, errmes);
}

void allmnr(int32_t n, Status& errmes)
{
    allocateNew(cumcol.allocated(), "ALLMNR", n, MMNROW, [&](Allocation& a) {
        a.array(cumcol, {std::max<int64_t>(n, 0), subtotalColumns()});
    }, errmes);
}

void allmnc(int32_t n, Status& errmes)
{
    allocateNew(colptr.allocated(), "ALLMNC", n, MMNCOL, [&](Allocation& a) {
        a.vec(colptr, static_cast<int64_t>(std::max(n, 0)) + 1);
        allocateColumnArrays(a, n);
        a.text(shenv, 1, std::max<int64_t>(n, 0) * subtotalColumns());
    }, errmes);
}

void allsrw(int32_t n, Status& errmes)
{
    simrw.deallocate();
    Allocation a;
    a.vec(simrw, n);
    if (finished(a, "ALLSRW", errmes)) MMSRW = n;
}

// A fresh array holds zeros, which serves whether or not zeroing is asked.
void alllva(int32_t n, bool /*zero*/, Status& errmes)
{
    freeLevels();
    Allocation a;
    for (Vec<float>* v : {&prelev, &pstlev, &prelvi, &pstlvi}) a.vec(*v, n);
    if (finished(a, "ALLLVA", errmes)) MMLVAL = n;
}

void allfga(int32_t n, Status& errmes)
{
    allocateNew(vnfgaAllocated, "ALLFGA", n, MMFGA, [&](Allocation& a) { a.text(vnfga, 6, n); }, errmes);
    if (!errmes.failed()) vnfgaAllocated = true;
}

void allmv(int32_t n, Status& errmes)
{
    allocateNew(mvmaxp.allocated(), "ALLMV", n, MMMV, [&](Allocation& a) { maxMeanArrays(a, n); }, errmes);
}

void all_levres(int32_t n, Status& errmes)
{
    allocateNew(levres.allocated(), "ALL_LEVRES", n, MMLEVR, [&](Allocation& a) { a.vec(levres, n); }, errmes);
}

void all_sol1(int32_t n, Status& errmes)
{
    allocateNew(fulsol.allocated(), "ALL_SOL1", n, MMSOL1, [&](Allocation& a) {
        a.vec(fulsol, n);
        a.vec(cpmsol, n);
    }, errmes);
}

void all_lstsol(int32_t n, Status& errmes)
{
    allocateNew(lstsol.allocated(), "ALL_LSTSOL", n, MMLSTS, [&](Allocation& a) {
        a.array(lstsol, {std::max<int64_t>(n, 0), subtotalColumns()});
    }, errmes);
}

void all_mstsol(int32_t n, int32_t NMSTSL, int32_t userSolutions, Status& errmes)
{
    if (NMSTSL < 1) {
        zkpger(0);
        errmes = "E-Unexpected NMSTSL";
        return peretm("ALL_MSTSOL", errmes);
    }
    // During the approximate complementarity run (one Euler solution) the array is made for
    // the user's solutions, which the accurate run of the same allocation takes.
    const int32_t solutions = std::max(NMSTSL, userSolutions);
    allocateNew(mstsol.allocated(), "ALL_MSTSOL", n, MMMSTS, [&](Allocation& a) {
        a.array(mstsol, {std::max<int64_t>(n, 0), subtotalColumns(), static_cast<int64_t>(solutions)});
    }, errmes);
}

void all_scal(int32_t n, Status& errmes)
{
    rscal.deallocate();
    cscal.deallocate();
    Allocation a;
    a.vec(rscal, n);
    a.vec(cscal, n);
    if (finished(a, "ALL_SCAL", errmes)) MMSCAL = n;
}

void all_sim1(int32_t n, Status& errmes)
{
    freeSim1();
    const int64_t m = std::max<int64_t>(n, 0);
    Allocation a;
    a.vec(rhs, MMNROW);
    for (Vec<float>* v : {&itrefy, &itrefr, &itrfar}) a.vec(*v, m);
    a.vec(itrfdr, m);
    a.vec(iww, 9 * m);
    a.vec(ikeep1, 10 * m + 7);
    if (finished(a, "ALL_SIM1", errmes)) MMSIM1 = n;
}

void all_newterr(int32_t n, Status& errmes)
{
    allocateNew(NewtErr.allocated(), "ALL_NewtErr", n, MMNEWT, [&](Allocation& a) { a.vec(NewtErr, n); }, errmes);
}

void dalfga(Status&)
{
    vnfga = TextArray();
    vnfgaAllocated = false;
}
void dallmv(Status&) { freeMaxMean(); }
void dall_sol1(Status&)
{
    fulsol.deallocate();
    cpmsol.deallocate();
}
void dall_lstsol(Status&) { lstsol.deallocate(); }
void dall_mstsol(Status&)
{
    mstsol.deallocate();
    MMMSTS = 0;
}
void dallbnc(Status&)
{
    endsol.deallocate();
    pndsol.deallocate();
}
void dall_levres(Status&) { levres.deallocate(); }
void dall_newterr(Status&) { NewtErr.deallocate(); }

// --- Memory-sharing work files --------------------------------------------------------------
// A shared group is written to its own work file (one generation: every save rewinds it
// first) as runs of blocked records, and read back in the same order.

namespace {

bool shared(MemoryShareGroup g) { return yqmemwfGroups[g].on != 0; }

// The work file of one group with the record limits of its runs; every failure of a
// callee adds the trace line of the operation.
class GroupFile {
public:
    GroupFile(MemoryShareGroup g, TextView trace) : unit_(yqmemwfGroups[g].unit), trace_(trace) {}

    // Gets the record limits and rewinds the file.
    bool begin(Status& errmes)
    {
        zkbnf1("mmrlr", reals_, errmes);
        if (!errmes.failed()) zkbnf1("mmrli", integers_, errmes);
        if (!errmes.failed()) zkbnf1("mmrlch", characters_, errmes);
        if (!errmes.failed()) zkrew(unit_, errmes);
        return ok(errmes);
    }
    bool put(VecView<float> v, int32_t count, Status& errmes)
    {
        wr1r1(unit_, extent(v), v, 1, count, reals_, errmes);
        return ok(errmes);
    }
    bool put(VecView<int32_t> v, int32_t count, Status& errmes)
    {
        wr1i1(unit_, extent(v), v, 1, count, integers_, errmes);
        return ok(errmes);
    }
    bool put(const TextArray& t, int32_t count, Status& errmes)
    {
        wr1c1(unit_, t.count(), t, 1, count, characters_, errmes);
        return ok(errmes);
    }
    bool get(VecView<float> v, int32_t& total, Status& errmes)
    {
        rd1r1(unit_, extent(v), v, 1, total, errmes);
        return ok(errmes);
    }
    bool get(VecView<int32_t> v, int32_t& total, Status& errmes)
    {
        rd1i1(unit_, extent(v), v, 1, total, errmes);
        return ok(errmes);
    }
    bool get(TextArray& t, int32_t& total, Status& errmes)
    {
        rd1c1(unit_, t.count(), t, 1, total, errmes);
        return ok(errmes);
    }
    // A count read that is not the one saved: an internal fault.
    bool expect(int32_t total, int32_t expected, TextView text, Status& errmes)
    {
        if (total == expected) return true;
        zkpger(0);
        errmes = text;
        peretm(trace_, errmes);
        return false;
    }

private:
    template <class T>
    static int32_t extent(VecView<T> v)
    {
        return static_cast<int32_t>(std::min<int64_t>(v.size(), INT32_MAX));
    }
    bool ok(const Status& errmes)
    {
        if (!errmes.failed()) return true;
        peret(trace_);
        return false;
    }

    int32_t unit_;
    TextView trace_;
    int32_t reals_ = 0, integers_ = 0, characters_ = 0;
};

// Column j of a matrix, or column (j, k) of the multi-step solutions, as a vector.
VecView<float> columnOf(Array<float, 2>& a, int64_t j) { return vecView(a.data() + (j - 1) * a.extent(1), a.extent(1)); }
VecView<float> columnOf(Array<float, 3>& a, int64_t j, int64_t k)
{
    return vecView(a.data() + ((k - 1) * a.extent(2) + (j - 1)) * a.extent(1), a.extent(1));
}

bool gm(TextView method) { return sameText(method.sub(1, 5), "gragg") || sameText(method.sub(1, 5), "midpt"); }

bool allocateMaxMean(int64_t n, TextView trace, Status& errmes)
{
    Allocation a;
    maxMeanArrays(a, n);
    return finished(a, trace, errmes);
}

bool allocateSol1(bool withLast, TextView trace, Status& errmes)
{
    Allocation a;
    a.vec(fulsol, MBNCOL);
    a.vec(cpmsol, MBNCOL);
    if (withLast) a.array(lstsol, {std::max<int64_t>(MBNCOL, 0), subtotalColumns()});
    return finished(a, trace, errmes);
}

bool allocateMstsol(int64_t rows, int32_t NMSTSL, TextView trace, Status& errmes)
{
    mstsol.deallocate();
    Allocation a;
    a.array(mstsol, {std::max<int64_t>(rows, 0), subtotalColumns(), static_cast<int64_t>(std::max(NMSTSL, 1))});
    return finished(a, trace, errmes);
}

bool listMstsol(bool list, TextView trace, Status& errmes)
{
    if (!list) return true;
    const int32_t n = static_cast<int32_t>(std::min<int64_t>(mstsol.size(), INT32_MAX));
    zktoar("t", 0, n, vecView(mstsol.data(), n), 1, n, 1, errmes);
    if (!errmes.failed()) return true;
    peret(trace);
    return false;
}

bool allocateLevels(int32_t n, TextView trace, Status& errmes)
{
    alllva(n, false, errmes);
    if (!errmes.failed()) return true;
    peret(trace);
    return false;
}

// The per-column arrays the SIMWK group saves: lhsmap, cpfsol, cpxnap, cpshap.
bool putColumnArrays(GroupFile& file, int32_t count, Status& errmes)
{
    return file.put(lhsmap, count, errmes) && file.put(cpfsol, count, errmes) && file.put(cpxnap, count, errmes) &&
           file.put(cpshap, count, errmes);
}

void freeColumnArrays()
{
    for (Vec<float>* v : {&xshock, &xshoc2, &xshoc3, &cpfsol}) v->deallocate();
    lhsmap.deallocate();
    for (TextArray* t : {&env, &bgset1, &sbset1, &cpxnap, &cpshap}) *t = TextArray();
}

}  // namespace

void yqwfga(Status& errmes)
{
    if (!shared(kFGA)) return;
    GroupFile file(kFGA, "YQWFGA");
    if (file.begin(errmes)) file.put(vnfga, NVNFGA, errmes);
}

void yqarfga(bool readBack, Status& errmes)
{
    dalfga(errmes);
    allfga(std::max(NVNFGA, 1), errmes);
    if (errmes.failed()) return peret("YQARFGA");
    if (!readBack || !shared(kFGA)) return;
    GroupFile file(kFGA, "YQARFGA");
    int32_t total = 0;
    if (file.begin(errmes) && file.get(vnfga, total, errmes)) NVNFGA = total;
}

void yqwdmv(Status& errmes)
{
    if (shared(kMV)) {
        GroupFile file(kMV, "YQWDMV");
        if (!file.begin(errmes)) return;
        for (Vec<float>* v : {&mvmaxp, &mvmaxc, &mvmeap, &mvmeac}) {
            if (!file.put(*v, NMVUSE, errmes)) return;
        }
        if (!file.put(mvsint, NMVUSE, errmes) || !file.put(mvxtpc, NMVUSE, errmes)) return;
    }
    freeMaxMean();
}

void yqarmv(bool readBack, Status& errmes)
{
    freeMaxMean();
    if (!allocateMaxMean(std::max(NMVUSE, 1), "YQARMV", errmes)) return;
    if (!readBack || !shared(kMV)) return;
    GroupFile file(kMV, "YQARMV");
    if (!file.begin(errmes)) return;
    int32_t total = 0;
    for (Vec<float>* v : {&mvmaxp, &mvmaxc, &mvmeap, &mvmeac}) {
        if (!file.get(*v, total, errmes)) return;
    }
    if (file.get(mvsint, total, errmes)) file.get(mvxtpc, total, errmes);
}

void yqwdsol1(int32_t count, TextView method, Status& errmes)
{
    if (!shared(kSOL1)) return;  // the group has no work file
    const bool withLast = gm(method);
    GroupFile file(kSOL1, "YQWDSOL1");
    if (!(file.begin(errmes) && file.put(fulsol, count, errmes) && file.put(cpmsol, count, errmes))) return;
    for (int64_t j = 1; withLast && j <= lstsol.extent(2); ++j) {
        if (!file.put(columnOf(lstsol, j), count, errmes)) return;
    }
    fulsol.deallocate();
    cpmsol.deallocate();
    if (withLast) lstsol.deallocate();
}

void yqarsol1(bool readBack, int32_t& count, TextView method, Status& errmes)
{
    if (!shared(kSOL1)) return;
    const bool withLast = gm(method);
    fulsol.deallocate();
    cpmsol.deallocate();
    if (withLast) lstsol.deallocate();
    if (!allocateSol1(withLast, "YQARSOL1", errmes) || !readBack) return;
    GroupFile file(kSOL1, "YQARSOL1");
    if (!(file.begin(errmes) && file.get(fulsol, count, errmes) && file.get(cpmsol, count, errmes))) return;
    for (int64_t j = 1; withLast && j <= lstsol.extent(2); ++j) {
        if (!file.get(columnOf(lstsol, j), count, errmes)) return;
    }
}

void yqwdmstsol(int32_t count, bool list, int32_t NMSTSL, Status& errmes)
{
    if (!listMstsol(list, "YQWDMSTSOL", errmes) || !shared(kMSTSOL)) return;
    GroupFile file(kMSTSOL, "YQWDMSTSOL");
    if (!file.begin(errmes)) return;
    for (int64_t j = 1; j <= mstsol.extent(2); ++j) {
        for (int64_t k = 1; k <= mstsol.extent(3); ++k) {
            if (!file.put(columnOf(mstsol, j, k), count, errmes)) return;
        }
    }
    allocateMstsol(1, NMSTSL, "YQWDMSTSOL", errmes);
}

void yqarmstsol(bool readBack, int32_t& count, bool list, int32_t NMSTSL, Status& errmes)
{
    if (shared(kMSTSOL)) {
        if (!allocateMstsol(MBNCOL, NMSTSL, "YQARMSTSOL", errmes)) return;
        if (readBack) {
            GroupFile file(kMSTSOL, "YQARMSTSOL");
            if (!file.begin(errmes)) return;
            for (int64_t j = 1; j <= mstsol.extent(2); ++j) {
                for (int64_t k = 1; k <= mstsol.extent(3); ++k) {
                    if (!file.get(columnOf(mstsol, j, k), count, errmes)) return;
                }
            }
        }
    }
    listMstsol(list, "YQARMSTSOL", errmes);
}

void readpartmstsol(int32_t j, int32_t k, int32_t workLength, VecView<float> work, int32_t NMSTSL, Status& errmes)
{
    auto fault = [&](TextView text) {
        zkpger(0);
        errmes = text;
        peretm("ReadPartMSTSOL", errmes);
    };
    if (workLength < TBCOL || work.size() < TBCOL) return fault("E-DimWorkArray is too small");
    const int32_t solutions = std::max(NMSTSL, 1);
    if (j < 1 || j > NSUBTO + 1 || j > subtotalColumns() || k < 1 || k > solutions)
        return fault("E-ThisSubto or ThisMSTSL out of expected range");
    if (shared(kMSTSOL)) {
        GroupFile file(kMSTSOL, "ReadPartMSTSOL");
        if (!file.begin(errmes)) return;
        const VecView<float> room = vecView(work.data(), std::min<int64_t>(workLength, work.size()));
        const int64_t runs = (static_cast<int64_t>(j) - 1) * solutions + k;  // columns are saved j outer, k inner
        int32_t total = 0;
        for (int64_t run = 1; run <= runs; ++run) {
            if (!file.get(room, total, errmes)) return;
        }
        TBCOL = total;
        return;
    }
    if (TBCOL > mstsol.extent(1) || j > mstsol.extent(2) || k > mstsol.extent(3))
        return fault("E-ThisSubto or ThisMSTSL out of expected range");
    const VecView<float> column = columnOf(mstsol, j, k);
    std::copy_n(column.data(), std::max(TBCOL, 0), work.data());
}

void yqwdsimwk(int32_t TOTCOL, bool write, Status& errmes)
{
    if (!shared(kSIMWK)) return;
    GroupFile file(kSIMWK, "YQWDSIMWK");
    if (write) {
        if (!file.begin(errmes)) return;
        if (TLVAL > 0 && !(file.put(prelev, TLVAL, errmes) && file.put(pstlev, TLVAL, errmes) &&
                           file.put(prelvi, TLVAL, errmes) && file.put(pstlvi, TLVAL, errmes)))
            return;
    }
    if (!allocateLevels(1, "YQWDSIMWK", errmes)) return;
    if (write && !(file.put(endsol, TBCOL, errmes) && file.put(pndsol, TBCOL, errmes))) return;
    endsol.deallocate();
    pndsol.deallocate();
    if (write && !putColumnArrays(file, TOTCOL, errmes)) return;
    freeColumnArrays();
}

void yqarsimwk(int32_t TOTCOL, Status& errmes)
{
    if (!shared(kSIMWK)) return;
    GroupFile file(kSIMWK, "YQARSIMWK");
    if (!file.begin(errmes) || !allocateLevels(std::max(TLVAL, 1), "YQARSIMWK", errmes)) return;
    int32_t total = 0;
    if (TLVAL > 0) {
        for (Vec<float>* v : {&prelev, &pstlev, &prelvi, &pstlvi}) {
            if (!file.get(*v, total, errmes) || !file.expect(total, TLVAL, "E-NHERE,TLVAL problem", errmes)) return;
        }
    }
    endsol.deallocate();
    pndsol.deallocate();
    Allocation solution;
    solution.vec(endsol, MBNCOL);
    solution.vec(pndsol, MBNCOL);
    if (!finished(solution, "YQARSIMWK", errmes)) return;
    for (Vec<float>* v : {&endsol, &pndsol}) {
        if (!file.get(*v, total, errmes) || !file.expect(total, TBCOL, "E-NHERE,TBCOL problem", errmes)) return;
    }
    freeColumnArrays();
    Allocation columns;
    allocateColumnArrays(columns, MMNCOL);
    if (!finished(columns, "YQARSIMWK", errmes)) return;
    constexpr TextView kColumnFault = "E-NHERE,TOTCOL problem";
    if (!file.get(lhsmap, total, errmes) || !file.expect(total, TOTCOL, kColumnFault, errmes)) return;
    if (!file.get(cpfsol, total, errmes) || !file.expect(total, TOTCOL, kColumnFault, errmes)) return;
    if (!file.get(cpxnap, total, errmes) || !file.expect(total, TOTCOL, kColumnFault, errmes)) return;
    if (!file.get(cpshap, total, errmes)) return;
    file.expect(total, TOTCOL, kColumnFault, errmes);
}

}  // namespace zvinc5
