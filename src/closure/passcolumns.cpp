// The set-up of one pass (yqprs), called before the equations of every pass: the column
// marks `shenv` ("x" exogenous, "n" endogenous, "s" shocked in the cumulative column or
// summed over in a subtotal's column), this pass's share of the shocks read back from the
// shock work file in `xshock` (`xshoc2`, `xshoc3` for the first passes of the second and
// third solutions), the numbering of the endogenous columns `lhsmap`, the cleared solution
// columns `cumcol` and, on the first pass of the run, the needed-variable marks `smnd`.
// Reads the closure and shock tables (zvinc1, zvinc5) and the subtotal work file: per
// subtotal its number, description, list length, pointer array and list.
#include <algorithm>
#include <vector>

#include "closure/closure.h"
#include "closure/closureinternal.h"
#include "foundation/closing.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "tables/optionrecords.h"
#include "core/recordbytes.h"
#include "foundation/runflags.h"
#include "fileio/unitio.h"
#include "harray/arrays7.h"
#include "harray/harray.h"
#include "tables/memory.h"
#include "tables/modeltables.h"

namespace {

// passShockValues goes through the same helpers as yqprs, so errors met there are traced under
// this name too.
constexpr TextView kName("YQPRS");

// The letter of column c in plane k of shenv (0 the cumulative column, k the subtotal k).
char& plane(ClosureColumns& closure, const Zvinc5SimulationRecord& simulation, int32_t c, int32_t k)
{
    // The planes lie one after another, MMNCOL letters apart, whatever the number of columns in
    // use. With MMNCOL = 100, column 7 of plane 2 is element 207.
    return closure.shenv(c + simulation.MMNCOL * k)[0];
}

// The total shocks read back after `key`.
bool totalsRead(ClosureColumns& closure, const Zvinc5SimulationRecord& simulation, int32_t unit, TextView key,
                int32_t& nshk, Status& errmes)
{
    // The search starts from the beginning of the file each time, so the totals can be fetched
    // again after closure.shock has been overwritten with the shares of a pass.
    FText<4> buffer;
    zkrew(unit, errmes);
    if (!errmes.failed()) posfil(unit, key, buffer, errmes);
    if (!errmes.failed()) r1r1bd(unit, simulation.MMSHK, "MMSHK", closure.shock, 1, nshk, "    ", buffer, errmes);
    if (errmes.failed()) peret(kName);
    return !errmes.failed();
}

// Walks the shocked columns in order: visit(column, k) for the k-th shock value.
template <class Visit>
bool walkShocked(const ModelDescription& model, const ModelLayout& layout, const ClosureColumns& closure, int32_t TCOL,
                 Visit visit, Status& errmes)
{
    // The number of values is checked against the shock vector before the walk starts, so a
    // visitor may read closure.shock(k) for each k it is given.
    int32_t values = 0;
    for (int32_t v = 1; v <= model.zvinc1.NUMCVC; ++v) values += closure.shcomp(v);
    tstlei(values, static_cast<int32_t>(closure.shock.size()), "E 1 346", errmes);
    if (errmes.failed()) return peretm(kName, errmes), false;
    // Three positions move separately: `value` in the shock vector, `walked` over the columns of
    // earlier variables, and `listed` in shlst. With a first variable of 3 components all shocked
    // and a second of 4 with components 1 and 4 shocked, the visits are (1,1), (2,2), (3,3), (4,4)
    // and (7,5).
    int32_t value = 0;
    int32_t walked = 0;
    int32_t listed = 0;
    for (int32_t v = 1; v <= model.zvinc1.NUMCVC; ++v) {
        const int32_t n = layout.zvinc1.cvcncp(v);
        const int32_t m = closure.shcomp(v);
        // A fully shocked variable has no entries in shlst, so `listed` must not move for it.
        if (m == n) {
            for (int32_t c = 1; c <= n; ++c) visit(walked + c, ++value);
        } else {
            for (int32_t b = 1; b <= m; ++b) {
                if (listed >= closure.shlst.size()) return fault::refused(kName, "E-SHLST problem", errmes, fault::internal);
                const int32_t c = closure.shlst(++listed);
                // Without this range test a wrong entry would lead the visitor to a column of
                // another variable.
                if (c < 1 || c > n) return fault::refused(kName, "E-SHLST problem", errmes, fault::internal);
                visit(walked + c, ++value);
            }
        }
        walked += n;
    }
    // This can be tested only after the last visit, so when false is returned the visitor may
    // already have changed its tables.
    tsteqi(walked, TCOL, "E 1 345", errmes);
    if (errmes.failed()) peretm(kName, errmes);
    return !errmes.failed();
}

// The shocks of one pass in `shock`: partitioned and with the Newton terms its letter asks for.
bool passShocks(const ModelDescription& model, const ModelLayout& layout, ClosureColumns& closure,
                const PassSetup& setup, const PassPosition& at, int32_t nshk, VecView<int32_t> debug, Status& errmes)
{
    // 'n' gives the Newton shock alone, 'u' the partitioned shares alone, and another letter gives
    // both.
    if (setup.newtan != 'n') {
        yqpshk(at, model.zvinc1.NUMCVC, closure.shcomp, model.zvinc1.cvctp, nshk, closure.shock, layout.zvinc1.cvcnam,
               setup.method, setup.fractions, debug, errmes);
    }
    // The Newton term goes in after the partition, which would otherwise treat its value of 1 as a
    // total to be divided among the passes. In "only" mode yqnwsh clears the other shocks itself,
    // which is why the partition can be left out for 'n'.
    if (!errmes.failed() && setup.newtan != 'u') {
        yqnwsh(setup.newtan == 'n' ? TextView("only") : TextView("add"), model.zvinc1.NUMCVC, layout.zvinc1.cvcnam,
               closure.shcomp, nshk, closure.shock, errmes);
    }
    if (errmes.failed()) peret(kName);
    return !errmes.failed();
}

// Reads one record of the subtotal work file into `reader`'s record.
bool subtotalRecord(int32_t unit, std::vector<unsigned char>& record, Status& errmes)
{
    const int iostat = unitio::readRecord(unit, record);
    if (iostat == unitio::kOk) return true;
    FText<5> unitName("SBTUN");
    if (iostat == unitio::kEndOfFile) {
        zkto2("\\n  **STOP since end of file reached during", "\\n    a read statement from unit %t.", unitName, " ",
              0, 0, errmes);
        if (!errmes.failed()) zkto1("\\n     (IOSTAT value is %i.)", " ", iostat, errmes);
        // If writing the messages has failed, that error is kept; otherwise the end of file
        // becomes the error. False is returned in both cases.
        if (!failed(kName, errmes)) fault::fail(kName, "E--END OF FILE DURING READ", errmes, fault::plain);
    } else {
        zkto1("\\n  **STOP since error during read from unit %t.", unitName, 0, errmes);
        if (!errmes.failed()) zkto1("\\n     (IOSTAT value is %i.)", " ", iostat, errmes);
        if (!failed(kName, errmes)) fault::fail(kName, "E--READ ERROR", errmes, fault::plain);
    }
    return false;
}

// An integer after four blanks.
bool subtotalInteger(int32_t unit, int32_t& value, Status& errmes)
{
    std::vector<unsigned char> record;
    if (!subtotalRecord(unit, record, errmes)) return false;
    RecordReader reader(record);
    FText<4> blanks;
    reader.chars(blanks);
    value = reader.int32();
    // `value` is assigned before the record is known to be long enough, so it may be used only
    // when true is returned.
    if (reader.complete()) return true;
    zkrerr(unit, 0, errmes);
    peret(kName);
    return false;
}

// Marks "s" in plane k on the components summed over in each subtotal.
bool subtotalsMarked(const ModelDescription& model, const ModelLayout& layout, ClosureColumns& closure,
                     const Zvinc5SimulationRecord& simulation, int32_t unit, int32_t TCOL, Status& errmes)
{
    // From here the records are read strictly in sequence: number, description, list length,
    // pointers, list, for one subtotal after another. Skipping or adding a read would put every
    // later one out of step.
    zkrew(unit, errmes);
    if (failed(kName, errmes)) return false;
    // At least one element is kept so that the views passed to the reads below have storage behind
    // them even when a count is 0.
    std::vector<int32_t> pointers(static_cast<std::size_t>(std::max(model.zvinc1.NUMCVC, 1)));
    std::vector<int32_t> list(static_cast<std::size_t>(std::max(TCOL, 1)));
    std::vector<unsigned char> description;
    for (int32_t k = 1; k <= simulation.NSUBTO; ++k) {
        int32_t number = 0;
        int32_t length = 0;
        if (!subtotalInteger(unit, number, errmes)) return false;
        // Subtotals must stand on the file in the order 1, 2, 3 and so on, because k also chooses
        // the plane that is marked.
        tsteqi(number, k, "E 2 310", errmes);
        if (errmes.failed()) return peretm(kName, errmes), false;
        // The description is read only to get past its record; its text is not used here.
        if (!subtotalRecord(unit, description, errmes) || !subtotalInteger(unit, length, errmes)) return false;
        int32_t counts = 0;
        int32_t listed = 0;
        FText<4> buffer;
        r1i1bd(unit, std::max(model.zvinc1.NUMCVC, 1), "NUMCVC",
               vecView(pointers.data(), static_cast<int64_t>(pointers.size())), 1, counts, "    ", buffer, errmes);
        if (!errmes.failed()) tsteqi(counts, model.zvinc1.NUMCVC, "E 2 460", errmes);
        if (!errmes.failed())
            r1i1bd(unit, std::max(TCOL, 1), "TCOL", vecView(list.data(), static_cast<int64_t>(list.size())), 1,
                   listed, "    ", buffer, errmes);
        if (!errmes.failed()) tsteqi(listed, length, "E 2 470", errmes);
        if (errmes.failed()) return peretm(kName, errmes), false;
        // `block` is the number of columns before variable v and `cursor` the number of list
        // entries already used. For a variable of 4 components with block = 10 and list entries 1
        // and 3, columns 11 and 13 are marked.
        int32_t block = 0;
        int32_t cursor = 0;
        for (int32_t v = 1; v <= model.zvinc1.NUMCVC; ++v) {
            const int32_t n = layout.zvinc1.cvcncp(v);
            const int32_t m = pointers[static_cast<std::size_t>(v - 1)];
            // The list is checked only for a partial pointer, since a pointer equal to n takes the
            // components 1 to n without reading it.
            if (m < 0 || m > n || (m < n && cursor + m > listed)) return fault::refused(kName, "E 2 470", errmes, fault::internal);
            for (int32_t b = 1; b <= m; ++b) {
                const int32_t c = m == n ? b : list[static_cast<std::size_t>(cursor + b - 1)];
                if (c < 1 || c > n) return fault::refused(kName, "E 2 470", errmes, fault::internal);
                // The "s" replaces the "x" or "n" set earlier in this plane. Plane 0 is left
                // alone, as k starts at 1.
                plane(closure, simulation, block + c, k) = 's';
            }
            if (m < n) cursor += m;
            block += n;
        }
    }
    return true;
}

// The header of the total shocks of the run: the accurate run of a complementarity
// simulation takes the shocks of its switched closure.
TextView shockKey(const PassSetup& setup)
{
    return setup.fractions.accurateComplementarity ? TextView("SHCI") : TextView("SHOC");
}

// The first-pass shocks of solution `solution` (2 or 3) into `target`; its slice of mstsol
// cleared. They are the same totals as the pass's own, partitioned for that solution.
bool laterSolutionShocks(const ModelDescription& model, const ModelLayout& layout, ClosureColumns& closure,
                         Zvinc5SimulationRecord& simulation, const PassSetup& setup, int32_t TCOL, int32_t solution,
                         VecView<float> target, VecView<int32_t> debug, Status& errmes)
{
    int32_t nshk = 0;
    // The totals must be read again, because passShocks replaces them in closure.shock by the
    // shares of the pass it worked on.
    if (!totalsRead(closure, simulation, setup.shockUnit, shockKey(setup), nshk, errmes)) return false;
    // Only the pass, the solution and its number of steps change in the copy; the subinterval
    // stays. In a plain run with one subinterval, a change variable with a total of 6 gets 6 / 4 =
    // 1.5 when this solution has 4 steps. As the solution is not 1, yqpshk does not repeat its
    // levels test.
    PassPosition at = setup.at;
    at.pass = 1;
    at.solution = solution;
    at.steps = at.solutionSteps(solution);
    if (!passShocks(model, layout, closure, setup, at, nshk, debug, errmes)) return false;
    // The walk writes shocked columns only, so the others need their zero from here.
    for (int32_t c = 1; c <= TCOL; ++c) target(c) = 0.0f;
    if (!walkShocked(
            model, layout, closure, TCOL, [&](int32_t c, int32_t k) { target(c) = closure.shock(k); }, errmes))
        return false;
    // mstsol may be unallocated or have no slice for this solution, and then there is nothing to
    // clear.
    if (simulation.mstsol.allocated() && simulation.mstsol.ubound(3) >= solution) {
        for (int64_t k = simulation.mstsol.lbound(2); k <= simulation.mstsol.ubound(2); ++k)
            for (int64_t r = simulation.mstsol.lbound(1); r <= simulation.mstsol.ubound(1); ++r)
                simulation.mstsol(r, k, solution) = 0.0f;
    }
    return true;
}

}  // namespace

// Leaves the shares of the pass in closure.shock, one value per shocked component, without
// touching the column marks or xshock. Success or failure is known only from `errmes`.
void passShockValues(const ModelDescription& model, PassTables& pass, const PassSetup& setup, VecView<int32_t> debug,
                     Status& errmes)
{
    const ModelLayout& layout = pass.layout;
    ClosureColumns& closure = pass.closure;
    int32_t nshk = 0;
    if (totalsRead(closure, pass.simulation, setup.shockUnit, shockKey(setup), nshk, errmes))
        passShocks(model, layout, closure, setup, setup.at, nshk, debug, errmes);
}

// The order of the steps matters. The "x" and "n" marks come first, the shocks and subtotals then
// write "s" over them, and the numbering of the endogenous columns reads the finished plane 0. On
// failure the tables may be partly set, so the caller must not start the pass.
void yqprs(const ModelDescription& model, PassTables& pass, int32_t N, int32_t TCOL, const PassSetup& setup,
           VecView<int32_t> debug, Status& errmes)
{
    const ModelLayout& layout = pass.layout;
    ClosureColumns& closure = pass.closure;
    Zvinc5SimulationRecord& simulation = pass.simulation;
    PassMarks& marks = pass.marks;
    // These tests come before anything is written. With more columns than MMNCOL the planes of
    // shenv would run into each other. A negative NSUBTO counts as none.
    tstlei(TCOL, simulation.MMNCOL, "E 1 123", errmes);
    if (!errmes.failed()) tstlei(N, simulation.MMNROW, "E 1 134", errmes);
    if (!errmes.failed()) tstlei(std::max(simulation.NSUBTO, 0), simulation.MSUBTO, "E 1 135", errmes);
    if (errmes.failed()) return peretm(kName, errmes);
    FText<5> echo;
    zkeha(echo, errmes);
    if (!errmes.failed()) zkseha("off", errmes);
    if (failed(kName, errmes)) return;
    // Once the echo is off, every return below has to go through this. It uses a status of its own
    // so that restoring the echo cannot replace the error being returned in `errmes`.
    const auto restoreEcho = [&] {
        Status restoring;
        zkseha(echo, restoring);
    };
    const PassPosition& at = setup.at;
    // The first condition can hold again in each subinterval, while the second also asks for
    // subinterval 1 and a pass counter of 1.
    const bool firstPassOfFirstSolution = at.solution == 1 && at.pass == 1;
    const bool firstPassOfRun = firstPassOfFirstSolution && at.subinterval == 1 && at.passCounter == 1;

    // Each plane starts as the same picture of the closure, beginning at element MMNCOL * k + 1,
    // and plane 0 is included even when there are no subtotals.
    for (int32_t k = 0; k <= simulation.NSUBTO && !errmes.failed(); ++k)
        ssltc('x', 'n', closure.excmp, closure.exlst, layout.zvinc1.cvcncp, TCOL, model.zvinc1.NUMCVC,
              closure.shenv.count(), simulation.MMNCOL * k + 1, closure.shenv, errmes);
    if (errmes.failed()) return restoreEcho(), peret(kName);

    if (setup.shockColumns) {
        // Only shocked columns are written by the walk below, so values left from the previous
        // pass must be cleared here.
        for (int32_t c = 1; c <= TCOL; ++c) closure.xshock(c) = 0.0f;
        if (firstPassOfFirstSolution) {
            // Both are cleared even if the run has a single solution, so neither keeps values from
            // an earlier subinterval.
            for (int32_t c = 1; c <= TCOL; ++c) closure.xshoc2(c) = closure.xshoc3(c) = 0.0f;
        }
        int32_t nshk = 0;
        if (!totalsRead(closure, simulation, setup.shockUnit, shockKey(setup), nshk, errmes) ||
            !passShocks(model, layout, closure, setup, at, nshk, debug, errmes))
            return restoreEcho();
    }
    // The marks are made whether or not shock columns are wanted; without them the totals are not
    // read and the visitor leaves closure.shock alone.
    const bool walked = walkShocked(
        model, layout, closure, TCOL,
        [&](int32_t c, int32_t k) {
            plane(closure, simulation, c, 0) = 's';
            if (setup.shockColumns) closure.xshock(c) = closure.shock(k);
        },
        errmes);
    if (!walked || (simulation.NSUBTO > 0 &&
                    !subtotalsMarked(model, layout, closure, simulation, setup.subtotalUnit, TCOL, errmes)))
        return restoreEcho();

    // This must follow the walk above, which copies the shares of the present pass into xshock:
    // laterSolutionShocks overwrites closure.shock with those of another solution.
    if (setup.shockColumns && firstPassOfFirstSolution) {
        const int32_t solutions = static_cast<int32_t>(at.solutionSteps.size());
        if ((solutions >= 2 &&
             !laterSolutionShocks(model, layout, closure, simulation, setup, TCOL, 2, closure.xshoc2, debug, errmes)) ||
            (solutions >= 3 &&
             !laterSolutionShocks(model, layout, closure, simulation, setup, TCOL, 3, closure.xshoc3, debug, errmes)))
            return restoreEcho();
    }
    int32_t endogenous = 0;
    // Shocked columns no longer carry "n" and so get 0 like the other exogenous ones. Marks n, x,
    // s, n give 1, 0, 0, 2.
    for (int32_t c = 1; c <= TCOL; ++c) closure.lhsmap(c) = plane(closure, simulation, c, 0) == 'n' ? ++endogenous : 0;
    // One column is cleared for the cumulative solution and one for each subtotal, counted from
    // the lower bound and stopped at the upper bound if the array has fewer.
    for (int64_t k = closure.cumcol.lbound(2);
         k <= std::min<int64_t>(closure.cumcol.ubound(2), closure.cumcol.lbound(2) + simulation.NSUBTO); ++k)
        for (int32_t r = 1; r <= N; ++r) closure.cumcol(r, k) = 0.0f;
    if (firstPassOfRun) {
        int32_t condensed = 0;
        for (int32_t i = 1; i <= model.zvinc1.NUMVC && i <= marks.smnd.count(); ++i) {
            // The loop runs over all NUMVC variables, but endcmp and shcomp are indexed by
            // condensed variable, so those with status 'c' are counted on the way. If only
            // variables 1 and 3 have it, variable 3 uses entry 2.
            const bool isCondensed = model.zvinc1.vcstat(i)[0] == 'c' && condensed < model.zvinc1.NUMCVC;
            if (isCondensed) ++condensed;
            // Unless every column is asked for, a condensed variable with no endogenous and no
            // shocked component is marked "n".
            const bool needed =
                isCondensed && (setup.everyColumn || closure.endcmp(condensed) > 0 || closure.shcomp(condensed) > 0);
            marks.smnd(i) = needed ? TextView("y") : TextView("n");
        }
    }
    restoreEcho();
}
