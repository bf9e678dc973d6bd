#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace plim
{
// Single-precision exp for the probe lanes, written so that a loop over lanes
// compiles to vector code: Cody-Waite reduction to |r| <= ln2 / 2, a degree-7
// Taylor polynomial, and the power of two put straight into the exponent bits.
// Within 3 ulp of std::exp over the range the probes use; exactly 1 at 0.
// Arguments below -87 give the smallest normal float instead of underflowing.
inline float laneExp (float x) noexcept
{
    x = std::max (x, -87.0f);
    x = std::min (x, 88.0f);
    constexpr float roundingMagic = 12582912.0f; // 1.5 * 2^23: adding it rounds to an integer
    const float k = (x * 1.44269504f + roundingMagic) - roundingMagic;
    const float r = (x - k * 0.693145751953125f) - k * 1.428606765330187e-6f;
    float p = 1.0f / 5040.0f;
    p = p * r + 1.0f / 720.0f;
    p = p * r + 1.0f / 120.0f;
    p = p * r + 1.0f / 24.0f;
    p = p * r + 1.0f / 6.0f;
    p = p * r + 0.5f;
    p = p * r + 1.0f;
    p = p * r + 1.0f;
    const std::int32_t bits = (static_cast<std::int32_t> (k) + 127) << 23;
    float scale;
    std::memcpy (&scale, &bits, sizeof (scale));
    return p * scale;
}

// tanh for t >= 0 from laneExp, for the probes' clip curve: within 2e-7 of
// std::tanh there, which is all the curve's 0.5 tanh needs.
inline float laneTanhNonNegative (float t) noexcept
{
    const float e = laneExp (2.0f * std::min (t, 20.0f));
    return 1.0f - 2.0f / (e + 1.0f);
}
} // namespace plim
