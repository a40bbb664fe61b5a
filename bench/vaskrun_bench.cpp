// Whole runs of the VASK model against KLU, in one process so that every ratio is taken
// within one time window. The synthetic description the tests generate is written to a
// scratch folder of this process with a copy of vask. KLU works on the real LHS of the
// run's first step: a Johansen run writes its Equations file and saves its closure, and
// the endogenous columns of that LHS are analysed, factorized and solved by KLU (CPU
// seconds). vask runs the description by Johansen's method and by Gragg's with 2, 4 and 6
// steps, CPU reports on; each run's CPU (user and system, as the system counts it for the
// child) and peak resident set size are measured here. The host's speed drifts, and its
// processors do not run at one speed (on a shared host one may run half as fast again as
// another for minutes), so KLU and every run work on one processor, the one this process
// starts on, while this process watches a run's memory from the others. KLU is timed
// before and after each run, and each figure is the least of five rounds (the peak the
// most); the least Gragg try's own CPU lines give its phases summed over its steps, its
// first step, and its later steps apart: those that reuse the pivots of an earlier step
// and those that analyse afresh. Printed: those figures, each run's least CPU over KLU's
// least, the median over the rounds of each run's CPU over the mean of the KLU timings
// just before and after it ("paired": the speed of the processor drifts less between a
// run and its own KLU timings than over the whole bench), and each run's peak over the
// most memory for arrays its log reports. A program given on the command line runs in
// place of the vask built with the bench, so that two builds can be measured in turn
// within one time window. The runs inherit the environment, so that VASK_TEST_LANES
// (core/lanepaths.h) times each path of the lane kernels.
//   vaskrun_bench [program]
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "benchfolder.h"
#include "cpureport.h"
#include "phases/foundationslots.h"
#include "sparse/sparse_reference.h"
#include "support/vaskcondition.h"
#include "support/vaskequations.h"
#include "support/vaskmodel.h"

extern char** environ;

namespace {

constexpr vaskfixture::DescriptionPart kParts[] = {vaskfixture::formulaSide, vaskequations::equationSide};

double cpuSeconds(const std::function<void()>& work)
{
    const std::clock_t start = std::clock();
    work();
    return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

struct KluTimes {
    double analyse = 1e30, factorize = 1e30, solve = 1e30;
    int32_t order = 0, entries = 0;
    double total() const { return analyse + factorize + solve; }
};

// KLU on the endogenous columns of the first step's LHS; each try keeps the least times.
class KluBench {
public:
    explicit KluBench(const vaskfixture::Description& d)
    {
        const vaskcondition::FirstStep step = vaskcondition::firstStep(d);
        lhs_ = vaskcondition::endogenousColumns(step.lhs, step.exogenous).first;
        b_.assign(static_cast<std::size_t>(lhs_.rows), 1.0);
        times_.order = lhs_.rows;
        times_.entries = lhs_.nonzeros();
    }
    // One analyse, factorize and solve; returns its CPU seconds.
    double tryOnce()
    {
        KluSolver klu(lhs_);
        bool ok = true;
        const double analyse = cpuSeconds([&] { ok = klu.analyse(); });
        const double factorize = ok ? cpuSeconds([&] { ok = klu.factorize(); }) : 0.0;
        if (!ok) throw std::runtime_error("KLU failed on the first step's LHS");
        const double solve = cpuSeconds([&] { klu.solve(b_); });
        times_.analyse = std::min(times_.analyse, analyse);
        times_.factorize = std::min(times_.factorize, factorize);
        times_.solve = std::min(times_.solve, solve);
        return analyse + factorize + solve;
    }
    const KluTimes& times() const { return times_; }

private:
    CscMatrix lhs_;
    std::vector<double> b_;
    KluTimes times_;
};

constexpr int kTries = 5;

struct RunMeasure {
    double cpu = 0;       // user and system seconds of the child
    double peakMiB = 0;   // its peak resident set size
    std::string output;
};

// The peak resident set size (VmHWM) of a running process from its status file; 0 once
// it is gone.
double peakKiB(const std::string& statusFile)
{
    std::ifstream in(statusFile);
    for (std::string line; std::getline(in, line);)
        if (line.starts_with("VmHWM:")) return std::atof(line.c_str() + 6);
    return 0;
}

// The processor the timed work runs on, and the others this process may use, where it
// waits for a run and reads its memory without taking the run's processor from it.
class Processors {
public:
    Processors()
    {
        CPU_ZERO(&timed_);
        if (sched_getaffinity(0, sizeof others_, &others_) != 0) return;
        cpu_ = sched_getcpu();
        if (cpu_ < 0) return;
        CPU_SET(cpu_, &timed_);
        CPU_CLR(cpu_, &others_);
        if (CPU_COUNT(&others_) == 0) others_ = timed_;
        pinned_ = true;
        toTimed();
    }
    // This process, and the runs it starts from now on, on the timed processor.
    void toTimed() const
    {
        if (pinned_) sched_setaffinity(0, sizeof timed_, &timed_);
    }
    // This process on the other processors, a run it has started left alone on the timed one.
    void toOthers() const
    {
        if (pinned_) sched_setaffinity(0, sizeof others_, &others_);
    }
    std::string describe() const { return pinned_ ? "processor " + std::to_string(cpu_) : "any processor"; }

private:
    cpu_set_t timed_, others_;
    int cpu_ = -1;
    bool pinned_ = false;
};

// Runs "./vask -cmf <cmf>" in `dir`, its output to <cmf>.out, on the timed processor, and
// measures the child.
RunMeasure runVask(const std::filesystem::path& dir, const std::string& cmf, const Processors& processors)
{
    const std::string out = (dir / (cmf + ".out")).string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const std::string program = (dir / "vask").string(), file = cmf + ".cmf";
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("-cmf"), const_cast<char*>(file.c_str()),
                    nullptr};
    pid_t child = 0;
    processors.toTimed();
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    processors.toOthers();
    if (spawned != 0) throw std::runtime_error("cannot start " + program);
    // The child's own peak resident set, read while it runs: the peak that wait4 reports
    // starts from this process's, which holds the description.
    int status = 0;
    struct rusage usage {};
    RunMeasure m;
    const std::string statusFile = "/proc/" + std::to_string(child) + "/status";
    pid_t done = 0;
    while ((done = wait4(child, &status, WNOHANG, &usage)) == 0) {
        m.peakMiB = std::max(m.peakMiB, peakKiB(statusFile) / 1024.0);
        usleep(2000);
    }
    processors.toTimed();
    if (done != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("the run of " + file + " failed; its output is in " + out);
    m.cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
            1e-6 * static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
    m.output = cpureport::readFile(out);
    return m;
}

// Keeps in `least` the try with the least CPU, with the most peak resident set of all.
void keepLeast(std::optional<RunMeasure>& least, RunMeasure tried)
{
    if (!least) {
        least = std::move(tried);
        return;
    }
    const double peak = std::max(least->peakMiB, tried.peakMiB);
    if (tried.cpu < least->cpu) *least = std::move(tried);
    least->peakMiB = peak;
}

// The most memory for arrays the run's output reports ("Total memory used so far for all
// arrays is approximately 32.4 megabytes.", in MiB), the measure the peak is held to.
double arraysMiB(const std::string& output)
{
    double most = 0;
    const std::regex line("Total memory used so far for all arrays is approximately +([0-9.]+) megabytes");
    for (auto it = std::sregex_iterator(output.begin(), output.end(), line); it != std::sregex_iterator(); ++it)
        most = std::max(most, std::atof((*it)[1].str().c_str()));
    return most;
}

// The median of `values` (not empty).
double median(std::vector<double>& values)
{
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 == 1 ? values[mid] : 0.5 * (values[mid - 1] + values[mid]);
}

// The load average as the system gives it, for the record of the conditions.
std::string loadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one.empty() ? "unknown" : one + " " + five + " " + fifteen;
}

// A step of a multi-step run as its output shows it: its CPU, its LU decomposition's, and
// whether it reused the pivots of an earlier step.
struct Step {
    double cpu = 0, lu = 0;
    bool reused = false;
};

std::vector<Step> stepsOf(const std::string& output)
{
    static const std::regex stepLine(R"(\[CPU for step \d+ is ([-+0-9.Ee]+) seconds\.\])");
    static const std::regex luLine(R"(\[CPU time for LU decomposition is ([-+0-9.Ee]+) seconds\.\])");
    std::vector<Step> steps;
    std::size_t from = 0;
    for (auto it = std::sregex_iterator(output.begin(), output.end(), stepLine); it != std::sregex_iterator(); ++it) {
        const std::string text = output.substr(from, static_cast<std::size_t>(it->position()) - from);
        Step s;
        s.cpu = std::atof((*it)[1].str().c_str());
        for (auto lu = std::sregex_iterator(text.begin(), text.end(), luLine); lu != std::sregex_iterator(); ++lu)
            s.lu += std::atof((*lu)[1].str().c_str());
        s.reused = text.find("(Calculating the LU decomposition reusing pivots.)") != std::string::npos;
        steps.push_back(s);
        from = static_cast<std::size_t>(it->position() + it->length());
    }
    return steps;
}

void printSteps(const char* name, const std::vector<Step>& steps)
{
    double cpu = 0, lu = 0;
    for (const Step& s : steps) {
        cpu += s.cpu;
        lu += s.lu;
    }
    const double n = steps.empty() ? 1.0 : static_cast<double>(steps.size());
    std::printf("%-34s %3zu steps %9.3f  each %.3f, of it LU decomposition %.3f\n", name, steps.size(), cpu, cpu / n,
                lu / n);
}

}  // namespace

int main(int argc, char** argv)
{
    fillFoundationSlots();
    const std::filesystem::path dir = benchfolder::scratch("vask-run-bench");
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    try {
        const vaskfixture::Description d = vaskfixture::describe(kParts);
        vaskcondition::writeDescription(d, dir.string());
        std::filesystem::copy_file(argc > 1 ? argv[1] : VASK_PROGRAM, dir / "vask");
        for (const char* cmf : {"johansen.cmf", "gragg.cmf"}) {
            std::ofstream out(dir / cmf, std::ios::app);
            out << "CPU = yes ;\n";
        }
        KluBench kluBench(d);
        const Processors processors;
        std::optional<RunMeasure> leastJohansen, leastGragg;
        std::vector<double> johansenPaired, graggPaired;
        double klu = kluBench.tryOnce();
        for (int round = 0; round < kTries; ++round) {
            RunMeasure j = runVask(dir, "johansen", processors);
            const double between = kluBench.tryOnce();
            RunMeasure g = runVask(dir, "gragg", processors);
            const double after = kluBench.tryOnce();
            johansenPaired.push_back(j.cpu / (0.5 * (klu + between)));
            graggPaired.push_back(g.cpu / (0.5 * (between + after)));
            klu = after;
            keepLeast(leastJohansen, std::move(j));
            keepLeast(leastGragg, std::move(g));
        }
        const KluTimes& kluTimes = kluBench.times();
        const RunMeasure& johansen = *leastJohansen;
        const RunMeasure& gragg = *leastGragg;

        std::printf("KLU on the first step's LHS: order %d, %d entries (CPU seconds); KLU and the runs on %s\n",
                    kluTimes.order, kluTimes.entries, processors.describe().c_str());
        std::printf("%-34s %19.3f  analyse %.3f, factorize %.3f, solve %.3f\n", "KLU", kluTimes.total(),
                    kluTimes.analyse, kluTimes.factorize, kluTimes.solve);
        std::printf("\n%-34s %9s %9s %9s %9s %11s %9s   (%d rounds; load average %s)\n", "whole run", "CPU",
                    "/ KLU", "paired", "peak MiB", "arrays MiB", "/ arrays", kTries, loadAverage().c_str());
        for (const auto& [name, m, paired] :
             {std::tuple<const char*, const RunMeasure&, std::vector<double>&>{"Johansen", johansen, johansenPaired},
              std::tuple<const char*, const RunMeasure&, std::vector<double>&>{"Gragg 2-4-6", gragg, graggPaired}}) {
            const double arrays = arraysMiB(m.output);
            std::printf("%-34s %9.3f %9.2f %9.2f %9.1f %11.1f %9.2f\n", name, m.cpu, m.cpu / kluTimes.total(),
                        median(paired), m.peakMiB, arrays, arrays > 0 ? m.peakMiB / arrays : 0.0);
        }

        const std::map<std::string, double> cpu = cpureport::cpuByPhase(gragg.output);
        std::printf("\nThe Gragg run's phases summed over its steps (the program's CPU lines)\n");
        std::vector<std::pair<const char*, double>> rows = cpureport::stepPhases(cpu);
        rows.push_back({"the whole run (program's count)", cpureport::phase(cpu, "Total")});
        for (const auto& [name, seconds] : rows) std::printf("%-34s %9.3f\n", name, seconds);

        const std::vector<Step> steps = stepsOf(gragg.output);
        std::vector<Step> reusing, fresh;
        for (std::size_t k = 1; k < steps.size(); ++k) (steps[k].reused ? reusing : fresh).push_back(steps[k]);
        std::printf("\nThe Gragg run's steps (CPU seconds)\n");
        printSteps("the first step", std::vector<Step>(steps.begin(), steps.begin() + (steps.empty() ? 0 : 1)));
        printSteps("later steps reusing pivots", reusing);
        printSteps("later steps analysing afresh", fresh);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vaskrun_bench: %s; the files are in %s\n", e.what(), dir.c_str());
        return 1;
    }
    std::filesystem::remove_all(dir);
    return 0;
}
