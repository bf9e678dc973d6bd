/*
 * Pins the control laws to tables of worked values: what a knob position means for threshold,
 * blend, drive and clipping, how the knee turns overshoot into reduction, and which lengths a
 * sample rate gives. The functions are called directly, without running audio.
 */
#include "plugin/dsp/EngineConfig.h"
#include "plugin/dsp/KnobLaws.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST (KnobLaws, FollowTheTable)
{
    struct Case
    {
        float knob, threshold, blend, drive;
        bool clip;
    };
    // The rows fit a threshold of -0.36 dB per knob step, a blend rising from 0 at 60 to 1 at 80,
    // and a drive of 9 * ((knob - 65) / 35)^2 above 65. At knob 80 that is -28.8 dB, 1 and 9 *
    // 0.1837 = 1.653 dB.
    const Case cases[] = {
        { 0, 0.0f, 0.0f, 0.0f, false },
        { 60, -21.6f, 0.0f, 0.0f, false },
        { 65, -23.4f, 0.25f, 0.0f, false },
        { 70, -25.2f, 0.5f, 0.184f, true },
        { 80, -28.8f, 1.0f, 1.653f, true },
        { 90, -32.4f, 1.0f, 4.592f, true },
        { 100, -36.0f, 1.0f, 9.0f, true },
    };
    for (const auto& c : cases)
    {
        EXPECT_NEAR (plim::thresholdDbForKnob (c.knob), c.threshold, 1e-5f) << c.knob;
        EXPECT_EQ (plim::sidechainBlendForKnob (c.knob), c.blend) << c.knob;
        EXPECT_NEAR (plim::driveDbForKnob (c.knob), c.drive, 1e-3f) << c.knob;
        EXPECT_EQ (plim::ClipSettings::forKnob (c.knob).clipOn, c.clip) << c.knob;
    }
    // The clip stage switches on strictly above 65: the table has it off at exactly 65.
    EXPECT_EQ (plim::ClipSettings::forKnob (65.001f).clipOn, true);
    EXPECT_EQ (plim::clampKnob (-5.0f), 0.0f);
    EXPECT_EQ (plim::clampKnob (250.0f), 100.0f);
}

TEST (KnobLaws, GainComputerKnee)
{
    struct Case
    {
        float overThreshold, reduction;
    };
    // The knee is 3 dB wide and fits (over + 1.5)^2 / 6, so 0 dB over gives 2.25 / 6 = 0.375. It
    // meets both straight parts: 0 at -1.5 and 1.5 at 1.5. Above it the whole overshoot is taken
    // off.
    const Case cases[] = { { -10.0f, 0.0f }, { -1.5f, 0.0f }, { 0.0f, 0.375f }, { 1.5f, 1.5f }, { 3.0f, 3.0f }, { 20.0f, 20.0f } };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (plim::kneeGainReductionDb (c.overThreshold), c.reduction) << c.overThreshold;
}

TEST (EngineConfig, FollowsTheSampleRate)
{
    struct Case
    {
        double rate;
        int lookahead, smoothing, ramp;
    };
    // The lengths fit 1.5 ms, 0.25 ms and 20 ms, rounded to whole samples: at 44100 Hz the
    // look-ahead is 66.15, so 66.
    const Case cases[] = { { 44100.0, 66, 11, 882 }, { 48000.0, 72, 12, 960 }, { 96000.0, 144, 24, 1920 } };
    for (const auto& c : cases)
    {
        const auto config = plim::EngineConfig::forRate (c.rate, 2);
        EXPECT_EQ (config.lookahead, c.lookahead) << c.rate;
        EXPECT_EQ (config.smoothingLength, c.smoothing) << c.rate;
        // One more than the look-ahead, to hold the current sample as well as the ones before it.
        EXPECT_EQ (config.windowLength, c.lookahead + 1) << c.rate;
        EXPECT_EQ (config.delayLength, c.lookahead + 1) << c.rate;
        EXPECT_EQ (config.rampLength, c.ramp) << c.rate;
        EXPECT_EQ (config.releasePerSample, static_cast<float> (200.0 / c.rate)) << c.rate;
    }
}

TEST (EngineConfig, RefusesUnusableRatesAndChannelCounts)
{
    // Rates that are not positive and finite fall back to 44100, while a finite but huge one,
    // below, is held at the maximum.
    for (const double rate : { 0.0, -48000.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
        EXPECT_EQ (plim::EngineConfig::forRate (rate, 2).sampleRate, 44100.0) << rate;

    // At 100 Hz the look-ahead would be 0.15 samples; lengths are kept at 1 or more.
    const auto tiny = plim::EngineConfig::forRate (100.0, 2);
    EXPECT_EQ (tiny.lookahead, 1);
    EXPECT_EQ (tiny.smoothingLength, 1);
    EXPECT_EQ (tiny.rampLength, 2);

    EXPECT_EQ (plim::EngineConfig::forRate (1.0e12, 2).sampleRate, plim::EngineConfig::maxSampleRate);
    EXPECT_EQ (plim::EngineConfig::forRate (48000.0, 0).numChannels, 1);
    EXPECT_EQ (plim::EngineConfig::forRate (48000.0, 6).numChannels, 2);
}
