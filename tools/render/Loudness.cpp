/*
 * Measures integrated loudness by handing audio to libebur128 in interleaved pieces of up to 4096
 * frames. Once the meter cannot be set up or refuses a piece, failed stays set: add does nothing
 * more and integrated returns minus infinity. integratedLoudness runs one such meter over a
 * buffer.
 */
#include "Loudness.h"

#include <ebur128.h>

#include <limits>

namespace plim
{
namespace
{
    constexpr double silence = -std::numeric_limits<double>::infinity();
    constexpr int chunk = 4096;
} // namespace

// Owns the library's state and frees it exactly once, which holds as long as a Meter is not
// copied.
struct LoudnessMeter::Meter
{
    explicit Meter (ebur128_state* s) : state (s) {}
    ~Meter() { ebur128_destroy (&state); }
    ebur128_state* state;
};

LoudnessMeter::LoudnessMeter (int numChannels, double sampleRate) : channels (numChannels)
{
    // The library takes whole hertz, so 44100.5 is measured as 44100.
    if (channels > 0 && sampleRate >= 1.0)
        if (auto* state = ebur128_init (static_cast<unsigned> (channels), static_cast<unsigned long> (sampleRate), EBUR128_MODE_I))
            meter = std::make_unique<Meter> (state);
    failed = meter == nullptr;
    if (! failed)
        interleaved.resize (static_cast<size_t> (chunk * channels));
}

// Defaulted here because unique_ptr needs the complete Meter type to delete it.
LoudnessMeter::~LoudnessMeter() = default;

void LoudnessMeter::add (const juce::AudioBuffer<float>& audio, int startSample, int numSamples)
{
    for (int done = 0; done < numSamples && ! failed; done += chunk)
    {
        const int count = juce::jmin (chunk, numSamples - done);
        // The library wants frames side by side, so channel c of frame i goes to i * channels + c.
        for (int i = 0; i < count; ++i)
            for (int c = 0; c < channels; ++c)
                interleaved[static_cast<size_t> (i * channels + c)] = audio.getSample (c, startSample + done + i);
        failed = ebur128_add_frames_float (meter->state, interleaved.data(), static_cast<size_t> (count)) != EBUR128_SUCCESS;
    }
}

double LoudnessMeter::integrated() const
{
    double loudness = silence;
    if (failed || ebur128_loudness_global (meter->state, &loudness) != EBUR128_SUCCESS)
        return silence;
    return loudness;
}

double integratedLoudness (const juce::AudioBuffer<float>& audio, double sampleRate, int startSample)
{
    const int frames = audio.getNumSamples() - startSample;
    if (audio.getNumChannels() <= 0 || frames <= 0 || startSample < 0)
        return silence;
    LoudnessMeter meter (audio.getNumChannels(), sampleRate);
    meter.add (audio, startSample, frames);
    return meter.integrated();
}
} // namespace plim
