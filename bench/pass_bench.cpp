// Times one pass of a simulation on a generated model-like system: 200,000 condensed
// columns of which the closure takes 60,000 as endogenous, the LHS made of many small
// coupled blocks, a few dense rows and columns, and entries over six orders of magnitude.
// First the whole pass through the driver (yqsim with SP48, iterative refinement and the
// residual check of every equation), then its phases one by one as the driver runs them:
// forming the LHS, the analyse, the factorize, and the solve with refinement and residual
// check. KLU analyses, factorizes and solves the same LHS in double precision; the ratio of
// the totals is printed. "--order N" changes the number of endogenous columns (the
// condensed columns stay 10/3 times as many).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "benchfolder.h"
#include "simulation/complementaritystate.h"
#include "tables/optionrecords.h"
#include "core/recordbytes.h"
#include "foundation/runflags.h"
#include "core/status.h"
#include "fileio/unitio.h"
#include "foundation/units.h"
#include "harray/harray.h"
#include "phases/foundationslots.h"
#include "simulation/simulation.h"
#include "simulation/simulationrecords.h"
#include "sparse/sc20a.h"
#include "sparse/sp48.h"
#include "sparse/sparse_reference.h"
#include "tables/memory.h"

namespace {

using Clock = std::chrono::steady_clock;

// Elapsed wall time of one call, not CPU time, so other work on the host counts in it. Results
// leave the callable through what it captures by reference.
double seconds(const std::function<void()>& f)
{
    const Clock::time_point start = Clock::now();
    f();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A view of the whole vector as it stands now. It has to be taken after the vector has its final
// size, since a later reallocation would leave the view pointing at the old storage.
template <class T>
VecView<T> v(std::vector<T>& x)
{
    return vecView(x.data(), static_cast<int64_t>(x.size()));
}

// The condensed system: variables of 1000 components, the first ones endogenous, then some
// half endogenous, the rest exogenous; the full matrix over every column and its shocks.
struct ModelSystem {
    int32_t n = 0, ncol = 0;
    std::vector<int32_t> components, endoCounts, endoList, shockedCounts, shockedList;
    std::vector<int32_t> endoColumn;   // full column of endogenous column j (0-based j)
    std::vector<int32_t> exoColumns;   // full columns of the exogenous components
    std::vector<float> shocks;
    CoordMatrix full, lhs;              // lhs: the endogenous columns renumbered

    // Shares the endogenous columns out over the variables, then has generate fill the matrices.
    // The variables come in the order whole, half, at most one with the remainder, and wholly
    // exogenous.
    explicit ModelSystem(int32_t order)
    {
        const int32_t size = 1000;
        // Rounded up to whole variables of 1000 components. An order of 60000 gives 200000
        // columns, 200 variables, 40 halves, 40 wholes and remainder 0. An order of 2700 gives
        // 9000 columns, 9 variables, 1 half, 2 wholes and remainder 200.
        ncol = (order * 10 / 3 + size - 1) / size * size;
        const int32_t nvar = ncol / size;
        const int32_t halves = std::min(nvar / 5, 2 * (order / size) / 3);
        int32_t wholes = (order - halves * size / 2) / size;
        // What is left after the wholes and halves is below 1000, because the division above
        // rounded down, so a single variable can take it.
        int32_t remainder = order - wholes * size - halves * size / 2;
        int32_t column = 0;
        for (int32_t var = 0; var < nvar; ++var) {
            components.push_back(size);
            int32_t endo = 0;
            bool partial = false;
            if (var < wholes) {
                endo = size;
            } else if (var < wholes + halves) {
                endo = size / 2;
                partial = true;
            } else if (remainder > 0) {
                endo = std::min(remainder, size - 1);
                remainder -= endo;
                partial = true;
            }
            endoCounts.push_back(endo);
            shockedCounts.push_back(size - endo);
            for (int32_t c = 1; c <= size; ++c) {
                ++column;
                // The endogenous components of a partly endogenous variable: every other one.
                const bool isEndo = partial ? (endo == size / 2 ? c % 2 == 0 : c <= endo) : c <= endo;
                // Each column goes to exactly one of the two column lists, both in ascending
                // order. The component lists get entries for partly endogenous variables alone;
                // for the others the counts already tell which components are meant.
                if (isEndo) {
                    endoColumn.push_back(column);
                    if (partial) endoList.push_back(c);
                } else {
                    exoColumns.push_back(column);
                    if (partial) shockedList.push_back(c);
                }
            }
        }
        // Wholes, halves and remainder add up to the order asked for, so n equals it. The
        // generator needs the column lists complete, hence the call comes last.
        n = static_cast<int32_t>(endoColumn.size());
        generate();
    }

    // The seed is fixed, so one order gives one system from run to run with the same library. All
    // draws come from one generator, so adding or moving a draw changes everything generated after
    // it.
    void generate()
    {
        std::mt19937 rng(2026);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        // A random sign on a size between 1e-3 and 1e3, spread evenly in the exponent. The callers
        // scale it down: times 1e-3 it lies between 1e-6 and 1, against diagonals of 10 to 15 on
        // the same row scale.
        auto magnitude = [&] { return std::pow(10.0, -3.0 + 6.0 * unit(rng)) * (unit(rng) < 0.5 ? -1.0 : 1.0); };
        lhs.rows = lhs.cols = n;
        // Rows and columns shuffled so that the blocks are not found by position.
        std::vector<int32_t> rowOf(static_cast<size_t>(n)), colOf(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i) rowOf[static_cast<size_t>(i)] = colOf[static_cast<size_t>(i)] = i + 1;
        std::shuffle(rowOf.begin(), rowOf.end(), rng);
        std::shuffle(colOf.begin(), colOf.end(), rng);
        // Callers think in unshuffled positions counted from 0; the shuffled numbers stored in the
        // matrix count from 1.
        auto add = [&](int32_t i, int32_t j, double value) {
            lhs.add(rowOf[static_cast<size_t>(i)], colOf[static_cast<size_t>(j)], value);
        };
        // Small diagonal blocks (2 to 12), each a dense-ish square with a strong diagonal on
        // a scale of its own (1e-2 to 1e2), coupled to earlier blocks by a few entries; the
        // entries off the diagonal spread over six orders of magnitude below it.
        std::vector<double> rowScale(static_cast<size_t>(n), 1.0);
        std::uniform_int_distribution<int32_t> blockSize(2, 12);
        for (int32_t start = 0; start < n;) {
            // The last block is cut to the rows that are left, so the blocks cover 0 to n - 1
            // without a gap and each row gets its diagonal entry.
            const int32_t size = std::min(blockSize(rng), n - start);
            const double scale = std::pow(10.0, -2.0 + 4.0 * unit(rng));
            for (int32_t i = start; i < start + size; ++i) {
                rowScale[static_cast<size_t>(i)] = scale;
                for (int32_t j = start; j < start + size; ++j)
                    if (i == j) add(i, j, scale * (10.0 + 5.0 * unit(rng)));
                    else if (unit(rng) < 0.6) add(i, j, scale * magnitude() * 1e-3);
            }
            // The row lies in this block and the column in an earlier one, so before the shuffle
            // these couplings all fall below the diagonal blocks. The first block has nothing
            // before it and is passed over.
            if (start > 0)
                for (int k = 0; k < 3; ++k) {
                    std::uniform_int_distribution<int32_t> earlier(0, start - 1), inside(start, start + size - 1);
                    const int32_t i = inside(rng);
                    add(i, earlier(rng), scale * magnitude() * 1e-3);
                }
            start += size;
        }
        // A few dense rows and columns (a sum over every industry, a price index).
        std::uniform_int_distribution<int32_t> any(0, n - 1);
        // Each such row gets n / 50 draws, 1200 at the default order; draws that hit the same
        // place are reduced to one entry later. The values are at most 1e-3 of the row's scale.
        for (int r = 0; r < 4; ++r) {
            const int32_t i = any(rng);
            for (int k = 0; k < n / 50; ++k) add(i, any(rng), rowScale[static_cast<size_t>(i)] * magnitude() * 1e-6);
        }
        for (int c = 0; c < 4; ++c) {
            const int32_t j = any(rng);
            for (int k = 0; k < n / 50; ++k) {
                const int32_t i = any(rng);
                // The scale is that of the row the entry falls in, not of the column, so it stays
                // small beside that row's diagonal.
                add(i, j, rowScale[static_cast<size_t>(i)] * magnitude() * 1e-6);
            }
        }
        // Duplicates go before the full matrix is built from this one, so both hold the same
        // entries. The rounding gives the double precision solver the values that the single
        // precision store will hold.
        lhs = roundedToFloat(dropDuplicates(lhs));
        full.rows = n;
        full.cols = ncol;
        // Only the column number changes: lhs counts the endogenous columns 1 to n, the full
        // matrix counts all of them. At the default order the first 40000 agree, then column 40001
        // becomes 40002, the first even component of the first half variable.
        for (int32_t k = 0; k < lhs.entries(); ++k)
            full.add(lhs.irn[static_cast<size_t>(k)], endoColumn[static_cast<size_t>(lhs.jcn[static_cast<size_t>(k)] - 1)],
                     lhs.val[static_cast<size_t>(k)]);
        // Two entries in every exogenous column; one in ten of them shocked.
        std::uniform_int_distribution<int32_t> row(1, n);
        // One shock is pushed for each exogenous column, zeros included, so shocks and exoColumns
        // stay parallel; minusShockSide pairs them by index.
        for (int32_t c : exoColumns) {
            for (int k = 0; k < 2; ++k) full.add(row(rng), c, static_cast<float>(magnitude()));
            shocks.push_back(unit(rng) < 0.1 ? static_cast<float>(10.0 * unit(rng)) : 0.0f);
        }
    }

    // Sorts entry numbers by column, then row, which brings equal positions together, and keeps
    // the first of each run. Values at the same position are not added up. The result comes out in
    // column order.
    static CoordMatrix dropDuplicates(const CoordMatrix& m)
    {
        std::vector<size_t> order(static_cast<size_t>(m.entries()));
        for (size_t k = 0; k < order.size(); ++k) order[k] = k;
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return m.jcn[a] != m.jcn[b] ? m.jcn[a] < m.jcn[b] : m.irn[a] < m.irn[b];
        });
        CoordMatrix out;
        out.rows = m.rows;
        out.cols = m.cols;
        for (size_t k = 0; k < order.size(); ++k) {
            const size_t e = order[k];
            if (k > 0 && m.jcn[e] == m.jcn[order[k - 1]] && m.irn[e] == m.irn[order[k - 1]]) continue;
            out.add(m.irn[e], m.jcn[e], m.val[e]);
        }
        return out;
    }

    // The store `lhs` holding the full matrix sorted by column, with its pointers.
    void loadStore(LhsStore& lhs, int32_t length, std::vector<int32_t>& colptr, Status& status) const
    {
        YqmnzRecord& store = lhs.yqmnz;
        store = {};
        // The three arrays get the same length, which must be at least the number of entries. The
        // caller asks for more than that because the later phases work in these same arrays.
        yqmnz::allmnz2(lhs, "p", length, length, length, status);
        for (int32_t k = 1; k <= full.entries(); ++k) {
            store.eqcoef(k) = static_cast<float>(full.val[static_cast<size_t>(k - 1)]);
            store.eqrow(k) = full.irn[static_cast<size_t>(k - 1)];
            store.eqcol(k) = full.jcn[static_cast<size_t>(k - 1)];
        }
        colptr.assign(static_cast<size_t>(ncol) + 1, 0);
        sc20a(ncol, full.entries(), store.eqcoef.data(), store.eqrow.data(), colptr.data(), store.eqcol.data(), 0);
        // The sort fills one pointer for each column; this extra one, just past the last entry,
        // lets column j end at the next pointer minus 1 for the last column too.
        colptr[static_cast<size_t>(ncol)] = full.entries() + 1;
        store.NZSTOR = full.entries();
    }

    // b = -(exogenous columns times shocks), in double.
    std::vector<double> minusShockSide() const
    {
        std::vector<double> b(static_cast<size_t>(n), 0.0);
        // One element more than there are columns, so that the column numbers, which count from 1,
        // index it directly. Endogenous columns keep the shock 0 and drop out of the sum with the
        // unshocked ones.
        std::vector<float> shockOf(static_cast<size_t>(ncol) + 1, 0.0f);
        for (size_t e = 0; e < exoColumns.size(); ++e) shockOf[static_cast<size_t>(exoColumns[e])] = shocks[e];
        for (int32_t k = 0; k < full.entries(); ++k) {
            const float s = shockOf[static_cast<size_t>(full.jcn[static_cast<size_t>(k)])];
            if (s != 0.0f)
                b[static_cast<size_t>(full.irn[static_cast<size_t>(k)] - 1)] -=
                    static_cast<double>(s) * static_cast<float>(full.val[static_cast<size_t>(k)]);
        }
        return b;
    }
};

// A new unformatted work file on a unit of the unit table.
int32_t openWorkFile(const std::string& name, Status& status)
{
    int32_t unit = 0;
    FText<6> desc("      ");
    zkuni2("new", unit, desc, status);
    unitio::OpenOptions options;
    options.form = unitio::Form::Unformatted;
    options.disposition = unitio::Disposition::New;
    if (unitio::open(unit, name, options) != unitio::kOk) status = "E-Cannot open the shock work file";
    return unit;
}

}  // namespace

int main(int argc, char** argv)
{
    fillFoundationSlots();
    int32_t order = 60000;
    // An option without a value after it is ignored. The floor of 100 also catches text that is
    // not a number, which atoi turns into 0.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--order") order = std::max(100, std::atoi(argv[i + 1]));
    zkrun.reset();
    zkruni.reset();
    zkssil(false);
    Status status;
    zkslog(false, 0, ' ', status);
    int32_t unused = 0;
    FText<6> blank;
    zkuni2("begin", unused, blank, status);
    // What the program writes to its terminal goes to the null device, while the results printed
    // here with printf still appear.
    std::FILE* silent = std::fopen("/dev/null", "w");
    if (silent) unitio::setTerminalOutput(silent);

    const ModelSystem m(order);
    const int32_t n = m.n, ne = m.lhs.entries();
    std::printf("one pass: %d endogenous of %d condensed columns, %d LHS entries, %d in all\n", n, m.ncol, ne,
                m.full.entries());
    // Twice the full matrix's entries plus n leaves room beyond the matrix itself for the
    // factorize, which uses the same arrays.
    const int32_t length = 2 * m.full.entries() + n;
    const std::string shockFile = benchfolder::scratch("vask_pass_bench", ".swk").string();
    const int32_t shockUnit = openWorkFile(shockFile, status);
    unitio::writeRecord(shockUnit, "SHOC", 4);
    // A copy, because m is const and the view is made from a vector that may be changed.
    std::vector<float> totals = m.shocks;
    wr1r1b(shockUnit, static_cast<int32_t>(totals.size()), v(totals), 1, static_cast<int32_t>(totals.size()), 8000,
           "    ", status);

    // The closure and the run as the driver reads them.
    ModelSystem& ms = const_cast<ModelSystem&>(m);
    const int32_t nvar = static_cast<int32_t>(ms.components.size());
    TextArray types(1, nvar), names(15, nvar), varNames(15, nvar);
    for (int32_t k = 1; k <= nvar; ++k) {
        types(k) = TextView("c");
        names(k) = TextView("v" + std::to_string(k));
    }
    std::vector<int32_t> colptr, rowptr(static_cast<size_t>(m.ncol) + 1), steps{1, 1, 1}, debg(200, 0),
        argCounts(static_cast<size_t>(nvar), 0), none(1, 0);
    // Scales of one throughout mean that neither rows nor columns are scaled, and the solution can
    // be compared directly with the one from KLU.
    std::vector<float> shock(totals.size() + 5), rscal(static_cast<size_t>(n), 1.0f), cscal(static_cast<size_t>(n), 1.0f);
    Array<float, 2> cumcol;
    Array<float, 3> mstsol;
    cumcol.allocate({n, 1});
    mstsol.allocate({n, 1, 1});
    OptionRecords options;
    options.yqpf1.KSINT = options.yqpf1.KMSTSL = 1;
    options.yqpf1.NRP = 0;
    ComplementarityState complementarity;
    ModelTables modelTables;
    modelTables.pass.simulation.MBNCOL = n;
    PassCall call(options, complementarity, modelTables.pass);
    call.n = n;
    call.ncol = m.ncol;
    call.TOTNZ = m.full.entries();
    call.rowptr = v(rowptr);
    call.nvar = nvar;
    call.components = v(ms.components);
    call.endoCounts = v(ms.endoCounts);
    call.endoList = v(ms.endoList);
    call.naming.columns = {nvar, varNames, v(ms.components), v(ms.endoCounts), v(ms.endoList), v(argCounts), v(none)};
    call.cumcol = cumcol;
    call.mstsol = mstsol;
    call.rscal = v(rscal);
    call.cscal = v(cscal);
    call.debg = v(debg);
    PassRhsInput& in = call.rhs;
    in.n = n;
    in.nvar = nvar;
    in.components = v(ms.components);
    in.shockedCounts = v(ms.shockedCounts);
    in.shockedList = v(ms.shockedList);
    in.cvctp = types;
    in.cvcnam = names;
    in.MMSHK = static_cast<int32_t>(shock.size());
    in.shock = v(shock);
    in.at.solutionSteps = v(steps);
    in.shockUnit = shockUnit;

    // The whole pass through the driver.
    m.loadStore(modelTables.pass.lhs, length, colptr, status);
    // Set only now because colptr was empty until loadStore sized it. The second load assigns the
    // same size again.
    call.colptr = v(colptr);
    SimulationRecords simulation;
    SparseRecords sparse;
    const double whole = seconds([&] { yqsim(sparse, simulation, call, status); });
    if (status.failed()) {
        std::fprintf(stderr, "the pass failed: %s\n", status.trimmedStr().c_str());
        return 1;
    }
    // Built from the generator's own matrix rather than from the store, so the error measures do
    // not depend on what the pass left in its arrays.
    const CscMatrix A = toCsc(m.lhs);
    const std::vector<double> b = m.minusShockSide();
    std::vector<double> x(static_cast<size_t>(n));
    for (int32_t i = 1; i <= n; ++i) x[static_cast<size_t>(i - 1)] = cumcol(i, 1);
    const double passError = backwardError(A, x, b);

    // The phases one by one, as the driver runs them.
    m.loadStore(modelTables.pass.lhs, length, colptr, status);
    // The full matrix was loaded afresh just above, since the phases start from it and work in
    // place. Forming the LHS sets lhsnz, which the analyse and the factorize are then given.
    int32_t lhsnz = 0;
    const double form = seconds([&] {
        sgflhm("yq", nvar, v(ms.components), v(ms.endoCounts), v(ms.endoList),
               vecView(modelTables.pass.lhs.yqmnz.eqcoef.data(), modelTables.pass.lhs.yqmnz.MMNZ1), vecView(modelTables.pass.lhs.yqmnz.eqrow.data(), modelTables.pass.lhs.yqmnz.MMNZ),
               vecView(modelTables.pass.lhs.yqmnz.eqcol.data(), modelTables.pass.lhs.yqmnz.MMNZ2), v(colptr), v(rowptr), n, lhsnz, false, 0, false,
               call.naming, status);
    });
    std::vector<float> cntl(kSp48CntlSize), rinfo(1), error(3);
    std::vector<int32_t> icntl(kSp48IcntlSize), info(kSp48InfoSize), keep(10 * static_cast<size_t>(n) + 7),
        iw(9 * static_cast<size_t>(n) + 10);
    sp48i(cntl.data(), icntl.data());
    // This must follow sp48i, which fills in the default controls and would overwrite the run's
    // own value.
    cntl[1] = options.yqpf1.U;
    AnalyseSwitches sw;
    sw.reuse = false;
    sw.recordMaxima = false;
    AnalyseOutcome out;
    FText<4> header("????");
    const double analyse = seconds([&] {
        yqsim5(modelTables.pass, sparse, sw, n, lhsnz, 1, 0, 1, 8000, v(keep), cntl.data(), icntl.data(),
               info.data(), rinfo.data(), iw.data(), header, 0.0f, v(debg), out, status);
    });
    std::vector<float> w(static_cast<size_t>(n));
    // The factorize depends on the analyse before it: it takes the pivot sequence in keep and the
    // arrays of the store as they were left.
    const double factorize = seconds([&] {
        sp48bg(modelTables.pass.lhs, sparse, n, n, lhsnz, 1, modelTables.pass.lhs.yqmnz.eqcol.data(), keep.data(), cntl.data(),
               icntl.data(), w.data(), iw.data(), info.data(), rinfo.data(), debg.data(), status);
    });
    // A negative INFO(1) is an error, while a positive one is a warning and lets the run go on.
    if (status.failed() || info[0] < 0) {
        std::fprintf(stderr, "the phases failed: %s (INFO(1) = %d)\n", status.trimmedStr().c_str(), info[0]);
        return 1;
    }
    // The solve takes the shock side with the opposite sign to b, as exogenous columns times
    // shocks, and leaves the solution in the same array.
    for (int32_t i = 1; i <= n; ++i) cumcol(i, 1) = static_cast<float>(-b[static_cast<size_t>(i - 1)]);
    const size_t un = static_cast<size_t>(n);
    std::vector<float> rhs(un), y(un), r(un), far(un), simrw(5 * un + 8);
    std::vector<double> dr(un);
    std::vector<int32_t> iww(un);
    const SolveWork work{v(rhs), v(y), v(r), v(far), v(simrw), v(dr), v(iww)};
    PassFactors f;
    f.values = vecView(modelTables.pass.lhs.yqmnz.eqcoef.data(), modelTables.pass.lhs.yqmnz.MMNZ1);
    f.rows = vecView(modelTables.pass.lhs.yqmnz.eqrow.data(), modelTables.pass.lhs.yqmnz.MMNZ);
    f.la = modelTables.pass.lhs.yqmnz.MINNZ01;
    f.keep = v(keep);
    f.cntl = cntl.data();
    f.icntl = icntl.data();
    f.info = info.data();
    f.error = error.data();
    f.kept = {true, false, 1, 1, lhsnz, f.values, f.rows, vecView(modelTables.pass.lhs.yqmnz.eqcol.data(), modelTables.pass.lhs.yqmnz.MMNZ2), f.keep};
    const SolveSettings settings{false, true, true, v(debg), {}};
    const double solve = seconds([&] {
        yqs3c(sparse, n, cumcol, mstsol, 0, 1, f, false, v(rscal), v(cscal), work, settings, status);
    });
    if (status.failed()) {
        std::fprintf(stderr, "the solve failed: %s\n", status.trimmedStr().c_str());
        return 1;
    }
    // Overwrites the driver's solution, whose error was taken earlier; the difference from KLU
    // printed at the end is therefore that of the separate phases.
    for (int32_t i = 1; i <= n; ++i) x[static_cast<size_t>(i - 1)] = cumcol(i, 1);
    const double phaseError = backwardError(A, x, b);

    KluSolver klu(A);
    bool ok = false;
    std::vector<double> kx;
    const double kAnalyse = seconds([&] { ok = klu.analyse(); });
    // Each KLU step runs only if the one before it succeeded. A skipped step counts as 0 seconds,
    // but then ok is false and nothing is printed from it.
    const double kFactor = ok ? seconds([&] { ok = klu.factorize(); }) : 0.0;
    const double kSolve = ok ? seconds([&] { kx = klu.solve(b); }) : 0.0;
    if (!ok) {
        std::fprintf(stderr, "KLU failed\n");
        return 1;
    }
    // The right-hand side is prepared outside the timed phases, so their sum leaves it out,
    // whereas the whole pass includes it.
    const double phases = form + analyse + factorize + solve, kTotal = kAnalyse + kFactor + kSolve;
    std::printf("driver   whole pass %9.4f s (right-hand side, LHS, analyse, factorize, solve, checks)  berr %9.2e\n",
                whole, passError);
    std::printf("phases   form LHS %9.4f  analyse %9.4f  factorize %9.4f  solve+refine+check %9.4f  total %9.4f s  "
                "berr %9.2e  factor nz %d\n",
                form, analyse, factorize, solve, phases, phaseError, info[3]);
    std::printf("KLU      analyse %9.4f  factorize %9.4f  solve %9.4f  total %9.4f s  berr %9.2e  factor nz %.0f\n",
                kAnalyse, kFactor, kSolve, kTotal, backwardError(A, kx, b), klu.factorNonzeros());
    std::printf("ratio    phases/KLU %.2f   whole pass/KLU %.2f   solutions differ by %.2e (relative)\n",
                phases / kTotal, whole / kTotal, relativeError(x, kx));
    // The shock file is still open on its unit, so the units are closed before it is removed.
    unitio::closeAll();
    std::filesystem::remove(shockFile);
    return 0;
}
