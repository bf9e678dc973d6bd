#pragma once

#include <JuceHeader.h>

#include <vector>

namespace plim::settle
{
// The make-up applied at the end of every 10 ms block of a render.
struct MakeupTrace
{
    double step = 0.01; // seconds per entry
    std::vector<double> makeupDb;

    double at (double seconds) const noexcept;
};

struct Render
{
    MakeupTrace trace;
    double loudnessChange = 0.0; // output minus input over the whole file, LU (libebur128)
    double coldLoudnessChange = 0.0; // the same for the first pass, from a cold start
};

// Renders the input through a fresh engine at a still knob. warmPasses plays
// the whole input that many times first, unmeasured: 0 is a cold start, 1
// the settled engine.
Render render (const juce::AudioBuffer<float>& input, double sampleRate, float knob, int warmPasses = 0);

// Seconds until the first sample that is not silence.
double firstSoundSeconds (const juce::AudioBuffer<float>& input, double sampleRate);

// How a trace approaches a reference of the same length, counted from a start.
struct Approach
{
    double within05 = 0.0, within01 = 0.0; // seconds from the start after which it stays within 0.5 and 0.1 dB
    double largestAbove = 0.0; // the most it ever lies above the reference, dB
};
Approach approach (const MakeupTrace& trace, const MakeupTrace& reference, double startSeconds);
} // namespace plim::settle
