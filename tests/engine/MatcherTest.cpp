#include "EngineTestSupport.h"

#include "DemoSnare.h"

#include <gtest/gtest.h>

#include <cmath>

using enginetest::Channels;

namespace
{
constexpr double rate = 48000.0;

// Feeds a matcher alone with a mono signal's side-chain, as the engine would.
class MatcherDriver
{
public:
    MatcherDriver()
    {
        matcher.prepare (plim::EngineConfig::forRate (rate, 1));
        matcher.reset();
    }

    double step (float x, float knob, double applied = 0.0)
    {
        const float u = filter (low, lowState, x);
        const float v = filter (high, highState, x);
        plim::LoudnessMatcher::Input in;
        in.dry = &x;
        in.lowPeak = std::abs (u);
        in.highPeak = std::abs (v);
        in.low = &u;
        in.high = &v;
        in.numChannels = 1;
        return matcher.matchStep (in, knob, applied);
    }

    plim::LoudnessMatcher matcher;

private:
    static float filter (const plim::FourthOrderHighPass& f, double* s, float x)
    {
        return static_cast<float> (plim::processBiquad (f.second, s[2], s[3], plim::processBiquad (f.first, s[0], s[1], x)));
    }

    plim::FourthOrderHighPass low = plim::FourthOrderHighPass::butterworth (942.4777960769379, rate);
    plim::FourthOrderHighPass high = plim::FourthOrderHighPass::butterworth (1884.9555921538758, rate);
    double lowState[4] {}, highState[4] {};
};

plim::SnareEngine makeEngine (float knob, double sampleRate = rate)
{
    plim::SnareEngine engine;
    engine.prepare (sampleRate, 2);
    engine.setKnobNow (knob);
    return engine;
}

Channels demo (double seconds, double sampleRate = rate) { return plim::makeDemoSnare (sampleRate, seconds, 2).channels; }

Channels silence (double seconds, double sampleRate = rate)
{
    return Channels (2, std::vector<float> (static_cast<size_t> (seconds * sampleRate), 0.0f));
}
} // namespace

TEST (Matcher, SilenceKeepsZeroMakeup)
{
    auto engine = makeEngine (80.0f);
    auto audio = silence (3.0);
    enginetest::run (engine, audio);
    EXPECT_EQ (engine.appliedMakeupDb, 0.0);
    EXPECT_EQ (engine.getAppliedMakeupGain(), 1.0f);
    EXPECT_EQ (engine.getMatcher().getInputPower(), 0.0);
    EXPECT_FALSE (engine.getMatcher().isGateOpen());
}

TEST (Matcher, SignalUnderEveryThresholdNeedsNoMakeup)
{
    auto engine = makeEngine (100.0f);
    Channels audio (2, enginetest::sine (1000.0, rate, static_cast<int> (5 * rate), 0.001f));
    enginetest::run (engine, audio);
    const auto& matcher = engine.getMatcher();
    ASSERT_GT (matcher.getInputPower(), 1e-10);
    for (int p = 0; p < plim::LoudnessMatcher::numProbes; ++p)
        EXPECT_EQ (matcher.getProbePower (p), matcher.getInputPower()) << p;
    EXPECT_EQ (engine.appliedMakeupDb, 0.0);
}

TEST (Matcher, InterpolatesBetweenTheNeighbouringProbes)
{
    MatcherDriver driver;
    const auto hits = demo (6.0)[0];
    for (const float x : hits)
        driver.step (x, 50.0f);

    struct Case
    {
        float knob;
        int lower;
        float fraction;
    };
    const Case cases[] = { { 0.0f, 0, 0.0f }, { 30.0f, 2, 1.0f }, { 35.0f, 3, 0.5f }, { 62.5f, 6, 0.5f }, { 99.0f, 13, 0.8f }, { 100.0f, 13, 1.0f } };
    for (const auto& c : cases)
    {
        const double target = driver.step (0.25f, c.knob);
        const double u = driver.matcher.makeupForProbe (c.lower, 0.0);
        const double v = driver.matcher.makeupForProbe (c.lower + 1, 0.0);
        EXPECT_NEAR (target, u + (v - u) * c.fraction, 1e-9) << c.knob;
    }
    // Probes far apart in knob position must differ, or the cases above prove nothing.
    EXPECT_GT (driver.matcher.makeupForProbe (14, 0.0) - driver.matcher.makeupForProbe (0, 0.0), 6.0);
}

TEST (Matcher, ClampsEachProbeToMinus12AndPlus36)
{
    // Far too hot for probe 100: 56 dB of reduction.
    MatcherDriver hot;
    for (const float x : enginetest::sine (1000.0, rate, static_cast<int> (rate), 10.0f))
        hot.step (x, 100.0f);
    EXPECT_EQ (hot.matcher.makeupForProbe (14, 0.0), 36.0);

    // A tiny mean signal under a loud high band: probe 100's clip stage makes it louder than the input.
    plim::LoudnessMatcher loud;
    loud.prepare (plim::EngineConfig::forRate (rate, 1));
    loud.reset();
    const auto tone = enginetest::sine (1000.0, rate, static_cast<int> (rate), 1.0f);
    for (const float x : tone)
    {
        plim::LoudnessMatcher::Input in;
        const float quiet = 0.001f * x;
        in.dry = &quiet;
        in.lowPeak = in.highPeak = 1.0f;
        in.low = in.high = &x;
        in.numChannels = 1;
        loud.matchStep (in, 100.0f, 0.0);
    }
    EXPECT_EQ (loud.makeupForProbe (14, 0.0), -12.0);
    EXPECT_EQ (loud.makeupForProbe (99, 1.5), 1.5) << "no such probe keeps what is applied";
}

TEST (Matcher, LowBandGateClosesOneSecondAfterTheLevelFallsAndDrivesOnlyTheWarmUp)
{
    auto engine = makeEngine (60.0f);
    Channels loud (2, enginetest::sine (1000.0, rate, static_cast<int> (rate), 1.0f));
    enginetest::run (engine, loud);

    // A tail 20 dB down: under the falling peak hold by more than 15 dB for seconds.
    Channels tail (2, enginetest::sine (1000.0, rate, static_cast<int> (3 * rate), 0.1f));
    std::vector<bool> open;
    std::vector<double> warmup, absolute;
    for (size_t start = 0; start < tail[0].size(); start += 48)
    {
        float* block[2] = { tail[0].data() + start, tail[1].data() + start };
        engine.process (block, 2, 48);
        open.push_back (engine.getMatcher().isGateOpen());
        warmup.push_back (engine.getMatcher().getWarmupSeconds());
        absolute.push_back (engine.getMatcher().getInputAbsolutePower());
    }
    // One entry per millisecond.
    EXPECT_TRUE (open[980]);
    EXPECT_FALSE (open[1005]);
    EXPECT_LT (warmup[900], warmup[980]) << "warm-up advances while the gate is open";
    EXPECT_EQ (warmup[1005], warmup.back()) << "and stops when it closes";
    EXPECT_LT (absolute.back(), absolute[1005]) << "the tail's blocks still count: the low-band gate does not choose them";
}

// Blocks of 400 ms count as a loudness meter counts them: above -70 LUFS for
// the absolutely gated mean, and within 10 dB of that mean for the relatively
// gated one that sets the make-up.
TEST (Matcher, BlocksAreGatedAsALoudnessMeterGatesThem)
{
    struct Case
    {
        const char* name;
        float tailGain; // of the tail against a full-scale 1 kHz sine
        bool absoluteMoves, relativeMoves;
    };
    const Case cases[] = {
        { "tail 6 dB down", 0.5f, true, true },
        { "tail 20 dB down", 0.1f, true, false },
        { "tail under -70 LUFS", 1.0e-4f, false, false },
    };
    for (const auto& c : cases)
    {
        auto engine = makeEngine (30.0f);
        Channels loud (2, enginetest::sine (1000.0, rate, static_cast<int> (2 * rate), 0.7f));
        enginetest::run (engine, loud);
        Channels tail (2, enginetest::sine (1000.0, rate, static_cast<int> (rate), 0.7f * c.tailGain));
        // From 0.5 s into the tail, every block holds the tail alone.
        const int half = static_cast<int> (rate / 2);
        float* first[2] = { tail[0].data(), tail[1].data() };
        engine.process (first, 2, half);
        const auto& matcher = engine.getMatcher();
        const double absolute = matcher.getInputAbsolutePower(), relative = matcher.getInputPower();
        float* second[2] = { tail[0].data() + half, tail[1].data() + half };
        engine.process (second, 2, static_cast<int> (0.3 * rate));
        EXPECT_EQ (matcher.getInputAbsolutePower() != absolute, c.absoluteMoves) << c.name;
        EXPECT_EQ (matcher.getInputPower() != relative, c.relativeMoves) << c.name;
    }
}

// Each 100 ms update is spread over the next hop, so the make-up never steps.
TEST (Matcher, MakeupMovesSmoothlyAcrossEachHop)
{
    MatcherDriver driver;
    double previous = 0.0, largestStep = 0.0, first = 0.0;
    int count = 0;
    const auto hits = demo (8.0)[0];
    for (const float x : hits)
    {
        const double target = driver.step (x, 100.0f, previous);
        if (++count > static_cast<int> (rate))
            largestStep = std::max (largestStep, std::abs (target - previous));
        else
            first = target;
        previous = target;
    }
    EXPECT_GT (std::abs (previous - first), 1.0) << "the make-up moved after the first second";
    EXPECT_LT (largestStep, 0.002) << "in steps of at most a few thousandths of a dB";
}

TEST (Matcher, LearntMakeupSurvivesARePrepareAtAnyRate)
{
    auto engine = makeEngine (80.0f);
    auto audio = demo (10.0);
    enginetest::run (engine, audio);
    const double learnt = engine.appliedMakeupDb;
    const double inputPower = engine.getMatcher().getInputPower();
    ASSERT_GT (learnt, 3.0);

    for (const double sampleRate : { 48000.0, 96000.0, 44100.0 })
    {
        engine.prepare (sampleRate, 2);
        EXPECT_EQ (engine.appliedMakeupDb, learnt) << sampleRate;
        EXPECT_FLOAT_EQ (engine.getAppliedMakeupGain(), static_cast<float> (std::pow (10.0, learnt / 20.0))) << sampleRate;
        EXPECT_EQ (engine.getMatcher().getInputPower(), inputPower) << sampleRate;
    }

    // Playback resumes at the new rate from the learnt value, without a jump.
    auto more = demo (2.0, 44100.0);
    float* block[2] = { more[0].data(), more[1].data() };
    engine.process (block, 2, 64);
    EXPECT_NEAR (engine.appliedMakeupDb, learnt, 0.05);
    block[0] += 64;
    block[1] += 64;
    engine.process (block, 2, static_cast<int> (more[0].size()) - 64);
    EXPECT_NEAR (engine.appliedMakeupDb, learnt, 1.5);
}

TEST (Matcher, LearnsAtKnob100AndKeepsItThroughAStop)
{
    auto engine = makeEngine (100.0f);
    auto audio = demo (20.0);
    auto p = enginetest::pointers (audio);
    std::vector<double> makeup; // once per 0.1 s
    const size_t tenth = static_cast<size_t> (rate / 10);
    for (size_t start = 0; start < audio[0].size(); start += tenth)
    {
        float* block[2] = { p[0] + start, p[1] + start };
        engine.process (block, 2, static_cast<int> (tenth));
        makeup.push_back (engine.appliedMakeupDb);
    }
    const double settled = makeup.back();
    EXPECT_GT (settled, 10.0);
    EXPECT_GT (makeup[10], 0.5 * settled) << "most of it is learnt in the first second";
    EXPECT_NEAR (makeup[150], settled, 1.0);

    // Host stopped: silence runs for a second of open gate, then nothing moves.
    auto quiet = silence (5.0);
    float* q[2] = { quiet[0].data(), quiet[1].data() };
    engine.process (q, 2, static_cast<int> (1.1 * rate));
    const double stopped = engine.appliedMakeupDb;
    EXPECT_NEAR (stopped, settled, 0.5);
    q[0] += static_cast<size_t> (1.1 * rate);
    q[1] += static_cast<size_t> (1.1 * rate);
    engine.process (q, 2, static_cast<int> (3.9 * rate));
    EXPECT_EQ (engine.appliedMakeupDb, stopped);
    EXPECT_EQ (engine.getMatcher().getMaterialChanges(), 0) << "a stop is no new material";

    // Playback restarts: the make-up carries on from there.
    auto again = demo (2.0);
    float* r[2] = { again[0].data(), again[1].data() };
    engine.process (r, 2, static_cast<int> (again[0].size()));
    EXPECT_NEAR (engine.appliedMakeupDb, stopped, 1.0);
}

// The 100 ms grid starts at the first sound after a reset: a host that runs
// digital silence first, for however long and in whatever blocks, gets the
// same output, bit for bit.
TEST (Matcher, LeadingSilenceChangesNothing)
{
    const auto audio = demo (3.0);
    auto reference = audio;
    {
        auto engine = makeEngine (85.0f);
        enginetest::run (engine, reference, 512);
    }
    struct Case
    {
        size_t silence;
        int block;
    };
    for (const Case c : { Case { 1, 512 }, Case { 333, 1024 }, Case { 4799, 480 }, Case { 10000, 37 } })
    {
        Channels padded (2, std::vector<float> (c.silence, 0.0f));
        for (size_t ch = 0; ch < 2; ++ch)
            padded[ch].insert (padded[ch].end(), audio[ch].begin(), audio[ch].end());
        auto engine = makeEngine (85.0f);
        enginetest::run (engine, padded, c.block);
        size_t differing = 0;
        for (size_t ch = 0; ch < 2; ++ch)
            for (size_t i = 0; i < audio[ch].size(); ++i)
                differing += padded[ch][c.silence + i] != reference[ch][i] ? 1 : 0;
        EXPECT_EQ (differing, 0u) << c.silence << " samples of silence in blocks of " << c.block;
    }
}

namespace
{
// The make-up applied at the end of every 10 ms of a render, from a fresh engine.
std::vector<double> makeupTrace (plim::SnareEngine& engine, Channels audio)
{
    std::vector<double> trace;
    const auto step = static_cast<size_t> (rate / 100);
    for (size_t start = 0; start + step <= audio[0].size(); start += step)
    {
        float* block[2] = { audio[0].data() + start, audio[1].data() + start };
        engine.process (block, 2, static_cast<int> (step));
        trace.push_back (engine.appliedMakeupDb);
    }
    return trace;
}

Channels fullScaleNoise (double seconds)
{
    Channels noise (2, std::vector<float> (static_cast<size_t> (seconds * rate)));
    std::uint32_t state = 0x1234567u;
    for (size_t i = 0; i < noise[0].size(); ++i)
        for (auto& channel : noise)
        {
            state = state * 1664525u + 1013904223u;
            channel[i] = static_cast<float> (static_cast<std::int32_t> (state)) * (1.0f / 2147483648.0f);
        }
    return noise;
}
} // namespace

// After loud material the matcher starts over on what follows, within seconds,
// rather than carrying the loud material's make-up for a minute; ordinary
// material, its pauses and a stopped host never count as a change.
TEST (Matcher, StartsOverWhenTheMaterialChanges)
{
    const auto snare = demo (20.0);
    auto alone = makeEngine (30.0f);
    const auto aloneTrace = makeupTrace (alone, snare);
    EXPECT_EQ (alone.getMatcher().getMaterialChanges(), 0);

    auto noisy = makeEngine (30.0f);
    auto noiseThenSnare = fullScaleNoise (20.0);
    for (size_t c = 0; c < 2; ++c)
        noiseThenSnare[c].insert (noiseThenSnare[c].end(), snare[c].begin(), snare[c].end());
    const auto trace = makeupTrace (noisy, noiseThenSnare);
    EXPECT_EQ (noisy.getMatcher().getMaterialChanges(), 1);
    // Entries are 10 ms apart: the noise ends at entry 2000.
    EXPECT_GT (trace[1990] - aloneTrace.back(), 6.0) << "the noise needs far more make-up, or this proves nothing";
    EXPECT_NEAR (trace[2000 + 1000], aloneTrace[1000], 1.0) << "10 s after the noise ends";
    EXPECT_NEAR (trace.back(), aloneTrace.back(), 0.5);
    double largestStep = 0.0;
    for (size_t i = 2001; i < trace.size(); ++i)
        largestStep = std::max (largestStep, std::abs (trace[i] - trace[i - 1]));
    EXPECT_LT (largestStep, 2.0) << "the make-up moves across a hop (ten entries), never in one step";
}
