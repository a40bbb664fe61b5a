// The analyse step of a pass on the SP48 path (yqsim5): SP48AG (or SP48A) on the LHS
// nonzero store with its reports, a storage shortage turned into a redo request, or the
// analysis read back from the pivot work file; and the pivot record's writer. Reads and
// writes the LHS nonzero store it is handed and yqnzbg.
#include <algorithm>
#include <vector>

#include "foundation/arith.h"
#include "foundation/closing.h"
#include "foundation/debugoptions.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "tables/optionrecords.h"
#include "foundation/platform.h"
#include "core/recordbytes.h"
#include "fileio/unitio.h"
#include "harray/arrays7.h"
#include "harray/harray.h"
#include "harray/arrayrecords.h"
#include "sparse/lufailures.h"
#include "sparse/passlu.h"
#include "sparse/pwkrecord.h"
#include "sparse/sp48.h"
#include "tables/memory.h"
#include "text/answers.h"

namespace {

// Only ever lifts the maximum: 500 raised by 300 stays 500, raised by 700 becomes 700. Repeated
// calls over the passes therefore keep the largest value met.
void raise(int32_t& maximum, int32_t value) { maximum = std::max(maximum, value); }

// The pivot record changed while it was written out: a fault of the build, not of the run.
void compilerFault(Status& errmes)
{
    zkto2("\\n \\%\\% An internal error has occurred. This seems to\\n%s",
          "\\n  We suggest that you rerun this again, not reusing\\n%s", "  be caused by a compiler bug.",
          "  pivots. [That is, put \"NRP = YES ;\" in your Command file.]", 0, 0, errmes);
    // Each message is written only while the status is good, so a failed write keeps its own
    // status and the advice status below is set only when both messages went out.
    if (!errmes.failed())
        zkto1("\\n If the rerun crashes again, please notify the%t.\\n", " VORTANE developers", 0, errmes);
    if (!failed("YQSIM", errmes)) fault::fail("YQSIM", "E-Try \"NRP = YES ;\"", errmes, fault::plain);
}

// The SP48 analyse itself with its floating-point checks and reports.
// Read: sw, n, ne, job, cntl, icntl, debg.
// Read and written: lhs (the store, enlarged when short), sparse, keep.
// Written: info, rinfo, errmes.
// Work space: iw.
void analyseNow(LhsStore& lhs, SparseRecords& sparse, const AnalyseSwitches& sw, int32_t n, int32_t ne, int32_t job,
                VecView<int32_t> keep, float* cntl, int32_t* icntl, int32_t* info, float* rinfo, int32_t* iw,
                VecView<int32_t> debg, Status& errmes)
{
    // The check is made once before and once after the solver call, with different wording, so an
    // arithmetic exception left over from earlier work is not blamed on the analyse.
    zkaprw("before call to SP48A", " ", errmes);
    if (errmes.failed()) return;
    if (!sw.original) {
        if (debg(debugopt::kPauseBeforeSolving) != 0) {
            zkto("About to call SP48AG. C/R to continue", errmes);
            FText<1> answer;
            if (!errmes.failed()) zkincs(answer, errmes);
        }
        if (!errmes.failed()) zkto(" [Calling SP48AG.]", errmes);
        if (errmes.failed()) return;
        // SP48AG is handed the whole store, not bare arrays, so it can enlarge the store during
        // the call. Lengths and array pointers taken from the store before this call may be out of
        // date after it.
        sp48ag(lhs, sparse, n, n, ne, job, keep.data(), cntl, icntl, iw, info, rinfo, debg.data(),
               sparse.yqsp48a1.blockEntries, sparse.yqsp48a1.blockNumber, sparse.yqsp48a1.blockOrder,
               sparse.yqsp48a2.triangularEntries, sparse.yqsp48a2.offDiagonalEntries, errmes);
    } else {
        zkto(" [Calling SP48A.]", errmes);
        if (errmes.failed()) return;
        YqmnzRecord& store = lhs.yqmnz;
        // SP48A gets bare pointers and one length, MINNZ01, for all three arrays, so it cannot
        // enlarge them. A shortage can only come back as a code in info, which analysePass then
        // handles.
        sp48a(sparse, n, n, ne, job, store.MINNZ01, store.eqcoef.data(), store.eqrow.data(), store.eqcol.data(),
              keep.data(), cntl, icntl, iw, info, rinfo);
    }
    if (!errmes.failed()) zkaprw("during call to SP48A", " ", errmes);
}

void compressions(bool original, int32_t count, VecView<int32_t> debg, Status& errmes)
{
    if (debg(debugopt::kCompressionTime) == 0) return;
    if (original) return zkto1(" [There were %i compressions in SP48A.]", " ", count, errmes);
    // The suppression switch matters only for SP48AG; with SP48A the line above has already
    // returned with its own wording.
    if (debg(debugopt::kCompressionsCalledSuppressed) != 0)
        return zkto1(" [%i compressions in %t were suppressed by DEBG(115).]", "SP48AG", count, errmes);
    zkto1(" [There were %i compressions in %t.]", "SP48AG", count, errmes);
}

// Reads the pivot record under `header` into the store and KEEP, checking every count.
void readBack(YqmnzRecord& store, int32_t n, int32_t ne, int32_t unit, VecView<int32_t> keep, TextView header,
              AnalyseOutcome& out, Status& errmes)
{
    FText<4> buffer, kind;
    // The search starts from the beginning of the file, so the record is found wherever earlier
    // reads or writes left the unit.
    zkrew(unit, errmes);
    if (!errmes.failed()) posfil(unit, header, buffer, errmes);
    std::vector<unsigned char> bytes;
    if (errmes.failed() || !readPwkRecord(unit, bytes, errmes)) return;
    RecordReader(bytes).chars(kind);
    if (!(kind.view() == TextView("SP48"))) return fault::fail("YQSIM5", "E-THEAD should be SP48", errmes, fault::internal);
    // The rows come first, but their count can be tested only once KEEP has been read, because the
    // expected number stands in KEEP(6n+2). Until then the view's length MMNZ bounds the read.
    rd1i1b(unit, store.MMNZ, vecView(store.eqrow.data(), store.MMNZ), 1, out.rowsRead, "    ", buffer, errmes);
    if (!errmes.failed())
        rd1i1b(unit, store.MMNZ2, vecView(store.eqcol.data(), store.MMNZ2), 1, out.columnsRead, "    ", buffer,
               errmes);
    // The columns are stored for every entry of the matrix, so their count must equal this pass's
    // ne; a different count means the record belongs to another pattern.
    if (!errmes.failed()) tsteqi(out.columnsRead, ne, "E 1 843", errmes);
    if (!errmes.failed())
        rd1i1b(unit, static_cast<int32_t>(keep.size()), keep, 1, out.keepRead, "    ", buffer, errmes);
    if (errmes.failed()) return;
    // This must come before the next line, which reads KEEP(6n+5): a shorter record would leave
    // that element unset by the read. 6n + 5 is also the full length for one block, 6n + 3 + 2.
    if (out.keepRead < 6 * n + 5) return fault::fail("YQSIM5", "E-N1 problem", errmes, fault::internal);
    out.NBLOCK = keep(6 * n + 5);
    // The block count just read fixes the length the record must have. With n = 10 and NBLOCK = 3,
    // it is taken from KEEP(65) and the record must hold 60 + 9 + 2 = 71 values.
    tsteqi(out.keepRead, 6 * n + 3 * out.NBLOCK + 2, "E 1 844", errmes);
    // Every writer of the record writes ROWKP = KEEP(6N+2) - 1 rows.
    if (!errmes.failed()) tsteqi(out.rowsRead, keep(6 * n + 2) - 1, "E 1 842", errmes);
    out.ROWKP = out.rowsRead;
    out.keepLength = out.keepRead;
}

}  // namespace

// The order of writing (the text "SP48", rows, columns, KEEP) is the order in which readBack
// reads, and the three counts written are the ones it tests. A change to one needs the same change
// to the other.
void savePivotRecord(int32_t unit, int32_t N, int32_t NE, int32_t limit, VecView<int32_t> irn, VecView<int32_t> jcn,
                     VecView<int32_t> keep, Status& errmes)
{
    RecordWriter word;
    word.chars("SP48");
    if (!harec::writeRecord(unit, word, "PWKUN", errmes)) return;
    // KEEP(6N+2) holds the position one past the last row kept, so a value of 501 means 500 rows.
    // The range test below runs before this count is used as the length of a write.
    const int32_t ROWKP = keep(6 * N + 2) - 1;
    if (ROWKP > NE || ROWKP < 0) return fault::fail("YQSIM5", "E-ROWKP problem", errmes, fault::internal);
    // Remembered so that the row array can be checked after the write, which should leave it
    // unchanged. The array needs at least one element even when ROWKP is 0.
    const int32_t firstRow = irn(1);
    wr1i1b(unit, static_cast<int32_t>(irn.size()), irn, 1, ROWKP, limit, "    ", errmes);
    if (!errmes.failed() && irn(1) != firstRow) return compilerFault(errmes);
    // All NE columns are written although only ROWKP rows are, since the two arrays differ in how
    // much of them the analysis leaves in use.
    if (!errmes.failed()) wr1i1b(unit, static_cast<int32_t>(jcn.size()), jcn, 1, NE, limit, "    ", errmes);
    if (errmes.failed()) return;
    const int32_t NBLOCK = keep(6 * N + 5);
    // NBLOCK sets the length of the write that follows, so a damaged value is stopped here before
    // it can reach past the end of KEEP.
    if (NBLOCK > N || NBLOCK < 0) return fault::fail("YQSIM5", "E-NBLOCK problem", errmes, fault::internal);
    wr1i1b(unit, static_cast<int32_t>(keep.size()), keep, 1, 6 * N + 3 * NBLOCK + 2, limit, "    ", errmes);
}

void saveAnalysis(const LhsStore& lhs, int32_t n, int32_t ne, int32_t unit, int32_t pass, int32_t limit,
                  VecView<int32_t> keep, FText<4>& header, Status& errmes)
{
    FText<4> buffer;
    // Pass 1 has its own record; all later passes share "PIV2".
    const TextView name = pass == 1 ? TextView("PIV1") : TextView("PIV2");
    int32_t found = 0;
    zkrew(unit, errmes);
    if (!errmes.failed()) psfils(unit, name, buffer, found, errmes);
    // Without pivot reuse no pattern stands before the record: it starts the file.
    if (found == 0 && !errmes.failed()) {
        RecordWriter marker;
        marker.chars(name);
        harec::writeRecord(unit, marker, "PWKUN", errmes);
    }
    if (!errmes.failed())
        savePivotRecord(unit, n, ne, limit, vecView(lhs.yqmnz.eqrow.data(), lhs.yqmnz.MMNZ),
                        vecView(lhs.yqmnz.eqcol.data(), lhs.yqmnz.MMNZ2), keep, errmes);
    // The header changes only after the whole record is written, so after a failure it still names
    // the record it named before.
    if (!errmes.failed()) header = name;
}

namespace {

// The store made ready for the factorize: eqcol cut to the entries, the store raised to the
// largest lengths of the run (and the "start with" values).
void adjustStorage(LhsStore& lhs, YqnzbgRecord& yqnzbg, int32_t ne, bool analysed, Status& errmes)
{
    const YqstmnzRecord& start = lhs.yqstmnz;
    // The "start with" values count only when both are positive. They lift the run maxima rather
    // than the store itself, which follows them through the comparison below.
    if (start.MMNZ > 0 && start.MMNZ1 > 0) {
        raise(yqnzbg.MMNZ, start.MMNZ);
        raise(yqnzbg.MMNZ1, start.MMNZ1);
    }
    // Decided before eqcol is cut, and from MMNZ and MMNZ1 only, so shortening eqcol cannot by
    // itself cause an enlargement.
    const bool below = lhs.yqmnz.MMNZ < yqnzbg.MMNZ || lhs.yqmnz.MMNZ1 < yqnzbg.MMNZ1;
    if (below || analysed) yqmnz::yqsvraeqcol(lhs.yqmnz, ne, errmes);
    // One length, the larger of the two maxima, is asked for: with maxima 900 and 1200, a store of
    // 800 and 1000 is raised with 1200. Cutting eqcol first avoids carrying its unused tail
    // through the enlargement.
    if (below && !errmes.failed())
        yqmnz::yqsvramnz(lhs.yqmnz, "fr", false, TextView(), std::max(yqnzbg.MMNZ, yqnzbg.MMNZ1), errmes);
}

// The analysis of this pass; false when the pass ends here (a redo request or an error).
// Read: sw, n, ne, job, unit, pass, limit, cntl, icntl, startCpu, debg.
// Read and written: tables, sparse, keep, header, out (its running maxima).
// Written: info, rinfo, errmes.
// Work space: iw.
bool analysePass(PassTables& tables, SparseRecords& sparse, const AnalyseSwitches& sw, int32_t n, int32_t ne,
                 int32_t job, int32_t unit, int32_t pass, int32_t limit, VecView<int32_t> keep, float* cntl,
                 int32_t* icntl, int32_t* info, float* rinfo, int32_t* iw, FText<4>& header, float startCpu,
                 VecView<int32_t> debg, AnalyseOutcome& out, Status& errmes)
{
    LhsStore& lhs = tables.lhs;
    YqnzbgRecord& yqnzbg = sparse.yqnzbg;
    const YqmnzRecord& store = lhs.yqmnz;
    // Copied by value because `store` is a reference to the live record: after the analyse it
    // shows the new lengths, and only these copies can reveal that the store grew.
    const int32_t before[3] = {store.MMNZ, store.MMNZ1, store.MMNZ2};
    raise(yqnzbg.NE, ne);
    analyseNow(lhs, sparse, sw, n, ne, job, keep, cntl, icntl, info, rinfo, iw, debg, errmes);
    if (errmes.failed()) return false;
    out.analysed = true;
    out.info3 = info[2];
    // INFO(3) is info[2] in this zero-based array. The maxima are raised before the result code is
    // looked at, so a shortage counts in them too.
    for (int32_t& m : out.info3Max) raise(m, info[2]);
    if (sw.recordMaxima) {
        raise(yqnzbg.MMNZ, store.MMNZ);
        raise(yqnzbg.MMNZ1, store.MMNZ1);
        raise(yqnzbg.MMNZ2, store.MMNZ2);
    }
    if (store.MMNZ > before[0] || store.MMNZ1 > before[1] || store.MMNZ2 > before[2])
        reportStoreMemory(tables, sparse.yqnzbg, sw.NSUBIN, sw.memorySharing, debg, errmes);
    if (!errmes.failed()) compressions(sw.original, info[1], debg, errmes);
    if (errmes.failed()) return false;
    if (info[0] != 0) {
        // Code -3 is the storage shortage, with the size wanted in info[2]. It becomes a redo
        // request only when the caller allows growth; otherwise it is reported below like every
        // other nonzero code.
        if (sw.grow && info[0] == -3) {
            out.asked = info[2];
            // If both lengths already reach the size asked for, enlarging would change nothing and
            // the redone pass would meet the same shortage. For example, a request for 1000 with
            // both lengths at 1200 is an internal fault.
            if (store.MMNZ1 >= info[2] && store.MMNZ >= info[2]) {
                fault::fail("YQSIM5", "E-NWMNZ,NWMNZ1 problem", errmes, fault::internal);
                return false;
            }
            if (debg(debugopt::kStoreGrowthNotes) != 0)
                zkto(" [YQSIM5. Need to increase MMNZ etc found in SP48A.]", errmes);
            // The redo leaves without an error status, so the caller must look at out.redo as well
            // as errmes; `analysed` is already true at this point.
            out.redo = true;
            return false;
        }
        const bool yq = sw.caller == TextView("yq");
        sgiflg(sparse.yqsin1, sw.caller, "sp48a", 0, info, "1", store.MMNZ1,
               yq ? TextView("MMNZ1 declared in the main program") : TextView("MMNZ1 declared in MOLTIX Include file ZVINC"),
               store.MMNZ, "MMNZ", 0, 0, errmes);
        return false;
    }
    float now = 0.0f;
    zkcpu(now, errmes);
    // The time runs from the caller's startCpu, so it also covers whatever was done between that
    // reading and this call.
    if (sw.cpu && !errmes.failed())
        zktog("t", 0, "\\n  [CPU time for SP48A is %r seconds.]", "\\x", "\\x", " ", " ", " ", 0, 0, now - startCpu,
              0.0f, errmes);
    if (sw.reuse && debg(debugopt::kKeepReusedAnalysis) != 0 && !errmes.failed())
        saveAnalysis(lhs, n, ne, unit, pass, limit, keep, header, errmes);
    // These three results are set only after an analyse with code 0. They use the same KEEP
    // positions as readBack, so the driver finds the same figures whichever way the analysis was
    // obtained.
    out.ROWKP = keep(6 * n + 2) - 1;
    out.NBLOCK = keep(6 * n + 5);
    out.keepLength = 6 * n + 3 * out.NBLOCK + 2;
    return !errmes.failed();
}

}  // namespace

void reportStoreMemory(PassTables& tables, const YqnzbgRecord& yqnzbg, int32_t NSUBIN,
                       const YqmemwfRecord& memorySharing, VecView<int32_t> debg, Status& errmes)
{
    const YqmnzRecord& store = tables.lhs.yqmnz;
    yqtmem(0, NSUBIN, 1, 1, store.MMNZ, store.MMNZ1, store.MMNZ2, yqnzbg.MMNZ, yqnzbg.MMNZ1, yqnzbg.MMNZ2, 1,
           yqnzbg.NE, memorySharing, tables.sharing, tables.figures, debg, errmes);
}

void yqsim5(PassTables& tables, SparseRecords& sparse, const AnalyseSwitches& sw, int32_t n, int32_t ne, int32_t job,
            int32_t unit, int32_t pass, int32_t limit, VecView<int32_t> keep, float* cntl, int32_t* icntl,
            int32_t* info, float* rinfo, int32_t* iw, FText<4>& header, float startCpu, VecView<int32_t> debg,
            AnalyseOutcome& out, Status& errmes)
{
    LhsStore& lhs = tables.lhs;
    // Only these two flags are reset on entry. The other fields keep their values from earlier
    // passes, which is what lets info3Max work as a running maximum.
    out.redo = false;
    out.analysed = false;
    // A false result covers both an error and a redo request; only the error adds this routine to
    // the error trace. In both cases the storage adjustment below is skipped.
    if (sw.analyse && !analysePass(tables, sparse, sw, n, ne, job, unit, pass, limit, keep, cntl, icntl, info, rinfo, iw,
                                   header, startCpu, debg, out, errmes))
        return errmes.failed() ? peret("YQSIM5") : void();
    // This has to come before the read-back, whose views take their lengths from the store: the
    // arrays must first be long enough for an analysis saved when the store was larger.
    if (sw.recordMaxima) adjustStorage(lhs, sparse.yqnzbg, ne, out.analysed, errmes);
    if (failed("YQSIM5", errmes)) return;
    // A fresh analysis is already on the store and in KEEP, so the rest serves only the reuse of a
    // stored one.
    if (sw.analyse) return;
    float start = 0.0f, end = 0.0f;
    zkcpu(start, errmes);
    if (!errmes.failed()) readBack(lhs.yqmnz, n, ne, unit, keep, header, out, errmes);
    if (!errmes.failed()) zkcpu(end, errmes);
    if (debg(debugopt::kPivotReuseReport) != 0 && !errmes.failed()) {
        zkto1("\\n (Pivot info read from '%s', ready for SP48B.)", header, 0, errmes);
        if (sw.cpu && !errmes.failed())
            zktog("t", 0, "\\n  [CPU time for reading %s SP48B is %r seconds.]", "\\x", "\\x", "pivot info for", " ",
                  " ", 0, 0, end - start, 0.0f, errmes);
    }
    if (errmes.failed()) peret("YQSIM5");
}
