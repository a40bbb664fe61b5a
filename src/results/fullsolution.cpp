// The full solution of each step, one right-hand side at a time (yqpbu): the endogenous
// changes the LU solution leaves in cumcol become every component of every condensed
// variable (fulsln for the cumulative column, yqfssb for a subtotal column), are spread
// into the results vector simres (yqspdv), and after the backsolve packed back (yqcmpv);
// yqesl lists a step's solution on the Extrapolation Accuracy file.
// yqpbu reads the closure tables handed to it (NUMCVC, cvcncp, endcmp, excmp, shcomp,
// cvcnam, bvcncp, endlst, exlst, shlst, shock, shenv, cumcol) and writes the simulation
// arrays fulsol, mstsol, cpfsol, cpmsol, TBCOL and the results vector simres.
#include <algorithm>
#include <string>

#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "harray/harray.h"
#include "results/results.h"
#include "tables/memory.h"
#include "tables/tablerecords.h"

namespace {

// Column j of a matrix held column by column with `rows` rows.
template <class T>
VecView<T> columnOf(T* data, int64_t rows, int64_t j)
{
    return vecView(data + (j - 1) * rows, rows);
}

// Puts the next `count` values of `from` (from index `next`) into the variable's places:
// all n places in order when count = n, else the places its next list entries give.
void place(VecView<float> to, int64_t start, int32_t n, int32_t count, VecView<float> from, int64_t& next,
           VecView<int32_t> list, int64_t& listNext)
{
    if (count == n) {
        for (int32_t k = 1; k <= n; ++k) to(start + k) = from(++next);
    } else if (count > 0) {
        for (int32_t k = 1; k <= count; ++k) to(start + list(++listNext)) = from(++next);
    }
}

}  // namespace

void fulsln(const CondensedClosure& c, VecView<float> shock, VecView<float> column, VecView<float> fulsol)
{
    int64_t start = 0, col = 0, endo = 0, exo = 0, shk = 0, shv = 0;
    for (int32_t v = 1; v <= c.nvar; ++v) {
        const int32_t n = c.components(v);
        place(fulsol, start, n, c.endogenous(v), column, col, c.endoList, endo);
        if (c.exogenous(v) == n) {
            for (int32_t k = 1; k <= n; ++k) fulsol(start + k) = 0.0f;
        } else if (c.exogenous(v) > 0) {
            for (int32_t k = 1; k <= c.exogenous(v); ++k) fulsol(start + c.exoList(++exo)) = 0.0f;
        }
        // The shocks after the zeros: a shocked component ends with its shock.
        place(fulsol, start, n, c.shocked(v), shock, shv, c.shockList, shk);
        start += n;
    }
}

void yqfssb(VecView<float> shock, int32_t nshk, int32_t nendo, VecView<float> column, int32_t used,
            VecView<float> fulsol, int32_t b, ArrayView<char, 2> shenv, Status& errmes)
{
    for (int32_t i = 1; i <= used; ++i) fulsol(i) = 0.0f;
    int32_t endo = 0, shk = 0;
    for (int32_t i = 1; i <= used; ++i) {
        const char kind = shenv(i, 1);
        if (kind == 'n') {
            fulsol(i) = column(++endo);
        } else if (kind == 's') {
            ++shk;
            if (shenv(i, b) == 's') fulsol(i) = shock(shk);
        }
    }
    tsteqi(endo, nendo, "E 1 360", errmes);
    if (!errmes.failed()) tsteqi(shk, nshk, "E 2 360", errmes);
    if (errmes.failed()) peret("YQFSSB");
}

namespace {

// Walks the variables with a place in simres ('c', 'b', 'B'), giving each its status
// letter and component count.
template <class Visit>
void walkSolutionVariables(const Zvinc1Description& variables, const ModelLayout& layout, TextView name,
                           Status& errmes, Visit visit)
{
    for (int32_t v = 1; v <= variables.NUMVC; ++v) {
        const char status = variables.vcstat(v)[0];
        if (status != 'c' && status != 'b' && status != 'B') continue;
        int32_t m = 0;
        yqcvsiz(variables, layout, "vc", v, m, errmes);
        if (failed(name, errmes)) return;
        visit(status, m);
    }
}

}  // namespace

void yqspdv(const Zvinc1Description& variables, const ModelLayout& layout, char kind, VecView<float> source,
            VecView<float> target, Status& errmes)
{
    if (kind != 'c' && kind != 'b') return fault::fail("YQSPDV", "E-Unexpected ACTION", errmes, fault::internal);
    int64_t s = 0, t = 0;
    walkSolutionVariables(variables, layout, "YQSPDV", errmes, [&](char status, int32_t m) {
        if (status == 'c' || (kind == 'b' && status == 'b')) {
            for (int32_t k = 1; k <= m; ++k) target(t + k) = source(s + k);
            s += m;
        }
        t += m;
    });
}

void yqcmpv(const Zvinc1Description& variables, const ModelLayout& layout, VecView<float> source,
            VecView<float> target, Status& errmes)
{
    int64_t s = 0, t = 0;
    walkSolutionVariables(variables, layout, "YQCMPV", errmes, [&](char status, int32_t m) {
        if (status != 'B') {
            for (int32_t k = 1; k <= m; ++k) target(t + k) = source(s + k);
            t += m;
        }
        s += m;
    });
}

namespace {

constexpr TextView kEsl = "YQESL";

// The values of one variable, five to a line, each in a 15-character field.
void listValues(int32_t unit, VecView<float> values, int64_t start, int32_t n, Status& errmes)
{
    for (int32_t k = 1; k <= n && !errmes.failed(); k += 5) {
        std::string line;
        for (int32_t j = k; j <= std::min(n, k + 4); ++j) line += editG15(values(start + j)).str();
        zktow("f", unit, "a", line, errmes);
    }
}

bool listed(const CondensedClosure& c, int32_t v) { return c.endogenous(v) > 0 || c.shocked(v) > 0; }

// Each condensed variable's name line and values in the columns given, or its
// "exogenous and not shocked" line.
void listVariables(int32_t unit, const CondensedClosure& c, TextListView names, std::initializer_list<VecView<float>> columns,
                   Status& errmes)
{
    int64_t start = 0;
    for (int32_t v = 1; v <= c.nvar && !errmes.failed(); ++v) {
        const std::string name = TextView(names(v)).trimmedStr();
        if (listed(c, v)) {
            zktow("f", unit, "a", "   --> variable '" + name + "'", errmes);
            for (VecView<float> col : columns) listValues(unit, col, start, c.components(v), errmes);
        } else {
            zktow("f", unit, "a", " -->  Variable '" + name + "' - exogenous and not shocked.", errmes);
        }
        start += c.components(v);
    }
}

}  // namespace

void yqesl(const StepColumn& s, VecView<float> fulsol, ArrayView<float, 3> mstsol, int32_t nsubto,
           const CondensedClosure& c, TextListView names, Status& errmes)
{
    const int32_t unit = s.eaUnit, pass = s.pass, passes = s.passes, b = s.b, solution = s.solution;
    std::string heading = "  ------> KSTEP = " + std::to_string(pass) + " NSTEP = " + std::to_string(passes);
    if (b > 1) heading += " SUBTOTAL = " + std::to_string(b - 1);
    zktow("f", unit, "a", " ", errmes);
    if (!errmes.failed()) zktow("f", unit, "a", heading, errmes);
    if (!errmes.failed()) zktow("f", unit, "a", " ", errmes);
    if (!errmes.failed()) listVariables(unit, c, names, {fulsol}, errmes);
    if (!errmes.failed() && b == 1) {
        zktow("f", unit, "a", " ", errmes);
        const std::string previous = "  ------> Cumulative after KSTEP = " + std::to_string(pass - 1) + " NSTEP = " +
                                     std::to_string(passes);
        if (!errmes.failed()) zktow("f", unit, "a", previous, errmes);
        const int64_t rows = mstsol.extent(1);
        for (int32_t j = 1; j <= nsubto + 1 && !errmes.failed(); ++j)
            listVariables(unit, c, names, {vecView(&mstsol(1, j, solution), rows)}, errmes);
    }
    if (errmes.failed()) peret(kEsl);
}

CondensedClosure condensedClosure(const Zvinc1Description& variables, const PassTables& pass)
{
    const ClosureColumns& closure = pass.closure;
    CondensedClosure c;
    c.nvar = variables.NUMCVC;
    c.components = pass.layout.zvinc1.cvcncp;
    c.endogenous = closure.endcmp;
    c.exogenous = closure.excmp;
    c.shocked = closure.shcomp;
    c.endoList = closure.endlst;
    c.exoList = closure.exlst;
    c.shockList = closure.shlst;
    return c;
}

namespace {

constexpr TextView kPbu = "YQPBU";

int32_t sumOf(VecView<int32_t> v, int32_t n)
{
    int32_t total = 0;
    for (int32_t i = 1; i <= n; ++i) total += v(i);
    return total;
}

void needWorkFile(const StepColumn& s, Status& errmes)
{
    if (s.cstsOpen == 0) fault::fail(kPbu, "E-Expect Current step subtotals work file (CSTSUN) to be open", errmes, fault::internal);
}

// Under debug switch 131: `a` and `b` over n places must agree.
void compare(VecView<float> a, VecView<float> b, int64_t n, TextView line, TextView failure, Status& errmes)
{
    bool differ = false;
    for (int64_t i = 1; i <= n; ++i) {
        if (a(i) == b(i)) continue;
        differ = true;
        zkto1(line, " ", static_cast<int32_t>(i), errmes);
        if (failed(kPbu, errmes)) return;
    }
    if (differ) fault::fail(kPbu, failure, errmes, fault::plain);
}

}  // namespace

void yqpbu(const ModelDescription& model, PassTables& pass, const StepColumn& s, Status& errmes)
{
    Zvinc5SimulationRecord& simulation = pass.simulation;
    int32_t& TBCOL = simulation.TBCOL;
    Vec<float>& fulsol = simulation.fulsol;
    Vec<float>& cpfsol = simulation.cpfsol;
    Vec<float>& cpmsol = simulation.cpmsol;
    Array<float, 3>& mstsol = simulation.mstsol;
    const Vec<float>& shock = pass.closure.shock;
    const Array<float, 2>& cumcol = pass.closure.cumcol;
    const CondensedClosure c = condensedClosure(model.zvinc1, pass);
    if (s.pass == 1 && s.solution == 1) TBCOL = sumOf(pass.layout.zvinc1.bvcncp, model.zvinc1.NUMBVC);
    const int32_t used = sumOf(c.components, c.nvar);
    const int64_t mrows = mstsol.extent(1);
    VecView<float> mcol = vecView(&mstsol(1, s.b, s.solution), mrows);
    const bool redo = s.redo;
    if (s.b == 1) {
        if (redo) {
            for (int32_t i = 1; i <= used; ++i) fulsol(i) = static_cast<float>(s.cpdbl1 * cpfsol(i));
            for (int32_t i = 1; i <= TBCOL; ++i) mcol(i) = cpmsol(i);
        } else {
            fulsln(c, shock, columnOf(cumcol.data(), cumcol.extent(1), 1), fulsol);
            if (s.approximate) {
                for (int32_t i = 1; i <= used; ++i) cpfsol(i) = fulsol(i);
                for (int32_t i = 1; i <= TBCOL; ++i) cpmsol(i) = mcol(i);
            }
        }
    } else if (redo) {
        needWorkFile(s, errmes);
        if (errmes.failed()) return;
        int32_t total = 0;
        FText<4> buffer;
        r1r1bd(s.cstsUnit, static_cast<int32_t>(fulsol.size()), "MMNCOL", fulsol, 1, total, "    ", buffer, errmes);
        if (failed(kPbu, errmes)) return;
        if (s.b == 2 && s.debug131)
            compare(fulsol, cpfsol, used, "FULSOL,CPFSOL differ at position %i.", "E-FULSOL (subtotal 1) and CPFSOL are different", errmes);
        if (errmes.failed()) return;
        for (int32_t i = 1; i <= used; ++i) fulsol(i) = static_cast<float>(s.cpdbl1 * fulsol(i));
        r1r1bd(s.cstsUnit, static_cast<int32_t>(mrows), "MBNCOL", mcol, 1, total, "    ", buffer, errmes);
        if (failed(kPbu, errmes)) return;
        if (s.b == 2 && s.debug131)
            compare(mcol, cpmsol, TBCOL, "MSTSOL,CPMSOL differ at position %i.", "E-MSTSOL (subtotal 1) and CPMSOL are different", errmes);
        if (errmes.failed()) return;
    } else {
        TextArray& shenv = pass.closure.shenv;
        const int32_t MMNCOL = simulation.MMNCOL;
        yqfssb(shock, sumOf(c.shocked, c.nvar), sumOf(c.endogenous, c.nvar), columnOf(cumcol.data(), cumcol.extent(1), s.b),
               used, fulsol, s.b, ArrayView<char, 2>(shenv.data(), {MMNCOL, shenv.count() / std::max(MMNCOL, 1)}), errmes);
        if (failed(kPbu, errmes)) return;
        if (s.approximate && s.redoSteps) {
            needWorkFile(s, errmes);
            if (!errmes.failed()) wr1r1b(s.cstsUnit, static_cast<int32_t>(fulsol.size()), fulsol, 1, used, s.MMRLR, "    ", errmes);
            if (!errmes.failed()) wr1r1b(s.cstsUnit, static_cast<int32_t>(mrows), mcol, 1, TBCOL, s.MMRLR, "    ", errmes);
            if (failed(kPbu, errmes)) return;
        }
    }
    yqspdv(model.zvinc1, pass.layout, 'c', fulsol, pass.coefficients.simres0.simres, errmes);
    if (failed(kPbu, errmes)) return;
    if (s.eaOpen != 0 && s.debug1) {
        yqesl(s, fulsol, mstsol, simulation.NSUBTO, c, pass.layout.zvinc1.cvcnam, errmes);
        if (failed(kPbu, errmes)) return;
        if (s.eaWritten) *s.eaWritten = 1;
    }
}
