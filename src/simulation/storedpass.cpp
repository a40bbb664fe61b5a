// A repeated first pass takes its equations from the Equations file (readEquationsFile) or
// from the entries kept on the EWK work file (readStoredNonzeros), and its LU decomposition
// from the pivot work file, where the first pass of the subinterval left it
// (writeDecomposition, readDecomposition). Reads and writes the LHS nonzero store handed in.
#include "simulation/storedpass.h"

#include <algorithm>
#include <vector>

#include "foundation/closing.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "core/recordbytes.h"
#include "core/textlist.h"
#include "fileio/unitio.h"
#include "harray/arrays7.h"
#include "harray/harray.h"
#include "harray/modelrecords.h"
#include "harray/arrayrecords.h"
#include "simulation/simulationinternal.h"
#include "sparse/pwkrecord.h"
#include "sparse/sc20a.h"
#include "tables/memory.h"

namespace {

constexpr int32_t kVariableNameLength = 15;
constexpr TextView kDecompositionWord("DCMP");

// The three arrays have separate lengths, so each view carries its own bound: MMNZ1 for the
// values, MMNZ for the rows, MMNZ2 for the columns.
VecView<float> values(const YqmnzRecord& store) { return vecView(store.eqcoef.data(), store.MMNZ1); }
VecView<int32_t> rows(const YqmnzRecord& store) { return vecView(store.eqrow.data(), store.MMNZ); }
VecView<int32_t> columns(const YqmnzRecord& store) { return vecView(store.eqcol.data(), store.MMNZ2); }

// Sorts the first `count` entries of the store by column into colptr(1..ncol+1).
void sortStore(YqmnzRecord& store, int32_t ncol, int32_t count, VecView<int32_t> colptr)
{
    sc20a(ncol, count, store.eqcoef.data(), store.eqrow.data(), colptr.data(), store.eqcol.data(), 0);
    // The closing pointer lets column ncol be walked like the others, up to colptr(c + 1) - 1;
    // with 7 entries it is 8. colptr must therefore have ncol + 1 elements.
    colptr(ncol + 1) = count + 1;
}

}  // namespace

void readEquationsFile(YqmnzRecord& store, int32_t unit, int32_t n, int32_t ncol, int32_t nvar,
                       VecView<int32_t> components, VecView<int32_t> colptr, int32_t& nonzeros, Status& errmes)
{
    nonzeros = 0;
    zkrew(unit, errmes);
    if (errmes.failed()) return;
    FText<8> model;
    FText<60> identifier;
    int32_t version = 0, fileVariables = 0, nrow = 0;
    // At least one element, so that the name and component arrays are not empty when nvar is 0.
    const int32_t dimVars = std::max(nvar, 1);
    TextArray names(kVariableNameLength, dimVars);
    std::vector<int32_t> fileComponents(static_cast<size_t>(dimVars), 0);
    // An entry needs both a value and a row, so the shorter of those two arrays limits the read.
    // The file's entries arrive already grouped by column through colptr; eqcol is not passed and
    // is filled below.
    rdeq4(unit, 1, 1, std::min(store.MMNZ, store.MMNZ1), n, static_cast<int32_t>(colptr.size()), dimVars, model,
          version, identifier, fileVariables, names, vecView(fileComponents.data(), dimVars), nrow, nonzeros,
          values(store), rows(store), colptr, errmes);
    if (errmes.failed()) return;
    // The file must describe the same system as this run. The number of variables is compared
    // before their component counts, and the loop stops at the first mismatch.
    tsteqi(nrow, n, "E 1 110", errmes);
    if (!errmes.failed()) tsteqi(fileVariables, nvar, "E 1 130", errmes);
    for (int32_t v = 1; v <= nvar && !errmes.failed(); ++v)
        tsteqi(fileComponents[static_cast<size_t>(v - 1)], components(v), "E 1 120", errmes);
    if (errmes.failed()) return;
    // The column of each entry, as the entries computed by a pass carry it.
    for (int32_t c = 1; c <= ncol; ++c)
        for (int32_t k = colptr(c); k < colptr(c + 1); ++k) store.eqcol(k) = c;
    // Reached only when the read and the checks succeeded; an earlier return leaves NZSTOR as it
    // was, though the arrays may already be overwritten.
    store.NZSTOR = nonzeros;
}

void readStoredNonzeros(YqmnzRecord& store, int32_t unit, int32_t STRHNZ, int32_t n, int32_t ncol,
                        VecView<int32_t> colptr, Status& errmes)
{
    // Checked before the loop uses the count as an index into the store. A negative count fails
    // with the same message.
    if (STRHNZ > store.MINNZ || STRHNZ < 0) return fault::fail("YQSIM", "E-STRHNZ exceeds MMNZ", errmes, fault::internal);
    zkrew(unit, errmes);
    std::vector<unsigned char> bytes;
    for (int32_t k = 1; k <= STRHNZ && !errmes.failed(); ++k) {
        if (!readWorkRecord(unit, "EWKUN ", bytes, errmes)) return;
        RecordReader entry(bytes);
        store.eqcoef(k) = entry.real();
        store.eqrow(k) = entry.int32();
        store.eqcol(k) = entry.int32();
        // The check must precede the sort, which groups by column number: a column outside 1..ncol
        // has no pointer in colptr. A record too short for its three values fails here too.
        if (!entry.complete() || store.eqrow(k) < 1 || store.eqrow(k) > n || store.eqcol(k) < 1 ||
            store.eqcol(k) > ncol)
            return fault::fail("YQSIM", "E-Entry out of range on EWK file", errmes, fault::internal);
    }
    if (errmes.failed()) return;
    sortStore(store, ncol, STRHNZ, colptr);
    // Rebuilds the column numbers to match the sorted order. With colptr = 1, 3, 3, 6, entries 1
    // and 2 get column 1, column 2 is empty, and entries 3 to 5 get column 3.
    for (int32_t c = 1; c <= ncol; ++c)
        for (int32_t k = colptr(c); k < colptr(c + 1); ++k) store.eqcol(k) = c;
    store.NZSTOR = STRHNZ;
}

// --- The decomposition on the pivot work file ---------------------------------------------

namespace {

// The used length of the keep array. For SP48 it depends on an element of the array itself, so
// keep must be filled up to 6n + 5 before the call: with n = 10 and keep(65) = 4 it is 60 + 12 + 2
// = 74. For SP28 it is simply 5n, here 50.
int32_t keepLength(const StoredDecomposition& d)
{
    if (!d.sp48) return 5 * d.n;
    return 6 * d.n + 3 * d.keep(6 * d.n + 5) + 2;
}

// Writer and reader both choose the index array here, so the factors return to the array they came
// from.
VecView<int32_t> factorIndices(const YqmnzRecord& store, bool sp48) { return sp48 ? rows(store) : columns(store); }

}  // namespace

void writeDecomposition(const YqmnzRecord& store, int32_t unit, const StoredDecomposition& d, int32_t limit,
                        Status& errmes)
{
    RecordWriter head;
    // readCounts takes these fields in the same order, and readDecomposition reads the blocks
    // below in the order they are written; a change here needs the same change there.
    head.chars(kDecompositionWord).int32(d.extent).int32(d.idisp1).int32(d.lhsnz).int32(d.copyLength).int32(
        d.scaled ? 1 : 0);
    if (!harec::writeRecord(unit, head, "PWKUN", errmes)) return;
    const int32_t keepCount = keepLength(d);
    wr1r1b(unit, store.MMNZ1, values(store), 1, d.extent, limit, "    ", errmes);
    const VecView<int32_t> indices = factorIndices(store, d.sp48);
    if (!errmes.failed())
        wr1i1b(unit, static_cast<int32_t>(indices.size()), indices, 1, d.extent, limit, "    ", errmes);
    if (!errmes.failed()) wr1i1b(unit, keepCount, d.keep, 1, keepCount, limit, "    ", errmes);
    if (d.scaled && !errmes.failed()) wr1r1b(unit, d.n, d.rscal, 1, d.n, limit, "    ", errmes);
    if (d.scaled && !errmes.failed()) wr1r1b(unit, d.n, d.cscal, 1, d.n, limit, "    ", errmes);
    if (d.copyLength == 0 || errmes.failed()) return;
    RecordWriter lhs;
    lhs.chars("LH1 ");
    if (!harec::writeRecord(unit, lhs, "PWKUN", errmes)) return;
    // The copy fills the last copyLength places. The columns share the values' start, not one
    // counted from MMNZ2. With MMNZ1 = 100, MMNZ = 80 and 30 entries, values and columns start at
    // 71 and rows at 51.
    const int32_t valuesAt = store.MMNZ1 - d.copyLength + 1, rowsAt = store.MMNZ - d.copyLength + 1;
    wr1r1b(unit, store.MMNZ1, values(store), valuesAt, d.copyLength, limit, "    ", errmes);
    if (!errmes.failed()) wr1i1b(unit, store.MMNZ2, columns(store), valuesAt, d.copyLength, limit, "    ", errmes);
    if (!errmes.failed()) wr1i1b(unit, store.MMNZ, rows(store), rowsAt, d.copyLength, limit, "    ", errmes);
}

namespace {

// The "DCMP" record: the counts, checked before they size the store.
bool readCounts(int32_t unit, StoredDecomposition& d, Status& errmes)
{
    FText<4> buffer, word;
    int32_t found = 0;
    psfils(unit, kDecompositionWord, buffer, found, errmes);
    if (errmes.failed()) return false;
    if (found == 0) {
        fault::fail("YQSIM", "E-No LU decomposition on PWK file", errmes, fault::internal);
        return false;
    }
    std::vector<unsigned char> bytes;
    // The search has gone past the record it found, so the file steps back one record to read the
    // counts in it.
    zkbsp(unit, 1, errmes);
    if (errmes.failed() || !readPwkRecord(unit, bytes, errmes)) return false;
    RecordReader head(bytes);
    head.chars(word);
    // Saved first, because d.copyLength is about to be overwritten with the file's count.
    const bool wantCopy = d.copyLength > 0;
    d.extent = head.int32();
    d.idisp1 = head.int32();
    d.lhsnz = head.int32();
    d.copyLength = head.int32();
    const int32_t scaled = head.int32();
    // Every factor is a value and an index on the file: the file bounds the counts.
    const int64_t room = unitio::fileSize(unit) / 8;
    // At 4 bytes each for value and index, an 800-byte file has room for at most 100 factors, so a
    // larger count is rejected before makeRoom grows the store by it.
    if (!head.complete() || d.extent < 0 || d.lhsnz < 0 || d.extent > room || d.copyLength > room) {
        fault::fail("YQSIM", "E-Unexpected counts on PWK file", errmes, fault::internal);
        return false;
    }
    tsteqi(scaled, d.scaled ? 1 : 0, "E 1 8432", errmes);
    // A wanted copy must hold the whole LHS, lhsnz entries; when none is wanted the file must not
    // have one.
    if (!errmes.failed()) tsteqi(d.copyLength, wantCopy ? d.lhsnz : 0, "E 1 8433", errmes);
    return !errmes.failed();
}

// The store grown (contents kept) to hold the factors and the LHS copy after them.
bool makeRoom(YqmnzRecord& store, const StoredDecomposition& d, Status& errmes)
{
    // The factors lie at the front and the copy at the end, so the sum must fit or they would
    // overlap. With 500 factors, a copy of 200 and MMNZ1 = 600, the values grow by 100.
    const int32_t need = d.extent + d.copyLength;
    // The copy's columns are placed at a position counted from MMNZ1, so the column array must be
    // at least that long.
    if (d.copyLength > 0 && (store.MMNZ1 < store.MMNZ || store.MMNZ2 < store.MMNZ1)) {
        fault::fail("YQSIM", "E-Problem reading in LHS", errmes, fault::internal);
        return false;
    }
    if (need > store.MINNZ01 || need > store.MMNZ2)
        yqmnz::yqsvramnzxx(store, std::max(0, need - store.MMNZ1), std::max(0, need - store.MMNZ),
                           std::max(0, need - store.MMNZ2), errmes);
    return !errmes.failed();
}

bool readCount(int32_t total, int32_t expected, TextView code, Status& errmes)
{
    tsteqi(total, expected, code, errmes);
    return !errmes.failed();
}

}  // namespace

void readDecomposition(YqmnzRecord& store, int32_t unit, StoredDecomposition& d, Status& errmes)
{
    FText<4> buffer, solver;
    std::vector<unsigned char> bytes;
    zkrew(unit, errmes);
    if (!errmes.failed()) posfil(unit, "PIV1", buffer, errmes);
    if (errmes.failed() || !readPwkRecord(unit, bytes, errmes)) return;
    // The solver word is compared before d or the store is changed, since the two solvers keep
    // their indices in different arrays.
    RecordReader(bytes).chars(solver);
    const TextView want = d.sp48 ? TextView("SP48") : TextView("SP28");
    if (!(solver.view() == want))
        return fault::fail("YQSIM", d.sp48 ? "E-THEAD should be SP48" : "E-THEAD should be SP28", errmes, fault::internal);
    if (!readCounts(unit, d, errmes) || !makeRoom(store, d, errmes)) return;
    int32_t total = 0;
    const TextView lead = harec::kLead;
    // The views are made after makeRoom, because growing the store can change its arrays and their
    // lengths.
    r1r1bd(unit, store.MINNZ01, "MMNZ48", values(store), 1, total, lead, buffer, errmes);
    if (errmes.failed() || !readCount(total, d.extent, "E 1 843", errmes)) return;
    r1i1bd(unit, store.MINNZ01, "MMNZ48", factorIndices(store, d.sp48), 1, total, lead, buffer, errmes);
    if (errmes.failed() || !readCount(total, d.extent, "E 1 843", errmes)) return;
    r1i1bd(unit, static_cast<int32_t>(d.keep.size()), "DKEEP1", d.keep, 1, total, lead, buffer, errmes);
    if (errmes.failed()) return;
    // For SP48 this minimum comes first because keepLength reads keep(6n + 5); only then can the
    // exact length be checked. For SP28 the length is known at once.
    if (d.sp48 ? total < 6 * d.n + 5 : total != 5 * d.n) return fault::fail("YQSIM", "E-N1 problem", errmes, fault::internal);
    if (d.sp48 && !readCount(total, keepLength(d), "E 1 844", errmes)) return;
    // Row factors come before column factors, as they were written.
    for (VecView<float> scale : {d.rscal, d.cscal}) {
        if (!d.scaled) break;
        r1r1bd(unit, static_cast<int32_t>(scale.size()), "DSCAL", scale, 1, total, lead, buffer, errmes);
        if (errmes.failed() || !readCount(total, d.n, "E 1 8432", errmes)) return;
    }
    zkto(" (Read LU decomposition from PWK file.)", errmes);
    if (d.copyLength == 0 || errmes.failed()) return;
    posfil(unit, "LH1 ", buffer, errmes);
    // Worked out from the lengths after any growth, so the copy ends at the store's present end,
    // wherever it lay when written.
    const int32_t valuesAt = store.MMNZ1 - d.copyLength + 1, rowsAt = store.MMNZ - d.copyLength + 1;
    if (!errmes.failed()) r1r1bd(unit, store.MMNZ1, "MMNZ1", values(store), valuesAt, total, lead, buffer, errmes);
    if (errmes.failed() || !readCount(total, d.copyLength, "E 1 8433", errmes)) return;
    r1i1bd(unit, store.MMNZ2, "MMNZ2", columns(store), valuesAt, total, lead, buffer, errmes);
    if (errmes.failed() || !readCount(total, d.copyLength, "E 1 8434", errmes)) return;
    r1i1bd(unit, store.MMNZ, "MMNZ", rows(store), rowsAt, total, lead, buffer, errmes);
    if (errmes.failed() || !readCount(total, d.copyLength, "E 1 8435", errmes)) return;
    zkto(" (Read LHS from PWK file.)", errmes);
}
