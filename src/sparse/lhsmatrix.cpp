// The LHS matrix of a pass: the endogenous columns of the column-sorted nonzero store
// compacted in place (sgflhm), and its scaling by rows and columns (yqsim2).
#include <cmath>
#include <utility>
#include <vector>

#include "foundation/debugoptions.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "foundation/msgarrays.h"
#include "foundation/utilities.h"
#include "sparse/passlu.h"
#include "sparse/scaling.h"

namespace {

// Compacts and scales a sparse matrix held as entries with row and column indices. sgflhm slides
// the endogenous columns to the front of the arrays, rebuilds the column indices, has eqrcz2
// process the result and look for empty lines, and then rejects a matrix with an empty row or
// column or, unless skipSquare is set, a non-square one. yqsim2 takes entries in the same form,
// obtains logarithmic row and column factors and multiplies them into the values. Both report
// through errmes, which is tested between message calls so that nothing is written after the first
// failure.
void sayAll(std::initializer_list<TextView> lines, Status& errmes)
{
    for (TextView t : lines)
        if (!errmes.failed()) zkto(t, errmes);
}

}  // namespace

// On entry colptr needs one start for every component of every variable plus a closing one. The
// compaction is destructive: on success the first nendog + 1 pointers and the first lhsnz entries
// describe the LHS, and the full matrix cannot be recovered from these arrays.
void sgflhm(TextView caller, int32_t nvar, VecView<int32_t> components, VecView<int32_t> endoCounts,
            VecView<int32_t> endoList, VecView<float> a, VecView<int32_t> irn, VecView<int32_t> icn,
            VecView<int32_t> colptr, VecView<int32_t> rowptr, int32_t nequat, int32_t& lhsnz, bool print,
            int32_t printLimit, bool skipSquare, const LineNaming& naming, Status& errmes)
{
    if (!(caller == TextView("sg")) && !(caller == TextView("yq"))) {
        return fault::fail("SGFLHM", "E-Unexpected CALLER", errmes, fault::internal);
    }
    int32_t nnz = 0, nendog = 0, listPosition = 0, offset = 0;
    int32_t largest = 1;
    for (int32_t v = 1; v <= nvar; ++v) largest = std::max(largest, components(v));
    std::vector<int32_t> mapStore(static_cast<size_t>(largest));
    const VecView<int32_t> map = vecView(mapStore.data(), largest);
    for (int32_t v = 1; v <= nvar; ++v) {
        if (endoCounts(v) != 0) {
            cntpos(components(v), endoCounts(v), 0, 0, endoList, listPosition, map);
            for (int32_t j = 1; j <= components(v); ++j) {
                if (map(j) == 0) continue;
                // offset counts the components of all earlier variables, endogenous or not, so c
                // is a column of the full matrix. Example: with starts 1, 3, 6, 8 and columns 2
                // and 3 kept, entries 3..5 move to 1..3 and 6..7 to 4..5, giving new starts 1, 4,
                // 6.
                const int32_t c = offset + j;
                const int32_t s = colptr(c), e = colptr(c + 1) - 1;
                // Written only after both pointers of column c are read: entries move forward.
                colptr(nendog + 1) = nnz + 1;
                for (int32_t k = s; k <= e; ++k) {
                    ++nnz;
                    a(nnz) = a(k);
                    irn(nnz) = irn(k);
                }
                ++nendog;
            }
        }
        offset += components(v);
    }
    // The closing pointer lets the last column's end be read as colptr(c + 1) - 1, like that of
    // the others.
    colptr(nendog + 1) = nnz + 1;
    tstlei(nendog, static_cast<int32_t>(rowptr.size()) - 1, "E 3 250", errmes);
    if (failed("SGFLHM", errmes)) return;
    lhsnz = nnz;
    for (int32_t c = 1; c <= nendog; ++c)
        for (int32_t k = colptr(c); k < colptr(c + 1); ++k) icn(k) = c;
    // The full matrix's entries beyond the LHS are spent: where they leave room for as many
    // again, the sorts work there and leave each column in the order of its rows.
    const bool room = a.size() >= 2 * int64_t{lhsnz} && irn.size() >= 2 * int64_t{lhsnz};
    // Five LHS entries need arrays of at least ten elements; otherwise an empty scratch is passed.
    const SortScratch scratch = room ? SortScratch{a.data() + lhsnz, irn.data() + lhsnz} : SortScratch{};
    EmptyLines found;
    eqrcz2(nequat, nendog, "lhs", lhsnz, a, irn, icn, naming, rowptr, colptr, found, errmes, scratch);
    if (failed("SGFLHM", errmes)) return;
    zkto1("\\n  (Total number of endogenous variables is %i.)", " ", nendog, errmes);
    if (!errmes.failed())
        zkto2("  (Total number of nonzero entries ", "\\n   in the left hand side matrix is %i.)", " ", " ", lhsnz, 0,
              errmes);
    if (print && lhsnz < printLimit) {
        sayAll({"\\n  Array A"}, errmes);
        if (!errmes.failed()) zktoar("t", 0, static_cast<int32_t>(a.size()), a, 1, lhsnz, 1, errmes);
        sayAll({"\\n  Array IRN"}, errmes);
        if (!errmes.failed()) zktoai("t", 0, static_cast<int32_t>(irn.size()), irn, 1, lhsnz, 1, errmes);
        sayAll({"\\n  Array ICN"}, errmes);
        if (!errmes.failed()) zktoai("t", 0, static_cast<int32_t>(icn.size()), icn, 1, lhsnz, 1, errmes);
        sayAll({"\\n  Array COLPTR"}, errmes);
        if (!errmes.failed()) zktoai("t", 0, static_cast<int32_t>(colptr.size()), colptr, 1, nendog + 1, 1, errmes);
    }
    if (failed("SGFLHM", errmes)) return;
    // Empty lines are acted on only here, after the totals and any requested arrays have been
    // printed, and skipSquare does not excuse them.
    if (found.emptyRow || found.emptyColumn) {
        sayAll({"\\n  LHS matrix must be structurally singular, because ",
                "   at least one row or column contains no entries."},
               errmes);
        if (!errmes.failed())
            zkto2("  See above for detailed information about which row(s)", " and/or column(s).", " ", " ", 0, 0,
                  errmes);
        if (failed("SGFLHM", errmes)) return;
        return fault::fail("SGFLHM", "E-One row or column of LHS matrix has no entries", errmes, fault::plain);
    }
    if (nendog != nequat && !skipSquare) {
        zkto1(" **STOP since NENDOG is not equal to the %s", "number of equations.", 0, errmes);
        sayAll({" DO NOT do LU decomposition."}, errmes);
        if (failed("SGFLHM", errmes)) return;
        fault::fail("SGFLHM", "E-NENDOG does not equal NEQUAT", errmes, fault::plain);
    }
}

namespace {

// The smallest and largest factor with their (lowest) positions.
void reportRange(VecView<float> f, int32_t n, TextView what, TextView layout, Status& errmes)
{
    // Strict comparisons keep the first of equal factors; n must be at least 1.
    int32_t lo = 1, hi = 1;
    for (int32_t i = 2; i <= n; ++i) {
        if (f(i) > f(hi)) hi = i;
        if (f(i) < f(lo)) lo = i;
    }
    zktog("t", 0, layout, "\\x", "\\x", what, " ", " ", lo, hi, f(lo), f(hi), errmes);
}

}  // namespace

// On success a is overwritten with the scaled values, and rscal and cscal hold the plain factors
// by equation and by variable, whichever way the matrix is stored.
void yqsim2(SparseRecords& sparse, int32_t n, int32_t lhsnz, VecView<float> a, VecView<int32_t> irn, VecView<int32_t> icn,
            bool transposed, VecView<float> rscal, VecView<float> cscal, VecView<float> work, int32_t pass,
            int32_t KMSTSL, int32_t attempt, VecView<int32_t> debg, Status& errmes)
{
    if (debg(debugopt::kSc19Scaling) != 0) {
        sc19ax(sparse, n, lhsnz, a.data(), irn.data(), icn.data(), rscal.data(), cscal.data(), work.data(),
               errmes);
        if (failed("YQSIM2", errmes)) return;
    } else {
        // Only a negative ifail counts as an error; sc19ax reports through errmes instead.
        int32_t ifail = 0;
        sc29a(n, n, lhsnz, a.data(), irn.data(), icn.data(), rscal.data(), cscal.data(), work.data(), 0, ifail);
        if (ifail < 0) {
            zkto(" \\n Error scaling the LHS.", errmes);
            if (failed("YQSIM2", errmes)) return;
            return fault::fail("YQSIM2", "E-Error scaling LHS", errmes, fault::internal);
        }
    }
    // The scaling routines leave natural logarithms, so a stored 0 becomes the neutral factor 1.
    for (int32_t i = 1; i <= n; ++i) {
        rscal(i) = std::exp(rscal(i));
        cscal(i) = std::exp(cscal(i));
        // The rows of a transposed matrix are the variables: rscal keeps the equations' factors.
        if (transposed) std::swap(rscal(i), cscal(i));
    }
    // This undoes the exchange above for the multiplication: irn must select a factor of the
    // stored rows, which for a transposed matrix now sit in cscal.
    const VecView<float> rowFactor = transposed ? cscal : rscal, columnFactor = transposed ? rscal : cscal;
    // The product is formed in long double and rounded to float once. With factors 1e30 and 1e-30
    // and an entry of 1e20, the intermediate 1e50 would overflow a float although the result fits.
    for (int32_t k = 1; k <= lhsnz; ++k)
        a(k) = static_cast<float>(static_cast<long double>(rowFactor(irn(k))) * a(k) * columnFactor(icn(k)));
    if (debg(debugopt::kScaleRanges) != 0) {
        reportRange(rscal, n, "Equation row scalings vary", " [%s from %r (row %i) to %r (row %i).]", errmes);
        if (!errmes.failed())
            reportRange(cscal, n, "Equation column scalings vary", " [%s from %r (col %i) to %r (col %i).]", errmes);
    }
    if (debg(debugopt::kScaleFactors) != 0 && pass == 1 && KMSTSL == 1 && attempt == 1 && !errmes.failed()) {
        zkto("\\n RSCAL values:", errmes);
        if (!errmes.failed()) zktoar("t", 0, static_cast<int32_t>(rscal.size()), rscal, 1, n, 1, errmes);
        if (!errmes.failed()) zkto("\\n CSCAL values: ", errmes);
        if (!errmes.failed()) zktoar("t", 0, static_cast<int32_t>(cscal.size()), cscal, 1, n, 1, errmes);
    }
    // A failed report arrives here with the matrix already scaled.
    if (errmes.failed()) peret("YQSIM2");
}
