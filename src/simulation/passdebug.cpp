// The pass's debug reports: the block information of the decomposition (debug switches 2
// and 102), the LHS listed as it goes to the decomposition (170) and the six decompositions
// timed (177, which then ends the run). Reads the LHS store (YqmnzRecord), the sparse
// records (SparseRecords) and the attempt; writes only to the terminal, save that the timed
// decompositions work in the store.

#include "simulation/passattempt.h"

#include "foundation/debugoptions.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "foundation/msgarrays.h"
#include "foundation/platform.h"
#include "sparse/lufailures.h"
#include "sparse/sp28.h"

namespace passdriver {

// --- Block information (debug switches 2 and 102) ------------------------------------------

void blockLine(TextView t1, TextView t2, TextView s1, int32_t i1, int32_t i2, Status& errmes)
{
    if (!errmes.failed()) zktog("t", 0, t1, t2, "\\x", s1, " ", " ", i1, i2, 0.0f, 0.0f, errmes);
}

// " There are NB diagonal blocks." and, with debug switch 102, the rows where they end.
void blockEnds(const Attempt& t, const std::vector<int32_t>& ends, Status& errmes)
{
    blockLine(" \\n There are %i diagonal blocks.", "\\x", " ", static_cast<int32_t>(ends.size()), 0, errmes);
    if (t.debg(debugopt::kBlockEnds) == 0 || errmes.failed()) return;
    zkto(" Diagonal blocks end at rows: ", errmes);
    std::vector<int32_t> list(ends);
    if (!errmes.failed() && !list.empty())
        zktoai("t", 0, static_cast<int32_t>(list.size()), vecView(list.data(), static_cast<int64_t>(list.size())), 1,
               static_cast<int32_t>(list.size()), 1, errmes);
}

// After an SP48 analysis: the block ends from the block table of KEEP, which must cover
// every row.
void sp48BlockEnds(const Attempt& t, Status& errmes)
{
    const Sp48KeepOffsets k(t.n, t.n);
    const int32_t NB = t.keep(k.kblock + 3);
    std::vector<int32_t> ends;
    int32_t end = 0;
    for (int32_t jb = 1; jb <= NB; ++jb) ends.push_back(end += t.keep(k.nblock + 3 * jb));
    if (end != t.n) return fault::fail("YQSIM", "E-CUREND,TOTROW problem", errmes, fault::internal);
    blockEnds(t, ends, errmes);
}

void sp48BlockInfo(const Attempt& t, Status& errmes)
{
    const Sp48KeepOffsets k(t.n, t.n);
    const int32_t NB = t.keep(k.kblock + 3);
    int32_t largest = 0, sum = 0;
    for (int32_t jb = 1; jb <= NB; ++jb)
        if (t.keep(k.mblock + 3 * jb) >= 0) {  // not triangular
            const int32_t order = t.keep(k.nblock + 3 * jb);
            largest = std::max(largest, order);
            sum += order;
        }
    const int32_t beforeLu = t.lhsnz - t.sparse.yqsp48a2.triangularEntries - t.sparse.yqsp48a2.offDiagonalEntries;
    blockLine("[Information about diagonal and off-diagonal blocks.] ----", "\\x", " ", 0, 0, errmes);
    blockLine(" (Largest non-triangular diag block is of order %i.)",
              "\\n (Sum of orders of all non-triangular diag blocks is %i.)", " ", largest, sum, errmes);
    blockLine(" (Largest number of nonzeros in %t block before LU is %i.)", "\\x", "non-triang",
              t.sparse.yqsp48a1.blockEntries, 0, errmes);
    blockLine("   [This is diagonal block number %i. It has %i rows.]", "\\x", " ", t.sparse.yqsp48a1.blockNumber,
              t.sparse.yqsp48a1.blockOrder, errmes);
    blockLine(" (Total number of %t in all non-triang diag blocks is %i.)", "\\x", "entries before LU", beforeLu, 0,
              errmes);
    blockLine(" (Largest number of nonzeros in %t block after LU is %i.)", "\\n   [This is diagonal block number %i.]",
              "non-triang", t.sparse.yqsp48b1.largestFactorEntries, t.sparse.yqsp48b1.largestBlockNumber, errmes);
    if (!errmes.failed())
        zktog("t", 0, "    [This block had %i nonzeros before LU decomp.]",
              "\\n (Total number of nonzeros in LU decomp of all %t is %i.)", "\\x", "non-triang diag blocks", " ", " ",
              t.sparse.yqsp48b1.largestBlockEntries, t.sparse.yqsp48b1.factorEntries, 0.0f, 0.0f, errmes);
    blockLine(" (Are %i nonzeros in triangular digaonal blocks and", "\\n   %i nonzeros in the off-diagonal blocks.)",
              " ", t.sparse.yqsp48a2.triangularEntries, t.sparse.yqsp48a2.offDiagonalEntries, errmes);
    blockLine("[End of info about diagonal and off-diagonal blocks.] ----", "\\x", " ", 0, 0, errmes);
}

// SP28: the blocks from IKEEP (the input row of the pivot is negated at a block end) and
// the factor entries of each block counted from the row lengths of the factors.
void sp28BlockInfo(const Attempt& t, Status& errmes)
{
    const size_t n = static_cast<size_t>(t.n);
    std::vector<int32_t> ends;
    int32_t total = 0, largest = 0, largestNumber = 0, inBlock = 0;
    for (size_t i = 1; i <= n; ++i) {
        inBlock += t.keep(i);
        if (t.keep(n + i) >= 0 && i != n) continue;
        ends.push_back(static_cast<int32_t>(i));
        total += inBlock;
        if (inBlock > largest) {
            largest = inBlock;
            largestNumber = static_cast<int32_t>(ends.size());
        }
        inBlock = 0;
    }
    tsteqi(static_cast<int32_t>(ends.size()), t.sparse.sc23b.NUM, "E 1 163", errmes);
    if (errmes.failed()) return;
    blockLine("[Information about diagonal and off-diagonal blocks.] ----", "\\x", " ", 0, 0, errmes);
    if (!errmes.failed()) blockEnds(t, ends, errmes);
    if (!errmes.failed())
        zktog("t", 0, " (Largest diagonal block is of order %i. It has %i %t.)", "\\x", "\\x",
              "nonzeros before LU decomp", " ", " ", t.sparse.yqsp28a.LBORDR, t.sparse.yqsp28a.LBNZ, 0.0f, 0.0f,
              errmes);
    blockLine("   [This is diagonal block number %i.]", "\\x", " ", t.sparse.yqsp28a.LBNUM, 0, errmes);
    blockLine(" (Total number of entries %t in all diagonal blocks is %i.)", "\\x", "before LU",
              t.sparse.yqsp28a.TOTNZDIAG, 0, errmes);
    blockLine(" (Total number of entries in all off-diagonal blocks is %i.)", "\\x", " ", t.sparse.sp28g.IDISP[0] - 1,
              0, errmes);
    if (errmes.failed()) return;
    if (total != t.sparse.sp28g.IDISP[1] - t.sparse.sp28g.IDISP[0] + 1)
        return fault::fail("YQSIM", "E-TOTNZDIAG,IDISP problem", errmes, fault::internal);
    blockLine(" (Total number of nonzeros in %t after LU decomp is %i.)", "\\x", "diag blocks", total, 0, errmes);
    blockLine(" (Largest number of nonzeros in %t block after LU is %i.)", "\\n   [This is diagonal block number %i.]",
              "diagonal", largest, largestNumber, errmes);
    blockLine("[End of info about diagonal and off-diagonal blocks.] ----", "\\x", " ", 0, 0, errmes);
}

// --- Timing the decompositions (debug switch 177) -----------------------------------------

// One of the six timed decompositions: the CPU time and the smallest lengths it needed.
struct Timed {
    float cpu = 0.0f;
    int32_t least1 = 0, least2 = 0;
    int32_t need = 0;  // the length asked for when the store was too small, else 0
};

// The timed decompositions may not grow the store: when one found it too small the run
// ends before the comparison, saying what the Command file needs for all six to run.
void storeTooSmallForTiming(int32_t need, Status& errmes)
{
    zkto2("\\n \\%\\% The LHS store is too small for the LU decompositions timed",
          "\\n    under debug option 177, which may not grow it. Include a statement\\n    %t %i ;\" %t.",
          "\"start with MMNZ =", "(or larger) in your Command file", need, 0, errmes);
    if (!errmes.failed())
        fault::fail("YQSIM", "E-Need to redo testing since MMNZ not large enough", errmes, fault::plain);
}

// Decomposes the formed LHS (or its transpose) once, with the original SP48 routines or
// SP28A in the store as it is: no growth of the store is allowed.
bool timedDecomposition(Attempt& t, bool sp48, bool transpose, bool markowitz, Timed& out)
{
    YqmnzRecord& store = t.store;
    Status& errmes = t.errmes;
    if (!restoreFormedLhs(t)) return false;
    if (transpose) {
        for (int32_t k = 1; k <= t.lhsnz; ++k) std::swap(store.eqrow(k), store.eqcol(k));
        sortByColumn(store, t.n, t.lhsnz, t.c.colptr);
    }
    float start = 0.0f, end = 0.0f;
    zkcpu(start, errmes);
    bool tooSmall = false;
    if (sp48) {
        sp48Settings(t);
        if (markowitz) t.icntl[3] = 0;
        std::vector<float> w(static_cast<size_t>(t.n) + 1);
        sp48a(t.sparse, t.n, t.n, t.lhsnz, 1, store.MINNZ01, store.eqcoef.data(), store.eqrow.data(),
              store.eqcol.data(), t.keep.data(), t.cntl.data(), t.icntl.data(), t.iw.data(), t.info.data(),
              t.rinfo.data());
        out.least2 = t.info[2];
        if (t.info[0] == -3) out.need = t.info[2];
        if (t.info[0] >= 0) {
            sp48b(t.sparse, t.n, t.n, t.lhsnz, 1, store.MINNZ01, store.eqcoef.data(), store.eqrow.data(),
                  store.eqcol.data(), t.keep.data(), t.cntl.data(), t.icntl.data(), w.data(), t.iw.data(),
                  t.info.data(), t.rinfo.data());
            if (t.info[0] == -3) out.need = t.info[3];
        }
        tooSmall = t.info[0] == -3;
        out.least1 = t.info[3];
        if (t.info[0] < 0 && !tooSmall) explainSp48(t, "sp48b");
    } else {
        sp28Settings(t.sparse);
        std::vector<int32_t> iw(8 * static_cast<size_t>(t.n));
        std::vector<float> w(static_cast<size_t>(t.n));
        int32_t iflag = 0;
        sp28ax(t.sparse, t.n, t.lhsnz, store.eqcoef.data(), store.MMNZ1, store.eqrow.data(), store.MMNZ,
               store.eqcol.data(), t.options.yqpf1.U, t.keep.data(), iw.data(), w.data(), iflag, errmes);
        out.least1 = t.sparse.sp28f.MINICN;
        out.least2 = t.sparse.sp28f.MINIRN;
        tooSmall = iflag >= -7 && iflag <= -3;
        // -7 names no length: a pass grows the store by the order then.
        if (tooSmall)
            out.need = iflag == -7 ? std::max(store.MMNZ, store.MMNZ1) + t.n : std::max(out.least1, out.least2);
        if (!errmes.failed())
            zktog("t", 0, "  [Min value of MMNZ1=MMNZ2 is %i and %t %i.]", "\\x", "\\x", "min value of MMNZ is", " ",
                  " ", out.least1, out.least2, 0.0f, 0.0f, errmes);
        if (iflag < 0 && iflag != -14 && !tooSmall && !errmes.failed())
            sgiflg(t.sparse.yqsin1, t.c.kind, "sp28a", iflag, &iflag, "1", store.MMNZ1,
                   "MMNZ1 declared in main program", store.MMNZ, "MMNZ declared in the main program", out.least2,
                   out.least1, errmes);
    }
    if (!errmes.failed()) zkcpu(end, errmes);
    out.cpu = end - start;
    return !errmes.failed();
}

// Times the LU decomposition of the LHS and of its transpose with SP48, SP28 and SP48 with
// Markowitz pivots, reports the times and the lengths each needed, and ends the run: it
// solves nothing, so it ends as a run stopped part-way does, its work files and incomplete
// outputs deleted, rather than as one whose Solution file holds results.
void testLuAlternatives(Attempt& t)
{
    Status& errmes = t.errmes;
    zkto2("\\n Comparing CPU times for LU decomposing LHS matrix", "\\n  and its transpose using SP48 and SP28.\\n%t.",
          " Test SP48 with and without Markowitz so 6 solves in all", " ", 0, 0, errmes);
    if (!errmes.failed())
        zktog("t", 0, " [Note that are not allowing reallocations of MMNZ.",
              "\\n  Nor are we allowing compressions inside SP50AG, \\n%t\\n%t", "\\x",
              "    but (and this is not ideal) there may be compressions", "     inside the SP28 routines.]", " ", 0, 0,
              0.0f, 0.0f, errmes);
    struct Run {
        TextView announce;
        bool sp48, transpose, markowitz;
    };
    const Run runs[6] = {
        {"\\n ---> LU decomposing LHS using SP48\\n", true, false, false},
        {"\\n ---> LU decomposing transpose of LHS using SP48\\n", true, true, false},
        {"\\n ---> LU decomposing LHS using SP28\\n", false, false, false},
        {"\\n ---> LU decomposing transpose of LHS using SP28\\n", false, true, false},
        {"\\n ---> LU decomposing LHS using SP48 and Markowitz pivots\\n", true, false, true},
        {"\\n ---> LU decomposing transpose of LHS using SP48 %t\\n", true, true, true},
    };
    Timed timed[6];
    for (int k = 0; k < 6 && !errmes.failed(); ++k) {
        zkto1(runs[k].announce, "and Markowitz pivots", 0, errmes);
        if (!errmes.failed()) timedDecomposition(t, runs[k].sp48, runs[k].transpose, runs[k].markowitz, timed[k]);
    }
    int32_t need = 0;
    for (const Timed& one : timed) need = std::max(need, one.need);
    if (need > 0 && !errmes.failed()) return storeTooSmallForTiming(need, errmes);
    const TextView sp48Sizes = "\\n  Min value of MMNZ=MMNZ1 is %i and %t %i.";
    const TextView sp28Sizes = "\\n  Min value of MMNZ1=MMNZ2 is %i and %t %i.";
    const TextView heads[5] = {"\\n CPU for LU decomp of LHS using SP48 was %r %t,",
                               "\\n CPU for LU decomp of transpose of LHS using SP48 was %r %t,",
                               "\\n CPU for LU decomp of LHS using SP28 was %r %t,",
                               "\\n CPU for LU decomp of transpose of LHS using SP28 was %r %t,",
                               "\\n CPU for LU decomp via SP48 and Markowitz pivots was %r %t,"};
    for (int k = 0; k < 5 && !errmes.failed(); ++k) {
        const bool sp28 = k == 2 || k == 3;
        zktog("t", 0, heads[k], sp28 ? sp28Sizes : sp48Sizes, "\\x", "seconds",
              sp28 ? TextView("min value of MMNZ is") : TextView("min value of MMNZ2 is"), " ", timed[k].least1,
              timed[k].least2, timed[k].cpu, 0.0f, errmes);
    }
    if (!errmes.failed())
        zktog("t", 0, "\\n CPU for LU decomp of transpose via %t was %r %t,", sp48Sizes, "\\x", "SP48 and Markowitz",
              "seconds", "min value of MMNZ2 is", timed[5].least1, timed[5].least2, timed[5].cpu, 0.0f, errmes);
    if (!errmes.failed())
        zkto1("\\n \\%\\% Debug option 177 times the LU decompositions and %s.", "then stops the run, which solves nothing",
              0, errmes);
    if (!errmes.failed()) fault::fail("YQSIM", "E-Stopped after timing the LU decompositions", errmes, fault::plain);
}

// The LHS as it goes to the decomposition: values, rows, columns.
void listLhs(const Attempt& t, Status& errmes)
{
    const YqmnzRecord& store = t.store;
    zktog("t", 0, "LHSNZ=%i, TOTROW=%i. Nonzeros in LHS follow %t.", "\\x", "\\x", "in order EQCOEF,EQROW,EQCOL", " ",
          " ", t.lhsnz, t.n, 0.0f, 0.0f, errmes);
    if (!errmes.failed()) zktoar("t", 0, store.MMNZ1, values(store), 1, t.lhsnz, 1, errmes);
    if (!errmes.failed()) zktoai("t", 0, store.MMNZ, rows(store), 1, t.lhsnz, 1, errmes);
    if (!errmes.failed()) zktoai("t", 0, store.MMNZ2, columns(store), 1, t.lhsnz, 1, errmes);
}

}  // namespace passdriver
