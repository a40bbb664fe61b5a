// Random numbers (zksrnd, zkrand): one generator for the run, re-seeded from the clock
// when the Command file asks for it ("randomize = YES|no ;"). No shared records.
#include <chrono>
#include <random>

#include "runfiles/startstop.h"

namespace {

std::mt19937& generator()
{
    static std::mt19937 engine;
    return engine;
}

}  // namespace

void zksrnd(int32_t /*dummy*/, bool flag, Status& /*errmes*/)
{
    if (!flag) return;
    const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    generator().seed(static_cast<std::mt19937::result_type>(ticks));
}

float zkrand(float a, float b)
{
    std::uniform_real_distribution<float> uniform(0.0f, 1.0f);
    float u = uniform(generator());
    if (u >= 1.0f) u = 0.0f;  // some libraries can return the upper bound for floats
    return u * a + (1.0f - u) * b;
}
