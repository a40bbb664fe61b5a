// Organising the LHS nonzeros of a pass: the store's lengths checked (yqtzz1) and every
// entry brought into a store large enough for the LU decomposition (yqcmnz), the entries
// beyond the store's room coming back from memory (or the E2K work file): the new store
// grows from the columns they wait in. The store's own entries wait in memory while the
// store is re-created (on the work file only when memory is short).
// Reads and writes the LHS store and the run's largest lengths it is handed (yqnzbg); reads
// the memory sharing switch it is handed.
#include <algorithm>
#include <new>
#include <vector>

#include "command/runfiles.h"
#include "foundation/closing.h"
#include "foundation/debugoptions.h"
#include "foundation/errtrace.h"
#include "foundation/fault.h"
#include "foundation/messages.h"
#include "tables/optionrecords.h"
#include "foundation/platform.h"
#include "core/recordbytes.h"
#include "fileio/unitio.h"
#include "simulation/simulation.h"
#include "sparse/passlu.h"
#include "tables/memory.h"

void yqtzz1(TextView kind, int32_t MMNZ1, int32_t MMNZ, bool declaredInProcedure, Status& errmes)
{
    (void)kind;
    if (MMNZ1 >= MMNZ) return;
    const TextView first = declaredInProcedure ? TextView("\\n The parameter MMNZ1 declared in subroutine 'SSEQB' must")
                                               : TextView("\\n The parameter MMNZ1 declared in the main program must");
    zkto2(first, "\\n   be at least as large as the value of MMNZ declared there.", " ", " ", 0, 0, errmes);
    if (!errmes.failed())
        zkto2("\\n Indeed, as a rough rule of thumb, we suggest making MMNZ1",
              "\\n  about 20 per cent larger than MMNZ.\\n%s", " You should edit this FRIND generated program to ensure",
              " ", 0, 0, errmes);
    if (!errmes.failed()) zkto1("  this and then recompile and relink the program before%s", " running it again.", 0, errmes);
    if (failed("YQTZZ1", errmes)) return;
    fault::fail("YQTZZ1", "E-MMNZ1 less than MMNZ", errmes, fault::plain);
}

namespace {

// Entries first..last of the store as records at the end of the E2K work file.
bool park(const YqmnzRecord& store, int32_t unit, int32_t first, int32_t last, Status& errmes)
{
    for (int32_t k = first; k <= last; ++k) {
        unsigned char bytes[12];
        putRealLE(bytes, store.eqcoef(k));
        putInt32LE(bytes + 4, store.eqrow(k));
        putInt32LE(bytes + 8, store.eqcol(k));
        const int iostat = unitio::writeRecord(unit, bytes, sizeof bytes);
        if (iostat != unitio::kOk) {
            zkwerr(unit, iostat, errmes);
            return false;
        }
    }
    return true;
}

// Brings the entries that wait beyond the store into positions first..last of the store:
// those in memory, then the records of the E2K work file.
bool takeBack(YqmnzRecord& store, const E2wkRecord& e2wk, int32_t unit, int32_t first, int32_t last, Status& errmes)
{
    const EntryColumns& waiting = e2wk.waiting.columns();
    const auto inMemory = static_cast<int32_t>(std::min<int64_t>(e2wk.waiting.size(), std::max(0, last - first + 1)));
    std::copy_n(waiting.values.data(), inMemory, store.eqcoef.data() + (first - 1));
    std::copy_n(waiting.rows.data(), inMemory, store.eqrow.data() + (first - 1));
    std::copy_n(waiting.columns.data(), inMemory, store.eqcol.data() + (first - 1));
    std::vector<unsigned char> bytes;
    for (int32_t k = first + inMemory; k <= last; ++k) {
        const int iostat = unitio::readRecord(unit, bytes);
        if (iostat == unitio::kEndOfFile) {
            zkeofe(unit, errmes);
            return false;
        }
        if (iostat != unitio::kOk || bytes.size() != 12) {
            zkrerr(unit, iostat == unitio::kOk ? 1 : iostat, errmes);
            return false;
        }
        store.eqcoef(k) = getRealLE(bytes.data());
        store.eqrow(k) = getInt32LE(bytes.data() + 4);
        store.eqcol(k) = getInt32LE(bytes.data() + 8);
    }
    return true;
}

// The first `count` entries of the store, held aside while the store is re-created.
struct HeldEntries {
    std::vector<float> coef;
    std::vector<int32_t> row, col;

    // False when there is no memory for the copy (the entries then go to the work file).
    bool take(const YqmnzRecord& store, int32_t count)
    {
        try {
            coef.assign(store.eqcoef.data(), store.eqcoef.data() + count);
            row.assign(store.eqrow.data(), store.eqrow.data() + count);
            col.assign(store.eqcol.data(), store.eqcol.data() + count);
        } catch (const std::bad_alloc&) {
            *this = HeldEntries();
            return false;
        }
        return true;
    }
    // Puts the entries back from position `first` of the store on.
    void putBack(YqmnzRecord& store, int32_t first) const
    {
        std::copy(coef.begin(), coef.end(), store.eqcoef.data() + (first - 1));
        std::copy(row.begin(), row.end(), store.eqrow.data() + (first - 1));
        std::copy(col.begin(), col.end(), store.eqcol.data() + (first - 1));
    }
};

void memoryProbe(bool on, TextView when, Status& errmes)
{
    float megabytes = 0.0f;
    if (on && !errmes.failed()) zkhmem(when, megabytes, errmes);
}

// The new lengths of the store during a simulation, with the allocation action; `starts` are
// the lengths the Command file starts the store with.
void simulationLengths(const YqnzbgRecord& yqnzbg, const YqstmnzRecord& starts, int32_t TOTNZ, int32_t NROW, bool USE48,
                       bool sharing, VecView<int32_t> debg, int32_t N[3], FText<1>& action)
{
    const bool exact = debg(debugopt::kExactLhsLengths) != 0;
    N[0] = N[1] = N[2] = exact ? 2 * TOTNZ : 2 * TOTNZ + NROW;
    action = exact ? "d" : "e";
    const int32_t largest[3] = {yqnzbg.MMNZ, yqnzbg.MMNZ1, yqnzbg.MMNZ2};
    if (sharing) {
        if (USE48) {
            N[2] = std::max(N[2], largest[2]);
            N[0] = N[1] = N[2];
        } else {
            for (int k = 0; k < 3; ++k) N[k] = std::max(N[k], largest[k]);
        }
        if (starts.MMNZ >= 1 && starts.MMNZ1 >= 1) {
            N[0] = std::max(N[0], starts.MMNZ);
            N[1] = std::max(N[1], starts.MMNZ1);
            N[2] = std::max(N[2], starts.MMNZ2);
        }
        if (USE48) {
            N[0] = N[1] = N[2] = std::max({N[0], N[1], N[2]});
            const int32_t greatest = std::max({largest[0], largest[1], largest[2]});
            if (N[2] == greatest || (starts.MMNZ2 >= 1 && N[2] == starts.MMNZ2)) action = "d";
            return;
        }
    }
    if (N[0] == largest[0] && N[1] == largest[1] && N[2] == largest[2]) action = "d";
}

}  // namespace

void yqcmnz(PassTables& tables, YqnzbgRecord& yqnzbg, const YqmemwfRecord& memorySharing, const EquationsBlock& b,
            Status& errmes)
{
    const bool simulating = b.simulating, equationsFile = b.equationsFile, USE48 = b.USE48, cpu = b.cpu;
    const int32_t NSUBIN = b.NSUBIN, NROW = b.NROW, TOTNZ = b.TOTNZ;
    const VecView<int32_t> debg = b.debg;
    E2wkRecord& e2wk = *b.e2wk;
    const int32_t e2kUnit = e2wk.unit;
    LhsStore& lhs = tables.lhs;
    YqmnzRecord& store = lhs.yqmnz;
    const bool sharing = memorySharing.shareMemory != 0;
    float start = 0.0f;
    if (sharing && cpu) zkcpu(start, errmes);
    const bool probe = debg(debugopt::kMemoryProbes) != 0;
    if (TOTNZ > store.MMNZ) {
        const int32_t oldMMNZ = store.MMNZ;
        // The entries beyond the store's room (the first records of the work file) come
        // first and the store's own follow them, unless debug switch 125 (with memory
        // sharing in a simulation) keeps the store's entries in front. The store's entries
        // wait in memory; only without memory for them do they go to the work file.
        const bool storeFirst = sharing && simulating && debg(debugopt::kStoreEntriesFirst) != 0;
        const int32_t overflow = storeFirst ? TOTNZ - oldMMNZ : TOTNZ - std::min(TOTNZ, store.MINNZ);
        HeldEntries held;
        const bool inMemory = held.take(store, storeFirst ? oldMMNZ : TOTNZ - overflow);
        if (!inMemory && storeFirst) debg(debugopt::kStoreEntriesFirst) = 0;
        if (!inMemory && !park(store, e2kUnit, 1, oldMMNZ, errmes)) return peret("YQCMNZ");
        zkrew(e2kUnit, errmes);
        memoryProbe(probe, "before reallocation in YQCMNZ", errmes);
        if (failed("YQCMNZ", errmes)) return;
        const int32_t recorded[3] = {sharing ? yqnzbg.MMNZ : store.MMNZ, sharing ? yqnzbg.MMNZ1 : store.MMNZ1,
                                     sharing ? yqnzbg.MMNZ2 : store.MMNZ2};
        // Where the waiting entries come first, the new store grows from their columns, so
        // that they are neither copied nor given fresh pages.
        const auto adopted = static_cast<int32_t>(storeFirst ? 0 : e2wk.waiting.size());
        EntryColumns first = storeFirst ? EntryColumns() : e2wk.waiting.release();
        if (simulating) {
            int32_t N[3];
            FText<1> action;
            simulationLengths(yqnzbg, lhs.yqstmnz, TOTNZ, NROW, USE48, sharing, debg, N, action);
            yqmnz::allmnz2(lhs, action, N[0], N[1], N[2], first, errmes);
        } else {
            yqmnz::allmnz(lhs, "d", TOTNZ, TOTNZ, first, errmes);
        }
        if (failed("YQCMNZ", errmes)) return;
        if (sharing) yqnzbg.raise(store.MMNZ, store.MMNZ1, store.MMNZ2);
        const bool grew = store.MMNZ > recorded[0] || store.MMNZ1 > recorded[1] || store.MMNZ2 > recorded[2];
        if (grew && (simulating || equationsFile))
            reportStoreMemory(tables, yqnzbg, NSUBIN, memorySharing, debg, errmes);
        memoryProbe(probe, "after reallocation in YQCMNZ", errmes);
        if (failed("YQCMNZ", errmes)) return;
        if (!inMemory) {
            if (!takeBack(store, e2wk, e2kUnit, adopted + 1, TOTNZ, errmes)) return peret("YQCMNZ");
        } else if (storeFirst) {
            held.putBack(store, 1);
            if (!takeBack(store, e2wk, e2kUnit, oldMMNZ + 1, TOTNZ, errmes)) return peret("YQCMNZ");
        } else {
            if (!takeBack(store, e2wk, e2kUnit, adopted + 1, overflow, errmes)) return peret("YQCMNZ");
            held.putBack(store, overflow + 1);
        }
        e2wk.dropWaiting();
    } else if (simulating) {
        const bool exact = debg(debugopt::kExactLhsLengths) != 0;
        const int32_t N = exact ? 2 * TOTNZ : 2 * TOTNZ + NROW;
        if (std::min({store.MMNZ, store.MMNZ1, store.MMNZ2}) < N) {
            HeldEntries held;
            const bool inMemory = held.take(store, TOTNZ);
            e2wk.dropWaiting();
            zkrew(e2kUnit, errmes);
            if (errmes.failed() || (!inMemory && !park(store, e2kUnit, 1, TOTNZ, errmes))) return peret("YQCMNZ");
            memoryProbe(probe, "before reallocation in YQCMNZ", errmes);
            if (!errmes.failed()) yqmnz::allmnz2(lhs, exact ? "d" : "e", N, N, N, errmes);
            if (!errmes.failed()) reportStoreMemory(tables, yqnzbg, NSUBIN, memorySharing, debg, errmes);
            memoryProbe(probe, "after reallocation in YQCMNZ", errmes);
            if (!errmes.failed()) zkrew(e2kUnit, errmes);
            if (failed("YQCMNZ", errmes)) return;
            if (inMemory)
                held.putBack(store, 1);
            else if (!takeBack(store, e2wk, e2kUnit, 1, TOTNZ, errmes))
                return peret("YQCMNZ");
        }
    }
    if (sharing && cpu) {
        float end = 0.0f;
        zkcpu(end, errmes);
        if (!errmes.failed())
            zktog("t", 0, "[CPU for %t is %r seconds.]", "\\x", "\\x", "putting nonzeros into memory (NZSHM case)", " ",
                  " ", 0, 0, end - start, 0.0f, errmes);
        if (errmes.failed()) peret("YQCMNZ");
    }
}
