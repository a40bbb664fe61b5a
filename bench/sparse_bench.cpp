// Times the analyse, factorize and solve of the system's SP48 routines, the
// analyse-factorize, refactorize and solve of its SP28 routines, and KLU and UMFPACK on
// the same matrices, given as Matrix Market files on the command line (default:
// every .mtx file of the shared matrices folder). Prints one line per matrix and solver
// with the times, the backward error and the entries in the factors, then the ratio of
// the system's total time to KLU's for each matrix (for SP28 the analyse-factorize and the
// solve, its refactorize being the step that a later pass repeats). "--large" adds a generated matrix of
// order 200000 with 1.5 million entries in small diagonal blocks (KLU's own search for the
// block form takes minutes on it, and UMFPACK, which does not seek that form, runs out of
// memory).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "phases/foundationslots.h"
#include "quietengine.h"
#include "sparse/mmio.h"
#include "sparse/sparse_reference.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Timing {
    double analyse = 0, factorize = 0, solve = 0;
    double total() const { return analyse + factorize + solve; }
};

struct Outcome {
    Timing time;
    double backwardError = NAN;
    double factorNonzeros = 0;
    bool ok = false;
};

// The SP28 figure set beside the others' totals: its analyse-factorize and its solve.
double sp28Total(const Outcome& o) { return o.time.analyse + o.time.solve; }

double seconds(const std::function<void()>& f)
{
    const Clock::time_point start = Clock::now();
    f();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Runs one solver's analyse, factorize and solve `rounds` times and keeps the fastest time
// of each phase. `run` does one round and returns false on failure.
Outcome measure(int rounds, const std::function<bool(Timing&, Outcome&)>& run)
{
    Outcome best;
    best.time = {1e300, 1e300, 1e300};
    for (int r = 0; r < rounds; ++r) {
        Timing t;
        Outcome o;
        if (!run(t, o)) return o;
        best.time.analyse = std::min(best.time.analyse, t.analyse);
        best.time.factorize = std::min(best.time.factorize, t.factorize);
        best.time.solve = std::min(best.time.solve, t.solve);
        best.backwardError = o.backwardError;
        best.factorNonzeros = o.factorNonzeros;
        best.ok = true;
    }
    return best;
}

// Enough rounds for about half a second, at least 3 and at most 50; a single round when
// one takes more than a second.
int roundsFor(double oneRound)
{
    if (oneRound > 1.0) return 1;
    return std::clamp(static_cast<int>(0.5 / std::max(oneRound, 1e-6)), 3, 50);
}

// Times one solver: a first round tells how many more make a stable figure.
Outcome timed(const std::function<Outcome(int)>& run)
{
    const Outcome first = run(1);
    if (!first.ok) return first;
    const int rounds = roundsFor(first.time.total());
    if (rounds == 1) return first;
    Outcome more = run(rounds);
    more.time.analyse = std::min(more.time.analyse, first.time.analyse);
    more.time.factorize = std::min(more.time.factorize, first.time.factorize);
    more.time.solve = std::min(more.time.solve, first.time.solve);
    return more;
}

Outcome runSp48(const CoordMatrix& a, const CscMatrix& c, const std::vector<double>& b, int rounds)
{
    return measure(rounds, [&](Timing& t, Outcome& o) {
        Sp48Solver sp(a);
        int32_t code = 0, info1 = 0;
        t.analyse = seconds([&] { code = sp.analyse(); });
        if (code < 0) return false;
        t.factorize = seconds([&] { code = sp.factorize(); });
        if (code < 0) return false;
        std::vector<double> x;
        t.solve = seconds([&] { x = sp.solve(b, 3, info1); });
        if (info1 < 0) return false;
        o.backwardError = backwardError(c, x, b);
        o.factorNonzeros = double(sp.factorNonzeros());
        return true;
    });
}

// SP28: analyse-factorize (in the analyse column), refactorize with the same values (in
// the factorize column) and one solve. The arrays are first grown to the lengths that
// suffice, so that each timed analyse-factorize is one call, as on a pass after the first.
Outcome runSp28(const CoordMatrix& a, const CscMatrix& c, const std::vector<double>& b, int rounds)
{
    std::vector<float> values(a.val.begin(), a.val.end());
    Sp28Solver sizing(a);
    sizing.analyse();
    return measure(rounds, [&](Timing& t, Outcome& o) {
        Sp28Solver sp(a, 0.1f, sizing.licn(), sizing.lirn());
        int32_t code = 0;
        t.analyse = seconds([&] { code = sp.analyse(); });
        if (code < 0 && code != -14) return false;
        t.factorize = seconds([&] { code = sp.refactorize(values); });
        if (code < 0 && code != -14) return false;
        std::vector<double> x;
        t.solve = seconds([&] { x = sp.solve(b); });
        o.backwardError = backwardError(c, x, b);
        o.factorNonzeros = double(sp.factorNonzeros());
        return true;
    });
}

// KLU or UMFPACK: the same three phases on the compressed-column matrix.
template <class Solver>
Outcome runReference(const CscMatrix& c, const std::vector<double>& b, int rounds)
{
    return measure(rounds, [&](Timing& t, Outcome& o) {
        Solver solver(c);
        bool ok = false;
        t.analyse = seconds([&] { ok = solver.analyse(); });
        if (!ok) return false;
        t.factorize = seconds([&] { ok = solver.factorize(); });
        if (!ok) return false;
        std::vector<double> x;
        t.solve = seconds([&] { x = solver.solve(b); });
        o.backwardError = backwardError(c, x, b);
        o.factorNonzeros = solver.factorNonzeros();
        return true;
    });
}

void printLine(const std::string& name, const char* solver, const Outcome& o)
{
    if (!o.ok) {
        std::printf("%-20s %-8s failed\n", name.c_str(), solver);
        return;
    }
    if (std::string(solver) == "SP28") {
        std::printf("%-20s %-8s anal+fact %8.6f  refactorize %8.6f  solve %10.6f  total %10.6f  berr %9.2e  factor nz "
                    "%11.0f\n",
                    name.c_str(), solver, o.time.analyse, o.time.factorize, o.time.solve, sp28Total(o),
                    o.backwardError, o.factorNonzeros);
        return;
    }
    std::printf("%-20s %-8s analyse %10.6f  factorize %10.6f  solve %10.6f  total %10.6f  berr %9.2e  factor nz %11.0f\n",
                name.c_str(), solver, o.time.analyse, o.time.factorize, o.time.solve, o.time.total(), o.backwardError,
                o.factorNonzeros);
}

struct Ratio {
    std::string name;
    double sp48, sp28;
};

}  // namespace

int main(int argc, char** argv)
{
    fillFoundationSlots();
    // The solve reports its refinement steps through the message engine.
    quietMessageEngine();
    std::vector<std::string> files;
    bool large = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--large") {
            large = true;
        } else {
            files.push_back(arg);
        }
    }
    if (files.empty() && !large) {
        files = matrixFiles((std::filesystem::path(VASK_SHARED_DATA) / "matrices").string());
    }
    std::vector<std::pair<std::string, CoordMatrix>> matrices;
    for (const std::string& file : files) {
        CoordMatrix m;
        std::string error;
        if (!readMatrixMarket(file, m, error) || m.rows != m.cols || m.rows < 1) {
            std::fprintf(stderr, "%s: %s\n", file.c_str(), error.empty() ? "not a nonempty square matrix" : error.c_str());
            continue;
        }
        matrices.emplace_back(std::filesystem::path(file).stem().string(), std::move(m));
    }
    if (large) matrices.emplace_back("large-200000", blockTriangular(200000, 8, 6, 13));
    if (matrices.empty()) {
        std::fprintf(stderr, "no matrices to time\n");
        return 1;
    }

    std::vector<Ratio> ratios;
    for (const auto& [name, raw] : matrices) {
        const CoordMatrix a = roundedToFloat(raw);
        const CscMatrix c = toCsc(a);
        std::vector<double> b(c.rows);
        for (int32_t i = 0; i < c.rows; ++i) b[i] = static_cast<float>(1.0 + 0.5 * std::sin(0.37 * i));
        std::printf("%s: order %d, %d entries\n", name.c_str(), c.rows, c.nonzeros());
        const Outcome sp48 = timed([&](int rounds) { return runSp48(a, c, b, rounds); });
        const Outcome sp28 = timed([&](int rounds) { return runSp28(a, c, b, rounds); });
        const Outcome klu = timed([&](int rounds) { return runReference<KluSolver>(c, b, rounds); });
        const Outcome umf = timed([&](int rounds) { return runReference<UmfpackSolver>(c, b, rounds); });
        printLine(name, "SP48", sp48);
        printLine(name, "SP28", sp28);
        printLine(name, "KLU", klu);
        printLine(name, "UMFPACK", umf);
        ratios.push_back({name, sp48.ok && klu.ok ? sp48.time.total() / klu.time.total() : NAN,
                          sp28.ok && klu.ok ? sp28Total(sp28) / klu.time.total() : NAN});
    }
    std::printf("SP48/KLU total time:");
    for (const Ratio& r : ratios) std::printf("  %s %.2f", r.name.c_str(), r.sp48);
    std::printf("\nSP28/KLU total time:");
    for (const Ratio& r : ratios) std::printf("  %s %.2f", r.name.c_str(), r.sp28);
    std::printf("\n");
    return 0;
}
