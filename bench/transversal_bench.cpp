// The maximum transversal and the strong components on the real LHS of the VASK model's
// first step: the synthetic description's Johansen run writes its Equations file, and the
// endogenous columns of that LHS are given to sc21a and sc13d by columns, as the analyse
// gives them, each column's rows in decreasing order (in that order, as in the program's
// own, the transversal's passes spend their work allowance). Each routine runs many times
// in turn; printed are the median and least CPU seconds of a call, the structural rank and
// the number of blocks.
//   transversal_bench [calls]
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "phases/foundationslots.h"
#include "sparse/btf.h"
#include "sparse/sparse_reference.h"
#include "support/vaskcondition.h"
#include "support/vaskequations.h"
#include "support/vaskmodel.h"

namespace {

constexpr vaskfixture::DescriptionPart kParts[] = {vaskfixture::formulaSide, vaskequations::equationSide};

// The median and least CPU seconds of `calls` calls of `work`.
struct Times {
    double median, least;
};
Times timeCalls(int calls, const std::function<void()>& work)
{
    std::vector<double> seconds;
    for (int k = 0; k < calls; ++k) {
        const std::clock_t start = std::clock();
        work();
        seconds.push_back(static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC);
    }
    std::sort(seconds.begin(), seconds.end());
    return {seconds[seconds.size() / 2], seconds.front()};
}

}  // namespace

int main(int argc, char** argv)
{
    fillFoundationSlots();
    const int calls = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    try {
        const vaskcondition::FirstStep step = vaskcondition::firstStep(vaskfixture::describe(kParts));
        const CscMatrix a = vaskcondition::endogenousColumns(step.lhs, step.exogenous).first;
        const int32_t n = a.cols;
        std::vector<int32_t> icn(a.Ai.rbegin(), a.Ai.rend()), start(n), len(n);
        for (int32_t& i : icn) ++i;
        for (int32_t j = 0; j < n; ++j) {
            start[j] = a.nonzeros() - a.Ap[j + 1] + 1;
            len[j] = a.Ap[j + 1] - a.Ap[j];
        }
        const int32_t licn = static_cast<int32_t>(icn.size());
        std::vector<int32_t> iperm(n), iw(4 * n);
        int32_t rank = 0;
        const Times transversal = timeCalls(calls, [&] {
            sc21a(n, icn.data(), licn, start.data(), len.data(), iperm.data(), rank, iw.data());
        });
        // The components of the pattern with its rows permuted onto the diagonal.
        std::vector<int32_t> pstart(n), plen(n), ior(n), ib(n);
        for (int32_t j = 0; j < n; ++j) {
            pstart[j] = start[iperm[j] - 1];
            plen[j] = len[iperm[j] - 1];
        }
        int32_t blocks = 0;
        const Times components = timeCalls(calls, [&] {
            sc13d(n, icn.data(), licn, pstart.data(), plen.data(), ior.data(), ib.data(), blocks, iw.data());
        });
        std::printf("first step's LHS: order %d, %d entries; %d calls of each (CPU seconds)\n", n, licn, calls);
        std::printf("sc21a  median %.5f  least %.5f  structural rank %d\n", transversal.median, transversal.least,
                    rank);
        std::printf("sc13d  median %.5f  least %.5f  %d blocks\n", components.median, components.least, blocks);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "transversal_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
