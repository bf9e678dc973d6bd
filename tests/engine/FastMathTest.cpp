#include "FastMath.h"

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

TEST (LaneMath, TanhIsWithinTwoTenMillionths)
{
    for (int i = 0; i <= 1000000; ++i)
    {
        const float t = static_cast<float> (i) * (30.0f / 1000000.0f);
        ASSERT_NEAR (plim::laneTanhNonNegative (t), std::tanh (t), 2.0e-7f) << t;
    }
}
