// The simulation of one pass (yqsim): right-hand sides, the LHS matrix formed, transposed
// and scaled, its LU decomposition by SP48 or SP28 (pivots reused where the pattern allows,
// the store grown and the pass redone when too small, a structurally singular matrix
// explained and, on request, modified), the solve of every column (yqs3c) and the variation
// check against the previous pass. The run's first pass may read its decomposition from an
// old LU file or write it to a new one. A subinterval's first pass keeps its decomposition
// on the pivot work file under automatic accuracy; a repeat of it reads the decomposition
// back, and on the first subinterval its equations from the Equations file or the EWK work
// file (storedpass.cpp). With memory sharing the simulation work set waits on its work
// file during the pass. What the driver keeps from pass to pass (YqsimState) lives in the
// simulation records the caller hands it; the run's options come with the call (PassCall).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "foundation/arith.h"
#include "foundation/closing.h"
#include "foundation/errtrace.h"
#include "foundation/farray.h"
#include "foundation/fault.h"
#include "foundation/filenames.h"
#include "foundation/messages.h"
#include "foundation/msgarrays.h"
#include "foundation/openfile.h"
#include "foundation/optionrecords.h"
#include "foundation/platform.h"
#include "foundation/runflags.h"
#include "foundation/startstop.h"
#include "foundation/unitio.h"
#include "foundation/units.h"
#include "harray/arrays7.h"
#include "harray/records.h"
#include "simulation/simulation.h"
#include "simulation/simulationrecords.h"
#include "simulation/storedpass.h"
#include "sparse/btf.h"
#include "sparse/lufailures.h"
#include "sparse/lufile.h"
#include "sparse/sc20a.h"
#include "sparse/sp28.h"
#include "sparse/sp48.h"
#include "sparse/sparserecords.h"
#include "tables/memory.h"

namespace {

VecView<float> values(const YqmnzRecord& store) { return vecView(store.eqcoef.data(), store.MMNZ1); }
VecView<int32_t> rows(const YqmnzRecord& store) { return vecView(store.eqrow.data(), store.MMNZ); }
VecView<int32_t> columns(const YqmnzRecord& store) { return vecView(store.eqcol.data(), store.MMNZ2); }

// Every column index of the first ptr(n + 1) - 1 entries of the store from the pointers.
void writeColumnIndices(YqmnzRecord& store, int32_t n, VecView<int32_t> ptr)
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
void sortByColumn(YqmnzRecord& store, int32_t n, int32_t lhsnz, VecView<int32_t> colptr, SortScratch scratch = {})
{
    sc20a(n, lhsnz, store.eqcoef.data(), store.eqrow.data(), colptr.data(), store.eqcol.data(), 0, scratch);
    colptr(n + 1) = lhsnz + 1;
    writeColumnIndices(store, n, colptr);
}

}  // namespace

// The state yqsim keeps from one call to the next.
struct YqsimState {
    float previousSum = 0.0f;
    ReuseBook book;
    FText<4> pivotHeader{"????"};  // the SP48 pivot record of the pattern in use
    FormedLhs saved;
    // The orders of the sorts that form the LHS, which every step of the run repeats.
    SortOrders sortOrders;
    // IW and KEEP of the last pass that held them apart, for the next such pass (see allocateWork).
    Array<int32_t, 1> workStorage, keepStorage;
    // SP28 pivots of the last SP28A: the factor column indices and IKEEP.
    std::vector<int32_t> sp28icn, sp28keep;
    int32_t sp28idisp[2] = {0, 0};
    bool sp28stored = false;
};

void YqsimStateRelease::operator()(YqsimState* state) const { delete state; }

namespace {

// The pass-driver state the simulation records hold, made at the first call of the run.
YqsimState& keptState(SimulationRecords& simulation)
{
    std::unique_ptr<YqsimState, YqsimStateRelease>& state = simulation.passDriver;
    if (!state) state.reset(new YqsimState());
    return *state;
}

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

// The attempt's IW and KEEP exchanged with those the run holds between passes.
void exchangeHeldWork(Attempt& t)
{
    std::swap(t.workStorage, t.state.workStorage);
    std::swap(t.keepStorage, t.state.keepStorage);
}

// IW and KEEP, zeroed: the pages SP48 and SP28 leave alone are never touched. An SP48
// decomposition that analyses uses nearly all of IW and the front of KEEP: there the two
// share one buffer, IW first, whose first large page backs both at one touch where apart
// each of their hundreds of small pages would be touched on its own, each at the system's
// cost. One that may reuse pivots, or reads them from an old LU file, uses few of their
// pages: apart, on small pages, the others stay out of memory. A pass that keeps no pivots
// has none to reuse. IW and KEEP held apart go on from pass to pass (see handOnWork): the
// pages a pass touched are not mapped, zeroed by the system and freed again by the next,
// which touches the same ones. SP48 and SP28 write every value of IW and KEEP they read, so
// that what an earlier pass left there is never seen.
void allocateWork(Attempt& t)
{
    const int64_t work = 9 * int64_t{t.n} + 10, keep = 10 * int64_t{t.n} + 7;
    const bool shared = t.c.USE48 && !t.pivotsKept && !t.readsOldLu();
    YqsimState& state = t.state;
    if (!shared && state.workStorage.size() == work && state.keepStorage.size() == keep) {
        exchangeHeldWork(t);
    } else {
        state.workStorage.deallocate();
        state.keepStorage.deallocate();
        if (t.workStorage.allocate({shared ? work + keep : work}) != 0) throw std::bad_alloc();
        if (!shared && t.keepStorage.allocate({keep}) != 0) throw std::bad_alloc();
    }
    t.iw = ArrayView<int32_t, 1>(t.workStorage.data(), {work});
    t.keep = ArrayView<int32_t, 1>(shared ? t.workStorage.data() + work : t.keepStorage.data(), {keep});
}

// SP28: the entries of the LHS copy kept at the end of the store.
int32_t copyLength(const Attempt& t) { return t.keepCopy ? t.lhsnz : 0; }

// The formed LHS back in the store, t.lhsnz its entries; false, with the status set, when
// its file did not give it back.
bool restoreFormedLhs(Attempt& t)
{
    t.lhsnz = t.state.saved.restore(t.store, t.c.colptr);
    if (t.lhsnz >= 0) return true;
    fault::fail("YQSIM", "E-Unable to read back the formed LHS", t.errmes, true);
    return false;
}

// The formed LHS in its buffers, for those who read it there; false, with the status set,
// when its file did not give it back.
bool formedLhsAtHand(Attempt& t)
{
    if (t.state.saved.unpark()) return true;
    fault::fail("YQSIM", "E-Unable to read back the formed LHS", t.errmes, true);
    return false;
}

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

// --- Messages of the pass ----------------------------------------------------------------

void banner(const PassCall& c, Status& errmes)
{
    const Yqpf1Record& counters = c.options.yqpf1;
    if (counters.NSUBIN > 1)
        return zktog("t", 0, "\\n (Beginning simulation for pass number %i", " of a %i-pass simulation,\\n   %s%t.)",
                     "\\x", "subinterval ", std::to_string(counters.KSINT), " ", c.pass, c.passes, 0.0f, 0.0f, errmes);
    if (c.pass != 1 || c.passes != 1)
        return zktog("t", 0, "\\n (Beginning simulation for pass number %i ", "of a %i-pass simulation.)", "\\x", " ",
                     " ", " ", c.pass, c.passes, 0.0f, 0.0f, errmes);
    zkto("\\n (Beginning a simulation.)", errmes);
}

void startReport(Attempt& t)
{
    Status& errmes = t.errmes;
    zkcpu(t.startCpu, errmes);
    if (!errmes.failed()) zkto("\\n (Calculating the LU decomposition.)", errmes);
    if (t.sparse.nwnz2.count > 0 && !errmes.failed())
        zktog("t", 0, " [Have been %i extra reallocations of MMNZ,MMNZ1. This may be",
              "\\n   slowing down this sim considerably. A suitable\\n%t\\n%t.]", "\\x",
              "   \"start with MMNZ = <value> ;\" statement (see section", "   13.3 of ZKD-3) may speed things up", " ",
              t.sparse.nwnz2.count, 0, 0.0f, 0.0f, errmes);
    if (t.c.automaticAccuracy && !errmes.failed())
        zktog("t", 0, " [Completed %r %t. Subint %i will do %r.]", "\\x", "\\x", "percent of the whole sim", " ", " ",
              t.options.yqpf1.KSINT, 0, static_cast<float>(100.0 * t.c.fractionDone),
              static_cast<float>(100.0 * t.c.fractionOfSubinterval), errmes);
}

// --- Forming the LHS (stage 18) ----------------------------------------------------------

bool lastPassOfRun(const PassCall& c)
{
    const Yqpf1Record& counters = c.options.yqpf1;
    return c.pass == c.passes && counters.KMSTSL >= counters.NMSTSL && counters.KSINT >= counters.NSUBIN;
}

// IW and KEEP held apart are handed on to the next pass, unless the pass analysed or is the
// run's last. A pass that reuses pivots touches the same pages as the one before it, so
// that the pages kept raise no peak of memory; an analysis touches far more of them.
void handOnWork(Attempt& t)
{
    if (t.keepStorage.allocated() && !t.analysed && !lastPassOfRun(t.c)) exchangeHeldWork(t);
}

// The scratch of the sorts that form the LHS: the store's room beyond its lhsnz entries,
// whose pages the decomposition works in and keeps from pass to pass, so that no buffer is
// mapped and touched for the sorts alone; the formed LHS's buffers where the store has not
// that room. The orders the run's sorts leave are kept with the pass driver's state, so that
// the next step's sorts of the same columns take their places from them; the run's last
// pass keeps none, as no step follows it.
SortScratch sortScratch(Attempt& t)
{
    YqmnzRecord& store = t.store;
    YqsimState& state = t.state;
    const int32_t lhsnz = t.lhsnz;
    SortScratch scratch = store.MMNZ1 >= 2 * lhsnz && store.MMNZ >= 2 * lhsnz
                              ? SortScratch{store.eqcoef.data() + lhsnz, store.eqrow.data() + lhsnz}
                              : state.saved.sortScratch(lhsnz);
    if (scratch.values != nullptr && !lastPassOfRun(t.c)) scratch.kept = &state.sortOrders;
    return scratch;
}

bool formLhs(Attempt& t)
{
    YqmnzRecord& store = t.store;
    PassCall& c = t.c;
    Status& errmes = t.errmes;
    if (c.zvotl3) {
        t.lhsnz = store.NZSTOR;
        if (t.firstOfRun()) zkto1("\\n  (Total number of endogenous variables is %i.)", " ", t.n, errmes);
        if (!errmes.failed())
            zkto1("  (Total number of nonzero entries \\n   in the left hand side matrix is %i.)", " ", t.lhsnz, errmes);
        if (errmes.failed()) return false;
        EmptyLines found;
        eqrcz2(t.n, t.n, "lhs", t.lhsnz, values(store), rows(store), columns(store), c.naming, c.rowptr, c.colptr,
               found, errmes, sortScratch(t));
        if (errmes.failed()) return false;
        if (found.emptyRow || found.emptyColumn) {
            zkto1("\\n  The LHS Matrix (see section 2.13.2 of ZKD-1) must be\\n   structurally singular %t, because",
                  "(see sections 15.1 and 15.2 of ZKD-3)", 0, errmes);
            if (!errmes.failed()) zkto("   at least one row or column contains no entries.", errmes);
            if (!errmes.failed())
                zkto("  See above for detailed information about which row(s) and/or column(s).", errmes);
            if (!errmes.failed()) errmes = "E-One row or column of LHS Matrix has no entries";
            return false;
        }
    } else {
        sgflhm("yq", c.nvar, c.components, c.endoCounts, c.endoList, values(store), rows(store), columns(store),
               c.colptr, c.rowptr, t.n, t.lhsnz, false, 0, false, c.naming, errmes);
        if (errmes.failed()) return false;
    }
    // Built here with the exogenous columns split off, or taken from the full matrix of an
    // Equations file or of the stored first pass: the same LHS in the same order.
    orderRowsWithinColumns(t.n, c.colptr.data(), store.eqcoef.data(), store.eqrow.data());
    if (c.transpose) {
        for (int32_t k = 1; k <= t.lhsnz; ++k) std::swap(store.eqrow(k), store.eqcol(k));
        sortByColumn(store, t.n, t.lhsnz, c.colptr, sortScratch(t));
        zkto(" [Have formed transpose of LHS matrix.]", errmes);
    }
    if (c.SCALEQ && !errmes.failed()) {
        std::vector<float> work(5 * static_cast<size_t>(t.n) + 5);
        yqsim2(t.sparse, t.n, t.lhsnz, values(store), rows(store), columns(store), c.transpose, c.rscal, c.cscal,
               vecView(work.data(), static_cast<int64_t>(work.size())), c.pass, t.options.yqpf1.KMSTSL, c.attempt,
               c.debg, errmes);
    }
    return !errmes.failed();
}

// The store brought back to room for twice the LHS (an analysis may have cut eqcol).
bool sizeCheck(Attempt& t)
{
    YqmnzRecord& store = t.store;
    const int32_t want = std::max(2 * t.lhsnz, 2 * t.c.TOTNZ + t.n);
    if (store.MMNZ < 2 * t.lhsnz || store.MMNZ1 < 2 * t.lhsnz || store.MMNZ2 < 2 * t.lhsnz)
        yqmnz::yqsvramnzxx(store, std::max(0, want - store.MMNZ1), std::max(0, want - store.MMNZ),
                           std::max(0, want - store.MMNZ2), t.errmes);
    if (t.errmes.failed()) return false;
    if (store.MMNZ < 2 * t.lhsnz || store.MMNZ1 < 2 * t.lhsnz || store.MMNZ2 < 2 * t.lhsnz) {
        fault::fail("YQSIM", "E-MMNZ,1,2/LHSNZ problem", t.errmes, true);
        return false;
    }
    return true;
}

// --- Structural singularity (Part of the decomposition) ----------------------------------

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
        return fault::refused("YQSIM", "E-Shocks not shared evenly", errmes);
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
        fault::fail("YQSIM", "E-Structurally singular again", errmes, true);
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

// --- Block information (debug switches 2 and 102) ------------------------------------------

void blockLine(TextView t1, TextView t2, TextView s1, int32_t i1, int32_t i2, Status& errmes)
{
    if (!errmes.failed()) zktog("t", 0, t1, t2, "\\x", s1, " ", " ", i1, i2, 0.0f, 0.0f, errmes);
}

// " There are NB diagonal blocks." and, with debug switch 102, the rows where they end.
void blockEnds(const Attempt& t, const std::vector<int32_t>& ends, Status& errmes)
{
    blockLine(" \\n There are %i diagonal blocks.", "\\x", " ", static_cast<int32_t>(ends.size()), 0, errmes);
    if (t.debg(102) == 0 || errmes.failed()) return;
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
    if (end != t.n) return fault::fail("YQSIM", "E-CUREND,TOTROW problem", errmes, true);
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
        return fault::fail("YQSIM", "E-TOTNZDIAG,IDISP problem", errmes, true);
    blockLine(" (Total number of nonzeros in %t after LU decomp is %i.)", "\\x", "diag blocks", total, 0, errmes);
    blockLine(" (Largest number of nonzeros in %t block after LU is %i.)", "\\n   [This is diagonal block number %i.]",
              "diagonal", largest, largestNumber, errmes);
    blockLine("[End of info about diagonal and off-diagonal blocks.] ----", "\\x", " ", 0, 0, errmes);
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
    if (t.debg(49) == 0 && t.debg(50) == 0) return;
    char logState = 'n';
    int32_t logUnit = 0;
    Status own;
    zklog(logState, logUnit, own);
    if (logState != 'b' && logState != 'l') return;
    t.icntl[0] = t.icntl[1] = logUnit;
    t.icntl[2] = t.debg(50) != 0 ? 4 : 3;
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
        fault::fail("YQSIM", "E-OLH not reopened", errmes, true);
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
        if (t.debg(54) != 0 && !closeOlh(t, true)) return Decomposed::failed;
        return restoreFormedLhs(t) ? Decomposed::retry : Decomposed::failed;
    }
    if (t.info[0] == -3) {
        t.sparse.nwnz.NWMNZ = t.sparse.nwnz.NWMNZ1 = t.info[3];
        if (store.MMNZ1 >= t.info[3] && store.MMNZ >= t.info[3] && store.MMNZ2 >= t.info[3]) {
            fault::fail("YQSIM", "E-NWMNZ,NWMNZ1,MMNZ2 problem SP48", errmes, true);
            return Decomposed::failed;
        }
        if (t.debg(107) != 0) zkto(" [YQSIM. Need to increase MMNZ etc found in SP48B.]", errmes);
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
    if (analyse && t.debg(102) != 0) sp48BlockEnds(t, errmes);
    if (errmes.failed()) return Decomposed::failed;
    // Under debug switch 53 the analyse step saves the analysis of a pass keeping its pivots.
    if (analyse && reusePivotsNow(t) && (t.debg(53) == 0 || !t.pivotsKept)) {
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
        if (t.debg(3) != 0 && !errmes.failed()) zkto("(Reusing pivots successful in SP48B.)", errmes);
        if (t.debg(54) != 0 && !errmes.failed()) closeOlh(t, false);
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
        fault::fail("YQSIM", "E-MMNZ,MMNZ1 problem", errmes, true);
        return false;
    }
    incpar(2 * t.lhsnz, store.MMNZ, "MMNZ", errmes);
    if (errmes.failed()) return false;
    if (store.MMNZ2 < store.MMNZ1) {
        zktog("t", 0, "MMNZ1=%i, MMNZ2=%i. Expect MMNZ2 >= MMNZ1.", "\\x", "\\x", " ", " ", " ", store.MMNZ1,
              store.MMNZ2, 0.0f, 0.0f, errmes);
        fault::fail("YQSIM", "E-MMNZ1,MMNZ2 problem (SP28) case", errmes, true);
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
        if (t.debg(8) != 0) sp28Line(t, " (\"Growth\" estimate from SP28B is %r.)", w[0]);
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
    if (t.debg(8) != 0) sp28Line(t, " (\"Growth\" estimate from SP28A is %r.)", w[0]);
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
                fault::fail("YQSIM", "E-NWMNZ,NWMNZ1 problem SP28", errmes, true);
                return Decomposed::failed;
            }
            t.sparse.sgnz2.raise(t.sparse.nwnz.NWMNZ, t.sparse.nwnz.NWMNZ1, t.sparse.nwnz.NWMNZ1);
            if (t.debg(107) != 0) zkto(" [YQSIM. About to reallocate MMNZ etc after SP28A.]", errmes);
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
    if (t.debg(113) != 0)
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
    if (t.debg(95) != 0) zkhmem("before reallocation of MMNZ,MMNZ1", megabytes, errmes);
    if (!errmes.failed())
        yqmnz::allmnz(t.lhs, "e", std::max(t.sparse.nwnz.NWMNZ, store.MMNZ),
                      std::max(t.sparse.nwnz.NWMNZ1, store.MMNZ1), errmes);
    if (errmes.failed()) return false;
    ++t.sparse.nwnz.allocation;
    if (t.debg(119) != 0) {
        std::fill(store.eqcoef.data(), store.eqcoef.data() + store.MMNZ1, 66.66f);
        std::fill(store.eqrow.data(), store.eqrow.data() + store.MMNZ, -1);
        std::fill(store.eqcol.data(), store.eqcol.data() + store.MMNZ2, -1);
    }
    ++t.sparse.nwnz2.count;
    if (t.options.yqmemwf.shareMemory != 0) {
        t.sparse.yqnzbg.raise(store.MMNZ, store.MMNZ1, store.MMNZ2);
    }
    reportStoreMemory(t.c.tables, t.sparse.yqnzbg, t.options.yqpf1.NSUBIN, t.options.yqmemwf, t.c.debg, errmes);
    if (t.debg(95) != 0 && !errmes.failed()) zkhmem("after reallocation of MMNZ,MMNZ1", megabytes, errmes);
    if (errmes.failed() || !restoreFormedLhs(t)) return false;
    zkto1("\\n (Redoing simulation with MMNZ allocation number %i.)\\n", " ", t.sparse.nwnz2.count, errmes);
    t.sparse.nwnz.redo = true;
    return !errmes.failed();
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
        fault::fail("YQSIM", "E-Expect USOEBC true for SGRNLU", errmes, true);
        return Decomposed::failed;
    }
    bool sp48 = false;
    int32_t size = 0;
    sgrnlu(c.oldLuUnit, sp48, size, errmes);
    if (errmes.failed()) return Decomposed::failed;
    if (sp48 != c.USE48) {
        fault::fail("YQSIM", "E-Expect LUSE48=USE48", errmes, true);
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
        fault::fail("YQSIM", "E-Expect LSCLEQ=SCALEQ", errmes, true);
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
    if (!errmes.failed()) clseq(c.newLuUnit, "keep", errmes);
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
        fault::fail("YQSIM", "E-Expect PWK file open", t.errmes, true);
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

}  // namespace

void yqs3c(SparseRecords& sparse, int32_t n, ArrayView<float, 2> cumcol, ArrayView<float, 3> mstsol, int32_t NSUBTO,
           int32_t solutions, const PassFactors& f, bool scaled, VecView<float> rscal, VecView<float> cscal,
           const SolveWork& w, const SolveSettings& s, Status& errmes)
{
    static const TextView kLines[] = {" (Cumulative solution obtained.)", " (Second cumulative solution obtained.)",
                                         " (Third cumulative solution obtained.)"};
    const int32_t blocks = std::min(solutions, 3);
    if (blocks > 1) tstlei(blocks, static_cast<int32_t>(mstsol.extent(3)), "E 1 106", errmes);
    if (failed("YQS3C", errmes)) return;
    for (int32_t m = 1; m <= blocks; ++m) {
        ArrayView<float, 2> block =
            m == 1 ? cumcol : ArrayView<float, 2>(&mstsol(1, 1, m), {mstsol.extent(1), mstsol.extent(2)});
        if (scaled)
            for (int32_t j = 1; j <= NSUBTO + 1; ++j)
                for (int32_t r = 1; r <= n; ++r) block(r, j) *= rscal(r);
        yqs1c(sparse, n, block, NSUBTO, f, scaled, rscal, cscal, w, s, errmes);
        if (!errmes.failed()) zkto(kLines[m - 1], errmes);
        if (failed("YQS3C", errmes)) return;
    }
}

void passVariation(const PassVariation& v, VecView<float> solution, float& previousSum, Status& errmes)
{
    double sum = 0.0, squares = 0.0;
    for (int32_t r = 1; r <= v.n; ++r) {
        sum += std::fabs(static_cast<double>(solution(r)));
        squares += static_cast<double>(solution(r)) * solution(r);
    }
    const float S = static_cast<float>(sum), norm = static_cast<float>(std::sqrt(squares));
    const float previous = previousSum;
    previousSum = S;
    if (v.pass == 1) return;
    if (v.passKind == 'n') {
        zktog("t", 0, "\\n [After Newton correction number %i after %i Euler steps.]", "\\x", "\\x", " ", " ", " ",
              v.newtonCount, v.eulerSteps, 0.0f, 0.0f, errmes);
        if (!errmes.failed())
            zktog("t", 0, " Sum of absolute values of endogenous variables", " for Newton correction is %r.",
                  "\\n The norm of this Newton correction vector is %r.\\n", " ", " ", " ", 0, 0, S, norm, errmes);
        return;
    }
    if (!(S < 0.5f * previous || S > 2.0f * previous)) return;
    if (v.approximateComplementarity) {
        if (v.cplog9Second) return;
        // A step shortened after a state change: its solution is expected to differ.
        if (v.cpdbl3 > static_cast<double>(1.0001f) * v.stepLength ||
            v.cpdbl3 < static_cast<double>(0.9999f) * v.stepLength)
            return;
    }
    zkto1("\\n \\%\\%WARNING. Variation in endogenous values between this\\n   and the previous pass may indicate "
          "nonconvergence %s.",
          "of the solutions", 0, errmes);
    if (!errmes.failed())
        zktog("t", 0, " Sum of absolute values of the endogenous variables", " on pass %i is %r",
              "\\n  while this sum was %r on the previous pass.", " ", " ", " ", v.pass, 0, S, previous, errmes);
    if (!errmes.failed()) zkto("  [See section 12.6.2 of ZKD-3 for more information.]", errmes);
    if (errmes.failed()) return;
    int32_t one = 1;
    zkwrn("in", one);
    errmes = "W-Variation in solutions between passes";
}

namespace {

// The factors of the pass as the solve takes them.
PassFactors factorsOf(Attempt& t)
{
    YqmnzRecord& store = t.store;
    PassFactors f;
    f.sp48 = t.c.USE48;
    f.transpose = t.c.transpose;
    f.values = values(store);
    f.keep = vecView(t.keep.data(), t.keep.size());
    if (t.c.USE48) {
        f.rows = rows(store);
        f.la = t.fileExtent > 0 ? t.fileExtent : store.MINNZ01;
        f.cntl = t.cntl.data();
        f.icntl = t.icntl.data();
        f.info = t.info.data();
        f.kept = {true, t.c.transpose, 1, 1, t.lhsnz, values(store), rows(store), columns(store), f.keep};
    } else {
        f.columns = columns(store);
        f.la = store.MMNZ1 - copyLength(t);
        f.kept = {false,          t.c.transpose,  t.copyStart[0],
                  t.copyStart[1], t.lhsnz,        values(store),
                  rows(store),    columns(store), {}};
    }
    return f;
}

// Stage 21: every column solved with the decomposition.
void solve(Attempt& t)
{
    PassCall& c = t.c;
    const size_t n = static_cast<size_t>(t.n);
    std::vector<float> rhs(n), y(n), r(n), far(n), simrw(5 * n + 8), error(3);
    std::vector<double> dr(n);
    std::vector<int32_t> iww(n);
    auto v = [](auto& x) { return vecView(x.data(), static_cast<int64_t>(x.size())); };
    const SolveWork work{v(rhs), v(y), v(r), v(far), v(simrw), v(dr), v(iww)};
    PassFactors f = factorsOf(t);
    f.error = error.data();
    const Yqpf1Record& counters = t.options.yqpf1;
    const SolveSettings settings{counters.CPU != 0, counters.NIR != 0, counters.NWE != 0, c.debg, c.naming};
    // Pass 1 of the first solution is also the first pass of the later solutions.
    const int32_t solutions = c.pass == 1 && t.KMSTSL1() ? counters.NMSTSL : 1;
    yqs3c(t.sparse, t.n, c.cumcol, c.mstsol, c.NSUBTO, solutions, f, c.SCALEQ, c.rscal, c.cscal, work, settings,
          t.errmes);
}

// The scale factors with an entry for every row of the pass.
void sizeScaleFactors(PassCall& c, Status& errmes)
{
    Zvinc5SimulationRecord& simulation = c.tables.simulation;
    zvinc5::all_scal(simulation, std::max(simulation.MMNROW, c.n), errmes);
    c.rscal = simulation.rscal;
    c.cscal = simulation.cscal;
}

// Stage 1 of an old LU file: the run takes the file's solver and scaling. Traces its own
// failures.
void oldLuSettings(PassCall& c, Status& errmes)
{
    bool sp48 = false;
    int32_t lunz = 0;
    sgrnlu(c.oldLuUnit, sp48, lunz, errmes);
    if (failed("YQSIM", errmes)) return;
    if (sp48 != c.USE48) {
        zkto1(sp48 ? TextView(" \\%\\% Old LU file comes from SP48. So please remove\\n \"M28 = yes ;\" from your Command file and %t.")
                   : TextView(" \\%\\% Old LU file comes from SP28. So please add\\n \"M28 = yes ;\" to your Command file and %t."),
              "rerun this", 0, errmes);
        if (failed("YQSIM", errmes)) return;
        errmes = sp48 ? TextView("E-LU from SP48 but asked to use SP28") : TextView("E-LU from SP28 but asked to use SP48");
        return peretm("YQSIM", errmes);
    }
    bool scaled = false;
    sgsclu(c.oldLuUnit, scaled, errmes);
    if (!errmes.failed() && scaled && !c.SCALEQ)
        zkto1("\\n (Will scale the equations since %s.)\\n", "this was done when producing the LU file", 0, errmes);
    if (!errmes.failed() && !scaled && c.SCALEQ)
        zkto1("\\n (Will not scale the equations since %s.)\\n", "this happened when producing the LU file", 0, errmes);
    if (failed("YQSIM", errmes)) return;
    // A run that did not plan to scale holds scale factors of one entry: room for the
    // file's factors and the scaled LHS before anything is scaled.
    if (scaled && !c.SCALEQ) sizeScaleFactors(c, errmes);
    if (failed("YQSIM", errmes)) return;
    c.SCALEQ = scaled;
}

// Stage 8: the first pass of a later solution was solved with the first solution's.
void copyKeptSolution(PassCall& c, Status& errmes)
{
    const int32_t solution = c.options.yqpf1.KMSTSL;
    tstlei(solution, static_cast<int32_t>(c.mstsol.extent(3)), "E 1 108", errmes);
    if (errmes.failed()) return;
    for (int32_t j = 1; j <= c.NSUBTO + 1; ++j)
        for (int32_t r = 1; r <= c.n; ++r) c.cumcol(r, j) = c.mstsol(r, j, solution);
}

// Stage 3, with memory sharing: the simulation work set waits on its work file during the
// pass, and the scale factors exist only for it. The pass's LU, refinement and row work
// arrays are its own and live only during the call. Done after an old LU file has settled
// whether the pass scales.
void releaseForThePass(PassCall& c, Status& errmes)
{
    Zvinc5SimulationRecord& simulation = c.tables.simulation;
    if (c.SCALEQ) sizeScaleFactors(c, errmes);
    if (!errmes.failed())
        zvinc5::yqwdsimwk(c.tables.sharing, simulation, c.tables.closure, simulation.TOTCOL, true, errmes);
}

// Stage 23: the scale factors down to one entry and the simulation work set read back.
void restoreAfterThePass(PassCall& c, Status& errmes)
{
    Zvinc5SimulationRecord& simulation = c.tables.simulation;
    if (c.SCALEQ) {
        zvinc5::all_scal(simulation, 1, errmes);
        c.rscal = simulation.rscal;
        c.cscal = simulation.cscal;
    }
    if (!errmes.failed()) zvinc5::yqarsimwk(c.tables.sharing, simulation, c.tables.closure, simulation.TOTCOL, errmes);
}

// Whether the pivot work file is closed and deleted after this pass, which reuses pivots:
// no later pass reads what it writes there.
bool pivotWorkEndsWith(const PassCall& c)
{
    return lastPassOfRun(c) && c.pwkUnit != 0 && c.complementarity.cplog1.approximate == 0 && !c.automaticAccuracy;
}

// --- Timing the decompositions (debug switch 177) -----------------------------------------

// One of the six timed decompositions: the CPU time and the smallest lengths it needed.
struct Timed {
    float cpu = 0.0f;
    int32_t least1 = 0, least2 = 0;
};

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
        if (t.info[0] >= 0)
            sp48b(t.sparse, t.n, t.n, t.lhsnz, 1, store.MINNZ01, store.eqcoef.data(), store.eqrow.data(),
                  store.eqcol.data(), t.keep.data(), t.cntl.data(), t.icntl.data(), w.data(), t.iw.data(),
                  t.info.data(), t.rinfo.data());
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
        if (!errmes.failed())
            zktog("t", 0, "  [Min value of MMNZ1=MMNZ2 is %i and %t %i.]", "\\x", "\\x", "min value of MMNZ is", " ",
                  " ", out.least1, out.least2, 0.0f, 0.0f, errmes);
        if (iflag < 0 && iflag != -14 && !tooSmall && !errmes.failed())
            sgiflg(t.sparse.yqsin1, t.c.kind, "sp28a", iflag, &iflag, "1", store.MMNZ1,
                   "MMNZ1 declared in main program", store.MMNZ, "MMNZ declared in the main program", out.least2,
                   out.least1, errmes);
    }
    if (tooSmall && !errmes.failed()) errmes = "E-Need to redo testing since MMNZ not large enough";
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
    if (!errmes.failed()) fault::fail("YQSIM", "E-Stopped after timing the LU decompositions", errmes);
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

// Stages 11 and 14: the equations of a repeated first pass of the first subinterval, from
// the Equations file or from the nonzeros stored on the EWK work file.
void storedEquations(Attempt& t, bool fromEquationsFile)
{
    PassCall& c = t.c;
    if (fromEquationsFile) {
        readEquationsFile(t.store, c.equationsUnit, c.n, c.ncol, c.nvar, c.components, c.colptr, c.TOTNZ, t.errmes);
    } else {
        readStoredNonzeros(t.store, c.ewkUnit, c.STRHNZ, c.n, c.ncol, c.colptr, t.errmes);
        c.TOTNZ = c.STRHNZ;
    }
}

// Stages 18 to 20 when the decomposition is computed: the LHS formed, listed or timed on
// request, and decomposed; the decomposition reported and kept where asked.
bool computeDecomposition(Attempt& t)
{
    PassCall& c = t.c;
    Status& errmes = t.errmes;
    if (!formLhs(t)) return false;
    t.state.saved.take(t.store, t.lhsnz, t.n, c.colptr);
    if (c.debg(170) != 0) listLhs(t, errmes);
    if (errmes.failed()) return false;
    if (c.debg(177) != 0) {
        testLuAlternatives(t);
        return false;
    }
    startReport(t);
    if (errmes.failed() || !decompose(t)) return false;
    // Decomposed: no attempt starts again from the formed LHS. Its file waits for the next
    // pass's copy; after the run's last pass it is closed.
    if (lastPassOfRun(c)) t.state.saved = FormedLhs();
    else t.state.saved.letGo();
    float now = 0.0f;
    zkcpu(now, errmes);
    if (t.options.yqpf1.CPU != 0 && !errmes.failed())
        zktog("t", 0, " [CPU time for LU decomposition is %r seconds.]", "\\x", "\\x", " ", " ", " ", 0, 0,
              now - t.startCpu, 0.0f, errmes);
    if (c.debg(2) != 0 && !t.fromFile && !errmes.failed())
        c.USE48 ? sp48BlockInfo(t, errmes) : sp28BlockInfo(t, errmes);
    if (t.firstOfRun() && c.newLuUnit != 0 && !errmes.failed())
        t.options.orsng(1) != 0 ? leaveModifiedLuUnsaved(t) : writeNewLu(t);
    if (!c.USE48 && t.keepsDecomposition() && !errmes.failed()) keepSp28Decomposition(t);
    return !errmes.failed();
}

// Stages 9 to 21 of an attempt.
void solvePass(Attempt& t)
{
    YqmnzRecord& store = t.store;
    PassCall& c = t.c;
    Status& errmes = t.errmes;
    const Yqpf1Record& counters = t.options.yqpf1;
    const bool firstOfSolution = c.pass == 1 && t.KMSTSL1();
    if (t.firstOfRun()) incpar(t.n, c.tables.simulation.MBNCOL, "MBNCOL", errmes);
    if (!errmes.failed() && c.pass == 1 && counters.KSINT <= 1 &&
        (counters.USOEBC != 0 || (firstOfSolution && c.firstPassStored && !c.nonzerosStored)))
        storedEquations(t, true);
    if (!errmes.failed() && c.pass > 1)
        zkto2(" (There are now %i nonzeros in those parts of\\n%s\\n", " ",
              "   the equations calculated for this step.)", " ", store.NZSTOR, 0, errmes);
    if (!errmes.failed()) banner(c, errmes);
    // With an old Equations file the first subinterval's equations are all read from it again.
    if (!errmes.failed() && firstOfSolution && c.firstPassStored && c.nonzerosStored &&
        !(counters.USOEBC != 0 && counters.KSINT <= 1))
        storedEquations(t, false);
    PassRhsInput in = passRhs(c);
    // A repeated first pass builds no equations, so no equation code put the exogenous
    // columns on the shock side: its right-hand sides are formed here from the store.
    in.forced = firstOfSolution && c.firstPassStored;
    if (!errmes.failed())
        yqsim1(in, FullMatrix{values(store), rows(store), c.colptr, c.ncol}, c.cumcol, c.mstsol, c.debg, errmes);
    if (errmes.failed()) return;
    // A repeated first pass reads its decomposition back unless an old LU file supplies it.
    if (c.firstPassStored && firstOfSolution && !t.readsOldLu()) {
        if (!decompositionFromPwk(t)) return;
    } else if (!computeDecomposition(t)) {
        return;
    }
    solve(t);
}

}  // namespace

void yqsim(SparseRecords& sparse, SimulationRecords& simulation, PassCall& c, Status& errmes)
{
    OptionRecords& options = c.options;
    Yqpf1Record& counters = options.yqpf1;
    if (c.debg(177) != 0) {
        zkto("Setting TestLUAlternatives true", errmes);
        if (!errmes.failed() && c.transpose)
            fault::fail("YQSIM", "E-LUDecomposeTranspose must not be true when DEBG(177) is set", errmes, true);
        if (errmes.failed()) return;
        counters.CPU = 1;
        counters.NRP = 0;
        c.debg(109) = 1;
        sparse.sp48Run.sp48Compress = "no";
    }
    options.orsng(1) = 0;  // the system is not modified yet in this pass
    sparse.nwnz.redo = false;
    const bool firstOfRun = c.pass == 1 && counters.KMSTSL <= 1 && counters.KSINT <= 1;
    if (firstOfRun && c.oldLuUnit != 0) {
        oldLuSettings(c, errmes);
        if (errmes.failed()) return;  // traced there
    }
    if (c.automaticAccuracy && counters.KSINT > 1 && c.oldLuUnit != 0) {
        clseq(c.oldLuUnit, "keep", errmes);
        c.oldLuUnit = 0;
    }
    const bool sharing = options.yqmemwf.shareMemory != 0;
    if (sharing && !errmes.failed()) releaseForThePass(c, errmes);
    if (failed("YQSIM", errmes)) return;
    c.newtonCount = c.passKind == 'n' ? c.newtonCount + 1 : 0;
    YqsimState& state = keptState(simulation);
    Attempt t(sparse, state, c, errmes);
    // SP48 keeps the pivots to reuse on the pivot work file, SP28 in memory.
    t.reuse = counters.NRP != 0 && (!c.USE48 || c.pwkUnit != 0);
    // A first pass reads nothing back from the pivot work file (the grown store's redo
    // analyses afresh), so a first pass that is also the run's last keeps nothing there.
    t.pivotsKept = t.reuse && !(c.pass == 1 && pivotWorkEndsWith(c));
    t.keepCopy = !c.USE48 && (counters.NIR != 0 || counters.NWE != 0 || t.reuse);
    allocateWork(t);
    // A repeat of the run's first pass keeps the pattern and pivot records of the first.
    if (firstOfRun && (t.reuse || c.automaticAccuracy) && !c.firstPassStored) state.book = ReuseBook();
    state.book.reuseFailed = false;
    if (c.pass == 1 && counters.KMSTSL > 1)
        copyKeptSolution(c, errmes);
    else
        solvePass(t);
    if (failed("YQSIM", errmes)) return;
    PassVariation v;
    v.n = c.n;
    v.pass = c.pass;
    v.passKind = c.passKind;
    v.newtonCount = c.newtonCount;
    v.eulerSteps = counters.KPASS;
    const ComplementarityState& complementarity = c.complementarity;
    v.approximateComplementarity = complementarity.cplog1.approximate != 0;
    v.cplog9Second = complementarity.cplog9.copy != 0;
    v.stepLength = complementarity.cpdbl.length;
    v.cpdbl3 = complementarity.cpdbl.cpdbl3;
    Status said;
    passVariation(v, vecView(&c.cumcol(1, 1), c.n), state.previousSum, said);
    if (said.failed()) {
        errmes = said;
        return peret("YQSIM");
    }
    if (t.reuse && pivotWorkEndsWith(c)) {
        clseq(c.pwkUnit, "delete", errmes);
        c.pwkUnit = 0;
    }
    handOnWork(t);
    if (sharing && !errmes.failed()) restoreAfterThePass(c, errmes);
    if (failed("YQSIM", errmes)) return;
    if (!said.ok()) errmes = said;
}
