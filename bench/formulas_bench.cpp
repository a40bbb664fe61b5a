// Times the formula-only drivers m00009 to m00013 at the model's full sizes: the sets and
// subset maps the formulas use, every coefficient allocated at its fixed extents and filled
// with random positive data, then each driver run a number of times (the first argument,
// default 5). Prints the mean time per call of each driver.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "foundation/errtrace.h"
#include "generated/groupend/groupend.h"
#include "generated/secondgroup/secondgroup.h"
#include "generated/shared/shared.h"
#include "phases/foundationslots.h"
#include "generated/stores/vaskstores.h"
#include "model/stores/stores.h"
#include "tables/memory.h"
#include "tables/modeltables.h"

namespace {

using Clock = std::chrono::steady_clock;

void check(const Status& errmes)
{
    if (!errmes.failed()) return;
    std::fprintf(stderr, "%s\n", errmes.trimmedStr().c_str());
    std::exit(1);
}

// The drivers call no executor: their table holds formulas only.
class NoExecutors : public generated::Executors {
public:
    void ssal1c(int32_t, Status&) override {}
    void yqst(int32_t&, Status&) override {}
    void yqincp(int32_t, Status&) override {}
    void yqniss(int32_t, Status&) override {}
    void yqscrs(generated::WriteWords&, Status&) override {}
    void yqscrsUpdate(int32_t, bool, generated::WriteWords&, Status&) override {}
    void zkto1(TextView, TextView, int32_t, Status&) override {}
};

// Sets 1, 4, 5, 6, 8, 10, 13, 14, 15, 16 and 25 at the store's sizes; subsets 3 (S5 in S4),
// 4 (S6 in S4), 6 (S8 in S4), 10 (S15 in S14, leaving out 34), 13 (S15 in S13), 14 (S13 in
// S15) and 24 (S25 in S1), one after another in the pool, each a shifted run of its big set.
void formTables(ModelTables& tables)
{
    Status s;
    zvinc5::allst(tables, "p", 25, s);
    zvinc5::allss(tables, "p", 24, s);
    zvinc5::allig(tables, 1969, s);
    zvinc6::allssm(tables.pass.coefficients.zvinc6, "p", 160, s);
    check(s);
    Zvinc5Layout& sets = tables.pass.layout.zvinc5;
    for (auto [set, size] : {std::pair{1, 7}, {4, 7}, {5, 1}, {6, 6}, {8, 3}, {10, 1}, {13, 33}, {14, 34}, {15, 33}, {16, 2}, {25, 3}}) {
        sets.ssz(set) = size;
    }
    int32_t next = 1;
    for (auto [subset, small, big, offset] : {std::tuple{3, 5, 4, 2}, {4, 6, 4, 1}, {6, 8, 4, 4}, {10, 15, 14, 0},
                                              {13, 15, 13, 5}, {14, 13, 15, 7}, {24, 25, 1, 3}}) {
        sets.ssmpst(subset) = next;
        for (int32_t q = 1; q <= sets.ssz(small); ++q)
            tables.pass.coefficients.zvinc6.ssmp(next++) = (q - 1 + offset) % sets.ssz(big) + 1;
    }
    for (int32_t g = 1; g <= tables.pass.marks.doig.count(); ++g) tables.pass.marks.doig(g) = "y";
}

void fillStore(const ModelTables& tables)
{
    std::mt19937 random(12345);
    std::uniform_real_distribution<float> value(0.5f, 2.0f);
    const Zvinc5Layout& sets = tables.pass.layout.zvinc5;
    Status s;
    for (int32_t c = 1; c <= 502; ++c) {
        if (vask_c1::kCoefficientTable[c].type != stores::Element::real || c == 258) continue;
        vask_c5::ssal1c(tables.description.zvinc1, sets, c, sets.MMNST, sets.ssz, YqincfRecord(), s);
        check(s);
        for (float& v : vask_c1::reals[static_cast<std::size_t>(c)]) v = value(random);
    }
    vask_c1::reals[130].data()[0] = 1.0e-17f;  // TINY
}

double secondsPerCall(void (*driver)(generated::DriverContext&, Status&), generated::DriverContext& ctx, int calls)
{
    const Clock::time_point start = Clock::now();
    for (int k = 0; k < calls; ++k) {
        Status s;
        driver(ctx, s);
        check(s);
    }
    return std::chrono::duration<double>(Clock::now() - start).count() / calls;
}

}  // namespace

int main(int argc, char** argv)
{
    fillFoundationSlots();
    const int calls = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    ModelTables modelTables;
    formTables(modelTables);
    fillStore(modelTables);
    NoExecutors run;
    int32_t NSSMP = 0;
    generated::GeneratedRecords own;
    generated::DriverContext ctx{run, own.zvzdi, own.driverWords, own.keptRowSums, modelTables.description, modelTables.pass, 0, false, false, NSSMP};
    std::printf("m00009: %.3f ms per call\n", 1e3 * secondsPerCall(secondgroup::m00009, ctx, calls));
    std::printf("m00010: %.3f ms per call\n", 1e3 * secondsPerCall(secondgroup::m00010, ctx, calls));
    std::printf("m00011: %.3f ms per call\n", 1e3 * secondsPerCall(groupend::m00011, ctx, calls));
    std::printf("m00012: %.3f ms per call\n", 1e3 * secondsPerCall(groupend::m00012, ctx, calls));
    std::printf("m00013: %.3f ms per call\n", 1e3 * secondsPerCall(groupend::m00013, ctx, calls));
    return 0;
}
