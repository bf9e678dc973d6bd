#include "plugin/dsp/FastMath.h"

#include <gtest/gtest.h>

#include <cmath>

// The probes' vector exponential and tanh stand in for the library's; the
// engine's promise of staying within 1e-6 of the plain formulas rests on these.
TEST (LaneMath, ExpIsWithinTwoUlpAndExactlyOneAtZero)
{
    EXPECT_EQ (plim::laneExp (0.0f), 1.0f);
    EXPECT_EQ (plim::laneExp (-0.0f), 1.0f);
    for (int i = 0; i <= 1000000; ++i)
    {
        const float x = -87.0f + static_cast<float> (i) * (100.0f / 1000000.0f);
        const float expected = std::exp (x);
        const float ulp = std::nextafter (expected, 1.0e30f) - expected;
        ASSERT_LE (std::abs (plim::laneExp (x) - expected), 2.0f * ulp) << x;
    }
    EXPECT_GT (plim::laneExp (-1000.0f), 0.0f) << "far below the range it stays a tiny normal number";
}

TEST (LaneMath, DoubleExpIsWithinTwoUlpOverTheMakeupRange)
{
    // Make-up gains from -12 to +36 dB, and well beyond.
    for (int i = 0; i <= 1000000; ++i)
    {
        const double x = -20.0 + static_cast<double> (i) * (40.0 / 1000000.0);
        const double expected = std::exp (x);
        const double ulp = std::nextafter (expected, 1.0e300) - expected;
        ASSERT_LE (std::abs (plim::laneExpDouble (x) - expected), 2.0 * ulp) << x;
    }
    EXPECT_EQ (plim::laneExpDouble (0.0), 1.0);
    EXPECT_GT (plim::laneExpDouble (-1.0e6), 0.0);
    EXPECT_TRUE (std::isfinite (plim::laneExpDouble (1.0e6)));
}

TEST (LaneMath, LevelToDbIsWithinTwoUlpOrTwoMillionthsOfADb)
{
    // Every level from the floor to far beyond full scale, many per octave: within
    // 2e-6 dB and two ulp of the result, which is what the float library gives.
    for (float level = 1.0e-9f; level < 1.0e6f; level *= 1.0000731f)
    {
        const double exact = 20.0 * std::log10 (static_cast<double> (level));
        const float rounded = static_cast<float> (exact);
        const double ulp = std::nextafter (std::abs (rounded), 1.0e30f) - std::abs (rounded);
        ASSERT_NEAR (plim::laneLevelToDb (level), exact, 2.0e-6 + 2.0 * ulp) << level;
    }
    EXPECT_EQ (plim::laneLevelToDb (0.0f), plim::laneLevelToDb (1.0e-9f)) << "the floor";
    EXPECT_EQ (plim::laneLevelToDb (1.0f), 0.0f);
}

TEST (LaneMath, TanhIsWithinTwoTenMillionths)
{
    for (int i = 0; i <= 1000000; ++i)
    {
        const float t = static_cast<float> (i) * (30.0f / 1000000.0f);
        ASSERT_NEAR (plim::laneTanhNonNegative (t), std::tanh (t), 2.0e-7f) << t;
    }
}
