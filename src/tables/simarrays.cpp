// The simulation arrays of `zvinc5` whose extents follow from the closure and the set
// sizes: shocks and closure lists, solution vectors, the per-row and per-column arrays of
// the condensed system, levels values, multi-step solutions, scale factors, LU and
// refinement work space and Newton error terms. Each allocator records its n as the
// array's length; most refuse an array that is allocated already, the four that the
// simulation driver calls again (allsrw, alllva, all_scal, all_sim1) free it first.
// Five groups of them can be parked on their work files while other data need the memory
// (memory sharing): FGA, MV, SOL1, MSTSOL and SIMWK, whose switches and units are in
// `YqmemwfGroupsRecord`. Each operation is handed the records it works on: the simulation
// arrays, the closure columns where the arrays are theirs, and the sharing groups. S
// (`MSUBTO`) and MMNROW are read from the simulation record; the multi-step solutions
// (NMSTSL) that size `mstsol` come from the caller.
#include <algorithm>
#include <array>
#include <cstdint>
#include <new>
#include <stdexcept>

#include "foundation/closing.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/msgarrays.h"
#include "foundation/platform.h"
#include "harray/arrays7.h"
#include "harray/harray.h"
#include "tables/memory.h"

namespace zvinc5 {
namespace {

// Gives each array its extent; `stat` becomes nonzero at the first failure.
struct Allocation {
    int stat = 0;
    template <class T, int R>
    void array(Array<T, R>& a, const std::array<int64_t, R>& extents, T fill = T())
    {
        // After a failure the remaining requests do nothing, so the first error code survives and
        // a whole list of arrays can be requested with one test at the end. Arrays obtained before
        // the failure stay allocated.
        if (stat == 0) stat = a.allocate(extents, fill);
    }
    template <class T>
    void vec(Vec<T>& a, int64_t n, T fill = T())
    {
        // A negative length is taken as zero.
        array<T, 1>(a, {std::max<int64_t>(n, 0)}, fill);
    }
    void text(TextArray& a, int width, int64_t n)
    {
        if (stat != 0) return;
        // The text array takes its length as int, so a larger count is reported as a failed
        // allocation instead of being cut down by the cast. A product such as 100,000,000 columns
        // by 30 exceeds 2,147,483,647 and ends here.
        if (n > INT32_MAX) {
            stat = 1;
            return;
        }
        // Text arrays report lack of memory by exception; it is turned into the same code that the
        // numeric arrays return.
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
    // No allocation has been tried at this point, so a code of 1 is passed to the report to stand
    // for the failure.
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
    // The caller tests one array on behalf of the whole set, so the arrays of a set must be
    // allocated and released together. When the request is refused or fails, the length variable
    // keeps its old value.
    if (refuseAllocated(allocated, trace, errmes)) return;
    Allocation a;
    arrays(a);
    if (finished(a, trace, errmes)) length = n;
}

// Shared by allmv and the reload of the MV group, so that both create the same six arrays with the
// same shapes.
void maxMeanArrays(Allocation& a, Zvinc5SimulationRecord& simulation, int64_t n)
{
    for (Vec<float>* v : {&simulation.mvmaxp, &simulation.mvmaxc, &simulation.mvmeap, &simulation.mvmeac})
        a.vec(*v, n);
    a.vec(simulation.mvsint, n);
    a.text(simulation.mvxtpc, 1, n);
}

int64_t subtotalColumns(const Zvinc5SimulationRecord& simulation)
{
    // The result is one more than the number of subtotals, with a negative MSUBTO taken as zero:
    // MSUBTO of 4 gives 5 columns. Widening before the addition keeps it from overflowing.
    return static_cast<int64_t>(std::max(simulation.MSUBTO, 0)) + 1;
}

// The ten per-column arrays that the SIMWK group releases and re-creates.
void allocateColumnArrays(Allocation& a, ClosureColumns& closure, Zvinc5SimulationRecord& simulation, int64_t n)
{
    // The arrays colptr and shenv are left out of this list, since they stay in memory while the
    // SIMWK group is released.
    for (Vec<float>* v : {&closure.xshock, &closure.xshoc2, &closure.xshoc3}) a.vec(*v, n);
    a.vec(closure.lhsmap, n);
    a.vec(simulation.cpfsol, n);
    for (TextArray* t : {&closure.env, &closure.bgset1, &closure.sbset1, &closure.cpxnap, &closure.cpshap})
        a.text(*t, 1, n);
}

void freeLevels(Zvinc5SimulationRecord& simulation)
{
    for (Vec<float>* a : {&simulation.prelev, &simulation.pstlev, &simulation.prelvi, &simulation.pstlvi})
        a->deallocate();
}
void freeMaxMean(Zvinc5SimulationRecord& simulation)
{
    for (Vec<float>* a : {&simulation.mvmaxp, &simulation.mvmaxc, &simulation.mvmeap, &simulation.mvmeac})
        a->deallocate();
    simulation.mvsint.deallocate();
    // Text arrays are released by assigning an empty one.
    simulation.mvxtpc = TextArray();
}
void freeSim1(Zvinc5SimulationRecord& simulation)
{
    for (Vec<float>* a : {&simulation.rhs, &simulation.itrefy, &simulation.itrefr, &simulation.itrfar})
        a->deallocate();
    simulation.itrfdr.deallocate();
    simulation.iww.deallocate();
    simulation.ikeep1.deallocate();
}

}  // namespace

void allsh(ClosureColumns& closure, Zvinc5SimulationRecord& simulation, int32_t n, Status& errmes)
{
    allocateNew(closure.shock.allocated(), "ALLSH", n, simulation.MMSHK,
                [&](Allocation& a) { a.vec(closure.shock, n); }, errmes);
}

void allmli(ClosureColumns& closure, Zvinc5SimulationRecord& simulation, int32_t n, Status& errmes)
{
    // Here exlst answers for all four lists, which have the same length.
    allocateNew(closure.exlst.allocated(), "ALLMLI", n, simulation.MMLIST, [&](Allocation& a) {
        for (Vec<int32_t>* v : {&closure.exlst, &closure.endlst, &closure.shlst, &closure.sblist}) a.vec(*v, n);
    }, errmes);
}

void allbnc(Zvinc5SimulationRecord& simulation, int32_t n, Status& errmes)
{
    // The recorded MBNCOL is used again later: it sizes the SOL1 and MSTSOL arrays, endsol and
    // pndsol when they are brought back from their work files.
    allocateNew(simulation.endsol.allocated(), "ALLBNC", n, simulation.MBNCOL, [&](Allocation& a) {
        a.vec(simulation.endsol, n);
        a.vec(simulation.pndsol, n);
    }, errmes);
}

void allmnr(ClosureColumns& closure, Zvinc5SimulationRecord& simulation, int32_t n, Status& errmes)
{
    // MSUBTO must be set before this call, as it fixes the second extent. The MMNROW recorded here
    // sizes rhs in all_sim1, so this call has to come before that one.
    allocateNew(closure.cumcol.allocated(), "ALLMNR", n, simulation.MMNROW, [&](Allocation& a) {
        a.array(closure.cumcol, {std::max<int64_t>(n, 0), subtotalColumns(simulation)});
    }, errmes);
}

void allmnc(ClosureColumns& closure, Zvinc5SimulationRecord& simulation, int32_t n, Status& errmes)
{
    allocateNew(closure.colptr.allocated(), "ALLMNC", n, simulation.MMNCOL, [&](Allocation& a) {
        // One element longer than the number of columns; with n of zero or less a single element
        // remains.
        a.vec(closure.colptr, static_cast<int64_t>(std::max(n, 0)) + 1);
        allocateColumnArrays(a, closure, simulation, n);
        // A flat array with one letter for each column and subtotal: n of 100 and MSUBTO of 2 give
        // 300 letters. The product is formed in 64 bits and checked against the int limit in
        // Allocation::text.
        a.text(closure.shenv, 1, std::max<int64_t>(n, 0) * subtotalColumns(simulation));
    }, errmes);
}

void allsrw(Zvinc5SimulationRecord& simulation, int32_t n, Status& errmes)
{
    // Released first because the simulation driver calls this again with other lengths.
    simulation.simrw.deallocate();
    Allocation a;
    a.vec(simulation.simrw, n);
    if (finished(a, "ALLSRW", errmes)) simulation.MMSRW = n;
}

// A fresh array holds zeros, which serves whether or not zeroing is asked.
void alllva(Zvinc5SimulationRecord& simulation, int32_t n, bool /*zero*/, Status& errmes)
{
    // The four levels arrays are replaced together and their old contents are lost. The SIMWK
    // group uses this both to shrink them to one element and to bring them back at full length.
    freeLevels(simulation);
    Allocation a;
    for (Vec<float>* v : {&simulation.prelev, &simulation.pstlev, &simulation.prelvi, &simulation.pstlvi}) a.vec(*v, n);
    if (finished(a, "ALLLVA", errmes)) simulation.MMLVAL = n;
}

void allfga(Zvinc5SimulationRecord& simulation, int32_t n, Status& errmes)
{
    // Whether the array exists is kept in a separate flag, vnfgaAllocated, which dalfga must clear
    // before this can be called again.
    allocateNew(simulation.vnfgaAllocated, "ALLFGA", n, simulation.MMFGA,
                [&](Allocation& a) { a.text(simulation.vnfga, 6, n); }, errmes);
    // The flag is set only after success, so a failed attempt can be repeated.
    if (!errmes.failed()) simulation.vnfgaAllocated = true;
}

void allmv(Zvinc5SimulationRecord& simulation, int32_t n, Status& errmes)
{
    allocateNew(simulation.mvmaxp.allocated(), "ALLMV", n, simulation.MMMV,
                [&](Allocation& a) { maxMeanArrays(a, simulation, n); }, errmes);
}

void all_levres(Zvinc5SimulationRecord& simulation, int32_t n, Status& errmes)
{
    allocateNew(simulation.levres.allocated(), "ALL_LEVRES", n, simulation.MMLEVR,
                [&](Allocation& a) { a.vec(simulation.levres, n); }, errmes);
}

void all_sol1(Zvinc5SimulationRecord& simulation, int32_t n, Status& errmes)
{
    // The arrays fulsol and cpmsol travel together through the SOL1 group, so they are created as
    // a pair with fulsol tested for both.
    allocateNew(simulation.fulsol.allocated(), "ALL_SOL1", n, simulation.MMSOL1, [&](Allocation& a) {
        a.vec(simulation.fulsol, n);
        a.vec(simulation.cpmsol, n);
    }, errmes);
}

void all_lstsol(Zvinc5SimulationRecord& simulation, int32_t n, Status& errmes)
{
    allocateNew(simulation.lstsol.allocated(), "ALL_LSTSOL", n, simulation.MMLSTS, [&](Allocation& a) {
        // One column for the full solution and one for each subtotal, the same count that cumcol
        // and mstsol use.
        a.array(simulation.lstsol, {std::max<int64_t>(n, 0), subtotalColumns(simulation)});
    }, errmes);
}

void all_mstsol(Zvinc5SimulationRecord& simulation, int32_t n, int32_t NMSTSL, int32_t userSolutions, Status& errmes)
{
    // Tested before the maximum below is taken, since a valid userSolutions would otherwise hide a
    // bad NMSTSL.
    if (NMSTSL < 1) {
        return fault::fail("ALL_MSTSOL", "E-Unexpected NMSTSL", errmes, fault::internal);
    }
    // During the approximate complementarity run (one Euler solution) the array is made for
    // the user's solutions, which the accurate run of the same allocation takes.
    const int32_t solutions = std::max(NMSTSL, userSolutions);
    // With NMSTSL of 1 and userSolutions of 3 the third extent is 3. That extent is read back
    // later by sharedSolutions, so it also decides how many runs the work file holds.
    allocateNew(simulation.mstsol.allocated(), "ALL_MSTSOL", n, simulation.MMMSTS, [&](Allocation& a) {
        a.array(simulation.mstsol,
                {std::max<int64_t>(n, 0), subtotalColumns(simulation), static_cast<int64_t>(solutions)});
    }, errmes);
}

void all_scal(Zvinc5SimulationRecord& simulation, int32_t n, Status& errmes)
{
    simulation.rscal.deallocate();
    simulation.cscal.deallocate();
    Allocation a;
    a.vec(simulation.rscal, n);
    a.vec(simulation.cscal, n);
    if (finished(a, "ALL_SCAL", errmes)) simulation.MMSCAL = n;
}

void all_sim1(Zvinc5SimulationRecord& simulation, int32_t n, Status& errmes)
{
    // All the arrays are replaced on each call, so nothing from an earlier factorization or
    // refinement carries over.
    freeSim1(simulation);
    const int64_t m = std::max<int64_t>(n, 0);
    Allocation a;
    // The right-hand side follows the number of rows recorded by allmnr, not n; the other arrays
    // follow n.
    a.vec(simulation.rhs, simulation.MMNROW);
    for (Vec<float>* v : {&simulation.itrefy, &simulation.itrefr, &simulation.itrfar}) a.vec(*v, m);
    a.vec(simulation.itrfdr, m);
    // The lengths are formed in 64 bits because the factors can carry them past the int32 range: n
    // of 300,000,000 gives 2,700,000,000 here. For n of 1000 the two arrays hold 9000 and 10007
    // elements.
    a.vec(simulation.iww, 9 * m);
    a.vec(simulation.ikeep1, 10 * m + 7);
    if (finished(a, "ALL_SIM1", errmes)) simulation.MMSIM1 = n;
}

void all_newterr(Zvinc5SimulationRecord& simulation, int32_t n, Status& errmes)
{
    allocateNew(simulation.NewtErr.allocated(), "ALL_NewtErr", n, simulation.MMNEWT,
                [&](Allocation& a) { a.vec(simulation.NewtErr, n); }, errmes);
}

void dalfga(Zvinc5SimulationRecord& simulation, Status&)
{
    // The array and its flag change together; allfga relies on the flag alone.
    simulation.vnfga = TextArray();
    simulation.vnfgaAllocated = false;
}
void dallmv(Zvinc5SimulationRecord& simulation, Status&) { freeMaxMean(simulation); }
void dall_sol1(Zvinc5SimulationRecord& simulation, Status&)
{
    simulation.fulsol.deallocate();
    simulation.cpmsol.deallocate();
}
void dall_lstsol(Zvinc5SimulationRecord& simulation, Status&) { simulation.lstsol.deallocate(); }
void dall_mstsol(Zvinc5SimulationRecord& simulation, Status&)
{
    simulation.mstsol.deallocate();
    // The recorded length goes back to zero here, whereas the other release functions leave theirs
    // as they were.
    simulation.MMMSTS = 0;
}
void dallbnc(Zvinc5SimulationRecord& simulation, Status&)
{
    simulation.endsol.deallocate();
    simulation.pndsol.deallocate();
}
void dall_levres(Zvinc5SimulationRecord& simulation, Status&) { simulation.levres.deallocate(); }
void dall_newterr(Zvinc5SimulationRecord& simulation, Status&) { simulation.NewtErr.deallocate(); }

// --- Memory-sharing work files --------------------------------------------------------------
// A shared group is written to its own work file (one generation: every save rewinds it
// first) as runs of blocked records, and read back in the same order.

namespace {

// A group takes part in sharing when its switch is not zero; otherwise most of the save and reload
// functions leave its arrays in memory.
bool shared(const YqmemwfGroupsRecord& sharing, MemoryShareGroup g) { return sharing.group[g].on != 0; }

// The work file of one group with the record limits of its runs; every failure of a
// callee adds the trace line of the operation.
class GroupFile {
public:
    // The file carries no names or positions, so a reader must ask for the runs in exactly the
    // order in which they were put. Call begin before the first put or get of an operation.
    GroupFile(const YqmemwfGroupsRecord& sharing, MemoryShareGroup g, TextView trace)
        : unit_(sharing.group[g].unit), trace_(trace)
    {
    }

    // Gets the record limits and rewinds the file.
    bool begin(Status& errmes)
    {
        // The limits are fetched before the rewind and each step runs only if the one before
        // succeeded. They set the record length for put; get does not use them.
        zkbnf1("mmrlr", reals_, errmes);
        if (!errmes.failed()) zkbnf1("mmrli", integers_, errmes);
        if (!errmes.failed()) zkbnf1("mmrlch", characters_, errmes);
        if (!errmes.failed()) zkrew(unit_, errmes);
        return ok(errmes);
    }
    bool put(VecView<float> v, int32_t count, Status& errmes)
    {
        // Writes the first count elements, which may be fewer than the array holds.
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
        // The number of elements in the run comes back in total, and each caller decides whether
        // to compare it with what it expected.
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
        // A mismatch means that the counts changed between save and reload or that the runs were
        // read out of order.
        if (total == expected) return true;
        return fault::refused(trace_, text, errmes, fault::internal);
    }

private:
    template <class T>
    static int32_t extent(VecView<T> v)
    {
        // The record functions take 32-bit lengths, so a longer array is presented as if it ended
        // at the limit.
        return static_cast<int32_t>(std::min<int64_t>(v.size(), INT32_MAX));
    }
    bool ok(const Status& errmes)
    {
        if (!errmes.failed()) return true;
        // Adds the operation's name to the trace, so callers only have to return when put or get
        // gives false.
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
    // The first index runs fastest and k slowest. With extents 10, 3 and 2, column (2, 2) starts
    // after (1 * 3 + 1) * 10 = 40 elements. The result is a view, so reading into it fills the
    // array directly.
    return vecView(a.data() + ((k - 1) * a.extent(2) + (j - 1)) * a.extent(1), a.extent(1));
}

// Compares only the first five characters. The answer decides whether lstsol belongs to the SOL1
// group, so a save and its reload must be given the same method.
bool gm(TextView method) { return sameText(method.sub(1, 5), "gragg") || sameText(method.sub(1, 5), "midpt"); }

bool allocateMaxMean(Zvinc5SimulationRecord& simulation, int64_t n, TextView trace, Status& errmes)
{
    // Neither refuses existing arrays nor changes MMMV; yqarmv frees the old arrays before calling
    // it.
    Allocation a;
    maxMeanArrays(a, simulation, n);
    return finished(a, trace, errmes);
}

// The SOL1 group released: the solutions, and with `withLast` the last solutions too.
void freeSol1(Zvinc5SimulationRecord& simulation, bool withLast)
{
    simulation.fulsol.deallocate();
    simulation.cpmsol.deallocate();
    if (withLast) simulation.lstsol.deallocate();
}

// The SOL1 group's arrays in their order on the work file, each handed to `transfer` (a
// write or a read) until one fails: the solutions, then with `withLast` the columns of the
// last solutions.
template <class Transfer>
bool transferSol1(Zvinc5SimulationRecord& simulation, bool withLast, Transfer transfer)
{
    // Both directions go through this one function, so the order of the runs cannot differ between
    // save and reload.
    if (!transfer(simulation.fulsol) || !transfer(simulation.cpmsol)) return false;
    for (int64_t j = 1; withLast && j <= simulation.lstsol.extent(2); ++j) {
        if (!transfer(columnOf(simulation.lstsol, j))) return false;
    }
    return true;
}

bool allocateSol1(Zvinc5SimulationRecord& simulation, bool withLast, TextView trace, Status& errmes)
{
    Allocation a;
    // The arrays come back at the full MBNCOL length, even when the saved runs are shorter.
    a.vec(simulation.fulsol, simulation.MBNCOL);
    a.vec(simulation.cpmsol, simulation.MBNCOL);
    if (withLast)
        a.array(simulation.lstsol, {std::max<int64_t>(simulation.MBNCOL, 0), subtotalColumns(simulation)});
    return finished(a, trace, errmes);
}

bool allocateMstsol(Zvinc5SimulationRecord& simulation, int64_t rows, int32_t NMSTSL, TextView trace, Status& errmes)
{
    // The old array goes first, so that the two are not in memory at once. The caller must
    // therefore work out the number of solutions from the old extents before this call.
    simulation.mstsol.deallocate();
    Allocation a;
    a.array(simulation.mstsol, {std::max<int64_t>(rows, 0), subtotalColumns(simulation),
                                static_cast<int64_t>(std::max(NMSTSL, 1))});
    return finished(a, trace, errmes);
}

// The solutions a shared `mstsol` keeps on its work file: at least the run's, and never
// fewer than the array was made with, so that the approximate complementarity run (one
// solution) and the accurate run after it (the user's) write and read one layout.
int32_t sharedSolutions(const Zvinc5SimulationRecord& simulation, int32_t NMSTSL)
{
    // For an array made with 3 solutions and a run with NMSTSL of 1 the result is 3. This works
    // only while the third extent is preserved, which is why yqwdmstsol leaves a small array
    // behind.
    return static_cast<int32_t>(std::max<int64_t>(std::max(NMSTSL, 1), simulation.mstsol.extent(3)));
}

bool listMstsol(Array<float, 3>& mstsol, bool list, TextView trace, Status& errmes)
{
    if (!list) return true;
    // The whole array is listed as one vector in storage order, cut off at the int32 limit.
    const int32_t n = static_cast<int32_t>(std::min<int64_t>(mstsol.size(), INT32_MAX));
    zktoar("t", 0, n, vecView(mstsol.data(), n), 1, n, 1, errmes);
    if (!errmes.failed()) return true;
    peret(trace);
    return false;
}

bool allocateLevels(Zvinc5SimulationRecord& simulation, int32_t n, TextView trace, Status& errmes)
{
    // This also sets MMLVAL, so after the shrink in yqwdsimwk the recorded length is 1 until the
    // levels are brought back.
    alllva(simulation, n, false, errmes);
    if (!errmes.failed()) return true;
    peret(trace);
    return false;
}

// The per-column arrays the SIMWK group saves: lhsmap, cpfsol, cpxnap, cpshap.
bool putColumnArrays(GroupFile& file, const ClosureColumns& closure, const Zvinc5SimulationRecord& simulation,
                     int32_t count, Status& errmes)
{
    // Four of the ten per-column arrays are saved, in the order in which yqarsimwk reads them. The
    // other six are created afresh on reload and do not keep their values.
    return file.put(closure.lhsmap, count, errmes) && file.put(simulation.cpfsol, count, errmes) &&
           file.put(closure.cpxnap, count, errmes) && file.put(closure.cpshap, count, errmes);
}

void freeColumnArrays(ClosureColumns& closure, Zvinc5SimulationRecord& simulation)
{
    // Releases the same ten arrays that allocateColumnArrays creates; an array added to one list
    // must be added to the other.
    for (Vec<float>* v : {&closure.xshock, &closure.xshoc2, &closure.xshoc3, &simulation.cpfsol}) v->deallocate();
    closure.lhsmap.deallocate();
    for (TextArray* t : {&closure.env, &closure.bgset1, &closure.sbset1, &closure.cpxnap, &closure.cpshap})
        *t = TextArray();
}

}  // namespace

void yqwfga(const YqmemwfGroupsRecord& sharing, const Zvinc5SimulationRecord& simulation, Status& errmes)
{
    // Only the first NVNFGA names are written, and the array stays allocated. Its release is left
    // to yqarfga.
    if (!shared(sharing, kFGA)) return;
    GroupFile file(sharing, kFGA, "YQWFGA");
    if (file.begin(errmes)) file.put(simulation.vnfga, simulation.NVNFGA, errmes);
}

void yqarfga(const YqmemwfGroupsRecord& sharing, Zvinc5SimulationRecord& simulation, bool readBack, Status& errmes)
{
    // The array is replaced whether or not the group is shared, and the release must come first
    // because allfga refuses an array that is already allocated.
    dalfga(simulation, errmes);
    allfga(simulation, std::max(simulation.NVNFGA, 1), errmes);
    if (failed("YQARFGA", errmes)) return;
    if (!readBack || !shared(sharing, kFGA)) return;
    GroupFile file(sharing, kFGA, "YQARFGA");
    int32_t total = 0;
    // The count follows what was found on the file, which keeps it in step with the names just
    // read.
    if (file.begin(errmes) && file.get(simulation.vnfga, total, errmes)) simulation.NVNFGA = total;
}

void yqwdmv(const YqmemwfGroupsRecord& sharing, Zvinc5SimulationRecord& simulation, Status& errmes)
{
    if (shared(sharing, kMV)) {
        GroupFile file(sharing, kMV, "YQWDMV");
        if (!file.begin(errmes)) return;
        // Six runs of NMVUSE elements each: four real, then mvsint, then mvxtpc. The reload in
        // yqarmv depends on this order.
        for (Vec<float>* v : {&simulation.mvmaxp, &simulation.mvmaxc, &simulation.mvmeap, &simulation.mvmeac}) {
            if (!file.put(*v, simulation.NMVUSE, errmes)) return;
        }
        if (!file.put(simulation.mvsint, simulation.NMVUSE, errmes) ||
            !file.put(simulation.mvxtpc, simulation.NMVUSE, errmes))
            return;
    }
    // Reached without sharing too, in which case the values are dropped without being saved. After
    // a failed write the function has already returned and the arrays remain.
    freeMaxMean(simulation);
}

void yqarmv(const YqmemwfGroupsRecord& sharing, Zvinc5SimulationRecord& simulation, bool readBack, Status& errmes)
{
    freeMaxMean(simulation);
    // At least one element is allocated, so the arrays exist even when no values are in use.
    if (!allocateMaxMean(simulation, std::max(simulation.NMVUSE, 1), "YQARMV", errmes)) return;
    if (!readBack || !shared(sharing, kMV)) return;
    GroupFile file(sharing, kMV, "YQARMV");
    if (!file.begin(errmes)) return;
    int32_t total = 0;
    for (Vec<float>* v : {&simulation.mvmaxp, &simulation.mvmaxc, &simulation.mvmeap, &simulation.mvmeac}) {
        if (!file.get(*v, total, errmes)) return;
    }
    if (file.get(simulation.mvsint, total, errmes)) file.get(simulation.mvxtpc, total, errmes);
}

void yqwdsol1(const YqmemwfGroupsRecord& sharing, Zvinc5SimulationRecord& simulation, int32_t count, TextView method,
              Status& errmes)
{
    if (!shared(sharing, kSOL1)) return;  // the group has no work file
    const bool withLast = gm(method);
    GroupFile file(sharing, kSOL1, "YQWDSOL1");
    const auto put = [&](VecView<float> v) { return file.put(v, count, errmes); };
    // The memory is given up only after all runs are written; a failed write leaves the solutions
    // in place.
    if (!file.begin(errmes) || !transferSol1(simulation, withLast, put)) return;
    freeSol1(simulation, withLast);
}

void yqarsol1(const YqmemwfGroupsRecord& sharing, Zvinc5SimulationRecord& simulation, bool readBack, int32_t& count,
              TextView method, Status& errmes)
{
    // Without sharing the solutions never left memory, so neither they nor count may be touched.
    if (!shared(sharing, kSOL1)) return;
    const bool withLast = gm(method);
    freeSol1(simulation, withLast);
    if (!allocateSol1(simulation, withLast, "YQARSOL1", errmes) || !readBack) return;
    GroupFile file(sharing, kSOL1, "YQARSOL1");
    // Each run overwrites count, so on return it holds the length of the last run read.
    const auto get = [&](VecView<float> v) { return file.get(v, count, errmes); };
    if (file.begin(errmes)) transferSol1(simulation, withLast, get);
}

void yqwdmstsol(const YqmemwfGroupsRecord& sharing, Zvinc5SimulationRecord& simulation, int32_t count, bool list,
                int32_t NMSTSL, Status& errmes)
{
    Array<float, 3>& mstsol = simulation.mstsol;
    // The listing is made even when the group is not shared, and before the array is cut down.
    if (!listMstsol(mstsol, list, "YQWDMSTSOL", errmes) || !shared(sharing, kMSTSOL)) return;
    GroupFile file(sharing, kMSTSOL, "YQWDMSTSOL");
    if (!file.begin(errmes)) return;
    // The subtotal index is outermost on the file although k is outermost in memory. Both
    // yqarmstsol and the run count in readpartmstsol depend on this order.
    for (int64_t j = 1; j <= mstsol.extent(2); ++j) {
        for (int64_t k = 1; k <= mstsol.extent(3); ++k) {
            if (!file.put(columnOf(mstsol, j, k), count, errmes)) return;
        }
    }
    // One row is kept instead of nothing, so that the third extent still tells sharedSolutions how
    // many solutions the file holds. The argument is worked out before the old array is released.
    allocateMstsol(simulation, 1, sharedSolutions(simulation, NMSTSL), "YQWDMSTSOL", errmes);
}

void yqarmstsol(const YqmemwfGroupsRecord& sharing, Zvinc5SimulationRecord& simulation, bool readBack, int32_t& count,
                bool list, int32_t NMSTSL, Status& errmes)
{
    Array<float, 3>& mstsol = simulation.mstsol;
    if (shared(sharing, kMSTSOL)) {
        // The number of solutions comes from the extent of the small array left by yqwdmstsol, so
        // the loops below match the runs on the file. Without readBack the caller gets a fresh
        // array and count is unchanged.
        if (!allocateMstsol(simulation, simulation.MBNCOL, sharedSolutions(simulation, NMSTSL), "YQARMSTSOL", errmes))
            return;
        if (readBack) {
            GroupFile file(sharing, kMSTSOL, "YQARMSTSOL");
            if (!file.begin(errmes)) return;
            for (int64_t j = 1; j <= mstsol.extent(2); ++j) {
                for (int64_t k = 1; k <= mstsol.extent(3); ++k) {
                    if (!file.get(columnOf(mstsol, j, k), count, errmes)) return;
                }
            }
        }
    }
    // Listed last, so that values just read back are shown; an unshared array is listed as it
    // stands.
    listMstsol(mstsol, list, "YQARMSTSOL", errmes);
}

void readpartmstsol(const YqmemwfGroupsRecord& sharing, Zvinc5SimulationRecord& simulation, int32_t j, int32_t k,
                    int32_t workLength, VecView<float> work, int32_t NMSTSL, Status& errmes)
{
    constexpr TextView kName("ReadPartMSTSOL");
    // Both the stated length and the actual size of the work array must hold TBCOL elements.
    if (workLength < simulation.TBCOL || work.size() < simulation.TBCOL)
        return fault::fail(kName, "E-DimWorkArray is too small", errmes, fault::internal);
    const int32_t solutions = std::max(NMSTSL, 1);
    // The subtotal index has to fit both the subtotals in use and the columns allocated, while k
    // is held to the run's own solutions, which may be fewer than the file keeps.
    if (j < 1 || j > simulation.NSUBTO + 1 || j > subtotalColumns(simulation) || k < 1 || k > solutions)
        return fault::fail(kName, "E-ThisSubto or ThisMSTSL out of expected range", errmes, fault::internal);
    if (shared(sharing, kMSTSOL)) {
        GroupFile file(sharing, kMSTSOL, "ReadPartMSTSOL");
        if (!file.begin(errmes)) return;
        const VecView<float> room = vecView(work.data(), std::min<int64_t>(workLength, work.size()));
        // Columns are saved j outer, k inner.
        const int64_t runs = (static_cast<int64_t>(j) - 1) * sharedSolutions(simulation, NMSTSL) + k;
        int32_t total = 0;
        // The runs can only be read in sequence, so the ones before the wanted column are read
        // into the same room and overwritten. With 3 solutions on the file, column j = 2, k = 1 is
        // run (2 - 1) * 3 + 1 = 4.
        for (int64_t run = 1; run <= runs; ++run) {
            if (!file.get(room, total, errmes)) return;
        }
        // TBCOL takes the length found on the file, so this call can change the simulation record.
        simulation.TBCOL = total;
        return;
    }
    Array<float, 3>& mstsol = simulation.mstsol;
    // The array in memory may be smaller than the general limits above allow, so its own extents
    // are checked before the column is formed.
    if (simulation.TBCOL > mstsol.extent(1) || j > mstsol.extent(2) || k > mstsol.extent(3))
        return fault::fail(kName, "E-ThisSubto or ThisMSTSL out of expected range", errmes, fault::internal);
    const VecView<float> column = columnOf(mstsol, j, k);
    std::copy_n(column.data(), std::max(simulation.TBCOL, 0), work.data());
}

void yqwdsimwk(const YqmemwfGroupsRecord& sharing, Zvinc5SimulationRecord& simulation, ClosureColumns& closure,
               int32_t TOTCOL, bool write, Status& errmes)
{
    if (!shared(sharing, kSIMWK)) return;
    GroupFile file(sharing, kSIMWK, "YQWDSIMWK");
    const int32_t TLVAL = simulation.TLVAL;
    if (write) {
        // Without write the file is not touched at all and the function only releases memory.
        if (!file.begin(errmes)) return;
        // With no levels values these four runs are left out, and yqarsimwk makes the same test on
        // TLVAL before it reads.
        if (TLVAL > 0 && !(file.put(simulation.prelev, TLVAL, errmes) && file.put(simulation.pstlev, TLVAL, errmes) &&
                           file.put(simulation.prelvi, TLVAL, errmes) && file.put(simulation.pstlvi, TLVAL, errmes)))
            return;
    }
    // Memory is given back stage by stage: levels, then solutions, then column arrays, each after
    // its own runs are written. A failed write therefore leaves the arrays of that stage and the
    // later ones allocated.
    if (!allocateLevels(simulation, 1, "YQWDSIMWK", errmes)) return;
    if (write && !(file.put(simulation.endsol, simulation.TBCOL, errmes) &&
                   file.put(simulation.pndsol, simulation.TBCOL, errmes)))
        return;
    simulation.endsol.deallocate();
    simulation.pndsol.deallocate();
    if (write && !putColumnArrays(file, closure, simulation, TOTCOL, errmes)) return;
    freeColumnArrays(closure, simulation);
}

void yqarsimwk(const YqmemwfGroupsRecord& sharing, Zvinc5SimulationRecord& simulation, ClosureColumns& closure,
               int32_t TOTCOL, Status& errmes)
{
    if (!shared(sharing, kSIMWK)) return;
    GroupFile file(sharing, kSIMWK, "YQARSIMWK");
    const int32_t TLVAL = simulation.TLVAL;
    // The reload has no option to skip reading, so the file must have been filled by yqwdsimwk
    // with write on.
    if (!file.begin(errmes) || !allocateLevels(simulation, std::max(TLVAL, 1), "YQARSIMWK", errmes)) return;
    int32_t total = 0;
    if (TLVAL > 0) {
        for (Vec<float>* v : {&simulation.prelev, &simulation.pstlev, &simulation.prelvi, &simulation.pstlvi}) {
            // TLVAL must have the same value as at the save; a run of another length is an
            // internal fault.
            if (!file.get(*v, total, errmes) || !file.expect(total, TLVAL, "E-NHERE,TLVAL problem", errmes)) return;
        }
    }
    simulation.endsol.deallocate();
    simulation.pndsol.deallocate();
    Allocation solution;
    // Allocated at the full MBNCOL length, while the runs read below fill only the first TBCOL
    // elements.
    solution.vec(simulation.endsol, simulation.MBNCOL);
    solution.vec(simulation.pndsol, simulation.MBNCOL);
    if (!finished(solution, "YQARSIMWK", errmes)) return;
    for (Vec<float>* v : {&simulation.endsol, &simulation.pndsol}) {
        if (!file.get(*v, total, errmes) || !file.expect(total, simulation.TBCOL, "E-NHERE,TBCOL problem", errmes))
            return;
    }
    // Released first in case the arrays are still allocated, since yqwdsimwk may have returned
    // before freeing them.
    freeColumnArrays(closure, simulation);
    Allocation columns;
    // Sized by the MMNCOL recorded in allmnc, while the saved runs cover TOTCOL columns.
    allocateColumnArrays(columns, closure, simulation, simulation.MMNCOL);
    if (!finished(columns, "YQARSIMWK", errmes)) return;
    constexpr TextView kColumnFault = "E-NHERE,TOTCOL problem";
    // From here the order follows putColumnArrays: lhsmap, cpfsol, cpxnap, cpshap, each checked
    // before the next is read.
    if (!file.get(closure.lhsmap, total, errmes) || !file.expect(total, TOTCOL, kColumnFault, errmes)) return;
    if (!file.get(simulation.cpfsol, total, errmes) || !file.expect(total, TOTCOL, kColumnFault, errmes)) return;
    if (!file.get(closure.cpxnap, total, errmes) || !file.expect(total, TOTCOL, kColumnFault, errmes)) return;
    if (!file.get(closure.cpshap, total, errmes)) return;
    // The result can be ignored because a mismatch is recorded in errmes and no further step
    // depends on it.
    file.expect(total, TOTCOL, kColumnFault, errmes);
}

}  // namespace zvinc5
