// The run's executors of the equation drivers.
#include "generated/equations/programequations.h"

#include <algorithm>

#include "foundation/messages.h"
#include "model/executors/executors.h"
#include "generated/stores/vaskstores.h"

namespace generated::equations {

namespace {

// The placeholder a term without a coefficient is handed: one value nothing reads.
float yqext = 0.0f;

// The first subtotal column of the column letters.
TextListView firstColumnLetters(const PassTables& tables)
{
    const TextListView all(tables.closure.shenv);
    // The limit is the smaller of MMNCOL and the entries shenv holds, so an MMNCOL of 5 over 3
    // entries asks for 3.
    return all.slice(1, std::min(tables.simulation.MMNCOL, all.count()));
}

// Where the entries of submatrix (equation E, variable V) go on pass `passNumber`: the LHS
// nonzero store and the pass's right-hand-side arrays of the pass tables, beyond the store
// the entries waiting in `e2wk`.
LhsSide lhsSide(PassTables& tables, const EquationRun& run, E2wkRecord& e2wk, const EquationPass& pass, int32_t E,
                int32_t V, int32_t passNumber)
{
    YqmnzRecord& store = tables.lhs.yqmnz;
    ClosureColumns& closure = tables.closure;
    Zvinc5SimulationRecord& simulation = tables.simulation;
    // An LhsSide is built afresh for each call of yqcsm2 and yqanz2, so it carries the run's
    // values of that moment. rowbf is looked up by equation and colbf by variable; both numbers
    // are plain int32_t, so a swapped pair would still compile. The designated initialisers must
    // keep the declaration order of LhsSide.
    return LhsSide{.rowbf = pass.rowbf(E),
                   .colbf = pass.colbf(V),
                   .keepZeros = pass.keepZeros,
                   .capacity = store.MINNZ,
                   .eqcoef = store.eqcoef,
                   .eqrow = store.eqrow,
                   .eqcol = store.eqcol,
                   .split = pass.zvotl3,
                   .columns = simulation.MMNCOL,
                   .xshock = closure.xshock,
                   .xshoc2 = closure.xshoc2,
                   .xshoc3 = closure.xshoc3,
                   .lhsmap = closure.lhsmap,
                   .shenv = closure.shenv,
                   .cumcol = closure.cumcol,
                   .mstsol = simulation.mstsol,
                   .pass = passNumber,
                   .solutions = run.NMSTSL,
                   .ewkUnit = run.EWKUN,
                   .STRHS = run.STRHS,
                   .S = simulation.MSUBTO,
                   .e2wk = e2wk};
}

}  // namespace

EquationPass modelEquationPass(EquationExecutors& run, const PassTables& tables, bool equations, bool keepZeros,
                               bool zvotl3, int32_t LOGDET)
{
    FormulaTables t = modelFormulaTables(tables, LOGDET);
    const Zvinc1Layout& layout = tables.layout.zvinc1;
    const Zvinc5bRecord& rows = tables.coefficients.zvinc5b;
    // Matched by position: the order must follow EquationPass, and two neighbouring flags
    // exchanged here would still compile.
    return EquationPass{run,
                        t,
                        equations,
                        keepZeros,
                        zvotl3,
                        tables.marks.smnd,
                        firstColumnLetters(tables),
                        layout.ncp,
                        layout.rowbf,
                        layout.colbf,
                        rows.ent,
                        rows.icn,
                        rows.adr,
                        rows.lrw};
}

// The coefficient is checked before the free yqcsm2 is called, so a failed check leaves the LHS
// store and the counters untouched. The flag built from smnd is true only when pass.equations is
// set and the variable's smnd entry does not start with 'n'.
void ProgramEquations::yqcsm2(const SimpleFormTerm& term, const EquationPass& pass, Status& errmes)
{
    Dims7 extents{1, 1, 1, 1, 1, 1, 1};
    // Extents the term does not name stay 1, so 4 and 3 become 4, 3, 1, 1, 1, 1, 1. A term may
    // name at most seven.
    for (std::size_t d = 0; d < term.extents.size(); ++d) extents[d] = term.extents[d];
    VecView<float> coefficient = vecView(&yqext, 1);
    // Number 0 means the term has no coefficient: it keeps the one-value placeholder and skips the
    // size check.
    if (term.coefficient != 0) {
        stores::StoreArray<float>& a = vask_c1::reals[static_cast<std::size_t>(term.coefficient)];
        // The first factor is widened so that the product is formed in 64 bits; extents 4, 3 and 1
        // need 12 values.
        const int64_t needed = static_cast<int64_t>(extents[0]) * extents[1] * extents[2];
        if (!a.allocated() || a.size() < needed) {
            errmes = "E-Coefficient array smaller than the term's extents";
            return;
        }
        coefficient = vecView(a.data(), a.size());
    }
    ::yqcsm2(run_.AXSUN, pass.tables.SSZ, pass.equations && pass.smnd(term.V)[0] != 'n', pass.tables.ECHO1,
             run_.timing, TermCoefficient{coefficient, extents},
             lhsSide(tables_, run_, e2wk_, pass, term.E, term.V, run_.step), run_.TOTNZ, run_.shockEntries, errmes);
}

// V precedes E in this signature but follows it in lhsSide, hence the exchanged order in the call.
// TOTNZ and shockEntries are the same run fields yqcsm2 hands on, so both kinds of term share one
// count.
void ProgramEquations::yqanz2(int32_t& n, int32_t row, VecView<float> ent, VecView<int32_t> icn, int32_t V,
                              int32_t E, int32_t& lhsCount, int32_t& shockCount, const EquationPass& pass,
                              Status& errmes)
{
    ::yqanz2(n, row, ent, icn, lhsSide(tables_, run_, e2wk_, pass, E, V, run_.pass), run_.TOTNZ, lhsCount, shockCount,
             run_.shockEntries, errmes);
}

// The leading :: matters: a plain zkto1 would find this member again and recurse without end.
void ProgramEquations::zkto1(TextView pattern, TextView text, int32_t number, Status& errmes)
{
    ::zkto1(pattern, text, number, errmes);
}

void ProgramEquations::nonzeroCount(bool split, int32_t lhsCount, int32_t shockCount, Status& errmes)
{
    // Only the split form passes shockCount on; otherwise it is dropped, whatever its value.
    if (split) {
        yqenz2(lhsCount, shockCount, errmes);
    } else {
        tbecnz(lhsCount, errmes);
    }
}

}  // namespace generated::equations
