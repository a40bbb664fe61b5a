// The LU decomposition of a pass's LHS by SP48 or SP28, with its retries: pivots reused
// where the pattern allows (and the analysis run again after a failed reuse), the store
// grown and the decomposition run again when it is too small, a structurally singular
// matrix explained and, on request, modified and decomposed again. Reads the formed LHS
// (FormedLhs) and the call's options; writes the factors into the LHS store (YqmnzRecord),
// the SP48 and SP28 settings and counts of the sparse records (SparseRecords), and the
// pivots kept for the next pass (YqsimState); debug switch 54 checks the OLH file.

#include <string>

#include "simulation/passattempt.h"

#include "foundation/arith.h"
#include "foundation/closing.h"
#include "foundation/debugoptions.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "runfiles/filenames.h"
#include "foundation/messages.h"
#include "runfiles/openfile.h"
#include "foundation/platform.h"
#include "foundation/runflags.h"
#include "foundation/units.h"
#include "harray/arrays7.h"
#include "sparse/btf.h"
#include "sparse/lufailures.h"
#include "sparse/sp28.h"

namespace passdriver {

// --- Structural singularity (found by the decomposition) ---------------------------------

// The structural rank of the formed LHS and its unmatched rows and columns, from a maximum
// transversal of its pattern.
struct Deficiency {
    int32_t rank = 0;
    std::vector<int32_t> rows, columns;
};

Deficiency findDeficiency(const FormedLhs& lhs, int32_t n)
{
    // Row-wise pattern of the column-sorted entries.
    std::vector<int32_t> lenr(n, 0), ip(n, 0), icn(lhs.a.size());
    for (int32_t r : lhs.irn) ++lenr[static_cast<size_t>(r - 1)];
    for (int32_t i = 1, at = 1; i <= n; ++i) ip[static_cast<size_t>(i - 1)] = at, at += lenr[static_cast<size_t>(i - 1)];
    std::vector<int32_t> fill(ip);
    const int32_t* const colptr = lhs.colptr.data();
    const int32_t* const irn = lhs.irn.data();
    for (int32_t c = 1; c <= n; ++c)
        for (int32_t k = colptr[c - 1]; k < colptr[c]; ++k)
            icn[static_cast<size_t>(fill[static_cast<size_t>(irn[k - 1] - 1)]++ - 1)] = c;
    std::vector<int32_t> iperm(n), iw(4 * static_cast<size_t>(n));
    Deficiency d;
    sc21a(n, icn.data(), static_cast<int32_t>(icn.size()), ip.data(), lenr.data(), iperm.data(), d.rank, iw.data());
    for (int32_t j = 1; j <= n; ++j) {
        const int32_t r = iperm[static_cast<size_t>(j - 1)];
        const auto first = icn.begin() + ip[static_cast<size_t>(r - 1)] - 1;
        if (std::find(first, first + lenr[static_cast<size_t>(r - 1)], j) == first + lenr[static_cast<size_t>(r - 1)]) {
            d.rows.push_back(r);
            d.columns.push_back(j);
        }
    }
    return d;
}

// Reports the deficiency; leaves the names of the variables and equations in the lists.
bool reportDeficiency(const Attempt& t, const Deficiency& d, TextArray& variables, TextArray& equations)
{
    Status say;  // the report's own status: a failed line does not change the run's
    const int32_t R = d.rank, D = static_cast<int32_t>(d.rows.size());
    auto line = [&](auto&& write) {
        write();
        const bool ok = !say.failed();
        say.clear();
        return ok;
    };
    line([&] {
        zktog("t", 0, "\\n Structural rank is %i. Hence rank deficiency is %i.\\n%s", "\\x", "\\x",
              "  [See sections 15.1 and 15.2 of ZKD-3.]", " ", " ", R, D, 0.0f, 0.0f, say);
    });
    variables.resize(128, std::max(D, 1));
    equations.resize(128, std::max(D, 1));
    for (int32_t k = 1; k <= D; ++k) {
        int32_t length = 0;
        eqdvlh(d.columns[static_cast<size_t>(k - 1)], t.c.naming, variables(k), length, say);
        say.clear();
        zkeqn0(d.rows[static_cast<size_t>(k - 1)], t.c.naming, equations(k), length, say);
        say.clear();
    }
    if (D == 1) {
        const std::string third = "\\n  to solve for variable \"" + variables(1).trimmedStr() + "\".\\n" +
                                  " [See section 15.2 of ZKD-3.]\\n";
        line([&] {
            zktog("t", 0, "\\n If the equations were used to solve for the other",
                  "\\n  %i endogenous variables, then it would not be possible", third, " ", " ", " ", R, 0, 0.0f, 0.0f,
                  say);
        });
        line([&] { zkto(" Equation \"" + equations(1).trimmedStr() + "\" would not be used.\\n", say); });
        return true;
    }
    line([&] {
        zktog("t", 0, " If the equations were used to solve for the other",
              "\\n  %i endogenous variables, then it would not be possible",
              "\\n  to solve for the following %i variables.\\n%t", " [See section 15.2 of ZKD-3.]", " ", " ", R, D,
              0.0f, 0.0f, say);
    });
    for (int32_t k = 1; k <= D; ++k) line([&] { zkto1("   %t", variables(k).trimmedStr(), 0, say); });
    line([&] { zkto1("\\n The following %i equations would not be used.", " ", D, say); });
    for (int32_t k = 1; k <= D; ++k) line([&] { zkto1("  %t", equations(k).trimmedStr(), 0, say); });
    line([&] { zkto(" ", say); });
    return true;
}

// The right-hand sides of this pass and of this kind of pass.
PassRhsInput passRhs(const PassCall& c)
{
    PassRhsInput in = c.rhs;
    in.NEWTAN = c.passKind == 'n' ? TextView("n") : c.passKind == 'c' ? TextView("c") : TextView("u");
    in.at.pass = c.pass;
    return in;
}

// The modified system is solved in one Euler pass for the rest of the run: its right-hand
// sides, formed for this pass's share of the shocks, are taken to the whole shock, so that
// the results and the updated data are those of the shocks the Solution file gives.
bool wholeShockRhs(Attempt& t)
{
    Status& errmes = t.errmes;
    const float factor = wholeShockFactor(passRhs(t.c), t.c.debg, errmes);
    if (failed("YQSIM", errmes)) return false;
    if (factor == 0.0f) {
        zkto2("\\n \\%\\% The modified equations are solved in one pass for the whole shock,",
              "\\n  which needs the first pass to take the same fraction of every shock.", " ", " ", 0, 0, errmes);
        if (failed("YQSIM", errmes)) return false;
        return fault::refused("YQSIM", "E-Shocks not shared evenly", errmes, fault::plain);
    }
    for (int32_t j = 1; j <= t.c.NSUBTO + 1; ++j)
        for (int32_t r = 1; r <= t.n; ++r) t.c.cumcol(r, j) *= factor;
    return true;
}

// After the solver found the LHS structurally singular (its "E-" status set): the report,
// then, when allowed and asked for, the modified system. True when the decomposition is to
// start again.
bool structurallySingular(Attempt& t)
{
    YqmnzRecord& store = t.store;
    Status& errmes = t.errmes;
    if (!formedLhsAtHand(t)) return false;
    const Deficiency d = findDeficiency(t.state.saved, t.n);
    TextArray variables, equations;
    reportDeficiency(t, d, variables, equations);
    if (!(t.c.pass == 1 && t.KMSTSL1() && t.c.attempt <= 1)) return false;
    OrsngRecord& singular = t.options.orsng;  // 1: modified in this pass; 2: modifying asked for
    if (singular(1) != 0) {
        fault::fail("YQSIM", "E-Structurally singular again", errmes, fault::internal);
        return false;
    }
    if (singular(2) == 0) {
        const Status solverStatus = errmes;
        errmes.clear();
        zktog("t", 0, "\\n \\%\\% LHS Matrix is structurally singular. If you would",
              "\\n  like this program to attempt to solve modified", "\\n  equations, put the statement\\n%t\\n%t.\\n%t\\n",
              "   \"structurally singular solve modified equations = yes ;\"", "  into your Command file and run again",
              " [See section 15.2 of ZKD-3.]", 0, 0, 0.0f, 0.0f, errmes);
        if (!errmes.failed()) errmes = solverStatus;
        return false;
    }
    errmes.clear();
    if (!restoreFormedLhs(t)) return false;
    const int32_t D = static_cast<int32_t>(d.rows.size());
    std::vector<int32_t> columnOf(static_cast<size_t>(t.n), 0);
    for (size_t k = 0; k < d.rows.size(); ++k) columnOf[static_cast<size_t>(d.rows[k] - 1)] = d.columns[k];
    std::vector<int32_t> rowList(d.rows);
    yqsing(store.MMNZ, values(store), rows(store), columns(store), t.lhsnz,
           vecView<const int32_t>(t.c.colptr.data(), t.n + 1), t.n, vecView(&t.c.cumcol(1, 1), t.n), D,
           vecView<const int32_t>(rowList.data(), D), vecView<const int32_t>(columnOf.data(), t.n), equations,
           variables, t.c.solutionUnit, t.c.debg.data(), errmes);
    if (errmes.failed()) return false;
    for (int32_t j = 2; j <= t.c.NSUBTO + 1; ++j)
        for (int32_t r : d.rows) t.c.cumcol(r, j) = 0.0f;
    if (!wholeShockRhs(t)) return false;
    // One Euler pass for the rest of the run.
    t.c.method = "euler ";
    t.c.passes = 1;
    t.options.yqpf1.NMSTSL = 1;
    t.options.yqpf1.NSUBIN = 1;
    t.c.automaticAccuracy = false;
    singular(1) = 1;
    store.NZSTOR = t.lhsnz;
    sortByColumn(store, t.n, t.lhsnz, t.c.colptr);
    t.state.saved.take(store, t.lhsnz, t.n, t.c.colptr);
    zktog("t", 0, "\\n Have modified the %i equations above and will now\\n%t.",
          "\\n Hopefully the solution to this modified system will\\n%t.", "\\n [See section 15.2 of ZKD-3.]\\n",
          "  attempt to solve the modified system", "  assist you to find the cause of the singularity", " ", D, 0,
          0.0f, 0.0f, errmes);
    return !errmes.failed();
}

// --- SP48 --------------------------------------------------------------------------------

// The SP48 analysis goes to the pivot work file: for the next pass, or for a repeat of the
// subinterval's first pass.
bool reusePivotsNow(const Attempt& t)
{
    return t.c.pwkUnit != 0 && (t.pivotsKept || (t.c.automaticAccuracy && t.c.pass == 1 && t.KMSTSL1()));
}

void sp48Settings(Attempt& t)
{
    sp48i(t.cntl.data(), t.icntl.data());
    t.cntl[1] = t.options.yqpf1.U;
    if (t.options.yqmkow.on != 0) t.icntl[3] = 0;
    // Debug switches 49 and 50: SP48's diagnostics at level 3 or 4, to the log when there is one.
    if (t.debg(debugopt::kSp48Diagnostics) == 0 && t.debg(debugopt::kSp48FullDiagnostics) == 0) return;
    char logState = 'n';
    int32_t logUnit = 0;
    Status own;
    zklog(logState, logUnit, own);
    if (logState != 'b' && logState != 'l') return;
    t.icntl[0] = t.icntl[1] = logUnit;
    t.icntl[2] = t.debg(debugopt::kSp48FullDiagnostics) != 0 ? 4 : 3;
}

// Debug switch 54: the OLH file holds the LHS as the reuse preparation found it, before its
// values were arranged for the reused pivots. Read back after a failed reuse, it must hold
// every entry of the LHS the decomposition starts again from.
bool olhHoldsTheFormedLhs(Attempt& t, int32_t unit)
{
    YqmnzRecord& store = t.store;
    Status& errmes = t.errmes;
    FText<4> buffer;
    int32_t count = 0, rowsRead = 0, pointers = 0;
    std::vector<int32_t> colptr(static_cast<size_t>(t.n) + 1);
    r1r1bd(unit, store.MMNZ1, "MMNZ1", values(store), 1, count, "    ", buffer, errmes);
    if (!errmes.failed()) r1i1bd(unit, store.MMNZ, "MMNZ", rows(store), 1, rowsRead, "    ", buffer, errmes);
    if (!errmes.failed()) tsteqi(rowsRead, count, "E 1 121", errmes);
    if (!errmes.failed())
        r1i1bd(unit, t.n, "DKEEP1", vecView(colptr.data(), t.n + 1), 1, pointers, "    ", buffer, errmes);
    if (!errmes.failed()) tsteqi(pointers, t.n, "E 1 122", errmes);
    if (errmes.failed()) return false;
    colptr[static_cast<size_t>(t.n)] = count + 1;
    if (!formedLhsAtHand(t)) return false;
    FormedLhs& formed = t.state.saved;
    const int32_t formedCount = static_cast<int32_t>(formed.a.size());
    yqcsp(t.n, formedCount, vecView(formed.a.data(), formedCount), vecView(formed.irn.data(), formedCount),
          vecView(formed.colptr.data(), t.n + 1), count, values(store), rows(store), vecView(colptr.data(), t.n + 1),
          errmes);
    return !errmes.failed();
}

// Reopens the OLH file after the factorization with reused pivots, checks it after a failed
// one, and deletes it.
bool closeOlh(Attempt& t, bool failedReuse)
{
    Status& errmes = t.errmes;
    int32_t unit = 0, opened = 0;
    zkunit("new", unit, errmes);
    if (!errmes.failed()) opflpn(unit, TextView(runWorkName("yqxxx", ".olh")), "old", "unformatted", opened, errmes);
    if (errmes.failed()) return false;
    if (opened == 0) {
        fault::fail("YQSIM", "E-OLH not reopened", errmes, fault::internal);
        return false;
    }
    if (failedReuse && !olhHoldsTheFormedLhs(t, unit)) return false;
    clseq(unit, "delete", errmes);
    if (!errmes.failed()) zkunit("end", unit, errmes);
    return !errmes.failed();
}

// Explains an SP48 factorize code and sets its status.
void explainSp48(const Attempt& t, TextView routine)
{
    const YqmnzRecord& store = t.store;
    const bool yq = t.c.kind == TextView("yq");
    sgiflg(
        t.sparse.yqsin1, t.c.kind, routine, 0, t.info.data(), "1", store.MMNZ1,
        yq ? TextView("MMNZ1 declared in the main program") : TextView("MMNZ1 declared in MOLTIX Include file ZVINC"),
        store.MMNZ, "MMNZ", 0, 0, t.errmes);
}

Decomposed factorizeSp48(Attempt& t, bool analysed)
{
    YqmnzRecord& store = t.store;
    Status& errmes = t.errmes;
    // The pivot record keeps the analysis, not the previous factors' row structure that the
    // fast factorize (job 2) would need: reused pivots are factorised with job 1.
    const int32_t job = 1;
    std::vector<float> w(static_cast<size_t>(t.n) + 1);
    const bool original = t.options.yq48or.on != 0;
    zkto(original ? TextView(" [Calling SP48B.]") : TextView(" [Calling SP48BG.]"), errmes);
    if (!errmes.failed()) zkaprw("before call to SP48B", " ", errmes);
    if (errmes.failed()) return Decomposed::failed;
    if (original)
        sp48b(t.sparse, t.n, t.n, t.lhsnz, job, store.MINNZ01, store.eqcoef.data(), store.eqrow.data(),
              store.eqcol.data(), t.keep.data(), t.cntl.data(), t.icntl.data(), w.data(), t.iw.data(), t.info.data(),
              t.rinfo.data());
    else
        sp48bg(t.lhs, t.sparse, t.n, t.n, t.lhsnz, job, store.eqcol.data(), t.keep.data(), t.cntl.data(),
               t.icntl.data(), w.data(), t.iw.data(), t.info.data(), t.rinfo.data(), t.c.debg.data(), errmes);
    if (!errmes.failed()) zkaprw("during call to SP48B", " ", errmes);
    if (errmes.failed()) return Decomposed::failed;
    t.sparse.sgnz2.raise(t.info[3], t.info[3], 0);
    if (t.info[0] == 0) return Decomposed::done;
    if (!analysed) {
        // Reused pivots that do not serve: start again from the formed LHS with an analysis.
        zktog("t", 0, " (For information only - reusing %s. INFO(1) = %i.)", "\\x", "\\x", "pivots unsuccessful", " ",
              " ", t.info[0], 0, 0.0f, 0.0f, errmes);
        if (!errmes.failed())
            zktog("t", 0, " (Although reusing pivots was unsuccessful, we can %s",
                  "\\n  simulation by recomputing the LU decomposition %s.)", "\\x", "continue the", "from scratch", " ",
                  0, 0, 0.0f, 0.0f, errmes);
        if (errmes.failed()) return Decomposed::failed;
        t.state.book.reuseFailed = true;
        if (t.debg(debugopt::kReusedLhsFile) != 0 && !closeOlh(t, true)) return Decomposed::failed;
        return restoreFormedLhs(t) ? Decomposed::retry : Decomposed::failed;
    }
    if (t.info[0] == -3) {
        t.sparse.nwnz.NWMNZ = t.sparse.nwnz.NWMNZ1 = t.info[3];
        if (store.MMNZ1 >= t.info[3] && store.MMNZ >= t.info[3] && store.MMNZ2 >= t.info[3]) {
            fault::fail("YQSIM", "E-NWMNZ,NWMNZ1,MMNZ2 problem SP48", errmes, fault::internal);
            return Decomposed::failed;
        }
        if (t.debg(debugopt::kStoreGrowthNotes) != 0)
            zkto(" [YQSIM. Need to increase MMNZ etc found in SP48B.]", errmes);
        return errmes.failed() ? Decomposed::failed : Decomposed::grow;
    }
    explainSp48(t, "sp48b");
    return Decomposed::failed;
}

Decomposed decomposeSp48(Attempt& t)
{
    YqmnzRecord& store = t.store;
    PassCall& c = t.c;
    YqsimState& state = t.state;
    Status& errmes = t.errmes;
    const Yqpf1Record& counters = t.options.yqpf1;
    sp48Settings(t);
    state.book.analyse = true;
    if (t.pivotsKept) {
        yqsim3(true, state.book, counters.CPU != 0, c.pass, counters.KSINT, counters.KMSTSL, t.lhsnz, counters.MMRLI,
               t.n, c.pwkUnit, c.debg, values(store), rows(store), columns(store), c.colptr,
               vecView(t.keep.data(), t.keep.size()), errmes);
        if (errmes.failed()) return Decomposed::failed;
    }
    const bool analyse = state.book.analyse || !state.book.analysisStored;
    t.analysed = t.analysed || analyse;
    if (!analyse) state.pivotHeader = state.book.header.view().trimmedStr() == "LH1" ? "PIV1" : "PIV2";
    AnalyseSwitches sw;
    sw.analyse = analyse;
    sw.cpu = counters.CPU != 0;
    sw.reuse = t.pivotsKept;
    sw.recordMaxima = t.options.yqmemwf.shareMemory != 0;
    sw.original = t.options.yq48or.on != 0;
    sw.caller = c.kind;
    sw.NSUBIN = counters.NSUBIN;
    sw.memorySharing = t.options.yqmemwf;
    AnalyseOutcome out;
    if (!analyse) zkto(" (Calculating the LU decomposition reusing pivots.)", errmes);
    if (!errmes.failed())
        yqsim5(c.tables, t.sparse, sw, t.n, t.lhsnz, 1, c.pwkUnit, c.pass, counters.MMRLI,
               vecView(t.keep.data(), t.keep.size()), t.cntl.data(), t.icntl.data(), t.info.data(), t.rinfo.data(),
               t.iw.data(), state.pivotHeader, t.startCpu, c.debg, out, errmes);
    if (out.redo) {
        t.sparse.nwnz.NWMNZ = t.sparse.nwnz.NWMNZ1 = out.asked;
        t.sparse.sgnz2.raise(out.asked, out.asked, 0);
        return Decomposed::grow;
    }
    if (errmes.failed()) return Decomposed::failed;
    if (analyse && t.debg(debugopt::kBlockEnds) != 0) sp48BlockEnds(t, errmes);
    if (errmes.failed()) return Decomposed::failed;
    // Under debug switch 53 the analyse step saves the analysis of a pass keeping its pivots.
    if (analyse && reusePivotsNow(t) && (t.debg(debugopt::kKeepReusedAnalysis) == 0 || !t.pivotsKept)) {
        saveAnalysis(t.lhs, t.n, t.lhsnz, c.pwkUnit, c.pass, counters.MMRLI, vecView(t.keep.data(), t.keep.size()),
                     state.pivotHeader, errmes);
        if (errmes.failed()) return Decomposed::failed;
        state.book.analysisStored = true;
    }
    t.firstRecordOpen = analyse && reusePivotsNow(t) && c.pass == 1;
    const Decomposed d = factorizeSp48(t, analyse);
    if (d != Decomposed::done) return d;
    if (t.firstRecordOpen && !closeFirstPivotRecord(t)) return Decomposed::failed;
    if (!analyse) {
        float now = 0.0f;
        zkcpu(now, errmes);
        if (counters.CPU != 0 && !errmes.failed())
            zktog("t", 0, "  [CPU time for SP48B is %r seconds.]", "\\x", "\\x", " ", " ", " ", 0, 0, now - t.startCpu,
                  0.0f, errmes);
        if (t.debg(debugopt::kPivotReuseReport) != 0 && !errmes.failed())
            zkto("(Reusing pivots successful in SP48B.)", errmes);
        if (t.debg(debugopt::kReusedLhsFile) != 0 && !errmes.failed()) closeOlh(t, false);
        return errmes.failed() ? Decomposed::failed : Decomposed::done;
    }
    t.sparse.sgnz2.raise(t.info[3], t.info[3], 0);
    zkto2(" (Minimum size of MMNZ and MMNZ1 to %s SP48 is %i.)", " ", "allow LU decomposition by", " ", t.info[3], 0,
          errmes);
    return errmes.failed() ? Decomposed::failed : Decomposed::done;
}

// --- SP28 --------------------------------------------------------------------------------

// The kept copy of the LHS at the end of the arrays (refinement, equation warnings or
// pivot reuse).
bool makeSp28Copy(Attempt& t)
{
    YqmnzRecord& store = t.store;
    Status& errmes = t.errmes;
    if (!t.keepCopy) {
        t.copyStart[0] = store.MMNZ1 + 1;
        t.copyStart[1] = store.MMNZ + 1;
        return true;
    }
    if (store.MMNZ1 < store.MMNZ) {
        fault::fail("YQSIM", "E-MMNZ,MMNZ1 problem", errmes, fault::internal);
        return false;
    }
    incpar(2 * t.lhsnz, store.MMNZ, "MMNZ", errmes);
    if (errmes.failed()) return false;
    if (store.MMNZ2 < store.MMNZ1) {
        zktog("t", 0, "MMNZ1=%i, MMNZ2=%i. Expect MMNZ2 >= MMNZ1.", "\\x", "\\x", " ", " ", " ", store.MMNZ1,
              store.MMNZ2, 0.0f, 0.0f, errmes);
        fault::fail("YQSIM", "E-MMNZ1,MMNZ2 problem (SP28) case", errmes, fault::internal);
        return false;
    }
    t.copyStart[0] = store.MMNZ1 - t.lhsnz + 1;
    t.copyStart[1] = store.MMNZ - t.lhsnz + 1;
    for (int32_t k = 1; k <= t.lhsnz; ++k) {
        store.eqcoef(t.copyStart[0] + k - 1) = store.eqcoef(k);
        store.eqcol(t.copyStart[0] + k - 1) = store.eqcol(k);
        store.eqrow(t.copyStart[1] + k - 1) = store.eqrow(k);
    }
    return true;
}

void sp28Line(const Attempt& t, TextView text, float value)
{
    zktog("t", 0, text, "\\x", "\\x", " ", " ", " ", 0, 0, value, 0.0f, t.errmes);
}

// Refactorizes with the pivots of the last SP28A; false when they do not serve (and the
// LHS is back in places 1..LHSNZ from the kept copy).
bool reuseSp28(Attempt& t, Status& errmes)
{
    YqmnzRecord& store = t.store;
    YqsimState& state = t.state;
    const int32_t licn = store.MMNZ1 - copyLength(t);
    if (!state.sp28stored || !t.reuse || state.book.reuseFailed || state.sp28idisp[1] > licn ||
        static_cast<int32_t>(state.sp28keep.size()) != 5 * t.n)
        return false;
    zkto(" (Calculating the LU decomposition reusing pivots.)", errmes);
    if (errmes.failed()) return false;
    std::vector<int32_t> jvect(store.eqcol.data(), store.eqcol.data() + t.lhsnz),
        ivect(store.eqrow.data(), store.eqrow.data() + t.lhsnz);
    std::copy(state.sp28icn.begin(), state.sp28icn.end(), store.eqcol.data());
    t.sparse.sp28g.IDISP[0] = state.sp28idisp[0];
    t.sparse.sp28g.IDISP[1] = state.sp28idisp[1];
    std::copy(state.sp28keep.begin(), state.sp28keep.end(), t.keep.data());
    std::vector<int32_t> iw(5 * static_cast<size_t>(t.n));
    std::vector<float> w(static_cast<size_t>(t.n));
    int32_t iflag = 0;
    zkaprw("before call to SP28B", " ", errmes);
    if (!errmes.failed())
        sp28bx(t.sparse, t.n, t.lhsnz, store.eqcoef.data(), licn, ivect.data(), jvect.data(), store.eqcol.data(),
               t.keep.data(), iw.data(), w.data(), iflag, errmes);
    if (!errmes.failed()) zkaprw("during call to SP28B", " ", errmes);
    if (errmes.failed()) return false;
    if (iflag >= 0) {
        if (t.debg(debugopt::kGrowthEstimate) != 0) sp28Line(t, " (\"Growth\" estimate from SP28B is %r.)", w[0]);
        return !errmes.failed();
    }
    zktog("t", 0, " (For information only - reusing %s. IFLAG = %i.)", "\\x", "\\x", "pivots unsuccessful", " ", " ",
          iflag, 0, 0.0f, 0.0f, errmes);
    if (!errmes.failed())
        zktog("t", 0, " (Although reusing pivots was unsuccessful, we can %s",
              "\\n  simulation by recomputing the LU decomposition %s", "\\x", "continue the", "from scratch.)", " ", 0,
              0, 0.0f, 0.0f, errmes);
    for (int32_t k = 1; k <= t.lhsnz; ++k) {
        store.eqcoef(k) = store.eqcoef(t.copyStart[0] + k - 1);
        store.eqcol(k) = store.eqcol(t.copyStart[0] + k - 1);
        store.eqrow(k) = store.eqrow(t.copyStart[1] + k - 1);
    }
    state.book.reuseFailed = true;
    return false;
}

void sp28Settings(SparseRecords& sparse)
{
    bdsp28(sparse);
    bdsp30(sparse);
    bdsc19(sparse);
    bdsc23(sparse);
}

Decomposed decomposeSp28(Attempt& t)
{
    YqmnzRecord& store = t.store;
    Status& errmes = t.errmes;
    sp28Settings(t.sparse);
    if (!makeSp28Copy(t)) return Decomposed::failed;
    if (reuseSp28(t, errmes)) return Decomposed::done;
    if (errmes.failed()) return Decomposed::failed;
    const int32_t copy = copyLength(t);
    const int32_t licn = store.MMNZ1 - copy, lirn = store.MMNZ - copy;
    std::vector<int32_t> iw(8 * static_cast<size_t>(t.n));
    std::vector<float> w(static_cast<size_t>(t.n));
    int32_t& iflag = t.iflag;
    t.analysed = true;
    zkaprw("before call to SP28A", " ", errmes);
    if (!errmes.failed())
        sp28ax(t.sparse, t.n, t.lhsnz, store.eqcoef.data(), licn, store.eqrow.data(), lirn, store.eqcol.data(),
               t.options.yqpf1.U, t.keep.data(), iw.data(), w.data(), iflag, errmes);
    if (!errmes.failed()) zkaprw("during call to SP28A", " ", errmes);
    if (errmes.failed()) return Decomposed::failed;
    t.sparse.sgnz2.raise(t.sparse.sp28f.MINIRN + copy, t.sparse.sp28f.MINICN + copy, t.sparse.sp28f.MINICN + copy);
    if (t.debg(debugopt::kGrowthEstimate) != 0) sp28Line(t, " (\"Growth\" estimate from SP28A is %r.)", w[0]);
    if (iflag != 0 && iflag != -14) {
        const int32_t minirn = t.sparse.sp28f.MINIRN + copy, minicn = t.sparse.sp28f.MINICN + copy;
        if (iflag >= -7 && iflag <= -3) {
            if (iflag == -7) {
                t.sparse.nwnz.NWMNZ = store.MMNZ + t.n;
                t.sparse.nwnz.NWMNZ1 = store.MMNZ1 + t.n;
            } else {
                t.sparse.nwnz.NWMNZ1 = minicn;
                t.sparse.nwnz.NWMNZ = iflag == -5 ? minicn : minirn;
            }
            t.sparse.nwnz.NWMNZ = std::max(t.sparse.nwnz.NWMNZ, store.MMNZ);
            if (store.MMNZ1 >= t.sparse.nwnz.NWMNZ1 && store.MMNZ >= t.sparse.nwnz.NWMNZ) {
                fault::fail("YQSIM", "E-NWMNZ,NWMNZ1 problem SP28", errmes, fault::internal);
                return Decomposed::failed;
            }
            t.sparse.sgnz2.raise(t.sparse.nwnz.NWMNZ, t.sparse.nwnz.NWMNZ1, t.sparse.nwnz.NWMNZ1);
            if (t.debg(debugopt::kStoreGrowthNotes) != 0)
                zkto(" [YQSIM. About to reallocate MMNZ etc after SP28A.]", errmes);
            return errmes.failed() ? Decomposed::failed : Decomposed::grow;
        }
        const bool yq = t.c.kind == TextView("yq");
        int32_t info[1] = {iflag};
        sgiflg(
            t.sparse.yqsin1, t.c.kind, "sp28a", iflag, info, "1", store.MMNZ1,
            yq ? TextView("MMNZ1 declared in main program") : TextView("MMNZ1 declared in MOLTIX Include file ZVINC"),
            store.MMNZ,
            yq ? TextView("MMNZ declared in the main program") : TextView("MMNZ declared in MOLTIX Include file ZVINC"),
            minirn, minicn, errmes);
        if (errmes.failed()) return Decomposed::failed;
    }
    rememberSp28Pivots(t);
    if (t.debg(debugopt::kCompressionTime) != 0)
        zktog("t", 0, " Compressions in SP28: IRNCP = %i, ICNCP = %i.", "\\x", "\\x", " ", " ", " ",
              t.sparse.sp28f.IRNCP, t.sparse.sp28f.ICNCP, 0.0f, 0.0f, errmes);
    if (!errmes.failed())
        zkto2("\\n (After LU decomposition by SP28A, the total number of",
              "\\n   nonzero entries in the left hand side matrix is %i.)", " ", " ", t.sparse.sp28g.IDISP[1], 0,
              errmes);
    return errmes.failed() ? Decomposed::failed : Decomposed::done;
}

// --- Growth of the store -----------------------------------------------------------------

bool growStore(Attempt& t)
{
    YqmnzRecord& store = t.store;
    Status& errmes = t.errmes;
    if (!t.c.USE48 && !t.keepCopy) {
        zktog("t", 0, "\\n You need to increase MMNZ and MMNZ1 to at least",
              "\\n    %i and %i respectively.\\n%t\\n%t.", "\\x",
              "    Use \"start with MMNZ\" and \"start with MMNZ1\"", "     statements - see section 13.3 of ZKD-3",
              " ", t.sparse.nwnz.NWMNZ, t.sparse.nwnz.NWMNZ1, 0.0f, 0.0f, errmes);
        if (!errmes.failed())
            zkto1(" [If you were using iterative refinement or warning\\n   about equations not satisfied well, the\\n    %t.]",
                  "software would increase these automatically for you", 0, errmes);
        if (!errmes.failed()) errmes = "E-Must increase MMNZ or MMNZ1";
        return false;
    }
    float megabytes = 0.0f;
    if (t.debg(debugopt::kMemoryProbes) != 0) zkhmem("before reallocation of MMNZ,MMNZ1", megabytes, errmes);
    if (!errmes.failed())
        yqmnz::allmnz(t.lhs, "e", std::max(t.sparse.nwnz.NWMNZ, store.MMNZ),
                      std::max(t.sparse.nwnz.NWMNZ1, store.MMNZ1), errmes);
    if (errmes.failed()) return false;
    ++t.sparse.nwnz.allocation;
    if (t.debg(debugopt::kStaleStoreMarks) != 0) {
        std::fill(store.eqcoef.data(), store.eqcoef.data() + store.MMNZ1, 66.66f);
        std::fill(store.eqrow.data(), store.eqrow.data() + store.MMNZ, -1);
        std::fill(store.eqcol.data(), store.eqcol.data() + store.MMNZ2, -1);
    }
    ++t.sparse.nwnz2.count;
    if (t.options.yqmemwf.shareMemory != 0) {
        t.sparse.yqnzbg.raise(store.MMNZ, store.MMNZ1, store.MMNZ2);
    }
    reportStoreMemory(t.c.tables, t.sparse.yqnzbg, t.options.yqpf1.NSUBIN, t.options.yqmemwf, t.c.debg, errmes);
    if (t.debg(debugopt::kMemoryProbes) != 0 && !errmes.failed())
        zkhmem("after reallocation of MMNZ,MMNZ1", megabytes, errmes);
    if (errmes.failed() || !restoreFormedLhs(t)) return false;
    zkto1("\\n (Redoing simulation with MMNZ allocation number %i.)\\n", " ", t.sparse.nwnz2.count, errmes);
    t.sparse.nwnz.redo = true;
    return !errmes.failed();
}

// --- The decomposition, with its retries --------------------------------------------------

// Decomposes the LHS in the store: again from an analysis after a failed reuse, again in a
// grown store, again after a structurally singular LHS was modified. False on failure.
bool decompose(Attempt& t)
{
    for (;;) {
        // A new attempt in the store as it now is: a growth before it has been acted on.
        t.sparse.nwnz.redo = false;
        if (!sizeCheck(t)) return false;
        const Decomposed d = t.readsOldLu() ? readOldLu(t) : t.c.USE48 ? decomposeSp48(t) : decomposeSp28(t);
        if (d == Decomposed::done) return true;
        if (d == Decomposed::retry) continue;
        if (d == Decomposed::grow) {
            if (!growStore(t)) return false;
            continue;
        }
        const bool singular = t.c.USE48 ? t.info[0] == -4 : t.iflag == -1;
        if (!singular || !structurallySingular(t)) return false;
    }
}

}  // namespace passdriver
