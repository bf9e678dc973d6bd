#pragma once

#include "plugin/dsp/KnobLaws.h"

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

// Level in dB, 20 log10 (max (1e-9, level)), without a library call, so a loop
// over lanes stays in vector code and a scalar call stays inline: the mantissa
// is brought into [sqrt 0.5, sqrt 2) and its logarithm taken from the atanh
// series to s^9 (s = (m - 1) / (m + 1), |s| <= 0.172). Within 2e-6 dB of the
// library's over the levels audio reaches. Not for NaN or infinity.
inline float laneLevelToDb (float level) noexcept
{
    const float x = std::max (level, levelFloor);
    std::int32_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    const std::int32_t exponent = (bits - 0x3f3504f3) >> 23; // 0x3f3504f3: the bits of sqrt 0.5
    const std::int32_t mantissaBits = bits - exponent * (1 << 23);
    float m;
    std::memcpy (&m, &mantissaBits, sizeof (m));
    const float s = (m - 1.0f) / (m + 1.0f);
    const float s2 = s * s;
    float p = 1.0f / 9.0f;
    p = p * s2 + 1.0f / 7.0f;
    p = p * s2 + 1.0f / 5.0f;
    p = p * s2 + 1.0f / 3.0f;
    p = p * s2 + 1.0f;
    const float e = static_cast<float> (exponent);
    const float ln = e * 0.693145751953125f + (2.0f * s * p + e * 1.428606765330187e-6f);
    return ln * 8.685889638065037f; // 20 / ln 10
}

// tanh for t >= 0 from laneExp, for the probes' clip curve: within 2e-7 of
// std::tanh there, which is all the curve's 0.5 tanh needs.
inline float laneTanhNonNegative (float t) noexcept
{
    const float e = laneExp (2.0f * std::min (t, 20.0f));
    return 1.0f - 2.0f / (e + 1.0f);
}
// Double-precision exp written for vector loops, for the make-up gain of every
// sample: Cody-Waite reduction to |r| <= ln2 / 2 and a degree-13 Taylor
// polynomial, within 2 ulp of std::exp. Arguments are clamped to +-700.
inline double laneExpDouble (double x) noexcept
{
    x = std::max (x, -700.0);
    x = std::min (x, 700.0);
    constexpr double roundingMagic = 6755399441055744.0; // 1.5 * 2^52
    // The sum's low bits hold k as an integer; taking them from there, rather
    // than converting, keeps the loop in vector registers.
    const double shifted = x * 1.4426950408889634 + roundingMagic;
    const double k = shifted - roundingMagic;
    const double r = (x - k * 0.6931471803691238) - k * 1.9082149292705877e-10;
    double p = 1.0 / 6227020800.0;
    p = p * r + 1.0 / 479001600.0;
    p = p * r + 1.0 / 39916800.0;
    p = p * r + 1.0 / 3628800.0;
    p = p * r + 1.0 / 362880.0;
    p = p * r + 1.0 / 40320.0;
    p = p * r + 1.0 / 5040.0;
    p = p * r + 1.0 / 720.0;
    p = p * r + 1.0 / 120.0;
    p = p * r + 1.0 / 24.0;
    p = p * r + 1.0 / 6.0;
    p = p * r + 0.5;
    p = p * r + 1.0;
    p = p * r + 1.0;
    std::uint64_t kBits;
    std::memcpy (&kBits, &shifted, sizeof (kBits));
    const std::uint64_t bits = (kBits + 1023u) << 52; // the magic's own bits shift out
    double scale;
    std::memcpy (&scale, &bits, sizeof (scale));
    return p * scale;
}
} // namespace plim
