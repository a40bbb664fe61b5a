// The analyse step of a pass on the SP48 path (yqsim5): SP48AG (or SP48A) on the LHS
// nonzero store with its reports, a storage shortage turned into a redo request, or the
// analysis a later pass reuses copied back from memory, where saveAnalysis keeps it. Reads
// and writes yqmnz and yqnzbg.
#include <algorithm>
#include <vector>

#include "command/answers.h"
#include "foundation/arith.h"
#include "foundation/closing.h"
#include "foundation/errtrace.h"
#include "foundation/messages.h"
#include "foundation/optionrecords.h"
#include "foundation/platform.h"
#include "foundation/records.h"
#include "foundation/unitio.h"
#include "harray/arrays7.h"
#include "harray/harray.h"
#include "harray/records.h"
#include "sparse/lufailures.h"
#include "sparse/passlu.h"
#include "sparse/pwkrecord.h"
#include "sparse/sp48.h"
#include "tables/memory.h"

namespace {

void internalError(TextView status, Status& errmes)
{
    errmes = status;
    zkpger(0);
    peretm("YQSIM5", errmes);
}

void raise(int32_t& maximum, int32_t value) { maximum = std::max(maximum, value); }

// The SP48 analyse itself with its floating-point checks and reports.
void analyseNow(SparseRecords& sparse, const AnalyseSwitches& sw, int32_t n, int32_t ne, int32_t job,
                VecView<int32_t> keep, float* cntl, int32_t* icntl, int32_t* info, float* rinfo, int32_t* iw,
                VecView<int32_t> debg, Status& errmes)
{
    zkaprw("before call to SP48A", " ", errmes);
    if (errmes.failed()) return;
    if (!sw.original) {
        if (debg(135) != 0) {
            zkto("About to call SP48AG. C/R to continue", errmes);
            FText<1> answer;
            if (!errmes.failed()) zkincs(answer, errmes);
        }
        if (!errmes.failed()) zkto(" [Calling SP48AG.]", errmes);
        if (errmes.failed()) return;
        sp48ag(sparse, n, n, ne, job, keep.data(), cntl, icntl, iw, info, rinfo, debg.data(),
               sparse.yqsp48a1.blockEntries, sparse.yqsp48a1.blockNumber, sparse.yqsp48a1.blockOrder,
               sparse.yqsp48a2.triangularEntries, sparse.yqsp48a2.offDiagonalEntries, errmes);
    } else {
        zkto(" [Calling SP48A.]", errmes);
        if (errmes.failed()) return;
        sp48a(sparse, n, n, ne, job, yqmnz::MINNZ01, yqmnz::eqcoef.data(), yqmnz::eqrow.data(), yqmnz::eqcol.data(),
              keep.data(), cntl, icntl, iw, info, rinfo);
    }
    if (!errmes.failed()) zkaprw("during call to SP48A", " ", errmes);
}

void compressions(bool original, int32_t count, VecView<int32_t> debg, Status& errmes)
{
    if (debg(113) == 0) return;
    if (original) return zkto1(" [There were %i compressions in SP48A.]", " ", count, errmes);
    if (debg(115) != 0) return zkto1(" [%i compressions in %t were suppressed by DEBG(115).]", "SP48AG", count, errmes);
    zkto1(" [There were %i compressions in %t.]", "SP48AG", count, errmes);
}

// Copies the kept pivot record under `header` into the store and KEEP, checking every count.
void readBack(int32_t n, int32_t ne, const KeptAnalysis& kept, VecView<int32_t> keep, TextView header,
              AnalyseOutcome& out, Status& errmes)
{
    if (!(kept.header.view() == header)) return internalError("E-THEAD should be SP48", errmes);
    out.rowsRead = kept.rows.size();
    out.columnsRead = static_cast<int32_t>(kept.entryMap.size());
    out.keepRead = static_cast<int32_t>(kept.keep.size());
    // The store and KEEP hold what is copied.
    tstlei(out.rowsRead, yqmnz::MMNZ, "E 3 240", errmes);
    if (!errmes.failed()) tstlei(out.columnsRead, yqmnz::MMNZ2, "E 3 240", errmes);
    if (!errmes.failed()) tsteqi(out.columnsRead, ne, "E 1 843", errmes);
    if (!errmes.failed()) tstlei(out.keepRead, static_cast<int32_t>(keep.size()), "E 3 240", errmes);
    if (errmes.failed()) return;
    if (out.keepRead < 6 * n + 5) return internalError("E-N1 problem", errmes);
    kept.rows.copyTo(yqmnz::eqrow.data());
    std::copy(kept.entryMap.begin(), kept.entryMap.end(), yqmnz::eqcol.data());
    std::copy(kept.keep.begin(), kept.keep.end(), keep.data());
    out.NBLOCK = keep(6 * n + 5);
    tsteqi(out.keepRead, 6 * n + 3 * out.NBLOCK + 2, "E 1 844", errmes);
    // Every analysis keeps ROWKP = KEEP(6N+2) - 1 rows.
    if (!errmes.failed()) tsteqi(out.rowsRead, keep(6 * n + 2) - 1, "E 1 842", errmes);
    out.ROWKP = out.rowsRead;
    out.keepLength = out.keepRead;
}

}  // namespace

void saveAnalysis(int32_t n, int32_t ne, int32_t pass, VecView<int32_t> keep, KeptAnalysis& kept, FText<4>& header,
                  Status& errmes)
{
    const int32_t ROWKP = keep(6 * n + 2) - 1;
    if (ROWKP > ne || ROWKP < 0) return internalError("E-ROWKP problem", errmes);
    const int32_t NBLOCK = keep(6 * n + 5);
    if (NBLOCK > n || NBLOCK < 0) return internalError("E-NBLOCK problem", errmes);
    kept.rows.assign(yqmnz::eqrow.data(), ROWKP, n);
    kept.entryMap.assign(yqmnz::eqcol.data(), yqmnz::eqcol.data() + ne);
    kept.keep.assign(keep.data(), keep.data() + 6 * n + 3 * NBLOCK + 2);
    kept.header = pass == 1 ? "PIV1" : "PIV2";
    kept.dropPatternGivenByRecord(n);
    header = kept.header;
}

namespace {

// The store made ready for the factorize: eqcol cut to the entries, the store raised to the
// largest lengths of the run (and the "start with" values).
void adjustStorage(YqnzbgRecord& yqnzbg, int32_t ne, bool analysed, Status& errmes)
{
    if (yqstmnz.MMNZ > 0 && yqstmnz.MMNZ1 > 0) {
        raise(yqnzbg.MMNZ, yqstmnz.MMNZ);
        raise(yqnzbg.MMNZ1, yqstmnz.MMNZ1);
    }
    const bool below = yqmnz::MMNZ < yqnzbg.MMNZ || yqmnz::MMNZ1 < yqnzbg.MMNZ1;
    if (below || analysed) yqmnz::yqsvraeqcol(ne, errmes);
    if (below && !errmes.failed()) yqmnz::yqsvramnz("fr", false, std::max(yqnzbg.MMNZ, yqnzbg.MMNZ1), errmes);
}

// The analysis of this pass; false when the pass ends here (a redo request or an error).
bool analysePass(SparseRecords& sparse, const AnalyseSwitches& sw, int32_t n, int32_t ne, int32_t job,
                 KeptAnalysis& kept, int32_t pass, VecView<int32_t> keep, float* cntl, int32_t* icntl, int32_t* info,
                 float* rinfo, int32_t* iw, FText<4>& header, float startCpu, VecView<int32_t> debg,
                 AnalyseOutcome& out, Status& errmes)
{
    YqnzbgRecord& yqnzbg = sparse.yqnzbg;
    const int32_t before[3] = {yqmnz::MMNZ, yqmnz::MMNZ1, yqmnz::MMNZ2};
    raise(yqnzbg.NE, ne);
    analyseNow(sparse, sw, n, ne, job, keep, cntl, icntl, info, rinfo, iw, debg, errmes);
    if (errmes.failed()) return false;
    out.analysed = true;
    out.info3 = info[2];
    for (int32_t& m : out.info3Max) raise(m, info[2]);
    if (sw.recordMaxima) {
        raise(yqnzbg.MMNZ, yqmnz::MMNZ);
        raise(yqnzbg.MMNZ1, yqmnz::MMNZ1);
        raise(yqnzbg.MMNZ2, yqmnz::MMNZ2);
    }
    if (yqmnz::MMNZ > before[0] || yqmnz::MMNZ1 > before[1] || yqmnz::MMNZ2 > before[2])
        reportStoreMemory(sparse.yqnzbg, debg, errmes);
    if (!errmes.failed()) compressions(sw.original, info[1], debg, errmes);
    if (errmes.failed()) return false;
    if (info[0] != 0) {
        if (sw.grow && info[0] == -3) {
            out.asked = info[2];
            if (yqmnz::MMNZ1 >= info[2] && yqmnz::MMNZ >= info[2]) {
                internalError("E-NWMNZ,NWMNZ1 problem", errmes);
                return false;
            }
            if (debg(107) != 0) zkto(" [YQSIM5. Need to increase MMNZ etc found in SP48A.]", errmes);
            out.redo = true;
            return false;
        }
        const bool yq = sw.caller == TextView("yq");
        sgiflg(sparse.yqsin1, sw.caller, "sp48a", 0, info, "1", yqmnz::MMNZ1,
               yq ? TextView("MMNZ1 declared in the main program") : TextView("MMNZ1 declared in MOLTIX Include file ZVINC"),
               yqmnz::MMNZ, "MMNZ", 0, 0, errmes);
        return false;
    }
    float now = 0.0f;
    zkcpu(now, errmes);
    if (sw.cpu && !errmes.failed())
        zktog("t", 0, "\\n  [CPU time for SP48A is %r seconds.]", "\\x", "\\x", " ", " ", " ", 0, 0, now - startCpu,
              0.0f, errmes);
    if (sw.reuse && debg(53) != 0 && !errmes.failed()) saveAnalysis(n, ne, pass, keep, kept, header, errmes);
    out.ROWKP = keep(6 * n + 2) - 1;
    out.NBLOCK = keep(6 * n + 5);
    out.keepLength = 6 * n + 3 * out.NBLOCK + 2;
    return !errmes.failed();
}

}  // namespace

void reportStoreMemory(const YqnzbgRecord& yqnzbg, VecView<int32_t> debg, Status& errmes)
{
    yqtmem(0, yqpf1.NSUBIN, 1, 1, yqmnz::MMNZ, yqmnz::MMNZ1, yqmnz::MMNZ2, yqnzbg.MMNZ, yqnzbg.MMNZ1, yqnzbg.MMNZ2, 1,
           yqnzbg.NE, debg, errmes);
}

void yqsim5(SparseRecords& sparse, const AnalyseSwitches& sw, int32_t n, int32_t ne, int32_t job, KeptAnalysis& kept,
            int32_t pass, VecView<int32_t> keep, float* cntl, int32_t* icntl, int32_t* info, float* rinfo,
            int32_t* iw, FText<4>& header, float startCpu, VecView<int32_t> debg, AnalyseOutcome& out,
            Status& errmes)
{
    out.redo = false;
    out.analysed = false;
    if (sw.analyse && !analysePass(sparse, sw, n, ne, job, kept, pass, keep, cntl, icntl, info, rinfo, iw, header,
                                   startCpu, debg, out, errmes))
        return errmes.failed() ? peret("YQSIM5") : void();
    if (sw.recordMaxima) adjustStorage(sparse.yqnzbg, ne, out.analysed, errmes);
    if (errmes.failed()) return peret("YQSIM5");
    if (sw.analyse) return;
    float start = 0.0f, end = 0.0f;
    zkcpu(start, errmes);
    if (!errmes.failed()) readBack(n, ne, kept, keep, header, out, errmes);
    if (!errmes.failed()) zkcpu(end, errmes);
    if (debg(3) != 0 && !errmes.failed()) {
        zkto1("\\n (Pivot info read from '%s', ready for SP48B.)", header, 0, errmes);
        if (sw.cpu && !errmes.failed())
            zktog("t", 0, "\\n  [CPU time for reading %s SP48B is %r seconds.]", "\\x", "\\x", "pivot info for", " ",
                  " ", 0, 0, end - start, 0.0f, errmes);
    }
    if (errmes.failed()) peret("YQSIM5");
}
