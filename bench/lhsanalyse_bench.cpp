// The SP48 analyse alone, in this process, on the real LHS of the synthetic VASK model's
// first step: the endogenous columns of the whole LHS that a Johansen run writes on its
// Equations file (as vaskrun_bench takes them for KLU), or a Matrix Market file given on
// the command line. The analyse runs with the system's default controls (those of the run)
// on arrays held as the program holds them; it is repeated, each try's CPU time taken
// (the arrays set afresh before it, untimed). Printed: the median and least times and a
// digest of the pivot sequence (KEEP), so that two builds can be compared in turn and shown
// to choose the same pivots. "--save file" writes the matrix taken from the run to a
// Matrix Market file, which later runs can read in place of a run of vask.
// "--la n" sets the length of the analyse's arrays (default 4 NE + 10 N, ample); a run's
// log gives the length it used (MMNZ), with which the analyse compresses its files as often
// as in that run.
//   lhsanalyse_bench [--save file.mtx] [file.mtx] [--tries n] [--la n]
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <string>
#include <vector>

#include "core/farray.h"
#include "phases/foundationslots.h"
#include "quietengine.h"
#include "sparse/mmio.h"
#include "sparse/sp48.h"
#include "sparse/sparse_reference.h"
#include "support/fnv.h"
#include "support/vaskcondition.h"
#include "support/vaskequations.h"
#include "support/vaskmodel.h"

namespace {

constexpr vaskfixture::DescriptionPart kParts[] = {vaskfixture::formulaSide, vaskequations::equationSide};

CoordMatrix firstStepLhs()
{
    const vaskfixture::Description d = vaskfixture::describe(kParts);
    const vaskcondition::FirstStep step = vaskcondition::firstStep(d);
    const CscMatrix c = vaskcondition::endogenousColumns(step.lhs, step.exogenous).first;
    CoordMatrix a;
    a.rows = c.rows;
    a.cols = c.cols;
    for (int32_t j = 0; j < c.cols; ++j) {
        for (int k = c.Ap[j]; k < c.Ap[j + 1]; ++k) a.add(c.Ai[k] + 1, j + 1, c.Ax[k]);
    }
    return a;
}

// The CPU time of this thread: other work on the host does not count.
double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// The analyse's arrays as the program holds them: mapped buffers on large pages where the
// system gives them (ordinary vectors would add a page-table walk to many of the analyse's
// scattered loads that the program does not pay).
class Analysis {
public:
    // `la` the arrays' length; 0: 4 NE + 10 N.
    Analysis(const CoordMatrix& m, int64_t la)
        : matrix_(m), la_(la > 0 ? la : 4 * int64_t{m.entries()} + 10 * int64_t{m.rows}),
          a_(la_), irn_(la_), jcn_(la_), keep_(10 * static_cast<std::size_t>(m.rows) + 7),
          iw_(9 * static_cast<std::size_t>(m.rows) + 1)
    {
        sp48i(cntl_, icntl_);
    }
    // The arrays set afresh from the matrix, then the analyse, timed; INFO(1).
    int32_t run(double& seconds)
    {
        std::fill(a_.data(), a_.data() + la_, 0.0f);
        std::fill(irn_.data(), irn_.data() + la_, 0);
        std::fill(jcn_.data(), jcn_.data() + la_, 0);
        for (int32_t k = 0; k < matrix_.entries(); ++k) {
            a_.data()[k] = static_cast<float>(matrix_.val[k]);
            irn_.data()[k] = matrix_.irn[k];
            jcn_.data()[k] = matrix_.jcn[k];
        }
        std::fill(keep_.data(), keep_.data() + keep_.size(), 0);
        const double start = threadCpuSeconds();
        sp48a(records_, matrix_.rows, matrix_.cols, matrix_.entries(), 1, static_cast<int32_t>(la_), a_.data(),
              irn_.data(), jcn_.data(), keep_.data(), cntl_, icntl_, iw_.data(), info_, &rinfo_);
        seconds = threadCpuSeconds() - start;
        return info_[0];
    }
    // A digest of the pivot sequence and block form (KEEP).
    std::string pivots() const
    {
        Fnv1a digest;
        digest.add(keep_.data(), keep_.size() * sizeof(int32_t));
        return digest.hex();
    }

private:
    const CoordMatrix& matrix_;
    int64_t la_;
    ZeroedBuffer<float> a_;
    ZeroedBuffer<int32_t> irn_, jcn_, keep_, iw_;
    SparseRecords records_;
    float cntl_[kSp48CntlSize] = {};
    int32_t icntl_[kSp48IcntlSize] = {};
    int32_t info_[kSp48InfoSize] = {};
    float rinfo_ = 0;
};

bool writeMatrixMarket(const std::string& file, const CoordMatrix& a)
{
    std::FILE* out = std::fopen(file.c_str(), "wx");  // never over a file of someone else's
    if (out == nullptr) return false;
    std::fprintf(out, "%%%%MatrixMarket matrix coordinate real general\n%d %d %d\n", a.rows, a.cols, a.entries());
    for (int32_t k = 0; k < a.entries(); ++k) std::fprintf(out, "%d %d %.17g\n", a.irn[k], a.jcn[k], a.val[k]);
    return std::fclose(out) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    fillFoundationSlots();
    std::string save, input;
    int tries = 21;
    int64_t la = 0;
    for (int k = 1; k < argc; ++k) {
        const std::string arg = argv[k];
        if (arg == "--save" && k + 1 < argc) {
            save = argv[++k];
        } else if (arg == "--la" && k + 1 < argc) {
            la = std::atoll(argv[++k]);
        } else if (arg == "--tries" && k + 1 < argc) {
            tries = std::max(1, std::atoi(argv[++k]));
        } else {
            input = arg;
        }
    }
    CoordMatrix a;
    try {
        if (input.empty()) {
            a = firstStepLhs();
        } else if (std::string error; !readMatrixMarket(input, a, error)) {
            std::fprintf(stderr, "lhsanalyse_bench: %s\n", error.c_str());
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lhsanalyse_bench: %s\n", e.what());
        return 1;
    }
    if (!save.empty() && !writeMatrixMarket(save, a)) {
        std::fprintf(stderr, "lhsanalyse_bench: cannot write a new file %s\n", save.c_str());
        return 1;
    }
    quietMessageEngine();
    std::vector<double> seconds;
    if (la != 0 && (la < a.entries() || la > INT32_MAX)) {
        std::fprintf(stderr, "lhsanalyse_bench: --la %lld is shorter than the matrix or too long\n",
                     static_cast<long long>(la));
        return 1;
    }
    Analysis analysis(a, la);
    for (int t = 0; t < tries; ++t) {
        double time = 0;
        const int32_t code = analysis.run(time);
        if (code < 0) {
            std::fprintf(stderr, "lhsanalyse_bench: the analyse failed (INFO(1) = %d)\n", code);
            return 1;
        }
        seconds.push_back(time);
    }
    std::sort(seconds.begin(), seconds.end());
    std::printf("SP48 analyse of the LHS: order %d, %d entries; %d tries: median %.4f s, least %.4f s; pivots %s\n",
                a.rows, a.entries(), tries, seconds[seconds.size() / 2], seconds.front(), analysis.pivots().c_str());
    return 0;
}
