/*
 * Runs the whole engine on impulses, sines and a drum demo, and checks when gain reduction starts,
 * holds and releases, how knob moves reach the gain and clip stages, and what bypass and unusable
 * input do. Tests of exact timing feed one sample per call, so that each meter reading belongs to
 * one sample. To place a signal a chosen number of dB over the threshold, they work out its
 * side-chain peak from the high-pass design first.
 */
#include "EngineTestSupport.h"

#include "DemoSnare.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using enginetest::Channels;

namespace
{
constexpr double rate = 48000.0;

// The knob is set after prepare and as a jump, so a test starts at this position instead of
// ramping to it.
plim::SnareEngine makeEngine (float knob, int channels = 1, double sampleRate = rate)
{
    plim::SnareEngine engine;
    engine.prepare (sampleRate, channels);
    engine.setKnobNow (knob);
    return engine;
}

// First sample of the 150 Hz high-pass's impulse response: an impulse's side-chain peak.
double lowBandImpulseGain (double sampleRate = rate)
{
    // 942.4777960769379 is 2 pi * 150, the corner in radians per second.
    const auto f = plim::FourthOrderHighPass::butterworth (942.4777960769379, sampleRate);
    // From a zero state the first output of a section is b0 times its input, so two in series give
    // the product.
    return f.first.b0 * f.second.b0;
}

// A lone impulse at sample t0 whose high-passed peak is overDb above the threshold of knob.
std::vector<float> impulse (int length, int t0, float knob, float overDb)
{
    std::vector<float> s (static_cast<size_t> (length), 0.0f);
    // Dividing by the filter's gain makes the peak come out right after the high-pass. For knob 60
    // and 10 dB over, that is -21.6 + 10 = -11.6 dB, or about 0.263. The gain is taken at 48 kHz,
    // so the engine must run at that rate too.
    s[static_cast<size_t> (t0)] = static_cast<float> (std::pow (10.0, (plim::thresholdDbForKnob (knob) + overDb) / 20.0) / lowBandImpulseGain());
    return s;
}

Channels demo (float gain = 1.0f, double seconds = 4.0)
{
    auto audio = plim::makeDemoSnare (rate, seconds, 2).channels;
    for (auto& channel : audio)
        for (auto& sample : channel)
            sample *= gain;
    return audio;
}
} // namespace

// At 48 kHz the look-ahead is 72 and the smoothing 12 samples. The impulse enters at 1000, the
// reduction is full from 1011, and it must still be full at 1072, when the delayed impulse leaves.
TEST (Limiter, ReductionStartsLookaheadBeforeThePeakAndIsFullAfterTheAverage)
{
    // At knob 60 the blend is 0 and the clip stage is off, so the 150 Hz high-pass alone decides
    // the side-chain level.
    auto engine = makeEngine (60.0f);
    const int lookahead = engine.getConfig().lookahead;
    const int smoothing = engine.getConfig().smoothingLength;
    const int t0 = 1000;
    auto input = impulse (4000, t0, 60.0f, 10.0f);

    std::vector<float> trace, output, makeup;
    for (auto sample : input)
    {
        // The loop variable is a copy that the engine overwrites, so after the call it holds the
        // output and the input vector is unchanged.
        float* p = &sample;
        engine.process (&p, 1, 1);
        trace.push_back (engine.blockMaxGrDb);
        output.push_back (sample);
        makeup.push_back (engine.getAppliedMakeupGain());
    }

    const auto at = [] (const std::vector<float>& v, int i) { return v[static_cast<size_t> (i)]; };
    EXPECT_EQ (at (trace, t0 - 1), 0.0f);
    EXPECT_GT (at (trace, t0), 0.0f);
    // One sample before the average is filled: 11 of 12 values at 10 dB would give 9.17.
    EXPECT_LT (at (trace, t0 + smoothing - 2), 9.5f);
    for (int t = t0 + smoothing - 1; t <= t0 + lookahead; ++t)
        EXPECT_NEAR (at (trace, t), 10.0f, 1e-3f) << t;

    // The impulse leaves the output L samples late, reduced onto the threshold.
    for (int t = 0; t < 4000; ++t)
        EXPECT_EQ (at (output, t) != 0.0f, t == t0 + lookahead) << t;
    // The make-up gain is divided out and the side-chain gain put back, so that the output can be
    // compared with the threshold: -11.6 dB less 10 dB is -21.6 dB.
    const double leaving = at (output, t0 + lookahead) / at (makeup, t0 + lookahead) * lowBandImpulseGain();
    EXPECT_NEAR (20.0 * std::log10 (leaving), plim::thresholdDbForKnob (60.0f), 0.01);
}

// One period is 48 samples and the look-ahead window 73, so the window holds a peak wherever it
// starts and the reduction should not follow the waveform.
TEST (Limiter, SteadySineTenDbOverSettlesWithoutRipple)
{
    const float knob = 60.0f;
    // The side-chain's sampled peak of a unit 1 kHz sine, once the filter has settled.
    auto probe = enginetest::sine (1000.0, rate, 24000, 1.0f);
    const auto filter = plim::FourthOrderHighPass::butterworth (942.4777960769379, rate);
    double s[4] {};
    float unitPeak = 0.0f;
    for (size_t i = 0; i < probe.size(); ++i)
    {
        // Reads from the inside out: the first section feeds the second, each with its own pair of
        // states.
        const double y = plim::processBiquad (filter.second, s[2], s[3], plim::processBiquad (filter.first, s[0], s[1], probe[i]));
        // The first quarter of a second is skipped, because the filter's start-up could give a
        // higher peak than the steady sine.
        if (i > 12000)
            unitPeak = std::max (unitPeak, std::abs (static_cast<float> (y)));
    }

    auto engine = makeEngine (knob);
    // Scaled by the measured peak, so that the filtered sine, not the input, lies 10 dB over the
    // threshold.
    const float amplitude = static_cast<float> (std::pow (10.0, (plim::thresholdDbForKnob (knob) + 10.0) / 20.0)) / unitPeak;
    const auto trace = enginetest::gainReductionTrace (engine, enginetest::sine (1000.0, rate, 48000, amplitude));
    // Only the last 100 ms count, long after the onset.
    const auto last = std::vector<float> (trace.end() - 4800, trace.end());
    EXPECT_NEAR (*std::min_element (last.begin(), last.end()), 10.0f, 0.01f);
    EXPECT_LT (*std::max_element (last.begin(), last.end()) - *std::min_element (last.begin(), last.end()), 1e-4f);
}

// The release step is 200 / 48000, about 0.00417 dB per sample, so 12 dB take 2880 samples.
TEST (Limiter, ReleaseFallsTwoHundredDbPerSecond)
{
    auto engine = makeEngine (60.0f);
    const int lookahead = engine.getConfig().lookahead;
    const int smoothing = engine.getConfig().smoothingLength;
    const float step = engine.getConfig().releasePerSample;
    const int t0 = 1000;
    const auto trace = enginetest::gainReductionTrace (engine, impulse (8000, t0, 60.0f, 12.0f));

    // 1000 + 72 + 12 = 1084. The peak stays in the window until 1072, and the average then needs
    // its whole length before all its values are falling.
    const int fallStart = t0 + lookahead + smoothing;
    const int fallLength = static_cast<int> (12.0 / 200.0 * rate); // 60 ms
    // Stops one smoothing length early: near the end the average starts to include values already
    // at 0, and the slope flattens.
    for (int t = fallStart; t < fallStart + fallLength - smoothing; ++t)
        EXPECT_NEAR (trace[static_cast<size_t> (t)] - trace[static_cast<size_t> (t + 1)], step, 5e-6f) << t;
    EXPECT_GT (trace[static_cast<size_t> (fallStart + fallLength - smoothing)], 0.0f);
    // The fall would end at 3964; two samples more leave room for rounding.
    EXPECT_EQ (trace[static_cast<size_t> (fallStart + fallLength + 2)], 0.0f);
}

TEST (Limiter, KnobRampEndsOnTheTargetAndTheClipStageFollowsLookaheadLater)
{
    auto engine = makeEngine (30.0f);
    const int ramp = engine.getConfig().rampLength;
    const int lookahead = engine.getConfig().lookahead;
    engine.setKnobTarget (80.0f);

    std::vector<float> threshold, knob;
    std::vector<bool> clip;
    float silence[1] = { 0.0f };
    float* p = silence;
    // The look-ahead and ten samples more are needed after the ramp, so that the delayed clip
    // switch falls inside the recording.
    for (int i = 0; i < ramp + lookahead + 10; ++i)
    {
        engine.process (&p, 1, 1);
        threshold.push_back (engine.getThresholdDb());
        knob.push_back (engine.getKnobCurrent());
        clip.push_back (engine.isClipOn());
    }

    // The target must be met exactly on the ramp's last sample, not merely approached, and not one
    // sample sooner.
    EXPECT_EQ (threshold[static_cast<size_t> (ramp - 1)], plim::thresholdDbForKnob (80.0f));
    EXPECT_NE (threshold[static_cast<size_t> (ramp - 2)], plim::thresholdDbForKnob (80.0f));
    // The threshold goes from -10.8 to -28.8 dB in 960 steps, about -0.01875 dB each; the loop
    // checks that no step stands out.
    const float slope = (threshold[static_cast<size_t> (ramp - 1)] - threshold[0]) / static_cast<float> (ramp - 1);
    for (int i = 1; i < ramp; ++i)
        EXPECT_NEAR (threshold[static_cast<size_t> (i)] - threshold[static_cast<size_t> (i - 1)], slope, 1e-4f) << i;

    const auto past65 = std::find_if (knob.begin(), knob.end(), [] (float k) { return k > 65.0f; }) - knob.begin();
    const auto clipOn = std::find (clip.begin(), clip.end(), true) - clip.begin();
    // Clipping acts on delayed audio, so its switch has to wait as long as the audio does. The
    // knob passes 65 after 35 of its 50 steps' worth of travel, near index 672, and the clip stage
    // comes on near 744.
    EXPECT_EQ (clipOn, past65 + lookahead);
}

TEST (Limiter, ClipStageReportsOnlyAboveKnob65)
{
    for (const float knob : { 0.0f, 40.0f, 65.0f, 100.0f })
    {
        auto engine = makeEngine (knob, 2);
        // Four times the level, about 12 dB more, drives the peaks hard enough for the clip stage
        // to have something to report.
        auto audio = demo (4.0f);
        auto p = enginetest::pointers (audio);
        float largest = 0.0f;
        for (size_t start = 0; start + 512 <= audio[0].size(); start += 512)
        {
            float* block[2] = { p[0] + start, p[1] + start };
            engine.process (block, 2, 512);
            if (knob <= 65.0f)
            {
                // Exactly 0 is expected, since with the stage off not even a small reading may
                // appear; 65 itself counts as off.
                ASSERT_EQ (engine.blockClipPeakDb, 0.0f) << knob << " " << start;
            }
            largest = std::max (largest, engine.blockClipPeakDb);
        }
        if (knob > 65.0f)
        {
            EXPECT_GT (largest, 1.0f) << knob;
        }
    }
}

TEST (Limiter, LinksTheChannels)
{
    // Loud hits on the left, a quiet tone on the right that alone would pass untouched.
    auto audio = demo (2.0f);
    // An amplitude of 0.01 is -40 dB, well below the -21.6 dB threshold.
    audio[1] = enginetest::sine (440.0, rate, static_cast<int> (audio[0].size()), 0.01f);
    // Copied before the run, which overwrites audio; the gains below need both input and output.
    const Channels input = audio;
    auto engine = makeEngine (60.0f, 2);
    enginetest::run (engine, audio);

    const size_t lookahead = static_cast<size_t> (engine.getLatencySamples());
    float deepest = 1.0f;
    for (size_t i = lookahead; i < input[0].size(); ++i)
    {
        // Output sample i belongs to the input one look-ahead earlier.
        const float left = input[0][i - lookahead], right = input[1][i - lookahead];
        // Near zero crossings the quotient would magnify rounding errors, so such samples are
        // skipped.
        if (std::abs (left) < 1e-3f || std::abs (right) < 1e-3f)
            continue;
        const float rightGain = audio[1][i] / right;
        ASSERT_NEAR (rightGain, audio[0][i] / left, 1e-4f * std::abs (rightGain)) << i;
        deepest = std::min (deepest, rightGain);
    }
    // Equal gains alone could also mean that nothing was reduced; this shows that the left hits
    // really pull the quiet right channel down.
    EXPECT_LT (enginetest::toDb (deepest), -6.0f);
}

TEST (Limiter, NonFiniteInputCountsAsSilence)
{
    const float bad[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity() };
    for (const float knob : { 0.0f, 80.0f, 100.0f })
    {
        auto dirty = demo (1.0f, 2.0);
        auto clean = dirty;
        for (size_t i = 0; i < dirty[0].size(); i += 997)
        {
            // 997 is odd, so successive hits alternate between the channels while the kind of bad
            // value cycles through three; six hits put each kind in each channel.
            dirty[i % 2][i] = bad[(i / 997) % 3];
            clean[i % 2][i] = 0.0f;
        }
        auto a = makeEngine (knob, 2);
        auto b = makeEngine (knob, 2);
        enginetest::run (a, dirty);
        enginetest::run (b, clean);
        // Exact equality also catches a NaN in the output, which equals nothing, and any trace a
        // bad sample leaves in the engine's later state.
        for (size_t c = 0; c < 2; ++c)
            for (size_t i = 0; i < dirty[c].size(); ++i)
                ASSERT_EQ (dirty[c][i], clean[c][i]) << knob << " " << c << " " << i;
    }
}

TEST (Bypass, DelaysTheInputByTheLookaheadBitForBit)
{
    for (const double sampleRate : { 44100.0, 48000.0, 96000.0 })
    {
        Channels audio (2, std::vector<float> (5000));
        for (size_t i = 0; i < 5000; ++i)
        {
            audio[0][i] = (i / 50) % 2 == 0 ? 1.0f : -1.0f;
            audio[1][i] = -audio[0][i] * 0.5f;
        }
        const Channels input = audio;
        // Knob 80 would reduce and clip if the audio were processed, so an exact copy proves that
        // bypass leaves it alone.
        auto engine = makeEngine (80.0f, 2, sampleRate);
        auto p = enginetest::pointers (audio);
        for (size_t start = 0; start < 5000; start += 250)
        {
            float* block[2] = { p[0] + start, p[1] + start };
            engine.processBypassed (block, 2, 250);
        }
        const size_t lookahead = static_cast<size_t> (engine.getLatencySamples());
        // The first look-ahead samples are 0 because the delay line starts out silent.
        for (size_t c = 0; c < 2; ++c)
            for (size_t i = 0; i < 5000; ++i)
                ASSERT_EQ (audio[c][i], i < lookahead ? 0.0f : input[c][i - lookahead]) << sampleRate << " " << i;
        EXPECT_EQ (engine.blockMaxGrDb, 0.0f);
    }
}

TEST (Bypass, PassesNonFiniteSamplesButProcessingNeverDoes)
{
    auto engine = makeEngine (50.0f);
    const int lookahead = engine.getLatencySamples();
    // With blocks as long as the delay, a block comes out exactly one call later, so the NaN at
    // index 3 returns at index 3.
    std::vector<float> block (static_cast<size_t> (lookahead), 0.1f);
    block[3] = std::numeric_limits<float>::quiet_NaN();
    float* p = block.data();
    engine.processBypassed (&p, 1, lookahead);
    engine.processBypassed (&p, 1, lookahead);
    EXPECT_TRUE (std::isnan (block[3]));

    // The NaN still sits in the delay line when processing resumes.
    block.assign (block.size(), 0.1f);
    // Bypass stores this block with its NaN in the delay line; the process call below then plays
    // it out and must turn it into something finite.
    block[2] = std::numeric_limits<float>::quiet_NaN();
    engine.processBypassed (&p, 1, lookahead);
    block.assign (block.size(), 0.1f);
    engine.process (&p, 1, lookahead);
    for (const float sample : block)
        EXPECT_TRUE (std::isfinite (sample));
}

TEST (Engine, IgnoresUnusableCallsAndKnobValues)
{
    // Without prepare both calls must return and leave the sample as it was.
    plim::SnareEngine unprepared;
    float sample = 0.5f;
    float* p = &sample;
    unprepared.process (&p, 1, 1);
    unprepared.processBypassed (&p, 1, 1);
    EXPECT_EQ (sample, 0.5f) << "an unprepared engine has no delay lines to use";

    auto engine = makeEngine (40.0f);
    // No channel array, no channels, a negative length and a null channel in turn; the one check
    // after them covers all four.
    engine.process (nullptr, 1, 16);
    engine.process (&p, 0, 16);
    engine.process (&p, 1, -3);
    float* missing = nullptr;
    engine.process (&missing, 1, 16);
    EXPECT_EQ (sample, 0.5f);

    // Values that are not finite are ignored and the old target stays, while a finite one out of
    // range is clamped: 180 becomes 100.
    engine.setKnobTarget (std::numeric_limits<float>::quiet_NaN());
    engine.setKnobNow (std::numeric_limits<float>::infinity());
    EXPECT_EQ (engine.getKnobTarget(), 40.0f);
    engine.setKnobTarget (180.0f);
    EXPECT_EQ (engine.getKnobTarget(), 100.0f);
}
