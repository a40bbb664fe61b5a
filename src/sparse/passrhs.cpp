// The right-hand sides of a pass: each column the sum over the shocked columns of the full
// (column-sorted) matrix of the column times its shock, the shocks read from the shock work
// file and split for the pass. Writes cumcol and, on pass 1 of solution 1, mstsol.
#include <cmath>
#include <vector>

#include "foundation/closing.h"
#include "foundation/debugoptions.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "foundation/utilities.h"
#include "harray/arrays7.h"
#include "harray/harray.h"
#include "sparse/passlu.h"
#include "text/answers.h"

namespace {

// Reads a pass's shocks into the shared array in.shock, then turns them into right-hand sides by
// adding multiples of matrix columns. yqsim1 drives this: passShocks fills in.shock, and
// formColumns hands it to sgcirh when there are no subtotals or to yqstrh once for each column.
// Solution 1 goes to cumcol and later solutions to mstsol. As passShocks overwrites in.shock, the
// columns must be formed before the next call. wholeShockFactor relies on the same reading, done
// twice, to compare a pass's share with the whole shock.
void addColumn(const FullMatrix& full, int32_t c, float shock, VecView<float> b)
{
    // The range stops before colptr(c + 1), so the pointers need an entry after the last column.
    for (int32_t k = full.colptr(c); k < full.colptr(c + 1); ++k) addExactProduct(b(full.irn(k)), full.a(k), shock);
}

}  // namespace

// Shock values are packed, with none stored for unshocked components, while matrix columns count
// every component. With components 3 and 2 and shocked counts 1 and 2, the second variable starts
// at offset 3 and seen 1, so its component j with map(j) = 2 takes column 3 + j and shock 3.
void sgcirh(int32_t nvar, VecView<int32_t> components, int32_t n, VecView<int32_t> shockedCounts,
            VecView<int32_t> shockedList, VecView<float> shock, const FullMatrix& full, VecView<float> b,
            Status& /*errmes*/)
{
    for (int32_t i = 1; i <= n; ++i) b(i) = 0.0f;
    // Starting at 1 keeps the map non-empty even when nvar is 0.
    int32_t largest = 1;
    for (int32_t v = 1; v <= nvar; ++v) largest = std::max(largest, components(v));
    std::vector<int32_t> mapStore(static_cast<size_t>(largest));
    const VecView<int32_t> map = vecView(mapStore.data(), largest);
    int32_t offset = 0, seen = 0, listPosition = 0;
    for (int32_t v = 1; v <= nvar; ++v) {
        if (shockedCounts(v) > 0) {
            cntpos(components(v), shockedCounts(v), 0, 0, shockedList, listPosition, map);
            for (int32_t j = 1; j <= components(v); ++j)
                if (map(j) != 0) addColumn(full, offset + j, shock(seen + map(j)), b);
        }
        seen += shockedCounts(v);
        // The offset must grow for unshocked variables too, or later variables would address the
        // wrong matrix columns.
        offset += components(v);
    }
}

// Column 1 of shenv marks all the shocked columns and column k those belonging to right-hand side
// k. If column 1 has 's' at 2, 5 and 7 and column k only at 5, just column 5 is added, with
// shock(2).
void yqstrh(VecView<float> shock, int32_t n, const FullMatrix& full, TextListView shenv, int32_t shenvRows, int32_t k,
            int32_t m, ArrayView<float, 2> cumcol, ArrayView<float, 3> mstsol, Status& /*errmes*/)
{
    VecView<float> target =
        m == 1 ? vecView(&cumcol(1, k), n) : vecView(&mstsol(1, k, m), n);
    for (int32_t i = 1; i <= n; ++i) target(i) = 0.0f;
    auto mark = [&](int32_t j, int32_t column) { return shenv((column - 1) * shenvRows + j)[0]; };
    int32_t i = 0;
    for (int32_t j = 1; j <= full.ncol; ++j) {
        if (mark(j, 1) != 's') continue;
        // Counted before column k is tested, because i indexes the packed shocks of the whole set
        // and not of one subtotal.
        ++i;
        if (mark(j, k) == 's') addColumn(full, j, shock(i), target);
    }
}

namespace {

// The shocks of this pass into in.shock: of the current solution (0) or of solution 2 or 3.
// Gives their count.
int32_t passShocks(const PassRhsInput& in, int32_t solution, VecView<int32_t> debg, Status& errmes)
{
    FText<4> buffer;
    int32_t total = 0;
    zkrew(in.shockUnit, errmes);
    if (!errmes.failed()) posfil(in.shockUnit, in.complementarityHeader ? "SHCI" : "SHOC", buffer, errmes);
    if (!errmes.failed()) r1r1bd(in.shockUnit, in.MMSHK, "MMSHK", in.shock, 1, total, "    ", buffer, errmes);
    if (errmes.failed()) return total;
    const char kind = in.NEWTAN[0];
    // Kinds other than 'u', 'c' and 'n' leave the shocks as read from the file.
    if (kind == 'u' || kind == 'c') {
        PassPosition at = in.at;
        if (solution != 0) {  // a later solution's first pass, formed ahead on pass 1 of solution 1
            at.solution = solution;
            // A solution beyond the end of solutionSteps keeps the steps of the current position.
            if (solution <= static_cast<int32_t>(at.solutionSteps.size())) at.steps = at.solutionSteps(solution);
        }
        yqpshk(at, in.nvar, in.shockedCounts, in.cvctp, total, in.shock, in.cvcnam, in.method, in.fractions, debg,
               errmes);
    }
    if (errmes.failed()) return total;
    if (kind == 'c') yqnwsh("add", in.nvar, in.cvcnam, in.shockedCounts, total, in.shock, errmes);
    if (kind == 'n') yqnwsh("only", in.nvar, in.cvcnam, in.shockedCounts, total, in.shock, errmes);
    return total;
}

// Every column of solution m from the shocks now in in.shock.
void formColumns(const PassRhsInput& in, const FullMatrix& full, int32_t m, ArrayView<float, 2> cumcol,
                 ArrayView<float, 3> mstsol, Status& errmes)
{
    if (in.NSUBTO == 0) {
        VecView<float> b = m == 1 ? vecView(&cumcol(1, 1), in.n) : vecView(&mstsol(1, 1, m), in.n);
        return sgcirh(in.nvar, in.components, in.n, in.shockedCounts, in.shockedList, in.shock, full, b, errmes);
    }
    // Column 1 is the cumulative one, so NSUBTO = 2 forms columns 1 to 3.
    for (int32_t k = 1; k <= in.NSUBTO + 1 && !errmes.failed(); ++k)
        yqstrh(in.shock, in.n, full, in.shenv, in.shenvRows, k, m, cumcol, mstsol, errmes);
}

}  // namespace

void yqsim1(const PassRhsInput& in, const FullMatrix& full, ArrayView<float, 2> cumcol, ArrayView<float, 3> mstsol,
            VecView<int32_t> debg, Status& errmes)
{
    if (debg(debugopt::kPauseBeforeSolving) != 0) {
        zkto("Calling YQSIM1. C/R to continue", errmes);
        FText<1> answer;
        if (!errmes.failed()) zkincs(answer, errmes);
        if (failed("YQSIM1", errmes)) return;
    }
    const bool firstPass = in.at.pass == 1 && in.at.solution == 1;
    // With zvotl3 set, nothing is formed here except on a forced first pass; otherwise cumcol and
    // mstsol stay untouched.
    const bool formHere = !in.zvotl3 || (in.forced && firstPass);
    if (!formHere) return;
    passShocks(in, 0, debg, errmes);
    if (!errmes.failed()) formColumns(in, full, 1, cumcol, mstsol, errmes);
    if (failed("YQSIM1", errmes)) return;
    if (!firstPass) return;
    for (int32_t m = 2; m <= in.NMSTSL && m <= 3; ++m) {
        if (in.NEWTAN[0] == 'c') {
            return fault::fail("YQSIM1", "E-NEWTAN should not be c here", errmes, fault::internal);
        }
        // Only 'u' makes the shocks depend on the solution. For the other kinds in.shock still
        // holds those of solution 1, which formColumns uses again.
        if (in.NEWTAN[0] == 'u') passShocks(in, m, debg, errmes);
        else zkrew(in.shockUnit, errmes);
        if (!errmes.failed()) formColumns(in, full, m, cumcol, mstsol, errmes);
        if (failed("YQSIM1", errmes)) return;
    }
}

// Gives the single number that scales this pass's shocks up to the whole ones, or 0 on an error or
// when the ratios disagree. Shares 0.5 and 1 against whole shocks 2 and 4 give 4; against 2 and 5
// the ratios 4 and 5 give 0. On return in.shock holds the whole shocks, not the pass's share.
float wholeShockFactor(const PassRhsInput& in, VecView<int32_t> debg, Status& errmes)
{
    const int32_t total = passShocks(in, 0, debg, errmes);
    if (failed("YQSIM1", errmes)) return 0.0f;
    // The share is copied out because the second passShocks writes over the same array.
    const std::vector<float> share(in.shock.data(), in.shock.data() + total);
    PassRhsInput whole = in;
    whole.NEWTAN = "u";
    whole.at = PassPosition{};
    whole.at.solutionSteps = in.at.solutionSteps;
    whole.method = "euler";
    whole.fractions = PassFractions{};
    passShocks(whole, 0, debg, errmes);
    if (failed("YQSIM1", errmes)) return 0.0f;
    double factor = 0.0;
    for (int32_t k = 1; k <= total; ++k) {
        const float part = share[static_cast<size_t>(k - 1)], all = in.shock(k);
        if (part == 0.0f && all == 0.0f) continue;
        // No factor can turn a zero share into a nonzero shock.
        if (part == 0.0f) return 0.0f;
        const double ratio = static_cast<double>(all) / part;
        if (factor == 0.0) factor = ratio;
        // Each share is rounded to a 4-byte value from its own total.
        if (std::abs(ratio - factor) > 1e-5 * std::abs(factor)) return 0.0f;
    }
    return factor == 0.0 ? 1.0f : static_cast<float>(factor);  // no shock: nothing to take
}
