#include "plugin/dsp/Decibels.h"

#include <gtest/gtest.h>

#include <limits>

// The one level-to-dB conversion: the signal path's floor of 1e-9 (-180 dB),
// and the editor's and renderer's own floor of -100 dB for what they show.
TEST (LevelToDb, FloorsAndNonFiniteLevels)
{
    struct Case
    {
        const char* name;
        float level, floorDb, expected;
    };
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        { "full scale", 1.0f, -100.0f, 0.0f },
        { "a tenth", 0.1f, -100.0f, -20.0f },
        { "below the shown floor", 1.0e-6f, -100.0f, -100.0f },
        { "silence, shown", 0.0f, -100.0f, -100.0f },
        { "negative, shown", -0.5f, -100.0f, -100.0f },
        { "NaN, shown", nan, -100.0f, -100.0f },
        { "infinity, shown", inf, -100.0f, -100.0f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (plim::levelToDb (c.level, c.floorDb), c.expected, 1e-4f) << c.name;

    EXPECT_NEAR (plim::levelToDb (0.0f), -180.0f, 1e-3f) << "the signal path's floor";
    EXPECT_EQ (plim::levelToDb (0.5f, -100.0f), plim::levelToDb (0.5f)) << "above the floor both agree exactly";
}
