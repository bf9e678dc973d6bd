#include "plugin/dsp/Biquad.h"

#include <algorithm>
#include <cmath>

namespace plim
{
namespace
{
    // At low rates a corner may lie at or above Nyquist, where the bilinear
    // design turns unstable; it is moved down to this fraction of the rate.
    constexpr double highestCornerFraction = 0.45;
    constexpr double pi = 3.141592653589793;

    // pi f / fs, with f kept under the highest corner.
    double halfAngle (double piTimesCorner, double sampleRate) noexcept
    {
        return std::min (piTimesCorner / sampleRate, pi * highestCornerFraction);
    }
} // namespace

BiquadCoefficients makeHighPass (double w0, double twoQ) noexcept
{
    const double cosW0 = std::cos (w0);
    const double alpha = std::sin (w0) / twoQ;
    const double a0 = 1.0 + alpha;

    BiquadCoefficients c;
    c.b0 = (1.0 + cosW0) / 2.0 / a0;
    c.b1 = -(1.0 + cosW0) / a0;
    c.b2 = c.b0;
    c.a1 = -2.0 * cosW0 / a0;
    c.a2 = (1.0 - alpha) / a0;
    return c;
}

FourthOrderHighPass FourthOrderHighPass::butterworth (double angularCorner, double sampleRate) noexcept
{
    // 2 Q of the two Butterworth sections, Q = 0.5411961 and 1.3065630.
    const double w0 = 2.0 * halfAngle (0.5 * angularCorner, sampleRate);
    return { makeHighPass (w0, 1.082392200292394), makeHighPass (w0, 2.613125929752753) };
}

BiquadCoefficients makeKWeightingShelf (double sampleRate) noexcept
{
    const double k = std::tan (halfAngle (5284.078578647628, sampleRate));
    const double vh = std::pow (10.0, 0.19999219269866736);
    const double vb = std::pow (vh, 0.4996667741545416);
    const double q = 0.7071752369554196;
    const double a0 = 1.0 + k / q + k * k;

    BiquadCoefficients c;
    c.b0 = (vh + vb * k / q + k * k) / a0;
    c.b1 = 2.0 * (k * k - vh) / a0;
    c.b2 = (vh - vb * k / q + k * k) / a0;
    c.a1 = 2.0 * (k * k - 1.0) / a0;
    c.a2 = (1.0 - k / q + k * k) / a0;
    return c;
}

BiquadCoefficients makeKWeightingHighPass (double sampleRate) noexcept
{
    const double k = std::tan (halfAngle (119.8061151453059, sampleRate));
    const double q = 0.5003270373238773;
    const double a0 = 1.0 + k / q + k * k;

    BiquadCoefficients c;
    c.b0 = 1.0;
    c.b1 = -2.0;
    c.b2 = 1.0;
    c.a1 = 2.0 * (k * k - 1.0) / a0;
    c.a2 = (1.0 - k / q + k * k) / a0;
    return c;
}
} // namespace plim
