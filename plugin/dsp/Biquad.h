#pragma once

namespace plim
{
// Second-order section with a0 normalised to 1. The default passes audio through.
struct BiquadCoefficients
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
};

// One step in transposed direct form II.
inline double processBiquad (const BiquadCoefficients& c, double& s1, double& s2, double x) noexcept
{
    const double y = c.b0 * x + s1;
    s1 = c.b1 * x - c.a1 * y + s2;
    s2 = c.b2 * x - c.a2 * y;
    return y;
}

// Standard second-order high-pass at w0 = 2 pi f / fs; twoQ is 2 Q.
BiquadCoefficients makeHighPass (double w0, double twoQ) noexcept;

// The two sections of a fourth-order Butterworth high-pass.
struct FourthOrderHighPass
{
    BiquadCoefficients first, second;

    // angularCorner is 2 pi times the corner in Hz.
    static FourthOrderHighPass butterworth (double angularCorner, double sampleRate) noexcept;
};

// ITU-R BS.1770 K-weighting at any rate: the high shelf, then the low high-pass.
BiquadCoefficients makeKWeightingShelf (double sampleRate) noexcept;
BiquadCoefficients makeKWeightingHighPass (double sampleRate) noexcept;
} // namespace plim
