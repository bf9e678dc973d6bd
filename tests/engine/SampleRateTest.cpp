#include "EngineTestSupport.h"

#include "DemoSnare.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
// A second-order section is stable when both poles lie inside the unit circle.
bool isStable (const plim::BiquadCoefficients& c) { return std::abs (c.a2) < 1.0 && std::abs (c.a1) < 1.0 + c.a2; }

class EveryRate : public ::testing::TestWithParam<double>
{
};
} // namespace

// Below about 3.7 kHz the K-weighting shelf's corner would lie above Nyquist,
// and below 670 Hz the side-chain's; each is kept under it, so every rate the
// engine accepts gives finite output, make-up and meter values.
TEST_P (EveryRate, StaysFiniteWithStableFilters)
{
    const double rate = GetParam();
    for (const float knob : { 50.0f, 100.0f })
    {
        plim::SnareEngine engine;
        engine.prepare (rate, 2);
        engine.setKnobNow (knob);
        EXPECT_TRUE (isStable (engine.getMatcher().getShelf())) << rate;
        EXPECT_TRUE (isStable (engine.getMatcher().getHighPass())) << rate;

        auto audio = plim::makeDemoSnare (rate, 3.0, 2).channels;
        const auto p = enginetest::pointers (audio);
        const int length = static_cast<int> (audio[0].size());
        const int block = std::max (1, static_cast<int> (rate / 100.0));
        for (int start = 0; start < length; start += block)
        {
            float* chunk[2] = { p[0] + start, p[1] + start };
            engine.process (chunk, 2, std::min (block, length - start));
            ASSERT_TRUE (std::isfinite (engine.blockMaxGrDb) && std::isfinite (engine.blockClipPeakDb)) << rate << " at " << start;
            ASSERT_TRUE (std::isfinite (engine.appliedMakeupDb)) << rate << " at " << start;
            ASSERT_GE (engine.appliedMakeupDb, plim::LoudnessMatcher::minMakeupDb);
            ASSERT_LE (engine.appliedMakeupDb, plim::LoudnessMatcher::maxMakeupDb);
        }
        int nonFinite = 0;
        for (const auto& channel : audio)
            for (const float sample : channel)
                nonFinite += std::isfinite (sample) ? 0 : 1;
        EXPECT_EQ (nonFinite, 0) << rate << " knob " << knob;
        EXPECT_GT (engine.getMatcher().getInputPower(), 0.0) << rate << ": the matcher measured something";
    }
}

INSTANTIATE_TEST_SUITE_P (Rates,
                          EveryRate,
                          ::testing::Values (1000.0, 2000.0, 3000.0, 4000.0, 8000.0, 11025.0, 22050.0, 44100.0, 48000.0,
                                             88200.0, 96000.0, 192000.0, 384000.0),
                          [] (const ::testing::TestParamInfo<double>& info) { return std::to_string (static_cast<int> (info.param)) + "Hz"; });
