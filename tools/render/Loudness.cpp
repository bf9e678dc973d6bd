#include "Loudness.h"

#include <ebur128.h>

#include <limits>
#include <memory>
#include <vector>

namespace plim
{
double integratedLoudness (const juce::AudioBuffer<float>& audio, double sampleRate, int startSample)
{
    constexpr double silence = -std::numeric_limits<double>::infinity();
    const int channels = audio.getNumChannels();
    const int frames = audio.getNumSamples() - startSample;
    if (channels <= 0 || frames <= 0 || sampleRate < 1.0 || startSample < 0)
        return silence;

    auto deleter = [] (ebur128_state* s) { ebur128_destroy (&s); };
    std::unique_ptr<ebur128_state, decltype (deleter)> meter (
        ebur128_init (static_cast<unsigned> (channels), static_cast<unsigned long> (sampleRate), EBUR128_MODE_I), deleter);
    if (meter == nullptr)
        return silence;

    constexpr int chunk = 4096;
    std::vector<float> interleaved (static_cast<size_t> (chunk * channels));
    for (int done = 0; done < frames; done += chunk)
    {
        const int count = juce::jmin (chunk, frames - done);
        for (int i = 0; i < count; ++i)
            for (int c = 0; c < channels; ++c)
                interleaved[static_cast<size_t> (i * channels + c)] = audio.getSample (c, startSample + done + i);
        if (ebur128_add_frames_float (meter.get(), interleaved.data(), static_cast<size_t> (count)) != EBUR128_SUCCESS)
            return silence;
    }

    double loudness = silence;
    if (ebur128_loudness_global (meter.get(), &loudness) != EBUR128_SUCCESS)
        return silence;
    return loudness;
}
} // namespace plim
