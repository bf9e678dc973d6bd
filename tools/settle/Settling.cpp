/*
 * Plays audio through a fresh engine in 10 ms blocks, notes the make-up after each one and
 * measures how much the loudness changed. A settled render is the same engine playing the input
 * again with its state kept. Traces of equal step can then be compared entry by entry.
 */
#include "Settling.h"

#include "Loudness.h"
#include "plugin/dsp/SnareEngine.h"

#include <algorithm>
#include <cmath>

namespace plim::settle
{
double MakeupTrace::at (double seconds) const noexcept
{
    if (makeupDb.empty())
        return 0.0;
    // Entry 0 stands for the end of the first block, hence the minus one: 10 s at a step of 0.01
    // is entry 999. Times outside the trace take its nearest end.
    const auto i = static_cast<long> (std::lround (seconds / step)) - 1;
    return makeupDb[static_cast<size_t> (std::clamp (i, 0L, static_cast<long> (makeupDb.size()) - 1))];
}

Render render (const juce::AudioBuffer<float>& input, double sampleRate, float knob, int warmPasses)
{
    const int channels = input.getNumChannels();
    plim::SnareEngine engine;
    engine.prepare (sampleRate, channels);
    engine.setKnobNow (knob);
    const int block = std::max (1, static_cast<int> (std::lround (0.01 * sampleRate)));

    Render result;
    result.trace.step = block / sampleRate;
    // The output aligned with the input by dropping the latency.
    const int latency = engine.getLatencySamples();
    const int length = std::max (0, input.getNumSamples() - latency); // nothing of a material shorter than the latency
    juce::AudioBuffer<float> dry (channels, length), wet (channels, length);
    for (int c = 0; c < channels; ++c)
        dry.copyFrom (c, 0, input, c, 0, length);
    const double inputLoudness = integratedLoudness (dry, sampleRate);
    juce::AudioBuffer<float> output;
    // The engine is not reset between passes, while the output is copied afresh from the input, so
    // only the engine's state carries over.
    for (int pass = 0; pass <= warmPasses; ++pass)
    {
        output.makeCopyOf (input);
        const bool measured = pass == warmPasses;
        for (int start = 0; start < output.getNumSamples(); start += block)
        {
            // For mono both pointers name the same channel.
            float* pointers[2] = { output.getWritePointer (0, start), output.getWritePointer (channels - 1, start) };
            engine.process (pointers, channels, std::min (block, output.getNumSamples() - start));
            if (measured)
                result.trace.makeupDb.push_back (engine.appliedMakeupDb);
        }
        if (pass == 0 || measured)
        {
            for (int c = 0; c < channels; ++c)
                wet.copyFrom (c, 0, output, c, latency, length);
            (pass == 0 ? result.coldLoudnessChange : result.loudnessChange) = integratedLoudness (wet, sampleRate) - inputLoudness;
        }
    }
    // A single pass is both cold and measured, and the assignment above then fills only the cold
    // field.
    if (warmPasses == 0)
        result.loudnessChange = result.coldLoudnessChange;
    return result;
}

double firstSoundSeconds (const juce::AudioBuffer<float>& input, double sampleRate)
{
    for (int i = 0; i < input.getNumSamples(); ++i)
        for (int c = 0; c < input.getNumChannels(); ++c)
            if (input.getSample (c, i) != 0.0f)
                return i / sampleRate;
    return input.getNumSamples() / sampleRate;
}

Approach approach (const MakeupTrace& trace, const MakeupTrace& reference, double startSeconds)
{
    Approach a;
    const size_t n = std::min (trace.makeupDb.size(), reference.makeupDb.size());
    const auto first = static_cast<size_t> (std::max (0.0, std::floor (startSeconds / trace.step)));
    for (size_t i = first; i < n; ++i)
    {
        const double difference = trace.makeupDb[i] - reference.makeupDb[i];
        const double since = static_cast<double> (i + 1) * trace.step - startSeconds;
        // Each entry out of tolerance overwrites the time, so the last one counts: a trace that
        // comes close and drifts away again is not yet settled. It stays 0 if none is out.
        if (std::abs (difference) > 0.5)
            a.within05 = since;
        if (std::abs (difference) > 0.1)
            a.within01 = since;
        a.largestAbove = std::max (a.largestAbove, difference);
    }
    return a;
}
} // namespace plim::settle
