// Times one pass of the backsolves (m00033) and of each of the five update drivers
// (m00034 to m00038) at the model's full set sizes (sets 1 and 4: 7, sets 5 and 10: 1,
// sets 13 and 15: 33, sets 12 and 14: 34) on random data, Euler's method, the update
// records passed over by an executor that only counts them.
#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <vector>

#include "generated/backsolve/backsolve.h"
#include "generated/updates/updates.h"
#include "phases/foundationslots.h"
#include "generated/stores/vaskstores.h"

namespace {

// The overrides do nothing except yqscrsUpdate, which adds up the record counts passed to it, so
// the drivers' timings include no record writing by the executor. The sum runs on from call to
// call until main sets it back to zero.
class CountingExecutors : public generated::Executors {
public:
    void ssal1c(int32_t, Status&) override {}
    void yqst(int32_t&, Status&) override {}
    void yqincp(int32_t, Status&) override {}
    void yqniss(int32_t, Status&) override {}
    void yqscrs(generated::WriteWords&, Status&) override {}
    // The parameter hides the member of the same name, so the member has to be reached through
    // this.
    void yqscrsUpdate(int32_t records, bool, generated::WriteWords&, Status&) override { this->records += records; }
    void zkto1(TextView, TextView, int32_t, Status&) override {}
    int64_t records = 0;
};

// Allocates every real array of `table` at its fixed extents, filled with random values.
template <class Arrays, class Table>
void fillAll(Arrays& arrays, const Table& table, int32_t count, std::mt19937& gen)
{
    // Values stay between 0.5 and 1.5, so no element starts at zero or below.
    std::uniform_real_distribution<float> value(0.5f, 1.5f);
    // Table and arrays are both indexed from 1 to count; entry 0 is left alone.
    for (int32_t k = 1; k <= count; ++k) {
        // Passes over entries that are not real and those whose shape gives a negative value
        // count, leaving their arrays unallocated here.
        if (table[k].type != stores::Element::real || table[k].shape.values() < 0) continue;
        std::array<int64_t, 7> ext;
        for (std::size_t d = 0; d < 7; ++d) ext[d] = table[k].shape.extents[d];
        arrays[static_cast<std::size_t>(k)].allocate(ext, 0.0f);
        for (int64_t e = 0; e < arrays[static_cast<std::size_t>(k)].size(); ++e) {
            arrays[static_cast<std::size_t>(k)].data()[e] = value(gen);
        }
    }
}

// Gives the mean wall time of a call, not the least, so a slow first call counts in full. The
// repeats must be at least 1, because the total is divided by them.
template <class F>
double millis(F f, int repeats)
{
    const auto start = std::chrono::steady_clock::now();
    for (int k = 0; k < repeats; ++k) f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / repeats;
}

}  // namespace

int main()
{
    fillFoundationSlots();
    const std::map<int32_t, int32_t> sizes = {{1, 7}, {4, 7}, {5, 1}, {10, 1}, {12, 34}, {13, 33}, {14, 34}, {15, 33}};
    // Sets missing from the sizes above keep size 0.
    std::vector<int32_t> ssz(16, 0), ssmpst(24, 0), pool;
    for (auto [s, n] : sizes) ssz[static_cast<std::size_t>(s - 1)] = n;
    // Maps of subsets 3, 10 and 14 in reversed order; map 10 leaves out element 34.
    const std::map<int32_t, std::pair<int32_t, int32_t>> maps = {{3, {5, 4}}, {10, {15, 14}}, {14, {13, 15}}};
    for (auto [subset, sb] : maps) {
        // Starts are positions counted from 1 in the shared pool. Map 3 puts one entry at position
        // 1, map 10 has 33 entries from position 2, and map 14 has 33 from position 35, 67 in all.
        ssmpst[static_cast<std::size_t>(subset - 1)] = static_cast<int32_t>(pool.size()) + 1;
        for (int32_t e = ssz[static_cast<std::size_t>(sb.first - 1)]; e >= 1; --e) pool.push_back(e);
    }
    generated::FormulaTables t;
    t.SSZ = vecView(ssz.data(), 16);
    t.SSMPST = vecView(ssmpst.data(), 24);
    // Taken only once the pool is complete, since a further push_back could move its storage.
    t.SSMP = vecView(pool.data(), static_cast<int64_t>(pool.size()));

    // The fixed seed repeats the same sequence on each run. The three fills draw from it in turn,
    // so reordering them changes the data.
    std::mt19937 gen(5);
    fillAll(vask_c1::reals, vask_c1::kCoefficientTable, vask_c1::kCoefficients, gen);
    fillAll(vask_v1::arrays, vask_v1::kVariableTable, vask_v1::kVariables, gen);
    fillAll(vask_u1::arrays, vask_c1::kCoefficientTable, vask_c1::kCoefficients, gen);

    std::vector<int32_t> dwkpos(vask_c1::kCoefficients + 1, 1);
    CountingExecutors run;
    generated::UpdateWords words{};
    generated::updates::UpdatePhase phase{run, words, {}, 1, 1, 0.0};
    phase.step.tables = t;
    phase.step.method = std::string("euler");
    phase.step.pass = 1;
    phase.step.steps = 1;
    phase.step.DWKPOS = vecView(dwkpos.data(), static_cast<int64_t>(dwkpos.size()));

    Status s;
    const int repeats = 5;
    const double backsolve = millis([&] { generated::backsolve::m00033(t, s); }, repeats);
    if (s.failed()) {
        std::printf("m00033 failed: %s\n", s.str().c_str());
        return 1;
    }
    std::printf("m00033 (four backsolves): %.1f ms per pass\n", backsolve);
    using Driver = void (*)(const generated::updates::UpdatePhase&, Status&);
    // The first element spells out the pair type, which the braced elements after it need for the
    // list's type to be deduced.
    for (auto [name, driver] : {std::pair<const char*, Driver>{"m00034", generated::updates::m00034},
                                {"m00035", generated::updates::m00035}, {"m00036", generated::updates::m00036},
                                {"m00037", generated::updates::m00037}, {"m00038", generated::updates::m00038}}) {
        // Counts build up over all five calls of a driver, so the printed figure is divided by the
        // repeats: 50 counted records mean 10 per pass.
        run.records = 0;
        // The copy in the capture is there because C++17 does not let a lambda capture a
        // structured binding directly. The status is looked at only after all the repeats.
        const double ms = millis([&, driver = driver] { driver(phase, s); }, repeats);
        if (s.failed()) {
            std::printf("%s failed: %s\n", name, s.str().c_str());
            return 1;
        }
        std::printf("%s (%lld records): %.3f ms per pass\n", name, static_cast<long long>(run.records / repeats), ms);
    }
    return 0;
}
