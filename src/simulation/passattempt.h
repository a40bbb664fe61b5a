// What the files of the pass driver share (passdriver.cpp, the pass; passdecompositions.cpp,
// the SP48 and SP28 decompositions with their retries; passlufiles.cpp, the LU files and the
// pivot work file; passdebug.cpp, the debug reports): the views of the LHS store's arrays
// (YqmnzRecord), the formed LHS kept while it is decomposed (FormedLhs, on a file of no
// name), the state yqsim keeps from pass to pass in the simulation records (YqsimState),
// one attempt of a pass (Attempt: the sparse records, the call's PassCall, options and LHS
// store, the status) and the functions one of those files gives the others.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <utility>
#include <vector>

#include "simulation/simulation.h"
#include "sparse/sp48.h"

namespace passdriver {

// The store's values, rows and column indices, each as long as its array.
inline VecView<float> values(const YqmnzRecord& store) { return vecView(store.eqcoef.data(), store.MMNZ1); }
inline VecView<int32_t> rows(const YqmnzRecord& store) { return vecView(store.eqrow.data(), store.MMNZ); }
inline VecView<int32_t> columns(const YqmnzRecord& store) { return vecView(store.eqcol.data(), store.MMNZ2); }

// Every column index of the first ptr(n + 1) - 1 entries of the store from the pointers.
inline void writeColumnIndices(YqmnzRecord& store, int32_t n, VecView<int32_t> ptr)
{
    for (int32_t c = 1; c <= n; ++c)
        for (int32_t k = ptr(c); k < ptr(c + 1); ++k) store.eqcol(k) = c;
}

// A file of no name in the run's folder, gone from the system as soon as it is closed:
// nothing is left behind whatever way the run ends. Invalid when the system gives none.
class UnnamedFile {
public:
    UnnamedFile() = default;
    UnnamedFile(const UnnamedFile&) = delete;
    UnnamedFile& operator=(const UnnamedFile&) = delete;
    UnnamedFile(UnnamedFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    UnnamedFile& operator=(UnnamedFile&& other) noexcept
    {
        std::swap(fd_, other.fd_);
        return *this;
    }
    ~UnnamedFile()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    static UnnamedFile open()
    {
        UnnamedFile f;
#ifdef O_TMPFILE
        f.fd_ = ::open(".", O_TMPFILE | O_RDWR | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
#endif
        return f;
    }
    bool valid() const { return fd_ >= 0; }
    // Writes (or reads) `count` values at `offset` values of T from the start; false when
    // the system did not take (or give) them all.
    template <class T>
    bool write(const T* from, int64_t count, int64_t offset) const
    {
        return transfer(const_cast<T*>(from), count, offset, true);
    }
    template <class T>
    bool read(T* to, int64_t count, int64_t offset) const
    {
        return transfer(to, count, offset, false);
    }

private:
    template <class T>
    bool transfer(T* values, int64_t count, int64_t offset, bool writing) const
    {
        auto* bytes = reinterpret_cast<char*>(values);
        auto left = static_cast<std::size_t>(count) * sizeof(T);
        auto at = static_cast<off_t>(offset * static_cast<int64_t>(sizeof(T)));
        while (left > 0) {
            const ssize_t done = writing ? ::pwrite(fd_, bytes, left, at) : ::pread(fd_, bytes, left, at);
            if (done < 0 && errno == EINTR) continue;
            if (done <= 0) return false;
            bytes += done;
            at += done;
            left -= static_cast<std::size_t>(done);
        }
        return true;
    }
    int fd_ = -1;
};

// The LHS as formed (after transposing and scaling), column-sorted with its pointers, kept
// while it is decomposed: the store is grown around it, and a failed reuse or a modified
// singular system starts again from it. It waits on a file of no name, so that the
// decomposition's peak holds no copy of it in memory; only when the system gives no such
// file does it stay in zeroed buffers, whose large pages a first copy of a large LHS
// touches far fewer times than small ones.
struct FormedLhs {
    ZeroedBuffer<float> a;
    ZeroedBuffer<int32_t> irn, jcn, colptr;
    // The column indices are kept only when they are not those the pointers give (the
    // usual case after a column sort): a copy of them would be written and never read.
    bool columnsFromPointers = false;
    // The values, rows and kept column indices of the `parked` entries, in that order.
    UnnamedFile file;
    int32_t parked = -1;  // -1: the copy is in the buffers

    void take(const YqmnzRecord& store, int32_t lhsnz, int32_t n, VecView<int32_t> ptr)
    {
        hold(colptr, ptr.data(), n + 1);
        columnsFromPointers = columnsFollowPointers(columns(store), n, lhsnz, ptr);
        parked = -1;
        if (park(store, lhsnz)) {
            a = ZeroedBuffer<float>();
            irn = jcn = ZeroedBuffer<int32_t>();
            return;
        }
        hold(a, store.eqcoef.data(), lhsnz);
        hold(irn, store.eqrow.data(), lhsnz);
        hold(jcn, store.eqcol.data(), columnsFromPointers ? 0 : lhsnz);
    }
    // The store's first lhsnz entries written to the file; false when they could not be.
    bool park(const YqmnzRecord& store, int32_t lhsnz)
    {
        if (!file.valid()) file = UnnamedFile::open();
        const int64_t n = lhsnz;
        if (!file.valid() || !file.write(store.eqcoef.data(), n, 0) || !file.write(store.eqrow.data(), n, n))
            return false;
        if (!columnsFromPointers && !file.write(store.eqcol.data(), n, 2 * n)) return false;
        parked = lhsnz;
        return true;
    }
    // Whether the pointers cover the lhsnz entries and every entry's column index (in
    // `indices`, the store's) is the column whose range holds it.
    static bool columnsFollowPointers(VecView<int32_t> indices, int32_t n, int32_t lhsnz, VecView<int32_t> ptr)
    {
        if (ptr(1) != 1 || ptr(n + 1) != lhsnz + 1) return false;
        for (int32_t c = 1; c <= n; ++c) {
            if (ptr(c + 1) < ptr(c) || ptr(c + 1) > lhsnz + 1) return false;
            for (int32_t k = ptr(c); k < ptr(c + 1); ++k)
                if (indices(k) != c) return false;
        }
        return true;
    }
    // `to` becomes a copy of the `count` values from `from` on; throws std::bad_alloc when
    // memory cannot be had.
    template <class T>
    static void hold(ZeroedBuffer<T>& to, const T* from, int32_t count)
    {
        if (!to.resize(static_cast<std::size_t>(count))) throw std::bad_alloc();
        std::copy(from, from + count, to.data());
    }
    // The values' and rows' buffers sized for lhsnz entries and lent to the sorts that form
    // the LHS, so that their pages are touched once, before take() fills them; none when
    // memory cannot be had (the sorts then work in place).
    SortScratch sortScratch(int32_t lhsnz)
    {
        const auto count = static_cast<std::size_t>(lhsnz);
        if (!a.resize(count) || !irn.resize(count)) return {};
        return {a.data(), irn.data()};
    }
    // The copy let go once the LHS is decomposed. The file stays open for the next pass,
    // whose copy then overwrites the pages the system holds for it, rather than the system
    // taking fresh pages for every pass's copy and giving them back when the file is closed.
    void letGo()
    {
        a = ZeroedBuffer<float>();
        irn = jcn = colptr = ZeroedBuffer<int32_t>();
        parked = -1;
    }
    // The copy brought back from its file into the buffers; false when the file did not give it.
    bool unpark()
    {
        if (parked < 0) return true;
        const int64_t n = parked;
        const auto count = static_cast<std::size_t>(parked);
        if (!a.resize(count) || !irn.resize(count) || !jcn.resize(columnsFromPointers ? 0 : count))
            throw std::bad_alloc();
        if (!file.read(a.data(), n, 0) || !file.read(irn.data(), n, n)) return false;
        if (!columnsFromPointers && !file.read(jcn.data(), n, 2 * n)) return false;
        parked = -1;
        return true;
    }
    // The formed LHS back in the store and the pointers; its count of entries, or -1 when
    // the file did not give it back.
    int32_t restore(YqmnzRecord& store, VecView<int32_t> ptr) const
    {
        std::copy(colptr.begin(), colptr.end(), ptr.data());
        if (parked >= 0) {
            const int64_t n = parked;
            if (!file.read(store.eqcoef.data(), n, 0) || !file.read(store.eqrow.data(), n, n)) return -1;
            if (!columnsFromPointers && !file.read(store.eqcol.data(), n, 2 * n)) return -1;
        } else {
            std::copy(a.begin(), a.end(), store.eqcoef.data());
            std::copy(irn.begin(), irn.end(), store.eqrow.data());
            if (!columnsFromPointers) std::copy(jcn.begin(), jcn.end(), store.eqcol.data());
        }
        if (columnsFromPointers) writeColumnIndices(store, static_cast<int32_t>(colptr.size()) - 1, ptr);
        return parked >= 0 ? parked : static_cast<int32_t>(a.size());
    }
};

// Sorts the lhsnz entries of the store by column and writes every column index from the
// pointers.
inline void sortByColumn(YqmnzRecord& store, int32_t n, int32_t lhsnz, VecView<int32_t> colptr, SortScratch scratch = {})
{
    sc20a(n, lhsnz, store.eqcoef.data(), store.eqrow.data(), colptr.data(), store.eqcol.data(), 0, scratch);
    colptr(n + 1) = lhsnz + 1;
    writeColumnIndices(store, n, colptr);
}

}  // namespace passdriver

// The state yqsim keeps from one call to the next.
struct YqsimState {
    float previousSum = 0.0f;
    ReuseBook book;
    FText<4> pivotHeader{"????"};  // the SP48 pivot record of the pattern in use
    passdriver::FormedLhs saved;
    // The orders of the sorts that form the LHS, which every step of the run repeats.
    SortOrders sortOrders;
    // IW and KEEP of the last pass that held them apart, for the next such pass (see allocateWork).
    Array<int32_t, 1> workStorage, keepStorage;
    // SP28 pivots of the last SP28A: the factor column indices and IKEEP.
    std::vector<int32_t> sp28icn, sp28keep;
    int32_t sp28idisp[2] = {0, 0};
    bool sp28stored = false;
};

namespace passdriver {

// What one attempt of the decomposition ended with.
enum class Decomposed { done, grow, retry, failed };

struct Attempt {
    SparseRecords& sparse;
    YqsimState& state;  // kept from pass to pass
    PassCall& c;
    OptionRecords& options;  // the call's
    LhsStore& lhs;           // the call's
    YqmnzRecord& store;      // the LHS store's arrays and their lengths
    Status& errmes;
    int32_t n = 0;
    int32_t lhsnz = 0;
    bool reuse = false;
    // SP48: the pass's pattern and analysis go to the pivot work file for the later passes;
    // not on a pass that is the run's first and last, after which the file is deleted unread.
    bool pivotsKept = false;
    bool keepCopy = false;  // SP28: the LHS copy at the end of the arrays
    bool analysed = false;  // an analysis ran (not only a reuse of pivots)
    // The storage of IW and KEEP (see allocateWork) and the views the decomposition uses.
    Array<int32_t, 1> workStorage, keepStorage;
    ArrayView<int32_t, 1> keep, iw;
    std::vector<float> cntl = std::vector<float>(kSp48CntlSize), rinfo = std::vector<float>(1);
    std::vector<int32_t> icntl = std::vector<int32_t>(kSp48IcntlSize), info = std::vector<int32_t>(kSp48InfoSize);
    float startCpu = 0.0f;
    int32_t copyStart[2] = {0, 0};  // values and columns, rows
    int32_t iflag = 0;              // of the last SP28A
    bool fromFile = false;          // the decomposition was read from an old LU file or the PWK file
    int32_t fileExtent = 0;         // SP48 factors read from a file: their extent
    bool firstRecordOpen = false;   // SP48: pass 1's pivot record was just written, "LH2 " is due

    Attempt(SparseRecords& records, YqsimState& kept, PassCall& call, Status& e)
        : sparse(records)
        , state(kept)
        , c(call)
        , options(call.options)
        , lhs(call.tables.lhs)
        , store(call.tables.lhs.yqmnz)
        , errmes(e)
        , n(call.n)
    {
    }
    int32_t debg(int32_t i) const { return c.debg(i); }
    bool KMSTSL1() const { return options.yqpf1.KMSTSL <= 1; }
    bool firstOfRun() const { return c.pass == 1 && KMSTSL1() && options.yqpf1.KSINT <= 1; }
    // The decomposition comes from the old LU file (the run's first pass, while it is open).
    bool readsOldLu() const { return c.oldLuUnit != 0 && firstOfRun(); }
    // The first pass of the subinterval's first solution, computed: its decomposition is
    // kept on the pivot work file for a repeat of the subinterval (automatic accuracy).
    bool keepsDecomposition() const
    {
        return c.pass == 1 && KMSTSL1() && c.automaticAccuracy && !c.firstPassStored && c.pwkUnit != 0 && !fromFile;
    }
};

// --- Given by passdriver.cpp, the pass ---

// SP28: the entries of the LHS copy kept at the end of the store.
int32_t copyLength(const Attempt& t);
// The formed LHS back in the store, t.lhsnz its entries; false, with the status set, when
// its file did not give it back.
bool restoreFormedLhs(Attempt& t);
// The formed LHS in its buffers, for those who read it there; false, with the status set,
// when its file did not give it back.
bool formedLhsAtHand(Attempt& t);
// The store brought back to room for twice the LHS (an analysis may have cut eqcol).
bool sizeCheck(Attempt& t);

// --- Given by passdecompositions.cpp, the decompositions ---

// SP48's controls: its defaults, the run's pivot threshold and Markowitz choice, and the
// diagnostics of debug switches 49 and 50.
void sp48Settings(Attempt& t);
// Explains an SP48 factorize code and sets its status.
void explainSp48(const Attempt& t, TextView routine);
// The kept copy of the LHS at the end of the arrays (refinement, equation warnings or
// pivot reuse).
bool makeSp28Copy(Attempt& t);
// The defaults of SP28 and of the routines it calls, in the sparse records.
void sp28Settings(SparseRecords& sparse);
// The right-hand sides of this pass and of this kind of pass.
PassRhsInput passRhs(const PassCall& c);
// Decomposes the LHS in the store: again from an analysis after a failed reuse, again in a
// grown store, again after a structurally singular LHS was modified. False on failure.
bool decompose(Attempt& t);

// --- Given by passlufiles.cpp, the LU files and the pivot work file ---

// SP48, pass 1: the decomposition follows the pivot record just written when it is to be
// kept, then the marker after which the later passes' records go.
bool closeFirstPivotRecord(Attempt& t);
// SP28 keeps its pivots in memory between passes: the pivot work file holds only the
// decomposition of the first pass, under "PIV1".
bool keepSp28Decomposition(Attempt& t);
// The pivots of the last SP28 decomposition, kept for the next pass.
void rememberSp28Pivots(Attempt& t);
// The decomposition of the run's first pass from the old LU file, the store grown first
// when the file's factors do not fit.
Decomposed readOldLu(Attempt& t);
// The decomposition just obtained on the run's first pass, to the new LU file.
void writeNewLu(Attempt& t);
// A modified system's decomposition: the new LU file left unwritten, and said so.
void leaveModifiedLuUnsaved(Attempt& t);
// Stage 20 for a repeated first pass: its decomposition (and SP28's LHS copy) read back
// from the pivot work file.
bool decompositionFromPwk(Attempt& t);

// --- Given by passdebug.cpp, the debug reports ---

// After an SP48 analysis: the block ends from the block table of KEEP, which must cover
// every row.
void sp48BlockEnds(const Attempt& t, Status& errmes);
// SP48: the diagonal and off-diagonal blocks, their orders and their entries before and after LU.
void sp48BlockInfo(const Attempt& t, Status& errmes);
// SP28: the blocks from IKEEP (the input row of the pivot is negated at a block end) and
// the factor entries of each block counted from the row lengths of the factors.
void sp28BlockInfo(const Attempt& t, Status& errmes);
// Times the LU decomposition of the LHS and of its transpose with SP48, SP28 and SP48 with
// Markowitz pivots, reports the times and the lengths each needed, and ends the run (its
// status set): it solves nothing.
void testLuAlternatives(Attempt& t);
// The LHS as it goes to the decomposition: values, rows, columns.
void listLhs(const Attempt& t, Status& errmes);

}  // namespace passdriver
