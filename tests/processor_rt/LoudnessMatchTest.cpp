#include "RtSupport.h"

#include "Loudness.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <iostream>

namespace
{
// Integrated loudness of the output minus the input's, by an independent
// BS.1770 meter, on a second pass through the signal once the matcher has
// warmed up on the first. The output is aligned by dropping the latency.
double loudnessChange (const juce::AudioBuffer<float>& input, double sampleRate, float knob)
{
    PlimProcessor processor;
    rt::setKnob (processor, knob);
    processor.prepareToPlay (sampleRate, 512);
    const auto blocks = [] { return 512; };
    rt::process (processor, input, blocks);
    const auto output = rt::process (processor, input, blocks);

    const int latency = processor.getLatencySamples();
    const int length = input.getNumSamples() - latency;
    juce::AudioBuffer<float> dry (2, length), wet (2, length);
    for (int c = 0; c < 2; ++c)
    {
        dry.copyFrom (c, 0, input, c, 0, length);
        wet.copyFrom (c, 0, output, c, latency, length);
    }
    return plim::integratedLoudness (wet, sampleRate) - plim::integratedLoudness (dry, sampleRate);
}

// Measured figures, pinned: a change to the engine or the matcher that moves
// any of them by more than the tolerance shows here.
struct Pinned
{
    float knob;
    double change;
};

void expectPinned (const char* signal, const juce::AudioBuffer<float>& input, double sampleRate, const std::vector<Pinned>& pinned)
{
    ASSERT_GT (input.getNumSamples(), 0) << signal;
    for (const auto& p : pinned)
    {
        const double change = loudnessChange (input, sampleRate, p.knob);
        std::cout << signal << " knob " << std::setprecision (0) << std::fixed << p.knob << ": output - input = "
                  << std::setprecision (2) << change << " LU\n";
        EXPECT_NEAR (change, p.change, 0.15) << signal << " knob " << p.knob;
    }
}
} // namespace

TEST (LoudnessMatch, DemoKeepsItsLoudness)
{
    if (rt::underThreadSanitizer)
        GTEST_SKIP() << "single-threaded";
    // The design aims at 1 LU; the demo's hard, dense hits miss it above knob 80.
    expectPinned ("demo", rt::demo (20.0), 48000.0, { { 0, 0.00 }, { 30, -0.49 }, { 60, -0.70 }, { 80, -1.03 }, { 100, -1.53 } });
}

TEST (LoudnessMatch, RecordedSnareKeepsItsLoudness)
{
    if (rt::underThreadSanitizer)
        GTEST_SKIP() << "single-threaded";
    double sampleRate = 0.0;
    const auto loop = rt::snareLoop (30.0, sampleRate);
    expectPinned ("recorded snare", loop, sampleRate, { { 0, -0.02 }, { 30, -0.36 }, { 60, -0.68 }, { 80, -0.54 }, { 100, -0.58 } });
}
