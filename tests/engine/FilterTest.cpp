/*
 * Checks the filters in two ways: the high-pass by evaluating its transfer function at chosen
 * frequencies, and the K-weighting pair by its coefficients and by the loudness it measures for a
 * sine run through it sample by sample.
 */
#include "plugin/dsp/Biquad.h"
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace
{
// Evaluates the transfer function on the unit circle. The leading 1.0 in the denominator means
// that the coefficients are already divided by a0.
double magnitudeDb (const plim::BiquadCoefficients& c, double hz, double sampleRate)
{
    // One sample of delay turns the phase back by 2 pi hz / sampleRate, hence the minus sign.
    const auto z1 = std::polar (1.0, -6.283185307179586 * hz / sampleRate);
    const auto z2 = z1 * z1;
    return 20.0 * std::log10 (std::abs ((c.b0 + c.b1 * z1 + c.b2 * z2) / (1.0 + c.a1 * z1 + c.a2 * z2)));
}

// The two sections run in series, so their gains multiply and their decibels add.
double magnitudeDb (const plim::FourthOrderHighPass& f, double hz, double sampleRate)
{
    return magnitudeDb (f.first, hz, sampleRate) + magnitudeDb (f.second, hz, sampleRate);
}
} // namespace

TEST (SidechainHighPass, IsThreeDbDownAtTheCornerAndFalls24DbPerOctave)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
        for (const double corner : { 150.0, 300.0 })
        {
            const auto filter = plim::FourthOrderHighPass::butterworth (6.283185307179586 * corner, rate);
            // Half the power is 10 log10 (0.5) = -3.01 dB.
            EXPECT_NEAR (magnitudeDb (filter, corner, rate), -3.01, 0.02) << rate << " " << corner;
            EXPECT_NEAR (magnitudeDb (filter, 8.0 * corner, rate), 0.0, 0.01) << rate << " " << corner;
            // Well below the corner each octave down costs 24 dB.
            const double slope = magnitudeDb (filter, corner / 4.0, rate) - magnitudeDb (filter, corner / 8.0, rate);
            // A fourth-order slope follows the fourth power of frequency, so one octave is 20
            // log10 (16) = 24.08 dB.
            EXPECT_NEAR (slope, 24.08, 0.1) << rate << " " << corner;
        }
}

TEST (KWeighting, MatchesThePublishedCoefficientsAt48k)
{
    const auto shelf = plim::makeKWeightingShelf (48000.0);
    const auto highPass = plim::makeKWeightingHighPass (48000.0);
    EXPECT_NEAR (shelf.b0, 1.53512485958697, 1e-12);
    EXPECT_NEAR (shelf.b1, -2.69169618940638, 1e-12);
    EXPECT_NEAR (shelf.b2, 1.19839281085285, 1e-12);
    EXPECT_NEAR (shelf.a1, -1.69065929318241, 1e-12);
    EXPECT_NEAR (shelf.a2, 0.73248077421585, 1e-12);
    EXPECT_EQ (highPass.b0, 1.0);
    EXPECT_EQ (highPass.b1, -2.0);
    EXPECT_EQ (highPass.b2, 1.0);
    EXPECT_NEAR (highPass.a1, -1.99004745483398, 1e-12);
    EXPECT_NEAR (highPass.a2, 0.99007225036621, 1e-12);
}

TEST (KWeighting, FullScale997HzSineMeasuresMinus3Point01)
{
    // The weighting is specified at 48 kHz; at 96 kHz the same design reads 0.018 dB low.
    struct Case
    {
        double rate, tolerance;
    };
    for (const auto [rate, tolerance] : { Case { 44100.0, 0.01 }, Case { 48000.0, 0.01 }, Case { 96000.0, 0.02 } })
    {
        const auto shelf = plim::makeKWeightingShelf (rate);
        const auto highPass = plim::makeKWeightingHighPass (rate);
        // Two state values per filter: the shelf uses s[0] and s[1], the high-pass s[2] and s[3].
        // They must start at zero and carry over from sample to sample.
        double s[4] {};
        double sum = 0.0;
        const auto signal = enginetest::sine (997.0, rate, static_cast<int> (3 * rate), 1.0f);
        // The first second is left out of the mean so that the filters' start-up does not count;
        // two seconds remain.
        const size_t settle = static_cast<size_t> (rate);
        for (size_t i = 0; i < signal.size(); ++i)
        {
            const double y = plim::processBiquad (shelf, s[0], s[1], signal[i]);
            const double z = plim::processBiquad (highPass, s[2], s[3], y);
            if (i >= settle)
                sum += z * z;
        }
        // The -0.691 offset cancels the weighting's gain near 1 kHz, so the sine's own mean square
        // of 0.5 remains, which is -3.01 dB.
        const double loudness = -0.691 + 10.0 * std::log10 (sum / static_cast<double> (signal.size() - settle));
        EXPECT_NEAR (loudness, -3.01, tolerance) << rate;
    }
}
