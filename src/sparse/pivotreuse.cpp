// Reuse of pivots between passes: yqsim3 matches this pass's LHS entries against the
// pattern stored on the pivot work file and rearranges the values into the stored order
// (or stores this pass's pattern for a fresh analysis); yqsim4 decides for the SP28 pivots;
// yqolhs gives the entries their natural rows and columns back after a failed reuse; yqcsp
// compares two column-stored matrices. The pivot work file holds "LH1 ", its pattern rows
// and column pointers, "PIV1", its pivot record, then "LH2 " ... "PIV2" in the same layout.
#include <algorithm>
#include <vector>

#include "foundation/closing.h"
#include "foundation/debugoptions.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "runfiles/filenames.h"
#include "foundation/messages.h"
#include "runfiles/openfile.h"
#include "foundation/platform.h"
#include "core/recordbytes.h"
#include "fileio/unitio.h"
#include "foundation/units.h"
#include "harray/arrays7.h"
#include "harray/harray.h"
#include "harray/arrayrecords.h"
#include "sparse/passlu.h"
#include "sparse/pwkrecord.h"

namespace {

bool writeWord(int32_t unit, TextView word, Status& errmes)
{
    RecordWriter r;
    r.chars(word);
    return harec::writeRecord(unit, r, "PWKUN", errmes);
}

// The stored columns lie in order within the k stored positions; a pattern read back
// otherwise is not used.
bool columnsInOrder(int32_t k, int32_t N, VecView<int32_t> colptr)
{
    for (int32_t c = 1; c <= N; ++c) {
        const int32_t end = c < N ? colptr(c + 1) : k + 1;
        if (colptr(c) < 1 || end < colptr(c) || end > k + 1) return false;
    }
    return true;
}

// Whether the new entries (as placeEntries reads them) lie where the stored ones do: as
// many, each at its own position within its column's stored range, with the stored row.
// Each entry is then the t-th with its row and column at the t-th such stored position, so
// that placeEntries would leave every value where it stands. A multi-step run forms the
// same pattern in every pass, so this is the usual case: a comparison of the rows in
// place of the chains.
bool samePlaces(int32_t n, int32_t k, int32_t N, VecView<int32_t> irn, VecView<int32_t> jcn,
                VecView<int32_t> colptr)
{
    if (n != k || (N >= 1 && colptr(1) != 1) || (N < 1 && k > 0)) return false;
    for (int32_t c = 1; c <= N; ++c) {
        const int32_t last = c < N ? colptr(c + 1) - 1 : k;
        for (int32_t i = colptr(c); i <= last; ++i)
            if (jcn(i) != c || irn(i) != jcn(k + i) || irn(i) < 1 || irn(i) > N) return false;
    }
    return true;
}

// Places each new entry i (column jcn(i), row jcn(k+i), value a(k+i)) at a stored position
// of its column with its row: the t-th new entry with a given row and column goes to the
// t-th such stored position. False when some entry has no place, or when the entries are
// not in column order as their column pointers say. Column by column, the stored positions
// of each row are chained in order (first[row], then nextOf[position - top]), so that each
// entry takes the head of its row's chain: time linear in the entries, and room for one
// column's positions.
bool placeEntries(int32_t n, int32_t k, int32_t N, VecView<float> a, VecView<int32_t> irn, VecView<int32_t> jcn,
                  VecView<int32_t> colptr)
{
    if (!columnsInOrder(k, N, colptr)) return false;
    if (samePlaces(n, k, N, irn, jcn, colptr)) return true;
    int32_t longest = 0;
    for (int32_t c = 1; c <= N; ++c) longest = std::max(longest, (c < N ? colptr(c + 1) : k + 1) - colptr(c));
    for (int32_t p = 1; p <= k; ++p) a(p) = 0.0f;
    std::vector<int32_t> first(static_cast<size_t>(N) + 1, 0), nextOf(static_cast<size_t>(longest), 0);
    const auto inRange = [N](int32_t row) { return row >= 1 && row <= N; };
    for (int32_t i = 1, previous = 0; i <= n;) {
        const int32_t c = jcn(i);
        if (c <= previous || c > N) return false;
        const int32_t top = colptr(c), last = c < N ? colptr(c + 1) - 1 : k;
        for (int32_t p = last; p >= top; --p) {
            if (!inRange(irn(p))) continue;
            nextOf[static_cast<size_t>(p - top)] = first[static_cast<size_t>(irn(p))];
            first[static_cast<size_t>(irn(p))] = p;
        }
        for (; i <= n && jcn(i) == c; ++i) {
            const int32_t r = jcn(k + i);
            const int32_t at = inRange(r) ? first[static_cast<size_t>(r)] : 0;
            if (at == 0) return false;
            first[static_cast<size_t>(r)] = nextOf[static_cast<size_t>(at - top)];
            a(at) = a(k + i);
        }
        for (int32_t p = top; p <= last; ++p)
            if (inRange(irn(p))) first[static_cast<size_t>(irn(p))] = 0;
        previous = c;
    }
    return true;
}

// Writes this pass's matrix as it was before the rearrangement on the run's OLH file, and
// hands its unit back: the file is reopened on a unit of its own after the factorization, and
// a unit kept on every pass that reuses pivots would use up the table in a long run.
void writeOlh(int32_t n, int32_t k, int32_t N, VecView<float> a, VecView<int32_t> jcn, VecView<int32_t> keep,
              int32_t limit, Status& errmes)
{
    int32_t unit = 0, opened = 0;
    zkunit("new", unit, errmes);
    if (!errmes.failed()) opflpn(unit, TextView(runWorkName("yqxxx", ".olh")), "new", "unformatted", opened, errmes);
    if (errmes.failed()) return;
    if (opened == 0) return fault::fail("YQSIM3", "E-OLH not open", errmes, fault::internal);
    wr1r1b(unit, k + n, a, k + 1, n, limit, "    ", errmes);
    if (!errmes.failed()) wr1i1b(unit, k + n, jcn, k + 1, n, limit, "    ", errmes);
    if (!errmes.failed()) wr1i1b(unit, N, keep, 1, N, limit, "    ", errmes);
    if (!errmes.failed()) clseq(unit, "keep", errmes);
    if (!errmes.failed()) zkunit("end", unit, errmes);
}

// Stores this pass's pattern for the analysis about to be made.
// Read: pass, KSINT, KMSTSL, lhsnz, N, unit, limit, irn, colptr.
// Read and written: book (its header and stored counts).
// Written: errmes.
void savePattern(ReuseBook& book, int32_t pass, int32_t KSINT, int32_t KMSTSL, int32_t lhsnz, int32_t N, int32_t unit,
                 int32_t limit, VecView<int32_t> irn, VecView<int32_t> colptr, Status& errmes)
{
    const bool first = pass == 1 && KMSTSL == 1;
    FText<4> buffer;
    book.header = first ? "LH1" : "LH2";
    zkrew(unit, errmes);
    if (errmes.failed()) return;
    if (first && KSINT == 1) writeWord(unit, "LH1 ", errmes);
    else posfil(unit, first ? "LH1 " : "LH2 ", buffer, errmes);
    if (!errmes.failed()) wr1i1b(unit, lhsnz, irn, 1, lhsnz, limit, "    ", errmes);
    if (!errmes.failed()) wr1i1b(unit, N, colptr, 1, N, limit, "    ", errmes);
    if (!errmes.failed()) writeWord(unit, first ? "PIV1" : "PIV2", errmes);
    if (errmes.failed()) return;
    book.storedNE = lhsnz;
    if (first) book.lh1NE = lhsnz;
}

}  // namespace

void yqsim3(bool reuse, ReuseBook& book, bool cpu, int32_t pass, int32_t KSINT, int32_t KMSTSL, int32_t& lhsnz,
            int32_t limit, int32_t N, int32_t unit, VecView<int32_t> debg, VecView<float> a, VecView<int32_t> irn,
            VecView<int32_t> jcn, VecView<int32_t> colptr, VecView<int32_t> keep, Status& errmes)
{
    float start = 0.0f;
    zkcpu(start, errmes);
    book.analyse = true;
    if (failed("YQSIM3", errmes)) return;
    if (!reuse) return;
    // The pass after the old LU file was read has no stored analysis of its pattern to
    // compare with; the second passes of the later solutions have, as in a run without it.
    const bool due = book.analysisStored && !book.reuseFailed && pass != 1 &&
                     !(book.luFromFile && KSINT == 1 && KMSTSL == 1 && pass == 2);
    if (due) {
        const int32_t n = lhsnz, k = book.storedNE;
        if (k < n) {
            zkto("(Unable to reuse pivots - more LHS entries this time)", errmes);
        } else if (jcn.size() < n + k || a.size() < n + k) {
            // The new entries go above the stored ones, in the values and the columns.
            zkto("(Unable to reuse pivots - MMNZ too small)", errmes);
        } else {
            for (int32_t i = 1; i <= n; ++i) {
                a(k + i) = a(i);
                jcn(k + i) = irn(i);
            }
            for (int32_t c = 1; c <= N; ++c) keep(c) = colptr(c);
            FText<4> buffer;
            int32_t rows = 0, pointers = 0;
            zkrew(unit, errmes);
            if (!errmes.failed()) posfil(unit, book.header.view().trimmedStr() + " ", buffer, errmes);
            if (!errmes.failed()) rd1i1b(unit, static_cast<int32_t>(irn.size()), irn, 1, rows, "    ", buffer, errmes);
            if (!errmes.failed()) tsteqi(rows, k, "E 1 642", errmes);
            if (!errmes.failed())
                rd1i1b(unit, static_cast<int32_t>(colptr.size()), colptr, 1, pointers, "    ", buffer, errmes);
            if (!errmes.failed()) tsteqi(pointers, N, "E 1 643", errmes);
            if (failed("YQSIM3", errmes)) return;
            if (placeEntries(n, k, N, a, irn, jcn, colptr)) {
                if (debg(debugopt::kReusedLhsFile) != 0) writeOlh(n, k, N, a, jcn, keep, limit, errmes);
                if (failed("YQSIM3", errmes)) return;
                lhsnz = k;
                book.analyse = false;
                float end = 0.0f;
                zkcpu(end, errmes);
                if (cpu && debg(debugopt::kPivotReuseReport) != 0 && !errmes.failed())
                    zktog("t", 0, "\\n  Total CPU time for ordering LHS for SP48B is %r seconds.", "\\x", "\\x", " ",
                          " ", " ", 0, 0, end - start, 0.0f, errmes);
                if (errmes.failed()) peret("YQSIM3");
                return;
            }
            for (int32_t i = 1; i <= n; ++i) {
                a(i) = a(k + i);
                irn(i) = jcn(k + i);
            }
            for (int32_t c = 1; c <= N; ++c) colptr(c) = keep(c);
            zkto("(Unable to reuse pivots - one entry in new position)", errmes);
        }
        if (failed("YQSIM3", errmes)) return;
    }
    savePattern(book, pass, KSINT, KMSTSL, lhsnz, N, unit, limit, irn, colptr, errmes);
    if (errmes.failed()) peret("YQSIM3");
}

void yqolhs(int32_t NE, int32_t N, VecView<int32_t> irn, VecView<int32_t> jcn, VecView<int32_t> keep, Status& errmes)
{
    for (int32_t j = 1; j <= NE; ++j) {
        jcn(j) = -1;
        irn(NE + j) = irn(j);
    }
    for (int32_t i = 1; i <= N; ++i) keep(2 * N + keep(i)) = i;
    for (int32_t i = 1; i <= N; ++i) {
        auto restore = [&](int32_t from, int32_t to) {
            for (int32_t j = from; j <= to; ++j) {
                jcn(j) = keep(N + i);
                irn(j) = keep(2 * N + irn(NE + j));
            }
        };
        restore(keep(4 * N + i), keep(4 * N + i + 1) - 1);
        restore(keep(5 * N + i + 1), keep(5 * N + i + 2) - 1);
    }
    for (int32_t j = 1; j <= NE; ++j) {
        if (jcn(j) > 0) continue;
        zkto1(" (EQCOL(%i) is not positive.)", " ", j, errmes);
        if (failed("YQOLHS", errmes)) return;
        return fault::fail("YQOLHS", "E-EQCOL problem", errmes, fault::internal);
    }
}

void yqcsp(int32_t N, int32_t NE1, VecView<float> a1, VecView<int32_t> rows1, VecView<int32_t> ptr1, int32_t NE2,
           VecView<float> a2, VecView<int32_t> rows2, VecView<int32_t> ptr2, Status& errmes)
{
    if (NE1 < NE2) return fault::fail("YQCSP", "E-NZ problem", errmes, fault::internal);
    for (int32_t j = 1; j <= N; ++j) {
        const int32_t last1 = j < N ? ptr1(j + 1) - 1 : NE1, last2 = j < N ? ptr2(j + 1) - 1 : NE2;
        for (int32_t e = ptr1(j); e <= last1; ++e) {
            if (a1(e) == 0.0f) continue;
            bool found = false;
            for (int32_t q = ptr2(j); q <= last2 && !found; ++q) found = rows2(q) == rows1(e) && a2(q) == a1(e);
            if (found) continue;
            zkto1("\\n Entry number %i in matrix 1 is not in matrix 2.", " ", e, errmes);
            if (!errmes.failed())
                zktog("t", 0, "\\n This entry is equal to %r.", "\\x", "\\x", " ", " ", " ", 0, 0, a1(e), 0.0f, errmes);
            if (!errmes.failed())
                zkto2(" This entry is in row %i and column %i of matrix 1.", "\\x", " ", " ", rows1(e), j, errmes);
            if (failed("YQCSP", errmes)) return;
            return fault::fail("YQCSP", "E-Matrices not equal", errmes, fault::internal);
        }
    }
}

bool readWorkRecord(int32_t unit, TextView description, std::vector<unsigned char>& bytes, Status& errmes)
{
    const int iostat = unitio::readRecord(unit, bytes);
    if (iostat == unitio::kOk) return true;
    if (iostat == unitio::kEndOfFile)
        zkto2("\\n  **STOP since end of file reached during ", "\\n    a read statement from unit %t.", description, " ",
              0, 0, errmes);
    else
        zkto1("\\n  **STOP since error during read from unit %t.", description, 0, errmes);
    if (!errmes.failed()) zkto1("\\n     (IOSTAT value is %i.)", " ", iostat, errmes);
    if (!errmes.failed())
        errmes = iostat == unitio::kEndOfFile ? TextView("E--END OF FILE DURING READ") : TextView("E--READ ERROR");
    return false;
}

void yqsim4(int32_t pass, int32_t KMSTSL, bool reuse, bool analysisStored, int32_t unit, int32_t available,
            bool& sp28aNeeded, int32_t* idisp, int32_t& storedEnd, TextView header, Status& errmes)
{
    sp28aNeeded = true;
    if ((pass == 1 && KMSTSL == 1) || !reuse || !analysisStored) return;
    FText<4> buffer, kind, text;
    std::vector<unsigned char> bytes;
    zkrew(unit, errmes);
    if (!errmes.failed()) posfil(unit, header, buffer, errmes);
    if (errmes.failed() || !readPwkRecord(unit, bytes, errmes)) return peret("YQSIM4");
    RecordReader(bytes).chars(kind);
    tsteqc(kind, "SP28", "E 1 928", errmes);
    if (errmes.failed() || !readPwkRecord(unit, bytes, errmes)) return peret("YQSIM4");
    RecordReader withIdisp(bytes);
    withIdisp.chars(text);
    idisp[0] = withIdisp.int32();
    // The leader of the first factor array: its tag, the record count and the array's length.
    if (!readPwkRecord(unit, bytes, errmes)) return peret("YQSIM4");
    RecordReader leader(bytes);
    leader.chars(text);
    leader.int32();
    idisp[1] = leader.int32();
    storedEnd = idisp[1];
    sp28aNeeded = !(idisp[1] < available);
}
