// Single-precision values at the edges, for the tests of lanes that must give every
// element's scalar bits: where rounding to 4 bytes, overflow, underflow and signed zeros show.
#pragma once

#include <limits>
#include <vector>

inline const std::vector<float> kEdges = {0.0f,
                                          -0.0f,
                                          1.0f,
                                          -3.0f,
                                          0.1f,
                                          1.0f + std::numeric_limits<float>::epsilon(),
                                          16777217.0f,
                                          3.0e38f,
                                          -3.0e38f,
                                          std::numeric_limits<float>::denorm_min(),
                                          1.0e-38f,
                                          std::numeric_limits<float>::infinity(),
                                          std::numeric_limits<float>::quiet_NaN()};
