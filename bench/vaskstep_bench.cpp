// One full step of the VASK model, timed by phase: the synthetic description the tests
// generate (formula side and equations side: made-up sets and data at the model's fixed
// set sizes, about 56,000 endogenous components) is written to a scratch folder with its
// base data, and vask runs it there once by Johansen's method (one step) with CPU reports
// on. The program's own CPU lines give the phases: reads and formulas, equations, LU
// decomposition, the rest of the solve, backsolve and updates; the step as the program
// counts it, and the wall time of the whole run measured here (the run's set-up and the
// writing of the Solution file included).
// Then the step's LHS is measured against KLU: its structure as the description gives it
// (every entry of the condensed system, the columns of the closure's exogenous components
// dropped) with made-up values (vaskrun_bench measures KLU on the run's own LHS, read
// from the Equations file of a Johansen run), and KLU's analyse, factorize and solve of
// that matrix timed here, with the system's SP48 analyse and factorize in this process. Printed: those times, the whole first step over KLU's total, SP48's
// analyse and factorize over KLU's, and the run's own LU decomposition over KLU's.
//   vaskstep_bench
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "benchfolder.h"
#include "cpureport.h"
#include "phases/foundationslots.h"
#include "quietengine.h"
#include "sparse/mmio.h"
#include "sparse/sparse_reference.h"
#include "support/vaskequations.h"
#include "support/vaskmodel.h"

namespace {

constexpr vaskfixture::DescriptionPart kParts[] = {vaskfixture::formulaSide, vaskequations::equationSide};

// The description's files in `dir`, the program beside them.
void writeDescription(const std::filesystem::path& dir)
{
    const vaskfixture::Description d = vaskfixture::describe(kParts);
    std::filesystem::copy_file(VASK_PROGRAM, dir / "vask");
    auxfixture::writeAuxiliaryFiles(d.model, (dir / "vask").string());
    auxfixture::writeDataFile(d.model, (dir / "basedata.har").string());
    std::ofstream cmf((dir / "run.cmf").string());
    for (const std::string& line : d.command) cmf << line << '\n';
    cmf << "method = johansen ;\nCPU = yes ;\n";
}

int runProgram(const std::filesystem::path& dir, const char* cmf, const char* out)
{
    const std::string command = "cd '" + dir.string() + "' && ./vask -cmf " + cmf + " > " + out + " 2>&1";
    return std::system(command.c_str());
}

// The LHS of the step: the entries of the description's condensed system in its endogenous
// columns (renumbered in order), each with a value drawn from (0.5, 1.5].
CoordMatrix stepLhs()
{
    const vaskequations::SetTables sets = vaskequations::descriptionSets();
    const vaskequations::Structure lhs = vaskequations::lhsStructure(sets);
    const std::vector<int32_t> exogenous = vaskequations::exogenousColumns(lhs, sets);
    std::vector<int32_t> column(static_cast<std::size_t>(lhs.columns) + 1, 0);
    for (int32_t c : exogenous) column.at(static_cast<std::size_t>(c)) = -1;
    int32_t columns = 0;
    for (int32_t c = 1; c <= lhs.columns; ++c) {
        if (column[static_cast<std::size_t>(c)] == 0) column[static_cast<std::size_t>(c)] = ++columns;
    }
    CoordMatrix a;
    a.rows = lhs.rows;
    a.cols = columns;
    std::mt19937 random(12345);
    std::uniform_real_distribution<double> value(0.5, 1.5);
    for (const auto& [row, c] : lhs.entries) {
        if (column.at(static_cast<std::size_t>(c)) > 0) a.add(row, column[static_cast<std::size_t>(c)], value(random));
    }
    if (a.cols != a.rows) throw std::runtime_error("the LHS is not square");
    return a;
}

double cpuSeconds(const std::function<void()>& work)
{
    const std::clock_t start = std::clock();
    work();
    return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

struct LhsTimes {
    double kluAnalyse = 0, kluFactorize = 0, kluSolve = 0, sp48Analyse = 0, sp48Factorize = 0;
    int32_t order = 0, entries = 0;
    double kluFactorEntries = 0, sp48FactorEntries = 0;
    double klu() const { return kluAnalyse + kluFactorize + kluSolve; }
    double sp48() const { return sp48Analyse + sp48Factorize; }
};

LhsTimes timeLhs(const CoordMatrix& a)
{
    LhsTimes t;
    t.order = a.rows;
    t.entries = a.entries();
    const CscMatrix c = toCsc(a);
    const std::vector<double> b(static_cast<std::size_t>(a.rows), 1.0);
    KluSolver klu(c);
    bool ok = true;
    t.kluAnalyse = cpuSeconds([&] { ok = klu.analyse(); });
    if (ok) t.kluFactorize = cpuSeconds([&] { ok = klu.factorize(); });
    if (!ok) throw std::runtime_error("KLU failed on the LHS");
    t.kluSolve = cpuSeconds([&] { klu.solve(b); });
    t.kluFactorEntries = klu.factorNonzeros();
    Sp48Solver sp48(a);
    int32_t code = 0;
    t.sp48Analyse = cpuSeconds([&] { code = sp48.analyse(); });
    if (code >= 0) t.sp48Factorize = cpuSeconds([&] { code = sp48.factorize(); });
    if (code < 0) throw std::runtime_error("SP48 failed on the LHS");
    t.sp48FactorEntries = static_cast<double>(sp48.factorNonzeros());
    return t;
}

LhsTimes measureLhs()
{
    const CoordMatrix a = stepLhs();
    quietMessageEngine();  // the sparse routines report through it
    return timeLhs(a);
}

}  // namespace

int main()
{
    fillFoundationSlots();
    const std::filesystem::path dir = benchfolder::scratch("vask-step-bench");
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    try {
        writeDescription(dir);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vaskstep_bench: %s\n", e.what());
        return 1;
    }
    const auto start = std::chrono::steady_clock::now();
    const int status = runProgram(dir, "run.cmf", "run.out");
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (status != 0) {
        std::fprintf(stderr, "The run failed (status %d); its output is in %s\n", status, (dir / "run.out").c_str());
        return 1;
    }
    const std::map<std::string, double> cpu = cpureport::cpuByPhase(cpureport::readFile((dir / "run.out").string()));
    const auto phase = [&](const char* name) { return cpureport::phase(cpu, name); };
    std::printf("The synthetic VASK description, one Johansen step\n%-32s %10s\n", "phase (CPU)", "seconds");
    std::vector<std::pair<const char*, double>> rows = cpureport::stepPhases(cpu);
    rows.push_back({"the whole step", phase("step 1")});
    rows.push_back({"the whole run (CPU)", phase("Total")});
    for (const auto& [name, seconds] : rows) std::printf("%-32s %10.3f\n", name, seconds);
    std::printf("%-32s %10.3f\n", "the whole run (wall clock)", wall);
    LhsTimes lhs;
    try {
        lhs = measureLhs();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vaskstep_bench: %s; the files are in %s\n", e.what(), dir.c_str());
        return 1;
    }
    std::printf("\nThe step's LHS (made-up values): order %d, %d entries (CPU seconds; entries in the factors)\n", lhs.order, lhs.entries);
    std::printf("%-32s %10.3f  analyse %.3f, factorize %.3f, solve %.3f; %.0f entries\n", "KLU", lhs.klu(),
                lhs.kluAnalyse, lhs.kluFactorize, lhs.kluSolve, lhs.kluFactorEntries);
    std::printf("%-32s %10.3f  analyse %.3f, factorize %.3f; %.0f entries\n", "SP48 (this process)", lhs.sp48(),
                lhs.sp48Analyse, lhs.sp48Factorize, lhs.sp48FactorEntries);
    std::printf("%-32s %10.2f\n", "whole step / KLU", phase("step 1") / lhs.klu());
    std::printf("%-32s %10.2f\n", "SP48 anal.+fact. / KLU", lhs.sp48() / lhs.klu());
    std::printf("%-32s %10.2f\n", "run's LU decomposition / KLU", phase("LU decomposition") / lhs.klu());
    std::filesystem::remove_all(dir);
    return 0;
}
