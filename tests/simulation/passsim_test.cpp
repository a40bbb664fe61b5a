// The simulation of one pass through the driver: on a model-like store with a closure and
// shocks, every result column (subtotals included) agrees with UMFPACK in double precision
// on the LHS and right-hand sides the test forms itself, for SP48 and SP28, scaled or not,
// transposed, after the store grew and with pivots reused on a second pass. A structurally
// singular LHS gets the rank found by BTF and, when asked, is solved modified as one Euler
// pass. The variation check between passes and the cumulative-solution lines.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <cmath>
#include <string>
#include <vector>

#include "foundation/errtrace.h"
#include "runfiles/filenames.h"
#include "foundation/message_fixture.h"
#include "runfiles/openfile.h"
#include "tables/optionrecords.h"
#include "core/recordbytes.h"
#include "foundation/runflags.h"
#include "fileio/unitio.h"
#include "harray/harray.h"
#include "harray/modelrecords.h"
#include "passfixture.h"
#include "simulation/simulation.h"
#include "simulation/simulationrecords.h"
#include "sparse/lufile.h"
#include "sparse/sparse_reference.h"
#include "sparse/sparserecords.h"
#include "tables/memory.h"

namespace passsim_test {

namespace {

// The passes of these tests are no part of a complementarity run.
const ComplementarityState kNoComplementarityRun{};

// The view refers to the vector's own storage, so a vector handed to a pass must outlive the call
// and keep its size.
template <class T>
VecView<T> v(std::vector<T>& x)
{
    return vecView(x.data(), static_cast<int64_t>(x.size()));
}

// The records a pass reads and leaves behind are members here, so a test can run several passes on
// them or clear single ones between passes to imitate a new run.
class PassSimulation : public MessageTest {
protected:
    // Assigning fresh objects drops whatever an earlier pass kept, such as pivots or a copy of the
    // LHS. Tests that loop over cases call this again for each round, which is why the counters of
    // subinterval and solution are put back to 1 here as well.
    void SetUp() override
    {
        MessageTest::SetUp();
        records = SparseRecords();
        simulation = SimulationRecords();
        options = OptionRecords();
        options.yqpf1.KSINT = 1;
        options.yqpf1.KMSTSL = 1;
    }
    std::vector<int32_t> debg = std::vector<int32_t>(200, 0);
    // Runs `body` for SP48 and for SP28, each from a clean state.
    void forEachSolver(const std::function<void(bool sp48)>& body)
    {
        // The framework has already set the fixture up once before the test body. Each round sets
        // it up again and tears it down itself, so the SP28 round does not start from the records
        // of the SP48 round.
        for (bool sp48 : {true, false}) {
            SCOPED_TRACE(sp48 ? "sp48" : "sp28");
            SetUp();
            errmes.clear();
            body(sp48);
            TearDown();
        }
    }
public:
    // The pass driver's records and the run's options, fresh for each solver.
    ModelTables modelTables;
    SparseRecords records;
    SimulationRecords simulation;
    OptionRecords options;
    // RepeatedPass is not derived from the fixture and cannot reach the protected function, so
    // this public one passes its request on.
    int32_t shockWorkFileFor(std::vector<float> totals) { return shockWorkFile(std::move(totals)); }

protected:
    // A shock work file holding the totals after "SHOC"; its unit.
    int32_t shockWorkFile(std::vector<float> totals, const std::string& name = "run.swk")
    {
        // The unit is left open for the caller, who hands it to the pass as the shock unit. The
        // name can be chosen because two runs in one test need separate files.
        const int32_t unit = openUnformattedFile(dir.file(name));
        unitio::writeRecord(unit, "SHOC", 4);
        // The four bytes SHOC must come first, as the totals are written behind them. The length
        // of the vector serves both as the full count and as the end of the range written.
        wr1r1b(unit, static_cast<int32_t>(totals.size()), v(totals), 1, static_cast<int32_t>(totals.size()), 8000,
               "    ", errmes);
        EXPECT_TRUE(errmes.ok()) << errmes.str();
        return unit;
    }
};

// One pass of a run on the model-like fixture: the store loaded from the fixture's full
// matrix, the shock work file holding its totals, every variable a change variable.
struct DriverPass {
    // The fixture must stay declared ahead of shenvRows, because members are initialised in order
    // of declaration and shenvRows is computed from p.ncol.
    PassFixture p;
    int32_t subtotals;
    int32_t shenvRows = p.ncol + 3;
    TextArray types{1, 6}, names{15, 6}, varNames{15, 6}, shenv;
    std::vector<int32_t> steps, argCounts = std::vector<int32_t>(6, 0), none = std::vector<int32_t>(1, 0);
    std::vector<float> shock, rscal, cscal;
    Array<float, 2> cumcol;
    Array<float, 3> mstsol;
    // For each result column this holds which shocked columns belong to it. It is the test's own
    // record of the choice, kept beside the marks in shenv, so that the reference right-hand sides
    // do not depend on the code under test.
    std::vector<std::vector<bool>> picked;
    PassCall call;

    // The call holds views on the vectors and arrays of this very object. A copy would still point
    // at the first object's data, so a DriverPass has to be used where it was built.
    DriverPass(OptionRecords& options, PassTables& tables, unsigned seed, int32_t S, int32_t nsteps,
               int32_t solutions = 1)
        : p(seed, 3), subtotals(S), steps(3, nsteps), call(options, kNoComplementarityRun, tables)
    {
        const int32_t n = p.n, nexo = static_cast<int32_t>(p.exogenousColumns.size());
        for (int k = 1; k <= 6; ++k) {
            types(k) = TextView("c");
            names(k) = TextView("v" + std::to_string(k));
        }
        // The shock vector has five places more than there are shocked columns, and MMSHK below is
        // set to the same length; the two must agree.
        shock.assign(static_cast<size_t>(nexo) + 5, 0.0f);
        rscal.assign(static_cast<size_t>(n), 1.0f);
        cscal.assign(static_cast<size_t>(n), 1.0f);
        cumcol.allocate({n, S + 1});
        // The third index is the solution. There is room for three whatever the number asked for,
        // which matches the three entries of steps.
        mstsol.allocate({n, S + 1, 3});
        // Subtotal k sums the shocked columns whose position is divisible by k + 1. The marks
        // are laid out with rows to spare, as the run allocates them (MMNCOL beyond NCCOMP).
        shenv.resize(1, shenvRows * (S + 1));
        // Index 0 is the total and takes every shocked column. With two subtotals, index 1 takes
        // positions 0, 2, 4 and index 2 takes positions 0, 3, 6, so the columns overlap without
        // being equal.
        picked.assign(static_cast<size_t>(S) + 1, std::vector<bool>(static_cast<size_t>(nexo), false));
        for (int32_t e = 0; e < nexo; ++e)
            for (int32_t k = 0; k <= S; ++k)
                if (k == 0 || e % (k + 1) == 0) {
                    picked[static_cast<size_t>(k)][static_cast<size_t>(e)] = true;
                    // The marks of result column k occupy shenvRows places in a row. With 20 full
                    // columns there are 23 rows, and column 5 of subtotal 1 is marked at 1 * 23 +
                    // 5 = 28.
                    shenv(k * shenvRows + p.exogenousColumns[static_cast<size_t>(e)]) = "s";
                }
        options.yqpf1.NMSTSL = solutions;
        call.n = n;
        call.ncol = p.ncol;
        call.TOTNZ = p.full.entries();
        call.nvar = 6;
        call.components = v(p.components);
        call.endoCounts = v(p.endoCounts);
        call.endoList = v(p.endoList);
        call.naming.columns = {6, varNames, v(p.components), v(p.endoCounts), v(p.endoList), v(argCounts), v(none)};
        call.cumcol = cumcol;
        call.mstsol = mstsol;
        call.NSUBTO = S;
        call.rscal = v(rscal);
        call.cscal = v(cscal);
        call.passes = nsteps;
        PassRhsInput& in = call.rhs;
        in.n = n;
        in.nvar = 6;
        in.components = v(p.components);
        in.shockedCounts = v(p.shockedCounts);
        in.shockedList = v(p.shockedList);
        in.cvctp = types;
        in.cvcnam = names;
        in.MMSHK = nexo + 5;
        in.shock = v(shock);
        in.NSUBTO = S;
        in.shenv = shenv;
        in.shenvRows = shenvRows;
        // The number of steps, together with the equal entries of solutionSteps, decides what
        // share of the totals a pass takes. shares() below reads the same position record, so the
        // reference stays in line with the run.
        in.at.steps = nsteps;
        in.at.solutionSteps = v(steps);
        in.NMSTSL = solutions;
        tables.simulation.MBNCOL = n;
    }
    // New values on the same pattern, as a later pass of the run has them.
    void changeValues()
    {
        // The factor is 1.25, 1.26 or 1.27 according to the entry's index modulo 3. A single
        // common factor would merely scale the solution, whereas this changes the matrix itself
        // and keeps its pattern. Calling it twice multiplies twice.
        for (double& x : p.full.val) x *= 1.25 + 0.01 * static_cast<double>((&x - p.full.val.data()) % 3);
    }
    // The store of `length` entries in each array holding the full matrix, sorted by column.
    void load(int32_t length, Status& errmes)
    {
        // The fixture first turns its current full matrix into the column-sorted arrays a, irn and
        // icn. Changed values therefore reach the store only after load is called again.
        p.loadStore(p.full.entries());
        LhsStore& lhs = call.tables.lhs;
        lhs.yqmnz = {};
        // The three arrays get the same length, which must be at least the number of entries,
        // since the copies below do not check it. What lies beyond the entries is the spare room
        // for the decomposition.
        yqmnz::allmnz2(lhs, "p", length, length, length, errmes);
        std::fill(lhs.yqmnz.eqcoef.data(), lhs.yqmnz.eqcoef.data() + length, 0.0f);
        std::copy(p.a.begin(), p.a.end(), lhs.yqmnz.eqcoef.data());
        std::copy(p.irn.begin(), p.irn.end(), lhs.yqmnz.eqrow.data());
        std::copy(p.icn.begin(), p.icn.end(), lhs.yqmnz.eqcol.data());
        lhs.yqmnz.NZSTOR = p.full.entries();
        // The pointer views are taken after loadStore, so that they describe the arrays just built
        // and not those of the previous pass.
        call.colptr = v(p.colptr);
        call.rowptr = v(p.rowptr);
    }
    // This pass's shares of the totals (as the right-hand-side stage takes them).
    std::vector<float> shares(int32_t pass, Status& errmes)
    {
        // The totals are copied and the stage's own routine turns the copy into this pass's shares
        // in place. The fixture keeps its totals, and so later passes can be computed from them
        // too.
        std::vector<float> share = p.shocks;
        PassPosition at = call.rhs.at;
        at.pass = pass;
        std::vector<int32_t> d(200, 0);
        yqpshk(at, 6, v(p.shockedCounts), types, static_cast<int32_t>(share.size()), v(share), names, "euler", {}, v(d),
               errmes);
        return share;
    }
    // Every result column against UMFPACK on the fixture's LHS and right-hand sides.
    void expectSolved(int32_t pass, Status& errmes, ArrayView<float, 2> result)
    {
        // A copy of the fixture carries the shares, so the totals in p stay untouched. The matrix
        // is taken from p as it is now, which means the check has to run before the values are
        // changed for another pass.
        PassFixture q = p;
        q.shocks = shares(pass, errmes);
        const CscMatrix A = toCsc(p.lhs());
        UmfpackSolver umf(A);
        ASSERT_TRUE(umf.analyse() && umf.factorize());
        // This is the condition number in the infinity norm: the norm of the matrix times the norm
        // of its inverse.
        const double condition = normInf(A) * umf.inverseNormInf();
        for (int32_t k = 1; k <= subtotals + 1; ++k) {
            std::vector<double> b = q.shockSide(picked[static_cast<size_t>(k - 1)]);
            // The shock side stands on the same side of the equations as the LHS, so the system
            // solved is A x = -b and the sign is turned before the reference solve.
            for (double& x : b) x = -x;
            const std::vector<double> ref = umf.solve(b);
            std::vector<double> x(static_cast<size_t>(p.n));
            for (int32_t i = 1; i <= p.n; ++i) x[static_cast<size_t>(i - 1)] = result(i, k);
            const double be = backwardError(A, x, b);
            EXPECT_LT(be, 1e-5) << "column " << k;
            // The allowed distance from the reference grows with the condition number. With
            // condition 1000 and a backward error of 1e-8, the floor 1e-7 applies and the bound is
            // 10 * 1000 * 1e-7 = 1e-3. The floor keeps single-precision results from being held to
            // double precision.
            EXPECT_LE(relativeError(x, ref), 10 * condition * std::max(be, 1e-7)) << "column " << k;
        }
    }
};

// The flags are combined so that both solvers meet scaling, the transpose and a pass without
// refinement. The number of result columns checked is subtotals + 1.
struct SolveCase {
    std::string name;
    bool sp48, scaled, transpose, refine;
    int32_t subtotals;
    bool reuse;
};

TEST_F(PassSimulation, EveryColumnAgreesWithAnIndependentSolve)
{
    const std::vector<SolveCase> cases = {
        {"sp48", true, false, false, true, 0, false},
        {"sp48 scaled with subtotals", true, true, false, true, 2, false},
        {"sp48 transposed", true, false, true, true, 1, false},
        {"sp48 reusing pivots", true, false, false, true, 0, true},
        {"sp28", false, false, false, true, 0, false},
        {"sp28 scaled with subtotals", false, true, false, true, 2, false},
        {"sp28 without refinement or copy", false, false, false, false, 1, false},
        {"sp28 transposed and scaled", false, true, true, true, 0, false}, {"sp28 transposed", false, false, true, true, 0, false},
        {"sp48 transposed and scaled without refinement", true, true, true, false, 1, false},
    };
    for (const SolveCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from fresh records and a fresh scratch folder state; the matching
        // TearDown stands at the end of the loop.
        SetUp();
        errmes.clear();
        DriverPass d(options, modelTables.pass, 11, c.subtotals, 1);
        options.yqpf1.NRP = c.reuse ? 1 : 0;
        // Turning refinement off also turns off NWE, and together with NRP at 0 this is the case
        // in which no copy of the LHS is kept.
        options.yqpf1.NIR = options.yqpf1.NWE = c.refine ? 1 : 0;
        d.call.USE48 = c.sp48;
        d.call.SCALEQ = c.scaled;
        d.call.transpose = c.transpose;
        d.call.debg = v(debg);
        d.call.rhs.shockUnit = shockWorkFile(d.p.shocks);
        // The pivot work file is opened just for the case that reuses pivots; the others run with
        // the unit the call starts with.
        if (c.reuse) d.call.pwkUnit = openUnformattedFile(dir.file("run.pwk"), "PWKUN ");
        d.load(4 * d.p.full.entries() + 10 * d.p.n, errmes);
        yqsim(records, simulation, d.call, errmes);
        ASSERT_TRUE(errmes.ok()) << errmes.str() << terminal.text();
        EXPECT_EQ(records.sgwens.count, 0);
        d.expectSolved(1, errmes, d.cumcol);
        EXPECT_NE(terminal.text().find("(Beginning a simulation.)"), std::string::npos);
        EXPECT_NE(terminal.text().find(" (Cumulative solution obtained.)"), std::string::npos);
        EXPECT_EQ(terminal.text().find("Second cumulative"), std::string::npos);
        TearDown();
    }
}

TEST_F(PassSimulation, ASecondPassReusesThePivotsAndAgreesWithTheIndependentSolve)
{
    forEachSolver([&](bool sp48) {
        DriverPass d(options, modelTables.pass, 17, 0, 2);
        d.call.USE48 = sp48;
        d.call.debg = v(debg);
        d.call.rhs.shockUnit = shockWorkFile(d.p.shocks);
        d.call.pwkUnit = openUnformattedFile(dir.file("run.pwk"), "PWKUN ");
        // The same room is used for both passes. The space beyond the entries is what the factors
        // need, so a store of bare length would bring in the growth that another test covers.
        const int32_t room = 4 * d.p.full.entries() + 10 * d.p.n;
        d.load(room, errmes);
        yqsim(records, simulation, d.call, errmes);
        ASSERT_TRUE(errmes.ok()) << errmes.str() << terminal.text();
        d.expectSolved(1, errmes, d.cumcol);

        // Pass 2: new values on the same pattern.
        d.changeValues();
        // The order matters: the values are changed in the full matrix first and then copied into
        // the store, which the first pass has overwritten.
        d.load(room, errmes);
        d.call.pass = 2;
        // The terminal text is never cleared between the passes, so the checks on pass 2 look at
        // what was added after this mark.
        const size_t mark = terminal.text().size();
        yqsim(records, simulation, d.call, errmes);
        ASSERT_FALSE(errmes.failed()) << errmes.str() << terminal.text();
        const std::string said = terminalSince(mark);
        EXPECT_NE(said.find("(Calculating the LU decomposition reusing pivots.)"), std::string::npos) << said;
        EXPECT_EQ(said.find("pivots unsuccessful"), std::string::npos) << said;
        EXPECT_NE(said.find("(Beginning simulation for pass number 2 of a 2-pass simulation.)"), std::string::npos);
        d.expectSolved(2, errmes, d.cumcol);
        // The run's last pass deletes the pivot work file.
        EXPECT_EQ(d.call.pwkUnit, 0);
        EXPECT_FALSE(std::filesystem::exists(dir.file("run.pwk")));
    });
}

// What the driver keeps from pass to pass belongs to the records it is handed: two runs
// whose passes alternate, each with records of its own, each reuse their own pivots on
// their second pass (SP28 keeps them in those records, SP48 its pattern beside them).
TEST_F(PassSimulation, RunsWithRecordsOfTheirOwnEachReuseTheirOwnPivots)
{
    forEachSolver([&](bool sp48) {
        // Each run has sparse and simulation records of its own, while the options and the pass
        // tables are shared by both. The tables can be shared because the store is loaded again
        // before each pass.
        struct Run {
            std::string name;
            DriverPass d;
            SparseRecords sparse{};
            SimulationRecords simulation{};
            int32_t room = 0;
        };
        // The DriverPass values are built directly in the array elements, without a copy or a
        // move, so the views inside their calls stay right.
        Run runs[2] = {{"first", DriverPass(options, modelTables.pass, 17, 0, 2)},
                       {"second", DriverPass(options, modelTables.pass, 41, 0, 2)}};
        for (Run& r : runs) {
            r.d.call.USE48 = sp48;
            r.d.call.debg = v(debg);
            r.d.call.rhs.shockUnit = shockWorkFile(r.d.p.shocks, r.name + ".swk");
            r.d.call.pwkUnit = openUnformattedFile(dir.file(r.name + ".pwk"), "PWKUN ");
            r.room = 4 * r.d.p.full.entries() + 10 * r.d.p.n;
        }
        // The order is first run pass 1, second run pass 1, first run pass 2, second run pass 2.
        // The other run's pass thus always lies between the two passes of one run, and anything
        // kept outside the records would be overwritten.
        for (int32_t pass = 1; pass <= 2; ++pass)
            for (Run& r : runs) {
                SCOPED_TRACE(r.name + " run, pass " + std::to_string(pass));
                if (pass == 2) r.d.changeValues();
                r.d.load(r.room, errmes);
                r.d.call.pass = pass;
                const size_t mark = terminal.text().size();
                yqsim(r.sparse, r.simulation, r.d.call, errmes);
                ASSERT_FALSE(errmes.failed()) << errmes.str() << terminalSince(mark);
                const std::string said = terminalSince(mark);
                // Both sides are truth values: the message about reusing pivots must appear on
                // pass 2 and must be missing on pass 1.
                EXPECT_EQ(said.find("reusing pivots") != std::string::npos, pass == 2) << said;
                EXPECT_EQ(said.find("pivots unsuccessful"), std::string::npos) << said;
                r.d.expectSolved(pass, errmes, r.d.cumcol);
            }
    });
}

TEST_F(PassSimulation, AStoreTooSmallGrowsAndThePassIsRedone)
{
    forEachSolver([&](bool sp48) {
        records.nwnz2.reset();
        DriverPass d(options, modelTables.pass, 5, 1, 1);
        options.yqpf1.NRP = 0;
        options.yq48or.on = sp48 ? 1 : 0;  // the original SP48 routines do not enlarge the store themselves
        d.call.USE48 = sp48;
        debg[94] = 1;  // DEBG(95): the memory available around the reallocation
        d.call.debg = v(debg);
        d.call.rhs.shockUnit = shockWorkFile(d.p.shocks);
        const int32_t lhsnz = d.p.lhs().entries();
        // The store is given just enough to begin: all entries of the full matrix, or twice the
        // entries of the LHS if that is more. The factors do not fit, which forces the growth.
        d.load(std::max(d.p.full.entries(), 2 * lhsnz), errmes);
        d.call.TOTNZ = 0;
        // The length is noted after loading, because load allocates the arrays and an earlier
        // value would say nothing about growth during the pass.
        const int32_t before = modelTables.pass.lhs.yqmnz.MMNZ1;
        yqsim(records, simulation, d.call, errmes);
        ASSERT_TRUE(errmes.ok()) << errmes.str() << terminal.text();
        EXPECT_GT(modelTables.pass.lhs.yqmnz.MMNZ1, before);
        EXPECT_NE(terminal.text().find("(Redoing simulation with MMNZ allocation number 1.)"), std::string::npos)
            << terminal.text();
        for (const std::string when : {"before", "after"})
            EXPECT_NE(terminal.text().find(" " + when + " reallocation of MMNZ,MMNZ1.)"), std::string::npos) << when;
        d.expectSolved(1, errmes, d.cumcol);
    });
}

// The descriptors of this process open on files in `folder`, named or not.
std::vector<std::string> filesOpenIn(const std::filesystem::path& folder)
{
    std::vector<std::string> open;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
        // The error-code form is used because a descriptor may vanish between listing and reading
        // the link; such a one is skipped instead of ending the test with an exception.
        std::error_code ec;
        const std::string target = std::filesystem::read_symlink(fd.path(), ec).string();
        // Searching backwards from position 0 matches just at the start, so this is a prefix test.
        // The added slash keeps a neighbouring folder whose name merely begins the same from
        // matching.
        if (!ec && target.rfind(folder.string() + "/", 0) == 0) open.push_back(target);
    }
    return open;
}

TEST_F(PassSimulation, APassRedoneInAGrownStoreStartsAgainFromTheFormedLhsWaitingOnAFileOfNoName)
{
    // The links under /proc show resolved paths, so the folder must be resolved too; otherwise a
    // symbolic link in the temporary path would make every comparison fail.
    const std::filesystem::path folder = std::filesystem::canonical(dir.path());
#ifdef O_TMPFILE
    // Support depends on the file system and not just on the headers, so one such file is opened
    // as a trial. A failure skips the test instead of failing it.
    const int probe = ::open(folder.c_str(), O_TMPFILE | O_RDWR, 0600);
#else
    const int probe = -1;
#endif
    if (probe < 0) GTEST_SKIP() << "the folder's file system gives no file of no name";
    ::close(probe);
    const std::filesystem::path before = std::filesystem::current_path();
    // A file without a name is made in the working directory, so the run is moved into the folder
    // that is watched.
    std::filesystem::current_path(folder);
    records.nwnz2.reset();
    DriverPass d(options, modelTables.pass, 5, 1, 1);
    options.yqpf1.NRP = 0;
    options.yq48or.on = 1;  // the original SP48 routines: a store too small redoes the pass
    d.call.USE48 = true;
    d.call.debg = v(debg);
    d.call.rhs.shockUnit = shockWorkFile(d.p.shocks);
    const int32_t lhsnz = d.p.lhs().entries();
    d.load(std::max(d.p.full.entries(), 2 * lhsnz), errmes);
    d.call.TOTNZ = 0;
    const auto kept = [&] {
        std::vector<std::filesystem::path> names;
        for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path());
        // The order in which a directory is listed is unspecified; without sorting, two equal
        // listings could compare as different.
        std::sort(names.begin(), names.end());
        return names;
    };
    // The listing is taken after the shock file was opened, so that file stands in both listings
    // and does not count as left over.
    const std::vector<std::filesystem::path> beforeRun = kept();
    yqsim(records, simulation, d.call, errmes);
    // The working directory is put back before any assertion, because a failed ASSERT leaves the
    // function at once and later tests would run in the wrong folder.
    std::filesystem::current_path(before);
    ASSERT_TRUE(errmes.ok()) << errmes.str() << terminal.text();
    EXPECT_NE(terminal.text().find("(Redoing simulation with MMNZ allocation number 1.)"), std::string::npos)
        << terminal.text();
    d.expectSolved(1, errmes, d.cumcol);
    // The file went with the decomposition: nothing of it is open or named in the folder.
    EXPECT_EQ(kept(), beforeRun);
    // Linux shows an unnamed file as a link target with a number sign before its inode number, so
    // a target with that sign would be such a file still open.
    for (const std::string& target : filesOpenIn(folder)) EXPECT_EQ(target.find('#'), std::string::npos) << target;
}

TEST_F(PassSimulation, LaterSolutionsFirstPassesAreSolvedOnTheFirstAndCopiedAfter)
{
    // Three solutions of two steps each are planned, with one subtotal. As all have the same
    // number of steps, the shares of their first passes are equal, and the reference for pass 1
    // serves for each of them.
    DriverPass d(options, modelTables.pass, 23, 1, 2, 3);
    options.yqpf1.NRP = 0;
    d.call.debg = v(debg);
    d.call.rhs.shockUnit = shockWorkFile(d.p.shocks);
    d.load(4 * d.p.full.entries() + 10 * d.p.n, errmes);
    yqsim(records, simulation, d.call, errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.str() << terminal.text();
    for (const std::string line : {" (Cumulative solution obtained.)", " (Second cumulative solution obtained.)",
                                   " (Third cumulative solution obtained.)"})
        EXPECT_NE(terminal.text().find(line), std::string::npos) << line;
    // Solution 2's first pass: copied, no decomposition.
    options.yqpf1.KMSTSL = 2;
    const size_t mark = terminal.text().size();
    yqsim(records, simulation, d.call, errmes);
    ASSERT_FALSE(errmes.failed()) << errmes.str();
    EXPECT_EQ(terminalSince(mark).find("LU decomposition"), std::string::npos);
    // Both columns, the total and the one subtotal, must equal the second solution's layer
    // exactly, since they are copied and not computed again.
    for (int32_t j = 1; j <= 2; ++j)
        for (int32_t r = 1; r <= d.p.n; ++r) EXPECT_EQ(d.cumcol(r, j), d.mstsol(r, j, 2));
    // expectSolved takes a two-dimensional view, so the layer of solution 2 is copied into an
    // array of that shape.
    Array<float, 2> second;
    second.allocate({d.p.n, 2});
    for (int32_t j = 1; j <= 2; ++j)
        for (int32_t r = 1; r <= d.p.n; ++r) second(r, j) = d.mstsol(r, j, 2);
    d.expectSolved(1, errmes, second);
}

// --- A pass whose store holds the LHS matrix as it is --------------------------------------

// The matrix m held in a store of `length` entries per array (exogenous columns already on
// the shock side), one variable "x" with a component per column, the right-hand side b = 1.
struct StoredLhs {
    // The matrix is kept in coordinate form as the reference for expectSolved. A test that changes
    // the store's values for a second pass has to change this member too.
    CoordMatrix m;
    std::vector<int32_t> colptr, rowptr;
    std::vector<int32_t> comps, counts, list{}, argCounts{0}, none{0};
    std::vector<float> rscal, cscal;
    TextArray varNames{15, 1};
    Array<float, 2> cumcol;
    Array<float, 3> mstsol;
    PassCall call;
    StoredLhs(OptionRecords& options, PassTables& tables, CoordMatrix matrix, int32_t length, VecView<int32_t> debg,
              Status& errmes)
        : m(std::move(matrix)), call(options, kNoComplementarityRun, tables)
    {
        const int32_t n = m.rows;
        colptr.assign(static_cast<size_t>(n) + 1, 0);
        rowptr.assign(static_cast<size_t>(n) + 1, 0);
        comps = counts = {n};
        rscal.assign(static_cast<size_t>(n), 1.0f);
        cscal.assign(static_cast<size_t>(n), 1.0f);
        varNames(1) = TextView("x");
        // The old store is dropped before the new one is allocated, so a second object built on
        // the same tables starts with arrays of its own length.
        tables.lhs.yqmnz = {};
        yqmnz::allmnz2(tables.lhs, "p", length, length, length, errmes);
        refill(m);
        // The array enters the pass as the right-hand side, filled with 1, and comes back holding
        // the solution. Tests with a second pass therefore fill it with 1 again.
        cumcol.allocate({n, 1}, 1.0f);
        mstsol.allocate({n, 1, 1});
        call.zvotl3 = true;
        call.n = call.ncol = n;
        call.TOTNZ = 0;
        call.colptr = v(colptr);
        call.rowptr = v(rowptr);
        call.nvar = 1;
        call.components = v(comps);
        // The component count and the endogenous count are both n, so the single variable is
        // wholly endogenous and the list of endogenous components can stay empty.
        call.endoCounts = v(counts);
        call.endoList = v(list);
        call.naming.columns = {1, varNames, v(comps), v(counts), v(list), v(argCounts), v(none)};
        call.cumcol = cumcol;
        call.mstsol = mstsol;
        call.rscal = v(rscal);
        call.cscal = v(cscal);
        call.rhs.zvotl3 = true;
        call.debg = debg;
        tables.simulation.MBNCOL = n;
    }
    // The store's entries refilled with `matrix` for the next pass (the arrays as the last
    // pass left them).
    void refill(const CoordMatrix& matrix)
    {
        // Only the entries of the given matrix are overwritten; the arrays keep the lengths the
        // last pass left them with. The caller must make sure that they still have room.
        YqmnzRecord& store = call.tables.lhs.yqmnz;
        for (int32_t k = 1; k <= matrix.entries(); ++k) {
            store.eqcoef(k) = static_cast<float>(matrix.val[static_cast<size_t>(k - 1)]);
            store.eqrow(k) = matrix.irn[static_cast<size_t>(k - 1)];
            store.eqcol(k) = matrix.jcn[static_cast<size_t>(k - 1)];
        }
        store.NZSTOR = matrix.entries();
    }
    // The solution of the pass against UMFPACK on A x = -b.
    void expectSolved() const
    {
        const CscMatrix A = toCsc(m);
        UmfpackSolver umf(A);
        ASSERT_TRUE(umf.analyse() && umf.factorize());
        // The right-hand side is 1 in each row and the system is A x = -b, hence -1 throughout.
        const std::vector<double> b(static_cast<size_t>(m.rows), -1.0);
        const std::vector<double> ref = umf.solve(b);
        std::vector<double> x(static_cast<size_t>(m.rows));
        for (int32_t i = 1; i <= m.rows; ++i) x[static_cast<size_t>(i - 1)] = cumcol(i, 1);
        const double be = backwardError(A, x, b);
        EXPECT_LT(be, 1e-5);
        EXPECT_LE(relativeError(x, ref), 10 * normInf(A) * umf.inverseNormInf() * std::max(be, 1e-7));
    }
};

// A random matrix in single precision with its duplicates summed (as the store is organised).
CoordMatrix randomLhs(int32_t n, int perRow, unsigned seed)
{
    // The values are rounded to single precision first, so that the reference matrix is built from
    // the numbers the solver sees. The conversion to columns then sums entries at the same place,
    // and the loop below turns its zero-based indices into one-based ones.
    const CscMatrix c = toCsc(roundedToFloat(randomSparse(n, perRow, seed)));
    CoordMatrix m;
    m.rows = m.cols = n;
    for (int j = 0; j < c.cols; ++j)
        for (int p = c.Ap[j]; p < c.Ap[j + 1]; ++p) m.add(c.Ai[p] + 1, j + 1, c.Ax[p]);
    return m;
}

// A random matrix of order 60 whose factors need more than twice its entries.
CoordMatrix fillingMatrix() { return randomLhs(60, 6, 41); }

TEST_F(PassSimulation, Sp28GrowsTheStoreFromItsKeptCopyAndSolves)
{
    const CoordMatrix m = fillingMatrix();
    // The store holds twice the entries, too little for the factors of this matrix. The options
    // are left as they were set up, in contrast to the test below that turns off what makes SP28
    // keep a copy.
    StoredLhs s(options, modelTables.pass, m, 2 * m.entries(), v(debg), errmes);
    s.call.USE48 = false;
    yqsim(records, simulation, s.call, errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.str() << terminal.text();
    EXPECT_NE(terminal.text().find("(Redoing simulation with MMNZ allocation number 1.)"), std::string::npos);
    s.expectSolved();
}

TEST_F(PassSimulation, WithMemorySharingALaterPassFindsRoomForTwiceItsLhs)
{
    options.yqpf1.NRP = 0;
    options.yqmemwf.shareMemory = 1;  // the analysis cuts the column indices to the LHS entries
    const CoordMatrix m = randomLhs(50, 4, 12);
    StoredLhs s(options, modelTables.pass, m, 8 * m.entries(), v(debg), errmes);
    s.call.passes = 2;
    yqsim(records, simulation, s.call, errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    // After pass 1 the column index array is shorter than twice the entries, which shows that the
    // sharing took effect and that pass 2 really begins with too little room.
    EXPECT_LT(modelTables.pass.lhs.yqmnz.MMNZ2, 2 * m.entries());
    s.refill(m);
    s.call.pass = 2;
    // The first pass left its solution in this array, so the right-hand side has to be set to 1
    // again.
    std::fill(&s.cumcol(1, 1), &s.cumcol(1, 1) + m.rows, 1.0f);
    yqsim(records, simulation, s.call, errmes);
    ASSERT_FALSE(errmes.failed()) << errmes.str() << terminal.text();
    s.expectSolved();
}

TEST_F(PassSimulation, AnEntryOutsideTheStoredPatternMeansAFreshDecomposition)
{
    forEachSolver([&](bool sp48) {
        const CoordMatrix first = randomLhs(40, 3, 19);
        StoredLhs s(options, modelTables.pass, first, 8 * first.entries(), v(debg), errmes);
        s.call.USE48 = sp48;
        s.call.passes = 2;
        // SP48 keeps its pivots on a work file, whereas SP28 keeps them in the records and needs
        // none.
        if (sp48) s.call.pwkUnit = openUnformattedFile(dir.file("run.pwk"), "PWKUN ");
        yqsim(records, simulation, s.call, errmes);
        ASSERT_TRUE(errmes.ok()) << errmes.str();
        // Pass 2: one entry where pass 1 had none.
        CoordMatrix second = first;
        const CscMatrix c = toCsc(first);
        // Starting from row 1, the loop looks for the first row without an entry in column 1. The
        // stored indices are zero-based, hence the comparison with row - 1.
        int32_t row = 1;
        while (std::find(c.Ai.begin() + c.Ap[0], c.Ai.begin() + c.Ap[1], row - 1) != c.Ai.begin() + c.Ap[1]) ++row;
        second.add(row, 1, 0.75);
        // The reference matrix is replaced together with the store, because expectSolved compares
        // against m.
        s.m = second;
        s.refill(second);
        s.call.pass = 2;
        std::fill(&s.cumcol(1, 1), &s.cumcol(1, 1) + first.rows, 1.0f);
        const size_t mark = terminal.text().size();
        yqsim(records, simulation, s.call, errmes);
        ASSERT_FALSE(errmes.failed()) << errmes.str() << terminalSince(mark);
        const std::string said = terminalSince(mark);
        // Each solver reports the failed reuse in its own words, but both must go on to a fresh
        // decomposition and still pass the check at the end.
        if (sp48) {
            EXPECT_NE(said.find("(Unable to reuse pivots - "), std::string::npos) << said;
        } else {
            EXPECT_NE(said.find("(For information only - reusing pivots unsuccessful. IFLAG ="), std::string::npos)
                << said;
            EXPECT_NE(said.find("simulation by recomputing the LU decomposition from scratch.)"), std::string::npos);
        }
        s.expectSolved();
    });
}

TEST_F(PassSimulation, ASolutionThreeTimesTheLastWarnsAndThePassGoesOn)
{
    forEachSolver([&](bool sp48) {
        // A full block of order 3 whose solution triples on pass 2 (zeros on the diagonal,
        // the same pattern, the pivots of pass 1 reused).
        CoordMatrix first;
        first.rows = first.cols = 3;
        for (int32_t j = 1; j <= 3; ++j)
            for (int32_t i = 1; i <= 3; ++i) first.add(i, j, i == j ? 4.0 : 1.0);
        // On pass 1 each row sums to 4 + 1 + 1 = 6, so each component of the solution is -1/6 and
        // the sum of absolute values is 0.5.
        StoredLhs s(options, modelTables.pass, first, 200, v(debg), errmes);
        s.call.USE48 = sp48;
        s.call.passes = 2;
        if (sp48) s.call.pwkUnit = openUnformattedFile(dir.file("run.pwk"), "PWKUN ");
        yqsim(records, simulation, s.call, errmes);
        ASSERT_TRUE(errmes.ok()) << errmes.str();
        CoordMatrix second = first;
        for (size_t k = 0; k < second.val.size(); ++k)
            if (second.irn[k] == second.jcn[k]) second.val[k] = 0.0;
        s.m = second;
        s.refill(second);
        s.call.pass = 2;
        std::fill(&s.cumcol(1, 1), &s.cumcol(1, 1) + 3, 1.0f);
        const size_t mark = terminal.text().size();
        yqsim(records, simulation, s.call, errmes);
        // The status is a warning and not a failure, so the solution is still there and is checked
        // at the end.
        EXPECT_EQ(errmes.trimmedStr(), "W-Variation in solutions between passes");
        const std::string said = terminalSince(mark);
        EXPECT_NE(said.find("(Calculating the LU decomposition reusing pivots.)"), std::string::npos) << said;
        EXPECT_NE(said.find("on pass 2 is 1.5000000"), std::string::npos) << said;
        EXPECT_NE(said.find("while this sum was 0.50000000 on the previous pass."), std::string::npos);
        s.expectSolved();
    });
}

TEST_F(PassSimulation, Sp28WithoutAKeptCopyCannotGrowTheStore)
{
    // With all three options off SP28 keeps no copy of the LHS. The decomposition has overwritten
    // the store, so there is nothing to start again from and the pass ends with advice on the
    // lengths.
    options.yqpf1.NRP = options.yqpf1.NIR = options.yqpf1.NWE = 0;
    const CoordMatrix m = fillingMatrix();
    StoredLhs s(options, modelTables.pass, m, 2 * m.entries(), v(debg), errmes);
    s.call.USE48 = false;
    yqsim(records, simulation, s.call, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-Must increase MMNZ or MMNZ1");
    EXPECT_NE(terminal.text().find("You need to increase MMNZ and MMNZ1 to at least"), std::string::npos);
    EXPECT_NE(terminal.text().find("software would increase these automatically for you"), std::string::npos);
}

TEST_F(PassSimulation, StopsBeforeAnyDecomposition)
{
    struct Case {
        std::string name;
        int32_t debugSwitch;
        bool transpose, emptyRow;
        std::string status;
    };
    const std::vector<Case> cases = {
        {"timing test of the transpose", 177, true, false, "E-LUDecomposeTranspose must not be true when DEBG(177) is set"},
        {"empty row", 0, false, true, "E-One row or column of LHS Matrix has no entries"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        errmes.clear();
        std::vector<int32_t> d(200, 0);
        // Switch 177 sits at index 176; a case with 0 sets no switch.
        if (c.debugSwitch != 0) d[static_cast<size_t>(c.debugSwitch - 1)] = 1;
        CoordMatrix m = randomLhs(20, 3, 8);
        if (c.emptyRow)  // row 7's entries move to row 8
            for (int32_t& r : m.irn) r = r == 7 ? 8 : r;
        StoredLhs s(options, modelTables.pass, m, 8 * m.entries(), v(d), errmes);
        s.call.transpose = c.transpose;
        yqsim(records, simulation, s.call, errmes);
        EXPECT_EQ(errmes.trimmedStr(), c.status);
        EXPECT_EQ(terminal.text().find("[Calling SP48AG.]"), std::string::npos);
        TearDown();
    }
}

TEST_F(PassSimulation, LhsListingAndBlockInformation)
{
    forEachSolver([&](bool sp48) {
        options.yqpf1.NRP = 0;
        std::vector<int32_t> d(200, 0);
        d[1] = d[101] = d[169] = 1;  // DEBG(2), DEBG(102), DEBG(170)
        const CoordMatrix m = randomLhs(60, 2, 5);
        // The matrix is sparse, with about two entries per row, so that it falls into several
        // diagonal blocks worth listing. The store is made large to keep growth out of this test.
        StoredLhs s(options, modelTables.pass, m, 40 * m.entries(), v(d), errmes);
        s.call.USE48 = sp48;
        yqsim(records, simulation, s.call, errmes);
        ASSERT_TRUE(errmes.ok()) << errmes.str() << terminal.text();
        const std::string said = terminal.text();
        const std::vector<std::string> lines = {
            "LHSNZ=" + std::to_string(m.entries()) + ", TOTROW=60. Nonzeros in LHS follow in order EQCOEF,EQROW,EQCOL.",
            "[Information about diagonal and off-diagonal blocks.] ----", " Diagonal blocks end at rows:",
            "[End of info about diagonal and off-diagonal blocks.] ----"};
        for (const std::string& line : lines)
            EXPECT_NE(said.find(line), std::string::npos) << line << said;
        // SP28 keeps every block of the block triangular form, SP48 joins neighbouring blocks
        // of order 1 into triangular ones: both find the largest block BTF finds.
        const BtfSummary btf = btfReference(toCsc(m));
        // The expected order is computed by the reference and not written down, so the test does
        // not depend on the random matrix drawn.
        const std::string largest = std::to_string(*std::max_element(btf.blockSizes.begin(), btf.blockSizes.end()));
        if (sp48) {
            EXPECT_NE(said.find("(Largest non-triangular diag block is of order " + largest + ".)"), std::string::npos);
            EXPECT_NE(said.find("nonzeros in triangular digaonal blocks and"), std::string::npos);
        } else {
            EXPECT_NE(said.find("There are " + std::to_string(btf.blockSizes.size()) + " diagonal blocks."),
                      std::string::npos)
                << said;
            EXPECT_NE(said.find("(Largest diagonal block is of order " + largest + "."), std::string::npos);
        }
        s.expectSolved();
    });
}

TEST_F(PassSimulation, Sp48DiagnosticsGoToTheLogUnderDebugSwitches49And50)
{
    // Each switch is tried alone with its own log file, so that the lines found cannot come from
    // the other switch.
    for (const int32_t debugSwitch : {49, 50}) {
        SCOPED_TRACE(debugSwitch);
        SetUp();
        errmes.clear();
        options.yqpf1.NRP = 0;
        std::vector<int32_t> d(200, 0);
        d[static_cast<size_t>(debugSwitch - 1)] = 1;
        const CoordMatrix m = randomLhs(30, 3, 7);
        StoredLhs s(options, modelTables.pass, m, 8 * m.entries(), v(d), errmes);
        const std::string logName = dir.file("run" + std::to_string(debugSwitch) + ".log");
        zkslog(true, openTextFile(logName), 'l', errmes);
        yqsim(records, simulation, s.call, errmes);
        ASSERT_TRUE(errmes.ok()) << errmes.str();
        s.expectSolved();
        // Logging is turned off and all units are closed before the file is read; otherwise lines
        // still in a buffer could be missing from the text.
        zkslog(false, 0, 'n', errmes);
        unitio::closeAll();
        const std::string log = testing_support::readText(logName);
        for (const std::string line : {" Entering SP48A with M =", " Leaving SP48A with", " Leaving SP48B with"})
            EXPECT_NE(log.find(line), std::string::npos) << line;
        TearDown();
    }
    // Without a log the switches print nothing.
    SetUp();
    errmes.clear();
    std::vector<int32_t> d(200, 0);
    // Switch 49 is on again but no log has been opened in this round. The pass must succeed and
    // keep the solver's lines off the terminal.
    d[48] = 1;
    const CoordMatrix m = randomLhs(30, 3, 7);
    StoredLhs s(options, modelTables.pass, m, 8 * m.entries(), v(d), errmes);
    yqsim(records, simulation, s.call, errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    EXPECT_EQ(terminal.text().find("Entering SP48A"), std::string::npos);
}

TEST_F(PassSimulation, TheOlhFileOfDebugSwitch54IsGoneAfterTheReusedFactorization)
{
    const std::filesystem::path before = std::filesystem::current_path();
    // The file made under this switch goes to the working directory, so the scratch folder is made
    // the working directory for both passes.
    std::filesystem::current_path(dir.path());
    std::vector<int32_t> d(200, 0);
    d[53] = 1;  // DEBG(54)
    const CoordMatrix m = randomLhs(40, 3, 23);
    StoredLhs s(options, modelTables.pass, m, 8 * m.entries(), v(d), errmes);
    s.call.passes = 2;
    s.call.pwkUnit = openUnformattedFile(dir.file("run.pwk"), "PWKUN ");
    yqsim(records, simulation, s.call, errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    // The same matrix is loaded again, so the reused pivots fit and the second pass follows the
    // path without a failure.
    s.refill(m);
    s.call.pass = 2;
    std::fill(&s.cumcol(1, 1), &s.cumcol(1, 1) + m.rows, 1.0f);
    const size_t mark = terminal.text().size();
    yqsim(records, simulation, s.call, errmes);
    // The directory is restored before the assertions, since a failed one would return and leave
    // the process in the scratch folder.
    std::filesystem::current_path(before);
    ASSERT_TRUE(errmes.ok()) << errmes.str() << terminalSince(mark);
    EXPECT_NE(terminalSince(mark).find("(Calculating the LU decomposition reusing pivots.)"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.file(runWorkName("yqxxx", ".olh"))));
    s.expectSolved();
}

TEST_F(PassSimulation, AfterAFailedReuseTheOlhFileHoldsTheLhsTheDecompositionStartsAgainFrom)
{
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    std::vector<int32_t> d(200, 0);
    d[53] = 1;  // DEBG(54)
    CoordMatrix first;
    first.rows = first.cols = 3;
    for (int32_t j = 1; j <= 3; ++j)
        for (int32_t i = 1; i <= 3; ++i) first.add(i, j, i == j ? 4.0 : 1.0);
    StoredLhs s(options, modelTables.pass, first, 200, v(d), errmes);
    s.call.passes = 2;
    s.call.pwkUnit = openUnformattedFile(dir.file("run.pwk"), "PWKUN ");
    yqsim(records, simulation, s.call, errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    // Pass 2: the same pattern, every value 1: the reused pivots cannot serve (nor can any).
    CoordMatrix second = first;
    // All nine entries equal to 1 give a matrix of rank 1, so the reuse fails and the fresh
    // decomposition cannot succeed either. For this reason the final status is not asserted, only
    // the messages on the way.
    std::fill(second.val.begin(), second.val.end(), 1.0);
    s.refill(second);
    s.call.pass = 2;
    const size_t mark = terminal.text().size();
    yqsim(records, simulation, s.call, errmes);
    std::filesystem::current_path(before);
    const std::string said = terminalSince(mark);
    EXPECT_NE(said.find("(For information only - reusing pivots unsuccessful. INFO(1) ="), std::string::npos) << said;
    // This message would mean that the LHS read back did not match the matrix expected; its
    // absence shows that the new start was made from the right entries.
    EXPECT_EQ(said.find("is not in matrix 2"), std::string::npos) << said;
    EXPECT_FALSE(std::filesystem::exists(dir.file(runWorkName("yqxxx", ".olh"))));
    EXPECT_NE(said.find("[Calling SP48AG.]"), std::string::npos) << said;  // analysed afresh
}

TEST_F(PassSimulation, WithMemorySharingTheSimulationWorkSetWaitsOnItsFileDuringThePass)
{
    // The SIMWK group shared on its own work file, with values to come back.
    int32_t unit = 0, opened = 0;
    zkunit("new", unit, errmes);
    opflpn(unit, dir.file("simwk.wrk"), "new", "unformatted", opened, errmes);
    ASSERT_TRUE(opened != 0 && errmes.ok()) << errmes.str();
    // The entry for this group of arrays names the unit just opened, so the group can be written
    // out to make room and read back afterwards.
    modelTables.pass.sharing[kSIMWK] = {1, 1, {}, unit};
    options.yqmemwf.shareMemory = 1;
    options.yqpf1.NRP = 0;
    DriverPass d(options, modelTables.pass, 31, 1, 1);
    modelTables.pass.simulation.TBCOL = 3;
    modelTables.pass.simulation.TOTCOL = d.p.ncol;
    modelTables.pass.simulation.MMNROW = d.p.n;
    // The arrays of the group are allocated before values are put into them; they have to exist
    // for the pass to write them out.
    zvinc5::allbnc(modelTables.pass.simulation, d.p.n, errmes);
    zvinc5::allmnc(modelTables.pass.closure, modelTables.pass.simulation, d.p.ncol, errmes);
    zvinc5::alllva(modelTables.pass.simulation, 1, true, errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    // The values are 0.5, 1.0 and 1.5, and the map holds 7 times the column. The last element of
    // each array is checked afterwards, so a group cut short on the file would be noticed.
    for (int32_t i = 1; i <= 3; ++i) modelTables.pass.simulation.endsol(i) = 0.5f * static_cast<float>(i);
    for (int32_t c = 1; c <= d.p.ncol; ++c) modelTables.pass.closure.lhsmap(c) = 7 * c;
    d.call.SCALEQ = true;
    // Empty views stand in place of the vectors of DriverPass. After the pass the allocated
    // factors must have been given back, which the check for size 1 below expresses.
    d.call.rscal = d.call.cscal = {};  // the pass scales in factors allocated for it
    d.call.debg = v(debg);
    d.call.rhs.shockUnit = shockWorkFile(d.p.shocks);
    d.load(4 * d.p.full.entries() + 10 * d.p.n, errmes);
    yqsim(records, simulation, d.call, errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.str() << terminal.text();
    d.expectSolved(1, errmes, d.cumcol);
    EXPECT_EQ(modelTables.pass.simulation.rscal.size(), 1);
    EXPECT_GT(unitio::fileSize(unit), 0);  // written out and read back
    EXPECT_EQ(modelTables.pass.simulation.endsol(3), 1.5f);
    EXPECT_EQ(modelTables.pass.closure.lhsmap(d.p.ncol), 7 * d.p.ncol);
}

// The terminal file of a death test's child: named after the parent process, which runs
// the child as a new process of the test program.
std::string timingTerminal(int parent)
{
    return (std::filesystem::temp_directory_path() / ("vask_pass_timing_" + std::to_string(parent) + ".txt")).string();
}

TEST_F(PassSimulation, TimingTheDecompositionsReportsSixAndEndsThePassWithAStop)
{
    // In this style the child is a new process that runs this test again up to the statement
    // below. It shares no memory with the parent, so its output has to travel through a file.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const CoordMatrix m = randomLhs(40, 3, 6);
    EXPECT_EXIT(
        {
            unitio::setTerminalOutput(std::fopen(timingTerminal(getppid()).c_str(), "w"));
            zkssil(false);  // the stop reads the silent flag as a started run has it
            std::vector<int32_t> d(200, 0);
            d[176] = 1;  // DEBG(177)
            Status s;
            StoredLhs lhs(options, modelTables.pass, m, 40 * m.entries(), v(d), s);
            yqsim(records, simulation, lhs.call, s);
            // The timing ends the run as a failure does, so that nothing it made is kept.
            std::exit(s.trimmedStr() == "E-Stopped after timing the LU decompositions" ? 0 : 3);
        },
        testing::ExitedWithCode(0), "");
    // The child named the file after its parent, which is this process, so both sides arrive at
    // the same path.
    const std::string file = timingTerminal(getpid());
    const std::string said = testing_support::readText(file);
    // The file lies outside the scratch folder and is removed here, before the checks, so that it
    // goes away even when one of them fails.
    std::filesystem::remove(file);
    const std::vector<std::string> lines = {
        "Setting TestLUAlternatives true", "Comparing CPU times for LU decomposing LHS matrix",
        "---> LU decomposing LHS using SP48", "---> LU decomposing transpose of LHS using SP28",
        "---> LU decomposing transpose of LHS using SP48 and Markowitz pivots", "CPU for LU decomp of LHS using SP48 was",
        "Min value of MMNZ1=MMNZ2 is", "CPU for LU decomp of transpose via SP48 and Markowitz was",
        "%% Debug option 177 times the LU decompositions and"};
    EXPECT_EQ(said.find("fatal error"), std::string::npos) << said;
    for (const std::string& line : lines) EXPECT_NE(said.find(line), std::string::npos) << line << "\n" << said;
}

// --- LU files ----------------------------------------------------------------------------

// A file opened on a new unit of the unit table.
int32_t openOn(const std::string& path, unitio::Disposition disposition, Status& errmes)
{
    // The unit number is taken from the table first and the file is opened on it afterwards. A
    // failed open is recorded as a test failure, but the unit is returned all the same.
    int32_t unit = 0;
    FText<6> desc("      ");
    zkuni2("new", unit, desc, errmes);
    unitio::OpenOptions o;
    o.form = unitio::Form::Unformatted;
    o.disposition = disposition;
    EXPECT_EQ(unitio::open(unit, path, o), unitio::kOk);
    return unit;
}

// A new LU file of the plain-record form, headed as the closure step heads it.
int32_t headedLuFile(const std::string& path, Status& errmes)
{
    // The creation record, the file type and the version are written in this order. The pass then
    // adds the decomposition behind them, so the unit is returned open.
    const int32_t unit = openOn(path, unitio::Disposition::New, errmes);
    wrcref(unit, "pass test", "header", errmes);
    FText<2> wt("4b");
    zkflwt("wr", unit, wt, errmes);
    int32_t version = 1;
    putiv(unit, "XXVN", vecView(&version, 1), 1, 1, 1, 1, "LU file Version number", errmes);
    return unit;
}

// A new Equations file ("ha") holding a column-sorted system: values a, rows irn and the
// pointers of ncol columns, those of the variables with these component counts.
int32_t equationsFile(const std::string& path, int32_t nrow, std::vector<int32_t> components, std::vector<float> a,
                      std::vector<int32_t> irn, std::vector<int32_t> colptr, Status& errmes)
{
    const int32_t unit = openOn(path, unitio::Disposition::New, errmes);
    FText<2> type("ha");
    zkflwt("wr", unit, type, errmes);
    const int32_t nvar = static_cast<int32_t>(components.size()), nnz = static_cast<int32_t>(a.size());
    // There is one pointer more than there are columns. The last pointer is one past the final
    // entry, for example 7 for six entries.
    const int32_t ncol = static_cast<int32_t>(colptr.size()) - 1;
    TextArray names(15, nvar);
    // The names v1, v2 and so on are those DriverPass gives its variables, so a file written with
    // its component counts fits that run.
    for (int32_t k = 1; k <= nvar; ++k) names(k) = TextView("v" + std::to_string(k));
    wreq4(unit, "ha", "model", 1, "pass test", nvar, nvar, names, v(components), nrow, nnz, nnz, v(a), v(irn), ncol, ncol,
          v(colptr), errmes);
    EXPECT_TRUE(errmes.ok()) << errmes.str();
    return unit;
}

// The Equations file of a run whose LHS matrix is m (one variable, every column endogenous).
int32_t equationsFileOf(const std::string& path, const CoordMatrix& m, Status& errmes)
{
    const CscMatrix c = toCsc(m);
    std::vector<float> a(c.Ax.begin(), c.Ax.end());
    std::vector<int32_t> irn, colptr;
    // The column form counts from 0 and the file from 1, so both the rows and the pointers are
    // raised by one.
    for (int r : c.Ai) irn.push_back(r + 1);
    for (int p : c.Ap) colptr.push_back(p + 1);
    return equationsFile(path, m.rows, {m.cols}, a, irn, colptr, errmes);
}

TEST_F(PassSimulation, APassReadFromAnLuFileIsBitIdenticalToThePassThatWroteIt)
{
    for (bool sp48 : {true, false})
        for (bool scaled : {false, true}) {
            SCOPED_TRACE(std::string(sp48 ? "sp48" : "sp28") + (scaled ? " scaled" : ""));
            SetUp();
            errmes.clear();
            options.yqpf1.NRP = 0;
            const std::string path = dir.file(std::string("run") + (sp48 ? "48" : "28") + (scaled ? "s" : "") + ".lu4");
            const CoordMatrix m = randomLhs(40, 4, 9);
            StoredLhs writer(options, modelTables.pass, m, 8 * m.entries(), v(debg), errmes);
            writer.call.USE48 = sp48;
            writer.call.SCALEQ = scaled;
            writer.call.newLuUnit = headedLuFile(path, errmes);
            yqsim(records, simulation, writer.call, errmes);
            ASSERT_TRUE(errmes.ok()) << errmes.str() << terminal.text();
            EXPECT_EQ(writer.call.newLuUnit, 0);
            EXPECT_NE(terminal.text().find("New LU file is"), std::string::npos);
            writer.expectSolved();

            // What the writer left in memory is cleared, so the reader can get the decomposition
            // from the file alone.
            simulation.passDriver.reset();
            records.nwnz.reset();
            records.nwnz2.reset();
            records.sgnz2.reset();
            options.yqpf1.USOEBC = 1;
            StoredLhs reader(options, modelTables.pass, m, 8 * m.entries(), v(debg), errmes);
            reader.call.USE48 = sp48;
            // The reader asks for the opposite scaling. The decomposition belongs to the scaled or
            // unscaled matrix as written, so the setting in the file has to win and is put back
            // into the call.
            reader.call.SCALEQ = !scaled;  // the file's scaling is taken, with a message
            reader.call.oldLuUnit = openOn(path, unitio::Disposition::Old, errmes);
            reader.call.equationsUnit = equationsFileOf(path + ".eq4", m, errmes);
            const size_t mark = terminal.text().size();
            yqsim(records, simulation, reader.call, errmes);
            ASSERT_TRUE(errmes.ok()) << errmes.str() << terminalSince(mark);
            EXPECT_EQ(reader.call.SCALEQ, scaled);
            EXPECT_NE(terminalSince(mark).find(scaled ? "(Will scale the equations since this was done when producing"
                                                      : "(Will not scale the equations since this happened when"),
                      std::string::npos)
                << terminalSince(mark);
            EXPECT_EQ(terminalSince(mark).find("[Calling SP48AG.]"), std::string::npos);
            EXPECT_EQ(reader.call.oldLuUnit, 0);  // closed: no automatic accuracy
            // The comparison is exact, not within a tolerance: the same factors applied to the
            // same right-hand side must give the same bits.
            for (int32_t i = 1; i <= m.rows; ++i) EXPECT_EQ(reader.cumcol(i, 1), writer.cumcol(i, 1)) << i;
            TearDown();
        }
}

TEST_F(PassSimulation, AnLuFileFromTheOtherSolverIsRefused)
{
    forEachSolver([&](bool sp48) {
        options.yqpf1.NRP = 0;
        const std::string path = dir.file(std::string("other") + (sp48 ? "48" : "28") + ".lu4");
        const CoordMatrix m = randomLhs(30, 3, 4);
        StoredLhs writer(options, modelTables.pass, m, 8 * m.entries(), v(debg), errmes);
        writer.call.USE48 = sp48;
        writer.call.newLuUnit = headedLuFile(path, errmes);
        yqsim(records, simulation, writer.call, errmes);
        ASSERT_TRUE(errmes.ok()) << errmes.str();

        simulation.passDriver.reset();
        records.nwnz.reset();
        records.nwnz2.reset();
        records.sgnz2.reset();
        options.yqpf1.USOEBC = 1;
        StoredLhs reader(options, modelTables.pass, m, 8 * m.entries(), v(debg), errmes);
        // The reader uses the other solver, so the two rounds cover both directions. No Equations
        // file is given, because the refusal comes before one is needed.
        reader.call.USE48 = !sp48;
        reader.call.oldLuUnit = openOn(path, unitio::Disposition::Old, errmes);
        yqsim(records, simulation, reader.call, errmes);
        EXPECT_EQ(errmes.trimmedStr(), sp48 ? "E-LU from SP48 but asked to use SP28" : "E-LU from SP28 but asked to use SP48");
        EXPECT_NE(terminal.text().find(sp48 ? "Old LU file comes from SP48. So please remove"
                                            : "Old LU file comes from SP28. So please add"),
                  std::string::npos);
    });
}

TEST_F(PassSimulation, AnLuFileOfAnotherLhsIsRefused)
{
    options.yqpf1.NRP = 0;
    const std::string path = dir.file("small.lu4");
    const CoordMatrix m = randomLhs(30, 3, 4);
    StoredLhs writer(options, modelTables.pass, m, 8 * m.entries(), v(debg), errmes);
    writer.call.newLuUnit = headedLuFile(path, errmes);
    yqsim(records, simulation, writer.call, errmes);
    ASSERT_TRUE(errmes.ok()) << errmes.str();
    simulation.passDriver.reset();
    records.nwnz.reset();
    records.nwnz2.reset();
    records.sgnz2.reset();
    options.yqpf1.USOEBC = 1;
    // The order is 30 as before, but four entries are drawn per row where the written matrix had
    // three. The number of rows agrees and the count of nonzeros gives the difference away.
    const CoordMatrix other = randomLhs(30, 4, 4);
    StoredLhs reader(options, modelTables.pass, other, 8 * other.entries(), v(debg), errmes);
    reader.call.oldLuUnit = openOn(path, unitio::Disposition::Old, errmes);
    reader.call.equationsUnit = equationsFileOf(dir.file("other.eq4"), other, errmes);
    yqsim(records, simulation, reader.call, errmes);
    EXPECT_EQ(errmes.trimmedStr(), "E-LHSNZ mismatch on LU file");
}

// --- A repeated first pass ----------------------------------------------------------------

// The EWK work file holding the fixture's full matrix as (value, row, column) records, in
// reverse order; `missing` records fewer than its entries.
int32_t ewkFileOf(const std::string& path, const PassFixture& p, int32_t missing, Status& errmes)
{
    const int32_t unit = openOn(path, unitio::Disposition::New, errmes);
    // The loop runs down from the last entry to index `missing`, so the first entries of the
    // matrix are the ones left out. With 100 entries and 3 missing, 97 records are written. The
    // reverse order shows that the reader must sort them itself.
    for (int32_t k = p.full.entries() - 1; k >= missing; --k) {
        RecordWriter r;
        r.real(static_cast<float>(p.full.val[static_cast<size_t>(k)]));
        r.int32(p.full.irn[static_cast<size_t>(k)]).int32(p.full.jcn[static_cast<size_t>(k)]);
        EXPECT_EQ(unitio::writeRecord(unit, r.data().data(), r.size()), unitio::kOk);
    }
    return unit;
}

// A run with automatic accuracy on the model-like fixture: its first pass keeps the
// decomposition on the pivot work file for a repeat of the subinterval.
struct RepeatedPass {
    // The records are references to those of the fixture, so a fault case can clear them through
    // the fixture between two passes.
    SparseRecords& records;
    SimulationRecords& simulation;
    DriverPass d;
    int32_t room;
    CoordMatrix values;  // the first pass's full matrix
    RepeatedPass(PassSimulation& t, const std::string& dir, VecView<int32_t> debg, bool sp48, bool scaled,
                 Status& errmes)
        : records(t.records), simulation(t.simulation), d(t.options, t.modelTables.pass, 29, 1, 2)
    {
        d.call.USE48 = sp48;
        d.call.SCALEQ = scaled;
        d.call.automaticAccuracy = true;
        d.call.debg = debg;
        d.call.rhs.shockUnit = t.shockWorkFileFor(d.p.shocks);
        d.call.pwkUnit = openOn(dir + "/run.pwk", unitio::Disposition::New, errmes);
        room = 4 * d.p.full.entries() + 10 * d.p.n;
        // The original values are set aside because changeValues alters the fixture's matrix in
        // place.
        values = d.p.full;
        d.load(room, errmes);
    }
    // Pass `pass` of the solution on the first pass's matrix or, for pass 2, a changed one.
    void run(int32_t pass, Status& errmes)
    {
        // Each pass begins from the saved values. Pass 2 can then be run again later and gets the
        // same changed matrix, without the factors piling up.
        d.p.full = values;
        if (pass == 2) d.changeValues();
        d.load(room, errmes);
        d.call.pass = pass;
        yqsim(records, simulation, d.call, errmes);
    }
    // The first pass again with nothing in the store: its equations must come from a file.
    void repeatFirstPass(Status& errmes)
    {
        d.p.full = values;
        // The store is loaded normally first, since that also sets the column and row pointers.
        // Only the entries are wiped afterwards.
        d.load(room, errmes);
        YqmnzRecord& store = d.call.tables.lhs.yqmnz;
        // Values that are not numbers would spread into the solution, so any use of the old store
        // instead of the file would show at once.
        std::fill(store.eqcoef.data(), store.eqcoef.data() + store.MMNZ1, std::nanf(""));
        std::fill(store.eqrow.data(), store.eqrow.data() + store.MMNZ, 0);
        store.NZSTOR = 0;
        d.call.firstPassStored = true;
        d.call.pass = 1;
        yqsim(records, simulation, d.call, errmes);
    }
};

struct RepeatCase {
    std::string name;
    bool sp48, scaled, reuse, refine, fromEwk;
};

TEST_F(PassSimulation, ARepeatedFirstPassReadsItsDecompositionBackAndSolvesBitIdentically)
{
    const std::vector<RepeatCase> cases = {
        {"sp48 reusing pivots, Equations file", true, false, true, true, false},
        {"sp48 scaled, EWK file", true, true, false, true, true},
        {"sp48 scaled reusing pivots, EWK file", true, true, true, false, true},
        {"sp28 with the LHS copy, Equations file", false, false, false, true, false},
        {"sp28 scaled reusing pivots, EWK file", false, true, true, true, true},
        {"sp28 without a copy, Equations file", false, false, false, false, false},
    };
    for (const RepeatCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        errmes.clear();
        options.yqpf1.NRP = c.reuse ? 1 : 0;
        options.yqpf1.NIR = options.yqpf1.NWE = c.refine ? 1 : 0;
        // Pass 1 writes the decomposition that the repeat reads. The object is built after the
        // options are set, because they decide what is kept besides the factors.
        RepeatedPass r(*this, dir.path().string(), v(debg), c.sp48, c.scaled, errmes);
        // The first pass's equations as the run keeps them.
        DriverPass& d = r.d;
        if (c.fromEwk) {
            d.call.STRHNZ = d.p.full.entries();
            d.call.ewkUnit = ewkFileOf(dir.file("run.ewk"), d.p, 0, errmes);
        } else {
            d.call.equationsUnit = equationsFile(dir.file("run.eq4"), d.p.n, d.p.components, d.p.a, d.p.irn,
                                                 d.p.colptr, errmes);
        }
        r.run(1, errmes);
        ASSERT_TRUE(errmes.ok()) << errmes.str() << terminal.text();
        // There is one subtotal, so the result has two columns of n values lying one after the
        // other. They are copied because the following passes overwrite the array.
        const std::vector<float> first(&d.cumcol(1, 1), &d.cumcol(1, 1) + 2 * d.p.n);
        // A pass with other values comes in between and replaces the factors in memory, so the
        // repeat cannot succeed with what happens to be there.
        r.run(2, errmes);
        ASSERT_FALSE(errmes.failed()) << errmes.str() << terminal.text();

        // This flag tells the pass that the nonzeros are on the EWK file; without it the Equations
        // file is the source.
        d.call.nonzerosStored = c.fromEwk;
        d.call.passes = 2;
        const size_t mark = terminal.text().size();
        r.repeatFirstPass(errmes);
        ASSERT_TRUE(errmes.ok()) << errmes.str() << terminalSince(mark);
        const std::string said = terminalSince(mark);
        EXPECT_NE(said.find(" (Read LU decomposition from PWK file.)"), std::string::npos) << said;
        EXPECT_EQ(said.find("(Calculating the LU decomposition"), std::string::npos) << said;
        // Only SP28 has a copy of the LHS to read back, and only when refinement or reuse made it
        // keep one. The fourth and fifth cases expect the message, the sixth and the SP48 cases do
        // not.
        EXPECT_EQ(said.find(" (Read LHS from PWK file.)") != std::string::npos, !c.sp48 && (c.refine || c.reuse));
        for (int32_t j = 1; j <= 2; ++j)
            for (int32_t i = 1; i <= d.p.n; ++i)
                EXPECT_EQ(d.cumcol(i, j), first[static_cast<size_t>((j - 1) * d.p.n + i - 1)]) << i << " " << j;
        d.expectSolved(1, errmes, d.cumcol);

        // The next pass goes on from what was read, reusing its pivots when the run does.
        d.call.firstPassStored = d.call.nonzerosStored = false;
        const size_t next = terminal.text().size();
        r.run(2, errmes);
        ASSERT_FALSE(errmes.failed()) << errmes.str() << terminal.text();
        EXPECT_EQ(terminalSince(next).find("(Calculating the LU decomposition reusing pivots.)") != std::string::npos,
                  c.reuse)
            << terminalSince(next);
        d.expectSolved(2, errmes, d.cumcol);
        TearDown();
    }
}

// The function prepare spoils one thing between a good first pass and its repeat. The status is
// searched for as a part of the message, and an empty text in `said` is found in any output, so it
// adds no demand.
struct RepeatFault {
    std::string name;
    std::function<void(RepeatedPass&, Status&)> prepare;
    std::string status, said;
};

TEST_F(PassSimulation, ARepeatedFirstPassRefusesWhatItCannotUse)
{
    const std::vector<RepeatFault> faults = {
        {"decomposition of the other solver",
         [](RepeatedPass& r, Status&) { r.d.call.USE48 = false; }, "E-THEAD should be SP28", ""},
        {"no decomposition kept",
         [&](RepeatedPass& r, Status& e) {
             // A run without automatic accuracy reusing pivots keeps only the pivot records.
             simulation.passDriver.reset();
             records.nwnz.reset();
             records.nwnz2.reset();
             records.sgnz2.reset();
             r.d.call.automaticAccuracy = false;
             options.yqpf1.NRP = 1;
             r.run(1, e);
         },
         "E-No LU decomposition on PWK file", ""},
        {"EWK file shorter than its count",
         [&](RepeatedPass& r, Status& e) {
             r.d.call.nonzerosStored = true;
             r.d.call.STRHNZ = r.d.p.full.entries();
             r.d.call.ewkUnit = ewkFileOf(dir.file("short.ewk"), r.d.p, 3, e);
         },
         "E--END OF FILE DURING READ", "a read statement from unit EWKUN"},
        {"more stored nonzeros than the store holds",
         [&](RepeatedPass& r, Status& e) {
             r.d.call.nonzerosStored = true;
             // The count is one more than the length of the store, the smallest number that must
             // be refused.
             r.d.call.STRHNZ = r.room + 1;
             r.d.call.ewkUnit = ewkFileOf(dir.file("run.ewk"), r.d.p, 0, e);
         },
         "E-STRHNZ exceeds MMNZ", ""},
        {"Equations file of other variables",
         [&](RepeatedPass& r, Status& e) {
             r.d.load(r.room, e);  // the column pointers of the full matrix again
             // The file has the right matrix but describes it as one variable with all the
             // columns, where the run has six.
             r.d.call.equationsUnit = equationsFile(dir.file("other.eq4"), r.d.p.n, {r.d.p.ncol}, r.d.p.a, r.d.p.irn,
                                                    r.d.p.colptr, e);
         },
         "POSITION: 130", ""},
    };
    for (const RepeatFault& f : faults) {
        SCOPED_TRACE(f.name);
        SetUp();
        errmes.clear();
        options.yqpf1.NRP = 0;
        // All the faults start from SP48 without scaling. The first fault then asks for SP28 in
        // the repeat, which the heading on the file contradicts.
        RepeatedPass r(*this, dir.path().string(), v(debg), true, false, errmes);
        r.d.call.equationsUnit = equationsFile(dir.file("run.eq4"), r.d.p.n, r.d.p.components, r.d.p.a, r.d.p.irn,
                                               r.d.p.colptr, errmes);
        r.run(1, errmes);
        ASSERT_TRUE(errmes.ok()) << errmes.str();
        f.prepare(r, errmes);
        // The preparation itself must succeed; otherwise its error would be taken for the refusal
        // under test.
        ASSERT_TRUE(errmes.ok()) << errmes.str();
        const size_t mark = terminal.text().size();
        r.repeatFirstPass(errmes);
        EXPECT_NE(errmes.trimmedStr().find(f.status), std::string::npos) << errmes.str() << terminalSince(mark);
        EXPECT_NE(terminalSince(mark).find(f.said), std::string::npos) << terminalSince(mark);
        TearDown();
    }
}

// --- Structural singularity ----------------------------------------------------------------

// An LHS of order 4: columns 1 and 2 have entries only in row 1, so the structural rank is
// 3; with deficiency 2 columns 1 to 3 share row 1 (rank 2).
CoordMatrix singularMatrix(int32_t deficiency)
{
    CoordMatrix m;
    m.rows = m.cols = 4;
    // The first pattern has entries (1,1), (1,2), (2,3), (3,3), (3,4) and (4,4): columns 1 and 2
    // compete for row 1, so one stays unmatched. In the second, columns 1 to 3 compete for row 1
    // and column 4 alone holds rows 2 to 4.
    const std::vector<int32_t> rows = deficiency == 1 ? std::vector<int32_t>{1, 1, 2, 3, 3, 4}
                                                      : std::vector<int32_t>{1, 1, 1, 2, 3, 4};
    const std::vector<int32_t> cols = deficiency == 1 ? std::vector<int32_t>{1, 2, 3, 3, 4, 4}
                                                      : std::vector<int32_t>{1, 2, 3, 4, 4, 4};
    for (size_t k = 0; k < rows.size(); ++k) m.add(rows[k], cols[k], 1.0 + static_cast<double>(k));
    return m;
}

TEST_F(PassSimulation, AStructurallySingularLhsIsReportedWithTheRankBtfFinds)
{
    forEachSolver([&](bool sp48) {
        options.yqpf1.NRP = 0;
        StoredLhs s(options, modelTables.pass, singularMatrix(1), 200, v(debg), errmes);
        s.call.USE48 = sp48;
        const BtfSummary btf = btfReference(toCsc(s.m));
        yqsim(records, simulation, s.call, errmes);
        EXPECT_TRUE(errmes.failed());
        // The rank is taken from the reference decomposition; for this matrix it is 3, and the
        // text must then report a deficiency of 4 - 3 = 1.
        const std::string rank = "Structural rank is " + std::to_string(btf.structuralRank) +
                                 ". Hence rank deficiency is " + std::to_string(4 - btf.structuralRank) + ".";
        EXPECT_NE(terminal.text().find(rank), std::string::npos) << terminal.text();
        EXPECT_NE(terminal.text().find("to solve for variable \"Variable \"x\""), std::string::npos)
            << terminal.text();
        EXPECT_NE(terminal.text().find("would not be used."), std::string::npos) << terminal.text();
        EXPECT_NE(terminal.text().find("\"structurally singular solve modified equations = yes ;\""),
                  std::string::npos);
    });
}

// The first pass took 1/(steps x subintervals) of the shock; the one Euler pass that
// follows the modification solves the whole shock: its solution is that many times the
// solution of a one-step, one-subinterval run's.
TEST_F(PassSimulation, AModifiedSingularSystemGoesOnAsOneEulerPassForTheWholeShock)
{
    TextArray types{1, 1};
    types(1) = TextView("c");
    std::vector<int32_t> shocked{1}, steps{2, 4, 6};
    std::vector<float> shock(1);
    // The two calls differ in steps and subintervals. The options are rebuilt on each call because
    // the pass itself sets NMSTSL and NSUBIN to 1, and the next call needs them as planned.
    const auto solve = [&](int32_t stepsOfSolution, int32_t subintervals) {
        options = OptionRecords();
        options.yqpf1.NRP = 0;
        options.yqpf1.NMSTSL = 3;
        options.yqpf1.NSUBIN = subintervals;
        // This option allows the pass to modify the singular equations and go on instead of
        // stopping with the error.
        options.orsng(2) = 1;
        StoredLhs s(options, modelTables.pass, singularMatrix(1), 200, v(debg), errmes);
        const std::string name = "run" + std::to_string(stepsOfSolution);
        s.call.solutionUnit = openUnformattedFile(dir.file(name + ".sl4"));
        s.call.passes = stepsOfSolution + 1;
        s.call.automaticAccuracy = true;
        s.call.method = "gragg";
        PassRhsInput& in = s.call.rhs;
        in.nvar = 1;
        in.shockedCounts = v(shocked);
        in.cvctp = types;
        in.cvcnam = s.varNames;
        in.MMSHK = 1;
        in.shock = v(shock);
        in.shockUnit = shockWorkFile({8.0f}, name + ".swk");
        in.at.steps = stepsOfSolution;
        in.at.NS = subintervals;
        in.at.solutionSteps = v(steps);
        yqsim(records, simulation, s.call, errmes);
        EXPECT_FALSE(errmes.failed()) << errmes.str() << terminal.text();
        // Having modified the equations, the pass rewrites the plan in the caller's records:
        // Euler's method, one pass, one solution, one subinterval and no automatic accuracy.
        EXPECT_EQ(s.call.method.view().trimmedStr(), "euler");
        EXPECT_EQ(s.call.passes, 1);
        EXPECT_EQ(options.yqpf1.NMSTSL, 1);
        EXPECT_EQ(options.yqpf1.NSUBIN, 1);
        EXPECT_FALSE(s.call.automaticAccuracy);
        EXPECT_NE(terminal.text().find("Have modified the 1 equations above and will now"), std::string::npos);
        EXPECT_NE(terminal.text().find(" (Cumulative solution obtained.)"), std::string::npos);
        // The solution is copied out because the object that owns the array ends with this
        // function.
        return std::vector<float>(&s.cumcol(1, 1), &s.cumcol(1, 1) + s.m.rows);
    };
    const std::vector<float> whole = solve(1, 1), shared = solve(2, 2);
    ASSERT_EQ(shared.size(), whole.size());
    // The shared run planned 2 steps in 2 subintervals, so its first pass took a quarter of the
    // shock; the factor is 2 * 2 = 4.
    for (size_t i = 0; i < whole.size(); ++i) EXPECT_FLOAT_EQ(shared[i], 4.0f * whole[i]) << i;
}

TEST_F(PassSimulation, ALaterPassThatIsSingularStopsEvenWithTheOptionOn)
{
    options.yqpf1.NRP = 0;
    options.orsng(2) = 1;
    StoredLhs s(options, modelTables.pass, singularMatrix(2), 200, v(debg), errmes);
    // The pass number is set to 2 without a first pass having run. The modification belongs to the
    // first pass, so here the option must have no effect.
    s.call.pass = 2;
    s.call.passes = 2;
    yqsim(records, simulation, s.call, errmes);
    EXPECT_TRUE(errmes.failed());
    EXPECT_NE(terminal.text().find("Hence rank deficiency is 2."), std::string::npos) << terminal.text();
    EXPECT_NE(terminal.text().find("The following 2 equations would not be used."), std::string::npos);
    EXPECT_EQ(terminal.text().find("Have modified"), std::string::npos);
}

// --- The variation check ---------------------------------------------------------------------

TEST_F(PassSimulation, VariationBetweenPassesWarnsBeyondAFactorOfTwo)
{
    struct Case {
        float previous, current;
        bool warns;
    };
    // The limits are exclusive on both sides. From 10, the values 5 and 20 are exactly a factor of
    // two away and pass, while 4.9 and 20.1 do not. A previous sum of zero warns for any size,
    // here 0.5.
    const std::vector<Case> cases = {
        {10.0f, 4.9f, true}, {10.0f, 5.0f, false}, {10.0f, 20.0f, false}, {10.0f, 20.1f, true}, {0.0f, 0.5f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.previous) + " -> " + std::to_string(c.current));
        errmes.clear();
        std::vector<float> x{c.current / 2, -c.current / 2};  // the sum of absolute values is c.current
        float previous = c.previous;
        PassVariation pv;
        pv.n = 2;
        pv.pass = 2;
        int32_t before = 0, after = 0;
        // The number of warnings is read before and after, so the test sees the change made by
        // this call and is not disturbed by earlier cases.
        zkwrn("hm", before);
        passVariation(pv, v(x), previous, errmes);
        zkwrn("hm", after);
        // The current sum replaces the previous one through the reference, whether or not there
        // was a warning, ready for the next pass.
        EXPECT_EQ(previous, c.current);
        EXPECT_EQ(errmes.trimmedStr() == "W-Variation in solutions between passes", c.warns);
        EXPECT_EQ(after - before, c.warns ? 1 : 0);
    }
    // In the approximate run of a complementarity simulation a step that changed a state, or
    // that is not of the length the solution began with, is expected to vary.
    struct ComplementarityCase {
        bool stateChanged;
        double stepLength;
        bool warns;
    };
    for (const ComplementarityCase& c : std::vector<ComplementarityCase>{
             {false, 0.25, true}, {true, 0.25, false}, {false, 0.25 * 1.0002, false}, {false, 0.25 * 0.9998, false},
             {false, 0.25 * 1.00005, true}}) {
        SCOPED_TRACE(c.stepLength);
        errmes.clear();
        std::vector<float> x{3.0f};
        // The sum goes from 1 to 3, which would warn on an ordinary pass. A missing warning is
        // therefore due to the state or the step length.
        float previous = 1.0f;
        PassVariation pv;
        pv.n = 1;
        pv.pass = 2;
        pv.approximateComplementarity = true;
        pv.cplog9Second = c.stateChanged;
        // The length is compared with the starting 0.25 within a narrow margin: a relative
        // difference of 0.0002 in either direction counts as another length, while 0.00005 still
        // counts as the same.
        pv.stepLength = c.stepLength;
        pv.cpdbl3 = 0.25;
        passVariation(pv, v(x), previous, errmes);
        EXPECT_EQ(errmes.trimmedStr() == "W-Variation in solutions between passes", c.warns);
    }
    // Pass 1 never compares; a Newton pass reports its size and norm instead.
    std::vector<float> x{3.0f, 4.0f};
    // The sum of the vector is 7, far below half of 100, so the first call would warn if pass 1
    // were compared at all.
    float previous = 100.0f;
    PassVariation pv;
    pv.n = 2;
    errmes.clear();
    passVariation(pv, v(x), previous, errmes);
    EXPECT_TRUE(errmes.ok());
    pv.pass = 3;
    // For a Newton pass the size is 3 + 4 = 7 and the norm is the square root of 9 + 16, which is
    // 5.
    pv.passKind = 'n';
    pv.newtonCount = 2;
    pv.eulerSteps = 4;
    passVariation(pv, v(x), previous, errmes);
    EXPECT_TRUE(errmes.ok());
    EXPECT_NE(terminal.text().find("[After Newton correction number 2 after 4 Euler steps.]"), std::string::npos);
    EXPECT_NE(terminal.text().find("for Newton correction is"), std::string::npos) << terminal.text();
    EXPECT_NE(terminal.text().find("7.0000000."), std::string::npos);
    EXPECT_NE(terminal.text().find("The norm of this Newton correction vector is 5.0"), std::string::npos);
}

TEST_F(PassSimulation, NewtonCountRestartsOnAnOrdinaryPass)
{
    DriverPass d(options, modelTables.pass, 23, 0, 2, 2);
    options.yqpf1.NRP = 0;
    options.yqpf1.KMSTSL = 2;  // pass 1 of a later solution: copied, so the count alone is exercised
    d.call.debg = v(debg);
    d.call.newtonCount = 2;
    d.call.passKind = 'n';
    // Neither a store nor a shock file is set up, because a copied pass needs no equations. The
    // count goes from 2 to 3 on the Newton pass and back to 0 on the ordinary one.
    yqsim(records, simulation, d.call, errmes);
    EXPECT_EQ(d.call.newtonCount, 3);
    d.call.passKind = 'u';
    yqsim(records, simulation, d.call, errmes);
    EXPECT_EQ(d.call.newtonCount, 0);
}

}  // namespace

}  // namespace passsim_test
