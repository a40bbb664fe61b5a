// The non-template half of the submatrix frame: the checks, the log line, the hand-over
// of a row and the reports around the rows.
#include "generated/equations/submatrix.h"

#include <string>

#include "foundation/arith.h"
#include "model/executors/executors.h"

namespace generated::equations {

namespace {

// " in equation "E_xi_fac"" and the like: the quoted name after its lead-in.
std::string quoted(const char* leadIn, TextView name)
{
    return std::string(leadIn) + '"' + std::string(name.sv()) + '"';
}

// Adds the procedure's trace line to a failed status and returns true, so a caller can test and
// leave in one step; otherwise it writes nothing.
bool failedWithTrace(const SubmatrixFacts& f, Status& errmes)
{
    if (!errmes.failed()) return false;
    peretm(f.procedure, errmes);
    return true;
}

}  // namespace

bool beforeRows(const EquationPass& p, TextView smnd, const SubmatrixFacts& f, Status& errmes)
{
    const std::string inEquation = quoted(" in equation ", f.equation);
    zkaprw(quoted(" before calculating submatrix for variable ", f.variable), inEquation, errmes);
    if (failedWithTrace(f, errmes)) return false;
    // The letter is read after the check, so zkaprw runs even for a variable marked 'n'. The
    // length test keeps an empty smnd from being indexed, and an empty one does not stop the term.
    if (smnd.len() >= 1 && smnd[0] == 'n') return false;
    if (!p.equations) return false;
    if (p.tables.ECHO1 != 0) {
        p.run.zkto1("    Submatrix for variable '%t'", f.variable, 0, errmes);
        if (failedWithTrace(f, errmes)) return false;
    }
    return true;
}

void clearMarks(const EquationPass& p, const SubmatrixFacts& f)
{
    const int32_t n = p.ncp(f.V);
    // Rows count from 1, so a mark of 0 fails the lrw(c) >= thisRow test in RowEntries. A mark
    // left by an earlier term, say 40 while this term is at row 3, would pass it and add the value
    // at a stale place adr(c).
    for (int32_t c = 1; c <= n; ++c) p.lrw(c) = 0;
}

bool handRow(const EquationPass& p, const SubmatrixFacts& f, RowEntries& row, int32_t& lhsCount,
             int32_t& shockCount, Status& errmes)
{
    p.run.yqanz2(row.count, row.row, p.ent, p.icn, f.V, f.E, lhsCount, shockCount, p, errmes);
    return !failedWithTrace(f, errmes);
}

void afterRows(const EquationPass& p, const SubmatrixFacts& f, int32_t IER, int32_t lhsCount, int32_t shockCount,
               Status& errmes)
{
    if (IER == 0 && p.tables.ECHO1 != 0) {
        p.run.nonzeroCount(p.zvotl3, lhsCount, shockCount, errmes);
        if (failedWithTrace(f, errmes)) return;
    }
    // A guarded operation's code does not stop the rows; it is reported here once, in place of
    // both the count message and the closing check.
    if (IER != 0) {
        yqier("eq", IER, errmes);
        peretm(f.procedure, errmes);
        return;
    }
    zkaprw(quoted(" while calculating submatrix for variable ", f.variable), quoted(" in equation ", f.equation),
           errmes);
    failedWithTrace(f, errmes);
}

}  // namespace generated::equations
