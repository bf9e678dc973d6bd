#pragma once

#include <JuceHeader.h>

#include <memory>
#include <vector>

namespace plim
{
// Integrated loudness in LUFS by an independent BS.1770 meter (libebur128),
// fed a piece at a time. The gating needs every 100 ms block's energy, so the
// meter keeps a few bytes per block and nothing else that grows.
class LoudnessMeter
{
public:
    LoudnessMeter (int numChannels, double sampleRate);
    ~LoudnessMeter();

    void add (const juce::AudioBuffer<float>& audio, int startSample, int numSamples);

    // -inf for silence or when the meter cannot measure.
    double integrated() const;

private:
    struct Meter;
    std::unique_ptr<Meter> meter;
    int channels = 0;
    std::vector<float> interleaved;
    bool failed = false;

    JUCE_DECLARE_NON_COPYABLE (LoudnessMeter)
};

// The same over audio in memory.
double integratedLoudness (const juce::AudioBuffer<float>& audio, double sampleRate, int startSample = 0);
} // namespace plim
