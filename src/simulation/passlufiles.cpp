// The decompositions a pass keeps on files: the run's first pass's from an old LU file
// (the store grown first when its factors do not fit) or to a new one (left unwritten for a
// modified system), and the pivot work file (PWK), which holds the SP48 pivot records for
// the later passes and the decomposition of a subinterval's first pass for a repeat of it.
// Reads and writes the factors in the LHS store (YqmnzRecord), the SP28 extents of the
// sparse records (SparseRecords) and the SP28 pivots kept for the next pass (YqsimState).

#include "simulation/passattempt.h"

#include "foundation/closing.h"
#include "foundation/messages.h"
#include "runfiles/openfile.h"
#include "fileio/unitio.h"
#include "harray/arrayrecords.h"
#include "simulation/storedpass.h"
#include "sparse/lufile.h"

namespace passdriver {

// --- The decomposition kept on the pivot work file ----------------------------------------

StoredDecomposition storedDecomposition(Attempt& t)
{
    StoredDecomposition d;
    d.sp48 = t.c.USE48;
    d.n = t.n;
    d.extent = t.c.USE48 ? t.info[3] : t.sparse.sp28g.IDISP[1];
    d.idisp1 = t.c.USE48 ? 0 : t.sparse.sp28g.IDISP[0];
    d.lhsnz = t.lhsnz;
    d.copyLength = copyLength(t);
    d.scaled = t.c.SCALEQ;
    d.keep = vecView(t.keep.data(), t.keep.size());
    d.rscal = t.c.rscal;
    d.cscal = t.c.cscal;
    return d;
}

bool writeWord(int32_t unit, TextView word, Status& errmes)
{
    RecordWriter r;
    r.chars(word);
    return harec::writeRecord(unit, r, "PWKUN", errmes);
}

// SP48, pass 1: the decomposition follows the pivot record just written when it is to be
// kept, then the marker after which the later passes' records go.
bool closeFirstPivotRecord(Attempt& t)
{
    t.firstRecordOpen = false;
    if (t.keepsDecomposition())
        writeDecomposition(t.store, t.c.pwkUnit, storedDecomposition(t), t.options.yqpf1.MMRLI, t.errmes);
    return !t.errmes.failed() && writeWord(t.c.pwkUnit, "LH2 ", t.errmes);
}

// SP28 keeps its pivots in memory between passes: the pivot work file holds only the
// decomposition of the first pass, under "PIV1".
bool keepSp28Decomposition(Attempt& t)
{
    Status& errmes = t.errmes;
    zkrew(t.c.pwkUnit, errmes);
    if (errmes.failed() || !writeWord(t.c.pwkUnit, "PIV1", errmes) || !writeWord(t.c.pwkUnit, "SP28", errmes))
        return false;
    writeDecomposition(t.store, t.c.pwkUnit, storedDecomposition(t), t.options.yqpf1.MMRLI, errmes);
    return !errmes.failed();
}

// The pivots of the last SP28 decomposition, kept for the next pass.
void rememberSp28Pivots(Attempt& t)
{
    YqmnzRecord& store = t.store;
    YqsimState& state = t.state;
    state.sp28icn.assign(store.eqcol.data(), store.eqcol.data() + t.sparse.sp28g.IDISP[1]);
    state.sp28keep.assign(t.keep.data(), t.keep.data() + 5 * static_cast<size_t>(t.n));
    state.sp28idisp[0] = t.sparse.sp28g.IDISP[0];
    state.sp28idisp[1] = t.sparse.sp28g.IDISP[1];
    state.sp28stored = true;
}

// --- LU files ----------------------------------------------------------------------------

// The decomposition of the run's first pass from the old LU file, the store grown first
// when the file's factors do not fit.
Decomposed readOldLu(Attempt& t)
{
    YqmnzRecord& store = t.store;
    PassCall& c = t.c;
    Status& errmes = t.errmes;
    if (t.options.yqpf1.USOEBC == 0) {
        fault::fail("YQSIM", "E-Expect USOEBC true for SGRNLU", errmes, fault::internal);
        return Decomposed::failed;
    }
    bool sp48 = false;
    int32_t size = 0;
    sgrnlu(c.oldLuUnit, sp48, size, errmes);
    if (errmes.failed()) return Decomposed::failed;
    if (sp48 != c.USE48) {
        fault::fail("YQSIM", "E-Expect LUSE48=USE48", errmes, fault::internal);
        return Decomposed::failed;
    }
    if (sp48) {
        sp48Settings(t);
    } else {
        sp28Settings(t.sparse);
        if (!makeSp28Copy(t)) return Decomposed::failed;
    }
    const int32_t copy = copyLength(t);
    const int32_t available = sp48 ? store.MINNZ01 : store.MMNZ1 - copy;
    t.sparse.sgnz2.raise(size, size, 0);
    if (size + (sp48 ? 0 : 1) > available) {
        t.sparse.nwnz.NWMNZ = std::max(store.MMNZ, sp48 ? size : store.MMNZ);
        t.sparse.nwnz.NWMNZ1 = size + copy + 1;
        return Decomposed::grow;
    }
    bool scaled = false;
    int32_t idisp[2] = {0, 0};
    sgrlu(c.oldLuUnit, "all", t.n, idisp, available, sp48 ? TextView("MMNZ") : TextView("MMNZ1"), values(store),
          sp48 ? rows(store) : columns(store), vecView(t.keep.data(), t.keep.size()), t.lhsnz, scaled, c.rscal, c.cscal,
          errmes);
    if (errmes.failed()) return Decomposed::failed;
    if (scaled != c.SCALEQ) {
        fault::fail("YQSIM", "E-Expect LSCLEQ=SCALEQ", errmes, fault::internal);
        return Decomposed::failed;
    }
    t.fromFile = true;
    if (sp48) {
        t.info[3] = t.fileExtent = idisp[1];
    } else {
        t.sparse.sp28g.IDISP[0] = idisp[0];
        t.sparse.sp28g.IDISP[1] = idisp[1];
    }
    if (!c.automaticAccuracy) {
        clseq(c.oldLuUnit, "keep", errmes);
        c.oldLuUnit = 0;
    }
    // The next pass analyses afresh: the file holds no pattern to compare with, but the
    // pivot work file gets the records after which pass 2 stores its pattern and pivots.
    t.state.book.luFromFile = true;
    if (!errmes.failed() && sp48 && t.reuse) {
        zkrew(c.pwkUnit, errmes);
        for (const char* word : {"LH1 ", "PIV1", "LH2 "})
            if (!errmes.failed()) writeWord(c.pwkUnit, TextView(word, 4), errmes);
    }
    return errmes.failed() ? Decomposed::failed : Decomposed::done;
}

// The decomposition just obtained on the run's first pass, to the new LU file.
void writeNewLu(Attempt& t)
{
    YqmnzRecord& store = t.store;
    PassCall& c = t.c;
    Status& errmes = t.errmes;
    const int32_t lunz[2] = {c.USE48 ? t.info[3] : t.sparse.sp28g.IDISP[0],
                             c.USE48 ? t.info[3] : t.sparse.sp28g.IDISP[1]};
    sgwlu(c.newLuUnit, c.USE48, t.options.yqpf1.U, t.n, lunz, values(store), columns(store), rows(store),
          vecView(t.keep.data(), t.keep.size()), c.SCALEQ, t.n, c.rscal, c.cscal, errmes);
    if (!errmes.failed()) zkiefn(0, c.newLuUnit, " New LU file is", errmes);
    if (!errmes.failed()) keepComplete(c.newLuUnit, clseq, errmes);
    c.newLuUnit = 0;
}

// The decomposition of a modified system is not that of the user's equations: the new LU
// file is left unwritten, so that no later run takes it for theirs, and the run's end
// deletes it as incomplete. The Equations and BCV files hold the equations as the model
// gave them, and are kept.
void leaveModifiedLuUnsaved(Attempt& t)
{
    zkto1("\\n \\%\\% Not saving the new LU file '%t': it would hold\\n  the decomposition of the modified equations.",
          unitio::connectedName(t.c.newLuUnit), 0, t.errmes);
}

// Stage 20 for a repeated first pass: its decomposition (and SP28's LHS copy) read back
// from the pivot work file.
bool decompositionFromPwk(Attempt& t)
{
    YqmnzRecord& store = t.store;
    PassCall& c = t.c;
    if (c.pwkUnit == 0) {
        fault::fail("YQSIM", "E-Expect PWK file open", t.errmes, fault::internal);
        return false;
    }
    c.USE48 ? sp48Settings(t) : sp28Settings(t.sparse);
    StoredDecomposition d = storedDecomposition(t);
    d.copyLength = t.keepCopy ? 1 : 0;
    readDecomposition(t.store, c.pwkUnit, d, t.errmes);
    if (t.errmes.failed()) return false;
    t.fromFile = true;
    t.lhsnz = d.lhsnz;
    if (c.USE48) {
        t.info[3] = t.fileExtent = d.extent;
        return true;
    }
    t.sparse.sp28g.IDISP[0] = d.idisp1;
    t.sparse.sp28g.IDISP[1] = d.extent;
    t.copyStart[0] = store.MMNZ1 - copyLength(t) + 1;
    t.copyStart[1] = store.MMNZ - copyLength(t) + 1;
    rememberSp28Pivots(t);
    return true;
}

}  // namespace passdriver
