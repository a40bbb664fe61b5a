// Functions the generated formulas can call: two guards against a zero value, and the
// density and the cumulative distribution of the standard normal distribution. The
// constants are 4-byte values held in 8 bytes, as the formulas have always used them.
#include <cmath>

#include "model/executors/executors.h"

float id01(float x) { return x == 0.0f ? 1.0f : x; }

float id0v(float x, float v) { return x == 0.0f ? v : x; }

float yqfnor(float x)
{
    const float e = std::exp(-(0.5f * x * x));
    return static_cast<float>(static_cast<double>(e) * 0.3989422917366028);
}

// The complementary error function by its Chebyshev fit, in extended precision.
float yqfcmn(float x)
{
    constexpr long double c[] = {1.0000237226486206, 0.3740919530391693, 0.09678418189287186,
                                 -0.18628805875778198, 0.27886807918548584, -1.1352039575576782,
                                 1.488515853881836, -0.8221522569656372, 0.170872762799263};
    const long double z = std::fabs(static_cast<long double>(x)) * static_cast<long double>(0.7071067690849304);
    const long double t = 1.0L / (1.0L + 0.5L * z);
    long double p = c[8];
    for (int k = 7; k >= 0; --k) p = c[k] + t * p;
    p *= t;
    const long double e = t * std::exp(-z * z - static_cast<long double>(1.265512228012085) + p);
    return static_cast<float>(x >= 0.0f ? 1.0L - 0.5L * e : 0.5L * e);
}
