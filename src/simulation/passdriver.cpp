// The simulation of one pass (yqsim): right-hand sides, the LHS matrix formed, transposed
// and scaled, its LU decomposition (passdecompositions.cpp), the solve of every column
// (yqs3c) and the variation check against the previous pass. The run's first pass may read
// its decomposition from an old LU file or write it to a new one (passlufiles.cpp). A
// subinterval's first pass keeps its decomposition on the pivot work file under automatic
// accuracy; a repeat of it reads the decomposition back, and on the first subinterval its
// equations from the Equations file or the EWK work file (storedpass.cpp). With memory
// sharing the simulation work set waits on its work file during the pass. What the driver
// keeps from pass to pass (YqsimState) lives in the simulation records the caller hands it;
// the run's options come with the call (PassCall). Reads and writes the LHS store
// (YqmnzRecord), the sparse records (SparseRecords), the simulation records and the call's
// work arrays and options.

#include <cmath>
#include <string>

#include "simulation/passattempt.h"

#include "foundation/closing.h"
#include "foundation/debugoptions.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "foundation/platform.h"
#include "simulation/storedpass.h"
#include "sparse/lufile.h"

void YqsimStateRelease::operator()(YqsimState* state) const { delete state; }

namespace passdriver {

// The pass-driver state the simulation records hold, made at the first call of the run.
YqsimState& keptState(SimulationRecords& simulation)
{
    std::unique_ptr<YqsimState, YqsimStateRelease>& state = simulation.passDriver;
    if (!state) state.reset(new YqsimState());
    return *state;
}

// The attempt's IW and KEEP exchanged with those the run holds between passes.
void exchangeHeldWork(Attempt& t)
{
    std::swap(t.workStorage, t.state.workStorage);
    std::swap(t.keepStorage, t.state.keepStorage);
}

// IW and KEEP, zeroed: the pages SP48 and SP28 leave alone are never touched. An SP48
// decomposition that analyses uses nearly all of IW and the front of KEEP: there the two
// share one buffer, IW first, whose first large page backs both at one touch where apart
// each of their hundreds of small pages would be touched on its own, each at the system's
// cost. One that may reuse pivots, or reads them from an old LU file, uses few of their
// pages: apart, on small pages, the others stay out of memory. A pass that keeps no pivots
// has none to reuse. IW and KEEP held apart go on from pass to pass (see handOnWork): the
// pages a pass touched are not mapped, zeroed by the system and freed again by the next,
// which touches the same ones. SP48 and SP28 write every value of IW and KEEP they read, so
// that what an earlier pass left there is never seen.
void allocateWork(Attempt& t)
{
    const int64_t work = 9 * int64_t{t.n} + 10, keep = 10 * int64_t{t.n} + 7;
    const bool shared = t.c.USE48 && !t.pivotsKept && !t.readsOldLu();
    YqsimState& state = t.state;
    if (!shared && state.workStorage.size() == work && state.keepStorage.size() == keep) {
        exchangeHeldWork(t);
    } else {
        state.workStorage.deallocate();
        state.keepStorage.deallocate();
        if (t.workStorage.allocate({shared ? work + keep : work}) != 0) throw std::bad_alloc();
        if (!shared && t.keepStorage.allocate({keep}) != 0) throw std::bad_alloc();
    }
    t.iw = ArrayView<int32_t, 1>(t.workStorage.data(), {work});
    t.keep = ArrayView<int32_t, 1>(shared ? t.workStorage.data() + work : t.keepStorage.data(), {keep});
}

// SP28: the entries of the LHS copy kept at the end of the store.
int32_t copyLength(const Attempt& t) { return t.keepCopy ? t.lhsnz : 0; }

// The formed LHS back in the store, t.lhsnz its entries; false, with the status set, when
// its file did not give it back.
bool restoreFormedLhs(Attempt& t)
{
    t.lhsnz = t.state.saved.restore(t.store, t.c.colptr);
    if (t.lhsnz >= 0) return true;
    fault::fail("YQSIM", "E-Unable to read back the formed LHS", t.errmes, fault::internal);
    return false;
}

// The formed LHS in its buffers, for those who read it there; false, with the status set,
// when its file did not give it back.
bool formedLhsAtHand(Attempt& t)
{
    if (t.state.saved.unpark()) return true;
    fault::fail("YQSIM", "E-Unable to read back the formed LHS", t.errmes, fault::internal);
    return false;
}

// --- Messages of the pass ----------------------------------------------------------------

void banner(const PassCall& c, Status& errmes)
{
    const Yqpf1Record& counters = c.options.yqpf1;
    if (counters.NSUBIN > 1)
        return zktog("t", 0, "\\n (Beginning simulation for pass number %i", " of a %i-pass simulation,\\n   %s%t.)",
                     "\\x", "subinterval ", std::to_string(counters.KSINT), " ", c.pass, c.passes, 0.0f, 0.0f, errmes);
    if (c.pass != 1 || c.passes != 1)
        return zktog("t", 0, "\\n (Beginning simulation for pass number %i ", "of a %i-pass simulation.)", "\\x", " ",
                     " ", " ", c.pass, c.passes, 0.0f, 0.0f, errmes);
    zkto("\\n (Beginning a simulation.)", errmes);
}

void startReport(Attempt& t)
{
    Status& errmes = t.errmes;
    zkcpu(t.startCpu, errmes);
    if (!errmes.failed()) zkto("\\n (Calculating the LU decomposition.)", errmes);
    if (t.sparse.nwnz2.count > 0 && !errmes.failed())
        zktog("t", 0, " [Have been %i extra reallocations of MMNZ,MMNZ1. This may be",
              "\\n   slowing down this sim considerably. A suitable\\n%t\\n%t.]", "\\x",
              "   \"start with MMNZ = <value> ;\" statement (see section", "   13.3 of ZKD-3) may speed things up", " ",
              t.sparse.nwnz2.count, 0, 0.0f, 0.0f, errmes);
    if (t.c.automaticAccuracy && !errmes.failed())
        zktog("t", 0, " [Completed %r %t. Subint %i will do %r.]", "\\x", "\\x", "percent of the whole sim", " ", " ",
              t.options.yqpf1.KSINT, 0, static_cast<float>(100.0 * t.c.fractionDone),
              static_cast<float>(100.0 * t.c.fractionOfSubinterval), errmes);
}

// --- Forming the LHS (stage 18) ----------------------------------------------------------

bool lastPassOfRun(const PassCall& c)
{
    const Yqpf1Record& counters = c.options.yqpf1;
    return c.pass == c.passes && counters.KMSTSL >= counters.NMSTSL && counters.KSINT >= counters.NSUBIN;
}

// IW and KEEP held apart are handed on to the next pass, unless the pass analysed or is the
// run's last. A pass that reuses pivots touches the same pages as the one before it, so
// that the pages kept raise no peak of memory; an analysis touches far more of them.
void handOnWork(Attempt& t)
{
    if (t.keepStorage.allocated() && !t.analysed && !lastPassOfRun(t.c)) exchangeHeldWork(t);
}

// The scratch of the sorts that form the LHS: the store's room beyond its lhsnz entries,
// whose pages the decomposition works in and keeps from pass to pass, so that no buffer is
// mapped and touched for the sorts alone; the formed LHS's buffers where the store has not
// that room. The orders the run's sorts leave are kept with the pass driver's state, so that
// the next step's sorts of the same columns take their places from them; the run's last
// pass keeps none, as no step follows it.
SortScratch sortScratch(Attempt& t)
{
    YqmnzRecord& store = t.store;
    YqsimState& state = t.state;
    const int32_t lhsnz = t.lhsnz;
    SortScratch scratch = store.MMNZ1 >= 2 * lhsnz && store.MMNZ >= 2 * lhsnz
                              ? SortScratch{store.eqcoef.data() + lhsnz, store.eqrow.data() + lhsnz}
                              : state.saved.sortScratch(lhsnz);
    if (scratch.values != nullptr && !lastPassOfRun(t.c)) scratch.kept = &state.sortOrders;
    return scratch;
}

bool formLhs(Attempt& t)
{
    YqmnzRecord& store = t.store;
    PassCall& c = t.c;
    Status& errmes = t.errmes;
    if (c.zvotl3) {
        t.lhsnz = store.NZSTOR;
        if (t.firstOfRun()) zkto1("\\n  (Total number of endogenous variables is %i.)", " ", t.n, errmes);
        if (!errmes.failed())
            zkto1("  (Total number of nonzero entries \\n   in the left hand side matrix is %i.)", " ", t.lhsnz, errmes);
        if (errmes.failed()) return false;
        EmptyLines found;
        eqrcz2(t.n, t.n, "lhs", t.lhsnz, values(store), rows(store), columns(store), c.naming, c.rowptr, c.colptr,
               found, errmes, sortScratch(t));
        if (errmes.failed()) return false;
        if (found.emptyRow || found.emptyColumn) {
            zkto1("\\n  The LHS Matrix (see section 2.13.2 of ZKD-1) must be\\n   structurally singular %t, because",
                  "(see sections 15.1 and 15.2 of ZKD-3)", 0, errmes);
            if (!errmes.failed()) zkto("   at least one row or column contains no entries.", errmes);
            if (!errmes.failed())
                zkto("  See above for detailed information about which row(s) and/or column(s).", errmes);
            if (!errmes.failed()) errmes = "E-One row or column of LHS Matrix has no entries";
            return false;
        }
    } else {
        sgflhm("yq", c.nvar, c.components, c.endoCounts, c.endoList, values(store), rows(store), columns(store),
               c.colptr, c.rowptr, t.n, t.lhsnz, false, 0, false, c.naming, errmes);
        if (errmes.failed()) return false;
    }
    // Built here with the exogenous columns split off, or taken from the full matrix of an
    // Equations file or of the stored first pass: the same LHS in the same order.
    orderRowsWithinColumns(t.n, c.colptr.data(), store.eqcoef.data(), store.eqrow.data());
    if (c.transpose) {
        for (int32_t k = 1; k <= t.lhsnz; ++k) std::swap(store.eqrow(k), store.eqcol(k));
        sortByColumn(store, t.n, t.lhsnz, c.colptr, sortScratch(t));
        zkto(" [Have formed transpose of LHS matrix.]", errmes);
    }
    if (c.SCALEQ && !errmes.failed()) {
        std::vector<float> work(5 * static_cast<size_t>(t.n) + 5);
        yqsim2(t.sparse, t.n, t.lhsnz, values(store), rows(store), columns(store), c.transpose, c.rscal, c.cscal,
               vecView(work.data(), static_cast<int64_t>(work.size())), c.pass, t.options.yqpf1.KMSTSL, c.attempt,
               c.debg, errmes);
    }
    return !errmes.failed();
}

// The store brought back to room for twice the LHS (an analysis may have cut eqcol).
bool sizeCheck(Attempt& t)
{
    YqmnzRecord& store = t.store;
    const int32_t want = std::max(2 * t.lhsnz, 2 * t.c.TOTNZ + t.n);
    if (store.MMNZ < 2 * t.lhsnz || store.MMNZ1 < 2 * t.lhsnz || store.MMNZ2 < 2 * t.lhsnz)
        yqmnz::yqsvramnzxx(store, std::max(0, want - store.MMNZ1), std::max(0, want - store.MMNZ),
                           std::max(0, want - store.MMNZ2), t.errmes);
    if (t.errmes.failed()) return false;
    if (store.MMNZ < 2 * t.lhsnz || store.MMNZ1 < 2 * t.lhsnz || store.MMNZ2 < 2 * t.lhsnz) {
        fault::fail("YQSIM", "E-MMNZ,1,2/LHSNZ problem", t.errmes, fault::internal);
        return false;
    }
    return true;
}

}  // namespace passdriver

// The functions above are the pass driver's own, as if in a namespace of no name.
using namespace passdriver;

void yqs3c(SparseRecords& sparse, int32_t n, ArrayView<float, 2> cumcol, ArrayView<float, 3> mstsol, int32_t NSUBTO,
           int32_t solutions, const PassFactors& f, bool scaled, VecView<float> rscal, VecView<float> cscal,
           const SolveWork& w, const SolveSettings& s, Status& errmes)
{
    static const TextView kLines[] = {" (Cumulative solution obtained.)", " (Second cumulative solution obtained.)",
                                         " (Third cumulative solution obtained.)"};
    const int32_t blocks = std::min(solutions, 3);
    if (blocks > 1) tstlei(blocks, static_cast<int32_t>(mstsol.extent(3)), "E 1 106", errmes);
    if (failed("YQS3C", errmes)) return;
    for (int32_t m = 1; m <= blocks; ++m) {
        ArrayView<float, 2> block =
            m == 1 ? cumcol : ArrayView<float, 2>(&mstsol(1, 1, m), {mstsol.extent(1), mstsol.extent(2)});
        if (scaled)
            for (int32_t j = 1; j <= NSUBTO + 1; ++j)
                for (int32_t r = 1; r <= n; ++r) block(r, j) *= rscal(r);
        yqs1c(sparse, n, block, NSUBTO, f, scaled, rscal, cscal, w, s, errmes);
        if (!errmes.failed()) zkto(kLines[m - 1], errmes);
        if (failed("YQS3C", errmes)) return;
    }
}

void passVariation(const PassVariation& v, VecView<float> solution, float& previousSum, Status& errmes)
{
    double sum = 0.0, squares = 0.0;
    for (int32_t r = 1; r <= v.n; ++r) {
        sum += std::fabs(static_cast<double>(solution(r)));
        squares += static_cast<double>(solution(r)) * solution(r);
    }
    const float S = static_cast<float>(sum), norm = static_cast<float>(std::sqrt(squares));
    const float previous = previousSum;
    previousSum = S;
    if (v.pass == 1) return;
    if (v.passKind == 'n') {
        zktog("t", 0, "\\n [After Newton correction number %i after %i Euler steps.]", "\\x", "\\x", " ", " ", " ",
              v.newtonCount, v.eulerSteps, 0.0f, 0.0f, errmes);
        if (!errmes.failed())
            zktog("t", 0, " Sum of absolute values of endogenous variables", " for Newton correction is %r.",
                  "\\n The norm of this Newton correction vector is %r.\\n", " ", " ", " ", 0, 0, S, norm, errmes);
        return;
    }
    if (!(S < 0.5f * previous || S > 2.0f * previous)) return;
    if (v.approximateComplementarity) {
        if (v.cplog9Second) return;
        // A step shortened after a state change: its solution is expected to differ.
        if (v.cpdbl3 > static_cast<double>(1.0001f) * v.stepLength ||
            v.cpdbl3 < static_cast<double>(0.9999f) * v.stepLength)
            return;
    }
    zkto1("\\n \\%\\%WARNING. Variation in endogenous values between this\\n   and the previous pass may indicate "
          "nonconvergence %s.",
          "of the solutions", 0, errmes);
    if (!errmes.failed())
        zktog("t", 0, " Sum of absolute values of the endogenous variables", " on pass %i is %r",
              "\\n  while this sum was %r on the previous pass.", " ", " ", " ", v.pass, 0, S, previous, errmes);
    if (!errmes.failed()) zkto("  [See section 12.6.2 of ZKD-3 for more information.]", errmes);
    if (errmes.failed()) return;
    int32_t one = 1;
    zkwrn("in", one);
    errmes = "W-Variation in solutions between passes";
}

namespace passdriver {

// The factors of the pass as the solve takes them.
PassFactors factorsOf(Attempt& t)
{
    YqmnzRecord& store = t.store;
    PassFactors f;
    f.sp48 = t.c.USE48;
    f.transpose = t.c.transpose;
    f.values = values(store);
    f.keep = vecView(t.keep.data(), t.keep.size());
    if (t.c.USE48) {
        f.rows = rows(store);
        f.la = t.fileExtent > 0 ? t.fileExtent : store.MINNZ01;
        f.cntl = t.cntl.data();
        f.icntl = t.icntl.data();
        f.info = t.info.data();
        f.kept = {true, t.c.transpose, 1, 1, t.lhsnz, values(store), rows(store), columns(store), f.keep};
    } else {
        f.columns = columns(store);
        f.la = store.MMNZ1 - copyLength(t);
        f.kept = {false,          t.c.transpose,  t.copyStart[0],
                  t.copyStart[1], t.lhsnz,        values(store),
                  rows(store),    columns(store), {}};
    }
    return f;
}

// Stage 21: every column solved with the decomposition.
void solve(Attempt& t)
{
    PassCall& c = t.c;
    const size_t n = static_cast<size_t>(t.n);
    std::vector<float> rhs(n), y(n), r(n), far(n), simrw(5 * n + 8), error(3);
    std::vector<double> dr(n);
    std::vector<int32_t> iww(n);
    auto v = [](auto& x) { return vecView(x.data(), static_cast<int64_t>(x.size())); };
    const SolveWork work{v(rhs), v(y), v(r), v(far), v(simrw), v(dr), v(iww)};
    PassFactors f = factorsOf(t);
    f.error = error.data();
    const Yqpf1Record& counters = t.options.yqpf1;
    const SolveSettings settings{counters.CPU != 0, counters.NIR != 0, counters.NWE != 0, c.debg, c.naming};
    // Pass 1 of the first solution is also the first pass of the later solutions.
    const int32_t solutions = c.pass == 1 && t.KMSTSL1() ? counters.NMSTSL : 1;
    yqs3c(t.sparse, t.n, c.cumcol, c.mstsol, c.NSUBTO, solutions, f, c.SCALEQ, c.rscal, c.cscal, work, settings,
          t.errmes);
}

// The scale factors with an entry for every row of the pass.
void sizeScaleFactors(PassCall& c, Status& errmes)
{
    Zvinc5SimulationRecord& simulation = c.tables.simulation;
    zvinc5::all_scal(simulation, std::max(simulation.MMNROW, c.n), errmes);
    c.rscal = simulation.rscal;
    c.cscal = simulation.cscal;
}

// Stage 1 of an old LU file: the run takes the file's solver and scaling. Traces its own
// failures.
void oldLuSettings(PassCall& c, Status& errmes)
{
    bool sp48 = false;
    int32_t lunz = 0;
    sgrnlu(c.oldLuUnit, sp48, lunz, errmes);
    if (failed("YQSIM", errmes)) return;
    if (sp48 != c.USE48) {
        zkto1(sp48 ? TextView(" \\%\\% Old LU file comes from SP48. So please remove\\n \"M28 = yes ;\" from your Command file and %t.")
                   : TextView(" \\%\\% Old LU file comes from SP28. So please add\\n \"M28 = yes ;\" to your Command file and %t."),
              "rerun this", 0, errmes);
        if (failed("YQSIM", errmes)) return;
        return fault::fail("YQSIM", sp48 ? TextView("E-LU from SP48 but asked to use SP28") : TextView("E-LU from SP28 but asked to use SP48"), errmes, fault::plain);
    }
    bool scaled = false;
    sgsclu(c.oldLuUnit, scaled, errmes);
    if (!errmes.failed() && scaled && !c.SCALEQ)
        zkto1("\\n (Will scale the equations since %s.)\\n", "this was done when producing the LU file", 0, errmes);
    if (!errmes.failed() && !scaled && c.SCALEQ)
        zkto1("\\n (Will not scale the equations since %s.)\\n", "this happened when producing the LU file", 0, errmes);
    if (failed("YQSIM", errmes)) return;
    // A run that did not plan to scale holds scale factors of one entry: room for the
    // file's factors and the scaled LHS before anything is scaled.
    if (scaled && !c.SCALEQ) sizeScaleFactors(c, errmes);
    if (failed("YQSIM", errmes)) return;
    c.SCALEQ = scaled;
}

// Stage 8: the first pass of a later solution was solved with the first solution's.
void copyKeptSolution(PassCall& c, Status& errmes)
{
    const int32_t solution = c.options.yqpf1.KMSTSL;
    tstlei(solution, static_cast<int32_t>(c.mstsol.extent(3)), "E 1 108", errmes);
    if (errmes.failed()) return;
    for (int32_t j = 1; j <= c.NSUBTO + 1; ++j)
        for (int32_t r = 1; r <= c.n; ++r) c.cumcol(r, j) = c.mstsol(r, j, solution);
}

// Stage 3, with memory sharing: the simulation work set waits on its work file during the
// pass, and the scale factors exist only for it. The pass's LU, refinement and row work
// arrays are its own and live only during the call. Done after an old LU file has settled
// whether the pass scales.
void releaseForThePass(PassCall& c, Status& errmes)
{
    Zvinc5SimulationRecord& simulation = c.tables.simulation;
    if (c.SCALEQ) sizeScaleFactors(c, errmes);
    if (!errmes.failed())
        zvinc5::yqwdsimwk(c.tables.sharing, simulation, c.tables.closure, simulation.TOTCOL, true, errmes);
}

// Stage 23: the scale factors down to one entry and the simulation work set read back.
void restoreAfterThePass(PassCall& c, Status& errmes)
{
    Zvinc5SimulationRecord& simulation = c.tables.simulation;
    if (c.SCALEQ) {
        zvinc5::all_scal(simulation, 1, errmes);
        c.rscal = simulation.rscal;
        c.cscal = simulation.cscal;
    }
    if (!errmes.failed()) zvinc5::yqarsimwk(c.tables.sharing, simulation, c.tables.closure, simulation.TOTCOL, errmes);
}

// Whether the pivot work file is closed and deleted after this pass, which reuses pivots:
// no later pass reads what it writes there.
bool pivotWorkEndsWith(const PassCall& c)
{
    return lastPassOfRun(c) && c.pwkUnit != 0 && c.complementarity.cplog1.approximate == 0 && !c.automaticAccuracy;
}

// Stages 11 and 14: the equations of a repeated first pass of the first subinterval, from
// the Equations file or from the nonzeros stored on the EWK work file.
void storedEquations(Attempt& t, bool fromEquationsFile)
{
    PassCall& c = t.c;
    if (fromEquationsFile) {
        readEquationsFile(t.store, c.equationsUnit, c.n, c.ncol, c.nvar, c.components, c.colptr, c.TOTNZ, t.errmes);
    } else {
        readStoredNonzeros(t.store, c.ewkUnit, c.STRHNZ, c.n, c.ncol, c.colptr, t.errmes);
        c.TOTNZ = c.STRHNZ;
    }
}

// Stages 18 to 20 when the decomposition is computed: the LHS formed, listed or timed on
// request, and decomposed; the decomposition reported and kept where asked.
bool computeDecomposition(Attempt& t)
{
    PassCall& c = t.c;
    Status& errmes = t.errmes;
    if (!formLhs(t)) return false;
    t.state.saved.take(t.store, t.lhsnz, t.n, c.colptr);
    if (c.debg(debugopt::kListLhs) != 0) listLhs(t, errmes);
    if (errmes.failed()) return false;
    if (c.debg(debugopt::kTestLuAlternatives) != 0) {
        testLuAlternatives(t);
        return false;
    }
    startReport(t);
    if (errmes.failed() || !decompose(t)) return false;
    // Decomposed: no attempt starts again from the formed LHS. Its file waits for the next
    // pass's copy; after the run's last pass it is closed.
    if (lastPassOfRun(c)) t.state.saved = FormedLhs();
    else t.state.saved.letGo();
    float now = 0.0f;
    zkcpu(now, errmes);
    if (t.options.yqpf1.CPU != 0 && !errmes.failed())
        zktog("t", 0, " [CPU time for LU decomposition is %r seconds.]", "\\x", "\\x", " ", " ", " ", 0, 0,
              now - t.startCpu, 0.0f, errmes);
    if (c.debg(debugopt::kBlockInformation) != 0 && !t.fromFile && !errmes.failed())
        c.USE48 ? sp48BlockInfo(t, errmes) : sp28BlockInfo(t, errmes);
    if (t.firstOfRun() && c.newLuUnit != 0 && !errmes.failed())
        t.options.orsng(1) != 0 ? leaveModifiedLuUnsaved(t) : writeNewLu(t);
    if (!c.USE48 && t.keepsDecomposition() && !errmes.failed()) keepSp28Decomposition(t);
    return !errmes.failed();
}

// Stages 9 to 21 of an attempt.
void solvePass(Attempt& t)
{
    YqmnzRecord& store = t.store;
    PassCall& c = t.c;
    Status& errmes = t.errmes;
    const Yqpf1Record& counters = t.options.yqpf1;
    const bool firstOfSolution = c.pass == 1 && t.KMSTSL1();
    if (t.firstOfRun()) incpar(t.n, c.tables.simulation.MBNCOL, "MBNCOL", errmes);
    if (!errmes.failed() && c.pass == 1 && counters.KSINT <= 1 &&
        (counters.USOEBC != 0 || (firstOfSolution && c.firstPassStored && !c.nonzerosStored)))
        storedEquations(t, true);
    if (!errmes.failed() && c.pass > 1)
        zkto2(" (There are now %i nonzeros in those parts of\\n%s\\n", " ",
              "   the equations calculated for this step.)", " ", store.NZSTOR, 0, errmes);
    if (!errmes.failed()) banner(c, errmes);
    // With an old Equations file the first subinterval's equations are all read from it again.
    if (!errmes.failed() && firstOfSolution && c.firstPassStored && c.nonzerosStored &&
        !(counters.USOEBC != 0 && counters.KSINT <= 1))
        storedEquations(t, false);
    PassRhsInput in = passRhs(c);
    // A repeated first pass builds no equations, so no equation code put the exogenous
    // columns on the shock side: its right-hand sides are formed here from the store.
    in.forced = firstOfSolution && c.firstPassStored;
    if (!errmes.failed())
        yqsim1(in, FullMatrix{values(store), rows(store), c.colptr, c.ncol}, c.cumcol, c.mstsol, c.debg, errmes);
    if (errmes.failed()) return;
    // A repeated first pass reads its decomposition back unless an old LU file supplies it.
    if (c.firstPassStored && firstOfSolution && !t.readsOldLu()) {
        if (!decompositionFromPwk(t)) return;
    } else if (!computeDecomposition(t)) {
        return;
    }
    solve(t);
}

}  // namespace passdriver

void yqsim(SparseRecords& sparse, SimulationRecords& simulation, PassCall& c, Status& errmes)
{
    OptionRecords& options = c.options;
    Yqpf1Record& counters = options.yqpf1;
    if (c.debg(debugopt::kTestLuAlternatives) != 0) {
        zkto("Setting TestLUAlternatives true", errmes);
        if (!errmes.failed() && c.transpose)
            fault::fail("YQSIM", "E-LUDecomposeTranspose must not be true when DEBG(177) is set", errmes, fault::internal);
        if (errmes.failed()) return;
        counters.CPU = 1;
        counters.NRP = 0;
        c.debg(debugopt::kNoResumableSp50) = 1;
        sparse.sp48Run.sp48Compress = "no";
    }
    options.orsng(1) = 0;  // the system is not modified yet in this pass
    sparse.nwnz.redo = false;
    const bool firstOfRun = c.pass == 1 && counters.KMSTSL <= 1 && counters.KSINT <= 1;
    if (firstOfRun && c.oldLuUnit != 0) {
        oldLuSettings(c, errmes);
        if (errmes.failed()) return;  // traced there
    }
    if (c.automaticAccuracy && counters.KSINT > 1 && c.oldLuUnit != 0) {
        clseq(c.oldLuUnit, "keep", errmes);
        c.oldLuUnit = 0;
    }
    const bool sharing = options.yqmemwf.shareMemory != 0;
    if (sharing && !errmes.failed()) releaseForThePass(c, errmes);
    if (failed("YQSIM", errmes)) return;
    c.newtonCount = c.passKind == 'n' ? c.newtonCount + 1 : 0;
    YqsimState& state = keptState(simulation);
    Attempt t(sparse, state, c, errmes);
    // SP48 keeps the pivots to reuse on the pivot work file, SP28 in memory.
    t.reuse = counters.NRP != 0 && (!c.USE48 || c.pwkUnit != 0);
    // A first pass reads nothing back from the pivot work file (the grown store's redo
    // analyses afresh), so a first pass that is also the run's last keeps nothing there.
    t.pivotsKept = t.reuse && !(c.pass == 1 && pivotWorkEndsWith(c));
    t.keepCopy = !c.USE48 && (counters.NIR != 0 || counters.NWE != 0 || t.reuse);
    allocateWork(t);
    // A repeat of the run's first pass keeps the pattern and pivot records of the first.
    if (firstOfRun && (t.reuse || c.automaticAccuracy) && !c.firstPassStored) state.book = ReuseBook();
    state.book.reuseFailed = false;
    if (c.pass == 1 && counters.KMSTSL > 1)
        copyKeptSolution(c, errmes);
    else
        solvePass(t);
    if (failed("YQSIM", errmes)) return;
    PassVariation v;
    v.n = c.n;
    v.pass = c.pass;
    v.passKind = c.passKind;
    v.newtonCount = c.newtonCount;
    v.eulerSteps = counters.KPASS;
    const ComplementarityState& complementarity = c.complementarity;
    v.approximateComplementarity = complementarity.cplog1.approximate != 0;
    v.cplog9Second = complementarity.cplog9.copy != 0;
    v.stepLength = complementarity.cpdbl.length;
    v.cpdbl3 = complementarity.cpdbl.cpdbl3;
    Status said;
    passVariation(v, vecView(&c.cumcol(1, 1), c.n), state.previousSum, said);
    if (said.failed()) {
        errmes = said;
        return peret("YQSIM");
    }
    if (t.reuse && pivotWorkEndsWith(c)) {
        clseq(c.pwkUnit, "delete", errmes);
        c.pwkUnit = 0;
    }
    handOnWork(t);
    if (sharing && !errmes.failed()) restoreAfterThePass(c, errmes);
    if (failed("YQSIM", errmes)) return;
    if (!said.ok()) errmes = said;
}
