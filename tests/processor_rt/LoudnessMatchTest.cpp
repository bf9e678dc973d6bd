#include "RtSupport.h"

#include "Loudness.h"
#include "Materials.h"
#include "Settling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <sstream>

namespace
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool underSanitizer = true;
#else
constexpr bool underSanitizer = false;
#endif

struct Material
{
    const char* name;
    double sampleRate;
    double worstPinned; // the largest |output - input| over the knob table when last measured, LU
    double coldPinned; // the same from a cold start (the first pass)
};

void PrintTo (const Material& m, std::ostream* os)
{
    *os << m.name << " at " << m.sampleRate << " Hz";
}

// The recorded loop runs 30 s, the rest 20 s.
juce::AudioBuffer<float> makeMaterial (const std::string& name, double& sampleRate)
{
    auto material = plim::settle::makeMaterial (name, name == "recorded_snare" ? 30.0 : 20.0);
    sampleRate = material.sampleRate;
    return std::move (material.audio);
}

// Integrated loudness of the output minus the input's, by an independent
// BS.1770 meter, on a second pass through the signal once the matcher has
// warmed up on the first.
double loudnessChange (const juce::AudioBuffer<float>& input, double sampleRate, float knob)
{
    return plim::settle::render (input, sampleRate, knob, 1).loudnessChange;
}

class LoudnessTable : public ::testing::TestWithParam<Material>
{
};

// The whole table, knob 0 to 100 in steps of 5; under the sanitizers, where the
// engine runs many times slower, every 25. The first pass of each render is a
// cold start: its figure is pinned where it stands, which on several materials
// is still outside the quarter LU, so that a change shows which way it moves.
TEST_P (LoudnessTable, OutputStaysWithinAQuarterLuOfTheInput)
{
    if (rt::underThreadSanitizer)
        GTEST_SKIP() << "single-threaded";
    const auto& material = GetParam();
    double sampleRate = material.sampleRate;
    const auto input = makeMaterial (material.name, sampleRate);
    ASSERT_GT (input.getNumSamples(), 0) << material.name;

    const float step = underSanitizer ? 25.0f : 5.0f;
    std::ostringstream line, coldLine;
    double worst = 0.0, worstCold = 0.0;
    for (float knob = 0.0f; knob <= 100.0f; knob += step)
    {
        // The first of the two passes is a cold start.
        const auto render = plim::settle::render (input, sampleRate, knob, 1);
        const double change = render.loudnessChange;
        line << std::fixed << std::setprecision (2) << std::showpos << change << " ";
        coldLine << std::fixed << std::setprecision (2) << std::showpos << render.coldLoudnessChange << " ";
        EXPECT_LE (std::abs (change), 0.25) << material.name << " knob " << knob;
        worst = std::max (worst, std::abs (change));
        worstCold = std::max (worstCold, std::abs (render.coldLoudnessChange));
    }
    std::cout << material.name << " " << static_cast<int> (sampleRate) << " Hz, knob 0.." << 100 << " step " << step << ": " << line.str()
              << "| worst " << std::noshowpos << std::setprecision (3) << worst << " LU\n  cold: " << coldLine.str() << "| worst "
              << std::noshowpos << std::setprecision (3) << worstCold << " LU\n";
    // A regression shows long before the aim is missed.
    EXPECT_LE (worst, material.worstPinned + 0.05) << material.name;
    EXPECT_LE (worstCold, material.coldPinned + 0.05) << material.name << " from a cold start";
}

INSTANTIATE_TEST_SUITE_P (Materials,
                          LoudnessTable,
                          ::testing::Values (Material { "demo_stereo", 48000.0, 0.21, 0.29 },
                                             Material { "demo_mono", 48000.0, 0.20, 0.32 },
                                             Material { "demo_44k1", 44100.0, 0.21, 0.25 },
                                             Material { "demo_96k", 96000.0, 0.22, 0.25 },
                                             Material { "recorded_snare", 0.0, 0.16, 0.29 },
                                             // Hits exactly 30 blocks apart meet every grid at the same
                                             // phase, so neither the matcher's nor the meter's reading
                                             // averages over phases: the tightest case (0.21 LU at knob 35).
                                             Material { "sparse_demo", 48000.0, 0.21, 0.38 },
                                             // Played tracks: no two hits alike, ghosts, flams, rolls, bleed.
                                             Material { "groove", 48000.0, 0.20, 1.33 },
                                             Material { "ballad_mono", 44100.0, 0.19, 0.43 }),
                          [] (const ::testing::TestParamInfo<Material>& info) { return std::string (info.param.name); });

// The plug-in as a host runs it gives the engine's figure.
TEST (LoudnessMatch, ProcessorKeepsTheDemoLoudness)
{
    if (rt::underThreadSanitizer)
        GTEST_SKIP() << "single-threaded";
    const auto input = rt::demo (20.0);
    PlimProcessor processor;
    rt::setKnob (processor, 80.0f);
    processor.prepareToPlay (48000.0, 512);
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
    const double change = plim::integratedLoudness (wet, 48000.0) - plim::integratedLoudness (dry, 48000.0);
    EXPECT_NEAR (change, loudnessChange (input, 48000.0, 80.0f), 0.01);
}
} // namespace
