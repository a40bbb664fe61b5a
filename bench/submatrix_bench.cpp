// Times the generated submatrix procedures of the first two equation drivers, of the
// market-clearing equations and of the trade equation at the model's full set sizes
// (set 1 and set 4: 7, set 5: 1, set 6: 6, sets 7 and 8: 6, set 13 and set 15: 33, set 14:
// 34) on random data; the rows go to a row store that only counts them. Each time is the
// least CPU time of this thread over five calls, as the host is shared.
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <vector>

#include "generated/equations/equations.h"
#include "phases/foundationslots.h"
#include "generated/stores/vaskstores.h"
#include "support/nationalref.h"
#include "support/recordingequations.h"
#include "support/submatrixref.h"

namespace {

using namespace generated::equations;

class CountingRows : public EquationExecutors {
public:
    void yqcsm2(const SimpleFormTerm&, const EquationPass&, Status&) override {}
    void yqanz2(int32_t& n, int32_t, VecView<float>, VecView<int32_t>, int32_t, int32_t, int32_t& lhs, int32_t&,
                const EquationPass&, Status&) override
    {
        lhs += n;
        entries += n;
        n = 0;
    }
    void zkto1(TextView, TextView, int32_t, Status&) override {}
    void nonzeroCount(bool, int32_t, int32_t, Status&) override {}
    int64_t entries = 0;
};

// Each procedure runs this many times; its least CPU time is reported.
constexpr int kRounds = 5;

// The CPU time of this thread: other work on the host does not count.
double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// A member to time, the sets of its coefficients and its procedure.
struct Timed {
    const subref::Member* member;
    std::vector<int32_t> (*sets)(int32_t);
    SubmatrixProcedure procedure;
};

// The members of the first drivers and the market-clearing equations, then those of the
// trade equation.
std::vector<Timed> timedMembers()
{
    std::vector<Timed> out;
    for (const subref::Member& m : subref::members()) {
        out.push_back({&m, subref::coefficientSets, eqfixture::procedure(m.statement)});
    }
    const std::map<int32_t, SubmatrixProcedure> trade = {{654, s00654}, {655, s00655}, {656, s00656}, {657, s00657},
                                                         {658, s00658}, {659, s00659}, {660, s00660}};
    for (const auto& [statement, procedure] : trade) {
        out.push_back({&natref::member(statement), natref::coefficientSets, procedure});
    }
    return out;
}

}  // namespace

int main()
{
    fillFoundationSlots();
    const std::map<int32_t, int32_t> sizes = {{1, 7},   {2, 1},   {3, 1},  {4, 7},  {5, 1},   {6, 6},
                                              {7, 6},   {8, 6},   {9, 1},  {10, 1}, {11, 1},  {12, 34},
                                              {13, 33}, {14, 34}, {15, 33}, {16, 2}};
    Vec<int32_t> ssz, ssmpst, ssmp;
    ssz.allocate({16});
    for (auto [s, n] : sizes) ssz(s) = n;
    // Maps: small set into big set, reversed order (every entry inside its big set).
    const std::map<int32_t, std::pair<int32_t, int32_t>> maps = {{3, {5, 4}},   {4, {6, 4}},   {5, {7, 4}},
                                                                 {6, {8, 4}},   {10, {15, 14}}, {13, {15, 13}},
                                                                 {14, {13, 15}}, {15, {4, 1}}};
    std::vector<int32_t> pool;
    ssmpst.allocate({16}, -9653);
    for (auto [subset, sb] : maps) {
        ssmpst(subset) = static_cast<int32_t>(pool.size()) + 1;
        for (int32_t e = ssz(sb.first); e >= 1; --e) pool.push_back(e + ssz(sb.second) - ssz(sb.first));
    }
    ssmp.allocate({static_cast<int64_t>(pool.size())});
    std::copy(pool.begin(), pool.end(), ssmp.data());

    std::mt19937 gen(11);
    std::uniform_real_distribution<float> value(0.0f, 1.0f);
    std::map<int32_t, stores::StoreArray<float>> arrays;
    Vec<int32_t> ncp, colbf, rowbf, icn, adr, lrw;
    Vec<float> ent;
    ncp.allocate({210}, 0);
    colbf.allocate({210}, 0);
    rowbf.allocate({120}, 0);
    TextArray smnd(1, 210), shenv(1, 1);
    int32_t widest = 1;
    const std::vector<Timed> timed = timedMembers();
    for (const Timed& x : timed) {
        const subref::Member& m = *x.member;
        for (int32_t c : m.arguments) {
            std::array<int64_t, 7> ext;
            ext.fill(1);
            const std::vector<int32_t> sets = x.sets(c);
            for (std::size_t k = 0; k < sets.size(); ++k) ext[k] = ssz(sets[k]);
            if (arrays[c].allocated()) continue;
            arrays[c].allocate(ext, 0.0f);
            for (int64_t k = 0; k < arrays[c].size(); ++k) arrays[c].data()[k] = value(gen);
        }
        int32_t n = 1;
        for (int32_t s : m.varSets) n *= ssz(s);
        ncp(m.V) = n;
        widest = std::max(widest, n);
    }
    for (int32_t v = 1; v <= 210; ++v) smnd(v) = "y";
    ent.allocate({widest});
    icn.allocate({widest});
    adr.allocate({widest});
    lrw.allocate({widest});

    CountingRows rows;
    generated::FormulaTables t;
    t.SSZ = ssz;
    t.SSMPST = ssmpst;
    t.SSMP = ssmp;
    const EquationPass pass{rows, t, true, false, false, smnd, shenv, ncp, rowbf, colbf, ent, icn, adr, lrw};
    double total = 0.0;
    std::printf("procedure  CPU seconds  entries\n");
    for (const Timed& x : timed) {
        const subref::Member& m = *x.member;
        std::vector<stores::StoreArray<float>*> a;
        for (int32_t c : m.arguments) a.push_back(&arrays[c]);
        const generated::FormulaArgs args{std::span<stores::StoreArray<float>* const>(a.data(), a.size())};
        Status s;
        double seconds = 0.0;
        for (int round = 0; round < kRounds; ++round) {
            rows.entries = 0;
            const double start = threadCpuSeconds();
            x.procedure(pass, TextView("y"), args, s);
            const double used = threadCpuSeconds() - start;
            seconds = round == 0 ? used : std::min(seconds, used);
        }
        total += seconds;
        std::printf("s%05d  %10.6f  %10lld%s\n", m.statement, seconds, static_cast<long long>(rows.entries),
                    s.failed() ? "  (failed)" : "");
    }
    std::printf("all %zu  %10.6f\n", timed.size(), total);
    return 0;
}
